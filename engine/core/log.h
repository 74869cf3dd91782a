#pragma once
// The engine's log: information, warning and error lines. Every line goes to
// each sink: stderr (unless switched off), the trace, and any capture a test holds.
// Safe to call from any thread.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };
const char* LogLevelName(LogLevel level);  // "info", "warning", "error"

namespace log {

void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);
void Write(LogLevel level, std::string_view line);

using Sink = std::function<void(LogLevel, std::string_view)>;
int AddSink(Sink sink);  // returns an id for RemoveSink
void RemoveSink(int id);

// stderr is on by default; the tests and the quiet host turn it off.
void SetStderrEnabled(bool enabled);

// A road of its own for the lines of a match played on a thread beside
// others: while a RouteScope binds a route on a thread, the lines that thread
// writes go to stderr (as set) and to the route's sinks, not to the
// process's; sinks added on that thread (a LogCapture, an ErrorTally, a
// trace) join the route. Threads a match starts bind its route too
// (CurrentRoute), so the match's counts take in its workers' lines.
class Route {
public:
    explicit Route(bool toStderr = true) : toStderr_(toStderr) {}

private:
    friend void engine::log::Write(LogLevel, std::string_view);
    friend int engine::log::AddSink(Sink);
    friend void engine::log::RemoveSink(int);
    friend std::shared_ptr<Route> DivertingRoute(Sink sink);
    std::mutex mutex_;
    std::vector<std::pair<int, Sink>> sinks_;
    bool toStderr_;
};

// The route bound on this thread; null when its lines go the process's way.
std::shared_ptr<Route> CurrentRoute();

// Binds `route` on this thread while it lives (null: the process's way), and
// puts back what was bound before.
class RouteScope {
public:
    explicit RouteScope(std::shared_ptr<Route> route);
    ~RouteScope();
    RouteScope(const RouteScope&) = delete;
    RouteScope& operator=(const RouteScope&) = delete;

private:
    std::shared_ptr<Route> previous_;
};

// A route whose lines go to `sink` alone, not to stderr, the trace or any other
// sink: a world run on the side (a match played again for its replay) keeps its
// lines to itself while a RouteScope binds it. One route for the whole run, so
// that its threads' lines reach the sink one at a time.
std::shared_ptr<Route> DivertingRoute(Sink sink);

}  // namespace log

struct LogLine {
    LogLevel level;
    std::string text;
};

// Records every log line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text, LogLevel level) const;  // exact line at that level
    bool ContainsPart(std::string_view part) const;              // any line containing part
    int Count(std::string_view text) const;                      // exact lines, any level
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int sink_ = -1;
};

// Counts the error lines written while it lives (any thread) and keeps the
// first, so that a run can put them in its summary and its exit status.
class ErrorTally {
public:
    ErrorTally();
    ~ErrorTally();
    ErrorTally(const ErrorTally&) = delete;
    ErrorTally& operator=(const ErrorTally&) = delete;

    int Errors() const { return errors_.load(); }
    int Warnings() const { return warnings_.load(); }
    std::string FirstError() const;
    std::string FirstWarning() const;

private:
    std::atomic<int> errors_{0}, warnings_{0};
    mutable std::mutex mutex_;
    std::string first_, firstWarning_;
    int sink_ = -1;
};

// "1 error line was logged: ..." or "3 error lines were logged; the first: ...".
std::string ErrorsLoggedText(int errors, const std::string& first);

}  // namespace engine
