// Opcodes: reductions of the values that follow a record (extrema, order statistics, sums and
// moments, norms), and the statistics of images and list images with their caches.
#include "lumo/lumo.h"

#include <algorithm>
#include <mutex>

#include "lumo/math/math_access.h"

namespace lumo_library {

using math::mparser;

namespace {
using math::access::nan_value;

// Every reduction record is {op, r, height, values...}; mp_normp has p before its values.
typedef math::words::mp_min R;
typedef math::words::mp_normp P;

// The slots of a reduction's values.
struct reduced {
  const double *s;
  const unsigned long *v;
  unsigned long n;
  double operator[](const unsigned long k) const { return s[v[k]]; }
};
inline reduced values_of(const mparser &mp, const unsigned int first) {
  const unsigned long *const w = mp.current_record._data;
  return {mp.slots._data, w + first, w[R::height] - first};
}

// NaN after every number, so that selection sees a strict order.
inline bool is_before(const double a, const double b) { return a < b || (b != b && a == a); }

// The values of rank `rank` (0-based) of a copy of x[from ...], without sorting them all; also
// the largest value below that rank when `below` is given.
class selection {
 public:
  selection(const reduced &x, const unsigned long from) : _n(x.n - from), _values(_stack) {
    if (_n > sizeof(_stack) / sizeof(*_stack)) {
      _heap.resize(_n);
      _values = _heap.data();
    }
    for (unsigned long k = 0; k < _n; ++k) _values[k] = x[from + k];
  }
  unsigned long size() const { return _n; }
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
[[noreturn]] void empty_set() {
  Lumo<double>().kth_smallest(0);
  LUMO_MP_ASSERT(!"kth_smallest() of an empty image throws");
  std::abort();
}

// kth(): the value of the k-th smallest of x2 ... xn, k = x1 rounded (negative: from the largest).
double kth_value(const reduced &x) {
  if (x.n < 2) empty_set();
  const std::int64_t m = (std::int64_t)x.n - 1;
  std::int64_t k = math::to_int32(std::floor(x[0] + 0.5));
  if (k < 0) k += m + 1;
  k = std::min(k, m);
  selection set(x, 1);
  return set.at(k <= 1 ? 0 : (unsigned long)(k - 1));
}
}  // namespace

#define LUMO_MP_REDUCTION(name, first, ...) \
  double mparser::mp_##name(mparser &mp) { \
    const reduced x = values_of(mp, first); \
    __VA_ARGS__ \
  }

LUMO_MP_REDUCTION(min, R::fixed_words, {
  double v = x[0];
  for (unsigned long k = 1; k < x.n; ++k)
    if (x[k] < v) v = x[k];
  return v;
})
LUMO_MP_REDUCTION(max, R::fixed_words, {
  double v = x[0];
  for (unsigned long k = 1; k < x.n; ++k)
    if (x[k] > v) v = x[k];
  return v;
})
LUMO_MP_REDUCTION(argmin, R::fixed_words, {
  double v = x[0];
  unsigned long at = 0;
  for (unsigned long k = 1; k < x.n; ++k)
    if (x[k] < v) v = x[at = k];
  return (double)at;
})
LUMO_MP_REDUCTION(argmax, R::fixed_words, {
  double v = x[0];
  unsigned long at = 0;
  for (unsigned long k = 1; k < x.n; ++k)
    if (x[k] > v) v = x[at = k];
  return (double)at;
})
LUMO_MP_REDUCTION(sum, R::fixed_words, {
  double v = x[0];
  for (unsigned long k = 1; k < x.n; ++k) v += x[k];
  return v;
})
LUMO_MP_REDUCTION(avg, R::fixed_words, {
  double v = x[0];
  for (unsigned long k = 1; k < x.n; ++k) v += x[k];
  return v / (double)x.n;
})
LUMO_MP_REDUCTION(prod, R::fixed_words, {
  double v = x[0];
  for (unsigned long k = 1; k < x.n; ++k) v *= x[k];
  return v;
})

namespace {
// (Q - S^2 / n) / (n - 1), 0 when it is not positive (rounding) and for one value.
double variance(const reduced &x) {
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
}  // namespace

LUMO_MP_REDUCTION(var, R::fixed_words, { return variance(x); })
LUMO_MP_REDUCTION(std, R::fixed_words, { return std::sqrt(variance(x)); })

LUMO_MP_REDUCTION(median, R::fixed_words, {
  if (x.n == 1) return x[0];
  if (x.n == 2) return (x[0] + x[1]) * 0.5;
  selection set(x, 0);
  const unsigned long half = x.n / 2;
  if (x.n % 2) return set.at(half);
  double below;
  const double m = set.at(half, &below);
  return (below + m) * 0.5;
})
LUMO_MP_REDUCTION(kth, R::fixed_words, { return kth_value(x); })
LUMO_MP_REDUCTION(argkth, R::fixed_words, {
  const double v = kth_value(x);
  for (unsigned long k = 1; k < x.n; ++k)
    if (x[k] == v) return (double)k;
  return 1;
})

LUMO_MP_REDUCTION(norm0, R::fixed_words, {
  double v = 0;
  for (unsigned long k = 0; k < x.n; ++k) v += x[k] != 0 ? 1 : 0;
  return v;
})
LUMO_MP_REDUCTION(norm1, R::fixed_words, {
  double v = 0;
  for (unsigned long k = 0; k < x.n; ++k) v += std::fabs(x[k]);
  return v;
})
LUMO_MP_REDUCTION(norm2, R::fixed_words, {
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
})
LUMO_MP_REDUCTION(norminf, R::fixed_words, {
  double v = 0;
  for (unsigned long k = 0; k < x.n; ++k) v = std::max(v, std::fabs(x[k]));
  return v;
})
LUMO_MP_REDUCTION(normp, P::fixed_words, {
  const double p = (double)mp.current_record._data[P::p];
  double v = 0;
  for (unsigned long k = 0; k < x.n; ++k) v += std::pow(std::fabs(x[k]), p);
  const double r = std::pow(v, 1 / p);
  return r > 0 ? r : 0;
})

//------------------------------------------------------------------
// Statistics of images and list images.
//------------------------------------------------------------------
namespace {
// The image of an index word: the output image (no_slot), or the output list image at the index
// wrapped by that list's own count. A list emptied while the expression runs is an error.
const Lumo<float> &output_of(mparser &mp, const unsigned long ind, const char *const label) {
  if (ind == mparser::no_slot) return mp.output_image;
  if (!mp.output_list._count) mparser::fail_run("%s: Invalid call with an empty image list.", label);
  return mp.output_list._images[math::mod(math::to_int32(mp.slots._data[ind]), mp.output_list._count)];
}

const char *statistic_label(const int position) {
  static const char *const labels[] = {"Variable 'im#'", "Variable 'iM#'", "Variable 'ia#'", "Variable 'iv#'",
                                       "Variable 'xm#'", "Variable 'ym#'", "Variable 'zm#'", "Variable 'cm#'",
                                       "Variable 'xM#'", "Variable 'yM#'", "Variable 'zM#'", "Variable 'cM#'",
                                       "Variable 'is#'", "Variable 'ip#'"};
  return position < 0 ? "Variable 'ic#'" : labels[position];
}

// Resizes a cache to n entries, keeping the entries it has.
void size_cache(LumoList<double> &cache, const unsigned int n) {
  if (cache._count < n) cache.insert(n - cache._count);
  else if (cache._count > n) cache.remove(n, cache._count - 1);
}
}  // namespace

double mparser::mp_image_stats(mparser &mp) {
  typedef math::words::mp_image_stats W;
  const Lumo<double> stats = output_of(mp, MP_WORD(ind), "Function 'stats()'").get_stats(1);
  // An empty image has no statistics: the values keep what they held.
  if (stats.size() == stat_count) std::copy(stats._data, stats._data + stat_count, &MP_ARG(r) + 1);
  return nan_value;
}

double mparser::mp_image_median(mparser &mp) {
  typedef math::words::mp_image_median W;
  return math::median(output_of(mp, MP_WORD(ind), "Function 'ic()'"));
}

// The caches are shared by the per-thread copies of a parser: they are sized and filled under
// one lock, and follow the input list's count when commands change it while the expression runs.
double math::list_statistic(mparser &mp, const unsigned int k, const int position) {
  static std::mutex lock;
  const std::lock_guard<std::mutex> guard(lock);
  LumoList<double> &cache = position < 0 ? mp.list_medians : mp.list_stats;
  size_cache(cache, mp.input_list._count);
  Lumo<double> &entry = cache._images[k];
  if (entry.is_empty()) {
    const Lumo<float> &img = mp.input_list._images[k];
    if (position < 0) {
      Lumo<double>(1, 1, 1, 1, math::median(img)).move_to(entry);
    } else {
      Lumo<double> values(1, mparser::stat_count, 1, 1, 0.0);
      const Lumo<double> stats = img.get_stats(1);
      if (stats.size() == mparser::stat_count) std::copy(stats._data, stats._data + mparser::stat_count, values._data);
      values.move_to(entry);
    }
  }
  return entry._data[position < 0 ? 0 : position];
}

namespace {
double list_statistic_of(mparser &mp, const double ind, const int position) {
  const unsigned int n = mp.input_list._count;
  if (!n) mparser::fail_run("%s: Invalid call with an empty image list.", statistic_label(position));
  return math::list_statistic(mp, (unsigned int)math::mod(math::to_int32(ind), n), position);
}
}  // namespace

double mparser::mp_list_stats(mparser &mp) {
  typedef math::words::mp_list_stats W;
  return list_statistic_of(mp, MP_ARG(ind), (int)MP_WORD(position));
}

double mparser::mp_list_median(mparser &mp) {
  typedef math::words::mp_list_median W;
  return list_statistic_of(mp, MP_ARG(ind), -1);
}

}  // namespace lumo_library
