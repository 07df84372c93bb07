// Drawing on 4096x4096x3 canvases: random lines, filled circles, filled polygons and a flood fill of the whole canvas.
// The shapes come from a fixed seed and are the ones bench/draw_compare.sh draws with the peers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_support.h"

using namespace lumo_library;

namespace {
constexpr int W = 4096, H = 4096;

// The generator the comparison script reproduces: x(n+1) = x(n) * 6364136223846793005 + 1442695040888963407
// (mod 2^64), values taken from the high 32 bits.
struct shape_source {
  // Each set below creates its own source and so restarts from this seed: changing one set leaves
  // the shapes of the others as they were.
  std::uint64_t state = 12345;
  unsigned int next(unsigned int range) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of such a generator repeat with short periods, so the remainder is taken from
    // the high half. range must not be 0.
    return (unsigned int)((state >> 32) % range);
  }
};

struct line_set {
  std::vector<int> v;  // x0, y0, x1, y1 per line
  line_set() {
    shape_source s;
    // The order of the draws defines the shapes. All four coordinates use W, which also suits y
    // because H is equal to it.
    for (int n = 0; n < 100000; ++n)
      for (int k = 0; k < 4; ++k) v.push_back((int)s.next(W));
  }
};
struct circle_set {
  std::vector<int> v;  // x, y, radius per circle
  circle_set() {
    shape_source s;
    for (int n = 0; n < 10000; ++n) {
      v.push_back((int)s.next(W));
      v.push_back((int)s.next(H));
      // The radius lies in 1 to 64, never 0. Centres can be anywhere on the canvas, so some
      // circles reach past its edge.
      v.push_back(1 + (int)s.next(64));
    }
  }
};
struct polygon_set {
  std::vector<Lumo<int>> v;  // six vertices in a 256-pixel box each
  polygon_set() {
    shape_source s;
    for (int n = 0; n < 10000; ++n) {
      // The box corner is at most 3839 and a vertex adds at most 255, so coordinates end at 4094
      // and every polygon stays inside the canvas.
      const int bx = (int)s.next(W - 256), by = (int)s.next(H - 256);
      // One column per vertex, with x in row 0 and y in row 1.
      Lumo<int> p(6, 2, 1, 1, 0);
      for (int k = 0; k < 6; ++k) {
        p(k, 0) = bx + (int)s.next(256);
        p(k, 1) = by + (int)s.next(256);
      }
      v.push_back(p);
    }
  }
};
// Built once, on first use, so the unsigned char and float cases draw identical lines.
const line_set &lines() {
  static const line_set l;
  return l;
}
const circle_set &circles() {
  static const circle_set c;
  return c;
}
const polygon_set &polygons() {
  static const polygon_set p;
  return p;
}

template<typename T> void BM_lines(benchmark::State &state) {
  const lumo_bench::threads_scope threads((int)state.range(0));
  // The second argument is a flag, not the opacity itself: 0 draws opaque, 1 at half opacity.
  const float opacity = state.range(1) ? 0.5f : 1.0f;
  Lumo<T> canvas(W, H, 1, 3, (T)0);
  const T colour[3] = {(T)200, (T)100, (T)50};
  // Fetched before the loop so that generating the lines is not timed.
  const std::vector<int> &v = lines().v;
  for (auto _ : state) {
    // The canvas is not cleared between passes, so at half opacity later passes blend over what
    // earlier ones left.
    for (std::size_t i = 0; i < v.size(); i += 4) canvas.draw_line(v[i], v[i + 1], v[i + 2], v[i + 3], colour, opacity);
    benchmark::DoNotOptimize(canvas.data());
  }
}

template<typename T> void BM_circles(benchmark::State &state) {
  const lumo_bench::threads_scope threads((int)state.range(0));
  Lumo<T> canvas(W, H, 1, 3, (T)0);
  const T colour[3] = {(T)200, (T)100, (T)50};
  const std::vector<int> &v = circles().v;
  for (auto _ : state) {
    for (std::size_t i = 0; i < v.size(); i += 3) canvas.draw_circle(v[i], v[i + 1], v[i + 2], colour);
    benchmark::DoNotOptimize(canvas.data());
  }
}

void BM_polygons(benchmark::State &state) {
  const lumo_bench::threads_scope threads((int)state.range(0));
  Lumo<float> canvas(W, H, 1, 3, 0.0f);
  const float colour[3] = {200, 100, 50};
  for (auto _ : state) {
    for (const Lumo<int> &p : polygons().v) canvas.draw_polygon(p, colour);
    benchmark::DoNotOptimize(canvas.data());
  }
}

void BM_flood_fill(benchmark::State &state) {
  const lumo_bench::threads_scope threads((int)state.range(0));
  Lumo<float> canvas(W, H, 1, 3, 0.0f);
  Lumo<unsigned char> region;
  const float colours[2][3] = {{200, 100, 50}, {0, 0, 0}};
  int k = 0;
  for (auto _ : state) {
    // k flips before it is used, so passes take colours 1, 0, 1, 0 and so on. From the second pass
    // on, each fill finds a canvas uniformly in the other colour, and the region to cover is again
    // the whole canvas.
    canvas.draw_fill(W / 2, H / 2, 0, colours[k ^= 1], 1, region);
    benchmark::DoNotOptimize(canvas.data());
  }
}

// With 8 threads this registers {1, 0}, {8, 0}, {1, 1} and {8, 1}. The test keeps a
// single-threaded machine from registering the same pair twice.
void thread_and_opacity_args(benchmark::internal::Benchmark *b) {
  for (int opacity = 0; opacity < 2; ++opacity) {
    b->Args({1, opacity});
    if (omp_get_max_threads() > 1) b->Args({omp_get_max_threads(), opacity});
  }
  b->UseRealTime()->Unit(benchmark::kMillisecond);
}
}  // namespace

// The arguments follow the name in the report: draw/lines/uchar/1/0 is one thread, opaque.
BENCHMARK_TEMPLATE(BM_lines, unsigned char)->Name("draw/lines/uchar")->Apply(thread_and_opacity_args);
BENCHMARK_TEMPLATE(BM_lines, float)->Name("draw/lines/float")->Apply(thread_and_opacity_args);
// thread_args supplies the thread count alone, which is enough here because these cases read only
// range(0). BM_lines also reads range(1) and needs the pairs.
BENCHMARK_TEMPLATE(BM_circles, unsigned char)->Name("draw/circles/uchar")->Apply(lumo_bench::thread_args);
BENCHMARK_TEMPLATE(BM_circles, float)->Name("draw/circles/float")->Apply(lumo_bench::thread_args);
BENCHMARK(BM_polygons)->Name("draw/polygons/float")->Apply(lumo_bench::thread_args);
BENCHMARK(BM_flood_fill)->Name("draw/flood_fill/float")->Apply(lumo_bench::thread_args);
// No cold cases: every case draws into a canvas made before its loop.
int main(int argc, char **argv) { return lumo_bench::side_by_side_main(argc, argv); }
