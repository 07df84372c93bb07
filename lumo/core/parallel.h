// The one place that decides how a loop is split over threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <omp.h>

#include "lumo/core/utilities.h"

namespace lumo_library {
namespace lumo {

// Decided on the calling thread before a loop: the mode, then the operation's own condition.
inline bool is_parallel(bool condition) {
  const unsigned int mode = _openmp_mode();
  return mode == 1 || (mode != 0 && condition);
}

// Carries the first exception of a parallel region back to the calling thread.
class parallel_errors {
 public:
  template<typename F> void guard(F &&f) {
    if (_failed.load(std::memory_order_relaxed)) return;
    try {
      f();
    } catch (...) {
      bool expected = false;
      if (_failed.compare_exchange_strong(expected, true)) _error = std::current_exception();
    }
  }
  bool failed() const { return _failed.load(std::memory_order_relaxed); }
  void rethrow() {
    if (_error) std::rethrow_exception(_error);
  }

 private:
  std::atomic<bool> _failed{false};
  std::exception_ptr _error;
};

// The standard static schedule: thread t of T takes floor(n/T) consecutive iterations, the
// first n mod T threads one more, so thread t starts at t*floor(n/T) + min(t, n mod T).
struct static_range {
  std::uint64_t begin, end;
  static static_range of(std::uint64_t n, unsigned int thread, unsigned int threads) {
    const std::uint64_t q = n / threads, r = n % threads;
    const std::uint64_t begin = thread * q + std::min<std::uint64_t>(thread, r);
    return {begin, begin + q + (thread < r ? 1 : 0)};
  }
};

// Runs body(begin, end) over [0, n): once on the calling thread, or once per thread of a
// parallel region with the static schedule. The first exception is rethrown here.
template<typename F>
void parallel_ranges(std::uint64_t n, bool parallel, F &&body) {
  if (!n) return;
  if (!parallel || n < 2) {
    body(std::uint64_t(0), n);
    return;
  }
  parallel_errors errors;
#pragma omp parallel
  {
    const static_range range =
        static_range::of(n, (unsigned int)omp_get_thread_num(), (unsigned int)omp_get_num_threads());
    if (range.begin < range.end) errors.guard([&] { body(range.begin, range.end); });
  }
  errors.rethrow();
}

// Runs body(i) for every i in [0, n) in increasing order within each thread's range; after a
// failure the other threads stop at their next iteration.
template<typename F>
void parallel_for(std::uint64_t n, bool parallel, F &&body) {
  if (!n) return;
  if (!parallel || n < 2) {
    for (std::uint64_t i = 0; i < n; ++i) body(i);
    return;
  }
  parallel_errors errors;
#pragma omp parallel
  {
    const static_range range =
        static_range::of(n, (unsigned int)omp_get_thread_num(), (unsigned int)omp_get_num_threads());
    for (std::uint64_t i = range.begin; i < range.end && !errors.failed(); ++i)
      errors.guard([&] { body(i); });
  }
  errors.rethrow();
}

}  // namespace lumo
}  // namespace lumo_library
