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

    bool Empty() const { return next_ >= words_.size(); }
    const std::string& Peek() const { return words_[next_]; }
    std::string Take() { return words_[next_++]; }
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

int64_t ParseInt(const std::string& flag, const std::string& text);
uint64_t ParseUnsigned(const std::string& flag, const std::string& text);
double ParsePositive(const std::string& flag, const std::string& text);

}  // namespace app
