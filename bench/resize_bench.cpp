// Resizing a 4000x3000x3 image (float and unsigned char) by x0.5 and x2 with nearest, moving
// average, linear, cubic and Lanczos. Each benchmark checks its result against the ramp it
// resamples; the timed loop frees each result before the next call, whose buffer the library then
// reuses (bench/resize_compare.sh gives OpenCV a preallocated output for the same policy), and
// --cold times a first call alone. Threads: OMP_NUM_THREADS. The image is the ramp that bench/resize_compare.sh also
// writes for the other tools: v(x,y,c) = 200*x/4000 + 50*y/3000 + c (truncated for unsigned char).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include <sys/mman.h>

#include "lumo/lumo.h"

#include "bench_support.h"

using namespace lumo_library;

namespace {

constexpr unsigned int W = 4000, H = 3000, S = 3;

// The source lives in huge pages, as numpy gives the arrays of the OpenCV side of the comparison.
void huge_pages(void *data, std::uint64_t bytes) {
  const std::uintptr_t huge = 2 << 20, b = ((std::uintptr_t)data + huge - 1) & ~(huge - 1),
                       e = ((std::uintptr_t)data + bytes) & ~(huge - 1);
  if (e > b) madvise((void *)b, e - b, MADV_HUGEPAGE);
}

double ramp(double x, double y, int c) { return 200.0 * x / W + 50.0 * y / H + c; }

template<typename T>
const Lumo<T> &source() {
  static const Lumo<T> img = [] {
    Lumo<T> im(W, H, 1, S);
    huge_pages(im._data, im.size() * sizeof(T));
    for (unsigned int c = 0; c < S; ++c)
      for (unsigned int y = 0; y < H; ++y)
        for (unsigned int x = 0; x < W; ++x) im(x, y, 0, c) = (T)ramp(x, y, (int)c);
    return im;
  }();
  return img;
}

// Position in the source that output index i of m samples (from n) stands for.
double source_position(int method, unsigned int i, unsigned int n, unsigned int m) {
  if (method == 1 || (method == 2 && m > n)) return std::floor((double)i * n / m);  // floor / replication
  if (m < n) return (i + 0.5) * n / m - 0.5;                                       // box average
  return (double)i * (n - 1) / (m - 1);                                            // kernels, end to end
}

template<typename T>
bool check(const Lumo<T> &res, int method, unsigned int sx, unsigned int sy) {
  if (res.width() != (int)sx || res.height() != (int)sy || res.depth() != 1 || res.spectrum() != (int)S) return false;
  const bool is_uchar = sizeof(T) == 1;
  const double tolerance = method == 1 ? (is_uchar ? 0 : 1e-4) : (is_uchar ? 3.01 : 0.05);
  for (unsigned int k = 0; k < 997; ++k) {
    // Interior positions: the ends of a kernel pass hold its taps within the line.
    const unsigned int x = 4 + (unsigned int)((std::uint64_t)k * 7919 % (sx - 8)),
                       y = 4 + (unsigned int)((std::uint64_t)k * 104729 % (sy - 8)), c = k % S;
    double expected = ramp(source_position(method, x, W, sx), source_position(method, y, H, sy), (int)c);
    if (is_uchar && method == 1) expected = std::floor(expected);
    if (std::fabs((double)res(x, y, 0, c) - expected) > tolerance + (is_uchar ? 0 : 1e-6 * expected)) {
      std::fprintf(stderr, "resize_bench: wrong value %g at (%u,%u,%u), expected %g\n", (double)res(x, y, 0, c), x,
                   y, c, expected);
      return false;
    }
  }
  return true;
}

template<typename T>
void bm_resize(benchmark::State &state, int method, double factor) {
  const Lumo<T> &img = source<T>();
  const unsigned int sx = (unsigned int)(W * factor), sy = (unsigned int)(H * factor);
  {
    const Lumo<T> res = img.get_resize((int)sx, (int)sy, 1, (int)S, method, 0);
    if (!check(res, method, sx, sy)) {
      state.SkipWithError("wrong result");
      return;
    }
  }
  for (auto _ : state) {
    Lumo<T> res = img.get_resize((int)sx, (int)sy, 1, (int)S, method, 0);
    benchmark::DoNotOptimize(res._data);
  }
  state.SetItemsProcessed((std::int64_t)state.iterations() * sx * sy * S);
}

const struct {
  const char *name;
  int code;
} methods[] = {{"nearest", 1}, {"average", 2}, {"linear", 3}, {"cubic", 5}, {"lanczos", 6}};

int register_all() {
  for (const auto &m : methods)
    for (double f : {0.5, 2.0}) {
      const std::string suffix = std::string(m.name) + (f < 1 ? "/x0.5" : "/x2");
      benchmark::RegisterBenchmark(("resize/float/" + suffix).c_str(),
                                   [=](benchmark::State &s) { bm_resize<float>(s, m.code, f); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("resize/uchar/" + suffix).c_str(),
                                   [=](benchmark::State &s) { bm_resize<unsigned char>(s, m.code, f); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  return 0;
}
const int registered = register_all();

// The first call of a case "float/linear/x2" in this process, for the cold column.
bool first_call(const std::string &name, double &ms) {
  for (const auto &m : methods)
    for (double f : {0.5, 2.0})
      for (const bool is_float : {true, false}) {
        if (name != std::string(is_float ? "float/" : "uchar/") + m.name + (f < 1 ? "/x0.5" : "/x2")) continue;
        const unsigned int sx = (unsigned int)(W * f), sy = (unsigned int)(H * f);
        const auto run = [&](const auto &img) {
          typedef typename std::decay<decltype(img)>::type image;
          image res;
          ms = lumo_bench::timed_ms([&] { res = img.get_resize((int)sx, (int)sy, 1, (int)S, m.code, 0); });
          return check(res, m.code, sx, sy);
        };
        return is_float ? run(source<float>()) : run(source<unsigned char>());
      }
  return false;
}

}  // namespace

int main(int argc, char **argv) { return lumo_bench::side_by_side_main(argc, argv, first_call); }
