#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <thread>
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
    int nextId = 1;
    bool stderrEnabled = true;
    Sink diversion;  // set while a Diversion lives
    std::thread::id divertedThread;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void Write(LogLevel level, std::string_view line) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    if (r.diversion && std::this_thread::get_id() == r.divertedThread) {
        r.diversion(level, line);
        return;
    }
    if (r.stderrEnabled) {
        const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
    for (auto& [id, sink] : r.sinks) sink(level, line);
}

void Info(std::string_view line) { Write(LogLevel::Info, line); }
void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Error(std::string_view line) { Write(LogLevel::Error, line); }

int AddSink(Sink sink) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    const int id = r.nextId++;
    r.sinks.emplace_back(id, std::move(sink));
    return id;
}

void RemoveSink(int id) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.sinks, [id](const auto& entry) { return entry.first == id; });
}

void SetStderrEnabled(bool enabled) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.stderrEnabled = enabled;
}

Diversion::Diversion(Sink sink) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.diversion = std::move(sink);
    r.divertedThread = std::this_thread::get_id();
}

Diversion::~Diversion() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.diversion = nullptr;
}

}  // namespace log

LogCapture::LogCapture() {
    sink_ = log::AddSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { log::RemoveSink(sink_); }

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
