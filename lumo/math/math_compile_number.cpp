// The compiler: complex functions of 2-vectors, reseeding, and the integer and range functions.
#include "lumo/lumo.h"

#include "lumo/math/math_compile.h"

namespace lumo_library {

// The helpers of the function compilers (math_compile.h).
using namespace math;


// cabs(z) and carg(z): scalars from the two parts.
unsigned int mparser::fn_complex_scalar(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const unsigned int z = compile_piece(*this, st, arguments(*this, st, 1)[0]);
  check_type(z, 0, accept_vector, 2, st.ss, st.se, st.saved_char);
  // carg is the two-argument arc tangent of the imaginary and the real part.
  return f.op == mp_atan2 ? scalar2(mp_atan2, z + 2, z + 1) : scalar2(f.op, z + 1, z + 2);
}

// cconj(z), cexp(z), clog(z): 2-vectors, never folded.
unsigned int mparser::fn_complex_vector(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const unsigned int z = compile_piece(*this, st, arguments(*this, st, 1)[0]);
  check_type(z, 0, accept_vector, 2, st.ss, st.se, st.saved_char);
  const unsigned int r = vector(2);
  code_append({LUMO_MP_W(f.op), r, z});
  return r;
}

unsigned int mparser::fn_srand(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  if (math::is_empty_call(st)) return scalar0(mp_srand0);
  const unsigned int x = compile_piece(*this, st, arguments(*this, st, 1)[0]);
  check_type(x, 1, accept_scalar, 0, st.ss, st.se, st.saved_char);
  return scalar1(mp_srand, x);
}

unsigned int mparser::fn_gcd(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const math::pieces args = arguments(*this, st, 2);
  const unsigned int a = required(*this, st, args, 0), b = required(*this, st, args, 1);
  check_type(a, 1, accept_scalar, 0, st.ss, st.se, st.saved_char);
  check_type(b, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
  return is_const(a) && is_const(b) ? constant(fold(f.op, {a, b})) : scalar2(f.op, a, b);
}

unsigned int mparser::fn_permut(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const math::pieces args = arguments(*this, st, 3);
  const unsigned int k = required(*this, st, args, 0), n = required(*this, st, args, 1),
                     with_order = required(*this, st, args, 2);
  check_type(k, 1, accept_scalar, 0, st.ss, st.se, st.saved_char);
  check_type(n, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
  check_type(with_order, 3, accept_scalar, 0, st.ss, st.se, st.saved_char);
  if (is_const(k) && is_const(n) && is_const(with_order)) return constant(fold(f.op, {k, n, with_order}));
  return scalar3(f.op, k, n, with_order);
}

// gauss(x[, sigma[, is_normalized]]) and cut(x, min, max): x scalar or vector, the others scalars.
unsigned int mparser::fn_bell_or_cut(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const math::pieces args = arguments(*this, st, 3);
  const bool is_cut = f.op == mp_cut;
  const unsigned int x = compile_piece(*this, st, args[0]);
  const unsigned int b = is_cut ? required(*this, st, args, 1) : optional(*this, st, args, 1, slot_one);
  const unsigned int c = is_cut ? required(*this, st, args, 2) : optional(*this, st, args, 2, slot_one);
  check_type(b, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
  check_type(c, 3, accept_scalar, 0, st.ss, st.se, st.saved_char);
  if (is_vector(x)) return vector3_vss(f.op, x, b, c);
  if (is_const(x) && is_const(b) && is_const(c)) return constant(fold(f.op, {x, b, c}));
  return scalar3(f.op, x, b, c);
}

}  // namespace lumo_library
