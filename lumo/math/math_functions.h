// Internal to lumo/math: the arithmetic of every elementwise opcode, defined once and used by
// the scalar opcodes and by their lane kernels, so both compute the same values.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <algorithm>

#include "lumo/math/math_compile.h"

namespace lumo_library {
namespace math {
namespace fn {

// The floor makes a nonzero result take the sign of b, unlike std::fmod: modulo(-1, 3) is -1 - (-1
// * 3) = 2 and modulo(1, -3) is -2. A zero divisor gives NaN.
inline double modulo(const double a, const double b) { return a - std::floor(a / b) * b; }
// Shifting the unsigned pattern avoids a signed left shift, undefined for negative values before
// C++20. The mask keeps the count in 0..63, so 64 shifts by 0 and -1 shifts by 63.
inline std::int64_t shifted_left(const std::int64_t v, const std::int64_t count) {
  return (std::int64_t)((std::uint64_t)v << (count & 63));
}
// A negative v keeps its sign (-8 by 1 gives -4); the count wraps as in shifted_left.
inline std::int64_t shifted_right(const std::int64_t v, const std::int64_t count) { return v >> (count & 63); }

inline double add(double a, double b) { return a + b; }
inline double sub(double a, double b) { return a - b; }
inline double mul(double a, double b) { return a * b; }
inline double div(double a, double b) { return a / b; }
inline double mod(double a, double b) { return modulo(a, b); }
inline double pow(double a, double b) { return std::pow(a, b); }
inline double eq(double a, double b) { return a == b ? 1.0 : 0.0; }
inline double neq(double a, double b) { return a != b ? 1.0 : 0.0; }
inline double lt(double a, double b) { return a < b ? 1.0 : 0.0; }
inline double lte(double a, double b) { return a <= b ? 1.0 : 0.0; }
inline double gt(double a, double b) { return a > b ? 1.0 : 0.0; }
inline double gte(double a, double b) { return a >= b ? 1.0 : 0.0; }
// The bitwise and shift functions work on 64-bit integers but return a double, so a result beyond
// 2^53 in magnitude may lose its low bits.
inline double band(double a, double b) { return (double)(to_int64(a) & to_int64(b)); }
inline double bor(double a, double b) { return (double)(to_int64(a) | to_int64(b)); }
inline double bxor(double a, double b) { return (double)(to_int64(a) ^ to_int64(b)); }
inline double lshift(double a, double b) { return (double)shifted_left(to_int64(a), to_int64(b)); }
inline double rshift(double a, double b) { return (double)shifted_right(to_int64(a), to_int64(b)); }
inline double atan2(double a, double b) { return std::atan2(a, b); }

// Joins two opposite shifts of the 64-bit value, by s and by the remaining r bits. Rotating 1
// right by 1 gives s = 1 and r = 63, so the low bit lands in the sign bit and the result is -2^63.
inline double rotate(const double x, const double n, const bool is_left) {
  const std::int64_t v = to_int64(x), c = to_int64(n);
  if (!(std::uint32_t)c) return (double)v;
  // Masking r too keeps it below 64: for c = 64 both s and r are 0 and the value comes back
  // unchanged, where an unmasked shift by 64 would be undefined.
  const unsigned int s = (unsigned int)(c & 63), r = (unsigned int)((64 - c) & 63);
  const std::uint64_t u = (std::uint64_t)v;
  // The right shift copies the sign bit.
  const std::int64_t res = is_left ? (std::int64_t)((u << s) | (std::uint64_t)(v >> r))
                                   : (std::int64_t)((std::uint64_t)(v >> s) | (u << r));
  return (double)res;
}
inline double rol(double a, double b) { return rotate(a, b, true); }
inline double ror(double a, double b) { return rotate(a, b, false); }

inline double copy(double a) { return a; }
inline double minus(double a) { return -a; }
inline double abs(double a) { return std::fabs(a); }
inline double sqr(double a) { return a * a; }
inline double pow3(double a) { return a * a * a; }
inline double pow4(double a) { return (a * a) * (a * a); }
inline double increment(double a) { return a + 1; }
inline double decrement(double a) { return a - 1; }
inline double to_bool(double a) { return a != 0 ? 1.0 : 0.0; }
inline double logical_not(double a) { return a == 0 ? 1.0 : 0.0; }
// The complement is cut to its low 32 bits and read as unsigned, so the result is never negative:
// 0 gives 4294967295 and 5 gives 4294967290.
inline double bnot(double a) { return (double)(std::uint32_t)~(std::uint64_t)to_int64(a); }
inline double sin(double a) { return std::sin(a); }
inline double cos(double a) { return std::cos(a); }
inline double tan(double a) { return std::tan(a); }
inline double asin(double a) { return std::asin(a); }
inline double acos(double a) { return std::acos(a); }
inline double atan(double a) { return std::atan(a); }
inline double sinh(double a) { return std::sinh(a); }
inline double cosh(double a) { return std::cosh(a); }
inline double tanh(double a) { return std::tanh(a); }
inline double asinh(double a) { return std::asinh(a); }
inline double acosh(double a) { return std::acosh(a); }
inline double atanh(double a) { return std::atanh(a); }
inline double exp(double a) { return std::exp(a); }
inline double log(double a) { return std::log(a); }
inline double log2(double a) { return std::log2(a); }
inline double log10(double a) { return std::log10(a); }
inline double sqrt(double a) { return std::sqrt(a); }
inline double cbrt(double a) { return std::cbrt(a); }
inline double pow0_25(double a) { return std::sqrt(std::sqrt(a)); }
// The test for zero avoids 0 / 0 and returns the limit; the argument is in radians, with no factor
// of pi.
inline double sinc(double a) { return a == 0 ? 1.0 : std::sin(a) / a; }
inline double floor(double a) { return std::floor(a); }
inline double ceil(double a) { return std::ceil(a); }
inline double to_int(double a) { return (double)to_int64(a); }
inline double sign(double a) { return a < 0 ? -1.0 : a > 0 ? 1.0 : 0.0; }
inline double isbool(double a) { return a == 0 || a == 1 ? 1.0 : 0.0; }
// An infinity is not counted as an integer, since subtracting its own floor gives NaN, which does
// not compare equal to 0.
inline double isint(double a) { return a - std::floor(a) == 0 ? 1.0 : 0.0; }
// The bit pattern decides, whatever the floating-point comparison mode of the build.
inline bool is_nan_bits(const double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof(bits));
  // NaN has all exponent bits set and a nonzero mantissa; the second test is what excludes the
  // infinities, whose mantissa is zero.
  return (bits & 0x7FF0000000000000ULL) == 0x7FF0000000000000ULL && (bits & 0x000FFFFFFFFFFFFFULL);
}
inline double isnan(double a) { return is_nan_bits(a) ? 1.0 : 0.0; }
inline double isinf(double a) { return !is_nan_bits(a) && (a > DBL_MAX || a < -DBL_MAX) ? 1.0 : 0.0; }

// A product is rounded before the second operation.
inline double linear_add(double a, double b, double c) {
  const double p = a * b;
  return p + c;
}
inline double linear_sub_left(double a, double b, double c) {
  const double p = a * b;
  return p - c;
}
// The product is taken away from c: (2, 3, 10) gives 10 - 6 = 4, where linear_sub_left gives 6 -
// 10 = -4.
inline double linear_sub_right(double a, double b, double c) {
  const double p = a * b;
  return c - p;
}
inline double mul2(double a, double b, double c) {
  const double p = a * b;
  return p * c;
}
inline double round(double a, double b, double c) { return lumo::round(a, b, to_int32(c)); }

// |x + iy| without overflow for large parts.
inline double complex_abs(const double x, const double y) {
  const double ax = std::fabs(x), ay = std::fabs(y);
  const double m = ax >= ay ? ax : ay, t = ax >= ay ? y : x;
  // Two zero parts would otherwise divide 0 by 0 below.
  if (m == 0) return 0;
  // Dividing by the larger magnitude keeps q within -1..1, so its square cannot overflow. For 3
  // and 4, m = 4 and q = 0.75, giving 4 * sqrt(1.5625) = 5.
  const double q = t / m;
  return m * std::sqrt(q * q + 1);
}
// Without normalization the peak at x = 0 is 1; with it, the value is divided by sqrt(2 * pi *
// sigma^2) so that the curve has unit area. Sigma enters only squared, so its sign has no effect.
inline double gauss(const double x, const double sigma, const double is_normalized) {
  const double s2 = sigma * sigma, e = std::exp(-(x * x) / (2 * s2));
  return is_normalized != 0 ? e / std::sqrt(2 * 3.141592653589793 * s2) : e;
}
// Products stop once they are infinite, so that huge counts cost no more than the overflow.
inline double factorial(const double a) {
  const int n = to_int32(a);
  if (n < 0) return std::numeric_limits<double>::quiet_NaN();
  double r = 1;
  // 0 and 1 skip the loop and give 1. The product is still finite at 170; multiplying by 171 makes
  // it infinite, and the next test ends the loop.
  for (std::int64_t k = 2; k <= n && r <= DBL_MAX; ++k) r *= (double)k;
  return r;
}
inline double fibonacci(const double a) { return lumo::fibonacci(to_int32(a)); }
// The remainder takes the dividend's sign; a divisor of -1 leaves 0 (INT64_MIN % -1 traps).
inline double gcd(const double x, const double y) {
  std::int64_t a = to_int64(x), b = to_int64(y);
  // Euclid's algorithm, with the last nonzero remainder ending up in b: 12 and 18 go through
  // remainders 6 and 0 and give 6. If the first operand is 0 the loop is skipped and the second is
  // returned as it is.
  while (a) {
    const std::int64_t r = a == -1 ? 0 : b % a;
    b = a;
    a = r;
  }
  return (double)b;
}
// Arrangements of k among n (with_order), else combinations: P / k! while both are finite, the
// product of (n - m + i) / i (m = min(k, n - k)) where one overflows.
inline double permutations(const double kd, const double nd, const double with_order) {
  const int k = to_int32(kd), n = to_int32(nd);
  if (k < 0 || n < 0) return std::numeric_limits<double>::quiet_NaN();
  if (k > n) return 0;
  double P = 1;
  // Multiplies the k factors from n downwards: k = 2, n = 5 gives 5 * 4 = 20 arrangements, which
  // the division by 2! below turns into 10 combinations. For k = 0 the product stays 1.
  for (std::int64_t i = n; i > (std::int64_t)n - k && P <= DBL_MAX; --i) P *= (double)i;
  // Below k = 2 the factorial is 1, so both counts are equal.
  if (with_order != 0 || k < 2) return P;
  double F = 1;
  for (std::int64_t i = 2; i <= k && F <= DBL_MAX; ++i) F *= (double)i;
  if (P <= DBL_MAX && F <= DBL_MAX) return P / F;
  // Choosing k or leaving out n - k gives the same count, so the shorter loop is used. For k =
  // 200, n = 201, P overflows, but m = 1 and the loop needs one step to give 201.
  const std::int64_t m = std::min<std::int64_t>(k, (std::int64_t)n - k);
  double C = 1;
  // Multiplying before dividing makes each step a whole binomial coefficient, up to rounding: for
  // m = 2, n = 5 it goes 1 * 4 / 1 = 4, then 4 * 5 / 2 = 10.
  for (std::int64_t i = 1; i <= m && C <= DBL_MAX; ++i) C = C * (double)(n - m + i) / (double)i;
  return C;
}
// The lower bound is tested first, so it wins for x below lo even when lo exceeds hi. NaN fails
// both tests and passes through.
inline double cut(const double x, const double lo, const double hi) { return x < lo ? lo : x >= hi ? hi : x; }
// Works on character codes: the ASCII capitals 65..90 move up by 32 (65 becomes 97), and other
// values stay as they are.
inline double lowercase(const double a) { return a >= 65 && a <= 90 ? a + 32 : a; }
inline double uppercase(const double a) { return a >= 97 && a <= 122 ? a - 32 : a; }

}  // namespace fn
}  // namespace math

