// Threads of `parallel`: the cost of starting and joining 2, 8 and 15 threads that do nothing
// (with the embedded library, and with 2,000 more definitions that every thread must see), and
// four pointwise lines on four images run by a 4-way `parallel` against the same lines in
// sequence, with the library's own loops on one core (mode 0) and on all cores (mode 2). Every
// result is checked once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frov/frov.h"

using namespace lumo_library;

namespace {

void check(bool is_right, const char *what) {
  if (!is_right) {
    std::fprintf(stderr, "frov_threads_bench: wrong result: %s\n", what);
    std::exit(1);
  }
}

std::string definitions(unsigned int count) {
  std::string text;
  char line[160];
  for (unsigned int k = 0; k < count; ++k) {
    std::snprintf(line, sizeof(line), "extra_%u : repeat $! l[$>] if {$1==%u} +. {$1*2} fi endl done\n", k, k % 97);
    text += line;
  }
  return text;
}

std::string empty_threads_line(unsigned int threads) {
  std::string line = "v - parallel ";
  for (unsigned int t = 0; t < threads; ++t) {
    if (t) line += ',';
    line += "\"u " + std::to_string(t) + "\"";
  }
  return line;
}

void BM_StartAndJoin(benchmark::State &state) {
  const unsigned int threads = (unsigned int)state.range(0);
  const std::string extra = definitions((unsigned int)state.range(1));
  frov fr(nullptr, extra.c_str());
  const std::string line = empty_threads_line(threads);
  LumoList<float> images;
  LumoList<char> names;
  for (auto _ : state) fr.run(line.c_str(), images, names);
  check(fr.status_text._data && !std::string(fr.status_text._data).compare("0"), "status of the first thread");
  state.SetLabel(std::to_string(threads) + " threads, " + std::to_string(state.range(1)) + " extra definitions");
}
BENCHMARK(BM_StartAndJoin)
    ->Args({2, 0})
    ->Args({8, 0})
    ->Args({15, 0})
    ->Args({2, 2000})
    ->Args({8, 2000})
    ->Args({15, 2000})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The four lines: a few operations per value each, on 1024 x 1024 images.
const char *const pointwise_lines[4] = {"fill[0] i*1.5+x", "fill[1] sqrt(i+y)", "fill[2] (i+x)*(i-y)",
                                        "fill[3] abs(x-y)+1"};

void run_pointwise(benchmark::State &state, bool is_parallel) {
  const unsigned int mode = (unsigned int)state.range(0);
  const unsigned int before = lumo::_openmp_mode();
  lumo::_openmp_mode(mode, true);
  std::string line = "v - ";
  if (is_parallel) {
    line += "parallel ";
    for (unsigned int k = 0; k < 4; ++k) line += std::string(k ? ",\"" : "\"") + pointwise_lines[k] + "\"";
  } else {
    for (unsigned int k = 0; k < 4; ++k) line += std::string(pointwise_lines[k]) + " ";
  }
  frov fr;
  LumoList<float> images(4);
  LumoList<char> names(4);
  for (auto _ : state) {
    state.PauseTiming();
    for (unsigned int k = 0; k < 4; ++k) {
      images[k].assign(1024, 1024, 1, 1, 1.0f);
      names[k] = Lumo<char>::string("[unnamed]");
    }
    state.ResumeTiming();
    fr.run(line.c_str(), images, names);
  }
  check(images[0](3, 0) == 1.5f + 3 && images[1](0, 3) == 2.0f && images[2](2, 1) == (1 + 2) * (1 - 1) &&
            images[3](5, 1) == 5,
        "values of the four images");
  lumo::_openmp_mode(before, true);
  state.SetLabel(mode ? "library loops on all cores" : "library loops on one core");
}

void BM_FourLinesInSequence(benchmark::State &state) { run_pointwise(state, false); }
void BM_FourLinesInParallel(benchmark::State &state) { run_pointwise(state, true); }
BENCHMARK(BM_FourLinesInSequence)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FourLinesInParallel)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
