// The plug-in's layer exchange without the editor: a 6000x4000 RGB layer's bytes to channel
// planes and back through the band pipeline, with a memcpy standing for the protocol of each band.
// The limit is a memcpy of the planes' bytes. Argument: thread count.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstring>
#include <vector>

#include "frov_qt/processing/band_pipeline.h"
#include "frov_qt/processing/layer_pixels.h"
#include "lumo/lumo.h"

#include "bench_support.h"

using namespace lumo_library;
using lumo_bench::thread_args;
using lumo_bench::threads_scope;

namespace {

// Times the move of an interleaved byte layer into float planes and back, in bands of rows that
// pass through a few reusable slot buffers. Both reads go through one routine and differ in
// whether the planes are built inside the timed loop or kept between rounds; the write runs the
// two stages in the opposite order. Data and slots are made before timing starts, and one value in
// the last row is compared, so the end of the layer must have arrived.
constexpr unsigned int W = 6000, H = 4000, S = 3, BandRows = 128, Slots = 8;
constexpr std::uint64_t N = (std::uint64_t)W * H * S;
// 4000 is not a multiple of 128: 31 full bands end at row 3968 and 32 rows remain. The stages
// therefore take their rows from band() and copy y1 - y0 of them, not BandRows.
const FrovQt::RowBands Bands = {0, H, BandRows};

std::vector<unsigned char> pattern() {
  std::vector<unsigned char> v(N);
  for (std::uint64_t i = 0; i < N; ++i) v[i] = (unsigned char)(i * 7 % 251);
  return v;
}

// Bytes are counted as floats even where the layer side holds single bytes: 288,000,000 per round,
// so the rates compare directly with BM_memcpy.
void count(benchmark::State &state) {
  state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)N);
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)(N * sizeof(float)));
}

void BM_memcpy(benchmark::State &state) {
  const int threads = (int)state.range(0);
  std::vector<float> src(N, 1.f), dst(N, 0.f);
  for (auto _ : state) {
#pragma omp parallel num_threads(threads)
    {
      const int t = omp_get_thread_num(), T = omp_get_num_threads();
      // The division comes last, so one thread's end is the next one's start and no value is
      // skipped or copied twice, even when T does not divide N.
      const std::uint64_t b = N * t / T, e = N * (t + 1) / T;
      std::memcpy(dst.data() + b, src.data() + b, (e - b) * sizeof(float));
    }
    benchmark::ClobberMemory();
  }
  count(state);
}

// A read: bands copied in on the calling thread, converted into planes by the others.
void read(const std::vector<unsigned char> &layer, std::vector<std::vector<unsigned char>> &slots, Lumo<float> &img,
          bool fresh) {
  FrovQt::runBandPipeline(
      Bands.count(), Slots, FrovQt::SerialStage::First, true,
      [&](unsigned int b, unsigned int s) {
        unsigned int y0, y1;
        Bands.band(b, y0, y1);
        std::memcpy(slots[s].data(), layer.data() + (std::uint64_t)y0 * W * S, (std::uint64_t)(y1 - y0) * W * S);
      },
      [&](unsigned int b, unsigned int s) {
        unsigned int y0, y1;
        Bands.band(b, y0, y1);
        if (fresh) FrovQt::mapPlaneRows(img, y0, y1);
        FrovQt::interleavedRowsToPlanes(slots[s].data(), y0, y1, 1.0f, img);
      });
}

// A slot holds one full band, 128 * 6000 * 3 = 2,304,000 bytes; a shorter band leaves its tail
// unused.
std::vector<std::vector<unsigned char>> newSlots() {
  return std::vector<std::vector<unsigned char>>(Slots, std::vector<unsigned char>((std::size_t)BandRows * W * S));
}

void BM_read_into_new_planes(benchmark::State &state) {
  const threads_scope scope((int)state.range(0));
  const std::vector<unsigned char> layer = pattern();
  auto slots = newSlots();
  for (auto _ : state) {
    Lumo<float> img(W, H, 1, S);
    read(layer, slots, img, true);
    // Checked inside the loop, because these planes are gone at the end of the round.
    if (img(5, 3999, 0, 2) != layer[(3999 * W + 5) * S + 2]) state.SkipWithError("wrong value");
  }
  count(state);
}

void BM_read_into_kept_planes(benchmark::State &state) {
  const threads_scope scope((int)state.range(0));
  const std::vector<unsigned char> layer = pattern();
  auto slots = newSlots();
  // Filling with zeros writes to the planes before timing starts, unlike the planes of the other
  // read.
  Lumo<float> img(W, H, 1, S, 0.f);
  for (auto _ : state) read(layer, slots, img, false);
  if (img(5, 3999, 0, 2) != layer[(3999 * W + 5) * S + 2]) state.SkipWithError("wrong value");
  count(state);
}

// A write: planes converted into bands by the other threads, copied out on the calling thread.
void BM_write(benchmark::State &state) {
  const threads_scope scope((int)state.range(0));
  std::vector<unsigned char> layer(N);
  auto slots = newSlots();
  Lumo<float> img(W, H, 1, S);
  // The offset of -0.4 tests rounding: the value checked below is 165.6 in its plane and must
  // arrive as 166, where truncation would give 165.
  for (unsigned int c = 0; c < S; ++c)
    for (unsigned int y = 0; y < H; ++y)
      for (unsigned int x = 0; x < W; ++x) img(x, y, 0, c) = (float)((x + y + c) % 256) - 0.4f;
  for (auto _ : state) {
    // The serial copy is still the first callback, though SerialStage::Last runs it after the
    // conversion of its band.
    FrovQt::runBandPipeline(
        Bands.count(), Slots, FrovQt::SerialStage::Last, true,
        [&](unsigned int b, unsigned int s) {
          unsigned int y0, y1;
          Bands.band(b, y0, y1);
          std::memcpy(layer.data() + (std::uint64_t)y0 * W * S, slots[s].data(), (std::uint64_t)(y1 - y0) * W * S);
        },
        [&](unsigned int b, unsigned int s) {
          unsigned int y0, y1;
          Bands.band(b, y0, y1);
          FrovQt::planesToInterleavedRows(img, y0, y1, slots[s].data());
        });
    benchmark::ClobberMemory();
  }
  if (layer[(3999 * W + 5) * S + 2] != (5 + 3999 + 2) % 256) state.SkipWithError("wrong value");
  count(state);
}

BENCHMARK(BM_memcpy)->Apply(thread_args);
BENCHMARK(BM_read_into_new_planes)->Apply(thread_args);
BENCHMARK(BM_read_into_kept_planes)->Apply(thread_args);
BENCHMARK(BM_write)->Apply(thread_args);

}  // namespace

BENCHMARK_MAIN();