// Definitions of the elementwise opcodes from their functions above: a, b, c are the values of
// the operand words of the opcode's layout; an in-place update reads a from its result slot t
// and b from its operand.
#define LUMO_MP_BINARY(name, expr) \
  double mparser::mp_##name(mparser &mp) { \
    typedef math::words::mp_##name W; \
    const double a = MP_ARG(a), b = MP_ARG(b); \
    return expr; \
  }
#define LUMO_MP_UNARY(name, expr) \
  double mparser::mp_##name(mparser &mp) { \
    typedef math::words::mp_##name W; \
    const double a = MP_ARG(a); \
    return expr; \
  }
// The layout's word a holds the second operand here, which expr sees as b. Both values are read
// before t is overwritten, so the operand may be the result slot itself; the new value is stored
// and also returned.
#define LUMO_MP_SELF(name, expr) \
  double mparser::mp_##name(mparser &mp) { \
    typedef math::words::mp_##name W; \
    double &t = MP_ARG(r); \
    const double a = t, b = MP_ARG(a); \
    return t = (expr); \
  }
// Takes a function to call with the three operands, not an expression in a, b and c as the binary
// and unary forms do.
#define LUMO_MP_TERNARY(name, f) \
  double mparser::mp_##name(mparser &mp) { \
    typedef math::words::mp_##name W; \
    return f(MP_ARG(a), MP_ARG(b), MP_ARG(c)); \
  }
}  // namespace lumo_library
