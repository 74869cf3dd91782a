// The hideseek program as a player starts it: its peak resident memory playing a
// match on the largest level, headless and in a window (on a private X server),
// and the wall time of a cold start of the headless host to READY on the first
// level. The READY frame is read off a trace first, so the timed runs stop there:
// the game's own waits before READY are frames of game time, not wall time.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "bench/goals/goals.h"
#include "tests/support/window_run.h"

extern char** environ;

namespace goals {

namespace {

struct Run {
    int status = -1;
    double wallMs = 0;
    double peakMb = 0;
    std::string output;  // stdout, when asked for
};

// Runs the program with its output to a file (or nowhere), waits, and reads its usage.
Run Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, bool keepOutput) {
    Run run;
    const std::filesystem::path out = std::filesystem::temp_directory_path() / ("hideseek-goals-" + std::to_string(getpid()));
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, keepOutput ? out.c_str() : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    const bench::Clock::time_point start = bench::Clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallMs = bench::MillisecondsSince(start);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    if (keepOutput) {
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        run.output = text.str();
    }
    std::filesystem::remove(out);
    return run;
}

std::string TempPrefs(const std::string& name) {
    const std::filesystem::path p = std::filesystem::temp_directory_path() / ("hideseek-goals-" + std::to_string(getpid()) + "-" + name + ".db");
    std::filesystem::remove(p);
    return p.string();
}

// The frame at which the first level's match first becomes READY, from its trace.
int ReadyFrame(const Setup& setup, std::string& error) {
    const Run run = Spawn({setup.binary, "--headless", "--level", "0", "--frames", "600", "--trace", "--prefs", TempPrefs("ready")},
                          {}, true);
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("event", "") == "state" && j.value("value", "") == "READY") return j.value("frame", -1);
    }
    error = "the first level never became READY in 600 frames (exit " + std::to_string(run.status) + ")";
    return -1;
}

// The closing summary line of a window run.
nlohmann::json SummaryOf(const std::string& output) {
    std::istringstream lines(output);
    nlohmann::json summary;
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("event", "") == "summary") summary = std::move(j);
    }
    return summary;
}

std::string Short(const std::string& scene) {
    const size_t slash = scene.rfind('/'), dot = scene.rfind('.');
    return scene.substr(slash == std::string::npos ? 0 : slash + 1, dot == std::string::npos ? std::string::npos : dot - slash - 1);
}

}  // namespace

std::vector<Goal> MeasureProcesses(const Setup& setup) {
    Goal headless{"peak resident memory, headless match, worst level", "MB", 64, 32, false};
    Goal frames{"window frame p99 incl. end game, worst level", "ms", 16.7, 8, false};
    Goal waits{"window frames that wait for navigation, 60 fps", "frames", 0, 0, false};
    Goal window{"peak resident memory, window match, worst level", "MB", 160, 100, false};
    Goal cold{"cold start of the headless host to READY", "ms", 150, 75, false};
    CorePin pin(2);  // the programs started inherit it

    std::string perLevel;
    for (int level = 0; level < setup.levelCount; ++level) {
        const Run match = Spawn({setup.binary, "--headless", "--level", std::to_string(level), "--mode", "hider", "--seed", "5",
                                 "--quiet", "--prefs", TempPrefs("headless")},
                                {}, false);
        headless.measured = std::max(headless.measured, match.peakMb);
        if (match.status != 0) {
            headless.failed = true;
            headless.note = setup.LevelName(level) + ": exit status " + std::to_string(match.status);
        }
    }
    if (!headless.failed) headless.note = "one match as hider on each level";

    test::VirtualDisplay display;
    if (!display.Ready()) {
        for (Goal* g : {&frames, &waits, &window}) {
            g->failed = true;
            g->note = display.Error();
        }
    } else {
        // A whole match as seeker on each level, at 60 frames a second of wall time,
        // as a player sees it; the window prints its frame costs when it closes.
        const std::filesystem::path script = std::filesystem::temp_directory_path() / ("hideseek-goals-" + std::to_string(getpid()) + ".script");
        std::ofstream(script) << "wait-ready 60\nautopilot seeker\nwait 1\nquit\n";
        double fps = 1e9;
        for (int level = 0; level < setup.levelCount; ++level) {
            const Run shown = Spawn({setup.binary, "--level", std::to_string(level), "--script", script.string(), "--seed", "5",
                                     "--fps", "60", "--quiet", "--prefs", TempPrefs("window")},
                                    {"DISPLAY=" + display.Name(), "SDL_AUDIODRIVER=dummy"}, true);
            const nlohmann::json summary = SummaryOf(shown.output);
            if (shown.status != 0 || !summary.is_object()) {
                for (Goal* g : {&frames, &waits, &window}) {
                    g->failed = true;
                    g->note = setup.LevelName(level) + ": exit status " + std::to_string(shown.status);
                }
                break;
            }
            const double p99 = summary.value("frameMsP99", 0.0);
            frames.measured = std::max(frames.measured, p99);
            waits.measured += summary.value("navigationWaits", 0.0);
            window.measured = std::max(window.measured, shown.peakMb);
            fps = std::min(fps, summary.value("fps", 0.0));
            char text[64];
            std::snprintf(text, sizeof text, "%s%s %.1f", perLevel.empty() ? "" : ", ", Short(setup.LevelName(level)).c_str(), p99);
            perLevel += text;
        }
        std::filesystem::remove(script);
        if (!frames.failed) {
            char text[96];
            std::snprintf(text, sizeof text, " ms; lowest fps %.1f", fps);
            frames.note = "one match as seeker per level, 540 x 960, Mesa software GL on Xvfb: " + perLevel + text;
            waits.note = "the same matches, every level";
            window.note = "the same matches";
        }
    }

    std::string error;
    const int ready = ReadyFrame(setup, error);
    if (ready < 0) {
        cold.failed = true;
        cold.note = error;
    } else {
        std::vector<double> starts;
        for (int i = 0; i < 7; ++i) {
            const Run start = Spawn({setup.binary, "--headless", "--level", "0", "--frames", std::to_string(ready + 1), "--quiet",
                                     "--prefs", TempPrefs("cold" + std::to_string(i))},
                                    {}, false);
            if (start.status == 0) starts.push_back(start.wallMs);
        }
        cold.measured = Percentile(starts, 0.5);
        cold.failed = starts.empty();
        cold.note = "median of 7 process runs of " + std::to_string(ready + 1) + " frames, a new saved-data store each";
    }
    for (const char* name : {"headless", "window", "ready"}) std::filesystem::remove(TempPrefs(name));
    for (int i = 0; i < 7; ++i) std::filesystem::remove(TempPrefs("cold" + std::to_string(i)));
    return {headless, frames, waits, window, cold};
}

}  // namespace goals
