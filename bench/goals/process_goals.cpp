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
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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

}  // namespace

std::vector<Goal> MeasureProcesses(const Setup& setup) {
    Goal headless{"peak resident memory, headless match", "MB", 64, false};
    Goal window{"peak resident memory, window match", "MB", 160, false};
    Goal cold{"cold start of the headless host to READY", "ms", 150, false};
    const std::string level = std::to_string(setup.largestLevel);

    const Run match = Spawn({setup.binary, "--headless", "--level", level, "--mode", "hider", "--seed", "5", "--quiet",
                             "--prefs", TempPrefs("headless")},
                            {}, false);
    headless.measured = match.peakMb;
    headless.failed = match.status != 0;
    headless.note = match.status != 0 ? "exit status " + std::to_string(match.status) : "one match as hider";

    test::VirtualDisplay display;
    if (!display.Ready()) {
        window.failed = true;
        window.note = display.Error();
    } else {
        const std::filesystem::path script = std::filesystem::temp_directory_path() / ("hideseek-goals-" + std::to_string(getpid()) + ".script");
        std::ofstream(script) << "wait-ready 60\nautopilot seeker\nwait 1\nquit\n";
        const Run shown = Spawn({setup.binary, "--level", level, "--script", script.string(), "--seed", "5", "--quiet",
                                 "--prefs", TempPrefs("window")},
                                {"DISPLAY=" + display.Name(), "SDL_AUDIODRIVER=dummy"}, false);
        std::filesystem::remove(script);
        window.measured = shown.peakMb;
        window.failed = shown.status != 0;
        window.note = shown.status != 0 ? "exit status " + std::to_string(shown.status)
                                        : "one match as seeker, 540 x 960, Mesa software GL on Xvfb";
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
    return {headless, window, cold};
}

}  // namespace goals
