// Value conversions and small helpers shared by the resize units (not part of the public headers).
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#include "lumo/lumo.h"

namespace lumo_library {
namespace resize_internal {

// Parallel passes of the family start at this many output values (in parallel mode 2).
constexpr std::uint64_t parallel_threshold = 65536;

inline bool is_parallel(std::uint64_t output_values) {
  return lumo::is_parallel(output_values >= parallel_threshold);
}

// Accumulator of the moving average: float, double for the 64-bit pixel types.
template<typename T> struct average_accumulator { typedef float type; };
template<> struct average_accumulator<double> { typedef double type; };
template<> struct average_accumulator<long> { typedef double type; };
template<> struct average_accumulator<unsigned long> { typedef double type; };

// A double value stored into T after clamping to T's range: integers truncate toward zero and
// saturate (the 64-bit bounds are not exact doubles, so reaching them gives the limit), floats round
// to the nearest value. A NaN stays NaN in floating types and gives the lowest value otherwise.
template<typename T>
inline T clamp_store(double v) {
  if constexpr (std::is_same<T, bool>::value) {
    return v >= 1;
  } else if constexpr (std::is_floating_point<T>::value) {
    constexpr double lo = (double)std::numeric_limits<T>::lowest(), hi = (double)std::numeric_limits<T>::max();
    v = v < lo ? lo : v;
    v = v > hi ? hi : v;
    return (T)v;
  } else if constexpr (sizeof(T) == 8) {
    constexpr double lo = (double)std::numeric_limits<T>::lowest(), hi = (double)std::numeric_limits<T>::max();
    if (v >= hi) return std::numeric_limits<T>::max();
    if (!(v > lo)) return std::numeric_limits<T>::lowest();
    return (T)v;
  } else {
    constexpr double lo = (double)std::numeric_limits<T>::lowest(), hi = (double)std::numeric_limits<T>::max();
    v = v > lo ? v : lo;
    v = v < hi ? v : hi;
    if constexpr (std::is_same<T, unsigned int>::value) return (T)(std::int64_t)v;
    else return (T)(int)v;
  }
}

// The value of a linear sample stored into T: floats are not clamped (the value lies between two
// inputs), integers go through the clamp, which only ever catches rounding at the type's ends.
template<typename T>
inline T linear_store(double v) {
  if constexpr (std::is_floating_point<T>::value) return (T)v;
  else return clamp_store<T>(v);
}

// A table of at least count values held in one image (rows of at most 2^31 values), so that
// a failed allocation raises the image core's exception.
template<typename X>
Lumo<X> flat_table(std::uint64_t count) {
  const std::uint64_t row = 2147483648ULL;
  if (count <= row) return Lumo<X>((unsigned int)(count ? count : 1), 1, 1, 1);
  return Lumo<X>((unsigned int)row, (unsigned int)((count + row - 1) / row), 1, 1);
}

}  // namespace resize_internal
}  // namespace lumo_library
