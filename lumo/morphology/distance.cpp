// Distance transforms: exact chessboard, Manhattan and (squared) Euclidean maps by lower envelopes.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumo_library {
namespace {

// Stands for a function that never becomes the lower one: beyond any line's end.
constexpr long never_lower = std::numeric_limits<long>::max() / 4;

struct chessboard_metric {
  static long f(const long x, const long i, const long *const g) { return Lumo<float>::_distance_dist_cdt(x, i, g); }
  static long sep(const long i, const long u, const long *const g) { return Lumo<float>::_distance_sep_cdt(i, u, g); }
};
struct manhattan_metric {
  static long f(const long x, const long i, const long *const g) { return Lumo<float>::_distance_dist_mdt(x, i, g); }
  static long sep(const long i, const long u, const long *const g) { return Lumo<float>::_distance_sep_mdt(i, u, g); }
};
struct euclidean_metric {
  static long f(const long x, const long i, const long *const g) { return Lumo<float>::_distance_dist_edt(x, i, g); }
  static long sep(const long i, const long u, const long *const g) { return Lumo<float>::_distance_sep_edt(i, u, g); }
};

// One forward and one backward sweep over a line of n values: dt becomes the lower envelope of the
// functions of g's positions.
template<typename M>
void envelope_scan(const long n, const long *const g, long *const dt, long *const s, long *const t) {
  long q = 0;
  s[0] = 0;
  t[0] = 0;
  for (long u = 1; u < n; ++u) {
    while (q >= 0 && M::f(t[q], s[q], g) > M::f(t[q], u, g)) --q;
    if (q < 0) {
      q = 0;
      s[0] = u;
    } else {
      const long w = 1 + M::sep(s[q], u, g);
      if (w < n) {
        ++q;
        s[q] = u;
        t[q] = w;
      }
    }
  }
  for (long u = n - 1; u >= 0; --u) {
    dt[u] = M::f(u, s[q], g);
    if (u == t[q]) --q;
  }
}

// Lines of the y and z passes handled together: their values are read and written row by row.
constexpr unsigned int distance_lanes = 16;

// One pass along an axis of `length` values `step` apart: group k of `groups` starts at start(k)
// and holds lanes(k) lines one element apart (the x pass: one line per group).
template<typename M, typename Start>
void distance_pass(long *const buf, const std::uint64_t length, const std::uint64_t step, const std::uint64_t groups,
                   const unsigned int lanes_max, const bool parallel, const Start &start) {
  lumo::parallel_ranges(groups, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    Lumo<long> work((unsigned int)length, 2 * lanes_max + 2);
    long *const g = work._data, *const dt = g + length * lanes_max, *const s = dt + length * lanes_max,
               *const t = s + length;
    for (std::uint64_t k = begin; k < end; ++k) {
      unsigned int lanes;
      const std::uint64_t first = start(k, lanes);
      for (std::uint64_t i = 0; i < length; ++i) {
        const long *const v = buf + first + i * step;
        for (unsigned int j = 0; j < lanes; ++j) g[j * length + i] = v[j];
      }
      for (unsigned int j = 0; j < lanes; ++j) envelope_scan<M>((long)length, g + j * length, dt + j * length, s, t);
      for (std::uint64_t i = 0; i < length; ++i) {
        long *const v = buf + first + i * step;
        for (unsigned int j = 0; j < lanes; ++j) v[j] = dt[j * length + i];
      }
    }
  });
}

template<typename M>
void distance_channel(const float *const src, long *const buf, const float value, const std::uint64_t W,
                      const std::uint64_t H, const std::uint64_t D, const long sentinel) {
  // The x pass reads the sources straight from the image.
  lumo::parallel_ranges(H * D, lumo::is_parallel(W >= 512 && H * D >= 16),
                        [&](const std::uint64_t begin, const std::uint64_t end) {
    Lumo<long> work((unsigned int)W, 3);
    long *const g = work._data, *const s = g + W, *const t = s + W;
    for (std::uint64_t r = begin; r < end; ++r) {
      const float *const v = src + r * W;
      for (std::uint64_t x = 0; x < W; ++x) g[x] = v[x] == value ? 0 : sentinel;
      envelope_scan<M>((long)W, g, buf + r * W, s, t);
    }
  });
  const std::uint64_t xgroups = (W + distance_lanes - 1) / distance_lanes;
  auto columns = [=](const std::uint64_t k, unsigned int &lanes, const std::uint64_t base) {
    const std::uint64_t xg = k % xgroups;
    lanes = (unsigned int)std::min<std::uint64_t>(distance_lanes, W - xg * distance_lanes);
    return base + xg * distance_lanes;
  };
  if (H > 1)
    distance_pass<M>(buf, H, W, xgroups * D, distance_lanes, lumo::is_parallel(H >= 512 && W * D >= 16),
                     [&](const std::uint64_t k, unsigned int &lanes) { return columns(k, lanes, (k / xgroups) * W * H); });
  if (D > 1)
    distance_pass<M>(buf, D, W * H, xgroups * H, distance_lanes, lumo::is_parallel(D >= 512 && W * H >= 16),
                     [&](const std::uint64_t k, unsigned int &lanes) { return columns(k, lanes, (k / xgroups) * W); });
}

}  // namespace

