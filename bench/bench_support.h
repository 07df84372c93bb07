// Helpers shared by the benchmark programs: thread counts per benchmark.
#pragma once

#include <benchmark/benchmark.h>
#include <omp.h>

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

}  // namespace lumo_bench
