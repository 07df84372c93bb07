// The compiler: printing, tracing and showing (print, prints, echo, debug, display) and the string functions
// (cats, vtos, stov, lowercase, uppercase, narg).
#include "lumo/lumo.h"

#include "lumo/math/math_compile.h"
#include "lumo/math/math_functions.h"

namespace lumo_library {

// The helpers of the function compilers (math_compile.h).
using namespace math;

namespace {
// Appends the source text of [s, e) without its leading and trailing blanks, one character a
// word, then a word 0.
void append_text(std::vector<unsigned long> &words, const char *s, const char *e) {
  while (s < e && math::is_blank(*s)) ++s;
  while (e > s && math::is_blank(e[-1])) --e;
  for (; s < e; ++s) words.push_back((unsigned char)*s);
  words.push_back(0);
}

void append_record(mparser &mp, std::vector<unsigned long> &words, const unsigned int height_word, const bool is_insert,
                   const unsigned int pos = 0) {
  words[height_word] = words.size();
  mparser::record rec = math::record_of(words);
  if (is_insert) mp.code_insert(rec, pos);
  else mp.code_append(rec);
}
}  // namespace

//------------------------------------------------------------------
// Printing and tracing.
//------------------------------------------------------------------
// print(a, ...), prints(a, ...) and print(#ind).
unsigned int mparser::fn_print(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const bool is_string = f.name[5] == 's';
  char *const s0 = math::call_start(st);
  if (!is_string && *s0 == '#') {
    const unsigned int ind = compile(s0 + 1, st.se - 1, st.depth + 1, nullptr, st.is_single);
    check_list(true, st.ss, st.se, st.saved_char);
    code_append({LUMO_MP_W(mp_image_print), slot_nan, ind});
    return slot_nan;
  }
  unsigned int value = slot_nan;
  for (const math::piece &arg : arguments(*this, st)) {
    value = compile(arg.first, arg.second, st.depth + 1, st.p_ref, st.is_single);
    std::vector<unsigned long> words;
    if (is_scalar(value)) words = {LUMO_MP_W(mp_print), value, 0, is_string ? 1UL : 0UL};
    else words = {LUMO_MP_W(mp_vector_print), value, 0, size(value), is_string ? 1UL : 0UL};
    append_text(words, arg.first, arg.second);
    append_record(*this, words, math::words::mp_print::height, false);
  }
  return value;
}

unsigned int mparser::fn_echo(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  std::vector<unsigned long> words = {LUMO_MP_W(mp_echo), slot_nan, 0};
  for (const math::piece &arg : arguments(*this, st)) {
    const unsigned int a = compile_piece(*this, st, arg);
    words.push_back(a);
    words.push_back(size(a));
  }
  append_record(*this, words, math::words::mp_echo::height, false);
  return slot_nan;
}

// debug(expression): a record in front of the expression's block, which runs and traces it.
unsigned int mparser::fn_debug(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  char *const s0 = math::call_start(st), *const s_close = st.se - 1;
  const unsigned int p1 = active_code._count;
  const unsigned int value = compile(s0, s_close, st.depth + 1, st.p_ref, st.is_single);
  std::vector<unsigned long> words = {LUMO_MP_W(mp_debug), value, 0, active_code._count - p1};
  append_text(words, s0, s_close);
  append_record(*this, words, math::words::mp_debug::height, true, p1);
  return value;
}

// display(), display(#ind) and display(X, w, h, d, s): X is printed as print(X) does, then shown.
unsigned int mparser::fn_display(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  if (math::is_empty_call(st)) {
    code_append({LUMO_MP_W(mp_display_memory), slot_nan});
    return slot_nan;
  }
  char *const s0 = math::call_start(st);
  if (*s0 == '#') {
    const unsigned int ind = compile(s0 + 1, st.se - 1, st.depth + 1, nullptr, st.is_single);
    check_list(true, st.ss, st.se, st.saved_char);
    code_append({LUMO_MP_W(mp_image_display), slot_nan, ind});
    return slot_nan;
  }
  const math::pieces args = arguments(*this, st, 5);
  const unsigned int value = compile(args[0].first, args[0].second, st.depth + 1, nullptr, st.is_single);
  // A width alone shows a column when it is 0; the sizes not given are 1.
  unsigned int sizes[4] = {slot_zero, slot_one, slot_one, slot_one};
  for (std::size_t k = 1; k < args.size(); ++k) {
    sizes[k - 1] = compile_piece(*this, st, args[k]);
    check_type(sizes[k - 1], (unsigned int)k + 1, accept_scalar, 0, st.ss, st.se, st.saved_char);
  }
  std::vector<unsigned long> words;
  if (is_scalar(value)) words = {LUMO_MP_W(mp_print), value, 0, 0UL};
  else words = {LUMO_MP_W(mp_vector_print), value, 0, size(value), 0UL};
  append_text(words, args[0].first, args[0].second);
  append_record(*this, words, math::words::mp_print::height, false);
  words = {LUMO_MP_W(mp_display), value, 0, size(value), sizes[0], sizes[1], sizes[2], sizes[3]};
  append_text(words, args[0].first, args[0].second);
  append_record(*this, words, math::words::mp_display::height, false);
  return value;
}

//------------------------------------------------------------------
// Strings.
//------------------------------------------------------------------
// cats(a1, ..., an, length): the last argument is the constant length of the result.
unsigned int mparser::fn_cats(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  std::vector<unsigned long> words = {LUMO_MP_W(mp_cats), 0, 0, 0};
  for (const math::piece &arg : arguments(*this, st)) {
    const unsigned int a = compile_piece(*this, st, arg);
    words.push_back(a);
    words.push_back(size(a));
  }
  const unsigned int length = (unsigned int)words[words.size() - 2];
  // The message names the first argument, whatever the length's position.
  check_constant(length, 1, strictly_positive_constant, st.ss, st.se, st.saved_char);
  words.resize(words.size() - 2);
  const unsigned int n = (unsigned int)slots._data[length];
  words[math::words::mp_cats::r] = vector(n);
  words[math::words::mp_cats::n] = n;
  append_record(*this, words, math::words::mp_cats::height, false);
  return (unsigned int)words[math::words::mp_cats::r];
}

unsigned int mparser::fn_vtos(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const math::pieces args = arguments(*this, st, 3);
  const unsigned int value = compile_piece(*this, st, args[0]);
  const unsigned int digits = args.size() > 1 ? compile_piece(*this, st, args[1]) : (unsigned int)slot_zero;
  check_type(digits, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
  std::uint64_t length = is_scalar(value) ? 18 : 22 * (std::uint64_t)size(value) - 1;
  if (args.size() > 2) {
    const unsigned int l = compile_piece(*this, st, args[2]);
    check_constant(l, 3, strictly_positive_constant, st.ss, st.se, st.saved_char);
    length = (std::uint64_t)slots._data[l];
  }
  const unsigned int p = vector(length);
  code_append({LUMO_MP_W(mp_vtos), p, length, value, size(value), digits});
  return p;
}

unsigned int mparser::fn_stov(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const math::pieces args = arguments(*this, st, 3);
  const unsigned int text = compile_piece(*this, st, args[0]);
  const unsigned int start = args.size() > 1 ? compile_piece(*this, st, args[1]) : (unsigned int)slot_zero,
                     is_strict = args.size() > 2 ? compile_piece(*this, st, args[2]) : (unsigned int)slot_zero;
  check_type(start, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
  check_type(is_strict, 3, accept_scalar, 0, st.ss, st.se, st.saved_char);
  // The string's size is a literal word: only the scalar operands may give the result their place.
  const unsigned int r =
      is_reusable(text) ? text : is_reusable(start) ? start : is_reusable(is_strict) ? is_strict : scalar();
  code_append({LUMO_MP_W(mp_stov), r, text, size(text), start, is_strict});
  return r;
}

// narg(...): the number of arguments, neither compiled nor checked.
unsigned int mparser::fn_narg(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  if (math::is_empty_call(st)) return slot_zero;
  return constant((double)arguments(*this, st).size());
}

}  // namespace lumo_library
