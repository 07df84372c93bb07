// Custom-command calls and the expression hook: the cost of calling a custom command with
// three arguments on one image, against the same body run inline, and of a 1000x1000 fill that
// runs a command line through ext() once per row, against the same fill without the call.
// Each timed run is a loop of many calls, so the per-call figure is the run's time divided by
// the loop count (the `per_call` counter); every result is checked once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frov/frov.h"

using namespace lumo_library;

namespace {

void check(bool is_right, const char *what) {
  if (!is_right) {
    std::fprintf(stderr, "frov_calls_bench: wrong result: %s\n", what);
    std::exit(1);
  }
}

constexpr unsigned int calls_per_run = 10000;

// One image, the definition of `foo`, and a run of `calls_per_run` items of `item`.
void run_loop(benchmark::State &state, const char *item) {
  frov f;
  f.add_commands("foo : a=$1 b=$2 c=$3 u $a$b$c\n");
  LumoList<float> images;
  images.assign(1, 1, 1, 1, 1, 0.0f);
  LumoList<char> names;
  const std::string line = "v - repeat " + std::to_string(calls_per_run) + " " + item + " done";
  for (auto _ : state) f.run(line.c_str(), images, names);
  check(!std::strcmp(f.status_text._data, "123") && images._count == 1, item);
  state.counters["per_call"] = benchmark::Counter((double)state.iterations() * calls_per_run,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CustomCallThreeArguments(benchmark::State &state) { run_loop(state, "foo 1,2,3"); }
void BM_SameBodyInline(benchmark::State &state) { run_loop(state, "a=1 b=2 c=3 u $a$b$c"); }

// A fill of a 1000x1000 image with `expression`, which numbers the rows in the first column. The
// command run by ext() selects no image: the one being filled is out of its reach.
void run_fill(benchmark::State &state, const char *expression, unsigned int expected_rows) {
  frov f;
  f.add_commands("row : _n+=1 u $_n\n");
  LumoList<float> images;
  images.assign(1, 1000, 1000, 1, 1, 0.0f);
  LumoList<char> names;
  const std::string line = std::string("v - _n=0 fill \"") + expression + "\" u $_n";
  for (auto _ : state) f.run(line.c_str(), images, names);
  // Each run counts its rows from 1 (in whichever order the rows run): the first column holds
  // 1..1000, the status the number of ext() calls.
  double column_sum = 0;
  for (unsigned int y = 0; y < 1000; ++y) column_sum += images[0](0, y);
  check(images._count == 1 && column_sum == 500500.0 && images[0](1, 999) == 0.0f, expression);
  check(std::atoi(f.status_text._data) == (int)expected_rows, expression);
  state.counters["per_row"] = benchmark::Counter((double)state.iterations() * 1000,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FillCallingExtPerRow(benchmark::State &state) { run_fill(state, "x?0:ext('row[]')", 1000); }
void BM_FillWithoutExt(benchmark::State &state) { run_fill(state, "x?0:y+1", 0); }

}  // namespace

BENCHMARK(BM_CustomCallThreeArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameBodyInline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillCallingExtPerRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillWithoutExt)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
