// Whole frames as the window draws them, on the first level during matches the
// autopilot plays: the 3D pass and the screens at 540 x 960 into an off-screen
// GL context (Mesa's software GL here), each frame finished before the next.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/host/systems.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/gl_local.h"
#include "engine/render/render_system.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_system.h"
#include "game/autopilot/match_driver.h"
#include "game/register_game.h"
#include "bench/shipped_game.h"
#include "tests/support/offscreen_gl.h"

namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void BM_WindowFrames(benchmark::State& state) {
    const GameMode mode = state.range(0) == 0 ? GameMode::HIDER : GameMode::SEEKER;
    constexpr int kWidth = 540, kHeight = 960;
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
    std::string error;
    std::vector<double> frameMs, renderMs;
    double wall = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        auto prefs = engine::PreferenceStore::OpenInMemory();
        {
            engine::World world;
            engine::InstallSystems(world, game.settings, game.Systems());
            engine::InstallPreferences(world, prefs.get());
            engine::RenderSystem& render = world.AddSystem<engine::RenderSystem>(world);
            render.UseSprites(&game.sprites);
            if (!render.Init(game.materials, engine::FindUIFont(), error)) {
                state.SkipWithError(error.c_str());
                break;
            }
            render.SetViewport({kWidth, kHeight});
            engine::UISystem::Of(world)->SetScreenSize({kWidth, kHeight});
            world.GetRandom().Seed(77);
            world.SetSceneSource(game.loader.get());
            if (!world.LoadSceneNow(0, &error)) {
                state.SkipWithError(error.c_str());
                break;
            }
            MatchDriver driver(world, mode, 1, 77);
            const Clock::time_point start = Clock::now();
            while (!driver.Finished() && world.GetTime().gameTime < driver.TimeLimit()) {
                driver.BeforeFrame(world);
                const Clock::time_point before = Clock::now();
                world.RunFrame(engine::Time::kDefaultFrameTime);
                const Clock::time_point issued = Clock::now();
                glFinish();  // the picture is done, as a swap would need it
                const Clock::time_point done = Clock::now();
                frameMs.push_back(std::chrono::duration<double, std::milli>(done - before).count());
                renderMs.push_back(render.LastFrame().cpuMilliseconds +
                                   std::chrono::duration<double, std::milli>(done - issued).count());
                ++frames;
            }
            wall += std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    state.counters["fps"] = wall > 0 ? static_cast<double>(frames) / wall : 0;
    state.counters["frame_ms_p50"] = Percentile(frameMs, 0.5);
    state.counters["frame_ms_p99"] = Percentile(frameMs, 0.99);
    state.counters["render_ms_p50"] = Percentile(renderMs, 0.5);
    state.counters["render_ms_p99"] = Percentile(renderMs, 0.99);
    state.counters["render_ms_mean"] =
        renderMs.empty() ? 0 : [&] { double s = 0; for (double v : renderMs) s += v; return s / static_cast<double>(renderMs.size()); }();
}
BENCHMARK(BM_WindowFrames)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
