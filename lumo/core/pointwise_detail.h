// Loops and value rules shared by the pointwise units (internal: included by those units only).
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "lumo/lumo.h"

// M(T, C) for every pixel type T and every type C that T meets a pixel-type scalar in (the
// usual arithmetic conversions): the instantiations of the scalar workers.
#define LUMO_POINTWISE_PROMOTED_ROW_(M, T) \
  M(T, int) M(T, unsigned int) M(T, long) M(T, unsigned long) M(T, float) M(T, double)
#define LUMO_POINTWISE_FOR_EACH_COMMON_TYPE(M) \
  LUMO_POINTWISE_PROMOTED_ROW_(M, bool) LUMO_POINTWISE_PROMOTED_ROW_(M, char) \
  LUMO_POINTWISE_PROMOTED_ROW_(M, unsigned char) LUMO_POINTWISE_PROMOTED_ROW_(M, short) \
  LUMO_POINTWISE_PROMOTED_ROW_(M, unsigned short) LUMO_POINTWISE_PROMOTED_ROW_(M, int) \
  M(unsigned int, unsigned int) M(unsigned int, long) M(unsigned int, unsigned long) \
  M(unsigned int, float) M(unsigned int, double) \
  M(long, long) M(long, unsigned long) M(long, float) M(long, double) \
  M(unsigned long, unsigned long) M(unsigned long, float) M(unsigned long, double) \
  M(float, float) M(float, double) M(double, double)

// M(T, t) for the image operands instantiated: every pair of pixel types, so that any call links.
#define LUMO_POINTWISE_FOR_EACH_OPERAND_PAIR(M) LUMO_FOR_EACH_PIXEL_TYPE_PAIR(M)

