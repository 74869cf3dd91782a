// Whole matches on the first level, headless, played by the autopilot: how many
// seconds of match the host plays per second of wall time, and what one frame
// costs the main thread.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/match_world.h"

namespace {

using bench::Clock;
using bench::Percentile;

// Sums over the frames of one or more runs. frameMs holds one entry per frame, so percentiles can
// be taken over the pooled frames of several runs.
struct MatchRun {
    double gameSeconds = 0, wallSeconds = 0;
    std::vector<double> frameMs;
};

MatchRun PlayMatches(GameMode mode, int matches, uint64_t seed) {
    // The game and the saved data are declared before the level, so they are destroyed after it;
    // the world is given bare pointers into both.
    bench::ShippedGame game;
    if (!game.Ready()) {
        std::fprintf(stderr, "match bench: %s\n", game.error.c_str());
        std::abort();
    }
    bench::SavedDataInMemory saved;
    bench::LevelWorld level(game, saved, 0, seed);
    if (!level.Loaded()) {
        std::fprintf(stderr, "match bench: %s\n", level.error.c_str());
        std::abort();
    }
    engine::World& world = level.world;
    MatchRun run;
    MatchDriver driver(world, mode, matches, seed);
    // The clock starts once the level is loaded, so loading stays out of wallSeconds.
    const Clock::time_point start = Clock::now();
    bench::PlayUntil(
        world, driver, [&] { return bench::MatchesOver(world, driver); },
        [&] {
            // Times RunFrame alone. The autopilot's BeforeFrame runs outside this span, yet counts
            // in wallSeconds.
            const Clock::time_point before = Clock::now();
            world.RunFrame(engine::Time::kDefaultFrameTime);
            run.frameMs.push_back(bench::MillisecondsSince(before));
        });
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.gameSeconds = world.GetTime().gameTime;
    return run;
}

// Ten matches in one mode; the counters are for the lot.
void BM_HeadlessMatches(benchmark::State& state) {
    const GameMode mode = state.range(0) == 0 ? GameMode::HIDER : GameMode::SEEKER;
    MatchRun all;
    for (auto _ : state) {
        MatchRun run = PlayMatches(mode, 10, 2024);
        // Totals are added up and divided once at the end, so longer runs weigh more: 600 s of
        // match in 3 s of wall time gives 200.
        all.gameSeconds += run.gameSeconds;
        all.wallSeconds += run.wallSeconds;
        all.frameMs.insert(all.frameMs.end(), run.frameMs.begin(), run.frameMs.end());
    }
    state.SetLabel(mode == GameMode::HIDER ? "hider" : "seeker");
    state.counters["sim_per_wall"] = all.gameSeconds / all.wallSeconds;
    state.counters["frame_p50_ms"] = Percentile(all.frameMs, 0.50);
    state.counters["frame_p99_ms"] = Percentile(all.frameMs, 0.99);
    state.counters["frame_max_ms"] = Percentile(all.frameMs, 1.0);
    state.counters["frames"] = static_cast<double>(all.frameMs.size());
}
// Arg 0 plays as hider, 1 as seeker. One iteration is fixed, as each already plays ten matches and
// the same seed would only repeat them.
BENCHMARK(BM_HeadlessMatches)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
