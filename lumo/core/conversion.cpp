// The per-value loop of the conversions between pixel types.
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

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
      unsigned int outside = 0;
      for (std::uint64_t k = i; k < e; ++k) outside += !((src[k] > (t)-2147483648.0) & (src[k] < (t)2147483648.0));
      if (!outside)
        for (std::uint64_t k = i; k < e; ++k) dest[k] = (T)(std::int32_t)src[k];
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
