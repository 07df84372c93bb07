// The compiler: matrix functions of vectors read row by row (mul, transp, inv, pseudoinv, solve,
// svd, eig, det, trace, diag, eye) and the geometric ones (cross, dot, rot).
#include "lumo/lumo.h"

#include "lumo/math/math_compile.h"

namespace lumo_library {

// The helpers of the function compilers (math_compile.h).
using namespace math;


// The number of columns of argument n_arg: a constant strictly positive integer.
unsigned int mparser::columns_of(const unsigned int slot, const unsigned int n_arg, const state &st) {
  check_constant(slot, n_arg, strictly_positive_constant, st.ss, st.se, st.saved_char);
  return (unsigned int)slots._data[slot];
}

// mul(A, B[, m]) and solve(A, B[, m]): A of k rows and l columns, B of l rows and m columns.
unsigned int mparser::fn_mul_or_solve(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const math::pieces args = arguments(*this, st, 3);
  const unsigned int a = compile_piece(*this, st, args[0]), b = required(*this, st, args, 1),
                     columns = optional(*this, st, args, 2, slot_one);
  check_type(a, 1, accept_vector, 0, st.ss, st.se, st.saved_char);
  check_type(b, 2, accept_vector, 0, st.ss, st.se, st.saved_char);
  const std::uint64_t m = columns_of(columns, 3, st), l = size(b) / m, k = l ? size(a) / l : 0;
  if (!l || k * l != size(a) || l * m != size(b)) {
    const Lumo<char> ta = s_type(a), tb = s_type(b);
    const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
    fail_compile(ex, "%s: Types of first and second arguments ('%s' and '%s') do not match with third argument "
                 "'nb_colsB=%u',", operation_label, ta._data, tb._data, (unsigned int)m);
  }
  const unsigned int p = vector(k * m);
  code_append({LUMO_MP_W(f.op), p, a, b, k, l, m});
  return p;
}

// transp(A, k), pseudoinv(A[, k]) and svd(A[, k]): A of k columns and l rows.
unsigned int mparser::fn_columns(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const bool is_transp = f.op == mp_transp;
  const math::pieces args = arguments(*this, st, 2);
  const unsigned int a = compile_piece(*this, st, args[0]);
  if (is_transp && args.size() < 2) math::compile_missing(*this, st);
  const unsigned int columns = optional(*this, st, args, 1, slot_one);
  check_type(a, 1, accept_vector, 0, st.ss, st.se, st.saved_char);
  const std::uint64_t k = columns_of(columns, 2, st), l = size(a) / k;
  if (l * k != size(a)) {
    const Lumo<char> type = s_type(a);
    const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
    if (is_transp)
      fail_compile(ex, "%s: Size of first argument ('%s') does not match second argument 'nb_cols=%u',",
                   operation_label, type._data, (unsigned int)k);
    fail_compile(ex, "%s: Type of first argument ('%s') does not match with second argument 'nb_colsA=%u',",
                 operation_label, type._data, (unsigned int)k);
  }
  const unsigned int p = vector(f.op == mp_matrix_svd ? k * l + k + k * k : k * l);
  code_append({LUMO_MP_W(f.op), p, a, k, l});
  return p;
}

// inv(A): 1 / A for a scalar (folded for a constant), the inverse of a square matrix.
unsigned int mparser::fn_inv(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const unsigned int a = compile_piece(*this, st, arguments(*this, st, 1)[0]);
  if (is_scalar(a)) return is_const(a) ? constant(1 / slots._data[a]) : scalar2(mp_div, slot_one, a);
  const unsigned int k = check_matrix_square(a, 1, st.ss, st.se, st.saved_char);
  const unsigned int p = vector((std::uint64_t)k * k);
  code_append({LUMO_MP_W(mp_matrix_inv), p, a, k});
  return p;
}

// eig(A), det(A) and trace(A) of a square matrix.
unsigned int mparser::fn_square(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const unsigned int a = compile_piece(*this, st, arguments(*this, st, 1)[0]);
  const unsigned int k = check_matrix_square(a, 1, st.ss, st.se, st.saved_char);
  // The side is a literal word: the result never takes the place of an operand.
  const unsigned int p = f.op == mp_matrix_eig ? vector(k + (std::uint64_t)k * k) : scalar();
  code_append({LUMO_MP_W(f.op), p, a, k});
  return p;
}

unsigned int mparser::fn_diag(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  std::vector<unsigned long> words = {LUMO_MP_W(mp_diag), 0, 0};
  if (!math::is_empty_call(st))
    for (const math::piece &arg : arguments(*this, st)) math::flatten(*this, compile_piece(*this, st, arg), words);
  const std::uint64_t n = words.size() - math::words::mp_diag::fixed_words;
  words[math::words::mp_diag::r] = vector(n * n);
  words[math::words::mp_diag::height] = words.size();
  record rec = math::record_of(words);
  code_append(rec);
  return (unsigned int)words[math::words::mp_diag::r];
}

unsigned int mparser::fn_eye(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const unsigned int a = compile_piece(*this, st, arguments(*this, st, 1)[0]);
  check_constant(a, 1, strictly_positive_constant, st.ss, st.se, st.saved_char);
  const std::uint64_t n = (std::uint64_t)slots._data[a];
  const unsigned int p = vector(n * n);
  code_append({LUMO_MP_W(mp_eye), p, n});
  return p;
}

// cross(A, B) of 3-vectors, and dot(A, B) of vectors, B at least as long as A.
unsigned int mparser::fn_cross_or_dot(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const bool is_cross = f.op == mp_cross;
  const math::pieces args = arguments(*this, st, 2);
  const unsigned int a = compile_piece(*this, st, args[0]), b = required(*this, st, args, 1);
  check_type(a, 1, accept_vector, is_cross ? 3 : 0, st.ss, st.se, st.saved_char);
  // dot() reads as many values of B as A has: a shorter B is refused.
  check_type(b, 2, accept_vector, is_cross ? 3 : size(b) < size(a) ? size(a) : 0, st.ss, st.se, st.saved_char);
  if (is_cross) {
    const unsigned int p = vector(3);
    code_append({LUMO_MP_W(mp_cross), p, a, b});
    return p;
  }
  const unsigned int r = scalar();
  code_append({LUMO_MP_W(mp_dot), r, a, b, size(a)});
  return r;
}

// rot(angle): 2D; rot(u, v, w, angle) and rot([u, v, w], angle): 3D about an axis.
unsigned int mparser::fn_rot(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const math::pieces args = arguments(*this, st, 2);
  const unsigned int first = compile_piece(*this, st, args[0]);
  if (args.size() < 2) {
    check_type(first, 1, accept_scalar, 0, st.ss, st.se, st.saved_char);
    const unsigned int p = vector(4);
    code_append({LUMO_MP_W(mp_rot2d), p, first});
    return p;
  }
  check_type(first, 1, accept_any, 3, st.ss, st.se, st.saved_char);
  unsigned int u, v, w, angle;
  if (is_vector(first)) {
    u = first + 1;
    v = first + 2;
    w = first + 3;
    angle = compile_piece(*this, st, args[1]);
    check_type(angle, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
  } else {
    // The rest of the text: v, w, then the angle.
    const math::pieces more = math::split(*this, args[1].first, st.se - 1, st.clevel1, 3);
    u = first;
    v = compile_piece(*this, st, more[0]);
    if (more.size() < 3) math::compile_missing(*this, st);
    w = compile_piece(*this, st, more[1]);
    angle = compile_piece(*this, st, more[2]);
    check_type(v, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
    check_type(w, 3, accept_scalar, 0, st.ss, st.se, st.saved_char);
    check_type(angle, 4, accept_scalar, 0, st.ss, st.se, st.saved_char);
  }
  const unsigned int p = vector(9);
  code_append({LUMO_MP_W(mp_rot3d), p, u, v, w, angle});
  return p;
}

}  // namespace lumo_library
