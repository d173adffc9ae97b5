#pragma once

// The benchmarks' clock: a time in seconds, and the median of timed rounds
// (the figure the ratios compare, as it stays put when a round is disturbed).

#include <algorithm>
#include <chrono>
#include <vector>

namespace vx::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Seconds from from until now.
inline double SecondsSince(Clock::time_point from) { return Seconds(Clock::now() - from); }

// The middle value of v (the upper one of an even count); 0 for none.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace vx::bench
