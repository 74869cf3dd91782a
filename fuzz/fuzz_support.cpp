/*
 * Gives the fuzzers their common ground: the shipped sounds and component types, a scratch copy of
 * the content folder that inputs can overwrite, and a mutator that nests JSON deeply. The shared
 * objects are built once, on first use, and serve later inputs in the same process. Trouble in
 * setting up or writing the scratch files ends the process through Broken, so that it is not
 * mistaken for a result of the input.
 */
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/io/engine_components.h"
#include "game/register_game.h"
#include "engine/audio/sound_table.h"
#include "engine/io/content.h"

#ifndef HIDESEEK_CONTENT_DIR
#error "the fuzzers need HIDESEEK_CONTENT_DIR, the shipped content folder"
#endif

namespace fuzz {

namespace fs = std::filesystem;

std::string ShippedContentRoot() { return HIDESEEK_CONTENT_DIR; }

bool QuietLogs() {
    engine::log::SetStderrEnabled(false);
    return true;
}

// abort raises a signal that libFuzzer reports as a crash; the message is flushed first because
// abort need not flush streams.
void Broken(const std::string& what) {
    std::fprintf(stderr, "\n==fuzz== broken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

const engine::ComponentRegistry& GameRegistry() {
    QuietLogs();
    return GameComponentTypes();
}

// Scenes name the clips: the shipped sound table's, as a session has them.
const engine::AudioClipLibrary& ShippedSounds() {
    // The lambda runs on the first call only, so the table is read once per process.
    static const engine::AudioClipLibrary& sounds = []() -> const engine::AudioClipLibrary& {
        static engine::AudioClipLibrary library;
        std::string error;
        if (!engine::LoadSoundTable(engine::Content(ShippedContentRoot()), library, error)) Broken("shipped sounds: " + error);
        return library;
    }();
    return sounds;
}

ScratchContent& ScratchContent::Get() {
    static ScratchContent scratch;
    return scratch;
}

ScratchContent::ScratchContent() {
    QuietLogs();
    // mkdtemp replaces the six X characters in place, so it needs a writable string; afterwards
    // pattern holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "hideseek-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Broken("cannot make a scratch folder in " + fs::temp_directory_path().string());
    root_ = pattern + "/content";
    std::error_code ec;
    fs::copy(ShippedContentRoot(), root_, fs::copy_options::recursive, ec);
    if (ec) Broken("cannot copy " + ShippedContentRoot() + " to " + root_ + ": " + ec.message());
    std::string error;
    if (!engine::LoadProjectSettings(Content(), settings_, error)) Broken("shipped project.json: " + error);
    // Removed at exit, also when libFuzzer stops the run after its time is up.
    static std::string folder;
    // atexit takes a plain function, so the lambda cannot capture and reads a static instead. That
    // string is constructed before the handler is registered, and so is destroyed only after the
    // handler has run.
    folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    });
}

void ScratchContent::Write(const std::string& relative, std::string_view bytes) const {
    const fs::path file = fs::path(root_) / relative;
    std::error_code ec;
    // The error is not looked at here: without the folder the stream fails to open, and the check
    // after the write catches that.
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Broken("cannot write " + file.string());
}

// Undoes a Write. A file with no shipped counterpart is removed, and removing one that is already
// gone is no error.
void ScratchContent::Restore(const std::string& relative) const {
    const fs::path shipped = fs::path(ShippedContentRoot()) / relative;
    const fs::path file = fs::path(root_) / relative;
    std::error_code ec;
    if (fs::exists(shipped, ec))
        fs::copy_file(shipped, file, fs::copy_options::overwrite_existing, ec);
    else
        fs::remove(file, ec);
    if (ec) Broken("cannot restore " + file.string() + ": " + ec.message());
}

// About seven calls in eight go straight to libFuzzer's own mutator; the rest add nesting. The
// choices made here depend only on the seed and the input, so they can be repeated.
size_t MutateJson(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::minstd_rand rng(seed);
    if (rng() % 8 != 0) return LLVMFuzzerMutate(data, size, maxSize);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Depths spread over orders of magnitude, 1 to 65,543 levels.
    size_t depth = (size_t{1} << (rng() % 17)) + rng() % 8;
    std::string out;
    if (rng() % 2 == 0) {
        // A deep member placed first in an object, so that the members after it join
        // an object that already holds the deep value.
        const size_t brace = text.find('{', size == 0 ? 0 : rng() % size);
        // An empty object written as {} is passed over, since the added comma would have no member
        // after it. With depth 2, {"x":1} becomes {"d":[[]],"x":1}.
        if (brace == std::string_view::npos || brace + 1 >= size || text[brace + 1] == '}')
            return LLVMFuzzerMutate(data, size, maxSize);
        // The member costs five bytes plus two per level, within the eight set aside. With size 20
        // and maxSize 100, depth is at most 36 and the result at most 97 bytes.
        depth = std::min(depth, maxSize > size + 8 ? (maxSize - size - 8) / 2 : 0);
        out.append(text.substr(0, brace + 1)).append("\"d\":");
        out.append(depth, '[').append(depth, ']').append(",").append(text.substr(brace + 1));
    } else {
        // A stretch of the input wrapped in brackets or one-member objects.
        static const std::string_view kShapes[][2] = {{"[", "]"}, {"{\"a\":", "}"}};
        const auto& shape = kShapes[rng() % 2];
        const size_t perLevel = shape[0].size() + shape[1].size();
        // A level costs 2 bytes as brackets or 6 as an object, so 80 spare bytes allow 40 or 13
        // levels.
        depth = std::min(depth, maxSize > size ? (maxSize - size) / perLevel : 0);
        // open can be anything from 0 to size and close from open to size, so the stretch may be
        // empty or the whole input.
        const size_t open = rng() % (size + 1);
        const size_t close = open + rng() % (size - open + 1);
        out.append(text.substr(0, open));
        for (size_t i = 0; i < depth; ++i) out += shape[0];
        out.append(text.substr(open, close - open));
        for (size_t i = 0; i < depth; ++i) out += shape[1];
        out.append(text.substr(close));
    }
    // Until here data is unchanged, because text still looks into it and out is built apart. The
    // fallback therefore mutates the original input when there was no room to nest.
    if (depth == 0 || out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

}  // namespace fuzz
