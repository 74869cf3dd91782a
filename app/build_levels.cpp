/*
 * Turns "all" or one index into level indices, using a session that lives just long enough to ask
 * the content for its scenes.
 */
#include "app/build_levels.h"

#include <climits>

#include "app/command_line.h"
#include "engine/host/host_session.h"
#include "game/register_game.h"

namespace app {

bool ReadBuildLevels(const std::string& contentRoot, const std::string& levelText, BuildLevels& out, std::string& error) {
    engine::HostSession session;
    engine::SessionOptions options;
    options.components = &GameComponentTypes();
    options.contentRoot = contentRoot;
    if (!session.Open(options, error)) return false;
    const int count = session.Loader().SceneCount();
    if (levelText == "all") {
        for (int i = 0; i < count; ++i) out.chosen.push_back(i);
    } else {
        // ParseInt settles that this is a number from 0 up; whether the build has such a level is
        // left to CheckLevel.
        const int n = ParseInt("--level", levelText, 0, INT_MAX);
        if (std::string why = session.CheckLevel(n); !why.empty()) throw UsageError{"--level: " + why};
        out.chosen.push_back(n);
    }
    // Every path is listed even when one level is chosen, so a value in chosen indexes scenePaths
    // directly.
    for (int l = 0; l < count; ++l) out.scenePaths.push_back(session.Loader().ScenePath(l));
    return true;
}

}  // namespace app
