#pragma once
// The performance goals of the game and how each is measured. One run of
// `hideseek-goals` measures them all and prints the table.

#include <string>
#include <utility>
#include <vector>

#include "bench/shipped_game.h"

namespace goals {

struct Goal {
    Goal(std::string name, std::string unit, double target, bool atLeast)
        : name(std::move(name)), unit(std::move(unit)), target(target), atLeast(atLeast) {}

    std::string name;
    std::string unit;
    double target = 0;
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
    int largestLevel = 0;     // build index
    std::string largestName;  // its scene file
    std::string binary;       // the hideseek program
};

// The simulation on the largest level pinned to one core: simulated seconds per
// wall second, and the main thread's cost per frame.
std::vector<Goal> MeasureMatches(const Setup& setup);
// Both surfaces of the largest level built, and how stale the hiders' surface gets.
std::vector<Goal> MeasureNavigation(const Setup& setup);
// The hideseek program itself: peak memory, headless and windowed, and its cold start.
std::vector<Goal> MeasureProcesses(const Setup& setup);

double Percentile(std::vector<double> values, double p);

}  // namespace goals
