// Text in the built-in fonts and Mandelbrot sets on 4096 x 4096 x 3 canvases, at 1 and all threads.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdio>
#include <cstdlib>

#include "bench/bench_support.h"
#include "lumo/lumo.h"

using namespace lumo_library;

namespace {

const unsigned int W = 4096, H = 4096, C = 3;
const char *const line24 = "Quick brown fox 0123456!";  // 24 characters

template<typename T>
Lumo<T> &canvas() {
  static Lumo<T> img(W, H, 1, C, 0);
  return img;
}

// 1,000 texts of 24 characters at positions spread over the canvas.
template<typename T>
void BM_text(benchmark::State &state) {
  const unsigned int height = (unsigned int)state.range(0);
  Lumo<T> &img = canvas<T>();
  const T colour[3] = {(T)250, (T)120, (T)30};
  img.draw_text(0, 0, "%s", colour, 0, 1, height, line24);  // the font rendered before timing
  for (auto _ : state) {
    for (unsigned int k = 0; k < 1000; ++k)
      img.draw_text((int)(k * 37 % (W - 400)), (int)(k * 53 % (H - height)), "%s", colour, 0, 1, height, line24);
    benchmark::ClobberMemory();
  }
  if (!img.max()) {
    std::fprintf(stderr, "text_fractal_bench: no text drawn\n");
    std::exit(1);
  }
}
BENCHMARK_TEMPLATE(BM_text, unsigned char)->Arg(13)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_text, float)->Arg(13)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// The escape count of every pixel at 256 iterations, over the whole set.
void BM_mandelbrot(benchmark::State &state) {
  lumo_bench::threads_scope threads((int)state.range(0));
  Lumo<float> &img = canvas<float>();
  for (auto _ : state) {
    img.draw_mandelbrot(Lumo<float>(), 1, -2.2, -1.5, 0.8, 1.5, 256, true, false, 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_mandelbrot)->Apply(lumo_bench::thread_args);

}  // namespace

BENCHMARK_MAIN();
