// Rules the drawing units share: the pairs they instantiate, the opacity rule, dash phases, safe coordinate arithmetic.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "lumo/core/parallel.h"
#include "lumo/lumo.h"

// Canvas and colour (or texture) types of the drawing members: float with float, float with
// unsigned char, unsigned char with unsigned char.
#define LUMO_FOR_EACH_DRAWING_PAIR(M) M(float, float) M(float, unsigned char) M(unsigned char, unsigned char)

namespace lumo_library {
namespace lumo {
namespace draw {

// The two factors of the opacity rule, derived once per call: a copy at opacity >= 1, otherwise
// old * (1 - max(opacity, 0)) + value * |opacity| in single precision (so 0 keeps, negative adds).
// A blended value stored into a pixel: the library's conversion, with a short path for the bytes
// that need neither wrapping nor truncation of a sign.
template<typename T> inline T store(const float v) {
  if constexpr (std::is_same<T, unsigned char>::value) {
    if (v >= 0 && v < 256) return (unsigned char)(int)v;
  }
  return value_cast<T>(v);
}

struct opacity_rule {
  float nopacity, copacity;
  bool is_copy;
  explicit opacity_rule(float opacity)
      : nopacity(std::fabs(opacity)), copacity(1 - std::max(opacity, 0.0f)), is_copy(opacity >= 1) {}
  template<typename T, typename tc> void put(T &pixel, const tc value) const {
    pixel = is_copy ? value_cast<T>(value) : store<T>((float)pixel * copacity + (float)value * nopacity);
  }
};

// A shape is drawn on several threads only from this many bytes written: below, starting a team
// costs more than it saves, and on a busy machine a team waits at its barrier for the time slice
// of its slowest thread, once per shape.
constexpr std::uint64_t shape_parallel_bytes = 4 << 20;

// Whether a shape writing `bytes` bytes is drawn on all threads (a shape drawn inside a parallel
// region stays on its thread).
inline bool is_parallel_shape(const std::uint64_t bytes) {
  return !omp_in_parallel() && is_parallel(bytes >= shape_parallel_bytes);
}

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
// roles fixed from the given ends; right and bottom cuts measured at W and H). Before each cut,
// carry(moved_end, num, den) moves the values the end carries by the fraction num / den of the
// way toward the other end. Returns false when nothing is left. Quotients are single precision
// over operands taken in 64 bits, so ends near the int limits cannot wrap.
template<typename Carry>
bool clip_ends(std::int64_t (&x)[2], std::int64_t (&y)[2], const std::int64_t W, const std::int64_t H, Carry &&carry) {
  const int L = x[0] < x[1] ? 0 : 1, R = 1 - L, T = y[0] < y[1] ? 0 : 1, B = 1 - T;
  if (x[R] < 0 || x[L] >= W) return false;
  if (x[L] < 0) {
    const float den = (float)(x[R] - x[L]);
    carry(L, (float)-x[L], den);
    y[L] -= trunc64((float)(y[R] - y[L]) * (float)x[L] / den);
    x[L] = 0;
  }
  if (x[R] >= W) {
    const float den = (float)(x[R] - x[L]);
    carry(R, (float)(x[R] - W), den);
    y[R] -= trunc64((float)(y[R] - y[L]) * (float)(x[R] - W) / den);
    x[R] = W - 1;
  }
  if (y[B] < 0 || y[T] >= H) return false;
  if (y[T] < 0) {
    const float den = (float)(y[B] - y[T]);
    carry(T, (float)-y[T], den);
    x[T] -= trunc64((float)(x[B] - x[T]) * (float)y[T] / den);
    y[T] = 0;
  }
  if (y[B] >= H) {
    const float den = (float)(y[B] - y[T]);
    carry(B, (float)(y[B] - H), den);
    x[B] -= trunc64((float)(x[B] - x[T]) * (float)(y[B] - H) / den);
    y[B] = H - 1;
  }
  // Single-precision cuts of ends beyond 2^24 can overshoot by a few units: keep them inside.
  for (int e = 0; e < 2; ++e) {
    x[e] = clamp_into(x[e], 0, W - 1);
    y[e] = clamp_into(y[e], 0, H - 1);
  }
  return true;
}

// The same with N float values per end, each moved by v + (v' - v) * t.
template<unsigned int N>
bool clip_segment(clipped_segment<N> &s, const std::int64_t W, const std::int64_t H) {
  return clip_ends(s.x, s.y, W, H, [&](int moved, float num, float den) {
    for (unsigned int k = 0; k < N; ++k) s.v[moved][k] += (s.v[1 - moved][k] - s.v[moved][k]) * num / den;
  });
}

// True when the byte ranges of two buffers intersect (the pixel types may differ).
template<typename A, typename B>
bool buffers_overlap(const Lumo<A> &a, const Lumo<B> &b) {
  if (!a._data || !b._data) return false;
  const std::uintptr_t pa = (std::uintptr_t)a._data, pb = (std::uintptr_t)b._data;
  return pb < pa + a.size() * sizeof(A) && pa < pb + b.size() * sizeof(B);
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
