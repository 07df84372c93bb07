// Correlation and convolution with a kernel image, plain or normalized, and the Euclidean norm.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lumo/core/cpu_features.h"
#include "lumo/filters/stencil_common.h"

namespace lumo_library {
namespace {

// Every sum runs over the kernel in memory order (x fastest), in single precision, starting from
// its first product; the window energy the same way. All paths keep that order, so a result does
// not depend on the route, the vector width or the split over threads.

// Lanes of floats, read and written at any float address: 4 for the baseline path, 8 for AVX2. No
// function takes or returns one, which would tie the calling convention to the instruction set.
typedef float v4 __attribute__((vector_size(16)));
typedef float v4u __attribute__((vector_size(16), aligned(4)));
typedef float v8 __attribute__((vector_size(32)));
typedef float v8u __attribute__((vector_size(32), aligned(4)));
template<typename V> struct unaligned;
template<> struct unaligned<v4> { typedef v4u type; };
template<> struct unaligned<v8> { typedef v8u type; };
#define LUMO_LOAD(V, p) (*(const typename unaligned<V>::type *)(p))
#define LUMO_STORE(V, p, v) (*(typename unaligned<V>::type *)(p) = (v))

#define LUMO_CORRELATE_AVX2 __attribute__((target("avx2")))
// The eight-lane helpers are only ever inlined into the AVX2 path, so no call passes a vector
// (which the compiler warns about when it reads them outside that path).
#pragma GCC diagnostic ignored "-Wpsabi"
#define LUMO_INLINE __attribute__((always_inline)) inline

// What one output row reads: the source row of every kernel row (r, q), in kernel order; a row
// outside the image is the clamped one (Neumann) or a row of zeros (Dirichlet).
struct row_window {
  const float *const *rows;
  std::size_t count;
  const float *kernel;
  long kw, kh, m1x, width;
  bool is_neumann;
};

// One output value at x, reads along x clamped or zero outside the row.
LUMO_INLINE void pixel_sum(const row_window &w, const long x, float *const out, float *const energy) {
  float s = 0, n = 0;
  bool is_first = true;
  for (std::size_t j = 0; j < w.count; ++j) {
    const float *const row = w.rows[j], *const k = w.kernel + j * w.kw;
    for (long p = 0; p < w.kw; ++p) {
      long xx = x + p - w.m1x;
      float v;
      if (xx >= 0 && xx < w.width) v = row[xx];
      else if (w.is_neumann) v = row[xx < 0 ? 0 : w.width - 1];
      else v = 0;
      if (is_first) {
        s = k[p] * v;
        n = v * v;
        is_first = false;
      } else {
        s += k[p] * v;
        n += v * v;
      }
    }
  }
  out[x] = s;
  if (energy) energy[x] = n;
}

// B vectors of consecutive outputs from x0, every read inside the row.
template<typename V, int B, bool has_energy>
LUMO_INLINE void strip_sum(const row_window &w, const long x0, float *const out, float *const energy) {
  constexpr int L = sizeof(V) / sizeof(float);
  V s[B], n[B];
  {
    const float *const src = w.rows[0] + x0 - w.m1x;
    const float k = w.kernel[0];
    for (int b = 0; b < B; ++b) {
      const V v = LUMO_LOAD(V, src + L * b);
      s[b] = k * v;
      if (has_energy) n[b] = v * v;
    }
  }
  for (std::size_t j = 0; j < w.count; ++j) {
    const float *const src = w.rows[j] + x0 - w.m1x, *const k = w.kernel + j * w.kw;
    for (long p = j ? 0 : 1; p < w.kw; ++p) {
      const float kp = k[p];
#pragma GCC unroll 8
      for (int b = 0; b < B; ++b) {
        const V v = LUMO_LOAD(V, src + p + L * b);
        s[b] += kp * v;
        if (has_energy) n[b] += v * v;
      }
    }
  }
  for (int b = 0; b < B; ++b) {
    LUMO_STORE(V, out + x0 + L * b, s[b]);
    if (has_energy) LUMO_STORE(V, energy + x0 + L * b, n[b]);
  }
}

// The same for two consecutive rows of a slice, w0 for the first and w1 for the second: a source
// row serves both (kernel row t for the first, t - 1 for the second), so each load feeds two
// products, and each output still takes its products in its own kernel order.
template<typename V, int B, bool has_energy>
LUMO_INLINE void strip_pair(const row_window &w0, const row_window &w1, const long x0, float *const out0,
                            float *const out1, float *const energy0, float *const energy1) {
  constexpr int L = sizeof(V) / sizeof(float);
  const long kw = w0.kw, kh = w0.kh, kd = (long)w0.count / kh;
  V s0[B], s1[B], n0[B], n1[B];
  {
    const float *const src0 = w0.rows[0] + x0 - w0.m1x, *const src1 = w1.rows[0] + x0 - w0.m1x;
    const float k = w0.kernel[0];
    for (int b = 0; b < B; ++b) {
      const V v0 = LUMO_LOAD(V, src0 + L * b), v1 = LUMO_LOAD(V, src1 + L * b);
      s0[b] = k * v0;
      s1[b] = k * v1;
      if (has_energy) {
        n0[b] = v0 * v0;
        n1[b] = v1 * v1;
      }
    }
  }
  for (long r = 0; r < kd; ++r)
    for (long t = 0; t <= kh; ++t) {
      const float *const src = (t < kh ? w0.rows[r * kh + t] : w1.rows[r * kh + kh - 1]) + x0 - w0.m1x;
      const float *const k0 = w0.kernel + (r * kh + t) * kw, *const k1 = k0 - kw;
      // The first product of each output is already in.
      const long p0 = r == 0 && t == 0 ? 1 : 0, p1 = r == 0 && t == 1 ? 1 : 0;
      if (t > 0 && t < kh) {
        if (p1) {
          const float kp = k0[0];
          for (int b = 0; b < B; ++b) {
            const V v = LUMO_LOAD(V, src + L * b);
            s0[b] += kp * v;
            if (has_energy) n0[b] += v * v;
          }
        }
        for (long p = p1; p < kw; ++p) {
          const float kp0 = k0[p], kp1 = k1[p];
#pragma GCC unroll 8
          for (int b = 0; b < B; ++b) {
            V v = LUMO_LOAD(V, src + p + L * b);
            // One load for both products: left to itself the compiler reads memory twice.
            asm("" : "+x"(v));
            s0[b] += kp0 * v;
            s1[b] += kp1 * v;
            if (has_energy) {
              const V vv = v * v;
              n0[b] += vv;
              n1[b] += vv;
            }
          }
        }
      } else if (t == 0) {
        for (long p = p0; p < kw; ++p) {
          const float kp = k0[p];
#pragma GCC unroll 8
          for (int b = 0; b < B; ++b) {
            const V v = LUMO_LOAD(V, src + p + L * b);
            s0[b] += kp * v;
            if (has_energy) n0[b] += v * v;
          }
        }
      } else {
        for (long p = p1; p < kw; ++p) {
          const float kp = k1[p];
#pragma GCC unroll 8
          for (int b = 0; b < B; ++b) {
            const V v = LUMO_LOAD(V, src + p + L * b);
            s1[b] += kp * v;
            if (has_energy) n1[b] += v * v;
          }
        }
      }
    }
  for (int b = 0; b < B; ++b) {
    LUMO_STORE(V, out0 + x0 + L * b, s0[b]);
    LUMO_STORE(V, out1 + x0 + L * b, s1[b]);
    if (has_energy) {
      LUMO_STORE(V, energy0 + x0 + L * b, n0[b]);
      LUMO_STORE(V, energy1 + x0 + L * b, n1[b]);
    }
  }
}

// One output row, or two consecutive ones of a slice when w1 is not null: sums into out and,
// when energy is not null, window energies into energy.
template<typename V, bool has_energy>
LUMO_INLINE void correlate_rows(const row_window &w0, const row_window *const w1, float *const out0,
                                float *const out1, float *const energy0, float *const energy1) {
  constexpr int L = sizeof(V) / sizeof(float);
  const long W = w0.width, xb = w0.m1x, xe = W - (w0.kw - 1 - w0.m1x);
  const auto pixels = [&](const long from, const long to) {
    for (long x = from; x < to; ++x) {
      pixel_sum(w0, x, out0, energy0);
      if (w1) pixel_sum(*w1, x, out1, energy1);
    }
  };
  if (xe <= xb) {
    pixels(0, W);
    return;
  }
  pixels(0, xb);
  long x = xb;
  // Eight accumulators, which the sixteen vector registers hold with the loaded values.
  if (w1) {
    constexpr int B = has_energy ? 2 : 4;
    for (; x + L * B <= xe; x += L * B) strip_pair<V, B, has_energy>(w0, *w1, x, out0, out1, energy0, energy1);
    for (; x + L <= xe; x += L) strip_pair<V, 1, has_energy>(w0, *w1, x, out0, out1, energy0, energy1);
  } else {
    constexpr int B = has_energy ? 4 : 8;
    for (; x + L * B <= xe; x += L * B) strip_sum<V, B, has_energy>(w0, x, out0, energy0);
    for (; x + L <= xe; x += L) strip_sum<V, 1, has_energy>(w0, x, out0, energy0);
  }
  pixels(x, W);
}

// Divides each sum by the root of its window energy times the kernel's; exactly 0 where that is 0.
// Written with vectors: the compiler does not vectorize a loop that selects after a division.
LUMO_INLINE v4 square_root(const v4 v) { return __builtin_ia32_sqrtps(v); }
// Two halves through the baseline instruction: a builtin of the wider set would need the AVX2
// target on every function that inlines it, which some compilers refuse for templates.
LUMO_INLINE v8 square_root(const v8 v) {
  const v4 a = __builtin_ia32_sqrtps((v4){v[0], v[1], v[2], v[3]}), b = __builtin_ia32_sqrtps((v4){v[4], v[5], v[6], v[7]});
  return (v8){a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3]};
}
template<typename V>
LUMO_INLINE void normalize_row(float *const out, const float *const energy, const float m2, const std::size_t width) {
  constexpr std::size_t L = sizeof(V) / sizeof(float);
  typedef int I __attribute__((vector_size(sizeof(V))));
  std::size_t x = 0;
  for (; x + L <= width; x += L) {
    const V nm = LUMO_LOAD(V, energy + x) * m2, q = LUMO_LOAD(V, out + x) / square_root(nm);
    LUMO_STORE(V, out + x, (V)((I)q & ~(nm == 0)));
  }
  for (; x < width; ++x) {
    const float nm = energy[x] * m2;
    out[x] = nm == 0 ? 0.f : out[x] / std::sqrt(nm);
  }
}

// One or two output rows, normalized when m2 is given (energy then holds two rows of scratch).
template<typename V>
LUMO_INLINE void output_rows(const row_window &w0, const row_window *const w1, float *const out0, float *const out1,
                             float *const energy, const bool is_normalized, const float m2) {
  if (!is_normalized) {
    correlate_rows<V, false>(w0, w1, out0, out1, nullptr, nullptr);
    return;
  }
  float *const energy1 = energy + w0.width;
  correlate_rows<V, true>(w0, w1, out0, out1, energy, energy1);
  normalize_row<V>(out0, energy, m2, (std::size_t)w0.width);
  if (w1) normalize_row<V>(out1, energy1, m2, (std::size_t)w0.width);
}

LUMO_CORRELATE_AVX2 void output_rows_avx2(const row_window &w0, const row_window *const w1, float *const out0,
                                          float *const out1, float *const energy, const bool is_normalized,
                                          const float m2) {
  output_rows<v8>(w0, w1, out0, out1, energy, is_normalized, m2);
}

void output_rows_baseline(const row_window &w0, const row_window *const w1, float *const out0, float *const out1,
                          float *const energy, const bool is_normalized, const float m2) {
  output_rows<v4>(w0, w1, out0, out1, energy, is_normalized, m2);
}

// The sign a normalized 1x1 kernel gives: that of I*K, exactly 0 where I or K is 0, NaN for a NaN.
float normalized_single(const float i, const float k) {
  if (std::isnan(i) || std::isnan(k)) return std::numeric_limits<float>::quiet_NaN();
  if (i == 0 || k == 0) return 0.f;
  return (i > 0) == (k > 0) ? 1.f : -1.f;
}

struct margins {
  long m1, m2;
  // Correlation reaches an even size's extra pixel forward, convolution backward.
  static margins of(const unsigned int n, const bool is_convolve) {
    const long half = (long)(n / 2), rest = (long)n - 1 - half;
    return is_convolve ? margins{half, rest} : margins{rest, half};
  }
};

}  // namespace

