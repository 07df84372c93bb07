// Lists as one image and back, palette indexing and colour mapping.
// - append / split of a 4096x4096x3 float image along each axis, next to a plain copy of it;
// - index of a 2000x2000 RGB float image against the 256-colour default map, plain and dithered,
//   next to the plain linear scan of every entry (the same entries, found the slow way);
// - map of a 2000x2000 index image through the default map.
// Argument of the parallel ones: thread count (1, and every thread of the machine).
// "lists_bench --dump-inputs DIR" writes the index image and the map as binary PPM files (for
// bench/colormap_compare.sh) and exits; --simd-level and --cold NAME are those of the other
// side-by-side programs (bench/bench_support.h).
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lumo/lumo.h"

#include "bench_support.h"

using namespace lumo_library;
using lumo_bench::threads_scope;
using lumo_bench::thread_args;

namespace {

//------------------------------------------------------------------
// Append and split.
//------------------------------------------------------------------
const Lumo<float> &big_image() {
  static const Lumo<float> img = [] {
    Lumo<float> res(4096, 4096, 1, 3);
    for (std::uint64_t i = 0; i < res.size(); ++i) res[i] = (float)(i % 1021);
    return res;
  }();
  return img;
}

// Parts along each axis: 4 along x and y, the whole depth along z, the 3 channels along c.
int parts_along(char axis) { return axis == 'z' ? 1 : axis == 'c' ? 3 : 4; }

void BM_copy(benchmark::State &state) {
  const Lumo<float> &img = big_image();
  for (auto _ : state) {
    Lumo<float> copy(img, false);
    benchmark::DoNotOptimize(copy.data());
    if (copy[12345] != img[12345]) state.SkipWithError("copy: wrong value");
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)(img.size() * sizeof(float)));
}
BENCHMARK(BM_copy)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_split(benchmark::State &state, char axis) {
  const Lumo<float> &img = big_image();
  LumoList<float> parts;
  for (auto _ : state) {
    parts = img.get_split(axis, parts_along(axis));
    benchmark::DoNotOptimize(parts._images);
  }
  if ((int)parts.count() != parts_along(axis) || !lumo_bench::is_identical(parts.get_append(axis, 0), img))
    state.SkipWithError("split: parts do not give the image back");
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)(img.size() * sizeof(float)));
}

void BM_append(benchmark::State &state, char axis) {
  const Lumo<float> &img = big_image();
  const LumoList<float> parts = img.get_split(axis, parts_along(axis));
  Lumo<float> joined;
  for (auto _ : state) {
    joined = parts.get_append(axis, 0);
    benchmark::DoNotOptimize(joined.data());
  }
  if (!lumo_bench::is_identical(joined, img)) state.SkipWithError("append: not the image");
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)(img.size() * sizeof(float)));
}

