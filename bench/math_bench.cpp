// Expression engine: formula fills of a 4096x4096x1x3 float image against hand-written OpenMP
// loops doing the same computation, on 1, 2, 4 and all threads (the core of the language and its
// function library); and the compile time of a large expression made of macros.
//
// Each fill is checked against the hand-written result (bit for bit) before it is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <omp.h>
#include <string>

#include "bench/bench_support.h"
#include "lumo/lumo.h"
#include "lumo/math/math_parser.h"

using namespace lumo_library;

namespace {
const unsigned int W = 4096, H = 4096, S = 3;

// The last five use the function library: a norm, the median of the 3x3 neighbourhood, a 3x3
// matrix times the pixel, reductions of the 9 neighbours, and the modulus of a complex number.
const char *const formulas[] = {
  "cos(x/w*pi)*sin(y/h*pi)*255",
  "x*y+c",
  "[x,y,x*y]",
  "(i(x-1,y)+i(x+1,y))/2",
  "norm(I)",
  "med(j(-1,-1),j(0,-1),j(1,-1),j(-1,0),i,j(1,0),j(-1,1),j(0,1),j(1,1))",
  "mul([1,0.5,0.25,0,1,0.5,0.25,0,1],I,1)",
  "V=[j(-1,-1),j(0,-1),j(1,-1),j(-1,0),i,j(1,0),j(-1,1),j(0,1),j(1,1)];avg(V)+max(V)-min(V)",
  "cabs([i,j(1,0)])",
};
const int formula_count = sizeof(formulas) / sizeof(*formulas);

Lumo<float> &source() {
  static Lumo<float> img = [] {
    Lumo<float> res(W, H, 1, S);
    for (std::uint64_t k = 0; k < res.size(); ++k) res[k] = (float)((k * 2654435761ULL) % 1000) / 4;
    return res;
  }();
  return img;
}

// The value at (x + dx, y + dy) of channel plane src, 0 outside.
inline double at(const float *const plane, const int x, const int y) {
  return x >= 0 && y >= 0 && x < (int)W && y < (int)H ? (double)plane[(std::size_t)y * W + x] : 0.0;
}

// The same computations, written by hand.
void by_hand(const int formula, const Lumo<float> &in, Lumo<float> &out) {
  float *const p = out._data;
  const float *const q = in._data;
  const double w = W, h = H, pi = 3.141592653589793;
  const std::size_t plane = (std::size_t)W * H;
#pragma omp parallel for schedule(static)
  for (int r = 0; r < (int)(H * S); ++r) {
    const int y = r % H, c = r / H;
    float *const row = p + (std::size_t)r * W;
    const float *const src = q + (std::size_t)r * W, *const channel = q + (std::size_t)c * plane;
    switch (formula) {
      case 0:
        for (unsigned int x = 0; x < W; ++x) row[x] = (float)(std::cos(x / w * pi) * std::sin(y / h * pi) * 255);
        break;
      case 1:
        for (unsigned int x = 0; x < W; ++x) row[x] = (float)((double)x * y + c);
        break;
      case 2:
        for (unsigned int x = 0; x < W; ++x) row[x] = (float)(c == 0 ? x : c == 1 ? y : (double)x * y);
        break;
      case 3:
        for (unsigned int x = 0; x < W; ++x) {
          const double a = x ? src[x - 1] : 0.0, b = x + 1 < W ? src[x + 1] : 0.0;
          row[x] = (float)((a + b) / 2);
        }
        break;
      case 4: {
        const float *const pr = q + (std::size_t)y * W, *const pg = pr + plane, *const pb = pg + plane;
        for (unsigned int x = 0; x < W; ++x) {
          const double R = pr[x], G = pg[x], B = pb[x];
          row[x] = (float)std::sqrt(R * R + G * G + B * B);
        }
        break;
      }
      case 5:
      case 7:
        for (int x = 0; x < (int)W; ++x) {
          double v[9];
          for (int k = 0; k < 9; ++k) v[k] = at(channel, x + k % 3 - 1, y + k / 3 - 1);
          if (formula == 5) {
            std::nth_element(v, v + 4, v + 9);
            row[x] = (float)v[4];
          } else {
            double sum = v[0], lo = v[0], hi = v[0];
            for (int k = 1; k < 9; ++k) {
              sum += v[k];
              if (v[k] < lo) lo = v[k];
              if (v[k] > hi) hi = v[k];
            }
            row[x] = (float)(sum / 9 + hi - lo);
          }
        }
        break;
      case 6:
        // The vector result: one pass writes the three channels of a row.
        if (c) break;
        for (unsigned int x = 0; x < W; ++x) {
          const std::size_t o = (std::size_t)y * W + x;
          const double R = q[o], G = q[o + plane], B = q[o + 2 * plane];
          p[o] = (float)(R + 0.5 * G + 0.25 * B);
          p[o + plane] = (float)(0 * R + G + 0.5 * B);
          p[o + 2 * plane] = (float)(0.25 * R + 0 * G + B);
        }
        break;
      default:
        for (int x = 0; x < (int)W; ++x) {
          const double a = src[x], b = at(channel, x + 1, y), ma = std::fabs(a), mb = std::fabs(b);
          const double m = ma >= mb ? ma : mb, t = ma >= mb ? b : a, u = t / m;
          row[x] = m == 0 ? 0.0f : (float)(m * std::sqrt(u * u + 1));
        }
    }
  }
}

void set_threads(benchmark::State &state) {
  const int threads = state.range(1) ? (int)state.range(1) : omp_get_num_procs();
  omp_set_num_threads(threads);
  state.counters["threads"] = threads;
}

void report(benchmark::State &state) {
  state.counters["ns_per_value"] =
      benchmark::Counter((double)W * H * S * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_engine_fill(benchmark::State &state) {
  const int formula = (int)state.range(0);
  set_threads(state);
  const Lumo<float> &in = source();
  Lumo<float> img(in), expected(in);
  by_hand(formula, in, expected);
  img._fill_formula(formulas[formula], nullptr, nullptr, "fill", nullptr);
  if (std::memcmp(img._data, expected._data, sizeof(float) * img.size())) {
    state.SkipWithError("the fill differs from the hand-written loop");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(img._data, in._data, sizeof(float) * img.size());
    state.ResumeTiming();
    img._fill_formula(formulas[formula], nullptr, nullptr, "fill", nullptr);
    benchmark::DoNotOptimize(img._data);
  }
  state.SetLabel(formulas[formula]);
  report(state);
}

void BM_hand_loop(benchmark::State &state) {
  const int formula = (int)state.range(0);
  set_threads(state);
  const Lumo<float> &in = source();
  Lumo<float> img(in);
  for (auto _ : state) {
    by_hand(formula, in, img);
    benchmark::DoNotOptimize(img._data);
  }
  state.SetLabel(formulas[formula]);
  report(state);
}

// About 100 KB of text: 60 macros built on one another, then calls of all of them.
std::string macro_heavy_expression() {
  std::string text = "m0(a,b)=a*b+sin(a)-b;";
  for (int k = 1; k < 60; ++k)
    text += "m" + std::to_string(k) + "(a,b)=m" + std::to_string(k - 1) + "(a,b+" + std::to_string(k) +
            ")*0.5+(a>b?a:b);";
  text += "s=0;";
  for (int k = 0; text.size() < 100000; ++k)
    text += "s+=m" + std::to_string(k % 4) + "(x+" + std::to_string(k) + ",y*" + std::to_string(k % 7) +
            ")+if(c>" + std::to_string(k % 3) + ",i(x+1,y),j(0,1));";
  return text + "s";
}

void BM_compile_macro_heavy(benchmark::State &state) {
  const std::string text = macro_heavy_expression();
  const Lumo<float> &in = source();
  for (auto _ : state) {
    Lumo<float>::_lumo_math_parser mp(text.c_str(), "fill", in);
    benchmark::DoNotOptimize(mp.result_ptr);
  }
  state.counters["kilobytes"] = (double)text.size() / 1000;
}
}  // namespace

// Each fill runs right after its hand-written loop, so that a change of the machine's load
// between them weighs less on their ratio.
int main(int argc, char **argv) {
  if (argc == 2 && !std::strcmp(argv[1], "--simd-level")) {  // for bench/math_compare.sh
    std::printf("%s\n", lumo_bench::simd_level_name());
    return 0;
  }
  for (int f = 0; f < formula_count; ++f)
    for (const int threads : {1, 2, 4, 0}) {
      benchmark::RegisterBenchmark("BM_hand_loop", BM_hand_loop)
          ->Args({f, threads})->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark("BM_engine_fill", BM_engine_fill)
          ->Args({f, threads})->Unit(benchmark::kMillisecond)->UseRealTime();
    }
  benchmark::RegisterBenchmark("BM_compile_macro_heavy", BM_compile_macro_heavy)->Unit(benchmark::kMillisecond);
  return lumo_bench::run_benchmarks(argc, argv);
}
