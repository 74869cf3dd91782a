// Whole frames as the window draws them, on the first level during matches the
// autopilot plays: the 3D pass and the screens at 540 x 960 into an off-screen
// GL context (Mesa's software GL here), each frame finished before the next.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/match_world.h"
#include "engine/render/gl_local.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "tests/support/offscreen_gl.h"

namespace {

using bench::Clock;
using bench::Percentile;

// Plays one whole match in the role the argument picks, 0 for hider and anything else for seeker,
// and times each frame twice: the whole frame, and the drawing share of it. A failure to get GL,
// the game or the level ends the run through SkipWithError.
void BM_WindowFrames(benchmark::State& state) {
    const GameMode mode = state.range(0) == 0 ? GameMode::HIDER : GameMode::SEEKER;
    constexpr int kWidth = 540, kHeight = 960;
    // Declared before the level, so it is destroyed after it: the render system in that world
    // still has its context while it is torn down.
    test::OffscreenGL gl(kWidth, kHeight);
    if (!gl.Available()) {
        state.SkipWithError(("no GL: " + gl.Error()).c_str());
        return;
    }
    bench::ShippedGame game;
    if (!game.Ready()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    std::vector<double> frameMs, renderMs;
    double wall = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        bench::SavedDataInMemory saved;
        // Set by the setup callback below while the level is constructed, and read again after
        // every frame, so it must outlive both lambdas.
        engine::RenderSystem* render = nullptr;
        bench::LevelWorld level(game, saved, 0, 77, [&](engine::World& world, std::string& error) {
            render = &world.AddSystem<engine::RenderSystem>(world);
            if (!render->Init(game.materials, engine::FindUIFont(), error)) return false;
            render->UseSprites(&game.sprites);
            render->SetViewport({kWidth, kHeight});
            engine::UISystem::Of(world)->SetScreenSize({kWidth, kHeight});
            return true;
        });
        if (!level.Loaded()) {
            state.SkipWithError(level.error.c_str());
            break;
        }
        engine::World& world = level.world;
        MatchDriver driver(world, mode, 1, 77);
        // The clock starts once the level is loaded, so fps leaves loading out but includes the
        // work done between frames.
        const Clock::time_point start = Clock::now();
        bench::PlayUntil(
            world, driver, [&] { return bench::MatchesOver(world, driver); },
            [&] {
                const Clock::time_point before = Clock::now();
                world.RunFrame(engine::Time::kDefaultFrameTime);
                const Clock::time_point issued = Clock::now();
                glFinish();  // the picture is done, as a swap would need it
                frameMs.push_back(bench::MillisecondsSince(before));
                // Drawing cost is the render system's own CPU time plus the wait in glFinish: 3 ms
                // and 5 ms give 8, even if the frame with its simulation took 12.
                renderMs.push_back(render->LastFrame().cpuMilliseconds + bench::MillisecondsSince(issued));
                ++frames;
            });
        wall += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["fps"] = wall > 0 ? static_cast<double>(frames) / wall : 0;
    state.counters["frame_ms_p50"] = Percentile(frameMs, 0.5);
    state.counters["frame_ms_p99"] = Percentile(frameMs, 0.99);
    state.counters["render_ms_p50"] = Percentile(renderMs, 0.5);
    state.counters["render_ms_p99"] = Percentile(renderMs, 0.99);
    state.counters["render_ms_mean"] =
        renderMs.empty() ? 0 : [&] { double s = 0; for (double v : renderMs) s += v; return s / static_cast<double>(renderMs.size()); }();
}
// One iteration is already a whole match of many frames, so the library is kept from choosing a
// count.
BENCHMARK(BM_WindowFrames)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
