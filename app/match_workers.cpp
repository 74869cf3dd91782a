/*
 * Forks workers that play tasks and gathers their result lines through one pipe each. Tasks are
 * dealt out by stride, so workers need no instructions after the fork. The parent polls the pipes,
 * cuts the bytes into lines, passes them to take, and waits for its children before returning. The
 * first error text set is the one reported and an empty one at the end means success, so error
 * must arrive empty.
 */
#include "app/match_workers.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace app {

namespace {

// Loops because write may take only part of the text, or be interrupted before taking any.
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
// "<task> <line>". exit, not _exit: the sanitizers' leak check runs at exit.
[[noreturn]] void RunWorker(int fd, size_t worker, size_t jobs, size_t count, const PlayTask& play) {
    // With 3 workers and 8 tasks, worker 1 plays 1, 4 and 7.
    for (size_t t = worker; t < count; t += jobs)
        if (!WriteAll(fd, std::to_string(t) + " " + play(t) + "\n")) std::exit(4);
    close(fd);
    std::exit(0);
}

bool RunHere(size_t count, const PlayTask& play, const TakeResult& take, std::string& error) {
    for (size_t t = 0; t < count; ++t)
        if (!take(t, play(t), error)) return false;
    return true;
}

}  // namespace

int CoresToUse() {
    cpu_set_t set;
    // The affinity mask counts the cores this process is allowed, which can be fewer than the
    // machine has. hardware_concurrency may answer 0, hence the floor of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

bool RunMatchWorkers(size_t count, int jobs, const PlayTask& play, const TakeResult& take, std::string& error) {
    // 3 tasks with 8 jobs make 3 workers. A count of 0 goes to RunHere, which plays nothing and
    // succeeds.
    const size_t workers = std::min(count, static_cast<size_t>(std::max(1, jobs)));
    if (workers <= 1) return RunHere(count, play, take, error);
    // Text still buffered at the fork would be copied into each child and printed again when
    // std::exit flushes.
    std::fflush(stdout);
    std::fflush(stderr);
    std::vector<pid_t> pids;
    std::vector<pollfd> fds;
    for (size_t j = 0; j < workers; ++j) {
        int p[2];
        if (pipe(p) != 0) {
            error = std::string("cannot make a pipe: ") + std::strerror(errno);
            break;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            error = std::string("cannot start a worker process: ") + std::strerror(errno);
            close(p[0]);
            close(p[1]);
            break;
        }
        if (pid == 0) {
            close(p[0]);
            // Drops the inherited read ends of earlier pipes, so that once the parent closes one,
            // its writer gets an error instead of blocking.
            for (const pollfd& other : fds) close(other.fd);
            RunWorker(p[1], j, workers, count, play);
        }
        // While the parent held a write end, read would never report end of file and the loop
        // below would not finish.
        close(p[1]);
        pids.push_back(pid);
        fds.push_back({p[0], POLLIN, 0});
    }
    bool stopped = !error.empty();  // a worker that could not start ends the run
    std::vector<std::string> pending(fds.size());
    std::vector<bool> got(count, false);
    auto stopAll = [&] {
        if (stopped) return;
        stopped = true;
        for (pid_t pid : pids) kill(pid, SIGTERM);
    };
    if (stopped)
        for (pid_t pid : pids) kill(pid, SIGTERM);
    size_t open = fds.size();
    char buffer[65536];
    while (open > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            if (error.empty()) error = std::string("poll: ") + std::strerror(errno);
            stopAll();
            break;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(fds[i].fd);
                // poll ignores negative descriptors, so the slot can stay and i still matches
                // pending.
                fds[i].fd = -1;
                --open;
                continue;
            }
            pending[i].append(buffer, static_cast<size_t>(n));
            // A read may hold several lines or stop inside one; the tail waits in pending for its
            // newline. Each continue still runs the erase, so skipped lines are dropped too.
            for (size_t end; (end = pending[i].find('\n')) != std::string::npos; pending[i].erase(0, end + 1)) {
                // After a stop the pipes are still read to their end, but the lines are thrown
                // away.
                if (stopped) continue;
                const std::string line = pending[i].substr(0, end);
                const size_t space = line.find(' ');
                const size_t t = std::strtoull(line.c_str(), nullptr, 10);
                if (space == std::string::npos || t >= count) {
                    if (error.empty()) error = "a worker sent a bad result line";
                    continue;
                }
                std::string why;
                if (!take(t, std::string_view(line).substr(space + 1), why)) {
                    if (error.empty()) error = why;
                    stopAll();
                    continue;
                }
                got[t] = true;
            }
        }
    }
    // Descriptors are left open here only when poll failed. They are closed before waitpid so that
    // a worker stuck on a full pipe cannot hold up the wait.
    for (pollfd& f : fds)
        if (f.fd >= 0) close(f.fd);
    for (size_t j = 0; j < pids.size(); ++j) {
        int status = 0;
        waitpid(pids[j], &status, 0);
        if (stopped) continue;  // told to end: how it ended says nothing
        if ((!WIFEXITED(status) || WEXITSTATUS(status) != 0) && error.empty())
            error = "worker " + std::to_string(j + 1) + " ended " +
                    (WIFSIGNALED(status) ? "by signal " + std::to_string(WTERMSIG(status))
                                         : "with status " + std::to_string(WEXITSTATUS(status)));
    }
    // Catches a task without an accepted line even when its worker ended with status 0. Messages
    // count from 1, so task 0 is shown as task 1.
    for (size_t t = 0; t < count && error.empty(); ++t)
        if (!got[t]) error = "no result came back for task " + std::to_string(t + 1);
    return error.empty();
}

}  // namespace app
