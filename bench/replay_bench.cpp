// "See how": what the catch replay costs on each level. A hider match is played
// by the autopilot until one ends with the player caught; then the wall time to
// prepare the replay (the match played again from its recording, in a second
// world) is measured, with the memory the recording holds, the replay's samples
// and the heap the second world takes while it runs.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/match_world.h"
#include "engine/host/scene_recording.h"
#include "engine/host/scene_rerun.h"
#include "game/replay/catch_replay.h"

namespace {

size_t HeapInUse() { return mallinfo2().uordblks; }

// A world at the end screen of a hider match that offers the replay.
struct CaughtMatch {
    bench::ShippedGame game;
    bench::SavedDataInMemory saved;  // one for every seed tried, as a player's would be
    std::unique_ptr<bench::LevelWorld> played;

    bool Play(int level) {
        for (uint64_t seed = 1; seed < 40; ++seed) {
            played = std::make_unique<bench::LevelWorld>(game, saved, level, seed);
            if (!played->Loaded()) return false;
            engine::World& world = played->world;
            MatchDriver driver(world, GameMode::HIDER, 1, seed);
            bench::PlayUntil(world, driver, [&] { return bench::MatchesOver(world, driver); });
            if (CatchReplayOffered(world) == CatchReplayKind::Caught) return true;
        }
        return false;
    }
    engine::World& World() { return played->world; }
    ~CaughtMatch() { played.reset(); }  // before the saved data goes
};

void BM_PrepareCatchReplay(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    CaughtMatch match;
    if (!match.game.Ready() || !match.Play(level)) {
        state.SkipWithError("no caught hider match on this level");
        return;
    }
    CatchReplay replay;
    CatchReplayCost cost;
    std::string error;
    for (auto _ : state) {
        if (!PrepareCatchReplay(match.World(), replay, error, 4, &cost)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(replay.Frames());
    }
    // The second world at its largest: played to the end, not yet torn down.
    size_t secondWorld = 0;
    {
        const size_t before = HeapInUse();
        engine::SceneRerun rerun(match.World());
        if (rerun.Start(error))
            while (rerun.StepFrame()) {
            }
        secondWorld = HeapInUse() - before;
    }
    state.counters["framesPlayedAgain"] = static_cast<double>(cost.framesPlayed);
    state.counters["recordingKiB"] = static_cast<double>(cost.recordingBytes) / 1024.0;
    state.counters["replayKiB"] = static_cast<double>(replay.Bytes()) / 1024.0;
    state.counters["secondWorldMiB"] = static_cast<double>(secondWorld) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PrepareCatchReplay)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
