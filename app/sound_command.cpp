/*
 * Creates the target folder and writes every clip of the global audio library into it as NAME.wav,
 * printing each path and length and stopping with status 1 at the first failure.
 */
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/commands.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_file.h"

namespace app {

// `hideseek sound export DIR`: the game's clips as .wav files, to listen to
// with any player.
int RunSoundCommand(Args& args) {
    if (args.Empty() || args.Take() != "export") throw UsageError{"sound needs export DIR"};
    // Peeks before taking, so that an option in the place of DIR is reported as a missing DIR and
    // does not become a folder name.
    if (args.Empty() || args.Peek().rfind("--", 0) == 0)
        throw UsageError{"sound export needs a DIR to write the clips to"};
    const std::string dir = args.Take();
    while (!args.Empty()) {
        const std::string flag = args.Take();
        if (flag == "--prefs" || flag == "--content")
            args.TakeValue(flag);  // every command takes them; the sounds need neither
        else
            throw UsageError{"sound export takes one DIR, not '" + flag + "'"};
    }
    std::error_code ec;
    // A folder that already exists is no error here, so ec decides and the return value is not
    // needed.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "hideseek: %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    for (const auto& clip : engine::AudioClipLibrary::Global().All()) {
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

}  // namespace app
