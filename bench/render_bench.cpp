// The 3D pass alone on the first level, at 540 x 960 into an off-screen GL
// context (Mesa's software GL here): a match is played headless up to a busy
// moment (the seekers out, their vision cones drawn), then the same world is
// drawn again and again, each picture finished before the next. The time per
// iteration is one frame of the scene pass, wall clock, glFinish included.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/world.h"
#include "engine/host/systems.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/gl.h"
#include "engine/render/render_system.h"
#include "engine/render/scene_pass.h"
#include "game/autopilot/match_driver.h"
#include "bench/shipped_game.h"
#include "tests/support/offscreen_gl.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr double kPlaySeconds = 12;  // the count-down is over and the seekers are out

void BM_ScenePassFirstLevel(benchmark::State& state) {
    const GameMode mode = state.range(0) == 0 ? GameMode::HIDER : GameMode::SEEKER;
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
    auto prefs = engine::PreferenceStore::OpenInMemory();
    engine::InstallPreferences(prefs.get());
    {
        engine::World world;
        engine::InstallSystems(world, game.settings);
        // Present but never started: the game builds its characters' looks only in a
        // world that is drawn; the pass below is what draws it.
        world.AddSystem<engine::RenderSystem>(world);
        world.GetRandom().Seed(2024);
        world.SetSceneSource(game.loader.get());
        engine::ScenePass pass;
        if (!world.LoadSceneNow(0, &error) || !pass.Init(game.materials, error)) {
            state.SkipWithError(error.c_str());
        } else {
            MatchDriver driver(world, mode, 1, 2024);
            while (world.GetTime().gameTime < kPlaySeconds) {
                driver.BeforeFrame(world);
                world.RunFrame(engine::Time::kDefaultFrameTime);
            }
            engine::RenderStats stats;
            for (auto _ : state) {
                stats = {};
                pass.Draw(world, {kWidth, kHeight}, stats);
                glFinish();
            }
            state.SetLabel(mode == GameMode::HIDER ? "hider" : "seeker");
            state.counters["draw_calls"] = stats.drawCalls;
            state.counters["triangles"] = static_cast<double>(stats.triangles);
        }
    }
    engine::InstallPreferences(nullptr);
}
BENCHMARK(BM_ScenePassFirstLevel)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
