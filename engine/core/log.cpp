/*
 * Sends each log line to stderr and to the registered sinks. A thread with a bound Route uses that
 * route's sinks and lock, and other threads share the process registry. RouteScope binds a route
 * for a scope, while LogCapture and ErrorTally register sinks that last as long as they do. Sinks
 * run on the logging thread with the list's lock held, so a sink must not log or change sinks on
 * the same list.
 */
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

namespace log {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::pair<int, Sink>> sinks;
    // Atomic because routed writes read it while holding only their route's mutex.
    std::atomic<bool> stderrEnabled{true};
};

// The process's own sinks and its stderr switch: the log is the process's
// output, as stderr is. A match run beside others binds a Route instead.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// One counter serves the registry and every route, so an id names a single sink wherever it was
// added.
std::atomic<int> gNextSinkId{1};
thread_local std::shared_ptr<Route> tRoute;

void WriteStderr(LogLevel level, std::string_view line) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // A string_view need not end in a null, so the length is passed along with the pointer.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}

}  // namespace

void Write(LogLevel level, std::string_view line) {
    Registry& r = TheRegistry();
    // The local copy keeps the route alive, and its mutex with it, until the write is over.
    if (const std::shared_ptr<Route> route = tRoute) {
        std::lock_guard lock(route->mutex_);
        if (route->toStderr_ && r.stderrEnabled) WriteStderr(level, line);
        for (auto& [id, sink] : route->sinks_) sink(level, line);
        return;
    }
    std::lock_guard lock(r.mutex);
    if (r.stderrEnabled) WriteStderr(level, line);
    for (auto& [id, sink] : r.sinks) sink(level, line);
}

void Info(std::string_view line) { Write(LogLevel::Info, line); }
void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Error(std::string_view line) { Write(LogLevel::Error, line); }

int AddSink(Sink sink) {
    const int id = gNextSinkId++;
    if (const std::shared_ptr<Route> route = tRoute) {
        std::lock_guard lock(route->mutex_);
        route->sinks_.emplace_back(id, std::move(sink));
        return id;
    }
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.sinks.emplace_back(id, std::move(sink));
    return id;
}

// Searches the calling thread's route and then the registry, since the id does not tell where the
// sink was added. A route's sink is found only while that route is bound to the calling thread.
void RemoveSink(int id) {
    auto drop = [id](auto& sinks) { std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; }); };
    if (const std::shared_ptr<Route> route = tRoute) {
        std::lock_guard lock(route->mutex_);
        drop(route->sinks_);
    }
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    drop(r.sinks);
}

void SetStderrEnabled(bool enabled) { TheRegistry().stderrEnabled = enabled; }

std::shared_ptr<Route> CurrentRoute() { return tRoute; }

// The old route is moved out before the new one goes in, so nested scopes unwind in reverse order.
// A null route sends the thread's lines back to the process sinks. The scope must end on the
// thread that began it, because tRoute is per thread.
RouteScope::RouteScope(std::shared_ptr<Route> route) : previous_(std::move(tRoute)) { tRoute = std::move(route); }

RouteScope::~RouteScope() { tRoute = std::move(previous_); }

std::shared_ptr<Route> DivertingRoute(Sink sink) {
    auto route = std::make_shared<Route>(false);
    // No lock is needed, as no other thread can know this route yet.
    route->sinks_.emplace_back(gNextSinkId++, std::move(sink));
    return route;
}

}  // namespace log

LogCapture::LogCapture() {
    // The sink holds `this`, so the capture must stay at its address until the destructor removes
    // the sink.
    sink_ = log::AddSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { log::RemoveSink(sink_); }

// Needs the whole line and the level to match, whereas ContainsPart accepts a fragment at any
// level.
bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text == text) return true;
    return false;
}

bool LogCapture::ContainsPart(std::string_view part) const {
    for (const auto& l : lines_)
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.text == text) ++n;
    return n;
}

ErrorTally::ErrorTally() {
    sink_ = log::AddSink([this](LogLevel level, std::string_view text) {
        if (level == LogLevel::Info) return;
        std::lock_guard lock(mutex_);
        // The count is tested before it rises, so only the first warning finds 0 and has its text
        // kept; errors work alike.
        if (level == LogLevel::Warning && warnings_++ == 0) firstWarning_ = std::string(text);
        if (level == LogLevel::Error && errors_++ == 0) first_ = std::string(text);
    });
}

ErrorTally::~ErrorTally() { log::RemoveSink(sink_); }

std::string ErrorTally::FirstError() const {
    std::lock_guard lock(mutex_);
    return first_;
}

std::string ErrorTally::FirstWarning() const {
    std::lock_guard lock(mutex_);
    return firstWarning_;
}

std::string ErrorsLoggedText(int errors, const std::string& first) {
    if (errors == 1) return "1 error line was logged: " + first;
    return std::to_string(errors) + " error lines were logged; the first: " + first;
}

}  // namespace engine
