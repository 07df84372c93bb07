// Hot paths of the image core on a 4096x4096x3 float image, with memcpy/memset baselines.
// Argument: thread count (1, and every thread of the machine). Each pass counts the bytes it reads
// and writes (a conversion float -> unsigned char 5 per value, memcpy 8): compare its bytes/s with
// those of memcpy (memset for fills) to see how close it comes to memory bandwidth.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstring>

#include "lumo/lumo.h"

#include "bench_support.h"

using namespace lumo_library;
using lumo_bench::threads_scope;
using lumo_bench::thread_args;

namespace {

constexpr unsigned int W = 4096, H = 4096, S = 3;
constexpr std::uint64_t N = (std::uint64_t)W * H * S;

// Values, and the bytes a pass moves per value (read and written): the limit of a pass over
// memory is a memcpy of as many bytes, so the ratios compare bytes, not values.
void count(benchmark::State &state, int bytes_per_value) {
  state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)N);
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)N * bytes_per_value);
}

// Every value of the image equals v (checked once, after the timed loop).
template<typename T> bool all_equal(const Lumo<T> &img, T v) {
  for (const T x : img)
    if (x != v) return false;
  return img.size() == N;
}

// The same bytes split over the threads, as a parallel operator would.
template<typename F> void split(int threads, F f) {
#pragma omp parallel num_threads(threads)
  {
    const int t = omp_get_thread_num(), T = omp_get_num_threads();
    const std::uint64_t b = N * t / T, e = N * (t + 1) / T;
    f(b, e);
  }
}

// A byte other than 0, as the fill writes: on some machines zeros are written faster than any
// other value (1.7 times here), which no fill of another value can match.
void BM_memset(benchmark::State &state) {
  const int threads = (int)state.range(0);
  Lumo<float> img(W, H, 1, S, 0.f);
  float *const p = img.data();
  for (auto _ : state) {
    split(threads, [p](std::uint64_t b, std::uint64_t e) { std::memset(p + b, 0x40, (e - b) * sizeof(float)); });
    benchmark::ClobberMemory();
  }
  unsigned char last[sizeof(float)];
  std::memcpy(last, &p[N - 1], sizeof(float));
  if (last[0] != 0x40 || last[3] != 0x40) state.SkipWithError("memset: wrong value");
  count(state, 4);
}

void BM_memcpy(benchmark::State &state) {
  const int threads = (int)state.range(0);
  Lumo<float> src(W, H, 1, S, 1.f), dst(W, H, 1, S, 0.f);
  const float *const s = src.data();
  float *const d = dst.data();
  for (auto _ : state) {
    split(threads, [s, d](std::uint64_t b, std::uint64_t e) { std::memcpy(d + b, s + b, (e - b) * sizeof(float)); });
    benchmark::ClobberMemory();
  }
  if (d[N - 1] != 1) state.SkipWithError("memcpy: wrong value");
  count(state, 8);
}

void BM_fill(benchmark::State &state) {
  const threads_scope scope((int)state.range(0));
  Lumo<float> img(W, H, 1, S, 0.f);
  for (auto _ : state) {
    img.fill(2.5f);
    benchmark::ClobberMemory();
  }
  if (!all_equal(img, 2.5f)) state.SkipWithError("fill: wrong value");
  count(state, 4);
}

void BM_copy(benchmark::State &state) {
  const threads_scope scope((int)state.range(0));
  Lumo<float> src(W, H, 1, S, 1.f), dst(W, H, 1, S, 0.f);
  for (auto _ : state) {
    dst.assign(src);
    benchmark::ClobberMemory();
  }
  if (!all_equal(dst, 1.f) || dst.data() == src.data()) state.SkipWithError("copy: wrong value");
  count(state, 8);
}

// Conversion float -> unsigned char: a new image each time (allocation included), and into an
// image that keeps its buffer.
void BM_convert_construct(benchmark::State &state) {
  const threads_scope scope((int)state.range(0));
  Lumo<float> src(W, H, 1, S, 300.7f);
  // A volatile sink: DoNotOptimize on an lvalue loses the store with this compiler.
  volatile unsigned char last = 0;
  for (auto _ : state) {
    const Lumo<unsigned char> dst(src);
    last = dst[N - 1];
  }
  if (last != 44 || !all_equal(Lumo<unsigned char>(src), (unsigned char)44))
    state.SkipWithError(("conversion: wrong value " + std::to_string((int)last)).c_str());
  count(state, 5);
}

void BM_convert_assign(benchmark::State &state) {
  const threads_scope scope((int)state.range(0));
  Lumo<float> src(W, H, 1, S, 300.7f);
  Lumo<unsigned char> dst(W, H, 1, S, 0);
  for (auto _ : state) {
    dst.assign(src);
    benchmark::ClobberMemory();
  }
  if (!all_equal(dst, (unsigned char)44)) state.SkipWithError("conversion: wrong value");
  count(state, 5);
}

// The other direction: unsigned char -> float into a kept buffer.
void BM_convert_to_float(benchmark::State &state) {
  const threads_scope scope((int)state.range(0));
  Lumo<unsigned char> src(W, H, 1, S, 200);
  Lumo<float> dst(W, H, 1, S, 0.f);
  for (auto _ : state) {
    dst.assign(src);
    benchmark::ClobberMemory();
  }
  if (!all_equal(dst, 200.f)) state.SkipWithError("conversion: wrong value");
  count(state, 5);
}

void BM_add_scalar(benchmark::State &state) {
  const threads_scope scope((int)state.range(0));
  Lumo<float> img(W, H, 1, S, 0.f);
  std::int64_t k = 0;
  for (auto _ : state) {
    img += 1.0f;
    ++k;
    benchmark::ClobberMemory();
  }
  if (img[0] != (float)k || img[N - 1] != (float)k) state.SkipWithError("+= scalar: wrong value");
  count(state, 8);
}

void BM_add_image(benchmark::State &state) {
  const threads_scope scope((int)state.range(0));
  Lumo<float> img(W, H, 1, S, 0.f), op(W, H, 1, S, 1.f);
  std::int64_t k = 0;
  for (auto _ : state) {
    img += op;
    ++k;
    benchmark::ClobberMemory();
  }
  if (!all_equal(img, (float)k)) state.SkipWithError("+= image: wrong value");
  count(state, 12);
}

void BM_sqrt(benchmark::State &state) {
  const threads_scope scope((int)state.range(0));
  Lumo<float> img(W, H, 1, S, 16.f);
  for (auto _ : state) {
    img.sqrt();
    benchmark::ClobberMemory();
  }
  // The values go 16, 4, 2, 1.41..., toward 1, never below.
  if (!(img[N - 1] >= 1 && img[N - 1] <= 16 && img[0] == img[N - 1])) state.SkipWithError("sqrt: wrong value");
  count(state, 8);
}

}  // namespace

BENCHMARK(BM_memset)->Apply(thread_args);
BENCHMARK(BM_memcpy)->Apply(thread_args);
BENCHMARK(BM_fill)->Apply(thread_args);
BENCHMARK(BM_copy)->Apply(thread_args);
BENCHMARK(BM_convert_construct)->Apply(thread_args);
BENCHMARK(BM_convert_assign)->Apply(thread_args);
BENCHMARK(BM_convert_to_float)->Apply(thread_args);
BENCHMARK(BM_add_scalar)->Apply(thread_args);
BENCHMARK(BM_add_image)->Apply(thread_args);
BENCHMARK(BM_sqrt)->Apply(thread_args);

BENCHMARK_MAIN();
