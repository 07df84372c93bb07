// Opcodes: scalar math functions and tests, and the random draws of the reserved names.
#include "lumo/lumo.h"

#include <cfloat>
#include <cstring>

#include "lumo/math/math_compile.h"

namespace lumo_library {

using math::mparser;

#define LUMO_MP_UNARY(name, expr) \
  double mparser::mp_##name(mparser &mp) { \
    const double a = MP_ARG(2); \
    return expr; \
  }

LUMO_MP_UNARY(sin, std::sin(a))
LUMO_MP_UNARY(cos, std::cos(a))
LUMO_MP_UNARY(tan, std::tan(a))
LUMO_MP_UNARY(asin, std::asin(a))
LUMO_MP_UNARY(acos, std::acos(a))
LUMO_MP_UNARY(atan, std::atan(a))
LUMO_MP_UNARY(sinh, std::sinh(a))
LUMO_MP_UNARY(cosh, std::cosh(a))
LUMO_MP_UNARY(tanh, std::tanh(a))
LUMO_MP_UNARY(asinh, std::asinh(a))
LUMO_MP_UNARY(acosh, std::acosh(a))
LUMO_MP_UNARY(atanh, std::atanh(a))
LUMO_MP_UNARY(exp, std::exp(a))
LUMO_MP_UNARY(log, std::log(a))
LUMO_MP_UNARY(log2, std::log2(a))
LUMO_MP_UNARY(log10, std::log10(a))
LUMO_MP_UNARY(sqrt, std::sqrt(a))
LUMO_MP_UNARY(cbrt, std::cbrt(a))
LUMO_MP_UNARY(pow0_25, std::sqrt(std::sqrt(a)))
LUMO_MP_UNARY(sinc, a == 0 ? 1.0 : std::sin(a) / a)
LUMO_MP_UNARY(floor, std::floor(a))
LUMO_MP_UNARY(ceil, std::ceil(a))
LUMO_MP_UNARY(int, (double)math::to_int64(a))
LUMO_MP_UNARY(sign, a < 0 ? -1.0 : a > 0 ? 1.0 : 0.0)
LUMO_MP_UNARY(isbool, a == 0 || a == 1 ? 1.0 : 0.0)
LUMO_MP_UNARY(isint, a - std::floor(a) == 0 ? 1.0 : 0.0)

namespace {
// The bit pattern decides, whatever the floating-point comparison mode of the build.
inline bool is_nan_bits(const double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof(bits));
  return (bits & 0x7FF0000000000000ULL) == 0x7FF0000000000000ULL && (bits & 0x000FFFFFFFFFFFFFULL);
}
}  // namespace

LUMO_MP_UNARY(isnan, is_nan_bits(a) ? 1.0 : 0.0)
LUMO_MP_UNARY(isinf, !is_nan_bits(a) && (a > DBL_MAX || a < -DBL_MAX) ? 1.0 : 0.0)

double mparser::mp_atan2(mparser &mp) { return std::atan2(MP_ARG(2), MP_ARG(3)); }

namespace {
inline double rotate(const double x, const double n, const bool is_left) {
  const std::int64_t v = math::to_int64(x), c = math::to_int64(n);
  if (!(std::uint32_t)c) return (double)v;
  const unsigned int s = (unsigned int)(c & 63), r = (unsigned int)((64 - c) & 63);
  const std::uint64_t u = (std::uint64_t)v;
  // The right shift copies the sign bit.
  const std::int64_t res = is_left ? (std::int64_t)((u << s) | (std::uint64_t)(v >> r))
                                   : (std::int64_t)((std::uint64_t)(v >> s) | (u << r));
  return (double)res;
}
}  // namespace

double mparser::mp_rol(mparser &mp) { return rotate(MP_ARG(2), MP_ARG(3), true); }
double mparser::mp_ror(mparser &mp) { return rotate(MP_ARG(2), MP_ARG(3), false); }

double mparser::mp_round(mparser &mp) { return lumo::round(MP_ARG(2), MP_ARG(3), math::to_int32(MP_ARG(4))); }

double mparser::mp_isin(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  const double *const s = mp.slots._data;
  const unsigned long n = w[2];
  if (n < 5) return 0;
  const double v = s[w[3]];
  for (unsigned long k = 4; k < n; ++k)
    if (s[w[k]] == v) return 1;
  return 0;
}

double mparser::mp_u(mparser &mp) {
  const double a = MP_ARG(2), b = MP_ARG(3);
  const double r = lumo::_rand() * (1.0 / 16777215);
  return r * (b - a) + a;
}

double mparser::mp_g(mparser &) { return lumo::grand(); }

}  // namespace lumo_library
