// hideseek-goals: measures the performance goals and prints the table of goals,
// targets, aims, measurements and ratios (target over measurement, or the other
// way round for a goal to reach: above 1 means met). `--json FILE` writes the
// same as JSON; `--only GROUP,...` measures some groups only (speed, realtime,
// navigation, processes), for a quicker look while working on one; `--binary
// FILE` measures another build of the hideseek program.

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/goals/goals.h"

namespace goals {

// Scores a goal so that bigger is better whichever way it points: a floor of 150 measured at 300
// gives 2, and so does a limit of 30 measured at 15.
double Goal::Ratio() const {
    // Has to come before the general case, where a limit of zero would score 1e9 when nothing was
    // counted.
    if (!failed && !atLeast && target == 0) return measured == 0 ? 1 : 0;  // none allowed
    // Keeps a zero measurement out of the division: it misses a floor outright and meets a limit
    // by a huge ratio.
    if (failed || measured <= 0) return failed ? 0 : (atLeast ? 0 : 1e9);
    return atLeast ? measured / target : target / measured;
}

// Saves the thread's current mask, then narrows it to the lowest-numbered cores in it: with 4 to 7
// allowed and two asked for, it takes 4 and 5.
CorePin::CorePin(int cores) {
    pthread_getaffinity_np(pthread_self(), sizeof before_, &before_);
    cpu_set_t some;
    CPU_ZERO(&some);
    int taken = 0;
    for (int c = 0; c < CPU_SETSIZE && taken < cores; ++c)
        if (CPU_ISSET(c, &before_)) {
            CPU_SET(c, &some);
            ++taken;
        }
    // With fewer cores allowed than asked for, the mask is left as it was and Pinned() is false.
    pinned_ = taken == cores && pthread_setaffinity_np(pthread_self(), sizeof some, &some) == 0;
}

// Restores only the thread that runs it, so a pin should end on the thread that made it.
CorePin::~CorePin() { pthread_setaffinity_np(pthread_self(), sizeof before_, &before_); }

}  // namespace goals

namespace {

std::string Number(double v) {
    char text[32];
    // Three significant digits: 16.7 stays as it is, while 2000 prints as 2e+03.
    std::snprintf(text, sizeof text, "%.3g", v);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::string jsonPath;
    std::string only = "speed,realtime,navigation,processes";
    std::string binary = HIDESEEK_BINARY;
    for (int i = 1; i < argc; ++i) {
        // An option given last without its value fails this test and ends in the usage message.
        if (std::strcmp(argv[i], "--json") == 0 && i + 1 < argc) {
            jsonPath = argv[++i];
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (std::strcmp(argv[i], "--binary") == 0 && i + 1 < argc) {
            binary = argv[++i];
        } else {
            std::fprintf(stderr, "usage: hideseek-goals [--json FILE] [--only speed,realtime,navigation,processes] [--binary FILE]\n");
            return 2;
        }
    }
    // The added commas make only whole names match, so "nav" does not select navigation.
    auto wanted = [&](const std::string& group) { return ("," + only + ",").find("," + group + ",") != std::string::npos; };
    bench::ShippedGame game;
    if (!game.Ready()) {
        std::fprintf(stderr, "hideseek-goals: %s\n", game.error.c_str());
        return 1;
    }
    goals::Setup setup{game, binary, game.loader->SceneCount()};

    std::vector<goals::Goal> all;
    auto add = [&](std::vector<goals::Goal> measured) {
        for (goals::Goal& g : measured) all.push_back(std::move(g));
    };
    if (wanted("speed")) add(goals::MeasureSpeed(setup));
    if (wanted("realtime")) add(goals::MeasureRealTime(setup));
    if (wanted("navigation")) add(goals::MeasureNavigation(setup));
    if (wanted("processes")) add(goals::MeasureProcesses(setup));

    std::printf("\nPerformance goals, %d levels, 2 cores\n\n", setup.levelCount);
    std::printf("%-50s %10s %10s %12s %7s\n", "goal", "target", "aim", "measured", "ratio");
    nlohmann::json out = nlohmann::json::array();
    for (const goals::Goal& g : all) {
        const std::string sign = g.atLeast ? ">= " : "<= ";
        const std::string measured = g.failed ? "-" : Number(g.measured) + " " + g.unit;
        std::printf("%-50s %10s %10s %12s %7.2f  %s\n", g.name.c_str(), (sign + Number(g.target)).c_str(),
                    (sign + Number(g.aim)).c_str(), measured.c_str(), g.Ratio(), g.Met() ? "met" : "NOT MET");
        if (!g.note.empty()) std::printf("    %s\n", g.note.c_str());
        // A goal that could not be measured appears here with ratio 0, met false and the reason in
        // its note.
        out.push_back({{"goal", g.name}, {"unit", g.unit}, {"target", g.target}, {"aim", g.aim}, {"atLeast", g.atLeast},
                       {"measured", g.measured}, {"ratio", g.Ratio()}, {"met", g.Met()}, {"note", g.note}});
    }
    if (!jsonPath.empty()) std::ofstream(jsonPath) << out.dump(2) << "\n";
    // Missed goals do not change the exit status; a caller must read "met" in the JSON.
    return 0;
}
