// Opcodes: scalar math functions and tests, and the random draws of the reserved names.
#include "lumo/lumo.h"

#include <cfloat>
#include <cstring>

#include "lumo/math/math_functions.h"

namespace lumo_library {

using math::mparser;
namespace fn = math::fn;

#define LUMO_MP_UNARY(name, expr) \
  double mparser::mp_##name(mparser &mp) { \
    const double a = MP_ARG(2); \
    return expr; \
  }

LUMO_MP_UNARY(sin, fn::sin(a))
LUMO_MP_UNARY(cos, fn::cos(a))
LUMO_MP_UNARY(tan, fn::tan(a))
LUMO_MP_UNARY(asin, fn::asin(a))
LUMO_MP_UNARY(acos, fn::acos(a))
LUMO_MP_UNARY(atan, fn::atan(a))
LUMO_MP_UNARY(sinh, fn::sinh(a))
LUMO_MP_UNARY(cosh, fn::cosh(a))
LUMO_MP_UNARY(tanh, fn::tanh(a))
LUMO_MP_UNARY(asinh, fn::asinh(a))
LUMO_MP_UNARY(acosh, fn::acosh(a))
LUMO_MP_UNARY(atanh, fn::atanh(a))
LUMO_MP_UNARY(exp, fn::exp(a))
LUMO_MP_UNARY(log, fn::log(a))
LUMO_MP_UNARY(log2, fn::log2(a))
LUMO_MP_UNARY(log10, fn::log10(a))
LUMO_MP_UNARY(sqrt, fn::sqrt(a))
LUMO_MP_UNARY(cbrt, fn::cbrt(a))
LUMO_MP_UNARY(pow0_25, fn::pow0_25(a))
LUMO_MP_UNARY(sinc, fn::sinc(a))
LUMO_MP_UNARY(floor, fn::floor(a))
LUMO_MP_UNARY(ceil, fn::ceil(a))
LUMO_MP_UNARY(int, fn::to_int(a))
LUMO_MP_UNARY(sign, fn::sign(a))
LUMO_MP_UNARY(isbool, fn::isbool(a))
LUMO_MP_UNARY(isint, fn::isint(a))

LUMO_MP_UNARY(isnan, fn::isnan(a))
LUMO_MP_UNARY(isinf, fn::isinf(a))

double mparser::mp_atan2(mparser &mp) { return fn::atan2(MP_ARG(2), MP_ARG(3)); }
double mparser::mp_rol(mparser &mp) { return fn::rol(MP_ARG(2), MP_ARG(3)); }
double mparser::mp_ror(mparser &mp) { return fn::ror(MP_ARG(2), MP_ARG(3)); }
double mparser::mp_round(mparser &mp) { return fn::round(MP_ARG(2), MP_ARG(3), MP_ARG(4)); }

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
