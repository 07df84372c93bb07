// Extremes of shifted lines, the vector loops of box and flat-kernel erosion and dilation
// (internal to the morphology units).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "lumo/filters/simd_variants.h"

namespace lumo_library {
namespace morphology_internal {

// The fast passes, on values where the extremum of a window is the same whatever the order of its
// operations: no NaN and no negative zero in a float image (a +0/-0 tie would keep whichever came
// first), and every byte image. Windows are padded with the value that never wins.
template<typename V, bool is_dilation>
struct exact_op {
  static V apply(const V a, const V b) { return is_dilation ? (b > a ? b : a) : (b < a ? b : a); }
  static V pad() {
    if (std::is_same<V, float>::value)
      return is_dilation ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return is_dilation ? std::numeric_limits<V>::lowest() : std::numeric_limits<V>::max();
  }
};

// Whether any of n values is one the fast passes cannot take, NaN or -0: compared as bits, so the
// loop vectorizes.
inline bool any_special(const float *const v, const std::uint64_t n) {
  std::uint32_t found = 0;
  cpu::run_widest<cpu::simd_avx512>([&]() LUMO_SIMD_BODY {
    std::uint32_t any = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
      std::uint32_t bits;
      std::memcpy(&bits, v + i, sizeof bits);
      any |= (std::uint32_t)((bits & 0x7fffffffu) > 0x7f800000u) | (std::uint32_t)(bits == 0x80000000u);
    }
    found = any;
  });
  return found != 0;
}
inline bool any_special(const unsigned char *, std::uint64_t) { return false; }

// dst[i] = op(a[i], b[i]) for i < n, at the widest vector set allowed.
template<typename V, bool is_dilation>
void extremes_of(V *__restrict const dst, const V *__restrict const a, const V *__restrict const b, const std::uint64_t n) {
  typedef exact_op<V, is_dilation> E;
  // Byte stores may alias anything: the loop reads its pointers from locals, not the captures.
  cpu::run_widest<cpu::simd_avx512>([dst, a, b, n]() LUMO_SIMD_BODY {
    V *__restrict const d = dst;
    const V *__restrict const x = a, *__restrict const y = b;
    const std::uint64_t m = n;
    for (std::uint64_t i = 0; i < m; ++i) d[i] = E::apply(x[i], y[i]);
  });
}
// The same with dst and a the same buffer.
template<typename V, bool is_dilation>
void extremes_into(V *__restrict const dst, const V *__restrict const b, const std::uint64_t n) {
  typedef exact_op<V, is_dilation> E;
  cpu::run_widest<cpu::simd_avx512>([dst, b, n]() LUMO_SIMD_BODY {
    V *__restrict const d = dst;
    const V *__restrict const y = b;
    const std::uint64_t m = n;
    for (std::uint64_t i = 0; i < m; ++i) d[i] = E::apply(d[i], y[i]);
  });
}

// One row, in place, by doubling spans on the padded copy: after k steps position i holds the
// extremum of [i, i + 2^k - 1]; a last step joins two overlapping spans to the window of s. Each
// step is a vector loop over a buffer that stays in the first-level cache for image rows.
// The row is read from src and written to dst, which may be the same.
template<typename V, bool is_dilation>
void row_extremes(const V *const src, V *const dst, const std::uint64_t length, const std::uint64_t before,
                  const std::uint64_t after, V *a, V *b) {
  const std::uint64_t s = before + after + 1, n = length + s - 1;
  const V pad = exact_op<V, is_dilation>::pad();
  std::fill(a, a + before, pad);
  std::copy(src, src + length, a + before);
  std::fill(a + before + length, a + n, pad);
  std::uint64_t span = 1;
  while (2 * span <= s) {
    // Valid positions: those whose span ends inside the padded line.
    extremes_of<V, is_dilation>(b, a, a + span, n - 2 * span + 1);
    std::swap(a, b);
    span *= 2;
  }
  if (span == s) std::copy(a, a + length, dst);
  else extremes_of<V, is_dilation>(dst, a, a + (s - span), length);
}

}  // namespace morphology_internal
}  // namespace lumo_library
