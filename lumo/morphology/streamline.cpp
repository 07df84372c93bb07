// Streamlines: the points a tracer visits along a vector field of an image or of an expression.
#include "lumo/lumo.h"
#include "lumo/math/math_parser.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace lumo_library {
namespace {

// Cell corner index floor(v) + offset, clamped to [0, n - 1]; a NaN reads as 0, so no coordinate
// can index outside the field.
int clamped_corner(const float v, const int offset, const unsigned int n) {
  // The sum is taken in double because a float of 16777216 or more can lose an added 1. With v =
  // 2.7, offset 1 and n = 3 the result is 3, which the upper test brings back to 2.
  const double i = std::floor((double)v) + offset;
  if (!(i > 0)) return 0;
  if (i > (double)n - 1) return (int)n - 1;
  // Both range tests come before this cast, since converting an out-of-range value to int is
  // undefined.
  return (int)i;
}

// Slice (int)z of a 2-channel field, kept inside the field's depth for any z.
int clamped_slice(const float z, const unsigned int depth) {
  // Values between -1 and 0 truncate to slice 0, so they need no clamping. The negated test also
  // sends a NaN to slice 0.
  if (!(z > -1.0f)) return 0;
  if (!(z < (float)depth)) return (int)depth - 1;
  return (int)z;
}

// Half away from zero, without the integer overflow of a cast for huge positions.
float rounded(const float v) {
  // 2.5 gives 3 and -2.5 gives -3. A NaN takes the second branch and stays NaN.
  return v > 0 ? std::trunc(v + 0.5f) : std::trunc(v - 0.5f);
}

// Holds field values already multiplied by a step length, so they can be added straight to a
// position.
struct vector3 {
  float x, y, z;
};

// Evaluates the field at one point as a displacement. Nothing is normalised, so the distance moved
// is scale times the length of the field vector there.
template<typename tfunc>
vector3 sample(const tfunc &func, const float x, const float y, const float z, const float scale) {
  // Component 0 first: the oriented fields load their cell for it.
  const float u = func(x, y, z, 0);
  // Must be asked at the same point as component 0: the oriented fields answer from the cell that
  // call left behind.
  const float v = func(x, y, z, 1);
  const float w = func(x, y, z, 2);
  return {scale * u, scale * v, scale * w};
}

// In an oriented field v and -v mean the same direction, so s is reversed when it points against
// the previous step p. With p = (1,0,0), s = (-1,0,0) becomes (1,0,0). A zero dot product, as from
// a zero p, leaves s as it is.
void align(vector3 &s, const vector3 &p, const bool is_oriented) {
  if (is_oriented && s.x * p.x + s.y * p.y + s.z * p.z < 0) {
    s.x = -s.x; s.y = -s.y; s.z = -s.z;
  }
}

}  // namespace

template<typename T>
float Lumo<T>::_functor4d_streamline2d_directed::operator()(const float x, const float y, const float z,
                                                             const unsigned int c) const {
  // z only selects a slice. The third component is 0, so a trace never leaves its plane.
  return c < 2 ? (float)ref._linear_atXY(x, y, clamped_slice(z, ref._depth), (int)c) : 0.0f;
}

template<typename T>
float Lumo<T>::_functor4d_streamline3d_directed::operator()(const float x, const float y, const float z,
                                                             const unsigned int c) const {
  return (float)ref._linear_atXYZ(x, y, z, (int)c);
}

// Interpolates after giving the four surrounding vectors a common sign. The cell is loaded for c
// == 0 and reused for c == 1, so the calls depend on their order and one functor cannot serve two
// traces at once.
template<typename T>
float Lumo<T>::_functor4d_streamline2d_oriented::operator()(const float x, const float y, const float z,
                                                             const unsigned int c) const {
  if (c >= 2) return 0.0f;
  if (c == 0) {
    const int X[2] = {clamped_corner(x, 0, ref._width), clamped_corner(x, 1, ref._width)};
    const int Y[2] = {clamped_corner(y, 0, ref._height), clamped_corner(y, 1, ref._height)};
    const int slice = clamped_slice(z, ref._depth);
    // Channel k fills its own plane of four values, the layout of the 2x2x1x2 image built below:
    // corner (1,0) of channel 1 is cell[5].
    for (int b = 0; b < 2; ++b)
      for (int a = 0; a < 2; ++a)
        for (int k = 0; k < 2; ++k) cell[a + 2 * b + 4 * k] = (float)ref(X[a], Y[b], slice, k);
    // Corners (1,0), (1,1), (0,1) turned to agree with corner (0,0).
    const int corners[3] = {1, 3, 2};
    // Without this, neighbours such as (1,0) and (-1,0) would cancel out halfway between them
    // although they describe the same direction.
    for (const int m : corners)
      if (cell[m] * cell[0] + cell[m + 4] * cell[4] < 0) {
        cell[m] = -cell[m];
        cell[m + 4] = -cell[m + 4];
      }
  }
  const Lumo<float> work(cell, 2, 2, 1, 2, true);
  // The fraction places the point within the cell: x = 3.25 gives 0.25. For x = -0.25 it is 0.75,
  // but both columns are then clamped to 0, so the fraction changes nothing.
  return (float)work._linear_atXY(x - std::floor(x), y - std::floor(y), 0, (int)c);
}

