// The compiler: reductions of argument lists (min ... argkth), the norm family, and the
// statistics of images and list images (stats(), im#ind ... cM#ind, ic#ind).
#include "lumo/lumo.h"

#include "lumo/math/math_compile.h"

namespace lumo_library {

// The helpers of the function compilers (math_compile.h).
using namespace math;

// min(), max(), med(), kth(), sum(), avg(), std(), var(), prod(), argmin(), argmax(), argkth():
// one record over the flattened arguments, folded when they are all constant scalars.
unsigned int mparser::fn_reduction(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const unsigned int r = scalar();
  std::vector<unsigned long> words = {LUMO_MP_W(f.op), r, 0};
  bool is_constant = true;
  for (const math::piece &arg : arguments(*this, st))
    is_constant = math::flatten(*this, compile_piece(*this, st, arg), words) && is_constant;
  words[math::words::mp_min::height] = words.size();
  if (is_constant) return constant(fold(words));
  record rec = math::record_of(words);
  code_append(rec);
  return r;
}

// norm(), norm<N>(), norminf() and norm<constant expression>(): never folded.
unsigned int mparser::fn_norm(state &st, const function_entry &) {
  set_label(*this, st, "Function 'normP()'");
  static const std::uint64_t infinity = 0xFFFFFFFFU;
  char *const s = st.ss + 4, *const s_open = math::call_start(st) - 1;
  std::uint64_t p = 2;
  if (s_open - s == 3 && !std::strncmp(s, "inf", 3)) {
    p = infinity;
  } else if (s < s_open && *s >= '0' && *s <= '9') {
    p = 0;
    for (const char *q = s; q < s_open && *q >= '0' && *q <= '9'; ++q)
      p = std::min<std::uint64_t>(p * 10 + (std::uint64_t)(*q - '0'), infinity);
  } else if (s < s_open) {
    const unsigned int e = compile(s, s_open, st.depth + 1, nullptr, st.is_single);
    check_constant(e, 0, positive_constant, st.ss, st.se, st.saved_char);
    p = (std::uint64_t)slots._data[e];
  }
  const mp_func op = p == 0 ? mp_norm0 : p == 1 ? mp_norm1 : p == 2 ? mp_norm2 : p == infinity ? mp_norminf : mp_normp;
  const unsigned int r = scalar();
  std::vector<unsigned long> words = {LUMO_MP_W(op), r, 0};
  if (op == mp_normp) words.push_back(p);
  const std::size_t first = words.size();
  for (const math::piece &arg : arguments(*this, st)) math::flatten(*this, compile_piece(*this, st, arg), words);
  if (words.size() == first + 1 && (op == mp_norm1 || op == mp_norm2 || op == mp_norminf))
    return scalar1(mp_abs, (unsigned int)words[first]);
  words[math::words::mp_normp::height] = words.size();
  record rec = math::record_of(words);
  code_append(rec);
  return r;
}

// stats() and stats(#ind); any other text is not this function.
unsigned int mparser::fn_stats(state &st, const function_entry &f) {
  char *const s0 = math::call_start(st);
  unsigned int ind = no_slot;
  if (*s0 == '#') {
    set_label(*this, st, f.label);
    ind = compile(s0 + 1, st.se - 1, st.depth + 1, nullptr, st.is_single);
    check_list(false, st.ss, st.se, st.saved_char);
  } else if (!math::is_empty_call(st)) {
    return ~0U;
  }
  set_label(*this, st, f.label);
  const unsigned int p = vector(stat_count);
  code_append({LUMO_MP_W(mp_image_stats), p, ind});
  return p;
}

// im#ind ... cM#ind and ic#ind: a statistic of an input list image; a constant index computes it
// now, through the same cache as the opcodes.
unsigned int mparser::compile_list_statistic(state &st, const int code, char *const s_ind) {
  const unsigned int ind = compile(s_ind, st.se, st.depth + 1, nullptr, st.is_single);
  if (!input_list._count) return slot_zero;
  const int position = statistic_of(code);
  if (is_const(ind)) {
    const unsigned int k = (unsigned int)math::mod(math::to_int32(slots._data[ind]), input_list._count);
    return constant(math::list_statistic(*this, k, position));
  }
  const unsigned int r = is_reusable(ind) ? ind : scalar();
  if (position < 0) code_append({LUMO_MP_W(mp_list_median), r, ind});
  else code_append({LUMO_MP_W(mp_list_stats), r, ind, (unsigned long)position});
  return r;
}

}  // namespace lumo_library
