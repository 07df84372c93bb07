// The one place that decides how a loop is split over threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <omp.h>

#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"

namespace lumo_library {
namespace lumo {

// Decided on the calling thread before a loop: the mode, then the operation's own condition.
inline bool is_parallel(bool condition) {
  const unsigned int mode = _openmp_mode();
  return mode == 1 || (mode != 0 && condition);
}

// Carries the first exception of a parallel region back to the calling thread. Made on that
// thread: when it is quiet, so are the region's other threads while they run its work.
class parallel_errors {
 public:
  template<typename F> void guard(F &&f) {
    if (_failed.load(std::memory_order_relaxed)) return;
    try {
      if (_is_quiet) {
        const silent_exceptions quiet;
        f();
      } else {
        f();
      }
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
  const bool _is_quiet = silent_exceptions::is_open();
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
// parallel region with the static schedule, on `team` threads when it is given (a team of one runs
// on the calling thread). The first exception is rethrown here.
template<typename F>
void parallel_ranges(std::uint64_t n, bool parallel, F &&body, int team = 0) {
  if (!n) return;
  if (!parallel || n < 2 || team == 1) {
    body(std::uint64_t(0), n);
    return;
  }
  parallel_errors errors;
#pragma omp parallel num_threads(team > 0 ? team : omp_get_max_threads())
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

// Runs body(begin, end) over chunks of `chunk` consecutive iterations of [0, n), handed to the
// threads as they come free: for iterations of uneven cost, each computed on its own, so that
// any split gives the same values. After a failure the other chunks are skipped.
template<typename F>
void parallel_chunks(std::uint64_t n, std::uint64_t chunk, bool parallel, F &&body) {
  if (!n) return;
  if (!chunk) chunk = 1;
  if (!parallel || n <= chunk) {
    body(std::uint64_t(0), n);
    return;
  }
  const std::int64_t chunks = (std::int64_t)((n - 1) / chunk + 1);
  parallel_errors errors;
#pragma omp parallel for schedule(dynamic, 1)
  for (std::int64_t c = 0; c < chunks; ++c)
    if (!errors.failed())
      errors.guard([&] { body((std::uint64_t)c * chunk, std::min(n, (std::uint64_t)(c + 1) * chunk)); });
  errors.rethrow();
}

// Runs body(begin, end) over chunks of `chunk` consecutive iterations of [0, n): each thread first
// takes the chunks of its own static share, in order, then what is left of the others' shares. A
// thread so keeps to the same part of the data from one call to the next (its caches, its memory
// pages), while the chunks of a held-up thread still go to the others. Iterations are computed on
// their own, so any split gives the same values. After a failure the other chunks are skipped.
template<typename F>
void parallel_chunks_near(std::uint64_t n, std::uint64_t chunk, bool parallel, F &&body) {
  if (!n) return;
  if (!chunk) chunk = 1;
  if (!parallel || n <= chunk) {
    body(std::uint64_t(0), n);
    return;
  }
  const std::uint64_t chunks = (n - 1) / chunk + 1;
  const unsigned int shares = (unsigned int)std::max(1, omp_get_max_threads());
  struct alignas(64) share {
    std::atomic<std::uint64_t> next;
    std::uint64_t end;
  };
  std::unique_ptr<share[]> queue(new share[shares]);
  for (unsigned int t = 0; t < shares; ++t) {
    const static_range r = static_range::of(chunks, t, shares);
    queue[t].next.store(r.begin, std::memory_order_relaxed);
    queue[t].end = r.end;
  }
  parallel_errors errors;
#pragma omp parallel
  {
    const unsigned int own = (unsigned int)omp_get_thread_num() % shares;
    for (unsigned int v = 0; v < shares && !errors.failed(); ++v) {
      share &q = queue[(own + v) % shares];
      for (std::uint64_t c; !errors.failed() && (c = q.next.fetch_add(1, std::memory_order_relaxed)) < q.end;)
        errors.guard([&] { body(c * chunk, std::min(n, (c + 1) * chunk)); });
    }
  }
  errors.rethrow();
}

//----------------------------------------------------------------------
// Whole-buffer passes: copies, conversions, fills and two-image operators, where every value is
// computed on its own, so any split gives the same bytes.
//----------------------------------------------------------------------
// Below this many bytes a pass stays on the calling thread: starting a team costs more than the
// pass itself.
constexpr std::uint64_t pass_threshold_bytes = 256 << 10;

// Ranges of a pass start on multiples of this many bytes, so a new buffer's pages are each first
// touched by the one thread that writes them.
constexpr std::uint64_t pass_grain_bytes = 4096;

// Whether a pass that writes `bytes` bytes runs on all threads: the parallel mode decides with the
// pass's size (and the operation's own condition); a pass inside a parallel region already stays
// on its thread.
inline bool is_parallel_pass(std::uint64_t bytes, bool condition = true) {
  return !omp_in_parallel() && is_parallel(condition && bytes >= pass_threshold_bytes);
}

// The threads of a pass that reads and writes `bytes` in all at `bytes_per_thread` each: at least
// one, at most the team; the mode that always goes parallel keeps the whole team. Every thread of
// a region must have run before it ends, and a busy machine gives some of them to other work
// first: a pass of a few megabytes on all the cores then waits longer for its last thread than it
// saves. The values of a pass never depend on the count.
inline int team_for_bytes(std::uint64_t bytes, std::uint64_t bytes_per_thread) {
  const int team = std::max(1, omp_get_max_threads());
  if (_openmp_mode() == 1) return team;
  return (int)std::min<std::uint64_t>(std::max<std::uint64_t>(1, bytes / bytes_per_thread), (std::uint64_t)team);
}

// Runs body(begin, end) over [0, n) values of a pass whose widest type is T, on the static
// schedule over page-sized chunks when is_parallel_pass says so (with `threshold` values as the
// operation's own lower bound), else once on the calling thread.
template<typename T, typename F>
void parallel_pass(std::uint64_t n, F &&body, std::uint64_t threshold = 0) {
  if (!n) return;
  constexpr std::uint64_t grain = pass_grain_bytes / sizeof(T) ? pass_grain_bytes / sizeof(T) : 1;
  if (!is_parallel_pass(n * sizeof(T), n >= threshold)) {
    body(std::uint64_t(0), n);
    return;
  }
  parallel_ranges((n + grain - 1) / grain, true, [n, &body](std::uint64_t begin, std::uint64_t end) {
    body(begin * grain, std::min(end * grain, n));
  });
}

// Calls piece(i, j, length) for the values [begin, end) of a pass whose operand repeats every m
// values: instance values i.. meet operand values j.., never crossing the operand's end.
template<typename F>
void periodic_pieces(std::uint64_t begin, std::uint64_t end, std::uint64_t m, F &&piece) {
  for (std::uint64_t i = begin, j = begin % m; i < end; j = 0) {
    const std::uint64_t length = std::min(m - j, end - i);
    piece(i, j, length);
    i += length;
  }
}

}  // namespace lumo
}  // namespace lumo_library