// The same scheme with eight corners and three channels, again loaded for component 0 and reused
// for the other two.
template<typename T>
float Lumo<T>::_functor4d_streamline3d_oriented::operator()(const float x, const float y, const float z,
                                                             const unsigned int c) const {
  if (c == 0) {
    const int X[2] = {clamped_corner(x, 0, ref._width), clamped_corner(x, 1, ref._width)};
    const int Y[2] = {clamped_corner(y, 0, ref._height), clamped_corner(y, 1, ref._height)};
    const int Z[2] = {clamped_corner(z, 0, ref._depth), clamped_corner(z, 1, ref._depth)};
    // Channels lie eight values apart: corner (1,0,1) of channel 2 is cell[1 + 4 + 16] = cell[21].
    for (int e = 0; e < 2; ++e)
      for (int b = 0; b < 2; ++b)
        for (int a = 0; a < 2; ++a)
          for (int k = 0; k < 3; ++k) cell[a + 2 * b + 4 * e + 8 * k] = (float)ref(X[a], Y[b], Z[e], k);
    // Corners (1,0,0), (1,1,0), (0,1,0), (0,0,1), (1,0,1), (1,1,1), (0,1,1) turned to agree with (0,0,0).
    const int corners[7] = {1, 3, 2, 4, 5, 7, 6};
    for (const int m : corners)
      if (cell[m] * cell[0] + cell[m + 8] * cell[8] + cell[m + 16] * cell[16] < 0) {
        cell[m] = -cell[m];
        cell[m + 8] = -cell[m + 8];
        cell[m + 16] = -cell[m + 16];
      }
  }
  const Lumo<float> work(cell, 2, 2, 2, 3, true);
  return (float)work._linear_atXYZ(x - std::floor(x), y - std::floor(y), z - std::floor(z), (int)(c < 3 ? c : 2));
}

template struct Lumo<float>::_functor4d_streamline2d_directed;
template struct Lumo<float>::_functor4d_streamline3d_directed;
template struct Lumo<float>::_functor4d_streamline2d_oriented;
template struct Lumo<float>::_functor4d_streamline3d_oriented;

// Lets an expression stand in for a field. Each sample() evaluates it three times, with c = 0, 1
// and 2, so a step of the highest interpolation order costs twelve evaluations.
template<>
struct Lumo<float>::_functor4d_streamline_expr {
  // Mutable because the tracer holds its functor by const reference, while evaluation goes through
  // the parser.
  mutable _lumo_math_parser mp;
  explicit _functor4d_streamline_expr(const char *const expression)
      : mp(expression, "streamline", Lumo<float>::const_empty(), nullptr, nullptr, nullptr, false) {}
  float operator()(const float x, const float y, const float z, const unsigned int c) const {
    return (float)mp(x, y, z, c);
  }
};

