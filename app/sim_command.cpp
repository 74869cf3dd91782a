// hideseek sim: the balancing simulator. Plays many matches with the autopilot,
// each in a fresh world with its own seed, shared out over worker processes
// (the trace sink the match counts with is the process's own), and prints what
// a designer balances by: win rate, stars, match length, catches, frees.

#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "app/commands.h"
#include "engine/core/json_writer.h"
#include "engine/core/log.h"
#include "engine/host/host_session.h"
#include "game/autopilot/match_sim.h"
#include "game/autopilot/sim_heatmap.h"

namespace app {

namespace {

struct SimTask {
    int level;
    GameMode mode;
    int index;  // within its level and mode
};

int CoresToUse() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Plays every task whose number is `worker` modulo `jobs`, one line a result:
// "<task> <result JSON>".
[[noreturn]] void RunWorker(int fd, int worker, int jobs, const std::vector<SimTask>& tasks, const std::string& content,
                            uint64_t seed) {
    for (size_t t = static_cast<size_t>(worker); t < tasks.size(); t += static_cast<size_t>(jobs)) {
        const SimTask& task = tasks[t];
        SimMatchPlan plan{content, task.level, task.mode, SimMatchSeed(seed, task.level, task.mode, task.index)};
        const SimMatchResult r = PlaySimMatch(plan);
        if (!WriteAll(fd, std::to_string(t) + " " + SimResultLine(r) + "\n")) _exit(4);
    }
    close(fd);
    _exit(0);
}

// Runs the tasks on `jobs` worker processes; false with a message when one fails.
bool RunWorkers(const std::vector<SimTask>& tasks, int jobs, const std::string& content, uint64_t seed,
                std::vector<SimMatchResult>& results, std::string& error) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::vector<pid_t> pids;
    std::vector<pollfd> fds;
    for (int j = 0; j < jobs; ++j) {
        int p[2];
        if (pipe(p) != 0) {
            error = std::string("cannot make a pipe: ") + std::strerror(errno);
            return false;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            error = std::string("cannot start a worker process: ") + std::strerror(errno);
            return false;
        }
        if (pid == 0) {
            close(p[0]);
            for (const pollfd& other : fds) close(other.fd);
            RunWorker(p[1], j, jobs, tasks, content, seed);
        }
        close(p[1]);
        pids.push_back(pid);
        fds.push_back({p[0], POLLIN, 0});
    }
    std::vector<std::string> pending(fds.size());
    std::vector<bool> got(tasks.size(), false);
    size_t open = fds.size();
    char buffer[65536];
    while (open > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            error = std::string("poll: ") + std::strerror(errno);
            break;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            pending[i].append(buffer, static_cast<size_t>(n));
            for (size_t end; (end = pending[i].find('\n')) != std::string::npos; pending[i].erase(0, end + 1)) {
                const std::string line = pending[i].substr(0, end);
                const size_t space = line.find(' ');
                const size_t t = std::strtoull(line.c_str(), nullptr, 10);
                std::string why;
                if (space == std::string::npos || t >= tasks.size() ||
                    !ParseSimResultLine(std::string_view(line).substr(space + 1), results[t], why)) {
                    if (error.empty()) error = "a worker sent a bad result line: " + why;
                    continue;
                }
                got[t] = true;
            }
        }
    }
    for (size_t j = 0; j < pids.size(); ++j) {
        int status = 0;
        waitpid(pids[j], &status, 0);
        if ((!WIFEXITED(status) || WEXITSTATUS(status) != 0) && error.empty())
            error = "worker " + std::to_string(j + 1) + " ended " +
                    (WIFSIGNALED(status) ? "by signal " + std::to_string(WTERMSIG(status)) : "with status " + std::to_string(WEXITSTATUS(status)));
    }
    for (size_t t = 0; t < tasks.size() && error.empty(); ++t)
        if (!got[t]) error = "no result came back for match " + std::to_string(tasks[t].index + 1);
    return error.empty();
}

const char* ModeName(GameMode m) { return m == GameMode::HIDER ? "hider" : "seeker"; }

double Share(int part, int whole) { return whole > 0 ? static_cast<double>(part) / whole : 0; }

}  // namespace

