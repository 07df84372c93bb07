// The per-value loop of the conversions between pixel types.
#include "lumo/lumo.h"

#include <cmath>
#include <limits>

namespace lumo_library {

namespace {

// A counter of the values outside a range whose sums vectorise with the comparisons (double
// comparisons do not narrow to integer counts with the baseline instruction set).
template<typename t> using counter_t = typename std::conditional<sizeof(t) == 8, double, std::uint32_t>::type;

// Converts values [0, n) of one range.
template<typename T, typename t>
void convert_range(T *const dest, const t *const src, const std::uint64_t n) {
  if constexpr (std::is_floating_point<t>::value && std::is_integral<T>::value && !std::is_same<T, bool>::value &&
                sizeof(T) <= 4) {
    // Blocks whose values all truncate into the 32-bit range take the plain (vectorised) truncation,
    // which keeps the same low bits as the general rule; any other block goes value by value.
    constexpr std::uint64_t block = 256;
    for (std::uint64_t i = 0; i < n; i += block) {
      const std::uint64_t e = std::min(n, i + block);
      counter_t<t> outside = 0;
      for (std::uint64_t k = i; k < e; ++k) outside += (src[k] > (t)-2147483648.0) & (src[k] < (t)2147483648.0) ? counter_t<t>(0) : counter_t<t>(1);
      if (!outside)
        for (std::uint64_t k = i; k < e; ++k) dest[k] = (T)(std::int32_t)src[k];
      else
        for (std::uint64_t k = i; k < e; ++k) dest[k] = lumo::value_cast<T>(src[k]);
    }
  } else if constexpr (std::is_same<T, float>::value && std::is_same<t, double>::value) {
    // Blocks without finite values beyond the float range round by the plain (vectorised) cast.
    constexpr std::uint64_t block = 256;
    for (std::uint64_t i = 0; i < n; i += block) {
      const std::uint64_t e = std::min(n, i + block);
      counter_t<t> outside = 0;
      for (std::uint64_t k = i; k < e; ++k) outside += std::fabs(src[k]) > (double)std::numeric_limits<float>::max() ? 1.0 : 0.0;
      if (!outside)
        for (std::uint64_t k = i; k < e; ++k) dest[k] = (float)src[k];
      else
        for (std::uint64_t k = i; k < e; ++k) dest[k] = lumo::value_cast<T>(src[k]);
    }
  } else {
    for (std::uint64_t k = 0; k < n; ++k) dest[k] = lumo::value_cast<T>(src[k]);
  }
}

}  // namespace

template<typename T>
template<typename t>
void Lumo<T>::_convert_values(T *const dest, const t *const src, const std::uint64_t n) {
  typedef typename std::conditional<(sizeof(T) > sizeof(t)), T, t>::type widest;
  lumo::parallel_pass<widest>(n, [dest, src](std::uint64_t begin, std::uint64_t end) {
    convert_range(dest + begin, src + begin, end - begin);
  });
}

#define LUMO_INSTANTIATE_CONVERSION_(T, t) \
  template void Lumo<T>::_convert_values(T *, const t *, std::uint64_t);
LUMO_FOR_EACH_PIXEL_TYPE_PAIR(LUMO_INSTANTIATE_CONVERSION_)
#undef LUMO_INSTANTIATE_CONVERSION_

}  // namespace lumo_library
