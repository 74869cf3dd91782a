/*
 * Hands out command-line words and turns text into numbers, throwing a UsageError that names the
 * flag when a value is missing or malformed. The parsers share one test: from_chars must succeed
 * and stop at the very end of the text, so 12x, an empty word or a leading space is refused.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>

namespace app {

Args::Args(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) words_.emplace_back(argv[i]);
}

std::string Args::TakeValue(const std::string& flag) {
    if (Empty()) throw UsageError{flag + " needs a value"};
    return Take();
}

int64_t ParseInt(const std::string& flag, const std::string& text) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        throw UsageError{flag + " needs a whole number, not '" + text + "'"};
    return v;
}

uint64_t ParseUnsigned(const std::string& flag, const std::string& text) {
    uint64_t v = 0;
    // from_chars takes no minus sign for an unsigned type, so -1 fails instead of wrapping.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        throw UsageError{flag + " needs a whole number of 0 or more, not '" + text + "'"};
    return v;
}

double ParsePositive(const std::string& flag, const std::string& text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars reads inf and nan as numbers, so isfinite has to turn them away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v <= 0)
        throw UsageError{flag + " needs a number above 0, not '" + text + "'"};
    return v;
}

}  // namespace app
