// The 3D pass alone, at 540 x 960 into an off-screen GL
// context (Mesa's software GL here): a match is played headless up to a busy
// moment (the seekers out, their vision cones drawn), then the same world is
// drawn again and again, each picture finished before the next. The time per
// iteration is one frame of the scene pass, wall clock, glFinish included.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/match_world.h"
#include "engine/render/gl_local.h"
#include "engine/render/render_system.h"
#include "engine/render/scene_pass.h"
#include "game/characters/field_of_view.h"
#include "game/characters/npc_controller.h"
#include "game/match/game_manager.h"
#include "tests/support/offscreen_gl.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr double kPlaySeconds = 12;  // the count-down is over and the seekers are out

// A world of a level loaded for drawing, with the scene pass that draws it, in
// an off-screen GL context; `play` runs the match up to the moment to draw and
// times the draws. The render system is present but never started: the game
// builds its characters' looks only in a world that is drawn, and the pass is
// what draws it.
template <class Play>
void WithScenePass(benchmark::State& state, int level, Play&& play) {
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
    bench::SavedDataInMemory saved;
    bench::LevelWorld loaded(game, saved, level, 2024, [](engine::World& world, std::string&) {
        world.AddSystem<engine::RenderSystem>(world);
        return true;
    });
    engine::ScenePass pass;
    std::string error = loaded.error;
    if (!loaded.Loaded() || !pass.Init(game.materials, error))
        state.SkipWithError(error.c_str());
    else
        play(loaded.world, pass);
}

// Draws the world again and again, each picture finished before the next.
engine::RenderStats DrawRepeatedly(benchmark::State& state, engine::World& world, engine::ScenePass& pass) {
    engine::RenderStats stats;
    for (auto _ : state) {
        stats = {};
        pass.Draw(world, {kWidth, kHeight}, stats);
        glFinish();
    }
    return stats;
}

void BM_ScenePassFirstLevel(benchmark::State& state) {
    const GameMode mode = state.range(0) == 0 ? GameMode::HIDER : GameMode::SEEKER;
    WithScenePass(state, 0, [&](engine::World& world, engine::ScenePass& pass) {
        MatchDriver driver(world, mode, 1, 2024);
        bench::PlayUntil(world, driver, [&] { return world.GetTime().gameTime >= kPlaySeconds; });
        const engine::RenderStats stats = DrawRepeatedly(state, world, pass);
        state.SetLabel(mode == GameMode::HIDER ? "hider" : "seeker");
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["triangles"] = static_cast<double>(stats.triangles);
    });
}
BENCHMARK(BM_ScenePassFirstLevel)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The same pass in the last seconds of a seeking match on a level (the first
// argument), when the seekers' sight is widened: the vision cones cover the most
// ground. `cones` counts the seekers' cones shown then; with a second argument
// of 1 the cones are hidden, for their share of the pass.
void BM_ScenePassEndGame(benchmark::State& state) {
    const bool withoutCones = state.range(1) == 1;
    WithScenePass(state, static_cast<int>(state.range(0)), [&](engine::World& world, engine::ScenePass& pass) {
        MatchDriver driver(world, GameMode::SEEKER, 1, 2024);
        auto seekers = [&] { return GameManager::Instance(world)->ListSeekerCtrl; };
        auto widened = [&] {
            GameManager* gm = GameManager::Instance(world).Get();
            if (!gm || gm->GameStatus() != GameState::START) return false;
            for (const auto& seeker : seekers())
                if (seeker && seeker->Vision() && seeker->Vision()->viewRadius == 7.5f) return true;
            return false;
        };
        bench::PlayUntil(world, driver, [&] { return widened() || driver.Finished() || world.GetTime().gameTime >= 300; });
        world.RunFrame(engine::Time::kDefaultFrameTime);  // the widened cones drawn
        if (!widened()) {
            state.SkipWithError("the match ended before its end game");
            return;
        }
        if (withoutCones)
            for (const auto& seeker : seekers())
                if (seeker && seeker->Vision()) seeker->Vision()->Object().SetActive(false);
        const engine::RenderStats stats = DrawRepeatedly(state, world, pass);
        int cones = 0;
        for (const auto& seeker : seekers())
            if (seeker && seeker->Vision() && seeker->Vision()->Object().ActiveInHierarchy()) ++cones;
        state.counters["cones"] = cones;
        state.counters["draw_calls"] = stats.drawCalls;
    });
}
BENCHMARK(BM_ScenePassEndGame)->ArgsProduct({{0, 2, 4, 7}, {0, 1}})->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace
