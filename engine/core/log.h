#pragma once
// The engine's log: information, warning and error lines. Every line goes to
// each sink: stderr (unless switched off), the trace, and any capture a test holds.
// Safe to call from any thread.

#include <atomic>
#include <functional>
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

// While it lives, the lines the thread that made it writes go to `sink` alone,
// not to stderr, the trace or any other sink: a world run on the side (a match
// played again for its replay) keeps its lines to itself. Lines of other
// threads go on as usual. One at a time.
class Diversion {
public:
    explicit Diversion(Sink sink);
    ~Diversion();
    Diversion(const Diversion&) = delete;
    Diversion& operator=(const Diversion&) = delete;
};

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
