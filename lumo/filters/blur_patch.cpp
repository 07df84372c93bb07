// Patch-based smoothing: the fixed-size paths (2D patches 2 to 9, 3D 2 and 3) and the generic passes.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "lumo/filters/simd_variants.h"

namespace lumo_library {
namespace {

// What every pixel of a smoothing pass reads.
struct smoothing_setup {
  const Lumo<float> &img, &cmp;  // averaged values, compared patches
  Lumo<float> &res;
  std::int64_t W, H, D, S;
  std::int64_t p, before, after;                // patch side and reach
  std::int64_t lookup_before, lookup_after;     // window reach, cut to the image
  float inv_s2, pretest, inv_norm_f;            // 1/sigma_s^2, 3 sigma_p, 1/Np in single precision
  double inv_norm_d;                            // 1/Np in double precision
};

inline std::int64_t clamped(const std::int64_t i, const std::int64_t n) { return i < 0 ? 0 : i >= n ? n - 1 : i; }

// The patch of (x, y, z) in buf, x fastest, then y, then z, then channel; coordinates clamped.
template<int P, bool is_3d>
void gather_patch(const smoothing_setup &s, const std::int64_t x, const std::int64_t y, const std::int64_t z,
                  float *buf) {
  const std::int64_t p = P ? P : s.p, W = s.W, H = s.H, D = s.D;
  const std::int64_t pz = is_3d ? p : 1;
  const std::uint64_t whd = (std::uint64_t)(W * H * D);
  for (std::int64_t c = 0; c < s.S; ++c) {
    const float *const plane = s.cmp._data + whd * (std::uint64_t)c;
    for (std::int64_t k = 0; k < pz; ++k) {
      const std::int64_t zz = is_3d ? clamped(z - s.before + k, D) : 0;
      for (std::int64_t j = 0; j < p; ++j) {
        const float *const row = plane + (zz * H + clamped(y - s.before + j, H)) * W;
        for (std::int64_t i = 0; i < p; ++i) *buf++ = row[clamped(x - s.before + i, W)];
      }
    }
  }
}

// Sum of squared differences between the patch in buf and the patch of (x, y, z), in the order of
// the patch's layout, accumulated in acc (float on the fixed-size paths, double on the generic ones).
template<int P, bool is_3d, typename acc>
acc patch_difference(const smoothing_setup &s, const float *buf, const std::int64_t x, const std::int64_t y,
                     const std::int64_t z) {
  const std::int64_t p = P ? P : s.p, W = s.W, H = s.H, D = s.D;
  const std::int64_t pz = is_3d ? p : 1;
  const std::uint64_t whd = (std::uint64_t)(W * H * D);
  const std::int64_t x0 = x - s.before;
  const bool is_inside_x = x0 >= 0 && x0 + p <= W;
  acc sum = 0;
  for (std::int64_t c = 0; c < s.S; ++c) {
    const float *const plane = s.cmp._data + whd * (std::uint64_t)c;
    for (std::int64_t k = 0; k < pz; ++k) {
      const std::int64_t zz = is_3d ? clamped(z - s.before + k, D) : 0;
      for (std::int64_t j = 0; j < p; ++j) {
        const float *const row = plane + (zz * H + clamped(y - s.before + j, H)) * W;
        if (is_inside_x) {
          const float *const r = row + x0;
          for (std::int64_t i = 0; i < p; ++i) {
            const float d = buf[i] - r[i];
            sum += d * d;
          }
        } else
          for (std::int64_t i = 0; i < p; ++i) {
            const float d = buf[i] - row[clamped(x0 + i, W)];
            sum += d * d;
          }
        buf += p;
      }
    }
  }
  return sum;
}

// The argument of a weight: d/Np + r^2/sigma_s^2, rounded to single precision.
inline float weight_argument(const float sum, const float spatial, const smoothing_setup &s) {
  return sum * s.inv_norm_f + spatial;
}
inline float weight_argument(const double sum, const float spatial, const smoothing_setup &s) {
  return (float)(sum * s.inv_norm_d + (double)spatial);
}

// Smooths the rows [begin, end) ((z, y) pairs, z outermost) with buffers of the calling thread.
template<int P, bool is_3d, bool is_fast, typename acc>
void smooth_rows(const smoothing_setup &s, const std::uint64_t begin, const std::uint64_t end) {
  const std::int64_t p = P ? P : s.p, W = s.W, H = s.H, D = s.D, S = s.S;
  Lumo<float> patch((unsigned int)p, (unsigned int)p, is_3d ? (unsigned int)p : 1, (unsigned int)S);
  float *const buf = patch._data;
  const std::uint64_t whd = (std::uint64_t)(W * H * D);
  const float *const in = s.img._data, *const cmp0 = s.cmp._data;
  float *const out = s.res._data;
  for (std::uint64_t row = begin; row < end; ++row) {
    const std::int64_t z = (std::int64_t)(row / (std::uint64_t)H), y = (std::int64_t)(row % (std::uint64_t)H);
    const std::int64_t y0 = std::max<std::int64_t>(0, y - s.lookup_before),
                       y1 = std::min<std::int64_t>(H - 1, y + s.lookup_after);
    const std::int64_t z0 = is_3d ? std::max<std::int64_t>(0, z - s.lookup_before) : 0,
                       z1 = is_3d ? std::min<std::int64_t>(D - 1, z + s.lookup_after) : 0;
    for (std::int64_t x = 0; x < W; ++x) {
      const std::uint64_t o = (std::uint64_t)((z * H + y) * W + x);
      const std::int64_t x0 = std::max<std::int64_t>(0, x - s.lookup_before),
                         x1 = std::min<std::int64_t>(W - 1, x + s.lookup_after);
      gather_patch<P, is_3d>(s, x, y, z, buf);
      float sum_w = 0, max_w = 0;
      unsigned int accepted = 0;
      const float centre = cmp0[o];
      for (std::int64_t vz = z0; vz <= z1; ++vz)
        for (std::int64_t vy = y0; vy <= y1; ++vy) {
          const float dz = (float)(vz - z), dy = (float)(vy - y);
          for (std::int64_t vx = x0; vx <= x1; ++vx) {
            const std::uint64_t ov = (std::uint64_t)((vz * H + vy) * W + vx);
            if (!is_fast && ov == o) continue;
            if (is_fast && !(std::fabs(centre - cmp0[ov]) < s.pretest)) continue;
            const float dx = (float)(vx - x);
            const float r2 = is_3d ? dx * dx + dy * dy + dz * dz : dx * dx + dy * dy;
            const float arg = weight_argument(patch_difference<P, is_3d, acc>(s, buf, vx, vy, vz), r2 * s.inv_s2, s);
            if (is_fast) {
              if (!(arg <= 3)) continue;
              ++accepted;
              for (std::int64_t c = 0; c < S; ++c) out[o + whd * c] += in[ov + whd * c];
            } else {
              const float w = std::exp(-arg);
              sum_w += w;
              max_w = std::max(max_w, w);
              for (std::int64_t c = 0; c < S; ++c) out[o + whd * c] += w * in[ov + whd * c];
            }
          }
        }
      if (!is_fast) {
        for (std::int64_t c = 0; c < S; ++c) out[o + whd * c] += max_w * in[o + whd * c];
        sum_w += max_w;
      }
      const bool is_weighted = is_fast ? accepted > 0 : sum_w > 0;
      if (is_weighted) {
        const float inv = is_fast ? 1.f / accepted : 1.f / sum_w;
        for (std::int64_t c = 0; c < S; ++c) out[o + whd * c] *= inv;
      } else
        for (std::int64_t c = 0; c < S; ++c) out[o + whd * c] = in[o + whd * c];
    }
  }
}

typedef void (*smoothing_pass)(const smoothing_setup &, std::uint64_t, std::uint64_t);

template<int P, bool is_3d, typename acc>
smoothing_pass pass_of(const bool is_fast) {
  return is_fast ? &smooth_rows<P, is_3d, true, acc> : &smooth_rows<P, is_3d, false, acc>;
}

// The fixed-size 3D path of a patch side, or the generic pass.
smoothing_pass choose_pass(const bool is_3d, const std::int64_t p, const bool is_fast) {
  if (is_3d) {
    switch (p) {
      case 2: return pass_of<2, true, float>(is_fast);
      case 3: return pass_of<3, true, float>(is_fast);
      default: return pass_of<0, true, double>(is_fast);
    }
  }
  return pass_of<0, false, double>(is_fast);
}

//----------------------------------------------------------------------
// Fixed-size 2D path: offset by offset over bands of rows. For one offset of the window, the squared
// differences of every pixel with its candidate are summed over the channels once, then over the
// patch by rows and columns, for a whole band at once, and the weights of that offset follow. Each
// pixel still meets its candidates in window order, and Δ² stays a single-precision sum.
//----------------------------------------------------------------------
#define LUMO_PATCH_INLINE inline __attribute__((always_inline))

// e^-t for t >= 0 (NaN stays NaN), to a few units in the last place, gradual underflow included: a
// loop of it vectorizes where the library's exponential would not.
LUMO_PATCH_INLINE float exp_negative(const float t) {
  const float tc = t < 104.f ? t : 104.f;  // beyond, e^-t rounds to 0
  // n = t / ln 2 rounded to the nearest integer by the float adder (1.5 * 2^23), read from its bits.
  const float shifted = tc * 1.44269504f + 12582912.f;
  const int n = __builtin_bit_cast(int, shifted) - 0x4B400000;
  const float nf = shifted - 12582912.f;
  const float x = nf * 0.693359375f - tc + nf * -2.12194440e-4f;  // -(t - n ln 2), in [-0.35, 0.35]
  float p = 1.f / 5040;
  p = p * x + 1.f / 720;
  p = p * x + 1.f / 120;
  p = p * x + 1.f / 24;
  p = p * x + 1.f / 6;
  p = p * x + 0.5f;
  p = p * x + 1.f;
  p = p * x + 1.f;
  // 2^-n in two factors, each a normal float, so that results below the normal range round once.
  const int n1 = n >> 1, n2 = n - n1;
  const float s1 = __builtin_bit_cast(float, (127 - n1) << 23), s2 = __builtin_bit_cast(float, (127 - n2) << 23);
  const float r = p * s1 * s2;
  return t == t ? r : t;
}

constexpr std::int64_t band_rows = 16;

// Buffers of one thread for the bands.
struct band_buffers {
  Lumo<float> differences, columns, weight_sums, weight_maxima, row;
  band_buffers(const std::int64_t padded_width, const std::int64_t W, const int P)
      : differences((unsigned int)padded_width),
        columns((unsigned int)W, (unsigned int)(band_rows + P - 1)), weight_sums((unsigned int)W, (unsigned int)band_rows),
        weight_maxima((unsigned int)W, (unsigned int)band_rows), row((unsigned int)W) {}
};

// One offset (dx, dy) for the output rows [uy0, uy1] and columns [ux0, ux1] of the band at y0.
template<int P, bool is_fast>
LUMO_PATCH_INLINE void smooth_offset_2d(const smoothing_setup &s, const Lumo<float> &padded, band_buffers &b,
                                        const std::int64_t y0, const std::int64_t uy0, const std::int64_t uy1,
                                        const std::int64_t ux0, const std::int64_t ux1, const std::int64_t dx,
                                        const std::int64_t dy) {
  const std::int64_t W = s.W, H = s.H, S = s.S, PW = padded._width, PH = padded._height;
  const std::int64_t n = ux1 - ux0 + 1, rows = uy1 - uy0 + P, cols = n + P - 1;
  float *const D = b.differences._data, *const C = b.columns._data;
  // Squared differences over the channels, on padded coordinates (row r is padded row uy0 + r), one
  // row at a time, summed along the patch rows at once.
  for (std::int64_t r = 0; r < rows; ++r) {
    float *const d = D;
    for (std::int64_t c = 0; c < S; ++c) {
      const float *const pa = padded._data + (c * PH + uy0 + r) * PW + ux0;
      const float *const pb = pa + dy * PW + dx;
      if (!c)
        for (std::int64_t i = 0; i < cols; ++i) {
          const float e = pa[i] - pb[i];
          d[i] = e * e;
        }
      else
        for (std::int64_t i = 0; i < cols; ++i) {
          const float e = pa[i] - pb[i];
          d[i] += e * e;
        }
    }
    float *const h = C + r * W;
    for (std::int64_t i = 0; i < n; ++i) h[i] = d[i];
    for (int k = 1; k < P; ++k)
      for (std::int64_t i = 0; i < n; ++i) h[i] += d[i + k];
  }
  const float fdx = (float)dx, fdy = (float)dy;
  const float spatial = (fdx * fdx + fdy * fdy) * s.inv_s2, inv_norm = s.inv_norm_f, pretest = s.pretest;
  const std::uint64_t whd = (std::uint64_t)(W * H);
  const std::int64_t before = s.before;
  float *__restrict const sum = b.row._data;
  for (std::int64_t y = uy0; y <= uy1; ++y) {
    const float *__restrict const h = C + (y - uy0) * W;
    for (std::int64_t i = 0; i < n; ++i) sum[i] = h[i];
    for (int j = 1; j < P; ++j)
      for (std::int64_t i = 0; i < n; ++i) sum[i] += h[j * W + i];
    float *__restrict const ws = b.weight_sums._data + (y - y0) * W + ux0;
    float *__restrict const wm = b.weight_maxima._data + (y - y0) * W + ux0;
    if (is_fast) {
      const float *__restrict const cu = padded._data + (y + before) * PW + ux0 + before;
      const float *__restrict const cv = cu + dy * PW + dx;
      for (std::int64_t i = 0; i < n; ++i) {
        const float arg = sum[i] * inv_norm + spatial;
        const float e = cu[i] - cv[i];
        const float kept = ((std::fabs(e) < pretest) & (arg <= 3)) ? 1.f : 0.f;
        sum[i] = kept;
        ws[i] += kept;
      }
      for (std::int64_t c = 0; c < S; ++c) {
        float *__restrict const out = s.res._data + c * whd + y * W + ux0;
        const float *__restrict const in = s.img._data + c * whd + (y + dy) * W + ux0 + dx;
        for (std::int64_t i = 0; i < n; ++i) out[i] += sum[i] != 0 ? in[i] : 0.f;
      }
    } else {
      for (std::int64_t i = 0; i < n; ++i) {
        const float w = exp_negative(sum[i] * inv_norm + spatial);
        sum[i] = w;
        ws[i] += w;
        const float m = wm[i];
        wm[i] = m < w ? w : m;
      }
      for (std::int64_t c = 0; c < S; ++c) {
        float *__restrict const out = s.res._data + c * whd + y * W + ux0;
        const float *__restrict const in = s.img._data + c * whd + (y + dy) * W + ux0 + dx;
        for (std::int64_t i = 0; i < n; ++i) out[i] += sum[i] * in[i];
      }
    }
  }
}

// The rows [begin, end) of a 2D image, band after band.
template<int P, bool is_fast>
void smooth_rows_by_offsets(const smoothing_setup &s, const Lumo<float> &padded, const std::uint64_t begin,
                            const std::uint64_t end) {
  const std::int64_t W = s.W, H = s.H, S = s.S;
  band_buffers b(padded._width, W, P);
  const std::uint64_t whd = (std::uint64_t)(W * H);
  const std::int64_t reach_y = std::min(s.lookup_before, H - 1), after_y = std::min(s.lookup_after, H - 1);
  const std::int64_t reach_x = std::min(s.lookup_before, W - 1), after_x = std::min(s.lookup_after, W - 1);
  for (std::int64_t y0 = (std::int64_t)begin; y0 < (std::int64_t)end; y0 += band_rows) {
    const std::int64_t y1 = std::min<std::int64_t>(y0 + band_rows, (std::int64_t)end);
    std::fill(b.weight_sums._data, b.weight_sums._data + band_rows * W, 0.f);
    std::fill(b.weight_maxima._data, b.weight_maxima._data + band_rows * W, 0.f);
    for (std::int64_t dy = -reach_y; dy <= after_y; ++dy) {
      const std::int64_t uy0 = std::max(y0, -dy), uy1 = std::min(y1 - 1, H - 1 - dy);
      if (uy0 > uy1) continue;
      for (std::int64_t dx = -reach_x; dx <= after_x; ++dx) {
        if (!is_fast && !dx && !dy) continue;
        const std::int64_t ux0 = std::max<std::int64_t>(0, -dx), ux1 = std::min(W - 1, W - 1 - dx);
        cpu::run_widest<cpu::simd_avx2>([&]() LUMO_SIMD_BODY {
          smooth_offset_2d<P, is_fast>(s, padded, b, y0, uy0, uy1, ux0, ux1, dx, dy);
        });
      }
    }
    for (std::int64_t y = y0; y < y1; ++y) {
      const float *const ws = b.weight_sums._data + (y - y0) * W, *const wm = b.weight_maxima._data + (y - y0) * W;
      for (std::int64_t x = 0; x < W; ++x) {
        const std::uint64_t o = (std::uint64_t)(y * W + x);
        float total = ws[x];
        if (!is_fast) {
          for (std::int64_t c = 0; c < S; ++c) s.res._data[o + whd * c] += wm[x] * s.img._data[o + whd * c];
          total += wm[x];
        }
        if (total > 0) {
          const float inv = 1.f / total;
          for (std::int64_t c = 0; c < S; ++c) s.res._data[o + whd * c] *= inv;
        } else
          for (std::int64_t c = 0; c < S; ++c) s.res._data[o + whd * c] = s.img._data[o + whd * c];
      }
    }
  }
}

// The comparison image with its border values repeated over a patch's reach on each side.
Lumo<float> padded_for_patches(const Lumo<float> &cmp, const std::int64_t before, const std::int64_t after) {
  const std::int64_t W = cmp._width, H = cmp._height, S = cmp._spectrum;
  const std::int64_t PW = W + before + after, PH = H + before + after;
  Lumo<float> padded((unsigned int)PW, (unsigned int)PH, 1, (unsigned int)S);
  lumo::parallel_ranges((std::uint64_t)(PH * S), lumo::is_parallel_pass(padded.size() * sizeof(float)),
                        [&](const std::uint64_t begin, const std::uint64_t end) {
                          for (std::uint64_t r = begin; r < end; ++r) {
                            const std::int64_t c = (std::int64_t)r / PH, y = (std::int64_t)r % PH;
                            const float *const src = cmp._data + (c * H + clamped(y - before, H)) * W;
                            float *const dst = padded._data + r * PW;
                            for (std::int64_t x = 0; x < before; ++x) dst[x] = src[0];
                            std::memcpy(dst + before, src, W * sizeof(float));
                            for (std::int64_t x = 0; x < after; ++x) dst[before + W + x] = src[W - 1];
                          }
                        });
  return padded;
}

typedef void (*band_pass)(const smoothing_setup &, const Lumo<float> &, std::uint64_t, std::uint64_t);

template<int P>
band_pass band_pass_of(const bool is_fast) {
  return is_fast ? &smooth_rows_by_offsets<P, true> : &smooth_rows_by_offsets<P, false>;
}

band_pass choose_band_pass(const std::int64_t p, const bool is_fast) {
  switch (p) {
    case 2: return band_pass_of<2>(is_fast);
    case 3: return band_pass_of<3>(is_fast);
    case 4: return band_pass_of<4>(is_fast);
    case 5: return band_pass_of<5>(is_fast);
    case 6: return band_pass_of<6>(is_fast);
    case 7: return band_pass_of<7>(is_fast);
    case 8: return band_pass_of<8>(is_fast);
    case 9: return band_pass_of<9>(is_fast);
    default: return nullptr;
  }
}

}  // namespace

template<typename T>
Lumo<T> Lumo<T>::_get_blur_patch(const float sigma_s, const float sigma_p, const unsigned int patch_size,
                                 const unsigned int lookup_size, const float smoothness,
                                 const bool fast_approx) const {
  // A deviation of 0 makes every weight 0 (or undefined): the values stay, without dividing by 0.
  if (is_empty() || !patch_size || !lookup_size || sigma_s == 0 || sigma_p == 0) return Lumo<T>(*this, false);
  Lumo<T> res(_width, _height, _depth, _spectrum, 0);
  const Lumo<T> blurred = smoothness > 0 ? get_blur(smoothness, true, false) : Lumo<T>();
  const Lumo<T> &cmp = smoothness > 0 ? blurred : *this;
  const unsigned int whd_max = std::max(std::max(_width, _height), _depth);
  const float s = sigma_s >= 0 ? sigma_s : (float)whd_max * (sigma_s * 0.01f), s2 = s * s;
  const float norm = (float)_spectrum * (float)patch_size * (float)patch_size * (sigma_p * sigma_p);
  const std::int64_t p = patch_size, L = lookup_size;
  const bool is_3d = _depth > 1;
  // Windows reach no further than the image whatever the lookup size.
  const std::int64_t reach = whd_max;
  smoothing_setup setup{*this, cmp, res, _width, _height, _depth, _spectrum, p, p - p / 2 - 1, p / 2,
                        std::min(L - L / 2 - 1, reach), std::min(L / 2, reach), 1.f / s2, 3 * sigma_p,
                        1.f / norm, 1.0 / (double)norm};
  const std::uint64_t rows = (std::uint64_t)_height * _depth;
  const bool is_parallel = lumo::is_parallel(_width >= 32 && (is_3d ? rows : _height) >= 4);
  if (const band_pass bands = is_3d ? nullptr : choose_band_pass(p, fast_approx)) {
    const Lumo<T> padded = padded_for_patches(cmp, setup.before, setup.after);
    lumo::parallel_ranges(rows, is_parallel,
                          [&](const std::uint64_t begin, const std::uint64_t end) { bands(setup, padded, begin, end); });
    return res;
  }
  const smoothing_pass pass = choose_pass(is_3d, p, fast_approx);
  lumo::parallel_ranges(rows, is_parallel,
                        [&](const std::uint64_t begin, const std::uint64_t end) { pass(setup, begin, end); });
  return res;
}

template Lumo<float> Lumo<float>::_get_blur_patch(float, float, unsigned int, unsigned int, float, bool) const;

}  // namespace lumo_library
