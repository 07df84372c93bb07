// Plain references of the warp, the rotation kernels and the shifts: one pixel at a time through
// the pixel reads, as the operations are stated, for comparison with the fast loops.
#pragma once

#include <cmath>
#include <cstdint>

#include "lumo/lumo.h"

namespace transform_reference {

using lumo_library::Lumo;

// The remainder takes the sign of i in C++, so a negative one is moved up by m: wrap(-1, 4) is -1
// + 4 = 3. m must be above zero.
inline long long wrap(long long i, long long m) {
  const long long r = i % m;
  return r < 0 ? r + m : r;
}
// One period is 2 * n long: n positions read forward, then n read backward, with the edge pixel
// repeated. For n = 4, position 4 gives 8 - 1 - 4 = 3, position -1 wraps to 7 and gives 0, and
// position 8 wraps to 0.
inline long long fold(long long i, long long n) {
  const long long m = wrap(i, 2 * n);
  return m < n ? m : 2 * n - 1 - m;
}
// The integer source coordinate under a boundary; -1 with zero outside.
inline long long bounded(long long i, long long n, unsigned int b) {
  // 1 clamps, 2 repeats, 3 mirrors. For n above zero those three give a valid index, so the
  // callers' test for >= 0 can fail in the default case alone.
  switch (b) {
    case 1: return i < 0 ? 0 : i >= n ? n - 1 : i;
    case 2: return wrap(i, n);
    case 3: return fold(i, n);
    default: return i >= 0 && i < n ? i : -1;
  }
}
// The negated comparison also catches NaN, which compares false with everything and so becomes
// -2^30. The limits keep the cast defined, as a float beyond the range of long long has no defined
// conversion.
inline long long to_int(float f) {
  if (!(f > -1073741824.f)) return -(1LL << 30);
  if (f > 1073741824.f) return 1LL << 30;
  return (long long)f;
}
// The result can equal m: for v = -1e-9 and m = 4 the double 3.999999999 rounds to 4.0f on the way
// back.
inline float real_wrap(float v, double m) { return (float)((double)v - m * std::floor((double)v / m)); }
// Positions from n - 1 up to n stay as they are, and those near 2 * n come out a little below
// zero: real_fold(7.5, 4) is -0.5. The read that follows has to accept both.
inline float real_fold(float u, float n) { return u < n ? u : 2 * n - 1 - u; }

// An interp of 1 is linear and any other value cubic, so callers handle the nearest neighbour
// before they come here. K is the number of interpolated axes; y and z are used as whole indices
// just where K leaves their axis out.
template<typename T>
float interpolate(const Lumo<T> &img, int K, unsigned int interp, bool outside, float X, float Y, float Z, int y,
                  int z, int c) {
  if (interp == 1) {
    if (outside) return K == 1 ? img.linear_atX(X, y, z, c, 0) : K == 2 ? img.linear_atXY(X, Y, z, c, 0)
                                                                        : img.linear_atXYZ(X, Y, Z, c, 0);
    return K == 1 ? img._linear_atX(X, y, z, c) : K == 2 ? img._linear_atXY(X, Y, z, c) : img._linear_atXYZ(X, Y, Z, c);
  }
  if (outside) return K == 1 ? img.cubic_atX(X, y, z, c, 0) : K == 2 ? img.cubic_atXY(X, Y, z, c, 0)
                                                                     : img.cubic_atXYZ(X, Y, Z, c, 0);
  return K == 1 ? img._cubic_atX(X, y, z, c) : K == 2 ? img._cubic_atXY(X, Y, z, c) : img._cubic_atXYZ(X, Y, Z, c);
}

// Modes 0 and 1 go backward, fetching each result pixel from the image; 2 and 3 go forward,
// sending each image pixel to its target. Even modes take the field as positions, odd ones as
// displacements. Modes above 3 act as 3, boundaries above 3 as 0.
template<typename T>
Lumo<T> warp(const Lumo<T> &img, const Lumo<float> &field, unsigned int mode, unsigned int interp, unsigned int b) {
  // A fourth field channel and those after it are ignored.
  const int K = field.spectrum() >= 3 ? 3 : field.spectrum();
  if (b > 3) b = 0;
  if (mode > 3) mode = 3;
  const long long W = img.width(), H = img.height(), D = img.depth();
  if (mode >= 2) {
    // The result starts at zero since some pixels may receive nothing. Where targets coincide,
    // later pixels replace or blend over earlier ones, so the order of these loops is part of the
    // result.
    Lumo<T> res(img.width(), img.height(), img.depth(), img.spectrum(), 0);
    for (int c = 0; c < img.spectrum(); ++c)
      for (int z = 0; z < D; ++z)
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            const T v = img(x, y, z, c);
            const float f[3] = {field(x, y, z, 0), K > 1 ? field(x, y, z, 1) : 0, K > 2 ? field(x, y, z, 2) : 0};
            const int own[3] = {x, y, z};
            if (!interp) {
              // Starting from the pixel's own position keeps the axes that have no field component
              // in place.
              long long t[3] = {x, y, z};
              for (int k = 0; k < K; ++k) {
                // Halves round up: 0.5 gives 1 and -0.5 gives 0. In mode 3 the displacement is
                // rounded first and then added to the whole coordinate.
                const long long r = to_int(std::floor(f[k] + 0.5f));
                t[k] = mode == 3 ? own[k] + r : r;
              }
              if (t[0] >= 0 && t[0] < W && t[1] >= 0 && t[1] < H && t[2] >= 0 && t[2] < D) res(t[0], t[1], t[2], c) = v;
              continue;
            }
            float p[3];
            for (int k = 0; k < K; ++k) p[k] = mode == 3 ? (float)own[k] + f[k] : f[k];
            if (K == 3) {
              res.set_linear_atXYZ(v, p[0], p[1], p[2], c, false);
              continue;
            }
            long long lo[2];
            float d[2];
            for (int k = 0; k < K; ++k) {
              // NaN fails both comparisons and counts as far. From -16 both neighbours lie outside
              // the image, so the pixel is dropped without an undefined cast.
              const bool far = !(p[k] > -1e18f && p[k] < 1e18f);
              // The cast cuts toward zero, so negatives step down once more: -0.25 gives lo = -1
              // and d = 0.75. A whole -2 gives lo = -3 and d = 1, which still puts the full weight
              // on -2.
              lo[k] = far ? -16 : (long long)p[k] - (p[k] < 0 ? 1 : 0);
              d[k] = far ? 0 : p[k] - (float)lo[k];
            }
            for (int j = 0; j < (K == 2 ? 2 : 1); ++j)
              for (int i = 0; i < 2; ++i) {
                const long long tx = lo[0] + i, ty = K == 2 ? lo[1] + j : y;
                // Neighbours are dropped one at a time, so a splat across the border keeps its
                // inner part.
                if (tx < 0 || tx >= W || ty < 0 || ty >= H) continue;
                const float wx = i ? d[0] : 1 - d[0], w = K == 2 ? wx * (j ? d[1] : 1 - d[1]) : wx;
                T &o = res(tx, ty, z, c);
                // A weighted replacement, not a sum: what is already there keeps 1 - w. With
                // values 8, 4, 16, 32 moved by 0.5, column 2 first gets 2 from the 4, then 0.5 *
                // 16 + 0.5 * 2 = 9.
                o = lumo_library::lumo::value_cast<T>(w * (float)v + (1 - w) * (float)o);
              }
          }
    return res;
  }
  // Going backward, the field gives the size of the result and the image gives its channels.
  Lumo<T> res(field.width(), field.height(), field.depth(), img.spectrum());
  for (int c = 0; c < res.spectrum(); ++c)
    for (int z = 0; z < res.depth(); ++z)
      for (int y = 0; y < res.height(); ++y)
        for (int x = 0; x < res.width(); ++x) {
          const float f[3] = {field(x, y, z, 0), K > 1 ? field(x, y, z, 1) : 0, K > 2 ? field(x, y, z, 2) : 0};
          const int own[3] = {x, y, z};
          const long long n[3] = {W, H, D};
          // Axes without a field component read the pixel's own row and slice in mode 1, but row 0
          // and slice 0 in mode 0.
          const int fy = mode ? y : 0, fz = mode ? z : 0;
          if (interp != 1 && interp != 2) {
            long long p[3] = {0, fy, fz};
            for (int k = 0; k < K; ++k) {
              // Boundaries 0 and 1 cut toward zero, 2 and 3 round halves up. In mode 1 a
              // displacement of 0.5 at x = 2 therefore reads column 2 under the first pair and
              // column 1 under the second.
              const long long i = b <= 1 ? to_int(std::trunc(f[k])) : to_int(std::floor(f[k] + 0.5f));
              p[k] = mode ? own[k] - i : i;
            }
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
              p[k] = bounded(p[k], n[k], b);
              inside = inside && p[k] >= 0;
            }
            res(x, y, z, c) = inside ? img(p[0], p[1], p[2], c) : T(0);
            continue;
          }
          float q[3] = {0, 0, 0};
          for (int k = 0; k < K; ++k) {
            q[k] = mode ? (float)own[k] - f[k] : f[k];
            const float fn = (float)n[k];
            // Multiplying by 1 / n can round differently from the division in real_wrap, so the
            // two are not interchangeable in an exact comparison.
            if (b == 2) q[k] = (float)((double)q[k] - (double)n[k] * std::floor((double)q[k] * (1 / (double)n[k])));
            if (b == 3) q[k] = real_fold(real_wrap(q[k], (double)(fn + fn)), fn);
          }
          res(x, y, z, c) =
              lumo_library::lumo::value_cast<T>(interpolate(img, K, interp, b == 0, q[0], q[1], q[2], fy, fz, c));
        }
  return res;
}

