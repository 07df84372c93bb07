// Correlation and convolution with a kernel image, plain or normalized, and the Euclidean norm.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lumo/filters/stencil_common.h"

namespace lumo_library {
namespace {

// Every sum runs over the kernel in memory order (x fastest), in single precision, starting from
// its first product; the window energy the same way. All paths keep that order, so a result does
// not depend on the route, the vector width or the split over threads.

// Eight floats, read and written at any float address (no function takes or returns one, which
// would tie the calling convention to the instruction set).
typedef float v8 __attribute__((vector_size(32)));
typedef float v8u __attribute__((vector_size(32), aligned(4)));

// What one output row reads: the source row of every kernel row (r, q), in kernel order; a row
// outside the image is the clamped one (Neumann) or a row of zeros (Dirichlet).
struct row_window {
  const float *const *rows;
  std::size_t count;
  const float *kernel;
  long kw, m1x, width;
  bool is_neumann;
};

// One output value at x, reads along x clamped or zero outside the row.
__attribute__((always_inline)) inline void pixel_sum(const row_window &w, const long x, float *const out,
                                                     float *const energy) {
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

// B vectors of 8 consecutive outputs from x0, every read inside the row.
template<int B, bool has_energy>
__attribute__((always_inline)) inline void strip_sum(const row_window &w, const long x0, float *const out,
                                                     float *const energy) {
  v8 s[B], n[B];
  {
    const float *const src = w.rows[0] + x0 - w.m1x;
    const float k = w.kernel[0];
    for (int b = 0; b < B; ++b) {
      const v8 v = *(const v8u *)(src + 8 * b);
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
        const v8 v = *(const v8u *)(src + p + 8 * b);
        s[b] += kp * v;
        if (has_energy) n[b] += v * v;
      }
    }
  }
  for (int b = 0; b < B; ++b) {
    *(v8u *)(out + x0 + 8 * b) = s[b];
    if (has_energy) *(v8u *)(energy + x0 + 8 * b) = n[b];
  }
}

// One output row: sums into out and, when energy is not null, window energies into energy.
template<bool has_energy>
LUMO_FILTER_CLONES void correlate_row(const row_window &w, float *const out, float *const energy) {
  const long W = w.width, xb = w.m1x, xe = W - (w.kw - 1 - w.m1x);
  if (xe <= xb) {
    for (long x = 0; x < W; ++x) pixel_sum(w, x, out, energy);
    return;
  }
  for (long x = 0; x < xb; ++x) pixel_sum(w, x, out, energy);
  constexpr int B = has_energy ? 4 : 8;
  long x = xb;
  for (; x + 8 * B <= xe; x += 8 * B) strip_sum<B, has_energy>(w, x, out, energy);
  for (; x + 8 <= xe; x += 8) strip_sum<1, has_energy>(w, x, out, energy);
  for (; x < W; ++x) pixel_sum(w, x, out, energy);
}

// Divides each sum by the root of its window energy times the kernel's; exactly 0 where that is 0.
LUMO_FILTER_CLONES void normalize_row(float *__restrict out, const float *__restrict energy, const float m2,
                                      const std::size_t width) {
  for (std::size_t x = 0; x < width; ++x) {
    const float nm = energy[x] * m2;
    out[x] = nm == 0 ? 0.f : out[x] / std::sqrt(nm);
  }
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
  const bool is_parallel = filters_internal::is_parallel((std::uint64_t)W * rows * taps);

  for (unsigned int c = 0; c < res._spectrum; ++c) {
    if (lumo::load_flag(abort_flag)) throw LumoAbortException();
    const Lumo<T> I(data(0, 0, 0, c % S), W, H, D, 1, true);
    const float *const K = kernel.data(0, 0, 0, c % Sk);
    float *const out = res.data(0, 0, 0, c);
    float m2 = 0;
    if (is_normalized) {
      const float m = (float)Lumo<T>(K, kw, kh, kd, 1, true).magnitude();
      m2 = m * m;
    }
    if (is_normalized && is_single) {
      const float k = *K;
      const T *const in = I._data;
      lumo::parallel_pass<T>(I.size(), [=](std::uint64_t begin, std::uint64_t end) {
        for (std::uint64_t i = begin; i < end; ++i) out[i] = normalized_single(in[i], k);
      });
      continue;
    }
    lumo::parallel_chunks_near(rows, filters_internal::rows_per_chunk(W), is_parallel,
                               [&](std::uint64_t begin, std::uint64_t end) {
      std::vector<const float *> sources((std::size_t)(kh * kd));
      std::vector<float> energy(is_normalized ? W : 0);
      const row_window w{sources.data(), sources.size(), K, (long)kw, mx.m1, (long)W, boundary_conditions};
      for (std::uint64_t i = begin; i < end; ++i) {
        const long y = (long)(i % H), z = (long)(i / H);
        for (long r = 0; r < (long)kd; ++r)
          for (long q = 0; q < (long)kh; ++q) {
            long yy = y + q - my.m1, zz = z + r - mz.m1;
            const float *row;
            if (yy >= 0 && yy < (long)H && zz >= 0 && zz < (long)D) {
              row = I.data(0, (int)yy, (int)zz);
            } else if (boundary_conditions) {
              yy = yy < 0 ? 0 : yy >= (long)H ? H - 1 : yy;
              zz = zz < 0 ? 0 : zz >= (long)D ? D - 1 : zz;
              row = I.data(0, (int)yy, (int)zz);
            } else {
              row = zeros.data();
            }
            sources[(std::size_t)(r * kh + q)] = row;
          }
        float *const line = out + (std::uint64_t)W * i;
        if (is_normalized) {
          correlate_row<true>(w, line, energy.data());
          normalize_row(line, energy.data(), m2, W);
        } else {
          correlate_row<false>(w, line, nullptr);
        }
      }
    });
  }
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
