#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/commands.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_table.h"
#include "engine/audio/wav_file.h"
#include "engine/io/content.h"

namespace app {

// `hideseek sound export DIR`: the clips of the content's sound table as .wav
// files (16-bit PCM), as the game reads them.
int RunSoundCommand(Args& args) {
    if (args.Empty() || args.Take() != "export") throw UsageError{"sound needs export DIR"};
    if (args.Empty() || args.Peek().rfind("--", 0) == 0)
        throw UsageError{"sound export needs a DIR to write the clips to"};
    const std::string dir = args.Take();
    std::string contentRoot;
    while (!args.Empty()) {
        const std::string flag = args.Take();
        if (flag == "--content")
            contentRoot = args.TakeValue(flag);
        else if (flag == "--prefs")
            args.TakeValue(flag);  // every command takes it; the sounds need none
        else
            throw UsageError{"sound export takes one DIR, not '" + flag + "'"};
    }
    const engine::Content content(contentRoot.empty() ? engine::Content::FindDefaultRoot(nullptr) : contentRoot);
    engine::AudioClipLibrary clips;
    if (std::string error; !engine::LoadSoundTable(content, clips, error)) {
        std::fprintf(stderr, "hideseek: content at %s: %s\n", content.Root().c_str(), error.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "hideseek: %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    for (const auto& clip : clips.All()) {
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
