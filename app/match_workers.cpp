/*
 * Runs numbered tasks on the calling thread and helper threads until the tasks run out, one
 * returns false or one throws. The workers share an atomic counter, a stop flag and the error
 * text, which a mutex guards.
 */
#include "app/match_workers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/helper_threads.h"
#include "engine/core/log.h"

namespace app {

int CoresToUse() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

bool RunMatchWorkers(size_t first, size_t last, int jobs, const PlayTask& play, std::string& error) {
    std::atomic<size_t> next{first};
    std::atomic<bool> stop{false};
    std::mutex failMutex;
    auto work = [&](size_t worker) {
        while (!stop) {
            // The atomic step gives each index to one worker.
            const size_t task = next++;
            if (task >= last) return;
            try {
                const engine::log::RouteScope own(std::make_shared<engine::log::Route>());
                if (!play(task, worker)) stop = true;
            } catch (const std::exception& e) {
                std::lock_guard lock(failMutex);
                // The first failure is the one kept, and error must come in empty, or the run
                // counts as failed.
                if (error.empty()) error = "task " + std::to_string(task + 1) + " failed: " + e.what();
                stop = true;
            }
        }
    };
    // 3 tasks with 8 jobs give 3 workers; this thread is worker 0, so 2 helpers start.
    const size_t workers = std::min(last > first ? last - first : 0, static_cast<size_t>(std::max(1, jobs)));
    engine::HelperThreads threads(workers > 1 ? workers - 1 : 0, work);
    work(0);
    threads.Join();
    return error.empty();
}

}  // namespace app