// Chooses the functor from the channel count and the orientation flag, and bounds the trace by the
// voxel centres: a width of 10 allows x from 0 to 9. The box of a 2D field is flat at z = 0.
template<typename T>
Lumo<float> Lumo<T>::_get_streamline(const float x, const float y, const float z, const float L, const float dl,
                                     const unsigned int interpolation, const bool is_backward,
                                     const bool is_oriented) const {
  if (_spectrum != 2 && _spectrum != 3)
    throw LumoInstanceException(LUMO_INSTANCE "streamline(): Instance is not a 2D or 3D vector field.", lumo_instance);
  const float x1 = (float)_width - 1, y1 = (float)_height - 1;
  if (_spectrum == 2) {
    // One pixel gives a degenerate box, so nothing else keeps z within the slices read.
    if (_width == 1 && _height == 1 && !(z > -1.0f && z < (float)_depth)) return Lumo<float>();
    if (is_oriented)
      return _streamline(_functor4d_streamline2d_oriented(*this), x, y, z, L, dl, interpolation, is_backward, true,
                         0, 0, 0, x1, y1, 0);
    return _streamline(_functor4d_streamline2d_directed(*this), x, y, z, L, dl, interpolation, is_backward, false,
                       0, 0, 0, x1, y1, 0);
  }
  const float z1 = (float)_depth - 1;
  if (is_oriented)
    return _streamline(_functor4d_streamline3d_oriented(*this), x, y, z, L, dl, interpolation, is_backward, true,
                       0, 0, 0, x1, y1, z1);
  return _streamline(_functor4d_streamline3d_directed(*this), x, y, z, L, dl, interpolation, is_backward, false,
                     0, 0, 0, x1, y1, z1);
}

template<typename T>
template<typename tfunc>
Lumo<float> Lumo<T>::_streamline(const tfunc &func, const float x, const float y, const float z, const float L,
                                 const float dl, const unsigned int interpolation, const bool is_backward,
                                 const bool is_oriented, const float x0, const float y0, const float z0,
                                 const float x1, const float y1, const float z1) {
  // Negated so that a NaN is rejected too. This comes before the test of L, so a bad dl throws
  // even when L would give an empty result.
  if (!(dl > 0))
    throw LumoArgumentException("Lumo<%s>::streamline(): Invalid specified integration length %g (should be >0).",
                                "float", (double)dl);
  // A box whose two corners coincide means no limits at all, not a single allowed point.
  const bool is_bounded = x0 != x1 || y0 != y1 || z0 != z1;
  auto is_outside = [=](const float X, const float Y, const float Z) {
    return is_bounded && (X < x0 || X > x1 || Y < y0 || Y > y1 || Z < z0 || Z > z1);
  };
  auto is_finite = [](const float X, const float Y, const float Z) {
    return std::isfinite(X) && std::isfinite(Y) && std::isfinite(Z);
  };
  if (!(L > 0) || is_outside(x, y, z) || !is_finite(x, y, z)) return Lumo<float>();

  // L/dl + 1 rounded, in 64 bits: a huge ratio is a failed allocation, not a wrapped count.
  const double count = std::floor((double)(L / dl) + 1.5);
  // Also catches an infinite count, and the NaN of an infinite L over an infinite dl, before the
  // cast to unsigned int.
  if (!(count <= (double)std::numeric_limits<unsigned int>::max())) {
    const double bytes = count * 3 * sizeof(float);
    throw LumoInstanceException("[instance(0,0,0,0,%p,non-shared)] Lumo<float>::Lumo(): Failed to allocate memory "
                                "(%s) for image (%.0f,3,1,1).",
                                (void *)nullptr,
                                lumo::strbuffersize(bytes < 1.8e19 ? (std::uint64_t)bytes : ~(std::uint64_t)0),
                                count);
  }
  // At least 1, because L/dl is not negative here: L = 1 with dl = 0.4 gives floor(2.5 + 1.5) = 4
  // points.
  const unsigned int N = (unsigned int)count;
  Lumo<float> points(N, 3, 1, 1);
  // One row per coordinate: all x, then all y, then all z, each N long.
  float *const px = points._data, *const py = px + N, *const pz = py + N;

  const float dl2 = 0.5f * dl;
  // Stands in for the previous step at the first alignment, so the sign of the field at the start
  // decides which way an oriented line sets off.
  vector3 p = sample(func, x, y, z, dl);
  float X = x, Y = y, Z = z;
  unsigned int n = 0;
  while (n < N) {
    // Stored before stepping, so the first point is the start itself and a position that fails the
    // test below is never written.
    px[n] = X; py[n] = Y; pz[n] = Z;
    ++n;
    vector3 u;
    if (interpolation == 0) {
      u = sample(func, rounded(X), rounded(Y), rounded(Z), dl);
      align(u, p, is_oriented);
    } else if (interpolation == 1) {
      u = sample(func, X, Y, Z, dl);
      align(u, p, is_oriented);
    } else if (interpolation == 2) {
      // Midpoint rule: half a step to probe the field, then a full step with the value found
      // there. Probe points are not tested against the box, so a functor must cope with positions
      // beyond it.
      vector3 s0 = sample(func, X, Y, Z, dl2);
      align(s0, p, is_oriented);
      u = sample(func, X + s0.x, Y + s0.y, Z + s0.z, dl);
      align(u, p, is_oriented);
    } else {
      vector3 s0 = sample(func, X, Y, Z, dl2);
      align(s0, p, is_oriented);
      vector3 s1 = sample(func, X + s0.x, Y + s0.y, Z + s0.z, dl2);
      align(s1, p, is_oriented);
      vector3 s2 = sample(func, X + s1.x, Y + s1.y, Z + s1.z, dl2);
      align(s2, p, is_oriented);
      // The last sample at the half step of the third, P + s2, not at its full step.
      vector3 s3 = sample(func, X + s2.x, Y + s2.y, Z + s2.z, dl2);
      align(s3, p, is_oriented);
      // The samples already carry half of dl, so these weights amount to 1/6, 1/3, 1/3 and 1/6 of
      // a full step. They sum to 1: a constant field moves by exactly dl times its value, up to
      // rounding.
      u = {(s0.x + s3.x) * 0.33333334f + (s1.x + s2.x) * 0.6666667f,
           (s0.y + s3.y) * 0.33333334f + (s1.y + s2.y) * 0.6666667f,
           (s0.z + s3.z) * 0.33333334f + (s1.z + s2.z) * 0.6666667f};
    }
    // Only the position update is reversed. The step keeps its sign in p, so alignment works alike
    // in both directions.
    if (is_backward) { X -= u.x; Y -= u.y; Z -= u.z; }
    else { X += u.x; Y += u.y; Z += u.z; }
    p = u;
    // A non-finite position would pass the box test and then index the field.
    if (!is_finite(X, Y, Z) || is_outside(X, Y, Z)) break;
  }
  if (n == N) return points;
  Lumo<float> shrunk(n, 3, 1, 1);
  // Rows are copied one by one because their starts move: with N = 101 and n = 40, y goes from
  // offset 101 to 40 and z from 202 to 80.
  for (unsigned int row = 0; row < 3; ++row)
    std::memcpy(shrunk._data + (std::uint64_t)row * n, px + (std::uint64_t)row * N, n * sizeof(float));
  return shrunk;
}

