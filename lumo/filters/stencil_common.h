// Helpers shared by the filter units that sweep rows of an image (internal to the library).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lumo/lumo.h"
#include "lumo/filters/simd_variants.h"

namespace lumo_library {
namespace filters_internal {

// The row loops run on all threads from this many values read (in parallel mode 2).
constexpr std::uint64_t parallel_threshold = 65536;

inline bool is_parallel(std::uint64_t values) { return lumo::is_parallel(values >= parallel_threshold); }

// Rows handed to a thread at a time: about 16 Kio values, at least one row.
inline std::uint64_t rows_per_chunk(unsigned int width) {
  return std::max<std::uint64_t>(1, 16384 / std::max(1U, width));
}

// The neighbour before and after index i along an axis of n values, the index itself beyond a
// border (Neumann).
inline unsigned int before(unsigned int i) { return i ? i - 1 : 0; }
inline unsigned int after(unsigned int i, unsigned int n) { return i + 1 < n ? i + 1 : i; }

// Calls at(x, x - 1, x + 1) for every x of a row of W values and stores the results in out, the
// neighbours clamped to the row (Neumann); the inner run has no clamping, so it vectorises.
template<typename F>
inline void each_of_row(const std::int64_t W, float *const out, const F &at) {
  if (W == 1) {
    out[0] = at(0, 0, 0);
    return;
  }
  out[0] = at(0, 0, 1);
  for (std::int64_t x = 1; x < W - 1; ++x) out[x] = at(x, x - 1, x + 1);
  out[W - 1] = at(W - 1, W - 2, W - 1);
}

// The largest magnitude of n values, 0 for none; a NaN never replaces it.
inline float largest_magnitude(const float *const v, const std::int64_t n) {
  float m = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    const float a = std::fabs(v[i]);
    if (a > m) m = a;
  }
  return m;
}

// The hot row loops are also compiled for AVX2 and run so where widest_simd() allows
// (cpu::run_widest): a body marked so is inlined into each variant. The units build without fused
// multiply-adds, so every path computes the same IEEE operations in the same order and gives the
// same values.
#define LUMO_FILTER_ROW_BODY inline __attribute__((always_inline))

}  // namespace filters_internal
}  // namespace lumo_library
