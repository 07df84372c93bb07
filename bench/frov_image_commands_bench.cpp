// Image commands through the interpreter against the library calls they make, on a 6000x4000x3
// float image: normalize 0,255, cut, histogram 256, equalize 256 and + 1. Each pair does the
// same work (the interpreter's percentages need the image's range, so the library side reads it
// too); the difference is the interpreter's own cost: parsing, lookup, logs, the frame.
// Every run starts from the same source image (copied in untimed).
//
// On a shared machine the neighbours' memory traffic moves these times by more than the
// interpreter costs, so both sides of a case run in one benchmark, in turns (which goes first
// alternates), on the same buffer: the reported time is the interpreter's, and the counters give
// the median of each side and the median of the overheads of the adjacent pairs.
//
// --dump-input FILE writes the source image as a .pfm-like raw float file for the comparison
// script (bench/image_commands_compare.sh) and exits; --simd-level prints the vector set the
// library runs with.
#include <benchmark/benchmark.h>

#include <algorithm>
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
constexpr unsigned int W = 6000, H = 4000, S = 3;

// Values 0 to 255 with texture, as photos loaded as floats hold.
const Lumo<float> &source() {
  static const Lumo<float> img = [] {
    Lumo<float> res(W, H, 1, S);
    float *const p = res.data();
    lumo::parallel_for((std::uint64_t)H * S, true, [&](std::uint64_t row) {
      const unsigned int y = (unsigned int)(row % H), c = (unsigned int)(row / H);
      for (unsigned int x = 0; x < W; ++x)
        p[row * W + x] = (float)((x / 24 + y / 16 + 60 * c + ((x * 7 + y * 13) % 23)) % 256);
    });
    return res;
  }();
  return img;
}

struct command_case {
  const char *line;
  void (*library)(Lumo<float> &img);
};

void range_of(const Lumo<float> &img, float &vmin, float &vmax) { vmax = img.max_min(vmin); }

const command_case cases[] = {
    {"normalize 0,255", [](Lumo<float> &img) { img.normalize(0, 255); }},
    {"cut 10,200", [](Lumo<float> &img) { img.cut(10, 200); }},
    {"histogram 256",
     [](Lumo<float> &img) {
       float vmin, vmax;
       range_of(img, vmin, vmax);
       Lumo<float>(img.get_histogram(256, vmin, vmax)).move_to(img);
     }},
    {"equalize 256",
     [](Lumo<float> &img) {
       float vmin, vmax;
       range_of(img, vmin, vmax);
       img.equalize(256, vmin, vmax);
     }},
    {"+ 1", [](Lumo<float> &img) { img += 1.f; }},
};

void reset(LumoList<float> &list) {
  if (list.size() != 1) list.assign(1);
  if (!list[0].is_sameXYZC(source())) list[0].assign(W, H, 1, S);
  std::memcpy(list[0].data(), source().data(), source().size() * sizeof(float));
}

void BM_command(benchmark::State &state) {
  typedef std::chrono::steady_clock clock;
  const command_case &c = cases[state.range(0)];
  lumo_bench::threads_scope threads((int)state.range(1));
  state.SetLabel(c.line);
  frov interpreter;
  interpreter.verbosity_level = -1;
  LumoList<float> images;
  LumoList<char> names;
  // The results are checked once, before the timing.
  reset(images);
  interpreter.run(c.line, images, names);
  Lumo<float> expected(source(), false);
  c.library(expected);
  if (!lumo_bench::is_identical(images[0], expected)) {
    state.SkipWithError("the interpreter's result differs from the library's");
    return;
  }
  expected.assign();
  std::vector<double> interpreter_ms, library_ms, overhead_percent;
  bool is_interpreter_first = true;
  for (auto _ : state) {
    double ms[2] = {0, 0};  // interpreter, library
    for (int turn = 0; turn < 2; ++turn) {
      const bool is_interpreter = (turn == 0) == is_interpreter_first;
      reset(images);
      const clock::time_point start = clock::now();
      if (is_interpreter) interpreter.run(c.line, images, names);
      else c.library(images[0]);
      ms[is_interpreter ? 0 : 1] = std::chrono::duration<double, std::milli>(clock::now() - start).count();
    }
    state.SetIterationTime(ms[0] / 1000);
    interpreter_ms.push_back(ms[0]);
    library_ms.push_back(ms[1]);
    overhead_percent.push_back(100 * (ms[0] - ms[1]) / ms[1]);
    is_interpreter_first = !is_interpreter_first;
  }
  state.counters["interpreter_ms"] = lumo_bench::median(interpreter_ms);
  state.counters["library_ms"] = lumo_bench::median(library_ms);
  state.counters["overhead_percent"] = lumo_bench::median(overhead_percent);
}

void arguments(benchmark::internal::Benchmark *b) {
  for (int k = 0; k < (int)(sizeof(cases) / sizeof(cases[0])); ++k) {
    b->Args({k, 1});
    if (omp_get_max_threads() > 1) b->Args({k, omp_get_max_threads()});
  }
  b->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
}

BENCHMARK(BM_command)->Apply(arguments);

}  // namespace

int main(int argc, char **argv) {
  if (argc == 2 && !std::strcmp(argv[1], "--simd-level")) {
    std::printf("%s\n", lumo_bench::simd_level_name());
    return 0;
  }
  for (int k = 1; k + 1 < argc; ++k)
    if (!std::strcmp(argv[k], "--dump-input")) {
      // Interleaved RGB floats, top row first, for the outside tools.
      const Lumo<float> &img = source();
      std::FILE *const f = std::fopen(argv[k + 1], "wb");
      if (!f) return 1;
      std::fprintf(f, "PF\n%u %u\n-1.0\n", W, H);
      std::string row((std::size_t)W * S * sizeof(float), '\0');
      for (unsigned int y = H; y-- > 0;) {
        float *const r = (float *)&row[0];
        for (unsigned int x = 0; x < W; ++x)
          for (unsigned int c = 0; c < S; ++c) r[x * S + c] = img(x, y, 0, c) / 255.f;
        std::fwrite(row.data(), 1, row.size(), f);
      }
      return std::fclose(f) ? 1 : 0;
    }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
