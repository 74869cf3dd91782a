// Physics and navigation on the benchmark arena: surface builds, updates for a
// moving seeker volume, staleness of the hiders' surface, ray casts against raw
// Bullet, and drawing a vision cone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "bench/arena.h"
#include "bench/timing.h"
#include "engine/nav/nav_modifier_volume.h"
#include "engine/physics/physics_local.h"
#include "engine/render/mesh_holder.h"
#include "game/characters/field_of_view.h"

namespace {

using bench::Clock;
using bench::Ms;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_BuildBothSurfaces(benchmark::State& state) {
    bench::Arena arena;
    for (auto _ : state) {
        engine::ForgetBuiltSurfaces(*arena.world);  // a build from nothing, not one taken from the last
        arena.hiders->BuildNavMesh();
        arena.seekers->BuildNavMesh();
    }
    state.counters["hider_polys"] = arena.hiders->PolygonCount();
    state.counters["tiles"] = arena.hiders->TileCount();
}
BENCHMARK(BM_BuildBothSurfaces)->Unit(benchmark::kMillisecond);

// One update for one seeker volume that moved, against a full rebuild of the
// same surface; and the main thread's part when the update lands.
void BM_UpdateForAMovingVolume(benchmark::State& state) {
    bench::Arena arena;
    engine::World& world = *arena.world;
    arena.hiders->BuildNavMesh();
    engine::SceneObject& seeker = world.CreateObject("Seeker");
    auto& volume = seeker.AddComponent<engine::NavModifierVolume>();
    volume.SetSize({1.5f, 2, 1.5f});
    volume.SetAffectedAgents({0});
    std::vector<double> full, update, swap;
    float x = -10;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            engine::ForgetBuiltSurfaces(world);
            const auto t0 = Clock::now();
            arena.hiders->BuildNavMesh();
            full.push_back(Ms(Clock::now() - t0));
        }
        for (int i = 0; i < 40; ++i) {
            x += 0.5f;
            seeker.GetTransform().SetPosition({x, 0, 2});
            const auto t0 = Clock::now();
            arena.hiders->UpdateNavMesh();
            world.RunFrame(1.0f / 60);  // waits for the worker, then swaps
            update.push_back(Ms(Clock::now() - t0));
            // The swap alone: the worker is done long before the next frame starts.
            seeker.GetTransform().SetPosition({x + 0.25f, 0, 2});
            arena.hiders->UpdateNavMesh();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const auto t1 = Clock::now();
            world.RunFrame(1.0f / 60);
            swap.push_back(Ms(Clock::now() - t1));
        }
    }
    state.counters["full_build_ms"] = Median(full);
    state.counters["update_ms"] = Median(update);
    state.counters["update_over_full"] = Median(update) / Median(full);
    state.counters["swap_ms"] = Median(swap);
}
BENCHMARK(BM_UpdateForAMovingVolume)->Iterations(1)->Unit(benchmark::kMillisecond);

// From a volume's move to the moment path queries see it, with updates running
// back to back as the level runs them (60 frames a second of game time).
struct UpdateLoop : engine::Component {
    engine::NavMeshSurface* surface = nullptr;
    engine::Sequence Loop() {
        for (;;) co_await surface->UpdateNavMesh();
    }
};

