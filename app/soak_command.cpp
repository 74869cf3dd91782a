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
#include <numeric>

#include "app/build_levels.h"
#include "app/commands.h"
#include "app/match_log_report.h"
#include "app/match_run_flags.h"
#include "app/match_workers.h"
#include "engine/core/json_writer.h"
#include "engine/core/log.h"
#include "engine/host/headless_host.h"
#include "engine/io/json_node.h"
#include "game/autopilot/match_soak.h"

#if defined(__SANITIZE_ADDRESS__)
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

Memory MeasureMemory() {
    Memory m;
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    if (statm >> size >> resident) m.rss = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
#ifdef HIDESEEK_SOAK_ASAN
    m.heap = static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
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

struct SoakResult {
    SoakMatchResult match;
    Memory after;
};

std::string ResultLine(const SoakMatchResult& r, const Memory& m) {
    engine::JsonWriter w;
    w.BeginObject()
        .Member("ended", r.ended)
        .Member("error", r.error)
        .Member("frames", static_cast<double>(r.frames))
        .Member("badFrame", static_cast<double>(r.badFrame))
        .Member("rss", m.rss)
        .Member("heap", m.heap)
        .Member("errors", r.logged.errors)
        .Member("warnings", r.logged.warnings)
        .Member("firstError", r.logged.firstError)
        .Member("firstWarning", r.logged.firstWarning)
        .Key("violations")
        .BeginArray();
    for (const MatchViolation& v : r.violations) w.BeginObject().Member("rule", v.rule).Member("detail", v.detail).EndObject();
    w.EndArray().EndObject();
    return w.Take();
}

bool ParseResultLine(std::string_view line, SoakResult& out, std::string& error) {
    engine::JsonDocument doc;
    if (!doc.Parse(line, error)) return false;
    const engine::JsonNode n = doc.Root();
    auto number = [&](const char* key) { return n.Member(key).IsNumber() ? n.Member(key).AsDouble() : -1.0; };
    out = SoakResult{};
    out.match.ended = n.Member("ended").IsBool() && n.Member("ended").AsBool();
    out.match.error = n.Member("error").IsString() ? n.Member("error").AsString() : "";
    out.match.frames = static_cast<int64_t>(number("frames"));
    out.match.badFrame = static_cast<uint64_t>(std::max(0.0, number("badFrame")));
    out.after.rss = number("rss");
    out.after.heap = number("heap");
    out.match.logged.errors = static_cast<int>(number("errors"));
    out.match.logged.warnings = static_cast<int>(number("warnings"));
    out.match.logged.firstError = n.Member("firstError").IsString() ? n.Member("firstError").AsString() : "";
    out.match.logged.firstWarning = n.Member("firstWarning").IsString() ? n.Member("firstWarning").AsString() : "";
    const engine::JsonNode list = n.Member("violations");
    if (out.match.frames < 0 || out.after.rss < 0 || out.after.heap < 0 || out.match.logged.errors < 0 ||
        out.match.logged.warnings < 0 || !list.IsArray()) {
        error = "a soak result line with missing or bad fields";
        return false;
    }
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::JsonNode v = list.At(i);
        if (!v.Member("rule").IsString() || !v.Member("detail").IsString()) {
            error = "a soak result line with a bad violation";
            return false;
        }
        out.match.violations.push_back({v.Member("rule").AsString(), v.Member("detail").AsString()});
    }
    return true;
}

const char* ModeName(GameMode m) { return m == GameMode::HIDER ? "hider" : "seeker"; }

