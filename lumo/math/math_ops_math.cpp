// Opcodes: scalar math functions and tests, and the random draws of the reserved names.
#include "lumo/lumo.h"

#include <cfloat>
#include <cstring>

#include "lumo/math/math_functions.h"

namespace lumo_library {

using math::mparser;
namespace fn = math::fn;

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

LUMO_MP_BINARY(atan2, fn::atan2(a, b))
LUMO_MP_BINARY(rol, fn::rol(a, b))
LUMO_MP_BINARY(ror, fn::ror(a, b))
LUMO_MP_TERNARY(round, fn::round)

double mparser::mp_isin(mparser &mp) {
  typedef math::words::mp_isin W;
  const unsigned long *const w = mp.current_record._data;
  const double *const s = mp.slots._data;
  const unsigned long n = w[W::height];
  const double v = MP_ARG(a);
  for (unsigned long k = W::fixed_words; k < n; ++k)
    if (s[w[k]] == v) return 1;
  return 0;
}

double mparser::mp_u(mparser &mp) {
  typedef math::words::mp_u W;
  const double a = MP_ARG(a), b = MP_ARG(b);
  const double r = lumo::_rand() * (1.0 / 16777215);
  return r * (b - a) + a;
}

double mparser::mp_g(mparser &) { return lumo::grand(); }

}  // namespace lumo_library
