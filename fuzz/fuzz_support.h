#pragma once
// What every fuzzer of the game shares: the game's types registered as the game
// registers them, a scratch copy of the shipped content that an input may be
// written into, and quiet logs (a fuzzer runs millions of bad files).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/project_settings.h"
#include "engine/audio/audio_clip.h"
#include "engine/io/component_registry.h"
#include "engine/io/content.h"

namespace fuzz {

// The engine's and the game's component types and sound clips, registered once.
const engine::ComponentRegistry& GameRegistry();
const engine::AudioClipLibrary& ShippedSounds();  // what scenes' clip fields name

// A copy of the shipped content in a fresh temporary folder, made on first use and
// removed when the process ends. Its files may be overwritten by an input.
class ScratchContent {
public:
    static ScratchContent& Get();

    const std::string& Root() const { return root_; }
    engine::Content Content() const { return engine::Content(root_); }
    // The shipped project settings (read once; fuzzers that change project.json
    // read their own).
    const engine::ProjectSettings& Settings() const { return settings_; }

    // Writes `bytes` to the content path `relative` ("templates/fuzz.json").
    void Write(const std::string& relative, std::string_view bytes) const;
    // Puts back the shipped file at `relative`.
    void Restore(const std::string& relative) const;

private:
    ScratchContent();
    std::string root_;
    engine::ProjectSettings settings_;
};

// The shipped content folder of the source tree.
std::string ShippedContentRoot();

// Stops the log from writing to stderr; returns true so that it can initialise a static.
bool QuietLogs();

// Aborts with `what` (a broken promise of the code under test, not a bad input):
// libFuzzer keeps the input that led here.
[[noreturn]] void Broken(const std::string& what);
inline void Expect(bool condition, const std::string& what) {
    if (!condition) Broken(what);
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// libFuzzer's own mutations; the fuzzers of JSON text use them through MutateJson.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// The mutation of every fuzzer that reads JSON: mostly libFuzzer's own, but now
// and then a stretch of the input is wrapped in brackets or one-member objects,
// from a few to tens of thousands of levels deep. Byte mutations alone seldom
// nest more than a few levels, and text too deep for the parser to build safely
// would go unfound.
size_t MutateJson(uint8_t* data, size_t size, size_t maxSize, unsigned seed);

}  // namespace fuzz