template<typename T>
Lumo<T> Lumo<T>::_correlate_float(const Lumo<T> &kernel, const bool boundary_conditions, const bool is_normalized,
                                  const bool is_convolve) const {
  if (is_empty() || !kernel._data) return Lumo<T>(*this, false);
  bool *const abort_flag = lumo::abort_flag();
  const unsigned int W = _width, H = _height, D = _depth, S = _spectrum, Sk = kernel._spectrum;
  const unsigned int kw = kernel._width, kh = kernel._height, kd = kernel._depth;
  Lumo<T> res(W, H, D, std::max(S, Sk));
  const margins mx = margins::of(kw, is_convolve), my = margins::of(kh, is_convolve),
                mz = margins::of(kd, is_convolve);
  const bool is_single = kw == 1 && kh == 1 && kd == 1;
  const std::uint64_t taps = (std::uint64_t)kw * kh * kd, rows = (std::uint64_t)H * D;
  const std::vector<float> zeros(boundary_conditions ? 0 : W, 0.f);
  const unsigned int channels = res._spectrum;
  const std::uint64_t lines = rows * channels;  // output rows of all channels, channel by channel
  const bool is_parallel = filters_internal::is_parallel((std::uint64_t)W * lines * taps);

  if (is_normalized && is_single) {
    for (unsigned int c = 0; c < channels; ++c) {
      if (lumo::load_flag(abort_flag)) throw LumoAbortException();
      const float k = *kernel.data(0, 0, 0, c % Sk);
      const T *const in = data(0, 0, 0, c % S);
      float *const out = res.data(0, 0, 0, c);
      lumo::parallel_pass<T>(rows * W, [=](std::uint64_t begin, std::uint64_t end) {
        for (std::uint64_t i = begin; i < end; ++i) out[i] = normalized_single(in[i], k);
      });
    }
    if (lumo::load_flag(abort_flag)) throw LumoAbortException();
    return res;
  }

  // The squared norm of each kernel channel, rounded to single precision first.
  std::vector<float> m2(is_normalized ? Sk : 0);
  for (unsigned int c = 0; c < m2.size(); ++c) {
    const float m = (float)Lumo<T>(kernel.data(0, 0, 0, c), kw, kh, kd, 1, true).magnitude();
    m2[c] = m * m;
  }
  const auto rows_of = cpu::has_avx2() ? &output_rows_avx2 : &output_rows_baseline;
  // The flag is read before the first row of each channel, by the thread that takes it; an abort
  // stops the other threads at their next rows and is raised here.
  lumo::parallel_chunks_near(lines, filters_internal::rows_per_chunk(W), is_parallel,
                             [&](std::uint64_t begin, std::uint64_t end) {
    std::vector<const float *> sources(2 * (std::size_t)kh * kd);
    std::vector<float> energy(is_normalized ? 2 * (std::size_t)W : 0);
    const std::size_t count = (std::size_t)kh * kd;
    // The source rows of output row i of the channel whose first value is at image, into a list.
    const auto gather = [&](const T *const image, const std::uint64_t i, const float **const list) {
      const long y = (long)(i % H), z = (long)(i / H);
      for (long r = 0; r < (long)kd; ++r)
        for (long q = 0; q < (long)kh; ++q) {
          long yy = y + q - my.m1, zz = z + r - mz.m1;
          const float *row;
          if (yy >= 0 && yy < (long)H && zz >= 0 && zz < (long)D) {
            row = image + (std::uint64_t)W * ((std::uint64_t)zz * H + (std::uint64_t)yy);
          } else if (boundary_conditions) {
            yy = yy < 0 ? 0 : yy >= (long)H ? H - 1 : yy;
            zz = zz < 0 ? 0 : zz >= (long)D ? D - 1 : zz;
            row = image + (std::uint64_t)W * ((std::uint64_t)zz * H + (std::uint64_t)yy);
          } else {
            row = zeros.data();
          }
          list[r * kh + q] = row;
        }
    };
    for (std::uint64_t l = begin; l < end;) {
      const unsigned int c = (unsigned int)(l / rows);
      const std::uint64_t i = l % rows;
      if (!i && lumo::load_flag(abort_flag)) throw LumoAbortException();
      const T *const image = data(0, 0, 0, c % S);
      const float *const K = kernel.data(0, 0, 0, c % Sk);
      const row_window w0{sources.data(), count, K, (long)kw, (long)kh, mx.m1, (long)W, boundary_conditions},
                       w1{sources.data() + count, count, K, (long)kw, (long)kh, mx.m1, (long)W, boundary_conditions};
      float *const line = res.data(0, 0, 0, c) + (std::uint64_t)W * i;
      gather(image, i, sources.data());
      // Rows go by pairs within a slice; a pair gives the values of two single rows.
      const bool is_pair = l + 1 < end && (i + 1) % H;
      if (is_pair) gather(image, i + 1, sources.data() + count);
      rows_of(w0, is_pair ? &w1 : nullptr, line, line + W, energy.data(), is_normalized,
              is_normalized ? m2[c % Sk] : 0.f);
      l += is_pair ? 2 : 1;
    }
  });
  if (lumo::load_flag(abort_flag)) throw LumoAbortException();
  return res;
}

