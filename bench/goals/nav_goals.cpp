// Navigation and rays on the largest level (the most tiles) as loaded for play,
// on two cores:
//  - both surfaces built from nothing, as the game builds them;
//  - one update of the hiders' surface for a seeker's volume that walked a metre
//    (each such update rebuilds tiles: the ones that do not are counted apart),
//    the worker's wall time against a full build of that surface;
//  - ray casts the length of an end-game view on the cones' obstacle layers,
//    from open ground in every direction: ours, and Bullet's own rayTest on the
//    same world.

#include <chrono>

#include "bench/goals/goals.h"
#include "bench/match_world.h"
#include "engine/core/random.h"
#include "engine/nav/nav_modifier_volume.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/physics_local.h"

namespace goals {

namespace {

using bench::Clock;
using bench::Ms;

struct LoadedLevel {
    engine::World world;
    engine::NavigationSystem* nav = nullptr;
    engine::NavMeshSurface* hiders = nullptr;
    engine::NavMeshSurface* seekers = nullptr;
    std::string error;

    LoadedLevel(const Setup& setup, bench::SavedDataInMemory& saved, int level) {
        engine::InstallSystems(world, setup.game.settings, setup.game.Systems());
        saved.InstallFor(world);
        world.SetSceneSource(setup.game.loader.get());
        if (!world.LoadSceneNow(level, &error)) return;
        world.RunFrame(engine::Time::kDefaultFrameTime);  // the level builds its surfaces and starts its loop
        nav = engine::NavigationSystem::Of(world);
        hiders = nav ? nav->SurfaceFor(0) : nullptr;
        seekers = nav ? nav->SurfaceFor(1) : nullptr;
        if (!hiders || !seekers) error = "the level has not two navigation surfaces";
    }
};

// Open ground of the hiders' surface in rows, a metre apart along each row.
std::vector<engine::Vec3> OpenSpots(engine::NavigationSystem& nav, size_t most) {
    std::vector<engine::Vec3> spots;
    for (float z = -40; z <= 40 && spots.size() < most; z += 3.7f)
        for (float x = -40; x <= 40 && spots.size() < most; x += 1.0f)
            if (engine::Vec3 p; nav.SamplePosition({x, 0, z}, 0.3f, 0xffff, &p, 0)) spots.push_back(p);
    return spots;
}

void MeasureBuilds(LoadedLevel& l, Goal& build, Goal& incremental) {
    std::vector<double> both, full, updates;
    for (int i = 0; i < 7; ++i) {
        engine::ForgetBuiltSurfaces(l.world);  // a build from nothing, not one taken from the last
        const auto t0 = Clock::now();
        l.hiders->BuildNavMesh();
        const auto t1 = Clock::now();
        l.seekers->BuildNavMesh();
        both.push_back(Ms(Clock::now() - t0));
        full.push_back(Ms(t1 - t0));
    }
    build.measured = Percentile(both, 0.5);
    build.note = "median of 7, " + std::to_string(l.hiders->TileCount()) + " + " + std::to_string(l.seekers->TileCount()) +
                 " tiles";

    engine::SceneObject& seeker = l.world.CreateObject("GoalSeeker");
    auto& volume = seeker.AddComponent<engine::NavModifierVolume>();
    volume.SetSize({1.6f, 2, 1.6f});
    volume.SetAffectedAgents({0});
    int idle = 0;
    for (const engine::Vec3& spot : OpenSpots(*l.nav, 41)) {
        seeker.GetTransform().SetPosition(spot);
        // The update in flight, then the one that took the move in.
        const int before = l.hiders->CompletedUpdates();
        for (int frames = 0; frames < 12 && l.hiders->CompletedUpdates() < before + 2; ++frames)
            l.world.RunFrame(engine::Time::kDefaultFrameTime);
        if (l.hiders->LastCompletedUpdateTiles() > 0)
            updates.push_back(l.hiders->LastCompletedUpdateMilliseconds());
        else
            ++idle;
    }
    if (updates.empty()) {
        incremental.failed = true;
        incremental.note = "no move rebuilt a tile";
        return;
    }
    incremental.measured = Percentile(updates, 0.5) / Percentile(full, 0.5);
    char text[160];
    std::snprintf(text, sizeof text, "median update %.2f ms of the worker over %zu moves (%d rebuilt nothing), full build %.1f ms",
                  Percentile(updates, 0.5), updates.size(), idle, Percentile(full, 0.5));
    incremental.note = text;
}

void MeasureRays(LoadedLevel& l, Goal& rate, Goal& overhead) {
    engine::PhysicsWorld& physics = *engine::PhysicsWorld::Of(l.world);
    const engine::LayerMask mask{(1u << 2) | (1u << 6)};  // the cones' obstacles: Wall, Crate
    constexpr float kLength = 7.5f;                      // the end game's view radius
    struct Ray {
        engine::Vec3 from, dir;
    };
    std::vector<Ray> rays;
    engine::Random random(11);
    const std::vector<engine::Vec3> spots = OpenSpots(*l.nav, 400);
    for (size_t i = 0; i < 8192 && !spots.empty(); ++i) {
        const float a = random.Range(0.0f, engine::kTwoPi);
        rays.push_back({spots[i % spots.size()] + engine::Vec3(0, 0.5f, 0), {std::sin(a), 0, std::cos(a)}});
    }
    if (rays.empty()) {
        rate.failed = overhead.failed = true;
        rate.note = overhead.note = "no open ground to cast from";
        return;
    }
    auto& inside = engine::PhysicsInternals::Of(physics);
    std::vector<double> ours, raw;
    size_t hitsOurs = 0, hitsRaw = 0;
    for (int round = 0; round < 5; ++round) {
        auto t0 = Clock::now();
        for (const Ray& r : rays) {
            engine::RayHit hit;
            hitsOurs += physics.RayCast(r.from, r.dir, kLength, mask, &hit);
        }
        ours.push_back(Ms(Clock::now() - t0));
        t0 = Clock::now();
        for (const Ray& r : rays) {
            const btVector3 from = engine::ToBt(r.from), to = engine::ToBt(r.from + r.dir * kLength);
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            callback.m_collisionFilterMask = static_cast<int>(mask.bits);
            inside.dynamics.rayTest(from, to, callback);
            hitsRaw += callback.hasHit();
        }
        raw.push_back(Ms(Clock::now() - t0));
    }
    const double oursMs = Percentile(ours, 0.5), rawMs = Percentile(raw, 0.5);
    rate.measured = static_cast<double>(rays.size()) / oursMs;
    overhead.measured = oursMs / rawMs;
    rate.note = std::to_string(rays.size()) + " rays of 7.5 m, median of 5 rounds";
    overhead.note = "Bullet's rayTest: " + std::to_string(static_cast<int>(static_cast<double>(rays.size()) / rawMs)) +
                    " rays per ms; " + (hitsOurs == hitsRaw ? "the same hits" : "hits") + " (" + std::to_string(hitsOurs) + " and " + std::to_string(hitsRaw) + ")";
    // Rays that graze an edge may part by a hair; more than that is a fault.
    const double parted = std::abs(static_cast<double>(hitsOurs) - static_cast<double>(hitsRaw));
    if (parted > 0.005 * static_cast<double>(hitsRaw)) overhead.failed = true;
}

}  // namespace

std::vector<Goal> MeasureNavigation(const Setup& setup) {
    Goal build{"both surfaces built, largest level, 2 cores", "ms", 30, 15, false};
    Goal incremental{"incremental over full rebuild, moves that rebuild", "x", 0.05, 0.02, false};
    Goal rate{"ray casts per ms, largest level", "rays", 2000, 4000, true};
    Goal overhead{"ray cast time over Bullet's own", "x", 1, 0.5, false};
    bench::SavedDataInMemory saved;
    CorePin pin(2);
    // The largest level: the most tiles on the hiders' surface.
    int largest = -1, most = -1;
    std::string error;
    for (int level = 0; level < setup.levelCount && error.empty(); ++level) {
        LoadedLevel l(setup, saved, level);
        error = l.error;
        if (l.hiders && l.hiders->TileCount() >= most) {
            most = l.hiders->TileCount();
            largest = level;
        }
    }
    if (error.empty() && largest >= 0) {
        LoadedLevel l(setup, saved, largest);
        error = l.error;
        if (error.empty()) {
            MeasureBuilds(l, build, incremental);
            MeasureRays(l, rate, overhead);
            build.note += " (" + setup.LevelName(largest) + ")";
        }
    }
    if (!error.empty() || !pin.Pinned()) {
        for (Goal* g : {&build, &incremental, &rate, &overhead}) {
            g->failed = true;
            g->note = error.empty() ? "could not hold the process to two cores" : error;
        }
    }
    return {build, incremental, rate, overhead};
}

}  // namespace goals
