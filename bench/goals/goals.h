#pragma once
// The performance goals of the game and how each is measured. One run of
// `hideseek-goals` measures them all and prints the table. Every figure is what
// a player would feel: wall-clock time, the worst level, two cores.

#include <sched.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/match_world.h"

namespace goals {

struct Goal {
    Goal(std::string name, std::string unit, double target, double aim, bool atLeast)
        : name(std::move(name)), unit(std::move(unit)), target(target), aim(aim), atLeast(atLeast) {}

    std::string name;
    std::string unit;
    double target = 0;     // the floor: the goal is met at this
    double aim = 0;        // where we would like to be
    bool atLeast = false;  // the measure must reach the target (else stay under it)
    double measured = 0;
    std::string note;      // how it was measured, or why it could not be
    bool failed = false;   // could not be measured

    // Above 1 when the goal is met.
    double Ratio() const;
    bool Met() const { return !failed && Ratio() >= 1; }
};

struct Setup {
    bench::ShippedGame& game;
    std::string binary;        // the hideseek program
    int levelCount = 0;
    int costliestLevel = -1;   // the slowest to simulate, once the speed is measured
    std::string LevelName(int level) const { return game.loader->ScenePath(level); }
};

// Holds the calling thread, and the threads it starts from then on, to the
// first `cores` cores it may run on, while alive. `taskset -c` picks which.
class CorePin {
public:
    explicit CorePin(int cores);
    ~CorePin();
    CorePin(const CorePin&) = delete;
    CorePin& operator=(const CorePin&) = delete;
    bool Pinned() const { return pinned_; }

private:
    cpu_set_t before_{};
    bool pinned_ = false;
};

// Simulated seconds per wall second on every level, two cores; the worst level
// counts, and is played on one core too (two must be faster than one).
std::vector<Goal> MeasureSpeed(Setup& setup);
// Matches played in real time (60 frames a second of wall time) on every level:
// the main thread's wall time per frame, how stale the hiders' surface is behind
// the walking seekers, and whether a frame waited for navigation.
std::vector<Goal> MeasureRealTime(const Setup& setup);
// Both surfaces of the largest level built, an update against a full build,
// and ray casts against Bullet's own.
std::vector<Goal> MeasureNavigation(const Setup& setup);
// The hideseek program itself: the window on every level (frames, waits,
// memory), headless memory, and its cold start.
std::vector<Goal> MeasureProcesses(const Setup& setup);

using bench::Percentile;

}  // namespace goals
