#pragma once
// Matches shared out over worker processes: each worker plays every task whose
// number is its own modulo the number of workers and sends one line back per
// task. A match's trace sink and singletons are the process's own, so one
// process plays one match at a time. With one worker the tasks run in this
// process, one after another.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace app {

// The cores this process may run on.
int CoresToUse();

// In the worker: plays task `task` and returns its result as one line (no
// newline in it).
using PlayTask = std::function<std::string(size_t task)>;
// In this process: takes the line of `task`. False with `error` set stops the
// run: the other workers are told to end and their results are dropped.
using TakeResult = std::function<bool(size_t task, std::string_view line, std::string& error)>;

// Plays tasks 0..count-1 on `jobs` workers (at least 1). Workers end with a
// normal exit, so that LeakSanitizer checks them in sanitizer builds. False
// with a message when a worker fails, a line is bad, a result is missing, or
// `take` stopped the run.
bool RunMatchWorkers(size_t count, int jobs, const PlayTask& play, const TakeResult& take, std::string& error);

}  // namespace app
