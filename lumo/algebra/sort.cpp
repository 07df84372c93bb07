// Sorting, sorting along an axis, and selection of the value of a given rank.
#include <cassert>
#include <omp.h>

#include "lumo/lumo.h"

namespace lumo_library {

namespace {

// a comes strictly before b in the sort order.
template<bool is_increasing, typename T>
inline bool sorts_before(const T &a, const T &b) {
  return is_increasing ? a < b : b < a;
}

// Median-of-three quicksort with a Hoare partition. The smaller side is sorted by recursion and
// the larger one by the loop, so the stack stays within log2 of the range even on sorted,
// constant or adversarial input; the two sides are disjoint, so the result is the same.
// Ranges of at least this many values are sorted by a task of their own when the sort runs on the
// threads: the partitions are the same, so is the result.
constexpr std::int64_t task_values = 4096;

template<bool is_increasing, bool is_permutations, typename T, typename t>
void quicksort_range(T *const a, t *const perm, std::int64_t lo, std::int64_t hi, const bool in_tasks = false) {
  const auto exchange = [a, perm](const std::int64_t i, const std::int64_t j) {
    std::swap(a[i], a[j]);
    if constexpr (is_permutations) std::swap(perm[i], perm[j]);
  };
  while (lo < hi) {
    const std::int64_t mid = (lo + hi) / 2;
    if (sorts_before<is_increasing>(a[mid], a[lo])) exchange(lo, mid);
    if (sorts_before<is_increasing>(a[hi], a[mid])) exchange(mid, hi);
    if (sorts_before<is_increasing>(a[mid], a[lo])) exchange(lo, mid);
    if (hi - lo < 3) return;
    const T pivot = a[mid];
    std::int64_t i = lo, j = hi;
    do {
      while (sorts_before<is_increasing>(a[i], pivot)) ++i;
      while (sorts_before<is_increasing>(pivot, a[j])) --j;
      if (i <= j) {
        exchange(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    const bool is_left_smaller = j - lo < hi - i;
    const std::int64_t first = is_left_smaller ? lo : i, last = is_left_smaller ? j : hi;
    if (first < last) {
      if (in_tasks && last - first >= task_values) {
#pragma omp task firstprivate(first, last)
        quicksort_range<is_increasing, is_permutations>(a, perm, first, last, true);
      } else quicksort_range<is_increasing, is_permutations>(a, perm, first, last, in_tasks);
    }
    if (is_left_smaller) lo = i;
    else hi = j;
  }
}

// The whole range, split into tasks on the threads when it is large.
template<bool is_increasing, bool is_permutations, typename T, typename t>
void quicksort(T *const a, t *const perm, const std::int64_t lo, const std::int64_t hi) {
  if (!lumo::is_parallel(hi - lo >= 4 * task_values) || omp_in_parallel()) {
    quicksort_range<is_increasing, is_permutations>(a, perm, lo, hi);
    return;
  }
#pragma omp parallel
#pragma omp single
  quicksort_range<is_increasing, is_permutations>(a, perm, lo, hi, true);
}

}  // namespace

template<typename T>
template<typename t>
Lumo<T> &Lumo<T>::_quicksort(const std::int64_t lo, const std::int64_t hi, Lumo<t> &permutations,
                             const bool is_increasing, const bool is_permutations) {
  if (lo >= hi) return *this;
  assert(lo >= 0 && (std::uint64_t)hi < size());
  assert(!is_permutations || (std::uint64_t)hi < permutations.size());
  t *const perm = permutations._data;
  if (is_increasing) {
    if (is_permutations) quicksort<true, true>(_data, perm, lo, hi);
    else quicksort<true, false>(_data, perm, lo, hi);
  } else {
    if (is_permutations) quicksort<false, true>(_data, perm, lo, hi);
    else quicksort<false, false>(_data, perm, lo, hi);
  }
  return *this;
}

template<typename T>
template<typename t>
Lumo<T> &Lumo<T>::sort(Lumo<t> &permutations, const bool is_increasing) {
  permutations.assign(_width, _height, _depth, _spectrum);
  if (is_empty()) return *this;
  const std::uint64_t n = size();
  t *const perm = permutations._data;
  for (std::uint64_t k = 0; k < n; ++k) perm[k] = (t)k;
  return _quicksort((std::int64_t)0, (std::int64_t)(n - 1), permutations, is_increasing, true);
}

template<typename T>
template<typename t>
Lumo<T> Lumo<T>::get_sort(Lumo<t> &permutations, const bool is_increasing) const {
  Lumo<T> res(*this, false);
  res.sort(permutations, is_increasing);
  return res;
}

template<typename T>
Lumo<T> &Lumo<T>::sort(const bool is_increasing, const char axis) {
  if (is_empty()) return *this;
  const char a = (axis >= 'A' && axis <= 'Z') ? (char)(axis - 'A' + 'a') : axis;
  if (!a) {
    Lumo<unsigned int> no_permutations;
    return _quicksort((std::int64_t)0, (std::int64_t)(size() - 1), no_permutations, is_increasing, false);
  }
  if (a != 'x' && a != 'y' && a != 'z' && a != 'c')
    throw LumoArgumentException(LUMO_INSTANCE "sort(): Invalid specified axis '%c' (should be { x | y | z | c }).",
                                lumo_instance, axis);

  // Sort the line through the origin along the axis, then move whole lines the same way.
  const unsigned int len = a == 'x' ? _width : a == 'y' ? _height : a == 'z' ? _depth : _spectrum;
  const std::uint64_t stride = a == 'x' ? 1 : a == 'y' ? (std::uint64_t)_width
                               : a == 'z' ? (std::uint64_t)_width * _height
                                          : (std::uint64_t)_width * _height * _depth;
  Lumo<T> key(len);
  for (unsigned int k = 0; k < len; ++k) key._data[k] = _data[k * stride];
  Lumo<unsigned int> perm;
  key.sort(perm, is_increasing);
  const Lumo<T> copy(*this, false);
  for (unsigned int c = 0; c < _spectrum; ++c)
    for (unsigned int z = 0; z < _depth; ++z)
      for (unsigned int y = 0; y < _height; ++y) {
        T *const dst = data(0, (int)y, (int)z, (int)c);
        const std::uint64_t base = copy.offset(0, (int)y, (int)z, (int)c);
        const unsigned int idx = a == 'y' ? y : a == 'z' ? z : c;  // this row's index along the axis
        if (a == 'x') {
          const T *const src = copy._data + base;
          for (unsigned int x = 0; x < _width; ++x) dst[x] = src[perm._data[x]];
        } else {
          const T *const src = copy._data + base + ((std::int64_t)perm._data[idx] - (std::int64_t)idx) * (std::int64_t)stride;
          for (unsigned int x = 0; x < _width; ++x) dst[x] = src[x];
        }
      }
  return *this;
}

template<typename T>
Lumo<T> Lumo<T>::get_sort(const bool is_increasing, const char axis) const {
  Lumo<T> res(*this, false);
  res.sort(is_increasing, axis);
  return res;
}

template<typename T>
T Lumo<T>::kth_smallest(std::uint64_t k) const {
  if (is_empty()) throw LumoInstanceException(LUMO_INSTANCE "kth_smallest(): Empty instance.", lumo_instance);
  const std::uint64_t n = size();
  if (k >= n) k = n - 1;
  Lumo<T> copy(*this, false);
  T *const arr = copy._data;
  std::uint64_t lo = 0, hi = n - 1;
  for (;;) {
    if (hi <= lo + 1) {
      if (hi == lo + 1 && arr[hi] < arr[lo]) std::swap(arr[lo], arr[hi]);
      return arr[k];
    }
    const std::uint64_t mid = (lo + hi) / 2;
    std::swap(arr[mid], arr[lo + 1]);
    if (arr[lo] > arr[hi]) std::swap(arr[lo], arr[hi]);
    if (arr[lo + 1] > arr[hi]) std::swap(arr[lo + 1], arr[hi]);
    if (arr[lo] > arr[lo + 1]) std::swap(arr[lo], arr[lo + 1]);
    // arr[lo + 1] and arr[hi] bound the scans below, whatever the values (NaN included).
    std::uint64_t i = lo + 1, j = hi;
    const T pivot = arr[lo + 1];
    for (;;) {
      do ++i; while (arr[i] < pivot);
      do --j; while (arr[j] > pivot);
      if (j < i) break;
      std::swap(arr[i], arr[j]);
    }
    arr[lo + 1] = arr[j];
    arr[j] = pivot;
    if (j >= k) hi = j - 1;
    if (j <= k) lo = i;
  }
}

#define LUMO_INSTANTIATE_SORT_PERM_(T, t) \
  template Lumo<T> &Lumo<T>::_quicksort(std::int64_t, std::int64_t, Lumo<t> &, bool, bool); \
  template Lumo<T> &Lumo<T>::sort(Lumo<t> &, bool); \
  template Lumo<T> Lumo<T>::get_sort(Lumo<t> &, bool) const;
// Permutations of every pixel type, so that any call links.
LUMO_FOR_EACH_PIXEL_TYPE_PAIR(LUMO_INSTANTIATE_SORT_PERM_)
#define LUMO_INSTANTIATE_SORT_(T) \
  template Lumo<T> &Lumo<T>::sort(bool, char); \
  template Lumo<T> Lumo<T>::get_sort(bool, char) const; \
  template T Lumo<T>::kth_smallest(std::uint64_t) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_SORT_)
#undef LUMO_INSTANTIATE_SORT_
#undef LUMO_INSTANTIATE_SORT_PERM_

}  // namespace lumo_library