// The plane rotation kernel, pixel by pixel.
template<typename T>
void rotate(const Lumo<T> &img, Lumo<T> &res, float angle, unsigned int interp, unsigned int b, float w2, float h2,
            float rw2, float rh2) {
  // The product is formed in double and rounded to float before the float sine and cosine are
  // taken; another order can change the last bits.
  const float a = (float)(angle * 0.017453292519943295), s = std::sin(a), c = std::cos(a);
  if (b > 3) b = 0;
  for (int ch = 0; ch < res.spectrum(); ++ch)
    for (int z = 0; z < res.depth(); ++z)
      for (int y = 0; y < res.height(); ++y)
        for (int x = 0; x < res.width(); ++x) {
          // Offsets are taken from the centre of the result, turned, and then added to the centre
          // of the source, so the two images may differ in size.
          const float xc = (float)x - rw2, yc = (float)y - rh2;
          if (interp != 1 && interp != 2) {
            // The half is added to the centre before the turned offset is. Float addition depends
            // on its order, so regrouping can move a position across a whole number.
            const long long X = bounded(to_int(std::floor(xc * c + yc * s + (w2 + 0.5f))), img.width(), b),
                            Y = bounded(to_int(std::floor(yc * c - xc * s + (h2 + 0.5f))), img.height(), b);
            res(x, y, z, ch) = X >= 0 && Y >= 0 ? img(X, Y, z, ch) : T(0);
            continue;
          }
          float X = xc * c + yc * s + w2, Y = yc * c - xc * s + h2;
          // Boundaries 0 and 1 leave the position alone; the choice of pixel read below deals with
          // them.
          if (b == 2) X = real_wrap(X, img.width()), Y = real_wrap(Y, img.height());
          if (b == 3)
            X = real_fold(real_wrap(X, 2.0 * img.width()), (float)img.width()),
            Y = real_fold(real_wrap(Y, 2.0 * img.height()), (float)img.height());
          res(x, y, z, ch) = lumo_library::lumo::value_cast<T>(
              interp == 1 ? (b ? img._linear_atXY(X, Y, z, ch) : img.linear_atXY(X, Y, z, ch, 0))
                          : (b ? img._cubic_atXY(X, Y, z, ch) : img.cubic_atXY(X, Y, z, ch, 0)));
        }
}