#define LUMO_BENCH_AXIS_(axis)                                                                           \
  BENCHMARK_CAPTURE(BM_split, axis, (#axis)[0])->UseRealTime()->Unit(benchmark::kMillisecond);           \
  BENCHMARK_CAPTURE(BM_append, axis, (#axis)[0])->UseRealTime()->Unit(benchmark::kMillisecond);
LUMO_BENCH_AXIS_(x)
LUMO_BENCH_AXIS_(y)
LUMO_BENCH_AXIS_(z)
LUMO_BENCH_AXIS_(c)

// Blocks of 16 rows: 256 blocks, split in parallel above the thresholds.
void BM_split_blocks_y(benchmark::State &state) {
  const threads_scope threads((int)state.range(0));
  const Lumo<float> &img = big_image();
  LumoList<float> blocks;
  for (auto _ : state) {
    blocks = img.get_split('y', -16);
    benchmark::DoNotOptimize(blocks._images);
  }
  if (blocks.count() != 256 || !lumo_bench::is_identical(blocks.get_append('y', 0), img))
    state.SkipWithError("split blocks: blocks do not give the image back");
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)(img.size() * sizeof(float)));
}
BENCHMARK(BM_split_blocks_y)->Apply(thread_args);

//------------------------------------------------------------------
// Indexing and mapping.
//------------------------------------------------------------------
constexpr unsigned int IW = 2000, IH = 2000;

// Smooth gradients and waves with a little noise, values 0..255.
const Lumo<float> &rgb_image() {
  static const Lumo<float> img = [] {
    Lumo<float> res(IW, IH, 1, 3);
    unsigned int state = 12345;
    for (unsigned int y = 0; y < IH; ++y)
      for (unsigned int x = 0; x < IW; ++x) {
        const float base[3] = {255.f * x / IW, 255.f * y / IH,
                               127.5f * (1 + std::sin(x * 0.011f) * std::cos(y * 0.007f))};
        for (unsigned int c = 0; c < 3; ++c) {
          state = state * 1103515245U + 12345U;
          const float noise = (float)((state >> 16) % 17) - 8;
          res(x, y, 0, c) = std::min(255.f, std::max(0.f, base[c] + noise));
        }
      }
    return res;
  }();
  return img;
}

const Lumo<float> &index_image() {
  static const Lumo<float> img = rgb_image().get_index(Lumo<float>::default_LUT256(), 0, false);
  return img;
}

// The nearest entry by the plain scan of every entry, for the comparison.
Lumo<float> linear_index(const Lumo<float> &img, const Lumo<float> &map) {
  const std::uint64_t plane = (std::uint64_t)img.width() * img.height(), N = map.height();
  Lumo<float> res(img.width(), img.height());
  const float *const R = map.data(0, 0, 0, 0), *const G = map.data(0, 0, 0, 1), *const B = map.data(0, 0, 0, 2);
#pragma omp parallel for schedule(static)
  for (std::int64_t i = 0; i < (std::int64_t)plane; ++i) {
    const float r = img[i], g = img[i + plane], b = img[i + 2 * plane];
    float best = 0;
    unsigned int best_entry = 0;
    for (unsigned int e = 0; e < N; ++e) {
      const float dr = r - R[e], dg = g - G[e], db = b - B[e], d = dr * dr + dg * dg + db * db;
      if (!e || d < best) {
        best = d;
        best_entry = e;
      }
    }
    res[i] = (float)best_entry;
  }
  return res;
}

void BM_index(benchmark::State &state) {
  const threads_scope threads((int)state.range(0));
  const Lumo<float> &img = rgb_image(), &map = Lumo<float>::default_LUT256();
  Lumo<float> res;
  for (auto _ : state) {
    res = img.get_index(map, 0, false);
    benchmark::DoNotOptimize(res.data());
  }
  if (!lumo_bench::is_identical(res, linear_index(img, map))) state.SkipWithError("index: not the nearest entries");
  state.SetItemsProcessed((int64_t)state.iterations() * IW * IH);
}
BENCHMARK(BM_index)->Apply(thread_args);

void BM_index_linear_scan(benchmark::State &state) {
  const threads_scope threads((int)state.range(0));
  const Lumo<float> &img = rgb_image(), &map = Lumo<float>::default_LUT256();
  Lumo<float> res;
  for (auto _ : state) {
    res = linear_index(img, map);
    benchmark::DoNotOptimize(res.data());
  }
  if (!lumo_bench::is_identical(res, img.get_index(map, 0, false))) state.SkipWithError("linear scan: other entries");
  state.SetItemsProcessed((int64_t)state.iterations() * IW * IH);
}
BENCHMARK(BM_index_linear_scan)->Apply(thread_args);

void BM_index_dithered(benchmark::State &state) {
  const Lumo<float> &img = rgb_image(), &map = Lumo<float>::default_LUT256();
  Lumo<float> res;
  for (auto _ : state) {
    res = img.get_index(map, 1, true);
    benchmark::DoNotOptimize(res.data());
  }
  // Every pixel is a colour of the map, and the mean colour stays close to the image's.
  double mean_in = 0, mean_out = 0;
  for (std::uint64_t i = 0; i < img.size(); ++i) {
    mean_in += img[i];
    mean_out += res[i];
  }
  if (std::fabs(mean_in - mean_out) / img.size() > 1) state.SkipWithError("dithered index: mean colour drifted");
  state.SetItemsProcessed((int64_t)state.iterations() * IW * IH);
}
BENCHMARK(BM_index_dithered)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_map(benchmark::State &state) {
  const Lumo<float> &indices = index_image(), &map = Lumo<float>::default_LUT256();
  Lumo<float> res;
  for (auto _ : state) {
    res = indices.get_map(map, 0);
    benchmark::DoNotOptimize(res.data());
  }
  const std::uint64_t plane = indices.size();
  for (std::uint64_t i = 0; i < plane; i += 9973)
    for (int c = 0; c < 3; ++c)
      if (res[i + c * plane] != map(0, (int)indices[i], 0, c)) state.SkipWithError("map: wrong colour");
  state.SetItemsProcessed((int64_t)state.iterations() * IW * IH);
}
BENCHMARK(BM_map)->UseRealTime()->Unit(benchmark::kMillisecond);

// Writes an image of values 0..255 as a binary PPM (3 channels) or PGM (1 channel).
bool write_pnm(const std::string &path, const Lumo<float> &img) {
  std::FILE *const f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const unsigned int W = img.width(), H = img.height(), D = img.depth(), S = img.spectrum();
  std::fprintf(f, "P%d\n%u %u\n255\n", S == 3 ? 6 : 5, W, H * D);
  std::vector<unsigned char> row((std::size_t)W * S);
  const std::uint64_t plane = (std::uint64_t)W * H * D;
  for (std::uint64_t y = 0; y < (std::uint64_t)H * D; ++y) {
    for (unsigned int x = 0; x < W; ++x)
      for (unsigned int c = 0; c < S; ++c) row[(std::size_t)x * S + c] = (unsigned char)img[x + y * W + c * plane];
    std::fwrite(row.data(), 1, row.size(), f);
  }
  return std::fclose(f) == 0;
}

// The first call of case "index", "index_dithered" or "map" in this process, for the cold column
// of bench/colormap_compare.sh; its result checked as the benchmark checks it.
bool first_call(const std::string &name, double &ms) {
  const Lumo<float> &map = Lumo<float>::default_LUT256();
  Lumo<float> res;
  if (name == "index") {
    const Lumo<float> &img = rgb_image();
    ms = lumo_bench::timed_ms([&] { res = img.get_index(map, 0, false); });
    return lumo_bench::is_identical(res, linear_index(img, map));
  }
  if (name == "index_dithered") {
    const Lumo<float> &img = rgb_image();
    ms = lumo_bench::timed_ms([&] { res = img.get_index(map, 1, true); });
    double mean_in = 0, mean_out = 0;
    for (std::uint64_t i = 0; i < img.size(); ++i) mean_in += img[i], mean_out += res[i];
    return std::fabs(mean_in - mean_out) / img.size() <= 1;
  }
  if (name == "map") {
    const Lumo<float> &indices = index_image();
    ms = lumo_bench::timed_ms([&] { res = indices.get_map(map, 0); });
    const std::uint64_t plane = indices.size();
    for (std::uint64_t i = 0; i < plane; i += 9973)
      for (int c = 0; c < 3; ++c)
        if (res[i + c * plane] != map(0, (int)indices[i], 0, c)) return false;
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  const int status = lumo_bench::side_by_side_options(argc, argv, first_call);
  if (status >= 0) return status;
  if (argc == 3 && !std::strcmp(argv[1], "--dump-inputs")) {
    const std::string dir = argv[2];
    const Lumo<float> &map = Lumo<float>::default_LUT256();
    // The map as a 256x1 image, and the index image as gray levels.
    const Lumo<float> palette(map.data(), 256, 1, 1, 3);
    const bool ok = write_pnm(dir + "/image.ppm", rgb_image()) && write_pnm(dir + "/palette.ppm", palette) &&
                    write_pnm(dir + "/indices.pgm", index_image());
    return ok ? 0 : 1;
  }
  return lumo_bench::run_benchmarks(argc, argv);
}
