#pragma once
// Wall-clock timings for the benchmarks and the goals, and the figures of many.

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
inline double MillisecondsSince(Clock::time_point start) { return Ms(Clock::now() - start); }

// The value below which the share `p` (0 to 1) of `values` lies; 0 for none.
inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

}  // namespace bench
