// Rotation by 10 degrees and warping by a smooth field of a 6000x4000x3 float image, linear and
// nearest, zero outside; each benchmark checks sample values of its result. Threads:
// OMP_NUM_THREADS. The image and the field are those bench/transform_compare.sh gives the other
// tools: v(x,y,c) = 200*x/6000 + 50*y/4000 + 20*c; field dx = 5 sin(2 pi y/300), dy = 5 cos(2 pi x/400).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include <sys/mman.h>

#include "lumo/lumo.h"

#include "bench_support.h"

using namespace lumo_library;

namespace {

constexpr unsigned int W = 6000, H = 4000, S = 3;
const double pi = 3.14159265358979323846;

void huge_pages(void *data, std::uint64_t bytes) {
  const std::uintptr_t huge = 2 << 20, b = ((std::uintptr_t)data + huge - 1) & ~(huge - 1),
                       e = ((std::uintptr_t)data + bytes) & ~(huge - 1);
  if (e > b) madvise((void *)b, e - b, MADV_HUGEPAGE);
}

double ramp(double x, double y, int c) { return 200.0 * x / W + 50.0 * y / H + 20.0 * c; }

const Lumo<float> &source() {
  static const Lumo<float> img = [] {
    Lumo<float> im(W, H, 1, S);
    huge_pages(im._data, im.size() * sizeof(float));
    for (unsigned int c = 0; c < S; ++c)
      for (unsigned int y = 0; y < H; ++y)
        for (unsigned int x = 0; x < W; ++x) im(x, y, 0, c) = (float)ramp(x, y, (int)c);
    return im;
  }();
  return img;
}

const Lumo<float> &field() {
  static const Lumo<float> f = [] {
    Lumo<float> im(W, H, 1, 2);
    huge_pages(im._data, im.size() * sizeof(float));
    for (unsigned int y = 0; y < H; ++y)
      for (unsigned int x = 0; x < W; ++x) {
        im(x, y, 0, 0) = (float)(5 * std::sin(2 * pi * y / 300));
        im(x, y, 0, 1) = (float)(5 * std::cos(2 * pi * x / 400));
      }
    return im;
  }();
  return f;
}

// The result at interior points, against the ramp at the position the transform reads.
template<typename Position>
bool check(const Lumo<float> &res, bool is_nearest, Position position) {
  for (unsigned int k = 0; k < 997; ++k) {
    const unsigned int x = (unsigned int)((std::uint64_t)k * 7919 % res._width),
                       y = (unsigned int)((std::uint64_t)k * 104729 % res._height), c = k % S;
    double X, Y;
    position(x, y, X, Y);
    if (X < 1 || Y < 1 || X > W - 2 || Y > H - 2) continue;
    if (is_nearest) X = std::floor(X + 0.5), Y = std::floor(Y + 0.5);
    if (std::fabs(res(x, y, 0, c) - ramp(X, Y, (int)c)) > (is_nearest ? 0.1 : 0.02)) return false;
  }
  return true;
}

bool check_rotation(const Lumo<float> &res, unsigned int interpolation) {
  const double a = 10 * pi / 180, w2 = 0.5 * (W - 1), h2 = 0.5 * (H - 1), rw2 = 0.5 * (res._width - 1.0),
               rh2 = 0.5 * (res._height - 1.0);
  return check(res, interpolation == 0, [&](unsigned int x, unsigned int y, double &X, double &Y) {
    const double xc = x - rw2, yc = y - rh2;
    X = xc * std::cos(a) + yc * std::sin(a) + w2;
    Y = yc * std::cos(a) - xc * std::sin(a) + h2;
  });
}

bool check_warp(const Lumo<float> &res, unsigned int interpolation) {
  const Lumo<float> &f = field();
  return check(res, interpolation == 0, [&](unsigned int x, unsigned int y, double &X, double &Y) {
    X = x - f(x, y, 0, 0);
    Y = y - f(x, y, 0, 1);
  });
}

// The timed loops free each result before the next call (its buffer is then reused, as
// bench/transform_compare.sh gives OpenCV a preallocated output); --cold times a first call.
void BM_rotate(benchmark::State &state, unsigned int interpolation) {
  const Lumo<float> &img = source();
  Lumo<float> res;
  for (auto _ : state) {
    res = img.get_rotate(10, interpolation, 0);
    benchmark::DoNotOptimize(res._data);
  }
  if (!check_rotation(res, interpolation)) state.SkipWithError("wrong result");
  state.counters["ns_per_value"] = benchmark::Counter((double)res.size() * state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_warp(benchmark::State &state, unsigned int interpolation) {
  const Lumo<float> &img = source(), &f = field();
  Lumo<float> res;
  for (auto _ : state) {
    res = img.get_warp(f, 1, interpolation, 0);
    benchmark::DoNotOptimize(res._data);
  }
  if (!check_warp(res, interpolation)) state.SkipWithError("wrong result");
}


// The first call of a case "rotate/linear" in this process, for the cold column.
bool first_call(const std::string &name, double &ms) {
  const char *const names[] = {"nearest", "linear", "cubic"};
  for (unsigned int interpolation = 0; interpolation < 3; ++interpolation) {
    Lumo<float> res;
    if (name == std::string("rotate/") + names[interpolation]) {
      const Lumo<float> &img = source();
      ms = lumo_bench::timed_ms([&] { res = img.get_rotate(10, interpolation, 0); });
      return check_rotation(res, interpolation);
    }
    if (name == std::string("warp/") + names[interpolation]) {
      const Lumo<float> &img = source(), &f = field();
      ms = lumo_bench::timed_ms([&] { res = img.get_warp(f, 1, interpolation, 0); });
      return check_warp(res, interpolation);
    }
  }
  return false;
}

}  // namespace

BENCHMARK_CAPTURE(BM_rotate, linear, 1u)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_rotate, nearest, 0u)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_rotate, cubic, 2u)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_warp, linear, 1u)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_warp, nearest, 0u)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_warp, cubic, 2u)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return lumo_bench::side_by_side_main(argc, argv, first_call); }