int RunSimCommand(Args& args) {
    std::string levelText = "0", modeText = "both", heatmapDir, content;
    int matches = 0, jobs = 0;
    uint64_t seed = 1;
    bool json = false;
    while (!args.Empty()) {
        const std::string flag = args.Take();
        if (flag == "--level") {
            levelText = args.TakeValue(flag);
        } else if (flag == "--mode") {
            modeText = args.TakeValue(flag);
            if (modeText != "hider" && modeText != "seeker" && modeText != "both")
                throw UsageError{"--mode is hider, seeker or both, not '" + modeText + "'"};
        } else if (flag == "--matches") {
            const int64_t n = ParseInt(flag, args.TakeValue(flag));
            if (n < 1 || n > 100000) throw UsageError{"--matches needs 1 to 100000"};
            matches = static_cast<int>(n);
        } else if (flag == "--jobs") {
            const int64_t n = ParseInt(flag, args.TakeValue(flag));
            if (n < 1 || n > 256) throw UsageError{"--jobs needs 1 to 256"};
            jobs = static_cast<int>(n);
        } else if (flag == "--seed") {
            seed = ParseUnsigned(flag, args.TakeValue(flag));
        } else if (flag == "--json") {
            json = true;
        } else if (flag == "--heatmap") {
            heatmapDir = args.TakeValue(flag);
        } else if (flag == "--content") {
            content = args.TakeValue(flag);
        } else if (flag == "--prefs") {
            args.TakeValue(flag);  // every match keeps its saved data in memory
        } else {
            throw UsageError{"unknown option '" + flag + "'"};
        }
    }
    if (matches == 0) throw UsageError{"sim needs --matches N"};
    engine::log::SetStderrEnabled(false);

    // The levels, from the build; the session is closed again before any fork.
    std::vector<int> levels;
    std::vector<std::string> scenePaths;
    {
        engine::HostSession session;
        engine::SessionOptions options;
        options.contentRoot = content;
        std::string error;
        if (!session.Open(options, error)) {
            std::fprintf(stderr, "hideseek: sim: %s\n", error.c_str());
            return 2;
        }
        const int count = session.Loader().SceneCount();
        if (levelText == "all") {
            for (int i = 0; i < count; ++i) levels.push_back(i);
        } else {
            const int64_t n = ParseInt("--level", levelText);
            if (std::string why = session.CheckLevel(static_cast<int>(n)); !why.empty()) throw UsageError{"--level: " + why};
            levels.push_back(static_cast<int>(n));
        }
        for (int l = 0; l < count; ++l) scenePaths.push_back(session.Loader().ScenePath(l));
    }
    std::vector<GameMode> modes;
    if (modeText != "seeker") modes.push_back(GameMode::HIDER);
    if (modeText != "hider") modes.push_back(GameMode::SEEKER);
    if (!heatmapDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(heatmapDir, ec);
        if (ec) {
            std::fprintf(stderr, "hideseek: sim: --heatmap %s: %s\n", heatmapDir.c_str(), ec.message().c_str());
            return 2;
        }
    }

    std::vector<SimTask> tasks;
    for (int level : levels)
        for (GameMode mode : modes)
            for (int i = 0; i < matches; ++i) tasks.push_back({level, mode, i});
    if (jobs == 0) jobs = CoresToUse();
    jobs = std::min(jobs, static_cast<int>(tasks.size()));
    std::vector<SimMatchResult> results(tasks.size());
    std::string error;
    if (!RunWorkers(tasks, jobs, content, seed, results, error)) {
        std::fprintf(stderr, "hideseek: sim: %s\n", error.c_str());
        return 1;
    }

    int notEnded = 0;
    engine::JsonWriter w;
    w.BeginObject().Member("seed", seed).Member("matches", matches).Key("runs").BeginArray();
    for (int level : levels)
        for (GameMode mode : modes) {
            std::vector<SimMatchResult> group;
            for (size_t t = 0; t < tasks.size(); ++t)
                if (tasks[t].level == level && tasks[t].mode == mode) {
                    group.push_back(results[t]);
                    if (!results[t].error.empty() && error.empty()) error = results[t].error;
                }
            const SimSummary s = SummariseSims(group);
            notEnded += s.notEnded;
            const std::string& scene = scenePaths[static_cast<size_t>(level)];
            if (json) {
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
                    .EndObject();
            } else {
                std::printf("level %d (%s), playing %s, %d matches\n", level, scene.c_str(), ModeName(mode), s.matches);
                std::printf("  %-20s %.1f%%\n", "win rate", 100 * Share(s.wins, s.matches));
                std::printf("  %-20s %d / %d / %d / %d\n", "stars 0 / 1 / 2 / 3", s.stars[0], s.stars[1], s.stars[2], s.stars[3]);
                std::printf("  %-20s %.1f s, sd %.1f s\n", "match length", s.meanSeconds, s.sdSeconds);
                std::printf("  %-20s %d by touch, %d by sight\n", "catches", s.touchCatches, s.sightCatches);
                std::printf("  %-20s %d\n", "frees", s.frees);
                std::printf("  %-20s %.1f%%\n", "decided by clock", 100 * Share(s.byClock, s.matches));
                std::printf("  %-20s %d\n", "did not end", s.notEnded);
            }
        }
    w.EndArray().EndObject();
    if (json) std::printf("%s\n", w.Text().c_str());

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
    std::fflush(stdout);
    if (!error.empty()) std::fprintf(stderr, "hideseek: sim: %s\n", error.c_str());
    if (notEnded > 0) std::fprintf(stderr, "hideseek: sim: %d matches did not end\n", notEnded);
    return notEnded > 0 || !error.empty() ? 1 : 0;
}

}  // namespace app
