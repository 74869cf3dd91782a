// Engine core: per-frame dispatch of many components and many timed sequences.

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

constexpr int kCount = 10000;
constexpr float kFrame = 1.0f / 60;

struct Ticker : engine::Component {
    int ticks = 0;
    void OnTick() override { ++ticks; }
};

struct Waiter : engine::Component {
    engine::Sequence WaitLong() {
        for (;;) co_await engine::WaitSeconds{3600};
    }
    engine::Sequence EveryFrame() {
        for (;;) co_await engine::NextFrame{};
    }
};

// One frame of 10,000 ticking components; the figure that matters is the time per tick.
void BM_ComponentTicks(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < kCount; ++i) world.CreateObject("T").AddComponent<Ticker>();
    world.RunFrame(kFrame);
    for (auto _ : state) world.RunFrame(kFrame);
    state.counters["per_tick"] =
        benchmark::Counter(kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentTicks)->Unit(benchmark::kMicrosecond);

// One frame with 10,000 sequences waiting for seconds that have not passed.
void BM_WaitingSequences(benchmark::State& state) {
    engine::World world;
    auto& owner = world.CreateObject("W").AddComponent<Waiter>();
    for (int i = 0; i < kCount; ++i) owner.StartSequence(owner.WaitLong());
    world.RunFrame(kFrame);
    for (auto _ : state) world.RunFrame(kFrame);
}
BENCHMARK(BM_WaitingSequences)->Unit(benchmark::kMicrosecond);

// One frame in which all 10,000 sequences resume and wait again.
void BM_ResumingSequences(benchmark::State& state) {
    engine::World world;
    auto& owner = world.CreateObject("W").AddComponent<Waiter>();
    for (int i = 0; i < kCount; ++i) owner.StartSequence(owner.EveryFrame());
    world.RunFrame(kFrame);
    for (auto _ : state) world.RunFrame(kFrame);
}
BENCHMARK(BM_ResumingSequences)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::log::SetStderrEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
