// Opcodes: complex functions of 2-vectors, reseeding of the shared generator, and the integer
// and range functions (Gaussian bell, factorial, Fibonacci, gcd, arrangements, clamping).
#include "lumo/lumo.h"

#include <unistd.h>

#include "lumo/math/math_functions.h"

namespace lumo_library {

using math::mparser;
using math::nan_value;
namespace fn = math::fn;

LUMO_MP_BINARY(complex_abs, fn::complex_abs(a, b))

// The 2-vector functions read both parts before writing either.
#define LUMO_MP_COMPLEX(name, re, im) \
  double mparser::mp_##name(mparser &mp) { \
    typedef math::words::mp_##name W; \
    const double *const z = &MP_ARG(a) + 1; \
    const double x = z[0], y = z[1]; \
    double *const res = &MP_ARG(r) + 1; \
    res[0] = (re); \
    res[1] = (im); \
    return nan_value; \
  }
LUMO_MP_COMPLEX(complex_conj, x, -y)
LUMO_MP_COMPLEX(complex_exp, std::exp(x) * std::cos(y), std::exp(x) * std::sin(y))
LUMO_MP_COMPLEX(complex_log, std::log(x * x + y * y) / 2, std::atan2(y, x))

double mparser::mp_srand(mparser &mp) {
  typedef math::words::mp_srand W;
  // The seed is the low 32 bits of the truncated value.
  const unsigned int seed = (unsigned int)(std::uint64_t)math::to_int64(MP_ARG(a));
  return lumo::_rand(seed, true);
}

double mparser::mp_srand0(mparser &) {
  const unsigned int seed = (unsigned int)((std::uint64_t)getpid() + lumo::time());
  return lumo::_rand(seed, true);
}

LUMO_MP_TERNARY(gauss, fn::gauss)
LUMO_MP_UNARY(factorial, fn::factorial(a))
LUMO_MP_UNARY(fibonacci, fn::fibonacci(a))
LUMO_MP_BINARY(gcd, fn::gcd(a, b))
LUMO_MP_TERNARY(permutations, fn::permutations)
LUMO_MP_TERNARY(cut, fn::cut)

}  // namespace lumo_library
