// The filters on a 6000x4000x3 picture, float and 8-bit, beside FFTW's own plan and a plain copy;
// each case times a first call on fresh memory, then checks that call's result at interior samples
// against a plain reference in double. bench/filters_compare.sh runs the same cases with OpenCV,
// scipy, numpy and libvips on the same picture. Threads: OMP_NUM_THREADS.
#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "lumo/core/cpu_features.h"
#include "lumo/core/parallel.h"
#include "lumo/lumo.h"

using namespace lumo_library;

namespace {

constexpr unsigned int W = 6000, H = 4000, S = 3;
const double pi = 3.14159265358979323846;

// The picture, in whole values 0..255 so that the float and the 8-bit pictures hold the same
// values: 250-pixel tiles, a triangle ramp and hashed noise. bench/filters_peers.py computes the
// same integers for the other tools.
int picture_value(std::uint32_t x, std::uint32_t y, std::uint32_t c) {
  std::uint32_t h = x * 0x9E3779B1u + y * 0x85EBCA77u + c * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  const int noise = (int)(h % 61) - 30, tile = (int)((x / 250 + y / 250 + c) % 2);
  const int t = (int)((x + 2 * y + 97 * c) % 512), ramp = t < 256 ? t : 511 - t;
  return std::min(255, std::max(0, 40 + 100 * tile + ramp * 100 / 255 + noise));
}

template<typename T>
Lumo<T> make_picture(unsigned int w, unsigned int h, unsigned int s) {
  Lumo<T> img(w, h, 1, s);
  lumo::parallel_for((std::uint64_t)h * s, true, [&](std::uint64_t row) {
    const unsigned int y = (unsigned int)(row % h), c = (unsigned int)(row / h);
    for (unsigned int x = 0; x < w; ++x) img(x, y, 0, c) = (T)picture_value(x, y, c);
  });
  return img;
}

template<typename T>
const Lumo<T> &picture() {
  static const Lumo<T> img = make_picture<T>(W, H, S);
  return img;
}

// One channel for the Fourier transforms, of the picture's size or of a prime-sided one.
const std::pair<unsigned int, unsigned int> fft_sizes[] = {{6000, 4000}, {6007, 4001}};

const Lumo<float> &fft_picture(unsigned int w, unsigned int h) {
  static std::map<std::pair<unsigned int, unsigned int>, Lumo<float>> made;
  Lumo<float> &img = made[{w, h}];
  if (img.is_empty()) img = make_picture<float>(w, h, 1);
  return img;
}

// Back to bytes as the plug-in writes a layer: clamped to [0, 255], rounded to nearest, NaN to 0.
Lumo<unsigned char> to_bytes(const Lumo<float> &img) {
  Lumo<unsigned char> out(img.width(), img.height(), img.depth(), img.spectrum());
  const float *const src = img.data();
  unsigned char *const dst = out.data();
  // Selects, not branches (the file is built without trapping math, so that they vectorise):
  // results of both signs would otherwise cost a mispredicted branch every other value.
  lumo::parallel_pass<float>(img.size(), [src, dst](std::uint64_t b, std::uint64_t e) {
    const float *__restrict const s = src + b;
    unsigned char *__restrict const d = dst + b;
    for (std::uint64_t i = 0; i < e - b; ++i) {
      float v = s[i] > 0.0f ? s[i] : 0.0f;
      v = v < 255.0f ? v : 255.0f;
      d[i] = (unsigned char)(int)(v + 0.5f);
    }
  });
  return out;
}

//----------------------------------------------------------------------
// Checks: the result at 997 samples away from the borders (the tools do not all treat borders
// alike), against a reference computed in double from the float picture.
//----------------------------------------------------------------------
struct sample {
  int x, y, c;
};

std::vector<sample> samples(int margin, unsigned int w = W, unsigned int h = H, unsigned int s = S) {
  std::vector<sample> v;
  for (std::uint64_t k = 0; k < 997; ++k)
    v.push_back({margin + (int)(k * 7919 % (w - 2 * margin)), margin + (int)(k * 104729 % (h - 2 * margin)),
                 (int)(k % s)});
  return v;
}

// The value of the picture at clamped coordinates.
double at(const Lumo<float> &img, int x, int y, int c) {
  return img(std::min(std::max(x, 0), img.width() - 1), std::min(std::max(y, 0), img.height() - 1), 0, c);
}

using reference = std::function<double(const Lumo<float> &, int, int, int)>;

struct tolerance {
  double max_error, mean_error;
};

// The largest error, or a message when the result is wrong.
template<typename T>
std::string check_image(const Lumo<T> &res, const reference &ref, int margin, tolerance tol, double &max_error) {
  const Lumo<float> &src = picture<float>();
  if (res.width() != src.width() || res.height() != src.height() || res.depth() != 1 || res.spectrum() != src.spectrum())
    return "result of another size";
  double sum = 0;
  max_error = 0;
  sample worst{};
  for (const sample &p : samples(margin)) {
    double expected = ref(src, p.x, p.y, p.c);
    if (sizeof(T) == 1) expected = std::min(255.0, std::max(0.0, expected));  // bytes saturate
    const double e = std::fabs((double)res(p.x, p.y, 0, p.c) - expected);
    sum += e;
    if (e > max_error) max_error = e, worst = p;
  }
  const double slack = sizeof(T) == 1 ? 1 : 0;  // bytes: rounded or truncated
  if (max_error > tol.max_error + slack || sum / 997 > tol.mean_error + slack) {
    char text[256];
    std::snprintf(text, sizeof text, "wrong result: error %.4g at (%d,%d,%d), mean %.4g", max_error, worst.x,
                  worst.y, worst.c, sum / 997);
    return text;
  }
  return "";
}

// The two-dimensional DFT of one channel at frequency (u, v), forward sign.
std::complex<double> dft_at(const Lumo<float> &img, unsigned int u, unsigned int v) {
  const unsigned int w = img.width(), h = img.height();
  std::vector<std::complex<double>> tx(w), ty(h);
  for (unsigned int k = 0; k < w; ++k) tx[k] = std::polar(1.0, -2 * pi * k / w);
  for (unsigned int k = 0; k < h; ++k) ty[k] = std::polar(1.0, -2 * pi * k / h);
  std::complex<double> sum = 0;
  for (unsigned int y = 0; y < h; ++y) {
    std::complex<double> row = 0;
    for (unsigned int x = 0; x < w; ++x) row += (double)img(x, y) * tx[(std::uint64_t)u * x % w];
    sum += row * ty[(std::uint64_t)v * y % h];
  }
  return sum;
}

// Frequencies checked: the mean, the lowest ones, the tiles' fundamental and a few others.
std::vector<std::pair<unsigned int, unsigned int>> fft_samples(unsigned int w, unsigned int h) {
  return {{0, 0}, {1, 0}, {0, 1}, {w / 500, h / 500}, {w / 500, 0}, {7, h - 3}, {w - 1, h - 1}, {w / 3, h / 7},
          {1234 % w, 567 % h}};
}

// The largest error relative to the channel's norm, or a message; `spectrum(u, v)` reads the result.
std::string check_fft(const Lumo<float> &img, const std::function<std::complex<double>(unsigned int, unsigned int)> &spectrum,
                      double &max_error) {
  double norm = 0;
  for (std::uint64_t i = 0; i < img.size(); ++i) norm += (double)img[i] * img[i];
  norm = std::sqrt(norm);
  max_error = 0;
  for (const auto &f : fft_samples(img.width(), img.height())) {
    const std::complex<double> expected = dft_at(img, f.first, f.second), got = spectrum(f.first, f.second);
    const double e = std::abs(got - expected);
    max_error = std::max(max_error, e / norm);
    // Single-precision transforms pass; a wrong one is off by about the norm.
    if (e > 1e-5 * std::abs(expected) + 1e-3 * norm) {
      char text[256];
      std::snprintf(text, sizeof text, "wrong result at frequency (%u,%u): (%g,%g) for (%g,%g)", f.first, f.second,
                    got.real(), got.imag(), expected.real(), expected.imag());
      return text;
    }
  }
  return "";
}

//----------------------------------------------------------------------
// Timing
//----------------------------------------------------------------------
double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Starts the thread team, so that a first call is not charged for it.
void warm_threads() {
  static float sink[4096];
  lumo::parallel_for(4096, true, [](std::uint64_t i) { sink[i] = (float)i; });
  benchmark::DoNotOptimize(sink);
}

// What the first call of a case gave: its time on fresh memory and the check of its result. Kept
// across the library's repeated calls of the benchmark function, of which only the first is cold.
struct first_call {
  bool done = false;
  double ms = 0, error = 0;
  std::string failure;
};

template<typename Call, typename Check>
void run_case(benchmark::State &state, first_call &first, Call call, Check check) {
  if (!first.done) {
    warm_threads();
    const auto t0 = std::chrono::steady_clock::now();
    auto result = call();
    first.ms = ms_since(t0);
    first.failure = check(result, first.error);
    first.done = true;
  }
  if (!first.failure.empty()) {
    state.SkipWithError(first.failure.c_str());
    return;
  }
  for (auto _ : state) {
    auto result = call();
    benchmark::DoNotOptimize(result);
  }
  state.counters["cold_ms"] = first.ms;
  state.counters["error"] = first.error;
}

void register_case(const std::string &name, std::function<void(benchmark::State &)> body) {
  benchmark::RegisterBenchmark(name.c_str(), std::move(body))->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Every image of a result against its reference; the largest error, or a message.
template<typename T>
std::string check_images(const std::vector<Lumo<T>> &res, const std::vector<reference> &refs, int margin,
                         tolerance tol, double &error) {
  if (res.size() != refs.size()) return "wrong number of results";
  error = 0;
  for (std::size_t k = 0; k < refs.size(); ++k) {
    double e;
    const std::string failure = check_image(res[k], refs[k], margin, tol, e);
    if (!failure.empty()) return failure;
    error = std::max(error, e);
  }
  return "";
}

// A float case: a call on the float picture giving images, each checked against its reference.
void float_case(const std::string &name, std::function<std::vector<Lumo<float>>(const Lumo<float> &)> call,
                std::vector<reference> refs, int margin, tolerance tol) {
  auto first = std::make_shared<first_call>();
  register_case("float/" + name, [=](benchmark::State &state) {
    const Lumo<float> &src = picture<float>();
    run_case(state, *first, [&] { return call(src); },
             [&](const std::vector<Lumo<float>> &res, double &error) { return check_images(res, refs, margin, tol, error); });
  });
}

// An 8-bit case: the filter's 8-bit form on the 8-bit picture, whose values are those of the float
// route (the picture to float, the filter, the values back to bytes as the plug-in writes a layer).
void byte_case(const std::string &name,
               std::function<std::vector<Lumo<unsigned char>>(const Lumo<unsigned char> &)> filter,
               std::vector<reference> refs, int margin, tolerance tol) {
  auto first = std::make_shared<first_call>();
  register_case("uchar/" + name, [=](benchmark::State &state) {
    const Lumo<unsigned char> &src = picture<unsigned char>();
    picture<float>();  // the references read it
    run_case(state, *first, [&] { return filter(src); },
             [&](const std::vector<Lumo<unsigned char>> &res, double &error) { return check_images(res, refs, margin, tol, error); });
  });
}

template<typename T>
std::vector<Lumo<T>> one(Lumo<T> &&img) {
  std::vector<Lumo<T>> v;
  v.push_back(std::move(img));
  return v;
}

const reference same_value = [](const Lumo<float> &img, int x, int y, int c) { return at(img, x, y, c); };

// The sampled Gaussian of deviation sigma down to 5 sigmas, normalised, at clamped coordinates.
reference gaussian(double sigma) {
  const int r = (int)std::ceil(5 * sigma);
  std::vector<double> g(2 * r + 1);
  double total = 0;
  for (int d = -r; d <= r; ++d) total += g[d + r] = std::exp(-d * d / (2 * sigma * sigma));
  for (double &v : g) v /= total;
  return [=](const Lumo<float> &img, int x, int y, int c) {
    double sum = 0;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) sum += g[dy + r] * g[dx + r] * at(img, x + dx, y + dy, c);
    return sum;
  };
}

// The values of the n x n window around (x, y).
std::vector<double> window(const Lumo<float> &img, int x, int y, int c, int n) {
  std::vector<double> v;
  for (int dy = -(n / 2); dy <= n / 2; ++dy)
    for (int dx = -(n / 2); dx <= n / 2; ++dx) v.push_back(at(img, x + dx, y + dy, c));
  return v;
}

// The mean of the n x n window.
reference box_mean(int n) {
  return [=](const Lumo<float> &img, int x, int y, int c) {
    double sum = 0;
    for (double v : window(img, x, y, c, n)) sum += v;
    return sum / (n * n);
  };
}

// The median of the n x n window (n odd).
reference window_median(int n) {
  return [=](const Lumo<float> &img, int x, int y, int c) {
    std::vector<double> v = window(img, x, y, c, n);
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
}

// The convolution kernel, the same for every tool: whole values 1 + (3p + 5q + pq) mod 7 over
// their sum, not symmetric, so that a kernel read the wrong way round shows.
Lumo<float> convolution_kernel(int n) {
  Lumo<float> k(n, n);
  double total = 0;
  for (int q = 0; q < n; ++q)
    for (int p = 0; p < n; ++p) total += 1 + (3 * p + 5 * q + p * q) % 7;
  for (int q = 0; q < n; ++q)
    for (int p = 0; p < n; ++p) k(p, q) = (float)((1 + (3 * p + 5 * q + p * q) % 7) / total);
  return k;
}

// Convolution: the kernel flipped, its centre on the pixel.
reference convolution(int n) {
  const Lumo<float> k = convolution_kernel(n);
  return [=](const Lumo<float> &img, int x, int y, int c) {
    double sum = 0;
    for (int q = 0; q < n; ++q)
      for (int p = 0; p < n; ++p) sum += (double)k(p, q) * at(img, x - p + n / 2, y - q + n / 2, c);
    return sum;
  };
}

// The bilateral filter of each channel by its own values, over a window of 3 spatial deviations.
reference bilateral(double sigma_s, double sigma_r) {
  const int r = (int)(3 * sigma_s);
  return [=](const Lumo<float> &img, int x, int y, int c) {
    const double centre = at(img, x, y, c);
    double sum = 0, weights = 0;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const double v = at(img, x + dx, y + dy, c),
                     w = std::exp(-(dx * dx + dy * dy) / (2 * sigma_s * sigma_s) - (v - centre) * (v - centre) / (2 * sigma_r * sigma_r));
        sum += w * v, weights += w;
      }
    return sum / weights;
  };
}

// The guided filter with the channel as its own guide: the linear coefficients of every window
// that holds the pixel, averaged, applied to the pixel.
reference guided(int r, double eps) {
  const int n = 2 * r + 1;
  return [=](const Lumo<float> &img, int x, int y, int c) {
    double a = 0, b = 0;
    for (int ky = y - r; ky <= y + r; ++ky)
      for (int kx = x - r; kx <= x + r; ++kx) {
        double sum = 0, squares = 0;
        for (double v : window(img, kx, ky, c, n)) sum += v, squares += v * v;
        const double mean = sum / (n * n), variance = squares / (n * n) - mean * mean, ak = variance / (variance + std::max(eps, 0.01));
        a += ak, b += mean - ak * mean;
      }
    return (a * at(img, x, y, c) + b) / (n * n);
  };
}

// Sobel differences along x (axis 0) or y, not normalised.
reference sobel(int axis) {
  return [=](const Lumo<float> &img, int x, int y, int c) {
    double sum = 0;
    for (int d = -1; d <= 1; ++d) {
      const double w = d ? 1 : 2;
      sum += axis ? w * (at(img, x + d, y + 1, c) - at(img, x + d, y - 1, c))
                  : w * (at(img, x + 1, y + d, c) - at(img, x - 1, y + d, c));
    }
    return sum;
  };
}

// FFTW's whole-image plan alone, in double, in place, on as many FFTW threads as OpenMP threads:
// the floor for the transforms of the library. The first call includes the planning.
void bm_fftw_plan(benchmark::State &state, unsigned int w, unsigned int h, first_call &first) {
  static std::once_flag threads_ready;
  std::call_once(threads_ready, [] { fftw_init_threads(); });
  const Lumo<float> &img = fft_picture(w, h);
  fftw_complex *const buffer = (fftw_complex *)fftw_malloc(sizeof(fftw_complex) * w * h);
  // Sample (x, y) at x*h + y: the row-major order of the dimensions (w, h).
  const auto fill = [&] {
    lumo::parallel_for(w, true, [&](std::uint64_t x) {
      for (unsigned int y = 0; y < h; ++y) {
        buffer[x * h + y][0] = img((int)x, (int)y);
        buffer[x * h + y][1] = 0;
      }
    });
  };
  fill();
  const auto t0 = std::chrono::steady_clock::now();
  fftw_plan_with_nthreads(omp_get_max_threads());
  const fftw_plan plan = fftw_plan_dft_3d((int)w, (int)h, 1, buffer, buffer, FFTW_FORWARD, FFTW_ESTIMATE);
  fftw_execute(plan);
  if (!first.done) {
    first.ms = ms_since(t0);
    first.failure = check_fft(img,
                              [&](unsigned int u, unsigned int v) {
                                const fftw_complex &z = buffer[(std::uint64_t)u * h + v];
                                return std::complex<double>(z[0], z[1]);
                              },
                              first.error);
    first.done = true;
  }
  if (!first.failure.empty()) state.SkipWithError(first.failure.c_str());
  else
    for (auto _ : state) {
      state.PauseTiming();
      fill();
      state.ResumeTiming();
      fftw_execute(plan);
    }
  fftw_destroy_plan(plan);
  fftw_free(buffer);
  state.counters["cold_ms"] = first.ms;
  state.counters["error"] = first.error;
}

// The float case and the 8-bit case of one filter, checked alike. Margins and tolerances are
// those of bench/filters_compare.py for the other tools. `get` takes either picture; filters
// without an 8-bit form run on the byte picture's float copy, in place, and come back as bytes.
template<typename Get>
void filter_cases(const std::string &name, Get get, reference ref, int margin, tolerance tol) {
  float_case(name, [=](const Lumo<float> &img) { return one(get(img)); }, {ref}, margin, tol);
  byte_case(name, [=](const Lumo<unsigned char> &img) { return one(get(img)); }, {ref}, margin, tol);
}

void register_blurs() {
  for (const int sigma : {2, 10})
    for (const bool is_gaussian : {false, true})
      filter_cases("blur/s" + std::to_string(sigma) + (is_gaussian ? "/vanvliet" : "/deriche"),
                   [=](const auto &img) { return img.get_blur((float)sigma, true, is_gaussian); }, gaussian(sigma),
                   sigma == 2 ? 14 : 62, {5, 1});
}

void register_boxes() {
  filter_cases("box/21",
               [](const auto &img) {
                 auto res = img;
                 res.frov_blur_box(21, 0, true, 1);
                 return res;
               },
               box_mean(21), 12, {1e-3, 1e-3});
}

void register_medians() {
  for (const unsigned int n : {3u, 7u})
    filter_cases("median/" + std::to_string(n), [=](const auto &img) { return img.get_blur_median(n, 0); },
                 window_median((int)n), n == 3 ? 3 : 5, {0, 0});
}

// The filters without an 8-bit form: on floats, and for the 8-bit case on the picture's float copy
// in place, back to bytes as the plug-in writes a layer.
template<typename Get, typename InPlace>
void float_filter_cases(const std::string &name, Get get, InPlace in_place, reference ref, int margin, tolerance tol) {
  float_case(name, [=](const Lumo<float> &img) { return one(get(img)); }, {ref}, margin, tol);
  byte_case(name, [=](const Lumo<unsigned char> &bytes) {
    Lumo<float> img(bytes);
    in_place(img);
    return one(to_bytes(img));
  }, {ref}, margin, tol);
}

void register_convolutions() {
  for (const int n : {5, 15}) {
    const Lumo<float> kernel = convolution_kernel(n);
    float_filter_cases("convolve/" + std::to_string(n) + "x" + std::to_string(n),
                       [=](const Lumo<float> &img) { return img.get_convolve(kernel, true, false); },
                       [=](Lumo<float> &img) { img.convolve(kernel, true, false); }, convolution(n), n / 2 + 2,
                       {1e-3, 1e-3});
  }
}

// Each image is its own guide, as the commands "bilateral 5,25" and "guided 8,100" have it.
void register_edge_preserving() {
  float_filter_cases("bilateral/5,25", [](const Lumo<float> &img) { return img.get_blur_bilateral(img, 5, 25, 0, 0); },
                     [](Lumo<float> &img) { img.blur_bilateral(img, 5, 25, 0, 0); }, bilateral(5, 25), 30, {12, 2.5});
  float_filter_cases("guided/8,100", [](const Lumo<float> &img) { return img.get_blur_guided(img, 8, 100); },
                     [](Lumo<float> &img) { img.blur_guided(img, 8, 100); }, guided(8, 100), 34, {0.05, 0.02});
}

template<typename T>
std::vector<Lumo<T>> images_of(LumoList<T> &&list) {
  std::vector<Lumo<T>> v;
  for (unsigned int k = 0; k < list.size(); ++k) v.push_back(std::move(list[k]));
  return v;
}

void register_gradients() {
  float_case("gradient/xy,2", [](const Lumo<float> &img) { return images_of(img.get_gradient("xy", 2)); },
             {sobel(0), sobel(1)}, 2, {1e-3, 1e-3});
  byte_case("gradient/xy,2", [](const Lumo<unsigned char> &img) { return images_of(img.get_gradient("xy", 2)); },
            {sobel(0), sobel(1)}, 2, {1e-3, 1e-3});
}

// One channel, the Fourier transform's input: the list holds a copy of it, which the transform
// turns into the real and imaginary parts.
void register_fourier() {
  for (const auto &size : fft_sizes) {
    auto first = std::make_shared<first_call>();
    const unsigned int w = size.first, h = size.second;
    register_case("float/fft/" + std::to_string(w) + "x" + std::to_string(h), [=](benchmark::State &state) {
      const Lumo<float> &img = fft_picture(w, h);
      run_case(state, *first,
               [&] {
                 LumoList<float> list;
                 list.insert(img);
                 list.FFT(false);
                 return list;
               },
               [&](const LumoList<float> &res, double &error) -> std::string {
                 if (res.size() != 2 || !res[0].is_sameXYZC(img) || !res[1].is_sameXYZC(img)) return "wrong result sizes";
                 return check_fft(img, [&](unsigned int u, unsigned int v) {
                   return std::complex<double>(res[0]((int)u, (int)v), res[1]((int)u, (int)v));
                 }, error);
               });
    });
  }
}

int register_all() {
  // Floors: a copy of each picture (one pass over memory).
  float_case("copy", [](const Lumo<float> &img) { return one(Lumo<float>(img)); }, {same_value}, 0, {0, 0});
  byte_case("copy", [](const Lumo<unsigned char> &img) { return one(Lumo<unsigned char>(img)); }, {same_value}, 0,
            {0, 0});
  register_blurs();
  register_boxes();
  register_medians();
  register_convolutions();
  register_edge_preserving();
  register_gradients();
  register_fourier();

  for (const auto &size : fft_sizes) {
    auto first = std::make_shared<first_call>();
    const unsigned int w = size.first, h = size.second;
    register_case("float/fft/" + std::to_string(w) + "x" + std::to_string(h) + "/fftw-plan",
                  [=](benchmark::State &state) { bm_fftw_plan(state, w, h, *first); });
  }
  return 0;
}
const int registered = register_all();

}  // namespace

// --simd prints the widest instruction set the library runs with (after LUMO_SIMD_LIMIT) and
// stops; --picture-sums prints two sums of the pictures' values (plain, and weighted by x + y + c,
// then the Fourier channels'), by which the comparison script knows that the tools get the same
// pictures.
int main(int argc, char **argv) {
  for (int k = 1; k < argc; ++k)
    if (!std::strcmp(argv[k], "--simd")) {
      static const char *const names[] = {"baseline", "avx", "avx2", "avx512"};
      std::printf("%s\n", names[cpu::widest_simd()]);
      return 0;
    } else if (!std::strcmp(argv[k], "--picture-sums")) {
      const auto sums = [](const Lumo<float> &img) {
        long long plain = 0, weighted = 0;
        for (int c = 0; c < img.spectrum(); ++c)
          for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
              const long long v = (long long)img(x, y, 0, c);
              plain += v;
              weighted += v * (x + y + c);
            }
        std::printf(" %lld %lld", plain, weighted);
      };
      sums(picture<float>());
      for (const auto &size : fft_sizes) sums(fft_picture(size.first, size.second));
      std::printf("\n");
      return 0;
    }
  return lumo_bench::run_benchmarks(argc, argv);
}
