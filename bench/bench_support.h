// Helpers shared by the benchmark programs: thread counts per benchmark, checks of results and
// medians of timings.
#pragma once

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lumo/core/cpu_features.h"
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

// The vector set the library's own paths run with here (the processor's, lowered by
// LUMO_SIMD_LIMIT), for the side-by-side scripts to print.
inline const char *simd_level_name() {
  switch (lumo_library::cpu::widest_simd()) {
    case lumo_library::cpu::simd_baseline: return "baseline";
    case lumo_library::cpu::simd_avx: return "avx";
    case lumo_library::cpu::simd_avx2: return "avx2";
    default: return "avx512";
  }
}

// The options every side-by-side benchmark program takes before Google Benchmark's own:
//   --simd-level      prints simd_level_name() and stops;
//   --cold NAME       times the first call of case NAME in this process (no warm-up, fresh
//                     buffers), checks its result and prints "NAME ms", or fails.
// first_call(name) runs that case once and returns false when the name is unknown or its result
// is wrong. Returns the exit status, or -1 when the arguments are Google Benchmark's.
template<typename FirstCall>
int side_by_side_options(int argc, char **argv, FirstCall &&first_call) {
  if (argc == 2 && !std::strcmp(argv[1], "--simd-level")) {
    std::printf("%s\n", simd_level_name());
    return 0;
  }
  if (argc == 3 && !std::strcmp(argv[1], "--cold")) {
    double ms = 0;
    if (!first_call(std::string(argv[2]), ms)) {
      std::fprintf(stderr, "%s: no case %s, or a wrong result\n", argv[0], argv[2]);
      return 1;
    }
    std::printf("%s %.3f\n", argv[2], ms);
    return 0;
  }
  return -1;
}

// Google Benchmark's own arguments, then every registered case.
inline int run_benchmarks(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The main of a side-by-side program whose peers' script makes its own inputs: side_by_side_options,
// then Google Benchmark's own arguments.
template<typename FirstCall>
int side_by_side_main(int argc, char **argv, FirstCall &&first_call) {
  const int status = side_by_side_options(argc, argv, first_call);
  if (status >= 0) return status;
  return run_benchmarks(argc, argv);
}

// The same for a program without cold cases: every case works on inputs made before its loop.
inline int side_by_side_main(int argc, char **argv) {
  return side_by_side_main(argc, argv, [](const std::string &, double &) { return false; });
}

// The whole main of a side-by-side benchmark program: "--dump NAME" writes case NAME's inputs for
// the peers' script (dump returns the exit status), then as above.
template<typename FirstCall, typename Dump>
int side_by_side_main(int argc, char **argv, FirstCall &&first_call, Dump &&dump) {
  if (argc == 3 && !std::strcmp(argv[1], "--dump")) return dump(argv[2]);
  return side_by_side_main(argc, argv, first_call);
}

// Milliseconds of a call.
template<typename F>
double timed_ms(F &&f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace lumo_bench
