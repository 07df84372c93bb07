// The slowest filters of the catalogue, Relief and Contour Lines (frov/stdlib/filters_3d.frov), as a
// user waits for them: the interpreter running fv_relief and fv_contour_lines at their defaults on
// the sample photo (frov_qt/resources/sample.png) resized to 1920x1080 (and, for Relief, to
// 6000x4000), three channels of values 0 to 255. Every run starts from a fresh copy of the layer
// (copied in untimed); the result of every thread count is checked once against the one of a
// single thread, bit for bit. No peer: the figures are ours alone, at 1 thread and at all.
//
// --simd-level prints the vector set the library runs with.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "bench_support.h"
#include "frov/frov.h"
#include "lumo/lumo.h"

using namespace lumo_library;

namespace {

struct filter_case {
  const char *command;
  unsigned int width, height;
};

const filter_case cases[] = {
    {"fv_relief", 1920, 1080},
    {"fv_contour_lines", 1920, 1080},
    {"fv_relief", 6000, 4000},
};

// The sample photo at the case's size (cubic interpolation), made once per size.
const Lumo<float> &layer(unsigned int width, unsigned int height) {
  static std::map<std::pair<unsigned int, unsigned int>, Lumo<float> > made;
  Lumo<float> &img = made[{width, height}];
  if (img.is_empty()) {
    img.load(FROV_BENCH_SAMPLE);
    img.resize((int)width, (int)height, 1, 3, 5).cut(0, 255);
  }
  return img;
}

Lumo<float> run_filter(frov &interpreter, const filter_case &c, double &ms) {
  LumoList<float> images;
  LumoList<char> names;
  Lumo<float>(layer(c.width, c.height)).move_to(images);
  const auto start = std::chrono::steady_clock::now();
  interpreter.run(c.command, images, names);
  ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return images.size() == 1 ? images[0] : Lumo<float>();
}

void BM_filter(benchmark::State &state) {
  const filter_case &c = cases[state.range(0)];
  state.SetLabel(std::string(c.command) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
  frov interpreter;
  interpreter.verbosity_level = -1;
  double ms = 0;
  Lumo<float> single;
  {
    lumo_bench::threads_scope one(1);
    single = run_filter(interpreter, c, ms);
  }
  lumo_bench::threads_scope threads((int)state.range(1));
  if (single.is_empty() || !lumo_bench::is_identical(run_filter(interpreter, c, ms), single)) {
    state.SkipWithError("the result differs from the one of a single thread");
    return;
  }
  for (auto _ : state) {
    const Lumo<float> res = run_filter(interpreter, c, ms);
    state.SetIterationTime(ms / 1000);
  }
}

void arguments(benchmark::internal::Benchmark *b) {
  for (int k = 0; k < (int)(sizeof(cases) / sizeof(cases[0])); ++k) {
    b->Args({k, 1});
    if (omp_get_max_threads() > 1) b->Args({k, omp_get_max_threads()});
  }
  b->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_filter)->Apply(arguments);

}  // namespace

int main(int argc, char **argv) { return lumo_bench::side_by_side_main(argc, argv); }
