// The pixel types the library is instantiated for, their names, and the one value-conversion rule.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstddef>
#include <limits>
#include <type_traits>

// Every family walks this list to instantiate its members, so a new pixel type touches one place.
#define LUMO_FOR_EACH_PIXEL_TYPE(M) \
  M(bool) M(char) M(unsigned char) M(short) M(unsigned short) M(int) M(unsigned int) \
  M(long) M(unsigned long) M(float) M(double)

// Same list, passing a second argument through (used to build type pairs).
#define LUMO_FOR_EACH_PIXEL_TYPE_WITH(M, A) \
  M(A, bool) M(A, char) M(A, unsigned char) M(A, short) M(A, unsigned short) M(A, int) \
  M(A, unsigned int) M(A, long) M(A, unsigned long) M(A, float) M(A, double)

#define LUMO_PIXEL_PAIR_ROW_(M, T) LUMO_FOR_EACH_PIXEL_TYPE_WITH(M, T)
// Calls M(T, t) for every ordered pair of pixel types, T == t included.
#define LUMO_FOR_EACH_PIXEL_TYPE_PAIR(M) \
  LUMO_PIXEL_PAIR_ROW_(M, bool) LUMO_PIXEL_PAIR_ROW_(M, char) LUMO_PIXEL_PAIR_ROW_(M, unsigned char) \
  LUMO_PIXEL_PAIR_ROW_(M, short) LUMO_PIXEL_PAIR_ROW_(M, unsigned short) LUMO_PIXEL_PAIR_ROW_(M, int) \
  LUMO_PIXEL_PAIR_ROW_(M, unsigned int) LUMO_PIXEL_PAIR_ROW_(M, long) \
  LUMO_PIXEL_PAIR_ROW_(M, unsigned long) LUMO_PIXEL_PAIR_ROW_(M, float) LUMO_PIXEL_PAIR_ROW_(M, double)

namespace lumo_library {
namespace lumo {

// Pixel type traits; the names are the ones every message uses.
template<typename T> struct type {
  static const char *string() {
    static const char *const names[17] = {
      "unknown", "unknown8", "unknown16", "unknown24", "unknown32", "unknown40", "unknown48",
      "unknown56", "unknown64", "unknown72", "unknown80", "unknown88", "unknown96",
      "unknown104", "unknown112", "unknown120", "unknown128" };
    return sizeof(T) <= 16 ? names[sizeof(T)] : names[0];
  }
  static constexpr bool is_float() { return std::is_floating_point<T>::value; }
};
#define LUMO_TYPE_NAME_(T, name) \
  template<> struct type<T> { \
    static const char *string() { return name; } \
    static constexpr bool is_float() { return std::is_floating_point<T>::value; } \
  };
LUMO_TYPE_NAME_(bool, "bool")
LUMO_TYPE_NAME_(char, "char")
LUMO_TYPE_NAME_(unsigned char, "unsigned char")
LUMO_TYPE_NAME_(short, "short")
LUMO_TYPE_NAME_(unsigned short, "unsigned short")
LUMO_TYPE_NAME_(int, "int")
LUMO_TYPE_NAME_(unsigned int, "unsigned int")
LUMO_TYPE_NAME_(long, "int64")
LUMO_TYPE_NAME_(unsigned long, "unsigned int64")
LUMO_TYPE_NAME_(float, "float")
LUMO_TYPE_NAME_(double, "double")
#undef LUMO_TYPE_NAME_

// The one rule by which a value of any arithmetic type becomes a value of pixel type T.
// Integer targets truncate toward zero and keep the low bits (two's complement wrap), so
// 300.7 -> 44 and -1 -> 255 for unsigned char. What C++ leaves undefined is defined here:
// NaN gives 0, values beyond the 64-bit range (and infinities) saturate to T's limits, and a
// finite double beyond the float range gives an infinity of its sign.
template<typename T, typename S>
inline T value_cast(const S value) {
  if constexpr (std::is_same<T, S>::value) {
    return value;
  } else if constexpr (std::is_same<T, bool>::value) {
    return value != 0;
  } else if constexpr (std::is_floating_point<S>::value && std::is_integral<T>::value) {
    const double v = (double)value;
    if (std::isnan(v)) return T(0);
    const double t = std::trunc(v);
    if (t >= -9223372036854775808.0 && t < 9223372036854775808.0)
      return (T)(std::uint64_t)(std::int64_t)t;  // modular narrowing, defined since C++20 and by g++
    if (t >= 9223372036854775808.0 && t < 18446744073709551616.0)
      return (T)(std::uint64_t)t;
    return t > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
  } else if constexpr (std::is_same<T, float>::value && std::is_same<S, double>::value) {
    // Rounding to nearest: below the midpoint between FLT_MAX and 2^128 the result is FLT_MAX.
    if (std::isfinite(value) && std::fabs(value) > (double)std::numeric_limits<float>::max()) {
      const float f = std::fabs(value) < 3.4028235677973366e38 ? std::numeric_limits<float>::max()
                                                               : std::numeric_limits<float>::infinity();
      return value > 0 ? f : -f;
    }
    return (T)value;
  } else {
    return (T)value;
  }
}


// The pixel type that holds the values of two pixel types: the type itself for equal types; the
// wider floating type when either is floating; otherwise the smallest integer type whose range
// covers both (double when no 64-bit integer does). Matrix products are stored in it.
template<typename A, typename B, typename = void> struct superset;
template<typename A> struct superset<A, A> { typedef A type; };
template<typename A, typename B>
struct superset<A, B, typename std::enable_if<!std::is_same<A, B>::value>::type> {
 private:
  template<bool is_signed, std::size_t bytes> struct integer;
  template<std::size_t bytes> struct integer<true, bytes> {
    typedef typename std::conditional<bytes == 1, char,
            typename std::conditional<bytes == 2, short,
            typename std::conditional<bytes == 4, int, long>::type>::type>::type type;
  };
  template<std::size_t bytes> struct integer<false, bytes> {
    typedef typename std::conditional<bytes == 1, unsigned char,
            typename std::conditional<bytes == 2, unsigned short,
            typename std::conditional<bytes == 4, unsigned int, unsigned long>::type>::type>::type type;
  };
  static constexpr bool a_signed = std::is_signed<A>::value, b_signed = std::is_signed<B>::value;
  static constexpr std::size_t a_bytes = std::is_same<A, bool>::value ? 0 : sizeof(A),
                               b_bytes = std::is_same<B, bool>::value ? 0 : sizeof(B);
  // An unsigned type fits a signed one only when the signed one is wider.
  static constexpr std::size_t unsigned_bytes = a_signed ? b_bytes : a_bytes,
                               signed_bytes = a_signed ? a_bytes : b_bytes;
  static constexpr std::size_t mixed_bytes =
      signed_bytes > unsigned_bytes ? signed_bytes : unsigned_bytes == 0 ? 1 : unsigned_bytes * 2;
  static constexpr std::size_t bytes =
      a_signed == b_signed ? (a_bytes > b_bytes ? a_bytes : b_bytes) : mixed_bytes;

 public:
  typedef typename std::conditional<
      std::is_same<A, double>::value || std::is_same<B, double>::value, double,
      typename std::conditional<
          std::is_same<A, float>::value || std::is_same<B, float>::value, float,
          typename std::conditional<(bytes > 8), double,
                                    typename integer<a_signed || b_signed, bytes>::type>::type>::type>::type type;
};

}  // namespace lumo
}  // namespace lumo_library
