#pragma once
// Small helpers for reading the hideseek command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The words after the program name, taken one at a time.
class Args {
public:
    Args(int argc, char** argv);
    explicit Args(std::vector<std::string> words) : words_(std::move(words)) {}

    bool Empty() const { return next_ >= words_.size(); }
    const std::string& Peek() const { return words_[next_]; }
    std::string Take() { return words_[next_++]; }
    // True when the words left begin with `first`.
    bool StartsWith(const std::vector<std::string>& first) const;
    // True when `word` is among the words left.
    bool Contains(const std::string& word) const;
    // The value after a flag; throws UsageError when there is none.
    std::string TakeValue(const std::string& flag);

private:
    std::vector<std::string> words_;
    size_t next_ = 0;
};

// A mistake on the command line: main prints it and exits with status 2.
struct UsageError {
    std::string message;
};

// Numbers of flags, read whole into the type they end up in: text that is not
// the number, or a number outside lo..hi, is a UsageError that says the range
// (never a value wrapped into another one).
int64_t ParseInt(const std::string& flag, const std::string& text, int64_t lo, int64_t hi);
int ParseInt(const std::string& flag, const std::string& text, int lo, int hi);
uint64_t ParseUnsigned(const std::string& flag, const std::string& text);
// A finite number above 0 and at most `most`.
double ParsePositive(const std::string& flag, const std::string& text, double most);

}  // namespace app