// The space rotation kernel, voxel by voxel, m mapping result offsets to source offsets.
template<typename T>
void rotate(const Lumo<T> &img, Lumo<T> &res, const Lumo<float> &m, unsigned int interp, unsigned int b, float w2,
            float h2, float d2, float rw2, float rh2, float rd2) {
  if (b > 3) b = 0;
  const long long n[3] = {img.width(), img.height(), img.depth()};
  const float centre[3] = {w2, h2, d2};
  for (int ch = 0; ch < res.spectrum(); ++ch)
    for (int z = 0; z < res.depth(); ++z)
      for (int y = 0; y < res.height(); ++y)
        for (int x = 0; x < res.width(); ++x) {
          const float xc = (float)x - rw2, yc = (float)y - rh2, zc = (float)z - rd2;
          float p[3];
          // m is read as a flat array, three factors for each source axis: axis 1 uses m[3], m[4]
          // and m[5].
          for (int k = 0; k < 3; ++k) p[k] = m[3 * k] * xc + m[3 * k + 1] * yc + m[3 * k + 2] * zc;
          if (interp != 1 && interp != 2) {
            long long q[3];
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
              q[k] = bounded(to_int(std::floor(p[k] + (centre[k] + 0.5f))), n[k], b);
              inside = inside && q[k] >= 0;
            }
            res(x, y, z, ch) = inside ? img(q[0], q[1], q[2], ch) : T(0);
            continue;
          }
          float q[3];
          for (int k = 0; k < 3; ++k) {
            q[k] = p[k] + centre[k];
            if (b == 2) q[k] = real_wrap(q[k], (double)n[k]);
            if (b == 3) q[k] = real_fold(real_wrap(q[k], 2.0 * n[k]), (float)n[k]);
          }
          // With K = 3 the whole y and z are not read, hence the two zeros.
          res(x, y, z, ch) = lumo_library::lumo::value_cast<T>(interpolate(img, 3, interp, b == 0, q[0], q[1], q[2], 0, 0, ch));
        }
}

// The integer shift as a map of positions: the value at p comes from p - d under the boundary.
template<typename T>
Lumo<T> shift(const Lumo<T> &img, const long long d[4], unsigned int b) {
  // All four axes move, channels included. With d = 1 along an axis of 4, position 0 looks at -1:
  // zero under boundary 0, position 0 under 1, position 3 under 2 and position 0 under 3.
  if (b > 3) b = 0;
  Lumo<T> res(img, false);
  const long long n[4] = {img.width(), img.height(), img.depth(), img.spectrum()};
  for (int c = 0; c < n[3]; ++c)
    for (int z = 0; z < n[2]; ++z)
      for (int y = 0; y < n[1]; ++y)
        for (int x = 0; x < n[0]; ++x) {
          const long long p[4] = {x, y, z, c};
          long long q[4];
          bool inside = true;
          for (int k = 0; k < 4; ++k) {
            q[k] = bounded(p[k] - d[k], n[k], b);
            inside = inside && q[k] >= 0;
          }
          res(x, y, z, c) = inside ? img(q[0], q[1], q[2], q[3]) : T(0);
        }
  return res;
}

}  // namespace transform_reference