template<typename T>
long Lumo<T>::_distance_dist_cdt(const long x, const long i, const long *const g) {
  return std::max(x > i ? x - i : i - x, g[i]);
}
template<typename T>
long Lumo<T>::_distance_sep_cdt(const long i, const long u, const long *const g) {
  if (g[i] <= g[u]) return std::max(i + g[u], (i + u) / 2);
  return std::min(u - g[i], (i + u) / 2);
}
template<typename T>
long Lumo<T>::_distance_dist_mdt(const long x, const long i, const long *const g) {
  return (x > i ? x - i : i - x) + g[i];
}
template<typename T>
long Lumo<T>::_distance_sep_mdt(const long i, const long u, const long *const g) {
  return u - i > g[u] - g[i] ? (g[u] - g[i] + u + i) / 2 : never_lower;
}
template<typename T>
long Lumo<T>::_distance_dist_edt(const long x, const long i, const long *const g) {
  return (x - i) * (x - i) + g[i];
}
template<typename T>
long Lumo<T>::_distance_sep_edt(const long i, const long u, const long *const g) {
  return (u * u - i * i + g[u] - g[i]) / (2 * (u - i));
}

template<typename T>
Lumo<T> &Lumo<T>::_distance(const T &value, const unsigned int metric) {
  if (is_empty()) return *this;
  const float v = value;
  const std::uint64_t W = _width, H = _height, D = _depth, N = W * H * D;
  // Above every distance the image can hold (the squared diagonal), so no distance is ever capped;
  // distances stay 64-bit integers from pass to pass.
  const long sentinel = (long)std::min<unsigned __int128>(
      (unsigned __int128)W * W + (unsigned __int128)H * H + (unsigned __int128)D * D + 1,
      (unsigned __int128)(std::numeric_limits<long>::max() / 4));
  Lumo<long> buffer;
  for (unsigned int c = 0; c < _spectrum; ++c) {
    float *const channel = _data + c * N;
    bool has_source = false;
    for (std::uint64_t i = 0; i < N && !has_source; ++i) has_source = channel[i] == v;
    if (!has_source) {
      Lumo<float>(channel, (unsigned int)W, (unsigned int)H, (unsigned int)D, 1, true)
          .fill(std::numeric_limits<float>::max());
      continue;
    }
    if (buffer.is_empty()) buffer.assign((unsigned int)W, (unsigned int)H, (unsigned int)D);
    long *const buf = buffer._data;
    if (metric == 0) distance_channel<chessboard_metric>(channel, buf, v, W, H, D, sentinel);
    else if (metric == 1) distance_channel<manhattan_metric>(channel, buf, v, W, H, D, sentinel);
    else distance_channel<euclidean_metric>(channel, buf, v, W, H, D, sentinel);
    // The square root last, from the exact squared distance (correctly rounded to float).
    const bool is_root = metric != 0 && metric != 1 && metric != 3;
    lumo::parallel_pass<long>(N, [=](std::uint64_t begin, std::uint64_t end) {
      if (is_root)
        for (std::uint64_t i = begin; i < end; ++i) channel[i] = (float)std::sqrt((double)buf[i]);
      else
        for (std::uint64_t i = begin; i < end; ++i) channel[i] = (float)buf[i];
    });
  }
  return *this;
}

template long Lumo<float>::_distance_dist_cdt(long, long, const long *);
template long Lumo<float>::_distance_sep_cdt(long, long, const long *);
template long Lumo<float>::_distance_dist_mdt(long, long, const long *);
template long Lumo<float>::_distance_sep_mdt(long, long, const long *);
template long Lumo<float>::_distance_dist_edt(long, long, const long *);
template long Lumo<float>::_distance_sep_edt(long, long, const long *);
template Lumo<float> &Lumo<float>::_distance(const float &, unsigned int);

}  // namespace lumo_library
