// Runs of interpolated reads of one float plane, for the warp and rotation loops (not part of the
// public headers). Each run gives exactly the values of the image's pixel reads at the same
// positions; on processors with AVX2 eight reads go at a time through gathers.
#pragma once

#include <cstdint>

#include "lumo/geometry/transform_common.h"

namespace lumo_library {
namespace transform_internal {

// Planes of W x H values, row after row, `planes` of them `stride` values apart (the channels
// of a slice); the results of plane q go to out + q * out_stride. The runs need
// W * (H + 8) < 2^31 and W, H < 2^28.
struct float_plane {
  const float *data;
  std::int32_t W, H;
  std::uint64_t stride = 0, out_stride = 0;
  unsigned int planes = 1;
  // The reads of a run ask for the values this far ahead of the rows they read (negative: to the
  // left) before they need them: they go through many rows at once, which the processor's own
  // prefetch follows poorly.
  std::int32_t ahead = 32;
  // ... and for the position this many places further in the run (0: none).
  unsigned int lookahead = 0;
  // Where the next row of results reads about the same columns one row further down (warps by
  // smooth fields), W: the reads then also ask for the values this far after the last row they
  // load, which that row will load first (0: the row itself, no further ask).
  std::int32_t below = 0;
};
bool fits_sampling(std::uint64_t W, std::uint64_t H);

// out[k] = linear_atXY(X[k], Y[k], 0) (zero outside), or _linear_atXY (clamped).
void sample_linear_zero(const float_plane &p, const float *X, const float *Y, unsigned int n, float *out);
void sample_linear_clamped(const float_plane &p, const float *X, const float *Y, unsigned int n, float *out);
// out[k] = cubic_atXY(X[k], Y[k], 0), or _cubic_atXY.
void sample_cubic_zero(const float_plane &p, const float *X, const float *Y, unsigned int n, float *out);
void sample_cubic_clamped(const float_plane &p, const float *X, const float *Y, unsigned int n, float *out);
// The run of interpolation I under boundary B (zero outside, or clamped positions).
template<unsigned int I, unsigned int B>
inline void sample_interpolated(const float_plane &p, const float *X, const float *Y, const unsigned int n, float *out) {
  if constexpr (I == interpolation_linear && B == boundary_zero) sample_linear_zero(p, X, Y, n, out);
  else if constexpr (I == interpolation_linear) sample_linear_clamped(p, X, Y, n, out);
  else if constexpr (B == boundary_zero) sample_cubic_zero(p, X, Y, n, out);
  else sample_cubic_clamped(p, X, Y, n, out);
}
// out[k] = offsets[k] < 0 ? 0 : data[offsets[k]], for every plane.
void sample_offsets(const float_plane &p, const std::int32_t *offsets, unsigned int n, float *out);

// Source positions of pixels x0 .. x0 + n - 1 of a row of the plane rotation (n <= 2^24 - x0):
// with xc = x - rw2, X = xc*c + ycs + w2 and Y = ycc - xc*s + h2, each in single precision.
struct rotation_row {
  float rw2, c, s, ycs, ycc, w2, h2;
};
void rotation_positions(const rotation_row &r, std::uint64_t x0, unsigned int n, float *X, float *Y);
// The nearest source pixels of the same row, as offsets into the plane: floor(X + 0.5) and
// floor(Y + 0.5) (the halves added to the centre), -1 outside, or clamped into the plane.
void rotation_offsets(const rotation_row &r, std::uint64_t x0, unsigned int n, std::int32_t W, std::int32_t H,
                      bool is_clamped, std::int32_t *offsets);

// The source positions of pixels x0 .. x0 + n - 1 of row y for a relative two-component field
// (f0, f1 the field's values at those pixels): X = x - f0, Y = y - f1 (x0 + n < 2^31).
void warp_positions(const float *f0, const float *f1, std::uint64_t x0, unsigned int n, std::int32_t y, float *X,
                    float *Y);
// The nearest source pixels of pixels x0 .. x0 + n - 1 of row y for a two-component field
// (f0, f1 the field's values at those pixels): trunc(f) (relative: x - trunc(f), y - trunc(f1)),
// as offsets into the plane, -1 outside, or clamped into the plane.
void warp_offsets(const float *f0, const float *f1, std::uint64_t x0, unsigned int n, std::int32_t y,
                  bool is_relative, std::int32_t W, std::int32_t H, bool is_clamped, std::int32_t *offsets);

}  // namespace transform_internal
}  // namespace lumo_library
