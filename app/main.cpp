// hideseek: the game, its headless host and its tools.

#include <cstdio>

#include "app/commands.h"
#include "engine/audio/audio_clip.h"
#include "engine/io/component_registry.h"
#include "engine/io/data_asset_registry.h"
#include "engine/io/engine_components.h"
#include "game/register_game.h"
#include "game/ui/game_sounds.h"

int main(int argc, char** argv) {
    engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
    RegisterGameComponents(engine::ComponentRegistry::Global());
    RegisterGameAssets(engine::DataAssetRegistry::Global());
    RegisterGameSounds(engine::AudioClipLibrary::Global());  // scenes name the clips

    app::Args args(argc, argv);
    try {
        if (args.Empty()) {
            // No window yet: play the first level headless, and say so.
            return app::RunHeadlessCommand(args, true);
        }
        const std::string first = args.Peek();
        if (first == "--help" || first == "-h" || first == "help") {
            app::PrintUsage();
            return 0;
        }
        if (first == "prefs") {
            args.Take();
            return app::RunPrefsCommand(args);
        }
        if (first == "asset") {
            args.Take();
            return app::RunAssetCommand(args);
        }
        if (first == "sound") {
            args.Take();
            return app::RunSoundCommand(args);
        }
        return app::RunHeadlessCommand(args, false);
    } catch (const app::UsageError& e) {
        std::fprintf(stderr, "hideseek: %s\n(hideseek --help lists the commands)\n", e.message.c_str());
        return 2;
    }
}
