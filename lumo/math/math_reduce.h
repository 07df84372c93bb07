// Internal to lumo/math: the reductions of a list of values (extrema, order statistics, sums and
// moments, norms), written once over any indexed source: the slots a record names, for the
// opcodes, and the values of one point of a run, for their lane kernels.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "lumo/math/math_compile.h"

namespace lumo_library {
namespace math {
namespace reduce {

// n values of a plain array.
struct array {
  const double *v;
  unsigned long n;
  double operator[](const unsigned long k) const { return v[k]; }
};

// NaN after every number, so that selection sees a strict order.
inline bool is_before(const double a, const double b) { return a < b || (b != b && a == a); }

// The values of x from `from` on, copied once; at(rank) is the value of that rank (0-based)
// without sorting them all, and also gives the largest value below that rank when asked.
class selection {
 public:
  template<typename X>
  selection(const X &x, const unsigned long from) : _n(x.n - from), _values(_stack) {
    if (_n > sizeof(_stack) / sizeof(*_stack)) {
      _heap.resize(_n);
      _values = _heap.data();
    }
    for (unsigned long k = 0; k < _n; ++k) _values[k] = x[from + k];
  }
  selection(const selection &) = delete;
  selection &operator=(const selection &) = delete;
  double at(const unsigned long rank, double *const below = nullptr) {
    std::nth_element(_values, _values + rank, _values + _n, is_before);
    if (below) *below = *std::max_element(_values, _values + rank, is_before);
    return _values[rank];
  }

