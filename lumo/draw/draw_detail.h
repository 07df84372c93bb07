// Rules the drawing units share: the pairs they instantiate, the opacity rule, dash phases, safe coordinate arithmetic.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "lumo/lumo.h"

// Canvas and colour (or texture) types of the drawing members: float with float, float with
// unsigned char, unsigned char with unsigned char.
#define LUMO_FOR_EACH_DRAWING_PAIR(M) M(float, float) M(float, unsigned char) M(unsigned char, unsigned char)

namespace lumo_library {
namespace lumo {
namespace draw {

// The two factors of the opacity rule, derived once per call: a copy at opacity >= 1, otherwise
// old * (1 - max(opacity, 0)) + value * |opacity| in single precision (so 0 keeps, negative adds).
struct opacity_rule {
  float nopacity, copacity;
  bool is_copy;
  explicit opacity_rule(float opacity)
      : nopacity(std::fabs(opacity)), copacity(1 - std::max(opacity, 0.0f)), is_copy(opacity >= 1) {}
  template<typename T, typename tc> void put(T &pixel, const tc value) const {
    pixel = is_copy ? value_cast<T>(value) : value_cast<T>((float)pixel * copacity + (float)value * nopacity);
  }
  template<typename T> void blend(T &pixel, const float value) const {
    pixel = value_cast<T>((float)pixel * copacity + value * nopacity);
  }
};

// Dash phase: one set bit that moves right after each pixel, from bit 0 back to bit 31.
constexpr unsigned int hatch_start = 0x80000000u;
inline unsigned int next_hatch(const unsigned int hatch) { return hatch == 1u ? hatch_start : hatch >> 1; }

// Truncation toward zero of a float or double into 64 bits, clamped far beyond any canvas so
// that extreme or non-finite inputs convert without undefined behaviour (NaN gives 0).
template<typename F> inline std::int64_t trunc64(const F value) {
  const double v = (double)value;
  if (!(v == v)) return 0;
  if (v >= 4.0e18) return (std::int64_t)4000000000000000000LL;
  if (v <= -4.0e18) return -(std::int64_t)4000000000000000000LL;
  return (std::int64_t)v;
}

// Clamps a 64-bit value into the int range.
inline int clamp_int(const std::int64_t v) {
  return (int)std::min<std::int64_t>(std::max<std::int64_t>(v, std::numeric_limits<int>::min()),
                                     std::numeric_limits<int>::max());
}

inline std::int64_t clamp_into(const std::int64_t v, const std::int64_t lo, const std::int64_t hi) {
  return std::min(std::max(v, lo), hi);
}

// The ends of a 2D segment after clipping, in 64 bits, with the carried values of each end.
template<unsigned int N> struct clipped_segment {
  std::int64_t x[2], y[2];
  float v[2][N ? N : 1];
};

// Clips a 2D segment to a W x H canvas with the line's own four cuts (left, right, top, bottom;
// roles fixed from the given ends; right and bottom cuts measured at W and H), moving each
// carried float value v by v + (v' - v) * t. Returns false when nothing is left. Quotients are
// single precision over operands taken in 64 bits, so ends near the int limits cannot wrap.
template<unsigned int N>
bool clip_segment(clipped_segment<N> &s, const std::int64_t W, const std::int64_t H) {
  const int L = s.x[0] < s.x[1] ? 0 : 1, R = 1 - L, T = s.y[0] < s.y[1] ? 0 : 1, B = 1 - T;
  auto carry = [&](int moved, float num, float den) {
    for (unsigned int k = 0; k < N; ++k) s.v[moved][k] += (s.v[1 - moved][k] - s.v[moved][k]) * num / den;
  };
  if (s.x[R] < 0 || s.x[L] >= W) return false;
  if (s.x[L] < 0) {
    const float den = (float)(s.x[R] - s.x[L]);
    carry(L, (float)-s.x[L], den);
    s.y[L] -= trunc64((float)(s.y[R] - s.y[L]) * (float)s.x[L] / den);
    s.x[L] = 0;
  }
  if (s.x[R] >= W) {
    const float den = (float)(s.x[R] - s.x[L]);
    carry(R, (float)(s.x[R] - W), den);
    s.y[R] -= trunc64((float)(s.y[R] - s.y[L]) * (float)(s.x[R] - W) / den);
    s.x[R] = W - 1;
  }
  if (s.y[B] < 0 || s.y[T] >= H) return false;
  if (s.y[T] < 0) {
    const float den = (float)(s.y[B] - s.y[T]);
    carry(T, (float)-s.y[T], den);
    s.x[T] -= trunc64((float)(s.x[B] - s.x[T]) * (float)s.y[T] / den);
    s.y[T] = 0;
  }
  if (s.y[B] >= H) {
    const float den = (float)(s.y[B] - s.y[T]);
    carry(B, (float)(s.y[B] - H), den);
    s.x[B] -= trunc64((float)(s.x[B] - s.x[T]) * (float)(s.y[B] - H) / den);
    s.y[B] = H - 1;
  }
  // Single-precision cuts of ends beyond 2^24 can overshoot by a few units: keep them inside.
  for (int e = 0; e < 2; ++e) {
    s.x[e] = clamp_into(s.x[e], 0, W - 1);
    s.y[e] = clamp_into(s.y[e], 0, H - 1);
  }
  return true;
}

// The pixel steps of a clipped 2D segment: from end 0 to end 1, M + 1 pixels, the major axis x
// on a tie, the error starting at floor(M / 2). Calls pixel(i, offset) with offset x + W * y.
template<typename F>
void walk_segment(const std::int64_t x0, const std::int64_t y0, const std::int64_t x1, const std::int64_t y1,
                  const std::int64_t W, F &&pixel) {
  const std::int64_t dx = x1 >= x0 ? x1 - x0 : x0 - x1, dy = y1 >= y0 ? y1 - y0 : y0 - y1;
  const std::int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? W : -W;
  const bool x_major = dx >= dy;
  const std::int64_t M = x_major ? dx : dy, m = x_major ? dy : dx;
  const std::int64_t major = x_major ? sx : sy, minor = x_major ? sy : sx;
  std::int64_t offset = x0 + W * y0, err = M / 2;
  for (std::int64_t i = 0; i <= M; ++i) {
    pixel(i, offset);
    offset += major;
    err -= m;
    if (err < 0) {
      offset += minor;
      err += M;
    }
  }
}

inline std::int64_t segment_length(const std::int64_t x0, const std::int64_t y0, const std::int64_t x1,
                                   const std::int64_t y1) {
  return std::max(x1 >= x0 ? x1 - x0 : x0 - x1, y1 >= y0 ? y1 - y0 : y0 - y1);
}

}  // namespace draw
}  // namespace lumo
}  // namespace lumo_library
