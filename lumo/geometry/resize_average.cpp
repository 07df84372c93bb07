// Resizing by moving average: exact box averaging along each axis that changes.
#include <algorithm>

#include "lumo/geometry/resize_common.h"

namespace lumo_library {

namespace {

using resize_internal::flat_table;

// The walk of one axis of old length l and new length n over l*n units, as a plan: for each new
// sample j, the old samples that overlap it (increasing) and the overlaps in units. All counters
// are 64-bit, so the walk covers an axis whatever l*n is.
template<typename A>
struct average_plan {
  Lumo<unsigned int> source;  // old sample of each step
  Lumo<A> units;              // overlap of each step, converted to the accumulator type
  Lumo<unsigned long> first;  // first step of each new sample; first[n] ends the last one
  A scale;                    // 1/l, rounded in the accumulator type

  average_plan(std::uint64_t l, std::uint64_t n)
      : source(flat_table<unsigned int>(l + n - 1)), units(flat_table<A>(l + n - 1)),
        first((unsigned int)n + 1, 1, 1, 1), scale((A)1 / (A)l) {
    unsigned int *const src = source.data();
    A *const u = units.data();
    unsigned long *const beg = first.data();
    std::uint64_t remaining = l * n, dst_left = l, src_left = n, i = 0, j = 0, step = 0;
    beg[0] = 0;
    for (;;) {
      const std::uint64_t d = std::min(dst_left, src_left);
      remaining -= d;
      dst_left -= d;
      src_left -= d;
      src[step] = (unsigned int)i;
      u[step] = (A)d;
      ++step;
      if (!dst_left) {
        beg[++j] = step;
        dst_left = l;
      }
      if (!src_left) {
        ++i;
        if (!remaining) break;
        src_left = n;
      } else if (!remaining) {
        break;
      }
    }
  }
};

// Stores an accumulated mean: the accumulator itself for floating types; integers truncate toward
// zero after clamping to the type's range (a mean of large values may round past its maximum).
template<typename T, typename A>
inline T store_mean(A v) {
  if constexpr (std::is_same<T, A>::value) return v;
  else return resize_internal::clamp_store<T>((double)v);
}

// One pass along an axis: the source has 'inner' contiguous values per layer, l layers per block,
// 'outer' blocks; the destination the same with n layers.
template<typename T>
void average_pass(const T *src, T *dst, std::uint64_t inner, std::uint64_t outer, unsigned int l, unsigned int n) {
  typedef typename resize_internal::average_accumulator<T>::type A;
  const average_plan<A> plan(l, n);
  const unsigned int *const step_src = plan.source.data();
  const A *const step_units = plan.units.data();
  const unsigned long *const first = plan.first.data();
  const A r = plan.scale;
  if (inner == 1) {
    for (std::uint64_t o = 0; o < outer; ++o) {
      const T *const s = src + o * l;
      T *const d = dst + o * n;
      for (unsigned int j = 0; j < n; ++j) {
        A acc = 0;
        for (unsigned long m = first[j], me = first[j + 1]; m < me; ++m) acc = (A)s[step_src[m]] * step_units[m] + acc;
        d[j] = store_mean<T>(acc * r);
      }
    }
    return;
  }
  const std::uint64_t chunk = 2048;
  A acc[chunk];
  for (std::uint64_t o = 0; o < outer; ++o)
    for (std::uint64_t q0 = 0; q0 < inner; q0 += chunk) {
      const unsigned int len = (unsigned int)std::min(chunk, inner - q0);
      const T *const s0 = src + o * l * inner + q0;
      T *const d0 = dst + o * n * inner + q0;
      for (unsigned int j = 0; j < n; ++j) {
        std::fill(acc, acc + len, (A)0);
        for (unsigned long m = first[j], me = first[j + 1]; m < me; ++m) {
          const T *const s = s0 + step_src[m] * inner;
          const A u = step_units[m];
          for (unsigned int q = 0; q < len; ++q) acc[q] = (A)s[q] * u + acc[q];
        }
        T *const d = d0 + j * inner;
        for (unsigned int q = 0; q < len; ++q) d[q] = store_mean<T>(acc[q] * r);
      }
    }
}

}  // namespace

// Serial by design; each changed axis is one pass, the next pass reading the stored values.
template<typename T>
Lumo<T> Lumo<T>::_get_resize_average(unsigned int sx, unsigned int sy, unsigned int sz, unsigned int sc) const {
  const unsigned int new_sizes[4] = {sx, sy, sz, sc};
  unsigned int dims[4] = {_width, _height, _depth, _spectrum};
  Lumo<T> current;  // output of the last pass; empty while the instance is still the source
  for (int axis = 0; axis < 4; ++axis) {
    const unsigned int l = dims[axis], n = new_sizes[axis];
    if (l == n) continue;
    std::uint64_t inner = 1, outer = 1;
    for (int a = 0; a < axis; ++a) inner *= dims[a];
    for (int a = axis + 1; a < 4; ++a) outer *= dims[a];
    dims[axis] = n;
    Lumo<T> next(dims[0], dims[1], dims[2], dims[3]);
    average_pass(current._data ? current._data : _data, next._data, inner, outer, l, n);
    current.swap(next);
  }
  return current;
}

#define LUMO_INSTANTIATE_RESIZE_AVERAGE_(T) \
  template Lumo<T> Lumo<T>::_get_resize_average(unsigned int, unsigned int, unsigned int, unsigned int) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_RESIZE_AVERAGE_)
#undef LUMO_INSTANTIATE_RESIZE_AVERAGE_

}  // namespace lumo_library
