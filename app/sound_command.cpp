/*
 * Declares the `sound export` command and carries it out: the sound table is loaded into a clip
 * library, then each clip is written to the target folder under its own name. The flags sit in one
 * shared struct that the flag table fills and the run function reads. The first failure ends the
 * run with status 1, and files written before it stay on disk.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/commands.h"
#include "app/host_flags.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_table.h"
#include "engine/audio/wav_file.h"
#include "engine/io/content.h"

namespace app {

namespace {

struct SoundExportFlags {
    std::string dir;
    CommonFlags common;  // the saved data is not needed
};

int RunSoundExport(const SoundExportFlags& f) {
    const std::string& dir = f.dir;
    const std::string& contentRoot = f.common.contentRoot;
    const engine::Content content(contentRoot.empty() ? engine::Content::FindDefaultRoot(nullptr) : contentRoot);
    engine::AudioClipLibrary clips;
    if (std::string error; !engine::LoadSoundTable(content, clips, error)) {
        std::fprintf(stderr, "hideseek: content at %s: %s\n", content.Root().c_str(), error.c_str());
        return 1;
    }
    // Made only after the table has loaded, so bad content leaves no new folder behind. Missing
    // parents are created too, and a folder that already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "hideseek: %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    for (const auto& clip : clips.All()) {
        // With DIR `out`, a clip named `step` goes to out/step.wav.
        const std::string path = (std::filesystem::path(dir) / (clip->Name() + ".wav")).string();
        std::string error;
        if (!engine::WriteWavFile(path, *clip, error)) {
            std::fprintf(stderr, "hideseek: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s  %.2f s\n", path.c_str(), clip->Duration());
    }
    return 0;
}

}  // namespace

// `hideseek sound export DIR`: the clips of the content's sound table as .wav
// files (16-bit PCM), as the game reads them.
Command SoundExportCommand() {
    auto f = std::make_shared<SoundExportFlags>();
    Command c;
    c.words = {"sound", "export"};
    c.synopsis = "sound export DIR";
    c.about = "Write the game's sounds, as the content's sound table names them, as .wav files, to listen to.";
    c.flags.Take("DIR", f->dir, "sound export needs a DIR to write the clips to");
    AddCommonFlags(c.flags, f->common);
    c.run = [f] { return RunSoundExport(*f); };
    return c;
}

}  // namespace app