namespace lumo_library {
namespace lumo {
namespace pointwise {

// The type in which a value and an operand are combined: the usual arithmetic conversions.
template<typename A, typename B> using common_t = decltype(A() + B());

template<typename C> constexpr bool is_signed_integer() {
  return std::is_integral<C>::value && std::is_signed<C>::value;
}

// Integer results wrap (two's complement) instead of overflowing.
template<typename C> constexpr C add(const C a, const C b) {
  if constexpr (is_signed_integer<C>()) {
    typedef typename std::make_unsigned<C>::type U;
    return (C)((U)a + (U)b);
  } else {
    return a + b;
  }
}
template<typename C> constexpr C sub(const C a, const C b) {
  if constexpr (is_signed_integer<C>()) {
    typedef typename std::make_unsigned<C>::type U;
    return (C)((U)a - (U)b);
  } else {
    return a - b;
  }
}
template<typename C> constexpr C mul(const C a, const C b) {
  if constexpr (is_signed_integer<C>()) {
    typedef typename std::make_unsigned<C>::type U;
    return (C)((U)a * (U)b);
  } else {
    return a * b;
  }
}

// Integer quotient truncated toward zero; a zero divisor gives 0, and the one quotient that
// does not fit (the most negative value by -1) wraps to itself.
template<typename C> inline C int_div(const C a, const C b) {
  if (!b) return C(0);
  if constexpr (std::is_signed<C>::value) {
    typedef typename std::make_unsigned<C>::type U;
    if (b == C(-1)) return (C)(U(0) - (U)a);
  }
  return a / b;
}

// Integer remainder with the sign of the divisor (as the floating-point rule); a zero divisor
// gives 0.
template<typename C> inline C int_mod(const C a, const C b) {
  if (!b) return C(0);
  if constexpr (std::is_signed<C>::value) {
    if (b == C(-1)) return C(0);
    const C r = a % b;
    return (r && ((r < 0) != (b < 0))) ? (C)(r + b) : r;
  } else {
    return a % b;
  }
}

// Floating-point modulo in double precision: v - m*floor(q). The result has the sign of m;
// m = 0 gives NaN.
inline double float_mod(const double v, const double m, const double q) { return v - m * std::floor(q); }

// The 64-bit integer readings of a value used by the bitwise operators.
template<typename S> inline std::uint64_t to_u64(const S v) { return value_cast<std::uint64_t>(v); }
template<typename S> inline std::int64_t to_i64(const S v) { return value_cast<std::int64_t>(v); }

// The shift count: truncated to a signed 32-bit integer, taken modulo 64.
template<typename S> inline unsigned int shift_count(const S s) {
  return (unsigned int)value_cast<int>(s) & 63U;
}

// Shifts of T values: floating and signed values as signed 64-bit integers (the right shift
// copies the sign bit), unsigned values as unsigned ones; bits shifted out are lost.
template<typename T> struct shift_word {
  typedef typename std::conditional<std::is_unsigned<T>::value && !std::is_same<T, bool>::value,
                                    std::uint64_t, std::int64_t>::type type;
};
template<typename T> inline T shift_left(const T v, const unsigned int n) {
  typedef typename shift_word<T>::type W;
  return value_cast<T>((W)((std::uint64_t)value_cast<W>(v) << n));
}
template<typename T> inline T shift_right(const T v, const unsigned int n) {
  typedef typename shift_word<T>::type W;
  return value_cast<T>((W)(value_cast<W>(v) >> n));
}

// Rotations. Floating values are truncated to a signed 32-bit integer and rotated with
// arithmetic right shifts (so a negative value fills with ones); integer values rotate their
// own bit pattern over the width of their type.
template<typename T> inline T rotate_left(const T v, const unsigned int n) {
  if constexpr (std::is_floating_point<T>::value) {
    const std::int32_t w = value_cast<std::int32_t>(v);
    if (!n) return (T)w;
    const unsigned int a = n & 31U, b = (32U - n) & 31U;
    return (T)(std::int32_t)(((std::uint32_t)w << a) | (std::uint32_t)(w >> b));
  } else if constexpr (std::is_same<T, bool>::value) {
    return v;
  } else {
    typedef typename std::make_unsigned<T>::type U;
    constexpr unsigned int bits = 8 * sizeof(T);
    const unsigned int a = n % bits;
    if (!a) return v;
    const U u = (U)v;
    return (T)(U)((U)(u << a) | (U)(u >> (bits - a)));
  }
}
template<typename T> inline T rotate_right(const T v, const unsigned int n) {
  if constexpr (std::is_floating_point<T>::value) {
    const std::int32_t w = value_cast<std::int32_t>(v);
    if (!n) return (T)w;
    const unsigned int a = n & 31U, b = (32U - n) & 31U;
    return (T)(std::int32_t)((std::uint32_t)(w >> a) | ((std::uint32_t)w << b));
  } else if constexpr (std::is_same<T, bool>::value) {
    return v;
  } else {
    typedef typename std::make_unsigned<T>::type U;
    constexpr unsigned int bits = 8 * sizeof(T);
    const unsigned int a = n % bits;
    if (!a) return v;
    const U u = (U)v;
    return (T)(U)((U)(u >> a) | (U)(u << (bits - a)));
  }
}
// The count of an image-operand rotation: the low 32 bits of the value truncated to 64 bits.
template<typename S> inline unsigned int rotation_count(const S s) {
  return (unsigned int)(std::uint32_t)value_cast<std::int64_t>(s);
}

// Buffers of two images of any types overlap in memory (byte ends in 128 bits, so a view whose
// byte size does not fit 64 bits cannot wrap around).
template<typename T, typename t> inline bool overlaps(const Lumo<T> &a, const Lumo<t> &b) {
  const unsigned __int128 a0 = (std::uintptr_t)a._data, b0 = (std::uintptr_t)b._data;
  return b0 < a0 + (unsigned __int128)a.size() * sizeof(T) && a0 < b0 + (unsigned __int128)b.size() * sizeof(t);
}

// Calls a kernel out of line, so the serial and the parallel paths share one copy of its loop.
template<typename K, typename... A> __attribute__((noinline)) void run_kernel(const K &kernel, A... args) {
  kernel(args...);
}

// Runs kernel(p, n) over contiguous ranges of the values, on the static schedule when the
// image has at least `threshold` values (or as the parallel mode says).
template<typename T, typename K>
inline void scalar_pass(Lumo<T> &img, const std::uint64_t threshold, const K &kernel) {
  if (img.is_empty()) return;
  const std::uint64_t n = img.size();
  T *const p = img._data;
  parallel_ranges(n, is_parallel(n >= threshold), [p, &kernel](std::uint64_t begin, std::uint64_t end) {
    run_kernel(kernel, p + begin, end - begin);
  });
}

// Same, reading from src and writing to dst (dst may be src).
template<typename T, typename K>
inline void unary_pass(const T *const src, T *const dst, const std::uint64_t n, const std::uint64_t threshold,
                       const K &kernel) {
  if (!n) return;
  parallel_ranges(n, is_parallel(n >= threshold), [src, dst, &kernel](std::uint64_t begin, std::uint64_t end) {
    run_kernel(kernel, src + begin, dst + begin, end - begin);
  });
}

// Combines value i of img with value i mod M of op by kernel(p, q, n), in pieces that never cross
// the operand's end, on all threads when large. An operand overlapping the instance is first
// copied, so it acts as a separate image holding the same values.
template<typename T, typename t, typename K>
inline Lumo<T> &image_pass(Lumo<T> &img, const Lumo<t> &op, const K &kernel) {
  if (img.is_empty() || op.is_empty()) return img;
  if (overlaps(img, op)) {
    const Lumo<t> copy(op, false);
    return image_pass(img, copy, kernel);
  }
  typedef typename std::conditional<(sizeof(T) > sizeof(t)), T, t>::type widest;
  const std::uint64_t M = op.size();
  if (M < 1024 && img.size() >= 16384) {
    // A short operand on a large image is repeated into a whole number of periods of at least
    // 1024 values, so the kernel runs on long pieces; operand value i mod M is the same value.
    Lumo<t> repeated((unsigned int)(M * ((1023 + M) / M)));
    for (std::uint64_t i = 0; i < repeated.size(); ++i) repeated[i] = op._data[i % M];
    return image_pass(img, repeated, kernel);
  }
  T *const p = img._data;
  const t *const q = op._data;
  parallel_pass<widest>(img.size(), [p, q, M, &kernel](std::uint64_t begin, std::uint64_t end) {
    periodic_pieces(begin, end, M, [p, q, &kernel](std::uint64_t i, std::uint64_t j, std::uint64_t n) {
      run_kernel(kernel, p + i, q + j, n);
    });
  });
  return img;
}

}  // namespace pointwise
}  // namespace lumo
}  // namespace lumo_library
