// Statistics pass on a large float image, next to copying the same bytes.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lumo/lumo.h"

using namespace lumo_library;

namespace {

// Times the statistics pass of a 4096 x 4096 x 3 float image and, as its lower bound, a plain copy
// of the same bytes. Both benchmarks take the shared input before their loop, so filling it is not
// timed, and both set the OpenMP thread count from their argument and put it back afterwards. A
// wrong result ends the process with status 1.
const unsigned int W = 4096, H = 4096, C = 3;
// Offsets into the flat buffer. With 16777216 values per channel, the minimum lands at x 334, y
// 3014, channel 0 and the maximum at x 2561, y 1573, channel 2.
const std::uint64_t min_offset = 12345678, max_offset = 40000001;

const Lumo<float> &input() {
  static const Lumo<float> img = [] {
    Lumo<float> im(W, H, 1, C);
    std::uint32_t state = 1;
    for (float &v : im) {
      state = state * 1664525u + 1013904223u;
      // The shift leaves 24 bits, which a float holds exactly, so no value rounds up to 1.
      v = (float)(state >> 8) / 16777216.0f;  // [0, 1)
    }
    // Both planted values lie outside the random range, so each extreme has a single possible
    // position.
    im[min_offset] = -1;
    im[max_offset] = 2;
    return im;
  }();
  return img;
}

int all_threads() { return omp_get_num_procs(); }

void check_stats(const Lumo<double> &st) {
  const std::uint64_t wh = (std::uint64_t)W * H;
  // The extremes are exact, while mean and variance are compared with those of a uniform
  // distribution, 1/2 and 1/12, within a tolerance.
  const bool ok = st.size() == 14 && st[0] == -1 && st[1] == 2 && std::fabs(st[2] - 0.5) < 1e-3 &&
                  std::fabs(st[3] - 1.0 / 12) < 1e-3 && st[4] == (double)(min_offset % W) &&
                  st[5] == (double)(min_offset % wh / W) && st[7] == (double)(min_offset / wh) &&
                  st[8] == (double)(max_offset % W) && st[9] == (double)(max_offset % wh / W) &&
                  st[11] == (double)(max_offset / wh);
  if (!ok) {
    std::fprintf(stderr, "stats_bench: wrong statistics vector\n");
    std::exit(1);
  }
}

void BM_get_stats(benchmark::State &state) {
  const Lumo<float> &img = input();
  const int saved = omp_get_max_threads();
  omp_set_num_threads((int)state.range(0));
  for (auto _ : state) {
    Lumo<double> st = img.get_stats();
    benchmark::DoNotOptimize(st.data());
    state.PauseTiming();
    check_stats(st);
    state.ResumeTiming();
  }
  omp_set_num_threads(saved);
  state.SetBytesProcessed((std::int64_t)state.iterations() * (std::int64_t)(img.size() * sizeof(float)));
}

// The floor for any pass over the image: copying its bytes, split over the same threads.
void BM_memcpy(benchmark::State &state) {
  const Lumo<float> &img = input();
  Lumo<float> dst(W, H, 1, C);
  const int saved = omp_get_max_threads();
  omp_set_num_threads((int)state.range(0));
  const std::uint64_t bytes = img.size() * sizeof(float);
  for (auto _ : state) {
    // Ranges count bytes, not floats, hence the char pointers.
    lumo::parallel_ranges(bytes, state.range(0) > 1, [&](std::uint64_t b, std::uint64_t e) {
      std::memcpy((char *)dst.data() + b, (const char *)img.data() + b, e - b);
    });
    benchmark::ClobberMemory();
  }
  omp_set_num_threads(saved);
  // Compared once after the loop, outside the timing.
  if (std::memcmp(dst.data(), img.data(), bytes)) {
    std::fprintf(stderr, "stats_bench: copy differs\n");
    std::exit(1);
  }
  state.SetBytesProcessed((std::int64_t)state.iterations() * (std::int64_t)bytes);
}

}  // namespace

// Real time is reported because the work is spread over several threads.
BENCHMARK(BM_get_stats)->Arg(1)->Arg(all_threads())->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_memcpy)->Arg(1)->Arg(all_threads())->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
