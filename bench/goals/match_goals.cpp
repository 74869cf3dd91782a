// Whole matches on the largest level, the autopilot playing both roles, with the
// process held to one core: the navigation worker shares it with the main thread,
// as it would on a phone whose other cores are busy. Every vision cone is drawn
// each frame and the level's navigation update loop runs, as in the game.

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <chrono>

#include "bench/goals/goals.h"
#include "engine/core/world.h"
#include "engine/host/systems.h"
#include "engine/prefs/preference_store.h"
#include "game/autopilot/match_driver.h"

namespace goals {

namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Holds the calling thread, and the threads it starts, to one core while alive.
class OneCore {
public:
    OneCore() {
        pthread_getaffinity_np(pthread_self(), sizeof before_, &before_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &before_)) {
                CPU_SET(c, &one);
                break;
            }
        pinned_ = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
    }
    ~OneCore() { pthread_setaffinity_np(pthread_self(), sizeof before_, &before_); }
    bool Pinned() const { return pinned_; }

private:
    cpu_set_t before_{};
    bool pinned_ = false;
};

struct Played {
    double gameSeconds = 0, wallSeconds = 0;
    std::vector<double> frameCpuMs;
    std::string error;
};

void Play(const Setup& setup, GameMode mode, int matches, uint64_t seed, Played& out) {
    auto prefs = engine::PreferenceStore::OpenInMemory();
    engine::InstallPreferences(prefs.get());
    {
        engine::World world;  // made after pinning: its worker thread starts on the same core
        engine::InstallSystems(world, setup.game.settings);
        world.GetRandom().Seed(seed);
        world.SetSceneSource(setup.game.loader.get());
        const Clock::time_point start = Clock::now();
        if (!world.LoadSceneNow(setup.largestLevel, &out.error)) {
            engine::InstallPreferences(nullptr);
            return;
        }
        MatchDriver driver(world, mode, matches, seed);
        const double startTime = world.GetTime().gameTime;
        while (!driver.Finished() && world.GetTime().gameTime < driver.TimeLimit()) {
            driver.BeforeFrame(world);
            const double before = ThreadCpuMs();
            world.RunFrame(engine::Time::kDefaultFrameTime);
            out.frameCpuMs.push_back(ThreadCpuMs() - before);
        }
        out.wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        out.gameSeconds += world.GetTime().gameTime - startTime;
    }
    engine::InstallPreferences(nullptr);
}

}  // namespace

std::vector<Goal> MeasureMatches(const Setup& setup) {
    Goal speed{"simulated s per wall s, largest level, one core", "x", 100, true};
    Goal frame{"main-thread cost per frame p99, largest level", "ms", 1, false};
    Played played;
    {
        OneCore pin;
        if (!pin.Pinned()) speed.note = "could not hold the process to one core";
        for (GameMode mode : {GameMode::HIDER, GameMode::SEEKER}) Play(setup, mode, 5, 2024, played);
    }
    if (!played.error.empty() || played.wallSeconds <= 0) {
        speed.failed = frame.failed = true;
        speed.note = frame.note = played.error.empty() ? "no match was played" : played.error;
        return {speed, frame};
    }
    speed.measured = played.gameSeconds / played.wallSeconds;
    frame.measured = Percentile(played.frameCpuMs, 0.99);
    if (speed.note.empty())
        speed.note = "10 matches, " + std::to_string(static_cast<int>(played.gameSeconds)) + " s of game time";
    frame.note = "thread CPU time over " + std::to_string(played.frameCpuMs.size()) + " frames";
    return {speed, frame};
}

}  // namespace goals
