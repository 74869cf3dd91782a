// hideseek-goals: measures the performance goals and prints the table of goals,
// measurements and ratios (goal over measurement, or the other way round for a
// goal to reach: above 1 means met). `--json FILE` writes the same as JSON.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/goals/goals.h"

namespace goals {

double Goal::Ratio() const {
    if (failed || measured <= 0) return failed ? 0 : (atLeast ? 0 : 1e9);
    return atLeast ? measured / target : target / measured;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

}  // namespace goals

int main(int argc, char** argv) {
    std::string jsonPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0 && i + 1 < argc) {
            jsonPath = argv[++i];
        } else {
            std::fprintf(stderr, "usage: hideseek-goals [--json FILE]\n");
            return 2;
        }
    }
    bench::ShippedGame game;
    if (!game.Ready()) {
        std::fprintf(stderr, "hideseek-goals: %s\n", game.error.c_str());
        return 1;
    }
    goals::Setup setup{game, 0, "", ""};
    // The levels grow in size along the build: the last is the largest.
    setup.largestLevel = game.loader->SceneCount() - 1;
    setup.largestName = game.loader->ScenePath(setup.largestLevel);
    setup.binary = HIDESEEK_BINARY;

    std::vector<goals::Goal> all;
    for (auto measure : {goals::MeasureMatches, goals::MeasureNavigation, goals::MeasureProcesses})
        for (goals::Goal& g : measure(setup)) all.push_back(std::move(g));

    std::printf("\nPerformance goals (largest level: %s)\n\n", setup.largestName.c_str());
    std::printf("%-52s %12s %12s %7s  %s\n", "goal", "target", "measured", "ratio", "");
    nlohmann::json out = nlohmann::json::array();
    for (const goals::Goal& g : all) {
        const std::string target = (g.atLeast ? ">= " : "<= ") + std::to_string(static_cast<long long>(g.target)) + " " + g.unit;
        char measured[32];
        std::snprintf(measured, sizeof measured, "%.3g %s", g.measured, g.unit.c_str());
        std::printf("%-52s %12s %12s %7.2f  %s%s\n", g.name.c_str(), target.c_str(), g.failed ? "-" : measured, g.Ratio(),
                    g.Met() ? "met" : "NOT MET", g.note.empty() ? "" : ("  (" + g.note + ")").c_str());
        out.push_back({{"goal", g.name}, {"unit", g.unit}, {"target", g.target}, {"atLeast", g.atLeast},
                       {"measured", g.measured}, {"ratio", g.Ratio()}, {"met", g.Met()}, {"note", g.note}});
    }
    if (!jsonPath.empty()) std::ofstream(jsonPath) << out.dump(2) << "\n";
    return 0;
}
