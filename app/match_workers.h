#pragma once
// Matches shared out over a pool of threads: each thread takes the next task
// no thread has taken and plays it in a world of its own, so the results do not
// depend on how many threads there are or which plays what. The log lines of a
// task's thread, and of the threads its world starts, go to a log route of the
// task's own (engine/core/log.h), so each match counts only its own lines.

#include <cstddef>
#include <functional>
#include <string>

namespace app {

// The cores this process may run on.
int CoresToUse();

// Plays task `task` on worker `worker` (0 to jobs - 1; a worker plays one task
// at a time, so what it keeps between tasks is its own) and keeps the result
// itself. False stops the run: no task starts after it.
using PlayTask = std::function<bool(size_t task, size_t worker)>;

// Plays tasks first..last-1 on `jobs` threads (at least 1; with one, on this
// thread, in order). False with a message when a task threw; `play` returning
// false is not an error of its own.
bool RunMatchWorkers(size_t first, size_t last, int jobs, const PlayTask& play, std::string& error);

}  // namespace app