template<typename T>
Lumo<T> Lumo<T>::_get_convolve_float(const Lumo<T> &kernel, const bool boundary_conditions,
                                     const bool is_normalized) const {
  // Each channel of the kernel reversed in memory order, which mirrors x, y and z at once.
  Lumo<T> mirrored(kernel, false);
  const std::uint64_t n = (std::uint64_t)mirrored._width * mirrored._height * mirrored._depth;
  for (unsigned int c = 0; c < mirrored._spectrum; ++c) std::reverse(mirrored.data(0, 0, 0, c), mirrored.data(0, 0, 0, c) + n);
  return _correlate_float(mirrored, boundary_conditions, is_normalized, true);
}

template<typename T>
double Lumo<T>::_magnitude() const {
  if (is_empty()) throw LumoInstanceException(LUMO_INSTANCE "magnitude(): Empty instance.", lumo_instance);
  double sum = 0;
  for (const T v : *this) sum += (double)(T)(v * v);
  return std::sqrt(sum);
}

template Lumo<float> Lumo<float>::_correlate_float(const Lumo<float> &, bool, bool, bool) const;
template Lumo<float> Lumo<float>::_get_convolve_float(const Lumo<float> &, bool, bool) const;
template double Lumo<float>::_magnitude() const;
template double Lumo<double>::_magnitude() const;

}  // namespace lumo_library
