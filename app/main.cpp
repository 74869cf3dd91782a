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
        return app::RunCommandLine(args);
    } catch (const app::UsageError& e) {
        std::fprintf(stderr, "hideseek: %s\n(hideseek --help lists the commands)\n", e.message.c_str());
        return 2;
    }
}
