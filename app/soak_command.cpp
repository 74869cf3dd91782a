// hideseek soak: plays many matches headless, as the simulator does (same seeds,
// same autopilot, same workers), with the match's rules checked after every
// frame, and watches that memory stays flat. Exit status 1 on a broken rule, a
// match that cannot be played or does not end, or memory that grows.

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <algorithm>

#include "app/build_levels.h"
#include "app/commands.h"
#include "app/match_log_report.h"
#include "app/match_run_flags.h"
#include "app/match_workers.h"
#include "engine/core/json_writer.h"
#include "engine/core/log.h"
#include "engine/host/headless_host.h"
#include "engine/nav/navigation_system.h"
#include "game/autopilot/match_soak.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ under -fsanitize=address. This macro then switches where the
// heap figure comes from and which figure is judged, so the two stay in step.
#define HIDESEEK_SOAK_ASAN 1
// From the sanitizer runtime (GCC ships no header for it): bytes handed out
// and not freed, the quarantine not counted.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace app {

namespace {

// Growth a worker may show between the end of its warm-up and its last match.
constexpr double kFlatBoundMiB = 4.0;
constexpr double kMiB = 1024.0 * 1024.0;

// One match to play. level is a build index, not a position in the chosen list, so it can index
// scenePaths and go into --level as it is.
struct SoakTask {
    int level;
    GameMode mode;
    int index;  // within its level and mode: the simulator's seed scheme
};

// Memory after a match, with what the allocator holds free handed back first
// so that the numbers follow what is live.
struct Memory {
    double rss = 0;   // resident bytes (/proc/self/statm)
    double heap = 0;  // bytes the allocator has handed out and not had back
};

// Samples the calling process, so it has to run in the process that played the match. If statm
// cannot be read, rss stays 0.
Memory MeasureMemory() {
    Memory m;
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    // The first two statm fields count pages, not bytes, hence the page size: 1000 resident pages
    // of 4096 bytes give 4096000.
    if (statm >> size >> resident) m.rss = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
#ifdef HIDESEEK_SOAK_ASAN
    m.heap = static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    // glibc counts blocks taken straight from mmap in hblkhd and not in uordblks, so a large live
    // buffer would be missed without the sum.
    m.heap = static_cast<double>(info.uordblks + info.hblkhd);
#endif
    return m;
}

// Under AddressSanitizer freed memory waits in a quarantine and RSS grows with
// it; the allocator's own count of live bytes is what stays flat there.
#ifdef HIDESEEK_SOAK_ASAN
constexpr bool kJudgeHeap = true;
#else
constexpr bool kJudgeHeap = false;
#endif

const char* ModeName(GameMode m) { return m == GameMode::HIDER ? "hider" : "seeker"; }

int RunSoak(const MatchRunFlags& f) {
    const std::string levelText = f.levelText, modeText = f.modeText, content = f.common.contentRoot;
    const int64_t matches = f.matches;
    int jobs = f.jobs;
    const uint64_t seed = f.seed;
    if (matches == 0) throw UsageError{"soak needs --matches N"};
    engine::log::SetStderrEnabled(false);

    // The levels, from the build.
    BuildLevels build;
    if (std::string error; !ReadBuildLevels(content, levelText, build, error)) {
        std::fprintf(stderr, "hideseek: soak: %s\n", error.c_str());
        return 2;
    }
    const std::vector<int>& levels = build.chosen;
    const std::vector<std::string>& scenePaths = build.scenePaths;
    if (levels.empty()) {
        std::fprintf(stderr, "hideseek: soak: the build has no levels\n");
        return 2;
    }
    std::vector<GameMode> modes;
    if (modeText != "seeker") modes.push_back(GameMode::HIDER);
    if (modeText != "hider") modes.push_back(GameMode::SEEKER);

    // Round the levels and modes, so that any number of matches covers them all.
    const size_t kinds = levels.size() * modes.size();
    std::vector<SoakTask> tasks;
    for (int64_t t = 0; t < matches; ++t) {
        const size_t kind = static_cast<size_t>(t) % kinds;
        tasks.push_back({levels[kind / modes.size()], modes[kind % modes.size()], static_cast<int>(static_cast<size_t>(t) / kinds)});
    }
    if (jobs == 0) jobs = CoresToUse();
    const size_t workers = std::min(tasks.size(), static_cast<size_t>(jobs));
    std::printf("soak: %zu matches over %zu level%s, playing %s, seed %llu, %zu worker%s\n", tasks.size(), levels.size(),
                levels.size() == 1 ? "" : "s", modeText == "both" ? "hider and seeker" : modeText.c_str(),
                static_cast<unsigned long long>(seed), workers, workers == 1 ? "" : "s");
    std::fflush(stdout);

    const auto startedAt = std::chrono::steady_clock::now();
    std::vector<SoakMatchResult> results(tasks.size());
    auto planOf = [&](size_t t) {
        const SoakTask& task = tasks[t];
        return SimMatchPlan{content, task.level, task.mode, SimMatchSeed(seed, task.level, task.mode, task.index)};
    };
    // Each worker keeps the surfaces its last matches built, as a process of its own did.
    std::vector<std::shared_ptr<engine::BuiltSurfaceCache>> surfaces(workers);
    for (auto& s : surfaces) s = engine::MakeBuiltSurfaceCache();
    const PlayTask play = [&](size_t t, size_t worker) {
        SimMatchPlan plan = planOf(t);
        plan.builtSurfaces = surfaces[worker];
        results[t] = PlaySoakMatch(std::move(plan));
        return results[t].violations.empty();
    };
    // Memory is the process's, so it is measured with every worker idle: after
    // a warm-up (a round of every level and mode for each worker) and at the end.
    const size_t warmup = std::min(tasks.size(), kinds * workers);
    std::string error;
    bool ran = RunMatchWorkers(0, warmup, jobs, play, error);
    const Memory afterWarmup = MeasureMemory();
    auto broken = [&] {
        return std::find_if(results.begin(), results.end(), [](const SoakMatchResult& r) { return !r.violations.empty(); });
    };
    if (ran && broken() == results.end()) ran = RunMatchWorkers(warmup, tasks.size(), jobs, play, error);
    const Memory atEnd = MeasureMemory();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
    if (const auto first = broken(); first != results.end()) {
        const size_t t = static_cast<size_t>(first - results.begin());
        const SoakMatchResult& r = *first;
        const SoakTask& task = tasks[t];
        char where[512];
        std::snprintf(where, sizeof where,
                      "rule broken in level %d (%s), mode %s, seed %llu, match %zu of %zu (its seed %llu, match %d of "
                      "this level and mode), ",
                      task.level, scenePaths[static_cast<size_t>(task.level)].c_str(), ModeName(task.mode),
                      static_cast<unsigned long long>(seed), t + 1, tasks.size(),
                      static_cast<unsigned long long>(planOf(t).seed), task.index + 1);
        std::string violation = where;
        violation += r.badFrame > 0 ? "frame " + std::to_string(r.badFrame) : std::string("after the last frame");
        for (const MatchViolation& v : r.violations) violation += "\n  " + v.rule + ": " + v.detail;
        if (r.logged.errors > 0)
            violation += "\n  errors: " + engine::ErrorsLoggedText(r.logged.errors, r.logged.firstError);
        violation += "\n  to play it again: hideseek soak --level " + std::to_string(task.level) + " --mode " +
                     ModeName(task.mode) + " --seed " + std::to_string(seed) + " --matches " +
                     std::to_string(task.index + 1) + " --jobs 1";
        std::fprintf(stderr, "hideseek: soak: %s\n", violation.c_str());
        return 1;
    }
    if (!ran) {
        std::fprintf(stderr, "hideseek: soak: %s\n", error.c_str());
        return 1;
    }

    int64_t frames = 0;
    int notEnded = 0;
    std::string matchError;
    for (size_t t = 0; t < tasks.size(); ++t) {
        const SoakMatchResult& r = results[t];
        frames += r.frames;
        notEnded += !r.ended;
        if (!r.error.empty() && matchError.empty())
            matchError = "level " + std::to_string(tasks[t].level) + ": " + r.error;
    }
    std::printf("  %-22s %zu, %d did not end\n", "matches", tasks.size(), notEnded);
    std::printf("  %-22s %lld\n", "frames checked", static_cast<long long>(frames));
    std::printf("  %-22s 0\n", "violations");
    std::printf("  %-22s %.1f s\n", "time", seconds);

    const char* judged = kJudgeHeap ? "heap in use" : "RSS";
    const bool judgedAny = tasks.size() > warmup;
    const double growth = kJudgeHeap ? atEnd.heap - afterWarmup.heap : atEnd.rss - afterWarmup.rss;
    const bool flat = !judgedAny || growth <= kFlatBoundMiB * kMiB;
    if (!judgedAny) {
        std::printf("  %-22s %zu matches: too few after a warm-up of %zu to judge\n", "memory", tasks.size(), warmup);
    } else {
        std::printf("  %-22s RSS %.1f MiB after %zu warm-up matches, %.1f MiB after %zu (%+.1f); heap in use %.1f MiB, %.1f MiB (%+.1f)\n",
                    "memory", afterWarmup.rss / kMiB, warmup, atEnd.rss / kMiB, tasks.size(),
                    (atEnd.rss - afterWarmup.rss) / kMiB, afterWarmup.heap / kMiB, atEnd.heap / kMiB,
                    (atEnd.heap - afterWarmup.heap) / kMiB);
        std::printf("  %-22s %s: %s grew by %+.1f MiB after the warm-up (bound %.1f MiB)\n", "memory",
                    flat ? "flat" : "GROWS", judged, growth / kMiB, kFlatBoundMiB);
    }
    std::fflush(stdout);
    std::vector<MatchPlace> places;
    std::vector<SimLogLines> logged;
    for (size_t t = 0; t < tasks.size(); ++t) {
        places.push_back({tasks[t].level, scenePaths[static_cast<size_t>(tasks[t].level)], tasks[t].mode, tasks[t].index,
                          planOf(t).seed});
        logged.push_back(results[t].logged);
    }
    const int errorLines = ReportMatchLogs("soak", places, logged);
    if (!matchError.empty()) std::fprintf(stderr, "hideseek: soak: %s\n", matchError.c_str());
    if (notEnded > 0) std::fprintf(stderr, "hideseek: soak: %d matches did not end\n", notEnded);
    if (!flat) std::fprintf(stderr, "hideseek: soak: memory grows: %+.1f MiB of %s after the warm-up\n", growth / kMiB, judged);
    if (!matchError.empty() || notEnded > 0 || !flat) return 1;
    return errorLines > 0 ? engine::kStatusErrorsLogged : 0;
}

}  // namespace

Command SoakCommand() {
    auto f = std::make_shared<MatchRunFlags>();
    f->levelText = "all";
    Command c;
    c.words = {"soak"};
    c.synopsis = "soak --matches N [options]";
    c.about = "Play N matches headless, shared over the levels and roles, with the match's rules checked after every "
              "frame (the caught count, the two sides, roles and statuses, nothing used after it is destroyed) and "
              "memory watched. Stops at the first broken rule and says where. Exit status 1 on a broken rule, a match "
              "that does not end, or memory that grows; 4 when a match logged an error line (the first is named, as in "
              "sim).";
    AddMatchRunFlags(c.flags, *f, 10000000, "how many matches in all, shared over the levels and roles",
                     "worker threads (default: one a core); 1 plays on the main thread");
    c.run = [f] { return RunSoak(*f); };
    return c;
}

}  // namespace app
