// hideseek sim: the balancing simulator. Plays many matches with the autopilot,
// each in a fresh world with its own seed, shared out over a pool of threads
// (app/match_workers.h), and prints what a designer balances by: win rate,
// stars, match length, catches, frees, how soon the first catch comes; and
// two things that must never happen: anything after the end, and characters
// in water that do not swim.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "app/build_levels.h"
#include "app/commands.h"
#include "app/match_log_report.h"
#include "app/match_run_flags.h"
#include "app/match_workers.h"
#include "engine/core/json_writer.h"
#include "engine/core/log.h"
#include "engine/host/headless_host.h"
#include "engine/host/trace.h"
#include "engine/nav/navigation_system.h"
#include "game/autopilot/match_sim.h"
#include "game/autopilot/sim_heatmap.h"
#include "game/characters/player_framing.h"

namespace app {

namespace {

// One match to play. Its position in the task list is also its position in the results, which is
// how the two are paired later.
struct SimTask {
    int level;
    GameMode mode;
    int index;  // within its level and mode
};

const char* ModeName(GameMode m) { return m == GameMode::HIDER ? "hider" : "seeker"; }

// A whole of 0 gives 0 instead of a division by zero, so a group without matches or frames still
// prints.
double Share(int part, int whole) { return whole > 0 ? static_cast<double>(part) / whole : 0; }

// Three decimals for the framing edges in the JSON: 0.12345 becomes 0.123.
double Round3(double v) { return std::round(v * 1000) / 1000; }

// "100.0% of 12345 frames, x -0.21 to 0.25, y -0.33 to 0.12", or with
// "(7 out)" when some frames were out: the share is rounded down, never up to 100.
std::string FramingText(const FramingTally& t) {
    // 12344 of 12345 inside is 99.99%, which %.1f alone would print as 100.0; flooring 999.9 to
    // 999 first gives 99.9.
    const double percent = std::floor(1000 * Share(t.inside, t.frames)) / 10;
    const std::string out = t.inside < t.frames ? " (" + std::to_string(t.frames - t.inside) + " out)" : "";
    char text[192];
    std::snprintf(text, sizeof text, "%.1f%%%s of %d frames, x %.2f to %.2f, y %.2f to %.2f", percent, out.c_str(), t.frames,
                  t.left, t.right, t.bottom, t.top);
    return text;
}

// What sim's flags set.
struct SimFlags {
    MatchRunFlags run;
    bool json = false;
    std::string heatmapDir;
};

// Plays one task for each level, role and match number on the workers, then goes through the
// stored results on this thread: a summary for each level and role, the heatmaps, and the log
// report. Returns 2 when the levels or the heatmap folder cannot be used, 1 when a task threw, a
// heatmap failed or a match broke a rule, kStatusErrorsLogged when the only trouble was error
// lines, and otherwise 0. A missing --matches is thrown as a UsageError.
int RunSim(const SimFlags& flags) {
    std::string levelText = flags.run.levelText, modeText = flags.run.modeText, heatmapDir = flags.heatmapDir,
                content = flags.run.common.contentRoot;
    // The cast loses nothing: SimCommand caps --matches at 100000.
    int matches = static_cast<int>(flags.run.matches), jobs = flags.run.jobs;
    const uint64_t seed = flags.run.seed;
    const bool json = flags.json;
    if (matches == 0) throw UsageError{"sim needs --matches N"};
    // Keeps the game's log lines out of the terminal while matches play; ReportMatchLogs tells the
    // warnings and errors at the end.
    engine::log::SetStderrEnabled(false);

    // The levels, from the build.
    BuildLevels build;
    if (std::string error; !ReadBuildLevels(content, levelText, build, error)) {
        std::fprintf(stderr, "hideseek: sim: %s\n", error.c_str());
        return 2;
    }
    const std::vector<int>& levels = build.chosen;
    const std::vector<std::string>& scenePaths = build.scenePaths;
    std::vector<GameMode> modes;
    // "both" passes the two tests, so hider comes first and seeker second.
    if (modeText != "seeker") modes.push_back(GameMode::HIDER);
    if (modeText != "hider") modes.push_back(GameMode::SEEKER);
    // Done before the matches, so a folder that cannot be made ends the run before the long work.
    if (!heatmapDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(heatmapDir, ec);
        if (ec) {
            std::fprintf(stderr, "hideseek: sim: --heatmap %s: %s\n", heatmapDir.c_str(), ec.message().c_str());
            return 2;
        }
    }

    // Ordered by level, then role, then index: 2 levels, 2 roles and 50 matches make 200 tasks,
    // and task 50 is match 0 of the first level's second role.
    std::vector<SimTask> tasks;
    for (int level : levels)
        for (GameMode mode : modes)
            for (int i = 0; i < matches; ++i) tasks.push_back({level, mode, i});
    // Settled before the caches are made, since there is one for each worker index below jobs.
    if (jobs == 0) jobs = CoresToUse();
    // Full size from the start, so each worker writes its own element and nothing is moved while
    // others write.
    std::vector<SimMatchResult> results(tasks.size());
    std::string error;
    // Each worker keeps the surfaces its last matches built, as a process of its own did.
    std::vector<std::shared_ptr<engine::BuiltSurfaceCache>> surfaces(static_cast<size_t>(jobs));
    for (auto& s : surfaces) s = engine::MakeBuiltSurfaceCache();
    // Runs on several threads at once. What the calls share is only read; each writes to
    // results[t] and uses the cache of its own worker.
    const PlayTask play = [&](size_t t, size_t worker) {
        const SimTask& task = tasks[t];
        // The seed comes from the run's seed and the match's place, not from the worker or the
        // time, so the same match can be played again alone.
        SimMatchPlan plan{content, task.level, task.mode, SimMatchSeed(seed, task.level, task.mode, task.index)};
        plan.builtSurfaces = surfaces[worker];
        results[t] = PlaySimMatch(plan);
        // A match that fails leaves its reason in its result, and the other matches go on; only an
        // exception stops the run.
        return true;
    };
    if (!RunMatchWorkers(0, tasks.size(), jobs, play, error)) {
        std::fprintf(stderr, "hideseek: sim: %s\n", error.c_str());
        return 1;
    }

    int notEnded = 0, afterEnd = 0, dryFrames = 0;
    engine::JsonWriter w;
    w.BeginObject().Member("seed", seed).Member("matches", matches).Key("runs").BeginArray();
    for (int level : levels)
        for (GameMode mode : modes) {
            std::vector<SimMatchResult> group;
            // Collected in task order, whatever order the matches finished in, so the summary does
            // not depend on the worker count.
            for (size_t t = 0; t < tasks.size(); ++t)
                if (tasks[t].level == level && tasks[t].mode == mode) {
                    group.push_back(results[t]);
                    // error is still empty when the groups start, as a failed run has returned;
                    // from here it keeps the first match error, which is told after the output and
                    // makes the status 1.
                    if (!results[t].error.empty() && error.empty()) error = results[t].error;
                }
            const SimSummary s = SummariseSims(group);
            notEnded += s.notEnded;
            afterEnd += s.afterEnd;
            dryFrames += s.dryFrames;
            const std::string& scene = scenePaths[static_cast<size_t>(level)];
            if (json) {
                // This object is left open after the framing key; the loop below fills framing,
                // and the two EndObject calls after it close framing and then the group.
                w.BeginObject()
                    .Member("level", level)
                    .Member("scene", scene)
                    .Member("mode", ModeName(mode))
                    .Member("matches", s.matches)
                    .Member("winRate", Share(s.wins, s.matches))
                    .Key("stars")
                    .BeginArray()
                    .Int(s.stars[0])
                    .Int(s.stars[1])
                    .Int(s.stars[2])
                    .Int(s.stars[3])
                    .EndArray()
                    .Member("meanSeconds", std::round(s.meanSeconds * 1000) / 1000)
                    .Member("sdSeconds", std::round(s.sdSeconds * 1000) / 1000)
                    .Member("touchCatches", s.touchCatches)
                    .Member("sightCatches", s.sightCatches)
                    .Member("frees", s.frees)
                    .Member("byClock", Share(s.byClock, s.matches))
                    .Member("notEnded", s.notEnded)
                    .Member("firstCatchMedian", std::round(s.firstCatchMedian * 1000) / 1000)
                    .Member("firstCatchP10", std::round(s.firstCatchP10 * 1000) / 1000)
                    .Member("firstSecondCatches", Share(s.firstSecondCatches, s.matches))
                    .Member("eventsAfterEnd", s.afterEnd)
                    .Member("waterFramesNotSwimming", s.dryFrames)
                    .Member("traceHash", engine::TraceHashText(s.traceHash))
                    .Key("framing")
                    .BeginObject();
                for (int i = 0; i < kFramingShapes; ++i) {
                    const FramingTally& f = s.framing[i];
                    w.Key(kFramingScreens[i].name)
                        .BeginObject()
                        .Member("frames", f.frames)
                        .Member("inside", Share(f.inside, f.frames))
                        .Key("x")
                        .BeginArray()
                        .Float(static_cast<float>(Round3(f.left)))
                        .Float(static_cast<float>(Round3(f.right)))
                        .EndArray()
                        .Key("y")
                        .BeginArray()
                        .Float(static_cast<float>(Round3(f.bottom)))
                        .Float(static_cast<float>(Round3(f.top)))
                        .EndArray()
                        .EndObject();
                }
                w.EndObject().EndObject();
            } else {
                std::printf("level %d (%s), playing %s, %d matches\n", level, scene.c_str(), ModeName(mode), s.matches);
                std::printf("  %-20s %.1f%%\n", "win rate", 100 * Share(s.wins, s.matches));
                std::printf("  %-20s %d / %d / %d / %d\n", "stars 0 / 1 / 2 / 3", s.stars[0], s.stars[1], s.stars[2], s.stars[3]);
                std::printf("  %-20s %.1f s, sd %.1f s\n", "match length", s.meanSeconds, s.sdSeconds);
                std::printf("  %-20s %d by touch, %d by sight\n", "catches", s.touchCatches, s.sightCatches);
                std::printf("  %-20s %d\n", "frees", s.frees);
                std::printf("  %-20s %.1f%%\n", "decided by clock", 100 * Share(s.byClock, s.matches));
                std::printf("  %-20s %d\n", "did not end", s.notEnded);
                std::printf("  %-20s median %.2f s, p10 %.2f s (%d matches with a catch)\n", "first catch",
                            s.firstCatchMedian, s.firstCatchP10, s.withCatch);
                std::printf("  %-20s %.1f%%\n", "caught in 1st second", 100 * Share(s.firstSecondCatches, s.matches));
                std::printf("  %-20s %d\n", "after the end", s.afterEnd);
                std::printf("  %-20s %d\n", "water, not swimming", s.dryFrames);
                std::printf("  %-20s %s\n", "trace hash", engine::TraceHashText(s.traceHash).c_str());
                for (int i = 0; i < kFramingShapes; ++i)
                    std::printf("  %-20s %s\n", (std::string("framed, ") + kFramingScreens[i].name).c_str(),
                                FramingText(s.framing[i]).c_str());
            }
        }
    w.EndArray().EndObject();
    // The document is built in full before it is printed, and it must be all that stdout gets with
    // --json; the heatmap lines below are held back for that.
    if (json) std::printf("%s\n", w.Text().c_str());

    // One picture a level holds the matches of every role that was played, unlike the groups
    // above, which are split by role.
    for (int level : levels) {
        if (heatmapDir.empty()) break;
        std::vector<SimMatchResult> group;
        for (size_t t = 0; t < tasks.size(); ++t)
            if (tasks[t].level == level) group.push_back(results[t]);
        const std::string file = (std::filesystem::path(heatmapDir) / ("level-" + std::to_string(level) + ".png")).string();
        std::string why;
        if (!WriteSimHeatmap(content, level, group, file, why)) {
            std::fprintf(stderr, "hideseek: sim: heatmap of level %d: %s\n", level, why.c_str());
            return 1;
        }
        if (!json) std::printf("heatmap of level %d: %s\n", level, file.c_str());
    }
    // Sends the table out before the lines on stderr, so the two keep their order when they share
    // a terminal or file.
    std::fflush(stdout);
    // Both lists are filled in step with tasks, as ReportMatchLogs pairs them by index.
    std::vector<MatchPlace> places;
    std::vector<SimLogLines> logged;
    for (size_t t = 0; t < tasks.size(); ++t) {
        const SimTask& task = tasks[t];
        // Works the seed out again with the same arguments as play used; change both together, or
        // the report names a seed that was not played.
        places.push_back({task.level, scenePaths[static_cast<size_t>(task.level)], task.mode, task.index,
                          SimMatchSeed(seed, task.level, task.mode, task.index)});
        logged.push_back(results[t].logged);
    }
    const int errorLines = ReportMatchLogs("sim", places, logged);
    if (!error.empty()) std::fprintf(stderr, "hideseek: sim: %s\n", error.c_str());
    if (notEnded > 0) std::fprintf(stderr, "hideseek: sim: %d matches did not end\n", notEnded);
    if (afterEnd > 0)
        std::fprintf(stderr, "hideseek: sim: %d catches, frees or revivals came after a match had ended\n", afterEnd);
    if (dryFrames > 0)
        std::fprintf(stderr, "hideseek: sim: characters stood in water without swimming for %d frames\n", dryFrames);
    // Broken rules come before logged errors: a run with both returns 1.
    if (notEnded > 0 || afterEnd > 0 || dryFrames > 0 || !error.empty()) return 1;
    return errorLines > 0 ? engine::kStatusErrorsLogged : 0;
}

}  // namespace

Command SimCommand() {
    auto f = std::make_shared<SimFlags>();
    // Set before AddMatchRunFlags, which quotes it as the default in the help.
    f->run.levelText = "0";
    Command c;
    c.words = {"sim"};
    c.synopsis = "sim --matches N [options]";
    c.about = "Play matches with the autopilot and print what balancing needs: win rate, stars, match length, catches "
              "by touch and by sight, frees, matches the clock decided, matches that did not end.";
    c.notes = "The matches' warnings and errors are told on stderr with the match that logged them. Exit status 1 when "
              "matches did not end, 4 when a match logged an error line (the first is named).";
    AddMatchRunFlags(c.flags, f->run, 100000, "how many matches of each level and role",
                     "worker threads (default: one a core); the numbers do not depend on it");
    c.flags.Switch("--json", "one JSON document instead of the table", f->json)
        .Name("--heatmap", "DIR",
              "DIR/level-N.png: the map from above, blue where hiders stood still, red where they were caught",
              f->heatmapDir, "a folder");
    c.run = [f] { return RunSim(*f); };
    return c;
}

}  // namespace app