 private:
  unsigned long _n;
  double _stack[64];
  std::vector<double> _heap;
  double *_values;
};

// The empty set of kth() and argkth() raises what the library raises for it.
[[noreturn]] void empty_set();

template<typename X> double min(const X &x) {
  double v = x[0];
  for (unsigned long k = 1; k < x.n; ++k)
    if (x[k] < v) v = x[k];
  return v;
}
template<typename X> double max(const X &x) {
  double v = x[0];
  for (unsigned long k = 1; k < x.n; ++k)
    if (x[k] > v) v = x[k];
  return v;
}
template<typename X> double argmin(const X &x) {
  double v = x[0];
  unsigned long at = 0;
  for (unsigned long k = 1; k < x.n; ++k)
    if (x[k] < v) v = x[at = k];
  return (double)at;
}
template<typename X> double argmax(const X &x) {
  double v = x[0];
  unsigned long at = 0;
  for (unsigned long k = 1; k < x.n; ++k)
    if (x[k] > v) v = x[at = k];
  return (double)at;
}
template<typename X> double sum(const X &x) {
  double v = x[0];
  for (unsigned long k = 1; k < x.n; ++k) v += x[k];
  return v;
}
template<typename X> double avg(const X &x) { return sum(x) / (double)x.n; }
template<typename X> double prod(const X &x) {
  double v = x[0];
  for (unsigned long k = 1; k < x.n; ++k) v *= x[k];
  return v;
}
// (Q - S^2 / n) / (n - 1), 0 when it is not positive (rounding) and for one value.
template<typename X> double var(const X &x) {
  if (x.n < 2) return 0;
  double S = 0, Q = 0;
  for (unsigned long k = 0; k < x.n; ++k) {
    const double v = x[k];
    S += v;
    Q += v * v;
  }
  const double n = (double)x.n, r = (Q - S * S / n) / (n - 1);
  return r > 0 ? r : 0;
}
template<typename X> double std(const X &x) { return std::sqrt(var(x)); }
// Fixed networks of compare-exchanges whose middle place ends with the median of 3, 5, 7 or 9
// values (a pair (i, k) puts the smaller value at i and the larger at k).
struct network {
  unsigned int n, middle, count;
  const unsigned char (*pairs)[2];
};
inline const network *median_network(const unsigned long n) {
  static const unsigned char m3[][2] = {{0, 1}, {1, 2}, {0, 1}};
  static const unsigned char m5[][2] = {{0, 1}, {3, 4}, {0, 3}, {1, 4}, {1, 2}, {2, 3}, {1, 2}};
  static const unsigned char m7[][2] = {{0, 5}, {0, 3}, {1, 6}, {2, 4}, {0, 1}, {3, 5}, {2, 6},
                                        {2, 3}, {3, 6}, {4, 5}, {1, 4}, {1, 3}, {3, 4}};
  static const unsigned char m9[][2] = {{1, 2}, {4, 5}, {7, 8}, {0, 1}, {3, 4}, {6, 7}, {1, 2},
                                        {4, 5}, {7, 8}, {0, 3}, {5, 8}, {4, 7}, {3, 6}, {1, 4},
                                        {2, 5}, {4, 7}, {2, 4}, {4, 6}, {2, 4}};
  static const network networks[] = {{3, 1, 3, m3}, {5, 2, 7, m5}, {7, 3, 13, m7}, {9, 4, 19, m9}};
  for (const network &k : networks)
    if (k.n == n) return &k;
  return nullptr;
}
// One compare-exchange; a NaN stays where it is, the same at every point.
inline void compare_exchange(double &a, double &b) {
  if (b < a) std::swap(a, b);
}

template<typename X> double median(const X &x) {
  if (x.n == 1) return x[0];
  if (x.n == 2) return (x[0] + x[1]) * 0.5;
  if (const network *const k = median_network(x.n)) {
    double v[9];
    for (unsigned int i = 0; i < k->n; ++i) v[i] = x[i];
    for (unsigned int p = 0; p < k->count; ++p) compare_exchange(v[k->pairs[p][0]], v[k->pairs[p][1]]);
    return v[k->middle];
  }
  selection set(x, 0);
  const unsigned long half = x.n / 2;
  if (x.n % 2) return set.at(half);
  double below;
  const double m = set.at(half, &below);
  return (below + m) * 0.5;
}
// The k-th smallest of x2 ... xn, k = x1 rounded (negative: counted from the largest).
template<typename X> double kth(const X &x) {
  if (x.n < 2) empty_set();
  const std::int64_t m = (std::int64_t)x.n - 1;
  std::int64_t k = to_int32(std::floor(x[0] + 0.5));
  if (k < 0) k += m + 1;
  k = std::min(k, m);
  selection set(x, 1);
  return set.at(k <= 1 ? 0 : (unsigned long)(k - 1));
}
template<typename X> double argkth(const X &x) {
  const double v = kth(x);
  for (unsigned long k = 1; k < x.n; ++k)
    if (x[k] == v) return (double)k;
  return 1;
}
template<typename X> double norm0(const X &x) {
  double v = 0;
  for (unsigned long k = 0; k < x.n; ++k) v += x[k] != 0 ? 1 : 0;
  return v;
}
template<typename X> double norm1(const X &x) {
  double v = 0;
  for (unsigned long k = 0; k < x.n; ++k) v += std::fabs(x[k]);
  return v;
}
template<typename X> double norm2(const X &x) {
  if (x.n == 1) return std::fabs(x[0]);
  if (x.n == 2) {
    // Scaled by the larger part, so that values near the largest doubles do not overflow.
    const double a = std::fabs(x[0]), b = std::fabs(x[1]);
    const double m = a >= b ? a : b, t = a >= b ? x[1] : x[0];
    if (m == 0) return 0;
    const double q = t / m;
    return m * std::sqrt(q * q + 1);
  }
  double v = 0;
  for (unsigned long k = 0; k < x.n; ++k) v += x[k] * x[k];
  return std::sqrt(v);
}
template<typename X> double norminf(const X &x) {
  double v = 0;
  for (unsigned long k = 0; k < x.n; ++k) v = std::max(v, std::fabs(x[k]));
  return v;
}
template<typename X> double normp(const X &x, const double p) {
  double v = 0;
  for (unsigned long k = 0; k < x.n; ++k) v += std::pow(std::fabs(x[k]), p);
  const double r = std::pow(v, 1 / p);
  return r > 0 ? r : 0;
}

// Each reduction as a type the lane kernels are written over: of(x, literal), the literal being
// the exponent of normp. The simple ones also give the steps of a pass over one value at a
// time (first, next, last), which run a whole run of points per value.
#define LUMO_MP_REDUCE_FUNCTOR(name) \
  struct name##_f { \
    template<typename X> static double of(const X &x, unsigned long) { return name(x); } \
  };
LUMO_MP_REDUCE_FUNCTOR(argmin)
LUMO_MP_REDUCE_FUNCTOR(argmax)
LUMO_MP_REDUCE_FUNCTOR(var)
LUMO_MP_REDUCE_FUNCTOR(std)
LUMO_MP_REDUCE_FUNCTOR(median)
LUMO_MP_REDUCE_FUNCTOR(kth)
LUMO_MP_REDUCE_FUNCTOR(argkth)
#undef LUMO_MP_REDUCE_FUNCTOR
struct normp_f {
  template<typename X> static double of(const X &x, const unsigned long p) { return normp(x, (double)p); }
};
// The same values as the functions above, value by value in the same order.
#define LUMO_MP_REDUCE_STEPS(name, first_, next_, last_) \
  struct name##_f { \
    template<typename X> static double of(const X &x, unsigned long) { return name(x); } \
    static double first(const double a) { return first_; } \
    static double next(const double r, const double a) { return next_; } \
    static double last(const double r, const unsigned long n) { \
      (void)n; \
      return last_; \
    } \
  };
LUMO_MP_REDUCE_STEPS(min, a, a < r ? a : r, r)
LUMO_MP_REDUCE_STEPS(max, a, a > r ? a : r, r)
LUMO_MP_REDUCE_STEPS(sum, a, r + a, r)
LUMO_MP_REDUCE_STEPS(avg, a, r + a, r / (double)n)
LUMO_MP_REDUCE_STEPS(prod, a, r * a, r)
LUMO_MP_REDUCE_STEPS(norm0, a != 0 ? 1.0 : 0.0, r + (a != 0 ? 1.0 : 0.0), r)
LUMO_MP_REDUCE_STEPS(norm1, std::fabs(a), r + std::fabs(a), r)
LUMO_MP_REDUCE_STEPS(norminf, std::max(0.0, std::fabs(a)), std::max(r, std::fabs(a)), r)
#undef LUMO_MP_REDUCE_STEPS
// Steps only from three values on; one and two values take of().
struct norm2_f {
  template<typename X> static double of(const X &x, unsigned long) { return norm2(x); }
  static double first(const double a) { return a * a; }
  static double next(const double r, const double a) { return r + a * a; }
  static double last(const double r, unsigned long) { return std::sqrt(r); }
};

}  // namespace reduce
}  // namespace math
}  // namespace lumo_library
