/*
 * Walks the words after the program name with a read position, and turns flag values into numbers.
 * Every number must use up its whole text, and bad input is thrown as a UsageError that names the
 * flag and its range.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace app {

// Starts at 1 because argv[0] is the program.
Args::Args(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) words_.emplace_back(argv[i]);
}

bool Args::StartsWith(const std::vector<std::string>& first) const {
    // The subtraction is unsigned and relies on next_ not passing the end, so Take must be called
    // only when Empty() is false.
    if (words_.size() - next_ < first.size()) return false;
    for (size_t i = 0; i < first.size(); ++i)
        if (words_[next_ + i] != first[i]) return false;
    return true;
}

bool Args::Contains(const std::string& word) const {
    for (size_t i = next_; i < words_.size(); ++i)
        if (words_[i] == word) return true;
    return false;
}

std::string Args::TakeValue(const std::string& flag) {
    if (Empty()) throw UsageError{flag + " needs a value"};
    return Take();
}

int64_t ParseInt(const std::string& flag, const std::string& text, int64_t lo, int64_t hi) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end check refuses trailing text such as "12x", and ec covers text without a number and
    // values too big for 64 bits.
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
        throw UsageError{flag + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                         ", not '" + text + "'"};
    return v;
}

int ParseInt(const std::string& flag, const std::string& text, int lo, int hi) {
    // The cast loses nothing, since the value already lies between two ints.
    return static_cast<int>(ParseInt(flag, text, static_cast<int64_t>(lo), static_cast<int64_t>(hi)));
}

uint64_t ParseUnsigned(const std::string& flag, const std::string& text) {
    uint64_t v = 0;
    // For an unsigned type from_chars accepts no minus sign, so "-1" is refused and does not wrap.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        throw UsageError{flag + " needs a whole number from 0 to " + std::to_string(UINT64_MAX) + ", not '" + text + "'"};
    return v;
}

double ParsePositive(const std::string& flag, const std::string& text, double most) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars reads "nan" as a number, and NaN passes both comparisons, so isfinite is what
    // stops it.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v <= 0 || v > most) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%.15g", most);
        throw UsageError{flag + " needs a number above 0 and at most " + limit + ", not '" + text + "'"};
    }
    return v;
}

}  // namespace app