int RunSoak(const MatchRunFlags& f) {
    const std::string levelText = f.levelText, modeText = f.modeText, content = f.common.contentRoot;
    const int64_t matches = f.matches;
    int jobs = f.jobs;
    const uint64_t seed = f.seed;
    if (matches == 0) throw UsageError{"soak needs --matches N"};
    engine::log::SetStderrEnabled(false);

    // The levels, from the build; the session is closed again before any fork.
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
    std::vector<SoakResult> results(tasks.size());
    auto planOf = [&](size_t t) {
        const SoakTask& task = tasks[t];
        return SimMatchPlan{content, task.level, task.mode, SimMatchSeed(seed, task.level, task.mode, task.index)};
    };
    const PlayTask play = [&](size_t t) {
        const SoakMatchResult r = PlaySoakMatch(planOf(t));
        return ResultLine(r, MeasureMemory());
    };
    std::string violation;
    const TakeResult take = [&](size_t t, std::string_view line, std::string& why) {
        if (!ParseResultLine(line, results[t], why)) {
            why = "a worker sent a bad result line: " + why;
            return false;
        }
        const SoakMatchResult& r = results[t].match;
        if (r.violations.empty()) return true;
        const SoakTask& task = tasks[t];
        char where[512];
        std::snprintf(where, sizeof where,
                      "rule broken in level %d (%s), mode %s, seed %llu, match %zu of %zu (its seed %llu, match %d of "
                      "this level and mode), ",
                      task.level, scenePaths[static_cast<size_t>(task.level)].c_str(), ModeName(task.mode),
                      static_cast<unsigned long long>(seed), t + 1, tasks.size(),
                      static_cast<unsigned long long>(planOf(t).seed), task.index + 1);
        violation = where;
        violation += r.badFrame > 0 ? "frame " + std::to_string(r.badFrame) : std::string("after the last frame");
        for (const MatchViolation& v : r.violations) violation += "\n  " + v.rule + ": " + v.detail;
        if (r.logged.errors > 0)
            violation += "\n  errors: " + engine::ErrorsLoggedText(r.logged.errors, r.logged.firstError);
        violation += "\n  to play it again: hideseek soak --level " + std::to_string(task.level) + " --mode " +
                     ModeName(task.mode) + " --seed " + std::to_string(seed) + " --matches " +
                     std::to_string(task.index + 1) + " --jobs 1";
        why = "a rule was broken";
        return false;
    };
    std::string error;
    const bool ran = RunMatchWorkers(tasks.size(), jobs, play, take, error);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
    if (!violation.empty()) {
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
        const SoakMatchResult& r = results[t].match;
        frames += r.frames;
        notEnded += !r.ended;
        if (!r.error.empty() && matchError.empty())
            matchError = "level " + std::to_string(tasks[t].level) + ": " + r.error;
    }
    std::printf("  %-22s %zu, %d did not end\n", "matches", tasks.size(), notEnded);
    std::printf("  %-22s %lld\n", "frames checked", static_cast<long long>(frames));
    std::printf("  %-22s 0\n", "violations");
    std::printf("  %-22s %.1f s\n", "time", seconds);

    // Memory, per worker: after its warm-up (one match of every level and mode
    // it plays) and after its last match.
    const char* judged = kJudgeHeap ? "heap in use" : "RSS";
    double worst = 0;
    bool judgedAny = false;
    for (size_t j = 0; j < workers; ++j) {
        std::vector<size_t> own;
        for (size_t t = j; t < tasks.size(); t += workers) own.push_back(t);
        const size_t warmup = kinds / std::gcd(kinds, workers);
        const std::string name = "worker " + std::to_string(j + 1) + " memory";
        if (own.size() <= warmup) {
            std::printf("  %-22s %zu matches: too few after a warm-up of %zu to judge\n", name.c_str(), own.size(), warmup);
            continue;
        }
        const Memory& a = results[own[warmup - 1]].after;
        const Memory& b = results[own.back()].after;
        const double growth = kJudgeHeap ? b.heap - a.heap : b.rss - a.rss;
        std::printf("  %-22s RSS %.1f MiB after %zu warm-up matches, %.1f MiB after %zu (%+.1f); heap in use %.1f MiB, %.1f MiB (%+.1f)\n",
                    name.c_str(), a.rss / kMiB, warmup, b.rss / kMiB, own.size(), (b.rss - a.rss) / kMiB, a.heap / kMiB,
                    b.heap / kMiB, (b.heap - a.heap) / kMiB);
        worst = judgedAny ? std::max(worst, growth) : growth;
        judgedAny = true;
    }
    const bool flat = !judgedAny || worst <= kFlatBoundMiB * kMiB;
    if (judgedAny)
        std::printf("  %-22s %s: %s grew by at most %+.1f MiB after the warm-up (bound %.1f MiB)\n", "memory",
                    flat ? "flat" : "GROWS", judged, worst / kMiB, kFlatBoundMiB);
    std::fflush(stdout);
    std::vector<MatchPlace> places;
    std::vector<SimLogLines> logged;
    for (size_t t = 0; t < tasks.size(); ++t) {
        places.push_back({tasks[t].level, scenePaths[static_cast<size_t>(tasks[t].level)], tasks[t].mode, tasks[t].index,
                          planOf(t).seed});
        logged.push_back(results[t].match.logged);
    }
    const int errorLines = ReportMatchLogs("soak", places, logged);
    if (!matchError.empty()) std::fprintf(stderr, "hideseek: soak: %s\n", matchError.c_str());
    if (notEnded > 0) std::fprintf(stderr, "hideseek: soak: %d matches did not end\n", notEnded);
    if (!flat) std::fprintf(stderr, "hideseek: soak: memory grows: %+.1f MiB of %s after the warm-up\n", worst / kMiB, judged);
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
                     "worker processes (default: one a core); 1 plays in this process");
    c.run = [f] { return RunSoak(*f); };
    return c;
}

}  // namespace app
