// The rows of a sprite drawn through its mask, shared by the sprite draws and the text (internal to the library).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "lumo/filters/simd_variants.h"
#include "lumo/lumo.h"

// Units that include this header build without fused multiply-adds and without trapping math, so
// that each vector variant gives the plain loop's values.
namespace lumo_library {
namespace lumo {
namespace draw {

// One row of a sprite drawn through its mask: pd = (|a| s + (maximum - max(a, 0)) d) / maximum with
// a = m * opacity, in the arithmetic of value_t and weight_t.
template<typename T, typename ts, typename tm, typename value_t, typename weight_t>
inline void masked_row_plain(T *const pd, const ts *const ps, const tm *const pm, const std::uint64_t n,
                             const float opacity, const value_t maximum) {
  for (std::uint64_t i = 0; i < n; ++i) {
    const float a = (float)((weight_t)pm[i] * (weight_t)opacity);
    pd[i] = value_cast<T>(((value_t)std::fabs(a) * (value_t)ps[i] + (maximum - (value_t)std::max(a, 0.0f)) *
                           (value_t)pd[i]) / maximum);
  }
}

// The same in single precision, blocks of values computed apart from their store so that the
// loops vectorise; a byte takes the low 8 bits of the truncated value, by the short conversion
// while every value of the block lies within the int range.
template<typename T, typename ts, typename tm>
LUMO_SIMD_BODY inline void masked_row_single(T *const pd, const ts *const ps, const tm *const pm,
                                             const std::uint64_t n, const float opacity, const float maximum) {
  if constexpr (std::is_same<T, unsigned char>::value && std::is_same<ts, unsigned char>::value &&
                std::is_same<tm, unsigned char>::value) {
    // Bytes at full opacity through a mask of 255: the numerator m s + (255 - m) d is a whole
    // number below 2^16, and its single-precision quotient by 255 never rounds across a whole
    // number, so the truncated value is the integer quotient, (n + 1 + (n >> 8)) >> 8.
    if (opacity == 1 && maximum == 255) {
      for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint16_t w = pm[i], v = (std::uint16_t)(w * ps[i] + (std::uint16_t)(255 - w) * pd[i]);
        pd[i] = (unsigned char)((std::uint16_t)(v + 1 + (v >> 8)) >> 8);
      }
      return;
    }
  }
  constexpr std::uint64_t block = 256;
  float r[std::is_same<T, float>::value ? 1 : block];
  for (std::uint64_t i0 = 0; i0 < n; i0 += block) {
    const std::uint64_t m = std::min(block, n - i0);
    T *const d = pd + i0;
    const ts *const s = ps + i0;
    const tm *const w = pm + i0;
    if constexpr (std::is_same<T, float>::value) {
      for (std::uint64_t i = 0; i < m; ++i) {
        const float a = (float)w[i] * opacity;
        d[i] = (std::fabs(a) * (float)s[i] + (maximum - std::max(a, 0.0f)) * d[i]) / maximum;
      }
    } else {
      for (std::uint64_t i = 0; i < m; ++i) {
        const float a = (float)w[i] * opacity;
        r[i] = (std::fabs(a) * (float)s[i] + (maximum - std::max(a, 0.0f)) * (float)d[i]) / maximum;
      }
      int outside = 0;
      for (std::uint64_t i = 0; i < m; ++i) outside |= !(r[i] > -2147483648.0f && r[i] < 2147483648.0f);
      if (!outside)
        for (std::uint64_t i = 0; i < m; ++i) d[i] = (T)(int)r[i];
      else
        for (std::uint64_t i = 0; i < m; ++i) d[i] = value_cast<T>(r[i]);
    }
  }
}

template<typename T, typename ts, typename tm, typename value_t, typename weight_t>
inline void masked_row(T *const pd, const ts *const ps, const tm *const pm, const std::uint64_t n, const float opacity,
                       const value_t maximum) {
  if constexpr (std::is_same<value_t, float>::value && std::is_same<weight_t, float>::value &&
                (std::is_same<T, float>::value || std::is_same<T, unsigned char>::value)) {
    cpu::run_widest<cpu::simd_avx2>([&]() LUMO_SIMD_BODY { masked_row_single(pd, ps, pm, n, opacity, maximum); });
  } else {
    masked_row_plain<T, ts, tm, value_t, weight_t>(pd, ps, pm, n, opacity, maximum);
  }
}

}  // namespace draw
}  // namespace lumo
}  // namespace lumo_library
