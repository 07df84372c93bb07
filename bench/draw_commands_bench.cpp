// The interpreter's `line` against the library call it makes: 10,000 random lines on a 4096x4096x3
// float image, as one command line of 10,000 items and as 10,000 draw_line calls. The shapes are
// the first 10,000 lines of bench/draw_bench.
//
// Both sides of a round run in one benchmark, in turns (which goes first alternates), on the same
// buffer cleared before each side; the reported time is the interpreter's, and the counters give
// the median of each side and the median of the cost the interpreter adds per item, in
// microseconds (parsing, lookup, the colour text, logs, the frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "frov/frov.h"

using namespace lumo_library;

namespace {
constexpr unsigned int W = 4096, H = 4096, S = 3, items = 10000;

// The generator of bench/draw_bench and bench/draw_compare.sh.
struct shape_source {
  std::uint64_t state = 12345;
  unsigned int next(unsigned int range) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (unsigned int)((state >> 32) % range);
  }
};

struct line_items {
  std::vector<int> ends;  // x0, y0, x1, y1 per line
  std::string command_line;
  line_items() {
    shape_source s;
    char item[96];
    for (unsigned int n = 0; n < items; ++n) {
      int e[4];
      for (int &v : e) v = (int)s.next(W);
      ends.insert(ends.end(), e, e + 4);
      std::snprintf(item, sizeof item, "%sline %d,%d,%d,%d,1,200,100,50", n ? " " : "", e[0], e[1], e[2], e[3]);
      command_line += item;
    }
  }
};

const line_items &lines() {
  static const line_items l;
  return l;
}

void library_lines(Lumo<float> &img) {
  const float colour[S] = {200, 100, 50};
  const std::vector<int> &e = lines().ends;
  for (std::size_t i = 0; i < e.size(); i += 4) img.draw_line(e[i], e[i + 1], e[i + 2], e[i + 3], colour, 1);
}

void reset(LumoList<float> &list) {
  if (list.size() != 1) list.assign(1);
  if (list[0].width() != W || list[0].height() != H || list[0].spectrum() != S) list[0].assign(W, H, 1, S);
  list[0].fill(0.0f);
}

void BM_line_items(benchmark::State &state) {
  typedef std::chrono::steady_clock clock;
  frov interpreter;
  interpreter.verbosity_level = -1;
  LumoList<float> images;
  LumoList<char> names;
  const char *const command_line = lines().command_line.c_str();
  // The results are checked once, before the timing.
  reset(images);
  interpreter.run(command_line, images, names);
  Lumo<float> expected(W, H, 1, S, 0.0f);
  library_lines(expected);
  if (images.size() != 1 || !lumo_bench::is_identical(images[0], expected)) {
    state.SkipWithError("the interpreter's lines differ from the library's");
    return;
  }
  expected.assign();
  std::vector<double> interpreter_ms, library_ms, per_item_us;
  bool is_interpreter_first = true;
  for (auto _ : state) {
    double ms[2] = {0, 0};  // interpreter, library
    for (int turn = 0; turn < 2; ++turn) {
      const bool is_interpreter = (turn == 0) == is_interpreter_first;
      reset(images);
      const clock::time_point start = clock::now();
      if (is_interpreter) interpreter.run(command_line, images, names);
      else library_lines(images[0]);
      ms[is_interpreter ? 0 : 1] = std::chrono::duration<double, std::milli>(clock::now() - start).count();
    }
    state.SetIterationTime(ms[0] / 1000);
    interpreter_ms.push_back(ms[0]);
    library_ms.push_back(ms[1]);
    per_item_us.push_back((ms[0] - ms[1]) * 1000 / items);
    is_interpreter_first = !is_interpreter_first;
  }
  state.counters["interpreter_ms"] = lumo_bench::median(interpreter_ms);
  state.counters["library_ms"] = lumo_bench::median(library_ms);
  state.counters["added_us_per_item"] = lumo_bench::median(per_item_us);
}
BENCHMARK(BM_line_items)->Name("draw_commands/line_items")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char **argv) { return lumo_bench::side_by_side_main(argc, argv); }
