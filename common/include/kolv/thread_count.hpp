#pragma once
// The number of threads a program's parallel steps use: the count asked for when it is positive,
// otherwise the environment variable KOLV_THREADS when it holds a positive whole number, otherwise
// every core the machine reports. Parallel steps compute each value in the same order whatever the
// count, so the count changes only the time a run takes.

namespace kolv {

inline constexpr int thread_limit = 1024;

int thread_count(int requested = 0);

}  // namespace kolv
