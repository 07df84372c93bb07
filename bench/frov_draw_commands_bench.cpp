// Drawing commands through the interpreter against the library calls they make: 10,000 random
// `line` items (and as many `ellipse` items) as one command line on a 4096x4096x3 float canvas.
// The difference, divided by the item count, is the interpreter's cost per item: parsing,
// lookup, the log line's formatting, the colour vector and the frame.
//
// Both sides of a case run in one benchmark, in turns (which goes first alternates), on the same
// canvas, so the neighbours' load on a shared machine moves both alike; the counters give the
// median of each side and the median per-item overhead of the adjacent pairs, in microseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "frov/frov.h"
#include "lumo/lumo.h"

using namespace lumo_library;

namespace {
constexpr unsigned int W = 4096, H = 4096, S = 3, N = 10000;

// The same pseudo-random items for both sides: ends (or centre and radius), opacity and colour.
struct shape {
  int a, b, c, d;
  float opacity;
  float colour[3];
};

std::vector<shape> shapes(bool is_circle) {
  std::vector<shape> res(N);
  unsigned int state = 12345;
  const auto next = [&state](unsigned int n) {
    state = state * 1664525U + 1013904223U;
    return (int)((state >> 8) % n);
  };
  for (shape &s : res) {
    s.a = next(W), s.b = next(H);
    s.c = is_circle ? 1 + next(64) : next(W);
    s.d = is_circle ? 0 : next(H);
    s.opacity = (float)(1 + next(2)) / 2;
    for (float &v : s.colour) v = (float)next(256);
  }
  return res;
}

struct draw_case {
  const char *name;
  bool is_circle;
};
const draw_case cases[] = {{"line", false}, {"ellipse", true}};

std::string command_line(const draw_case &c, const std::vector<shape> &items) {
  std::string line;
  char item[128];
  for (const shape &s : items) {
    if (c.is_circle)
      std::snprintf(item, sizeof item, "ellipse %d,%d,%d,%d,0,%g,%g,%g,%g ", s.a, s.b, s.c, s.c, s.opacity, s.colour[0],
                    s.colour[1], s.colour[2]);
    else
      std::snprintf(item, sizeof item, "line %d,%d,%d,%d,%g,%g,%g,%g ", s.a, s.b, s.c, s.d, s.opacity, s.colour[0],
                    s.colour[1], s.colour[2]);
    line += item;
  }
  return line;
}

void library(const draw_case &c, const std::vector<shape> &items, Lumo<float> &img) {
  for (const shape &s : items) {
    if (c.is_circle) img.draw_circle(s.a, s.b, s.c, s.colour, s.opacity);
    else img.draw_line(s.a, s.b, s.c, s.d, s.colour, s.opacity);
  }
}

void BM_items(benchmark::State &state) {
  typedef std::chrono::steady_clock clock;
  const draw_case &c = cases[state.range(0)];
  lumo_bench::threads_scope threads((int)state.range(1));
  state.SetLabel(std::string("10000 ") + c.name + " items");
  const std::vector<shape> items = shapes(c.is_circle);
  const std::string line = command_line(c, items);
  frov interpreter;
  interpreter.verbosity_level = -1;
  LumoList<float> images(1);
  LumoList<char> names;
  images[0].assign(W, H, 1, S, 0.f);
  // The results are checked once, before the timing.
  interpreter.run(line.c_str(), images, names);
  Lumo<float> expected(W, H, 1, S, 0.f);
  library(c, items, expected);
  if (!lumo_bench::is_identical(images[0], expected)) {
    state.SkipWithError("the interpreter's result differs from the library's");
    return;
  }
  std::vector<double> interpreter_ms, library_ms, overhead_us;
  bool is_interpreter_first = true;
  for (auto _ : state) {
    double ms[2] = {0, 0};  // interpreter, library
    for (int turn = 0; turn < 2; ++turn) {
      const bool is_interpreter = (turn == 0) == is_interpreter_first;
      const clock::time_point start = clock::now();
      if (is_interpreter) interpreter.run(line.c_str(), images, names);
      else library(c, items, images[0]);
      ms[is_interpreter ? 0 : 1] = std::chrono::duration<double, std::milli>(clock::now() - start).count();
    }
    state.SetIterationTime(ms[0] / 1000);
    interpreter_ms.push_back(ms[0]);
    library_ms.push_back(ms[1]);
    overhead_us.push_back(1000 * (ms[0] - ms[1]) / N);
    is_interpreter_first = !is_interpreter_first;
  }
  state.counters["interpreter_ms"] = lumo_bench::median(interpreter_ms);
  state.counters["library_ms"] = lumo_bench::median(library_ms);
  state.counters["overhead_us_per_item"] = lumo_bench::median(overhead_us);
}

void arguments(benchmark::internal::Benchmark *b) {
  for (int k = 0; k < (int)(sizeof(cases) / sizeof(cases[0])); ++k) {
    b->Args({k, 1});
    if (omp_get_max_threads() > 1) b->Args({k, omp_get_max_threads()});
  }
  b->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
}

BENCHMARK(BM_items)->Apply(arguments);

}  // namespace

int main(int argc, char **argv) {
  if (argc == 2 && !std::strcmp(argv[1], "--simd-level")) {
    std::printf("%s\n", lumo_bench::simd_level_name());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
