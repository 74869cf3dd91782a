// hideseek: the game, its headless host and its tools.

#include <cstdio>
#include <string>

#include "app/commands.h"
#include "engine/io/component_registry.h"
#include "engine/io/data_asset_registry.h"
#include "engine/io/engine_components.h"
#include "game/register_game.h"

int main(int argc, char** argv) {
    engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
    RegisterGameComponents(engine::ComponentRegistry::Global());
    RegisterGameAssets(engine::DataAssetRegistry::Global());

    app::Args args(argc, argv);
    try {
        if (args.Empty()) return app::RunWindowCommand(args);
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
        if (first == "level") {
            args.Take();
            return app::RunLevelCommand(args);
        }
        if (first == "sim") {
            args.Take();
            return app::RunSimCommand(args);
        }
        if (first == "soak") {
            args.Take();
            return app::RunSoakCommand(args);
        }
        if (first == "sound") {
            args.Take();
            return app::RunSoundCommand(args);
        }
        for (int i = 1; i < argc; ++i)
            if (std::string(argv[i]) == "--headless") return app::RunHeadlessCommand(args);
        return app::RunWindowCommand(args);
    } catch (const app::UsageError& e) {
        std::fprintf(stderr, "hideseek: %s\n(hideseek --help lists the commands)\n", e.message.c_str());
        return 2;
    }
}
