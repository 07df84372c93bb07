// Opcodes: reductions of the values that follow a record (extrema, order statistics, sums and
// moments, norms), and the statistics of images and list images with their caches.
#include "lumo/lumo.h"

#include <mutex>

#include "lumo/math/math_reduce.h"

namespace lumo_library {

using math::mparser;

namespace {
using math::nan_value;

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
}  // namespace

void math::reduce::empty_set() {
  Lumo<double>().kth_smallest(0);
  LUMO_MP_ASSERT(!"kth_smallest() of an empty image throws");
  std::abort();
}

#define LUMO_MP_REDUCTION(name) \
  double mparser::mp_##name(mparser &mp) { return math::reduce::name(values_of(mp, R::fixed_words)); }
LUMO_MP_REDUCTION(min)
LUMO_MP_REDUCTION(max)
LUMO_MP_REDUCTION(argmin)
LUMO_MP_REDUCTION(argmax)
LUMO_MP_REDUCTION(sum)
LUMO_MP_REDUCTION(avg)
LUMO_MP_REDUCTION(prod)
LUMO_MP_REDUCTION(var)
LUMO_MP_REDUCTION(std)
LUMO_MP_REDUCTION(median)
LUMO_MP_REDUCTION(kth)
LUMO_MP_REDUCTION(argkth)
LUMO_MP_REDUCTION(norm0)
LUMO_MP_REDUCTION(norm1)
LUMO_MP_REDUCTION(norm2)
LUMO_MP_REDUCTION(norminf)
#undef LUMO_MP_REDUCTION

double mparser::mp_normp(mparser &mp) {
  return math::reduce::normp(values_of(mp, P::fixed_words), (double)mp.current_record._data[P::p]);
}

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
