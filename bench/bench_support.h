// Helpers shared by the benchmark programs: thread counts per benchmark, checks of results and
// medians of timings.
#pragma once

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "lumo/lumo.h"

namespace lumo_bench {

// Sets the thread count for one benchmark and restores it after.
class threads_scope {
 public:
  explicit threads_scope(int n) : _saved(omp_get_max_threads()) { omp_set_num_threads(n); }
  ~threads_scope() { omp_set_num_threads(_saved); }

 private:
  int _saved;
};

// Runs a benchmark on one thread and on all threads, timed in milliseconds of real time.
inline void thread_args(benchmark::internal::Benchmark *b) {
  b->Arg(1);
  if (omp_get_max_threads() > 1) b->Arg(omp_get_max_threads());
  b->UseRealTime()->Unit(benchmark::kMillisecond);
}

// The same shape and the same bytes: results are bit-identical, NaNs included.
inline bool is_identical(const lumo_library::Lumo<float> &a, const lumo_library::Lumo<float> &b) {
  return a.is_sameXYZC(b) && (a.is_empty() || !std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
}

inline bool is_identical(const lumo_library::LumoList<float> &a, const lumo_library::LumoList<float> &b) {
  if (a.size() != b.size()) return false;
  for (unsigned int k = 0; k < a.size(); ++k)
    if (!is_identical(a[k], b[k])) return false;
  return true;
}

// The median of timings taken in turns (robust to the odd run a neighbour slowed down).
inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace lumo_bench