template<typename T>
Lumo<float> Lumo<T>::_streamline_expression(const char *const expression, const float x, const float y,
                                            const float z, const float L, const float dl,
                                            const unsigned int interpolation, const bool is_backward,
                                            const bool is_oriented, const float x0, const float y0, const float z0,
                                            const float x1, const float y1, const float z1) {
  // Built outside the try: if parsing throws, there is no parser whose end block could run.
  _functor4d_streamline_expr func(expression);
  Lumo<float> points;
  try {
    points = _streamline(func, x, y, z, L, dl, interpolation, is_backward, is_oriented, x0, y0, z0, x1, y1, z1);
  } catch (...) {
    // The end block runs also after a failed trace; the trace's error is the one reported.
    try {
      func.mp.end();
    } catch (...) {
    }
    throw;
  }
  // Kept outside the try so that an error in the end block reaches the caller and does not run the
  // block a second time.
  func.mp.end();
  return points;
}

template Lumo<float> Lumo<float>::_get_streamline(float, float, float, float, float, unsigned int, bool, bool) const;
// The tracer's template body is visible only in this source file, so every functor type that other
// sources trace with needs its own instantiation here.
#define LUMO_STREAMLINE_INSTANCE_(functor)                                                                        \
  template Lumo<float> Lumo<float>::_streamline(const Lumo<float>::functor &, float, float, float, float, float, \
                                                unsigned int, bool, bool, float, float, float, float, float, float);
LUMO_STREAMLINE_INSTANCE_(_functor4d_streamline2d_directed)
LUMO_STREAMLINE_INSTANCE_(_functor4d_streamline2d_oriented)
LUMO_STREAMLINE_INSTANCE_(_functor4d_streamline3d_directed)
LUMO_STREAMLINE_INSTANCE_(_functor4d_streamline3d_oriented)
LUMO_STREAMLINE_INSTANCE_(_functor4d_streamline_expr)
#undef LUMO_STREAMLINE_INSTANCE_
template Lumo<float> Lumo<float>::_streamline_expression(const char *, float, float, float, float, float, unsigned int,
                                                         bool, bool, float, float, float, float, float, float);

}  // namespace lumo_library
