// Patch-based smoothing: the fixed-size paths (2D patches 2 to 9, 3D 2 and 3) and the generic passes.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// The fixed-size path of a patch side, or the generic pass (null for none).
smoothing_pass choose_pass(const bool is_3d, const std::int64_t p, const bool is_fast) {
  if (is_3d) {
    switch (p) {
      case 2: return pass_of<2, true, float>(is_fast);
      case 3: return pass_of<3, true, float>(is_fast);
      default: return pass_of<0, true, double>(is_fast);
    }
  }
  switch (p) {
    case 2: return pass_of<2, false, float>(is_fast);
    case 3: return pass_of<3, false, float>(is_fast);
    case 4: return pass_of<4, false, float>(is_fast);
    case 5: return pass_of<5, false, float>(is_fast);
    case 6: return pass_of<6, false, float>(is_fast);
    case 7: return pass_of<7, false, float>(is_fast);
    case 8: return pass_of<8, false, float>(is_fast);
    case 9: return pass_of<9, false, float>(is_fast);
    default: return pass_of<0, false, double>(is_fast);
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
  const smoothing_pass pass = choose_pass(is_3d, p, fast_approx);
  const std::uint64_t rows = (std::uint64_t)_height * _depth;
  const bool is_parallel = lumo::is_parallel(_width >= 32 && (is_3d ? rows : _height) >= 4);
  lumo::parallel_ranges(rows, is_parallel,
                        [&](const std::uint64_t begin, const std::uint64_t end) { pass(setup, begin, end); });
  return res;
}

template Lumo<float> Lumo<float>::_get_blur_patch(float, float, unsigned int, unsigned int, float, bool) const;

}  // namespace lumo_library