void BM_HiderSurfaceStaleness(benchmark::State& state) {
    bench::Arena arena;
    engine::World& world = *arena.world;
    arena.hiders->BuildNavMesh();
    auto& loop = world.CreateObject("Loop").AddComponent<UpdateLoop>();
    loop.surface = arena.hiders;
    loop.StartSequence(loop.Loop());
    engine::SceneObject& seeker = world.CreateObject("Seeker");
    auto& volume = seeker.AddComponent<engine::NavModifierVolume>();
    volume.SetSize({1.5f, 2, 1.5f});
    volume.SetAffectedAgents({0});
    auto* nav = engine::NavigationSystem::Of(world);
    // Free spots along a line, found once so that each move lands on open ground.
    std::vector<engine::Vec3> spots;
    for (float z = -18; z <= 18 && spots.size() < 200; z += 0.6f)
        for (float x = -18; x <= 18 && spots.size() < 200; x += 3.3f)
            if (engine::Vec3 p; nav->SamplePosition({x, 0, z}, 0.3f, 0xffff, &p, 0)) spots.push_back({x, 0, z});
    std::vector<double> staleness;
    engine::Random random(3);
    for (auto _ : state) {
        for (const engine::Vec3& spot : spots) {
            for (int wait = random.Range(0, 3); wait > 0; --wait) world.RunFrame(1.0f / 60);  // any phase of the loop
            seeker.GetTransform().SetPosition(spot);
            const double moved = world.GetTime().gameTime;
            engine::Vec3 p;
            for (int frames = 0; frames < 30 && nav->SamplePosition(spot, 0.3f, 0xffff, &p, 0); ++frames)
                world.RunFrame(1.0f / 60);
            staleness.push_back((world.GetTime().gameTime - moved) * 1000);
        }
    }
    if (staleness.empty()) {
        state.SkipWithError("no free spots to move the volume to");
        return;
    }
    std::sort(staleness.begin(), staleness.end());
    state.counters["p50_ms"] = staleness[staleness.size() / 2];
    state.counters["p95_ms"] = staleness[staleness.size() * 95 / 100];
    state.counters["samples"] = static_cast<double>(staleness.size());
}
BENCHMARK(BM_HiderSurfaceStaleness)->Iterations(1)->Unit(benchmark::kMillisecond);

// Our ray casts against Bullet's own rayTest on the same world, in one run.
void BM_RayCasts(benchmark::State& state) {
    bench::Arena arena;
    engine::World& world = *arena.world;
    world.RunFrame(1.0f / 60);
    engine::PhysicsWorld& physics = *engine::PhysicsWorld::Of(world);
    engine::Random random(11);
    struct Ray {
        engine::Vec3 from, dir;
    };
    std::vector<Ray> rays(4096);
    for (Ray& r : rays) {
        r.from = {random.Range(-19.0f, 19.0f), 0.5f, random.Range(-19.0f, 19.0f)};
        const float a = random.Range(0.0f, engine::kTwoPi);
        r.dir = {std::sin(a), 0, std::cos(a)};
    }
    const engine::LayerMask walls = engine::LayerMask::Of(bench::kWall);
    auto& im = engine::PhysicsInternals::Of(physics);
    double ours = 0, raw = 0;
    size_t count = 0, hitsOurs = 0, hitsRaw = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (const Ray& r : rays) {
            engine::RayHit hit;
            hitsOurs += physics.RayCast(r.from, r.dir, 20, walls, &hit);
        }
        ours += Ms(Clock::now() - t0);
        t0 = Clock::now();
        for (const Ray& r : rays) {
            const btVector3 from = engine::ToBt(r.from), to = engine::ToBt(r.from + r.dir * 20.0f);
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            callback.m_collisionFilterMask = static_cast<int>(walls.bits);
            im.dynamics.rayTest(from, to, callback);
            hitsRaw += callback.hasHit();
        }
        raw += Ms(Clock::now() - t0);
        count += rays.size();
    }
    state.counters["rays_per_ms"] = static_cast<double>(count) / ours;
    state.counters["raw_rays_per_ms"] = static_cast<double>(count) / raw;
    state.counters["ours_over_raw"] = ours / raw;
    state.counters["same_hits"] = hitsOurs == hitsRaw ? 1 : 0;
}
BENCHMARK(BM_RayCasts)->Unit(benchmark::kMillisecond);

void BM_DrawFieldOfView(benchmark::State& state) {
    bench::Arena arena;
    engine::World& world = *arena.world;
    engine::SceneObject& cone = world.CreateObject("Cone");
    cone.GetTransform().SetPosition({0, 0.5f, 0});
    auto& holder = cone.AddComponent<engine::MeshHolder>();
    auto& fov = cone.AddComponent<FieldOfView>();
    fov.viewRadius = 10;
    fov.viewAngle = 90;
    fov.meshResolution = 1;
    fov.edgeResolveIterations = 4;
    fov.edgeDstThreshold = 0.5f;
    fov.obstacleMask = engine::LayerMask::Of(bench::kWall);
    fov.viewMeshFilter = &holder;
    world.RunFrame(1.0f / 60);
    float yaw = 0;
    for (auto _ : state) {
        cone.GetTransform().SetRotation(engine::QuatFromYaw(yaw += 7));
        fov.DrawFieldOfView();
    }
    state.counters["points"] = static_cast<double>(fov.ViewMesh()->Vertices().size());
}
BENCHMARK(BM_DrawFieldOfView)->Unit(benchmark::kMicrosecond);

}  // namespace
