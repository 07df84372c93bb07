// Executor speed: the cost of one item in the item loop (a loop of assignments, a loop of
// conditions), and the cost of substituting one item with an image feature, a variable and an
// expression. One thread; every result is checked once. items_per_second gives the time per item.
#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frov/frov.h"

using namespace lumo_library;

namespace {

void check(bool is_right, const char *what) {
  if (!is_right) {
    std::fprintf(stderr, "frov_run_bench: wrong result: %s\n", what);
    std::exit(1);
  }
}

// A quiet interpreter on one thread with one image of the given size.
struct quiet_run {
  frov interpreter;
  LumoList<float> images;
  LumoList<char> names;
  quiet_run(unsigned int width, unsigned int height, unsigned int channels) {
    omp_set_num_threads(1);
    interpreter.verbosity_level = -1;
    Lumo<float>(width, height, 1, channels, 0.0f).move_to(images);
  }
};

// Runs the line; the status must be `expected`.
void run_line(benchmark::State &state, const char *line, const char *expected, std::int64_t items_per_run) {
  quiet_run setup(4, 4, 1);
  frov &interpreter = setup.interpreter;
  LumoList<float> &images = setup.images;
  LumoList<char> &names = setup.names;
  for (auto _ : state) {
    interpreter.run(line, images, names);
    benchmark::DoNotOptimize(interpreter.status_text._data);
  }
  check(interpreter.status_text._data && !std::strcmp(interpreter.status_text._data, expected), line);
  state.SetItemsProcessed(items_per_run * (std::int64_t)state.iterations());
}

// repeat 1000000 x+=1 done: two items (the assignment and `done`) per iteration.
void BM_LoopOfAssignments(benchmark::State &state) {
  run_line(state, "x=0 repeat 1000000 x+=1 done u $x", "1000000", 2000000);
}

// repeat 100000 if {$>%2} x+=1 fi done: `if` with its condition, the assignment every other
// time, `fi` and `done`: 4.5 items per iteration.
void BM_LoopOfConditions(benchmark::State &state) {
  run_line(state, "x=0 repeat 100000 if {$>%2} x+=1 fi done u $x", "50000", 450000);
}

// One substitution of an item, as the loop makes for every item and argument.
void substitute(benchmark::State &state, const char *item, const char *expected) {
  quiet_run setup(640, 480, 3);
  frov &interpreter = setup.interpreter;
  LumoList<float> &images = setup.images;
  LumoList<char> &names = setup.names;
  Lumo<char>::string("img").move_to(names);
  interpreter.set_variable("x", "12345", '=');
  const unsigned int sizes[128] = {0};
  for (auto _ : state) {
    const Lumo<char> res = interpreter.substitute_item(item, images, names, images, names, sizes, nullptr, false);
    benchmark::DoNotOptimize(res._data);
  }
  const Lumo<char> res = interpreter.substitute_item(item, images, names, images, names, sizes, nullptr, false);
  check(!std::strcmp(res._data, expected), item);
  state.SetItemsProcessed((std::int64_t)state.iterations());
}

void BM_SubstitutePlain(benchmark::State &state) { substitute(state, "blur", "blur"); }
void BM_SubstituteWidth(benchmark::State &state) { substitute(state, "{w}", "640"); }
void BM_SubstituteVariable(benchmark::State &state) { substitute(state, "$x", "12345"); }
void BM_SubstituteExpression(benchmark::State &state) { substitute(state, "{w*h+1}", "307201"); }

}  // namespace

BENCHMARK(BM_LoopOfAssignments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopOfConditions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubstitutePlain);
BENCHMARK(BM_SubstituteWidth);
BENCHMARK(BM_SubstituteVariable);
BENCHMARK(BM_SubstituteExpression);

BENCHMARK_MAIN();
