// Plain reference resizers, one value at a time, written straight from the rules of each method.
// Slow on purpose: the fast code is checked against them on small odd sizes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "lumo/lumo.h"

namespace resize_reference {
using lumo_library::Lumo;

// One position as x, y, z, c in v[0] to v[3], so that a pass can pick its axis by number. Signed
// 64-bit entries let source positions go below zero before a boundary rule folds them back.
struct coords {
  std::int64_t v[4];
};

template<typename T>
T &at(Lumo<T> &img, const coords &p) {
  return img(p.v[0], p.v[1], p.v[2], p.v[3]);
}
template<typename T>
const T &at(const Lumo<T> &img, const coords &p) {
  return img(p.v[0], p.v[1], p.v[2], p.v[3]);
}

// Calls f(p) for every position of an image of the given sizes.
template<typename F>
void for_each_position(const unsigned int sizes[4], F &&f) {
  // The c axis is outermost and x innermost. A size of 0 on one axis means f is not called at all.
  coords p;
  for (p.v[3] = 0; p.v[3] < sizes[3]; ++p.v[3])
    for (p.v[2] = 0; p.v[2] < sizes[2]; ++p.v[2])
      for (p.v[1] = 0; p.v[1] < sizes[1]; ++p.v[1])
        for (p.v[0] = 0; p.v[0] < sizes[0]; ++p.v[0]) f(p);
}

// Saturating truncation (integers) or rounding (floats) of a double.
template<typename T>
T store(double v) {
  if constexpr (std::is_floating_point<T>::value) {
    return (T)v;
  } else {
    // The comparison includes equality because the maximum of a 64-bit type rounds up as a double:
    // 2^63 - 1 becomes 2^63, which must not reach the cast.
    if (v >= (double)std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    if (v <= (double)std::numeric_limits<T>::lowest()) return std::numeric_limits<T>::lowest();
    return (T)std::trunc(v);
  }
}

// For the kernels that can overshoot: float results stop at the largest finite value, so an
// infinity becomes that value, while a NaN fails both comparisons and passes through.
template<typename T>
T store_clamped(double v) {
  if constexpr (std::is_floating_point<T>::value) {
    if (v < (double)std::numeric_limits<T>::lowest()) v = (double)std::numeric_limits<T>::lowest();
    if (v > (double)std::numeric_limits<T>::max()) v = (double)std::numeric_limits<T>::max();
  }
  return store<T>(v);
}

//----------------------------------------------------------------------
// Method 0: each value read through the boundary rule.
//----------------------------------------------------------------------
template<typename T>
Lumo<T> none(const Lumo<T> &img, const unsigned int s[4], unsigned int boundary, const float c[4]) {
  const unsigned int n[4] = {img._width, img._height, img._depth, img._spectrum};
  std::int64_t off[4];
  // Offset of the source inside the result, truncated toward zero: 3 values centred (0.5) in 8
  // give 2.5, so 2. It is negative when the axis shrinks, which crops the start.
  for (int a = 0; a < 4; ++a) off[a] = (std::int64_t)std::trunc((float)((int)s[a] - (int)n[a]) * c[a]);
  Lumo<T> res(s[0], s[1], s[2], s[3]);
  for_each_position(s, [&](const coords &p) {
    coords q;
    bool inside = true;
    for (int a = 0; a < 4; ++a) {
      const std::int64_t x = p.v[a] - off[a], N = n[a];
      switch (boundary) {
        case 1: q.v[a] = std::min(std::max(x, (std::int64_t)0), N - 1); break;
        // The remainder of a negative number is negative in C++, hence the added N: x = -1 with N
        // = 3 gives 2.
        case 2: q.v[a] = ((x % N) + N) % N; break;
        case 3: {
          // Mirror with period 2N in which the edge value appears twice: for N = 3, x = -1 gives m
          // = 5 and reads 0, and x = 3 reads 2.
          const std::int64_t m = ((x % (2 * N)) + 2 * N) % (2 * N);
          q.v[a] = m < N ? m : 2 * N - 1 - m;
          break;
        }
        default:
          q.v[a] = x;
          if (x < 0 || x >= N) inside = false;
      }
    }
    // The source is read only when inside holds, since q may lie out of range under the default
    // rule.
    at(res, p) = inside ? at(img, q) : (T)0;
  });
  return res;
}

//----------------------------------------------------------------------
// Method 1: the floor of the scaled position.
//----------------------------------------------------------------------
template<typename T>
Lumo<T> nearest(const Lumo<T> &img, const unsigned int s[4]) {
  const unsigned int n[4] = {img._width, img._height, img._depth, img._spectrum};
  Lumo<T> res(s[0], s[1], s[2], s[3]);
  for_each_position(s, [&](const coords &p) {
    coords q;
    // The product is taken in 64 bits so that it cannot wrap. An axis of unchanged size maps to
    // itself exactly, which lets grid and kernel use this for a single axis.
    for (int a = 0; a < 4; ++a) q.v[a] = (std::int64_t)((std::uint64_t)p.v[a] * n[a] / s[a]);
    at(res, p) = at(img, q);
  });
  return res;
}

//----------------------------------------------------------------------
// Method 4: stages along x, y, z, c; nearest when shrinking, layers on a grid when growing.
//----------------------------------------------------------------------
template<typename T>
Lumo<T> grid(const Lumo<T> &img, const unsigned int s[4], const float c[4]) {
  Lumo<T> cur(img, false);
  for (int a = 0; a < 4; ++a) {
    unsigned int d[4] = {cur._width, cur._height, cur._depth, cur._spectrum};
    const std::int64_t N = d[a], M = s[a];
    if (M == N) continue;
    d[a] = (unsigned int)M;
    if (M < N) {
      cur = nearest(cur, d);
      continue;
    }
    Lumo<T> next(d[0], d[1], d[2], d[3], (T)0);
    // Error term that spreads N layers over M places, with c shifting them from the start towards
    // the end. For N = 2 and M = 5, c = 0 puts them at 0 and 3, and c = 1 at 2 and 4.
    std::int64_t e = (std::int64_t)((float)(2 * M - 2 * N) * c[a] + (float)(2 * N)), j = 0;
    std::int64_t *const layer = new std::int64_t[M];  // source layer of each destination layer, or -1
    for (std::int64_t i = 0; i < M; ++i) {
      e -= 2 * N;
      layer[i] = -1;
      if (e <= 0 && j < N) {
        layer[i] = j++;
        e += 2 * M;
      }
    }
    for_each_position(d, [&](const coords &p) {
      // Places without a source layer keep the zero that next was filled with.
      if (layer[p.v[a]] < 0) return;
      coords q = p;
      q.v[a] = layer[p.v[a]];
      at(next, p) = at(cur, q);
    });
    delete[] layer;
    cur = next;
  }
  return cur;
}

//----------------------------------------------------------------------
// Method 2: the unit walk over l*n units, literally, with one full temporary per pass.
//----------------------------------------------------------------------
template<typename T>
using accumulator_t = typename std::conditional<std::is_same<T, double>::value || sizeof(T) == 8, double, float>::type;

// Each source value spans N units and each destination value L units. For {10, 20, 30} to 2
// values, the sums are 10*2 + 20*1 = 40 and 20*1 + 30*2 = 80, and a third of each gives 13.33 and
// 26.67.
template<typename T>
Lumo<T> average(const Lumo<T> &img, const unsigned int s[4]) {
  typedef accumulator_t<T> A;
  Lumo<T> cur(img, false);
  for (int a = 0; a < 4; ++a) {
    unsigned int d[4] = {cur._width, cur._height, cur._depth, cur._spectrum};
    const std::uint64_t L = d[a], N = s[a];
    if (L == N) continue;
    d[a] = (unsigned int)N;
    // Sums start at +0, so a run of negative zeros averages to +0.
    Lumo<A> tmp(d[0], d[1], d[2], d[3], (A)0);
    // Multiplying by this rounded reciprocal is part of the expected result; dividing by L could
    // change the last bit, and with it a truncated integer.
    const A r = (A)1 / (A)L;
    std::uint64_t remaining = L * N, dst_left = L, src_left = N, i = 0, j = 0;
    unsigned int others[4] = {d[0], d[1], d[2], d[3]};
    // With the current axis cut to 1, each line is visited once per step, and the callbacks put in
    // the index i or j.
    others[a] = 1;
    for (;;) {
      const std::uint64_t u = std::min(dst_left, src_left);
      remaining -= u;
      dst_left -= u;
      src_left -= u;
      for_each_position(others, [&](const coords &p) {
        coords ps = p, pd = p;
        ps.v[a] = (std::int64_t)i;
        pd.v[a] = (std::int64_t)j;
        const A prod = (A)at(cur, ps) * (A)u;
        at(tmp, pd) = prod + at(tmp, pd);
      });
      if (!dst_left) {
        for_each_position(others, [&](const coords &p) {
          coords pd = p;
          pd.v[a] = (std::int64_t)j;
          at(tmp, pd) = at(tmp, pd) * r;
        });
        ++j;
        dst_left = L;
      }
      if (!src_left) {
        ++i;
        if (!remaining) break;
        src_left = N;
      } else if (!remaining) {
        break;
      }
    }
    Lumo<T> next(d[0], d[1], d[2], d[3]);
    for (std::uint64_t k = 0; k < next.size(); ++k) {
      if constexpr (std::is_same<T, A>::value) next[k] = tmp[k];
      else next[k] = store<T>((double)tmp[k]);
    }
    cur = next;
  }
  return cur;
}

//----------------------------------------------------------------------
// Methods 3, 5, 6: per-axis passes; taps held within the line, positions accumulated.
//----------------------------------------------------------------------
inline float lanczos(float x) {
  // Zero needs its own case because the formula would divide 0 by 0.
  if (x <= -2 || x >= 2) return 0;
  if (x == 0) return 1;
  const float y = 3.1415927f * x, z = 0.5f * y;
  return sinf(y) * sinf(z) / (y * z);
}

template<typename T>
T kernel_sample(int method, const double *line, std::int64_t old, std::int64_t k, double t) {
  // Taps beyond either end repeat the end value.
  auto v = [&](std::int64_t i) { return line[std::min(std::max(i, (std::int64_t)0), old - 1)]; };
  if (method == 3) {
    const double p1 = line[k], p2 = k < old - 1 ? line[k + 1] : p1;
    // A tap of weight 0 still enters the sum, so an infinite p2 gives NaN even at t = 0.
    return store<T>((1 - t) * p1 + t * p2);
  }
  if (method == 5) {
    const double p0 = v(k - 1), p1 = v(k), p2 = v(k + 1), p3 = v(k + 2);
    // At t = 0.5, taps 0, 0, 10, 10 give 5, but 0, 0, 0, 10 give -0.625, which is why the result
    // is clamped.
    const double value = p1 + 0.5 * (t * t * ((2 * p0 - 5 * p1) + (4 * p2 - p3)) +
                                     t * (t * t * (((3 * p1 - p0) - 3 * p2) + p3) + (p2 - p0)));
    return store_clamped<T>(value);
  }
  const double x[5] = {t + 2, t + 1, t, t - 1, t - 2};
  double w[5], sum = 0, div = 0;
  for (int j = 0; j < 5; ++j) w[j] = (double)lanczos((float)x[j]);
  for (int j = 0; j < 5; ++j) sum += w[j] * v(k - 2 + j);
  // The weights do not sum to 1, so the sum is divided by their total. Leaving out w[0] loses
  // nothing, because t + 2 is at least 2 and its weight is 0.
  for (int j = 1; j < 5; ++j) div += w[j];
  return store_clamped<T>(sum / div);
}

template<typename T>
Lumo<T> kernel(const Lumo<T> &img, const unsigned int s[4], int method, unsigned int boundary) {
  Lumo<T> cur(img, false);
  for (int a = 0; a < 4; ++a) {
    unsigned int d[4] = {cur._width, cur._height, cur._depth, cur._spectrum};
    const std::int64_t old = d[a], nw = s[a];
    if (old == nw) continue;
    d[a] = (unsigned int)nw;
    if (old == 1) {
      // A single value is repeated exactly, without the rounding of the kernel weights.
      cur = nearest(cur, d);
      continue;
    }
    if (old > nw) {
      // d differs from cur on this axis alone, so average makes just one pass.
      cur = average(cur, d);
      continue;
    }
    // Boundary 0 lines up both end values: 2 to 4 steps by 1/3 through 0, 1/3, 2/3, 1. Otherwise
    // the step is 2/4, giving 0, 0.5, 1, 1 after the cap. Here old is at least 2, so nw - 1 is not
    // zero.
    const double step = boundary ? (double)old / nw : (double)(old - 1) / (nw - 1);
    std::int64_t *const ks = new std::int64_t[nw];
    double *const ts = new double[nw];
    double p = 0;
    for (std::int64_t i = 0; i < nw; ++i) {
      ks[i] = (std::int64_t)std::floor(p);
      ts[i] = p - std::floor(p);
      // Positions come from repeated addition, whose rounding can decide k and t; i * step would
      // not always give the same values. The cap keeps k within the line.
      p = std::min(p + step, (double)(old - 1));
    }
    Lumo<T> next(d[0], d[1], d[2], d[3]);
    unsigned int others[4] = {d[0], d[1], d[2], d[3]};
    others[a] = 1;
    double *const line = new double[old];
    for_each_position(others, [&](const coords &p0) {
      coords q = p0;
      for (std::int64_t i = 0; i < old; ++i) {
        q.v[a] = i;
        line[i] = (double)at(cur, q);
      }
      for (std::int64_t i = 0; i < nw; ++i) {
        q.v[a] = i;
        at(next, q) = kernel_sample<T>(method, line, old, ks[i], ts[i]);
      }
    });
    delete[] line;
    delete[] ks;
    delete[] ts;
    // The next axis reads values already converted to T, so the order of the axes affects the
    // result.
    cur = next;
  }
  return cur;
}

}  // namespace resize_reference
