// Cropping under each boundary condition and axis permutation on a large image, beside a memcpy
// of the same number of bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "lumo/lumo.h"

using namespace lumo_library;

namespace {
// Extents are unsigned while margin is a signed int, so -margin stays negative when a crop begins
// left of or above the image.
const unsigned int W = 4000, H = 3000, S = 3;
const int margin = 200;

// Built on the first call and then shared, so callers fetch it before their timed loop. The values
// cycle through 0 to 1008, whole numbers that a float holds exactly, which lets the checks below
// compare with ==.
const Lumo<float> &source() {
  static const Lumo<float> img = [] {
    Lumo<float> res(W, H, 1, S);
    for (std::uint64_t i = 0; i < res.size(); ++i) res[i] = (float)(i % 1009);
    return res;
  }();
  return img;
}

// Nothing here catches the exception, so a wrong result ends the whole program instead of marking
// one case as failed.
void check(bool condition, const char *what) {
  if (!condition) throw std::runtime_error(what);
}

// The argument counts floats, not bytes. Constructing both vectors writes all their elements, so
// their pages are already mapped when the loop starts and only the copy is timed.
void BM_memcpy(benchmark::State &state) {
  const std::uint64_t n = (std::uint64_t)state.range(0);
  std::vector<float> a(n, 1.f), b(n);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), n * sizeof(float));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((std::int64_t)(state.iterations() * n * sizeof(float)));
}
// The same with a fresh destination each time, as every crop and permutation has to fault its pages in.
void BM_alloc_memcpy(benchmark::State &state) {
  const std::uint64_t n = (std::uint64_t)state.range(0);
  std::vector<float> a(n, 1.f);
  for (auto _ : state) {
    // new float[n] leaves the values unset, so the memcpy is the first write to them. A zeroing
    // allocation such as std::make_unique would add a second pass over the buffer. Allocation and
    // release both fall inside the timing.
    std::unique_ptr<float[]> b(new float[n]);
    std::memcpy(b.get(), a.data(), n * sizeof(float));
    benchmark::DoNotOptimize(b.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((std::int64_t)(state.iterations() * n * sizeof(float)));
}
// The first size is 4400 * 3400 * 3 = 44,880,000 floats, the second 4000 * 3000 * 3 = 36,000,000.
// The cast comes first so that the products are formed in 64 bits.
BENCHMARK(BM_alloc_memcpy)->Arg((std::int64_t)(W + 2 * margin) * (H + 2 * margin) * S)->Arg((std::int64_t)W * H * S)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The crop result (W + 2 margin) x (H + 2 margin) x 3, and the whole image.
BENCHMARK(BM_memcpy)->Arg((std::int64_t)(W + 2 * margin) * (H + 2 * margin) * S)->Arg((std::int64_t)W * H * S)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_crop_boundary(benchmark::State &state) {
  const Lumo<float> &img = source();
  const unsigned int code = (unsigned int)state.range(0);
  // Both corners are inclusive, hence the - 1: x runs from -200 to 4199, which makes 4400 columns.
  const int x0 = -margin, y0 = -margin, x1 = (int)W + margin - 1, y1 = (int)H + margin - 1;
  {
    const Lumo<float> res = img.get_crop(x0, y0, 0, 0, x1, y1, 0, S - 1, code);
    // Spot checks: an inside value, and the value left of the first column under each code.
    check(res(margin + 5, margin + 7, 0, 1) == img(5, 7, 0, 1), "inside value");
    // Result column margin - 1 is source column -200 + 199 = -1, and result row margin is source
    // row 0.
    const float left = res(margin - 1, margin, 0, 2);
    // Indexed by the boundary code: 0 gives zero, 1 the nearest edge value, 2 wraps round to the
    // last column, and 3 mirrors. One pixel out, the mirror lands on column 0 too, so codes 1 and
    // 3 expect the same value.
    const float expected[4] = {0, img(0, 0, 0, 2), img(W - 1, 0, 0, 2), img(0, 0, 0, 2)};
    check(left == expected[code], "boundary value");
  }
  for (auto _ : state) {
    Lumo<float> res = img.get_crop(x0, y0, 0, 0, x1, y1, 0, S - 1, code);
    benchmark::DoNotOptimize(res.data());
  }
  // iterations() leads the product to keep it in 64 bits: one pass is 179,520,000 bytes, and 24
  // passes already exceed 32 bits.
  state.SetBytesProcessed((std::int64_t)(state.iterations() * (W + 2 * margin) * (H + 2 * margin) * S * sizeof(float)));
}
BENCHMARK(BM_crop_boundary)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_crop_inside(benchmark::State &state) {
  const Lumo<float> &img = source();
  for (auto _ : state) {
    // The rectangle is exactly the image, so no coordinate falls outside and boundary code 1 never
    // has a value to supply.
    Lumo<float> res = img.get_crop(0, 0, 0, 0, W - 1, H - 1, 0, S - 1, 1);
    benchmark::DoNotOptimize(res.data());
  }
  state.SetBytesProcessed((std::int64_t)(state.iterations() * W * H * S * sizeof(float)));
}
BENCHMARK(BM_crop_inside)->Unit(benchmark::kMillisecond)->UseRealTime();

// Shared by the permutation cases. The untimed first call checks only the number of values, which
// any reordering of axes must keep.
void permute(benchmark::State &state, const Lumo<float> &img, const char *order) {
  {
    const Lumo<float> res = img._permute_axes(order, 0.f);
    check(res.size() == img.size(), "size");
  }
  for (auto _ : state) {
    Lumo<float> res = img._permute_axes(order, 0.f);
    benchmark::DoNotOptimize(res.data());
  }
  state.SetBytesProcessed((std::int64_t)(state.iterations() * img.size() * sizeof(float)));
}

void BM_permute_planes(benchmark::State &state, const char *order) { permute(state, source(), order); }
// The second macro argument only names the case; the string after it is what arrives as order.
BENCHMARK_CAPTURE(BM_permute_planes, yzcx, "yzcx")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_permute_planes, cxyz, "cxyz")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_permute_planes, yxzc, "yxzc")->Unit(benchmark::kMillisecond)->UseRealTime();

// The host editor's form: 3 x W x H interleaved pixels to planes.
void BM_permute_interleaved_yzcx(benchmark::State &state) {
  // Static because the library may call this function several times while it settles the iteration
  // count. The 4000x3000x1x3 source becomes 3x4000x3000x1 here, and "yzcx" turns that back into
  // 4000x3000x1x3.
  static const Lumo<float> pixels = source()._permute_axes("cxyz", 0.f);
  {
    const Lumo<float> planes = pixels._permute_axes("yzcx", 0.f);
    check(planes(17, 9, 0, 2) == source()(17, 9, 0, 2), "round trip");
  }
  permute(state, pixels, "yzcx");
}
BENCHMARK(BM_permute_interleaved_yzcx)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
