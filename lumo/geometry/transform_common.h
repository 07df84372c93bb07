// Codes, positions and boundary rules shared by the warp, rotation and shift units (not part of
// the public headers).
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "lumo/lumo.h"

namespace lumo_library {
namespace transform_internal {

enum : unsigned int { interpolation_nearest = 0, interpolation_linear = 1, interpolation_cubic = 2 };
enum : unsigned int { boundary_zero = 0, boundary_neumann = 1, boundary_periodic = 2, boundary_mirror = 3 };

// Codes out of range act as the defaults: nearest neighbour, zero outside.
inline unsigned int interpolation_of(const unsigned int i) { return i == interpolation_linear || i == interpolation_cubic ? i : interpolation_nearest; }
inline unsigned int boundary_of(const unsigned int b) { return b <= boundary_mirror ? b : boundary_zero; }

template<unsigned int v> using code = std::integral_constant<unsigned int, v>;

// Calls f(code<interpolation>(), code<boundary>()), so each pair gets its own loop body.
template<typename F> void dispatch(const unsigned int interpolation, const unsigned int boundary, F &&f) {
  const unsigned int b = boundary_of(boundary);
  const auto with_boundary = [&](auto i) {
    switch (b) {
      case boundary_neumann: f(i, code<boundary_neumann>()); break;
      case boundary_periodic: f(i, code<boundary_periodic>()); break;
      case boundary_mirror: f(i, code<boundary_mirror>()); break;
      default: f(i, code<boundary_zero>());
    }
  };
  switch (interpolation_of(interpolation)) {
    case interpolation_linear: with_boundary(code<interpolation_linear>()); break;
    case interpolation_cubic: with_boundary(code<interpolation_cubic>()); break;
    default: with_boundary(code<interpolation_nearest>());
  }
}

// Integer positions made from floats saturate at +-2^30 (a position that is not a number goes
// to -2^30), so sums and differences of them fit 32 bits, as in the vector loops.
constexpr std::int64_t index_limit = (std::int64_t)1 << 30;
inline std::int64_t saturated_index(const float integral) {
  if (!(integral > -1073741824.f)) return -index_limit;
  if (integral > 1073741824.f) return index_limit;
  return (std::int64_t)integral;
}
inline std::int64_t trunc_index(const float f) { return saturated_index(std::trunc(f)); }
inline std::int64_t floor_index(const float f) { return saturated_index(std::floor(f)); }
// The nearest integer, halves up, with the 0.5 added in single precision.
inline std::int64_t round_index(const float f) { return floor_index(f + 0.5f); }

inline bool is_inside(const std::int64_t i, const std::int64_t n) { return i >= 0 && i < n; }
inline std::int64_t clamp_index(const std::int64_t i, const std::int64_t n) { return i < 0 ? 0 : i >= n ? n - 1 : i; }
inline std::int64_t wrap_index(const std::int64_t i, const std::int64_t m) {
  const std::int64_t r = i % m;
  return r < 0 ? r + m : r;
}
inline std::int64_t mirror_index(const std::int64_t i, const std::int64_t n) {
  const std::int64_t m = wrap_index(i, 2 * n);
  return m < n ? m : 2 * n - 1 - m;
}
// An integer position along an axis of size n under a boundary other than zero outside.
template<unsigned int B> inline std::int64_t bounded_index(const std::int64_t i, const std::int64_t n) {
  if constexpr (B == boundary_neumann) return clamp_index(i, n);
  else if constexpr (B == boundary_periodic) return wrap_index(i, n);
  else return mirror_index(i, n);
}

// v - m*floor(v/m) in double, back to single precision.
inline float wrap_real(const float v, const double m) {
  const double d = v;
  return (float)(d - m * std::floor(d / m));
}
// The same with the quotient formed by the reciprocal of m.
inline float wrap_real_reciprocal(const float v, const double m, const double inverse) {
  const double d = v;
  return (float)(d - m * std::floor(d * inverse));
}
// A position already wrapped by 2n, folded back into [0, n) (or just below 0, read as 0).
inline float fold_real(const float u, const float n) { return u < n ? u : 2 * n - 1 - u; }

}  // namespace transform_internal
}  // namespace lumo_library
