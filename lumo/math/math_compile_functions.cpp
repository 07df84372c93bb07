// The compiler: the built-in functions of the language. The table below is the one place that
// maps function names to their compile handlers and opcodes.
#include "lumo/lumo.h"

#include <algorithm>
#include <vector>

#include "lumo/math/math_compile.h"

namespace lumo_library {

using math::mparser;

namespace math {
pieces split(const mparser &mp, char *const s, char *const s_close, const unsigned int level,
             const std::size_t max_pieces) {
  pieces res;
  char *a = s;
  for (char *p = s; p < s_close; ++p)
    if (*p == ',' && mp.level_at(p) == level && (!max_pieces || res.size() + 1 < max_pieces)) {
      res.emplace_back(a, p);
      a = p + 1;
    }
  res.emplace_back(a, s_close);
  return res;
}

pieces arguments(const mparser &mp, const mparser::state &st, const std::size_t max_pieces) {
  return split(mp, call_start(st), st.se - 1, st.clevel1, max_pieces);
}

bool is_empty_call(const mparser::state &st) {
  for (const char *p = call_start(st); p < st.se - 1; ++p)
    if (!math::is_blank(*p)) return false;
  return true;
}

void set_label(mparser &mp, const mparser::state &st, const char *label) {
  mp.operation_label = label;
  mp.operation_start = st.ss;
}

unsigned int compile_piece(mparser &mp, const mparser::state &st, const piece &arg) {
  return mp.compile(arg.first, arg.second, st.depth + 1, nullptr, st.is_single);
}

void compile_missing(mparser &mp, const mparser::state &st) {
  mp.compile(st.se - 1, st.se - 1, st.depth + 1, nullptr, st.is_single);
  LUMO_MP_ASSERT(!"an empty text compiles");
}

unsigned int required(mparser &mp, const mparser::state &st, const pieces &args, const std::size_t k) {
  if (k >= args.size()) compile_missing(mp, st);
  return compile_piece(mp, st, args[k]);
}

unsigned int optional(mparser &mp, const mparser::state &st, const pieces &args, const std::size_t k,
                      const unsigned int omitted) {
  return k < args.size() ? compile_piece(mp, st, args[k]) : omitted;
}

bool flatten(mparser &mp, const unsigned int slot, std::vector<unsigned long> &words) {
  if (mp.is_scalar(slot)) {
    words.push_back(slot);
    return mp.is_const(slot);
  }
  for (unsigned int k = 1, n = mp.size(slot); k <= n; ++k) words.push_back(slot + k);
  return false;
}

mparser::record record_of(const std::vector<unsigned long> &words) {
  mparser::record rec(1, (unsigned int)words.size(), 1, 1);
  std::copy(words.begin(), words.end(), rec._data);
  return rec;
}
}  // namespace math

namespace {
using math::pieces;
using math::arguments;
using math::is_empty_call;
using math::set_label;

#define LUMO_MP_FN(name, handler, op) {#name, "Function '" #name "()'", &mparser::handler, op}
#define LUMO_MP_FN1(name) LUMO_MP_FN(name, fn_math1, &mparser::mp_##name)

typedef mparser::function_entry named_function;

// One row per function, sorted by name (byte order): find_function bisects the table as it stands.
const named_function functions[] = {
  LUMO_MP_FN1(abs),
  LUMO_MP_FN1(acos),
  LUMO_MP_FN1(acosh),
  LUMO_MP_FN(arg, fn_arg, &mparser::mp_arg),
  LUMO_MP_FN(argkth, fn_reduction, &mparser::mp_argkth),
  LUMO_MP_FN(argmax, fn_reduction, &mparser::mp_argmax),
  LUMO_MP_FN(argmin, fn_reduction, &mparser::mp_argmin),
  LUMO_MP_FN1(asin),
  LUMO_MP_FN1(asinh),
  LUMO_MP_FN1(atan),
  LUMO_MP_FN(atan2, fn_math2, &mparser::mp_atan2),
  LUMO_MP_FN1(atanh),
  LUMO_MP_FN(avg, fn_reduction, &mparser::mp_avg),
  LUMO_MP_FN(begin, fn_begin_end, nullptr),
  LUMO_MP_FN1(bool),
  LUMO_MP_FN(break, fn_break, &mparser::mp_break),
  LUMO_MP_FN(breakpoint, fn_break, &mparser::mp_breakpoint),
  LUMO_MP_FN(cabs, fn_complex_scalar, &mparser::mp_complex_abs),
  LUMO_MP_FN(carg, fn_complex_scalar, &mparser::mp_atan2),
  LUMO_MP_FN(cats, fn_cats, &mparser::mp_cats),
  LUMO_MP_FN1(cbrt),
  LUMO_MP_FN(cconj, fn_complex_vector, &mparser::mp_complex_conj),
  LUMO_MP_FN1(ceil),
  LUMO_MP_FN(cexp, fn_complex_vector, &mparser::mp_complex_exp),
  LUMO_MP_FN(clog, fn_complex_vector, &mparser::mp_complex_log),
  LUMO_MP_FN(continue, fn_break, &mparser::mp_continue),
  LUMO_MP_FN(copy, fn_copy, &mparser::mp_memcopy),
  LUMO_MP_FN1(cos),
  LUMO_MP_FN1(cosh),
  LUMO_MP_FN(critical, fn_critical, &mparser::mp_critical),
  LUMO_MP_FN(crop, fn_crop, &mparser::mp_crop),
  LUMO_MP_FN(cross, fn_cross_or_dot, &mparser::mp_cross),
  LUMO_MP_FN(cut, fn_bell_or_cut, &mparser::mp_cut),
  LUMO_MP_FN(d, fn_dimension, &mparser::mp_image_d),
  LUMO_MP_FN(date, fn_date, &mparser::mp_date),
  LUMO_MP_FN(debug, fn_debug, &mparser::mp_debug),
  LUMO_MP_FN(det, fn_square, &mparser::mp_det),
  LUMO_MP_FN(diag, fn_diag, &mparser::mp_diag),
  LUMO_MP_FN(display, fn_display, nullptr),
  LUMO_MP_FN(do, fn_do, &mparser::mp_do),
  LUMO_MP_FN(dot, fn_cross_or_dot, &mparser::mp_dot),
  LUMO_MP_FN(draw, fn_draw, &mparser::mp_draw),
  LUMO_MP_FN(echo, fn_echo, &mparser::mp_echo),
  LUMO_MP_FN(eig, fn_square, &mparser::mp_matrix_eig),
  LUMO_MP_FN(ellipse, fn_shape, &mparser::mp_ellipse),
  LUMO_MP_FN(end, fn_begin_end, nullptr),
  LUMO_MP_FN1(exp),
  LUMO_MP_FN(ext, fn_ext, &mparser::mp_ext),
  LUMO_MP_FN(eye, fn_eye, &mparser::mp_eye),
  LUMO_MP_FN(fact, fn_math1, &mparser::mp_factorial),
  LUMO_MP_FN(fibo, fn_math1, &mparser::mp_fibonacci),
  LUMO_MP_FN(find, fn_find, &mparser::mp_find),
  LUMO_MP_FN1(floor),
  LUMO_MP_FN(for, fn_for, &mparser::mp_for),
  LUMO_MP_FN(fsize, fn_fsize, &mparser::mp_fsize),
  LUMO_MP_FN(gauss, fn_bell_or_cut, &mparser::mp_gauss),
  LUMO_MP_FN(gcd, fn_gcd, &mparser::mp_gcd),
  LUMO_MP_FN(h, fn_dimension, &mparser::mp_image_h),
  LUMO_MP_FN(ic, fn_median, &mparser::mp_image_median),
  LUMO_MP_FN(if, fn_if, &mparser::mp_if),
  LUMO_MP_FN1(int),
  LUMO_MP_FN(inv, fn_inv, &mparser::mp_matrix_inv),
  LUMO_MP_FN(isbool, fn_test1, &mparser::mp_isbool),
  LUMO_MP_FN(isdir, fn_isdir, nullptr),
  LUMO_MP_FN(isfile, fn_isfile, nullptr),
  LUMO_MP_FN(isin, fn_isin, &mparser::mp_isin),
  LUMO_MP_FN(isinf, fn_test1, &mparser::mp_isinf),
  LUMO_MP_FN(isint, fn_test1, &mparser::mp_isint),
  LUMO_MP_FN(isnan, fn_test1, &mparser::mp_isnan),
  LUMO_MP_FN(isval, fn_isval, nullptr),
  LUMO_MP_FN(kth, fn_reduction, &mparser::mp_kth),
  LUMO_MP_FN(l, fn_list_count, &mparser::mp_list_l),
  LUMO_MP_FN1(log),
  LUMO_MP_FN1(log10),
  LUMO_MP_FN1(log2),
  LUMO_MP_FN(lowercase, fn_math1, &mparser::mp_lowercase),
  LUMO_MP_FN(max, fn_reduction, &mparser::mp_max),
  LUMO_MP_FN(med, fn_reduction, &mparser::mp_median),
  LUMO_MP_FN(min, fn_reduction, &mparser::mp_min),
  LUMO_MP_FN(mul, fn_mul_or_solve, &mparser::mp_matrix_mul),
  LUMO_MP_FN(narg, fn_narg, nullptr),
  LUMO_MP_FN(norm, fn_norm, nullptr),
  LUMO_MP_FN(norm0, fn_norm, nullptr),
  LUMO_MP_FN(norm1, fn_norm, nullptr),
  LUMO_MP_FN(norm2, fn_norm, nullptr),
  LUMO_MP_FN(norminf, fn_norm, nullptr),
  LUMO_MP_FN(permut, fn_permut, &mparser::mp_permutations),
  LUMO_MP_FN(polygon, fn_shape, &mparser::mp_polygon),
  LUMO_MP_FN(print, fn_print, &mparser::mp_print),
  LUMO_MP_FN(prints, fn_print, &mparser::mp_print),
  LUMO_MP_FN(prod, fn_reduction, &mparser::mp_prod),
  LUMO_MP_FN(pseudoinv, fn_columns, &mparser::mp_matrix_pseudoinv),
  LUMO_MP_FN(resize, fn_resize, nullptr),
  LUMO_MP_FN(reverse, fn_reverse, &mparser::mp_vector_reverse),
  LUMO_MP_FN(rol, fn_rotate, &mparser::mp_rol),
  LUMO_MP_FN(ror, fn_rotate, &mparser::mp_ror),
  LUMO_MP_FN(rot, fn_rot, nullptr),
  LUMO_MP_FN(round, fn_round, &mparser::mp_round),
  LUMO_MP_FN(s, fn_dimension, &mparser::mp_image_s),
  LUMO_MP_FN(same, fn_same, &mparser::mp_vector_eq),
  LUMO_MP_FN(shift, fn_shift, &mparser::mp_shift),
  LUMO_MP_FN1(sign),
  LUMO_MP_FN1(sin),
  LUMO_MP_FN1(sinc),
  LUMO_MP_FN1(sinh),
  LUMO_MP_FN(size, fn_size, nullptr),
  LUMO_MP_FN(solve, fn_mul_or_solve, &mparser::mp_solve),
  LUMO_MP_FN(sort, fn_sort, &mparser::mp_sort),
  LUMO_MP_FN1(sqr),
  LUMO_MP_FN1(sqrt),
  LUMO_MP_FN(srand, fn_srand, &mparser::mp_srand),
  LUMO_MP_FN(stats, fn_stats, &mparser::mp_image_stats),
  LUMO_MP_FN(std, fn_reduction, &mparser::mp_std),
  LUMO_MP_FN(stov, fn_stov, &mparser::mp_stov),
  LUMO_MP_FN(sum, fn_reduction, &mparser::mp_sum),
  LUMO_MP_FN(svd, fn_columns, &mparser::mp_matrix_svd),
  LUMO_MP_FN1(tan),
  LUMO_MP_FN1(tanh),
  LUMO_MP_FN(trace, fn_square, &mparser::mp_trace),
  LUMO_MP_FN(transp, fn_columns, &mparser::mp_transp),
  LUMO_MP_FN(u, fn_u, &mparser::mp_u),
  LUMO_MP_FN(unref, fn_unref, nullptr),
  LUMO_MP_FN(uppercase, fn_math1, &mparser::mp_uppercase),
  LUMO_MP_FN(var, fn_reduction, &mparser::mp_var),
  LUMO_MP_FN(vector, fn_vector, &mparser::mp_vector_init),
  LUMO_MP_FN(vtos, fn_vtos, &mparser::mp_vtos),
  LUMO_MP_FN(w, fn_dimension, &mparser::mp_image_w),
  LUMO_MP_FN(wh, fn_dimension, &mparser::mp_image_wh),
  LUMO_MP_FN(whd, fn_dimension, &mparser::mp_image_whd),
  LUMO_MP_FN(whds, fn_dimension, &mparser::mp_image_whds),
  LUMO_MP_FN(while, fn_while, &mparser::mp_while),
  LUMO_MP_FN(xor, fn_math2, &mparser::mp_bitwise_xor),
};
// vector<size>(...) and norm<p>(...): any longer name with these beginnings.
const named_function vector_n = LUMO_MP_FN(vector, fn_vector, &mparser::mp_vector_init),
                     norm_n = LUMO_MP_FN(norm, fn_norm, nullptr);

}  // namespace

const mparser::function_entry *mparser::function_table(std::size_t &count) {
  count = sizeof(functions) / sizeof(*functions);
  return functions;
}

const mparser::function_entry *mparser::find_function(const char *const name, const unsigned int len) {
  char key[32];
  if (len == 0 || len >= sizeof(key)) return nullptr;
  std::memcpy(key, name, len);
  key[len] = 0;
  const named_function *const end = functions + sizeof(functions) / sizeof(*functions);
  const named_function *f =
      std::lower_bound(functions, end, key, [](const named_function &a, const char *k) { return std::strcmp(a.name, k) < 0; });
  if (f == end || std::strcmp(f->name, key)) f = nullptr;
  if (!f) {
    if (len > 6 && !std::strncmp(key, "vector", 6)) f = &vector_n;
    else if (len > 4 && !std::strncmp(key, "norm", 4)) f = &norm_n;
  }
  return f;
}

//------------------------------------------------------------------
// Scalar math functions and tests.
//------------------------------------------------------------------
// One argument, elementwise on a vector, folded for a constant.
unsigned int mparser::fn_math1(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const pieces args = arguments(*this, st, 1);
  const unsigned int a = compile(args[0].first, args[0].second, st.depth + 1, nullptr, st.is_single);
  if (is_const(a)) return constant(fold(f.op, {a}));
  return is_scalar(a) ? scalar1(f.op, a) : vector1_v(f.op, a);
}

unsigned int mparser::fn_test1(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  if (is_empty_call(st)) return 0;
  return fn_math1(st, f);
}

unsigned int mparser::fn_math2(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const pieces args = arguments(*this, st, 2);
  const unsigned int depth1 = st.depth + 1;
  const unsigned int a = compile(args[0].first, args[0].second, depth1, nullptr, st.is_single);
  const unsigned int b = args.size() > 1 ? compile(args[1].first, args[1].second, depth1, nullptr, st.is_single)
                                         : compile(st.se - 1, st.se - 1, depth1, nullptr, st.is_single);
  check_type(b, 2, accept_any, size(a), st.ss, st.se, st.saved_char);
  if (is_scalar(a) && is_scalar(b)) {
    if (is_const(a) && is_const(b)) return constant(fold(f.op, {a, b}));
    return scalar2(f.op, a, b);
  }
  if (is_scalar(a)) return vector2_sv(f.op, a, b);
  return is_scalar(b) ? vector2_vs(f.op, a, b) : vector2_vv(f.op, a, b);
}

unsigned int mparser::fn_rotate(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const pieces args = arguments(*this, st, 2);
  const unsigned int depth1 = st.depth + 1;
  const unsigned int a = compile(args[0].first, args[0].second, depth1, nullptr, st.is_single);
  const unsigned int n = args.size() > 1 ? compile(args[1].first, args[1].second, depth1, nullptr, st.is_single) : 1U;
  check_type(n, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
  if (is_scalar(a)) {
    if (is_const(a) && is_const(n)) return constant(fold(f.op, {a, n}));
    return scalar2(f.op, a, n);
  }
  return vector2_vs(f.op, a, n);
}

unsigned int mparser::fn_round(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const pieces args = arguments(*this, st, 3);
  const unsigned int depth1 = st.depth + 1;
  const unsigned int a = compile(args[0].first, args[0].second, depth1, nullptr, st.is_single);
  const unsigned int y = args.size() > 1 ? compile(args[1].first, args[1].second, depth1, nullptr, st.is_single) : 1U;
  const unsigned int t = args.size() > 2 ? compile(args[2].first, args[2].second, depth1, nullptr, st.is_single) : 0U;
  check_type(y, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
  check_type(t, 3, accept_scalar, 0, st.ss, st.se, st.saved_char);
  if (is_scalar(a)) {
    if (is_const(a) && is_const(y) && is_const(t)) return constant(fold(f.op, {a, y, t}));
    return scalar3(f.op, a, y, t);
  }
  return vector3_vss(f.op, a, y, t);
}

unsigned int mparser::fn_isin(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  if (is_empty_call(st)) return 0;
  const unsigned int r = scalar();
  std::vector<unsigned long> words = {LUMO_MP_W(f.op), r, 0};
  for (const auto &arg : arguments(*this, st)) {
    const unsigned int a = compile(arg.first, arg.second, st.depth + 1, nullptr, st.is_single);
    if (is_scalar(a)) words.push_back(a);
    else
      for (unsigned int k = 1, n = size(a); k <= n; ++k) words.push_back(a + k);
  }
  words[2] = words.size();
  record rec(1, (unsigned int)words.size(), 1, 1);
  std::copy(words.begin(), words.end(), rec._data);
  code_append(rec);
  return r;
}

unsigned int mparser::fn_isval(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const char *const s0 = (const char *)std::memchr(st.ss, '(', (std::size_t)(st.se - st.ss)) + 1;
  double value;
  char c1 = 0, c2 = 0;
  // The text from the argument to the end of the sub-expression (the closing parenthesis
  // included), so that a number alone is followed by ')' and nothing else.
  const int k = std::sscanf(s0, "%lf%c%c", &value, &c1, &c2);
  return k == 2 && c1 == ')' ? 1U : 0U;
}

unsigned int mparser::fn_u(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  if (is_empty_call(st)) return scalar2(mp_u, 0, 1);
  const pieces args = arguments(*this, st, 2);
  const unsigned int depth1 = st.depth + 1;
  unsigned int a = 0, b;
  if (args.size() == 1) {
    b = compile(args[0].first, args[0].second, depth1, nullptr, st.is_single);
  } else {
    a = compile(args[0].first, args[0].second, depth1, nullptr, st.is_single);
    b = compile(args[1].first, args[1].second, depth1, nullptr, st.is_single);
  }
  check_type(b, 2, accept_any, size(a), st.ss, st.se, st.saved_char);
  if (is_scalar(a)) return is_scalar(b) ? scalar2(mp_u, a, b) : vector2_sv(mp_u, a, b);
  return is_scalar(b) ? vector2_vs(mp_u, a, b) : vector2_vv(mp_u, a, b);
}

//------------------------------------------------------------------
// Dimensions.
//------------------------------------------------------------------
unsigned int mparser::fn_dimension(state &st, const function_entry &f) {
  char *const s0 = (char *)std::memchr(st.ss, '(', (std::size_t)(st.se - st.ss)) + 1;
  unsigned int ind = ~0U;
  if (*s0 == '#') {
    set_label(*this, st, f.label);
    ind = compile(s0 + 1, st.se - 1, st.depth + 1, nullptr, st.is_single);
    check_list(false, st.ss, st.se, st.saved_char);
  } else if (s0 != st.se - 1) {
    return ~0U;
  }
  const unsigned int r = scalar();
  code_append({LUMO_MP_W(f.op), r, ind});
  return r;
}

unsigned int mparser::fn_median(state &st, const function_entry &f) {
  return fn_dimension(st, f);
}

unsigned int mparser::fn_list_count(state &st, const function_entry &f) {
  char *const s0 = (char *)std::memchr(st.ss, '(', (std::size_t)(st.se - st.ss)) + 1;
  if (s0 != st.se - 1) return ~0U;
  set_label(*this, st, f.label);
  return scalar0(f.op);
}

//------------------------------------------------------------------
// Control flow.
//------------------------------------------------------------------
unsigned int mparser::fn_if(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const pieces args = arguments(*this, st, 3);
  const unsigned int depth1 = st.depth + 1;
  char *const s_end = st.se - 1;
  const unsigned int cond = compile(args[0].first, args[0].second, depth1, nullptr, st.is_single);
  check_type(cond, 1, accept_scalar, 0, st.ss, st.se, st.saved_char);
  char *const sa = args.size() > 1 ? args[1].first : s_end, *const ea = args.size() > 1 ? args[1].second : s_end;
  const bool has_b = args.size() > 2;
  if (is_const(cond)) {
    if (slots._data[cond]) return compile(sa, ea, depth1, nullptr, st.is_single);
    return has_b ? compile(args[2].first, args[2].second, depth1, nullptr, st.is_single) : 0U;
  }
  const unsigned int p2 = active_code._count;
  const unsigned int a = compile(sa, ea, depth1, nullptr, st.is_single);
  const unsigned int p3 = active_code._count;
  const unsigned int k = size(a);
  const unsigned int b = has_b ? compile(args[2].first, args[2].second, depth1, nullptr, st.is_single)
                               : k ? vector(k, 0) : 0U;
  check_type(b, 3, k ? accept_vector : accept_scalar, k, st.ss, st.se, st.saved_char);
  const unsigned int r = k ? vector(k) : scalar();
  record rec = make_record({LUMO_MP_W(mp_if), r, cond, a, b, p3 - p2, active_code._count - p3, k});
  code_insert(rec, p2);
  return r;
}

unsigned int mparser::fn_arg(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const pieces args = arguments(*this, st);
  const unsigned int depth1 = st.depth + 1;
  const unsigned int ind = compile(args[0].first, args[0].second, depth1, nullptr, st.is_single);
  check_type(ind, 1, accept_scalar, 0, st.ss, st.se, st.saved_char);
  if (args.size() < 2) compile(st.se - 1, st.se - 1, depth1, nullptr, st.is_single);
  const unsigned int n = (unsigned int)args.size() - 1;
  std::vector<unsigned int> candidates(n);
  candidates[0] = compile(args[1].first, args[1].second, depth1, nullptr, st.is_single);
  const unsigned int s = size(candidates[0]);
  for (unsigned int k = 1; k < n; ++k) {
    candidates[k] = compile(args[k + 1].first, args[k + 1].second, depth1, nullptr, st.is_single);
    check_type(candidates[k], k + 2, s ? accept_vector : accept_scalar, s, st.ss, st.se, st.saved_char);
  }
  // A zero vector result is refilled by its own record: an enclosing operation may update it in place.
  auto zeros = [&]() {
    const unsigned int p = vector(s);
    code_append({LUMO_MP_W(mp_vector_init), p, 4, s});
    return p;
  };
  if (is_const(ind)) {
    double v = slots._data[ind];
    if (v < 0) v += n + 1;
    if (v > -1 && v < (double)n + 1) {
      const unsigned int i = (unsigned int)v;
      if (i == 0) return s ? zeros() : ind;
      return candidates[i - 1];
    }
    return s ? zeros() : 0U;
  }
  const unsigned int r = s ? vector(s) : scalar();
  record rec(1, 5 + n, 1, 1);
  rec._data[0] = LUMO_MP_W(mp_arg);
  rec._data[1] = r;
  rec._data[2] = 5 + n;
  rec._data[3] = s;
  rec._data[4] = ind;
  for (unsigned int k = 0; k < n; ++k) rec._data[5 + k] = candidates[k];
  code_append(rec);
  return r;
}

unsigned int mparser::fn_break(state &st, const function_entry &f) {
  // Only with an empty argument list.
  if (prev_at(st.se - 2) != '(') return ~0U;
  if (f.op == mp_breakpoint) set_label(*this, st, f.label);
  code_append({LUMO_MP_W(f.op), slot_nan});
  return slot_nan;
}

unsigned int mparser::fn_do(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const pieces args = arguments(*this, st, 2);
  const unsigned int depth1 = st.depth + 1;
  const unsigned int p1 = active_code._count, mark = next_slot;
  const unsigned int body = compile(args[0].first, args[0].second, depth1, nullptr, st.is_single);
  const unsigned int p2 = active_code._count;
  const unsigned int cond =
      args.size() > 1 ? compile(args[1].first, args[1].second, depth1, nullptr, st.is_single) : body;
  check_type(cond, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
  record rec = make_record({LUMO_MP_W(mp_do), body, cond, p2 - p1, active_code._count - p2, size(body),
                            !is_const(body) && body >= mark ? 1UL : 0UL, !is_const(cond) && cond >= mark ? 1UL : 0UL});
  code_insert(rec, p1);
  return body;
}

unsigned int mparser::fn_while(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const pieces args = arguments(*this, st, 2);
  const unsigned int depth1 = st.depth + 1;
  const unsigned int p1 = active_code._count;
  const unsigned int cond = compile(args[0].first, args[0].second, depth1, nullptr, st.is_single);
  const unsigned int p2 = active_code._count, mark = next_slot;
  char *const sb = args.size() > 1 ? args[1].first : st.se - 1;
  const unsigned int body = compile(sb, st.se - 1, depth1, nullptr, st.is_single);
  check_type(cond, 1, accept_scalar, 0, st.ss, st.se, st.saved_char);
  record rec = make_record({LUMO_MP_W(mp_while), body, cond, p2 - p1, active_code._count - p2, size(body),
                            !is_const(body) && body >= mark ? 1UL : 0UL, !is_const(cond) && cond >= mark ? 1UL : 0UL});
  code_insert(rec, p1);
  return body;
}

unsigned int mparser::fn_for(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const pieces args = arguments(*this, st, 4);
  const unsigned int depth1 = st.depth + 1;
  char *const s_end = st.se - 1;
  auto piece = [&](std::size_t k, char *&s, char *&e) {
    if (k < args.size()) s = args[k].first, e = args[k].second;
    else s = e = s_end;
  };
  char *s, *e;
  const unsigned int p1 = active_code._count;
  piece(0, s, e);
  compile(s, e, depth1, nullptr, st.is_single);
  const unsigned int p2 = active_code._count;
  piece(1, s, e);
  const unsigned int cond = compile(s, e, depth1, nullptr, st.is_single);
  const unsigned int p3 = active_code._count, mark = next_slot;
  unsigned int body, p4;
  if (args.size() >= 4) {
    piece(3, s, e);
    body = compile(s, e, depth1, nullptr, st.is_single);
    p4 = active_code._count;
    piece(2, s, e);
    compile(s, e, depth1, nullptr, st.is_single);
  } else {
    piece(2, s, e);
    body = compile(s, e, depth1, nullptr, st.is_single);
    p4 = active_code._count;
  }
  check_type(cond, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
  record rec = make_record({LUMO_MP_W(mp_for), body, size(body), cond, p2 - p1, p3 - p2, p4 - p3,
                            active_code._count - p4, !is_const(body) && body >= mark ? 1UL : 0UL,
                            !is_const(cond) && cond >= mark ? 1UL : 0UL});
  code_insert(rec, p1);
  return body;
}

unsigned int mparser::fn_begin_end(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const bool is_begin = *f.name == 'b';
  LumoList<unsigned long> &target = is_begin ? begin_code : end_code;
  // The block's records land in begin_code or end_code; the lists are put back on every way out.
  struct exchange {
    LumoList<unsigned long> &a, &b;
    exchange(LumoList<unsigned long> &x, LumoList<unsigned long> &y) : a(x), b(y) { code_swap(a, b); }
    ~exchange() { code_swap(a, b); }
  };
  char *const s0 = (char *)std::memchr(st.ss, '(', (std::size_t)(st.se - st.ss)) + 1;
  unsigned int r;
  {
    exchange guard(active_code, target);
    r = compile(s0, st.se - 1, st.depth + 1, st.p_ref, true);
  }
  return is_begin ? r : (unsigned int)slot_nan;
}

unsigned int mparser::fn_critical(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  char *const s0 = (char *)std::memchr(st.ss, '(', (std::size_t)(st.se - st.ss)) + 1;
  const unsigned int p1 = active_code._count;
  const unsigned int r = compile(s0, st.se - 1, st.depth + 1, st.p_ref, true);
  record rec = make_record({LUMO_MP_W(mp_critical), r, active_code._count - p1});
  code_insert(rec, p1);
  return r;
}

}  // namespace lumo_library
