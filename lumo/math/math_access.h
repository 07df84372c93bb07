// Internal to lumo/math: reads of image values with the boundary rules and linear interpolation,
// shared by the read opcodes and their lane kernels.
#pragma once

#include <cstdint>
#include <limits>

#include "lumo/math/math_compile.h"

namespace lumo_library {
namespace math {
namespace access {

// Turns coordinates or flat offsets, given as doubles or 64-bit integers, into values of a float
// image. The read functions convert the position, fold it into range by the boundary code (1
// clamps, 2 wraps, 3 mirrors, any other value gives 0 outside), then index the buffer or
// interpolate. Offsets built with the saturating 64-bit helpers can go to the offset reads.
// Folding divides by image dimensions, so each read rules out an image without data first. Nothing
// is kept between calls.
typedef Lumo<float> image;
using math::nan_value;

// Interpolated reads: clamped (Neumann, after wrapping or mirroring) or with 0 outside.
inline float linear_clamped(const image &img, const float x, const float y, const float z, const float c) {
  return img._linear_atXYZC(x, y, z, c);
}
inline float linear_outside(const image &img, const float x, const float y, const float z, const float c) {
  return img.linear_atXYZC(x, y, z, c, 0.f);
}
// The channel is an integer here, so blending happens along x, y and z only; the XYZC variants
// also blend between neighbouring channels.
inline float linear3_clamped(const image &img, const float x, const float y, const float z, const int c) {
  return img._linear_atXYZ(x, y, z, c);
}
inline float linear3_outside(const image &img, const float x, const float y, const float z, const int c) {
  return img.linear_atXYZ(x, y, z, c, 0.f);
}

// A list image by an index wrapped with the count of that very list; null for an empty list.
inline const image *list_image(const LumoList<float> &list, const double ind) {
  // Must come before the modulo, which would otherwise divide by a count of 0. The result points
  // into the list's own array and is not a copy.
  if (!list._count) return nullptr;
  return list._images + math::mod(math::to_int32(ind), (std::int64_t)list._count);
}
inline image *list_image(LumoList<float> &list, const double ind) {
  if (!list._count) return nullptr;
  return list._images + math::mod(math::to_int32(ind), (std::int64_t)list._count);
}

inline std::int64_t clamp64(const __int128 v) {
  if (v > (__int128)INT64_MAX) return INT64_MAX;
  if (v < (__int128)INT64_MIN) return INT64_MIN;
  return (std::int64_t)v;
}

// Offset of a point, in signed 64 bits (saturated: far outside stays far outside).
inline std::int64_t offset_of(const image &img, const std::int64_t x, const std::int64_t y, const std::int64_t z,
                              const std::int64_t c) {
  // Widening to 128 bits lets the products pass the 64-bit range before clamp64 cuts the result
  // back. With w=4, h=3, d=2, the point (1,2,1,1) gives 1+4*(2+3*(1+2*1)) = 45.
  const __int128 w = img._width, h = img._height, d = img._depth;
  return clamp64(x + w * (y + h * (z + d * (__int128)c)));
}
// Summing in 128 bits avoids signed overflow: INT64_MAX plus 1 stays INT64_MAX.
inline std::int64_t add64(const std::int64_t a, const std::int64_t b) { return clamp64((__int128)a + b); }

// Reflects with period 2n, repeating the edge element; n must be positive. For n=4, u=4 gives
// 8-4-1 = 3 and u=5 gives 2.
inline std::int64_t mirror(const std::int64_t u, const std::int64_t n) {
  const std::int64_t m = math::mod(u, 2 * n);
  return m < n ? m : 2 * n - m - 1;
}
inline std::int64_t clamp(const std::int64_t u, const std::int64_t n) { return u < 0 ? 0 : u >= n ? n - 1 : u; }
inline bool is_inside(const std::int64_t u, const std::int64_t n) { return u >= 0 && u < n; }

// A coordinate for interpolation: NaN reads as 0, infinities and huge values stay far outside.
inline float coordinate(const double v) {
  // Only NaN differs from itself.
  if (!(v == v)) return 0;
  // Limiting the value before the narrowing also keeps infinity out of wrap_f and mirror_f, where
  // infinity minus infinity would give NaN.
  return (float)(v > 4294967296.0 ? 4294967296.0 : v < -4294967296.0 ? -4294967296.0 : v);
}
// floor rounds downwards, so negative input wraps too: u=-1.5 with n=4 gives -1.5+4 = 2.5.
inline float wrap_f(const float u, const float n) { return (float)(u - (double)n * std::floor((double)u / n)); }
inline float mirror_f(const float u, const float n) {
  const float n2 = 2 * n;
  const float m = (float)(u - (double)n2 * std::floor((double)u / n2));
  // The result can lie slightly below 0: u=-0.5 with n=4 gives m=7.5, then 8-7.5-1 = -0.5.
  // Mirrored positions therefore go to the clamped reads.
  return m >= n ? n2 - m - 1 : m;
}

inline double read_scalar(const image &img, const double x, const double y, const double z, const double c,
                   const double interp, const double bnd) {
  if (!img._data) return 0;
  const int b = math::to_int32(bnd);
  const std::int64_t w = img._width, h = img._height, d = img._depth, s = img._spectrum;
  if (!math::to_int32(interp)) {
    std::int64_t ix = math::to_int32(x), iy = math::to_int32(y), iz = math::to_int32(z), ic = math::to_int32(c);
    switch (b) {
      case 2: ix = math::mod(ix, w); iy = math::mod(iy, h); iz = math::mod(iz, d); ic = math::mod(ic, s); break;
      case 3: ix = mirror(ix, w); iy = mirror(iy, h); iz = mirror(iz, d); ic = mirror(ic, s); break;
      case 1: ix = clamp(ix, w); iy = clamp(iy, h); iz = clamp(iz, d); ic = clamp(ic, s); break;
      default:
        if (!is_inside(ix, w) || !is_inside(iy, h) || !is_inside(iz, d) || !is_inside(ic, s)) return 0;
    }
    // Values are stored with x running fastest, then y, z and channel.
    return img._data[ix + w * (iy + h * (iz + d * ic))];
  }
  float fx = coordinate(x), fy = coordinate(y), fz = coordinate(z), fc = coordinate(c);
  if (b == 2) {
    fx = wrap_f(fx, (float)w); fy = wrap_f(fy, (float)h); fz = wrap_f(fz, (float)d); fc = wrap_f(fc, (float)s);
  } else if (b == 3) {
    fx = mirror_f(fx, (float)w); fy = mirror_f(fy, (float)h); fz = mirror_f(fz, (float)d); fc = mirror_f(fc, (float)s);
  }
  if (b >= 1 && b <= 3) return linear_clamped(img, fx, fy, fz, fc);
  return linear_outside(img, fx, fy, fz, fc);
}

// All channels at (x, y, z) into the size values at dst; an image without data gives zeros.
inline void read_vector(const image &img, double *const dst, const unsigned long size, const double x, const double y,
                 const double z, const double interp, const double bnd) {
  if (!img._data) {
    std::fill(dst, dst + size, 0.0);
    return;
  }
  const int b = math::to_int32(bnd);
  const std::int64_t w = img._width, h = img._height, d = img._depth, whd = w * h * d;
  // The smaller of the two counts bounds the loops, so they neither write past dst nor read past
  // the last channel.
  const unsigned long n = std::min<unsigned long>(size, img._spectrum);
  if (!math::to_int32(interp)) {
    std::int64_t ix = math::to_int32(x), iy = math::to_int32(y), iz = math::to_int32(z);
    switch (b) {
      case 2: ix = math::mod(ix, w); iy = math::mod(iy, h); iz = math::mod(iz, d); break;
      case 3: ix = mirror(ix, w); iy = mirror(iy, h); iz = mirror(iz, d); break;
      case 1: ix = clamp(ix, w); iy = clamp(iy, h); iz = clamp(iz, d); break;
      default:
        if (!is_inside(ix, w) || !is_inside(iy, h) || !is_inside(iz, d)) {
          std::fill(dst, dst + size, 0.0);
          return;
        }
    }
    // p addresses the point in channel 0; the same point in channel k lies k * whd values further
    // on.
    const float *const p = img._data + ix + w * (iy + h * iz);
    for (unsigned long k = 0; k < n; ++k) dst[k] = p[k * whd];
    return;
  }
  // The position is folded once and reused for every channel.
  float fx = coordinate(x), fy = coordinate(y), fz = coordinate(z);
  if (b == 2) {
    fx = wrap_f(fx, (float)w); fy = wrap_f(fy, (float)h); fz = wrap_f(fz, (float)d);
  } else if (b == 3) {
    fx = mirror_f(fx, (float)w); fy = mirror_f(fy, (float)h); fz = mirror_f(fz, (float)d);
  }
  if (b >= 1 && b <= 3)
    for (unsigned long k = 0; k < n; ++k) dst[k] = linear3_clamped(img, fx, fy, fz, (int)k);
  else
    for (unsigned long k = 0; k < n; ++k) dst[k] = linear3_outside(img, fx, fy, fz, (int)k);
}

inline double read_offset(const image &img, const std::int64_t o, const double bnd) {
  const std::int64_t whds = (std::int64_t)img.size();
  // Here the boundary rule applies to the flat offset across all channels, not to each axis. With
  // 8 values, offset 10 wraps to 2, mirrors to 5 and clamps to 7.
  if (o >= 0 && o < whds) return img._data[o];
  if (!img._data) return 0;
  switch (math::to_int32(bnd)) {
    case 2: return img._data[math::mod(o, whds)];
    case 3: return img._data[mirror(o, whds)];
    case 1: return img._data[o < 0 ? 0 : whds - 1];
    default: return 0;
  }
}

inline void read_offset_vector(const image &img, double *const dst, const unsigned long size, const std::int64_t o,
                        const double bnd) {
  // The range is one channel, not the whole buffer, because the loop adds whole channels to start.
  // With whd=6, offset 8 is already outside: it wraps to 2, mirrors to 3 and clamps to 5.
  const std::int64_t whd = (std::int64_t)img._width * img._height * img._depth;
  const unsigned long n = std::min<unsigned long>(size, img._spectrum);
  std::int64_t start;
  if (o >= 0 && o < whd) start = o;
  else if (!img._data) start = -1;
  else
    switch (math::to_int32(bnd)) {
      case 2: start = math::mod(o, whd); break;
      case 3: start = mirror(o, whd); break;
      case 1: start = o < 0 ? 0 : whd - 1; break;
      default: start = -1;
    }
  if (start < 0) {
    std::fill(dst, dst + size, 0.0);
    return;
  }
  for (unsigned long k = 0; k < n; ++k) dst[k] = img._data[start + (std::int64_t)k * whd];
}

}  // namespace access
}  // namespace math
}  // namespace lumo_library
