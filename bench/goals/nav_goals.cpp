// Navigation on the largest level as loaded for play: both surfaces built again
// (on every core, as the game builds them), and the staleness of the hiders'
// surface while the level's own update loop runs: from a seeker's volume moving
// to the first frame whose path queries see it.

#include <chrono>

#include "bench/goals/goals.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/host/systems.h"
#include "engine/nav/nav_modifier_volume.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/navigation_system.h"
#include "engine/prefs/preference_store.h"

namespace goals {

std::vector<Goal> MeasureNavigation(const Setup& setup) {
    Goal build{"both surfaces built, largest level", "ms", 30, false};
    Goal stale{"hider surface staleness p95, largest level", "ms", 50, false};
    auto prefs = engine::PreferenceStore::OpenInMemory();
    engine::InstallPreferences(prefs.get());
    {
        engine::World world;
        engine::InstallSystems(world, setup.game.settings);
        world.SetSceneSource(setup.game.loader.get());
        std::string error;
        if (!world.LoadSceneNow(setup.largestLevel, &error)) {
            build.failed = stale.failed = true;
            build.note = stale.note = error;
            engine::InstallPreferences(nullptr);
            return {build, stale};
        }
        world.RunFrame(engine::Time::kDefaultFrameTime);  // the level builds its surfaces and starts its loop
        engine::NavigationSystem* nav = engine::NavigationSystem::Of(world);
        engine::NavMeshSurface* hiders = nav ? nav->SurfaceFor(0) : nullptr;
        engine::NavMeshSurface* seekers = nav ? nav->SurfaceFor(1) : nullptr;
        if (!hiders || !seekers) {
            build.failed = stale.failed = true;
            build.note = stale.note = "the level has not two navigation surfaces";
            engine::InstallPreferences(nullptr);
            return {build, stale};
        }
        std::vector<double> builds;
        for (int i = 0; i < 7; ++i) {
            engine::ForgetBuiltSurfaces();  // a build from nothing, not one taken from the last
            const auto t0 = std::chrono::steady_clock::now();
            hiders->BuildNavMesh();
            seekers->BuildNavMesh();
            builds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        build.measured = Percentile(builds, 0.5);
        build.note = "median of 7, " + std::to_string(hiders->TileCount()) + " + " + std::to_string(seekers->TileCount()) +
                     " tiles";

        engine::SceneObject& seeker = world.CreateObject("GoalSeeker");
        auto& volume = seeker.AddComponent<engine::NavModifierVolume>();
        volume.SetSize({1.6f, 2, 1.6f});
        volume.SetAffectedAgents({0});
        std::vector<engine::Vec3> spots;  // open ground, so that each move takes ground away
        for (float z = -28; z <= 28 && spots.size() < 200; z += 0.9f)
            for (float x = -28; x <= 28 && spots.size() < 200; x += 4.7f)
                if (engine::Vec3 p; nav->SamplePosition({x, 0, z}, 0.3f, 0xffff, &p, 0)) spots.push_back(p);
        std::vector<double> staleness;
        engine::Random random(3);
        for (const engine::Vec3& spot : spots) {
            for (int wait = random.Range(0, 3); wait > 0; --wait) world.RunFrame(engine::Time::kDefaultFrameTime);
            seeker.GetTransform().SetPosition(spot);
            const double moved = world.GetTime().gameTime;
            engine::Vec3 p;
            for (int frames = 0; frames < 30 && nav->SamplePosition(spot, 0.3f, 0xffff, &p, 0); ++frames)
                world.RunFrame(engine::Time::kDefaultFrameTime);
            staleness.push_back((world.GetTime().gameTime - moved) * 1000);
        }
        if (staleness.empty()) {
            stale.failed = true;
            stale.note = "no open ground to move a volume to";
        } else {
            stale.measured = Percentile(staleness, 0.95);
            stale.note = std::to_string(staleness.size()) + " moves, game time";
        }
    }
    engine::InstallPreferences(nullptr);
    return {build, stale};
}

}  // namespace goals
