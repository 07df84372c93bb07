// The compiler: drawing a sprite held in a vector, filled ellipses and filled polygons into the
// output image or an output list image.
#include "lumo/lumo.h"

#include <vector>

#include "lumo/math/math_compile.h"

namespace lumo_library {

// The helpers of the function compilers (math_compile.h).
using namespace math;

// draw([#ind,] S[, x[, y[, z[, c]]] or [x, y, z, c][, w, h, d, s[, opacity[, M[, max_M]]]]]).
unsigned int mparser::fn_draw(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  // It writes into images: a fill evaluates it point by point, in order.
  if (!st.is_single) may_run_parallel = false;
  const math::pieces args = arguments(*this, st);
  std::size_t k = 0;
  unsigned int ind = no_slot, p = 0;
  if (*math::call_start(st) == '#') {
    ind = compile(args[0].first + 1, args[0].second, st.depth + 1, nullptr, st.is_single);
    check_list(true, st.ss, st.se, st.saved_char);
    p = 1;
    k = 1;
  }
  if (k >= args.size()) math::compile_missing(*this, st);
  const unsigned int sprite = compile_piece(*this, st, args[k++]);
  unsigned int position[4] = {slot_x, slot_y, slot_z, slot_c}, dims[4] = {no_slot, no_slot, no_slot, no_slot};
  unsigned int next = p + 3;  // the number of the argument after the position
  bool has_dims = false;
  if (k < args.size()) {
    const unsigned int P = compile_piece(*this, st, args[k++]);
    if (is_vector(P)) {
      for (unsigned int j = 0, n = std::min(size(P), 4U); j < n; ++j) position[j] = P + 1 + j;
      has_dims = true;
    } else {
      position[0] = P;
      unsigned int j = 1;
      for (; j < 4 && k < args.size(); ++j) {
        position[j] = compile_piece(*this, st, args[k++]);
        check_type(position[j], p + 2 + j, accept_scalar, 0, st.ss, st.se, st.saved_char);
      }
      has_dims = j == 4;
      next = p + 6;
    }
  }
  if (has_dims)
    for (unsigned int j = 0; j < 4 && k < args.size(); ++j) {
      dims[j] = compile_piece(*this, st, args[k++]);
      check_type(dims[j], next + j, accept_scalar, 0, st.ss, st.se, st.saved_char);
    }
  unsigned int opacity = slot_one;
  if (k < args.size()) {
    opacity = compile_piece(*this, st, args[k++]);
    check_type(opacity, 0, accept_scalar, 0, st.ss, st.se, st.saved_char);
  }
  unsigned int mask = no_slot, mask_size = 0, mask_max = slot_one;
  if (k < args.size()) {
    mask = compile_piece(*this, st, args[k++]);
    check_type(mask, 0, accept_vector, 0, st.ss, st.se, st.saved_char);
    mask_size = size(mask);
  }
  // The rest of the call, commas included, is the mask maximum.
  if (k < args.size()) {
    mask_max = compile_piece(*this, st, math::piece(args[k].first, args.back().second));
    check_type(mask_max, 0, accept_scalar, 0, st.ss, st.se, st.saved_char);
  }
  code_append({LUMO_MP_W(mp_draw), sprite, size(sprite), ind, position[0], position[1], position[2], position[3],
               dims[0], dims[1], dims[2], dims[3], opacity, mask, mask_size, mask_max});
  return sprite;
}

// ellipse([#ind,] x, y, r1[, r2[, angle[, opacity[, colour...]]]]) and
// polygon([#ind,] N, x0, y0, ..., opacity, colour...): every argument scalar or vector, flattened
// into the record; the values are checked when the record runs. The value is NaN.
unsigned int mparser::fn_shape(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  if (!st.is_single) may_run_parallel = false;
  const math::pieces args = arguments(*this, st);
  std::size_t k = 0;
  unsigned long ind = no_slot;
  if (*math::call_start(st) == '#') {
    ind = compile(args[0].first + 1, args[0].second, st.depth + 1, nullptr, st.is_single);
    check_list(true, st.ss, st.se, st.saved_char);
    k = 1;
  }
  std::vector<unsigned long> words = {LUMO_MP_W(f.op), slot_nan, 0, ind};
  // An empty argument (nothing between the parentheses, or after the index's comma) is missing.
  for (; k < args.size(); ++k) math::flatten(*this, compile_piece(*this, st, args[k]), words);
  words[2] = words.size();
  record rec = math::record_of(words);
  code_append(rec);
  return slot_nan;
}

}  // namespace lumo_library
