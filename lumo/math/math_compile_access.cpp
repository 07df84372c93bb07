// The compiler: value accessors of images and lists (coordinates, offsets, list forms with '#'),
// element and sub-vector reads, parenthesised texts and the dispatch of function calls.
#include "lumo/lumo.h"

#include <vector>

#include "lumo/math/math_compile.h"

namespace lumo_library {

using math::mparser;

namespace {
// Turns a temporary slot into a protected one, so that a later opcode does not take it over for
// its own result. The readers below call it on slots they store in a reference, because the
// write-back reads those slots after the right side has been compiled. Constants, variables and
// ~0U (no slot) are left as they are.
void protect(mparser &mp, const unsigned int slot) {
  if (slot != ~0U && mp.slot_kinds._data[slot] == mparser::kind_temporary)
    mp.slot_kinds._data[slot] = mparser::kind_protected;
}

// An empty range counts as blank too, so `i()` and `i(  )` are treated alike in
// compile_coordinate_read.
bool is_blank_text(const char *s, const char *e) {
  for (; s < e; ++s)
    if (!math::is_blank(*s)) return false;
  return true;
}
}  // namespace

// Moves the blanks between a name and its first opening bracket behind the bracket, so that
// `i (x,y)` reads as `i( x,y)`.
static void move_blanks(mparser &mp, char *const ss, char *const se, const char bracket) {
  // Only the first bracket matters. There is nothing to move when the text starts with it or when
  // a name character stands right before it.
  char *const q = (char *)std::memchr(ss, bracket, (std::size_t)(se - ss));
  if (!q || q == ss || !math::is_blank(q[-1])) return;
  char *b = q - 1;
  while (b > ss && math::is_blank(b[-1])) --b;
  // Reaching the start means that blanks alone precede the bracket, so there is no name to join it
  // to.
  if (b == ss) return;
  // The text, the levels and prev_nonblank are parallel arrays, so an edit in the text must be
  // repeated in the other two. In `i (x,y)` the bracket goes from position 2 to 1: position 1
  // takes its level, position 2 now lies inside it and gets one more, and both have the bracket as
  // their last non-blank character.
  const std::ptrdiff_t ib = b - mp.expr_text._data, iq = q - mp.expr_text._data;
  std::swap(*b, *q);
  const unsigned int level = mp.levels._data[iq];
  mp.levels._data[ib] = level;
  mp.levels._data[iq] = level + 1;
  for (std::ptrdiff_t k = ib; k <= iq; ++k) mp.prev_nonblank._data[k] = bracket;
}

//------------------------------------------------------------------
// Texts ending with ']'.
//------------------------------------------------------------------
unsigned int mparser::compile_brackets(state &st) {
  char *const ss = st.ss;
  operation_label = "Value accessor '[]'";
  operation_start = ss;
  // This must run before ss[1] is tested, otherwise `i [5]` would not be recognised as an offset
  // read. When the user has assigned a vector to one of the four letters, the text is an element
  // of that vector instead.
  move_blanks(*this, ss, st.se, '[');
  const char c0 = *ss;
  if ((c0 == 'i' || c0 == 'j' || c0 == 'I' || c0 == 'J') && ss[1] == '[' && !is_vector_override(c0))
    return compile_offset_read(st);
  return compile_element_read(st);
}

// Reads `base[k]` or `base[start,count]`, where base may be any expression that gives a vector. A
// return of ~0U means that the text is not of this form.
unsigned int mparser::compile_element_read(state &st) {
  char *const ss = st.ss, *const se = st.se;
  // Walks back from the closing bracket to the '[' of the text's own level. In `a[b[0]]` the inner
  // bracket lies deeper and is passed over, so the base is `a`. A text that itself starts with the
  // matching bracket has no base and is refused with ~0U.
  char *s0 = se - 1;
  while (s0 > ss && !(*s0 == '[' && level_at(s0) == st.clevel)) --s0;
  if (s0 <= ss) return ~0U;
  const unsigned int depth1 = st.depth + 1;
  const unsigned int base = compile(ss, s0, depth1, nullptr, st.is_single);
  if (!is_vector(base)) {
    // The bracket is replaced by a zero just while the name is built, which makes the zero part of
    // the name's length. It is put back before excerpt_of reads the same text for the message.
    const char saved = *s0;
    *s0 = 0;
    Lumo<char> name(ss, (unsigned int)(s0 - ss) + 1, 1, 1, 1);
    *s0 = saved;
    lumo::strellipsize(name._data, 64, true);
    const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
    fail_compile(ex, "%s: Array brackets used on non-vector variable '%s',", operation_label, name._data);
  }
  const unsigned int n = size(base);
  char *s_comma = nullptr;
  // Commas inside nested calls or brackets have a higher level and do not count, so `a[max(1,2)]`
  // has one index and `a[1,2]` is a sub-vector.
  for (char *p = s0 + 1; p < se - 1; ++p)
    if (*p == ',' && level_at(p) == st.clevel1) {
      s_comma = p;
      break;
    }
  if (s_comma) {
    const unsigned int start = compile(s0 + 1, s_comma, depth1, nullptr, st.is_single);
    const unsigned int count = compile(s_comma + 1, se - 1, depth1, nullptr, st.is_single);
    // The count has to be constant because the result's slots are laid out now, while the start
    // may still vary at run time. The fraction of the count is cut off, so 2.7 gives 2 values, and
    // counts from 2147483647 up become ~0U instead of going through the conversion.
    check_constant(count, 2, strictly_positive_constant, st.ss, st.se, st.saved_char);
    const double v = slots._data[count];
    const unsigned int m = v >= 2147483647.0 ? ~0U : (unsigned int)v;
    const unsigned int r = vector(m);
    code_append({LUMO_MP_W(mp_vector_crop), r, base, n, start, m});
    return r;
  }
  unsigned int ind = compile(s0 + 1, se - 1, depth1, nullptr, st.is_single);
  // A constant index needs no record: a vector's values follow its head slot, so with base 40 and
  // index 2 the element is slot 43. The index is truncated first, so 2.9 also reads element 2. No
  // reference is filled, since the returned slot is the element itself and can be written
  // directly.
  if (is_const(ind)) {
    const int k = math::to_int32(slots._data[ind]);
    if (k < 0 || (unsigned int)k >= n) {
      const char saved = *s0;
      *s0 = 0;
      Lumo<char> name(ss, (unsigned int)(s0 - ss) + 1, 1, 1, 1);
      *s0 = saved;
      lumo::strellipsize(name._data, 64, true);
      const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
      fail_compile(ex, "Out-of-bounds reference '%s[%d]' (vector '%s' has dimension %u),", name._data, k, name._data,
                   n);
    }
    return base + 1 + (unsigned int)k;
  }
  // An index known only at run time is described by the vector's head and the index slot, for a
  // caller that wants to write the element back. Protecting the index has to come before the
  // choice of r below, or the read could put its result over the index that the write still needs.
  if (st.p_ref) {
    st.p_ref[ref_kind] = ref_vector_element;
    st.p_ref[ref_head] = base;
    st.p_ref[ref_index] = ind;
    protect(*this, ind);
  }
  const unsigned int r = is_reusable(ind) ? ind : scalar();
  code_append({LUMO_MP_W(mp_vector_off), r, base, n, ind});
  slot_kinds._data[r] = kind_protected;
  return r;
}

// i[...], j[...], I[...], J[...] and their list forms.
unsigned int mparser::compile_offset_read(state &st) {
  char *const ss = st.ss, *const se = st.se;
  const char letter = *ss;
  const bool is_relative = letter == 'j' || letter == 'J', is_all = letter == 'I' || letter == 'J';
  const unsigned int depth1 = st.depth + 1;
  char *s = ss + 2;
  while (s < se - 1 && math::is_blank(*s)) ++s;
  unsigned int ind = ~0U, n_arg = 1;
  // The split starts at the first non-blank character, so a list index is recognised as a '#' at
  // the start of the first piece. `i[#1,5]` gives the pieces `#1` and `5`, and the offset then
  // counts as argument 2 in the type checks.
  auto args = math::split(*this, s, se - 1, st.clevel1);
  std::size_t a0 = 0;
  if (*s == '#') {
    ind = compile(s + 1, args[0].second, depth1, nullptr, st.is_single);
    a0 = 1;
    n_arg = 2;
    if (is_all) check_list(false, st.ss, st.se, st.saved_char);
  }
  if (a0 >= args.size()) {
    // "#ind" alone: the offset is missing.
    compile(se - 1, se - 1, depth1, nullptr, st.is_single);
  }
  // The offset ends at its comma when a boundary follows and at the closing bracket otherwise. The
  // boundary runs to the closing bracket, so further commas stay in its text.
  const unsigned int off = compile(args[a0].first, args.size() > a0 + 1 ? args[a0].second : se - 1, depth1, nullptr,
                                   st.is_single);
  unsigned int bnd = ~0U;
  if (args.size() > a0 + 1) bnd = compile(args[a0 + 1].first, se - 1, depth1, nullptr, st.is_single);
  if (is_all) {
    check_type(off, n_arg, accept_scalar, 0, st.ss, st.se, st.saved_char);
    if (bnd != ~0U) check_type(bnd, n_arg + 1, accept_scalar, 0, st.ss, st.se, st.saved_char);
  }
  // The reference words hold the kind, the list index, the relative flag and the offset, with no
  // place for a boundary, so a read with an explicit boundary fills none. Both slots are protected
  // because the write-back uses them once more.
  if (st.p_ref && bnd == ~0U) {
    const unsigned int ref[ref_words] = {is_all ? ref_offset_all : ref_offset, ind, is_relative ? 1U : 0U, off,
                                         no_slot, no_slot, no_slot};
    std::memcpy(st.p_ref, ref, sizeof(ref));
    protect(*this, ind);
    protect(*this, off);
  }
  if (bnd == ~0U) bnd = default_boundary();
  if (!is_all) {
    unsigned int r;
    if (ind == ~0U) {
      // Without an image to read, the result is slot 0 and no record is emitted. The arguments
      // have been compiled by then, so errors in them are still reported.
      if (!input_image._data) return 0;
      needs_input_copy = true;
      r = scalar2(is_relative ? mp_joff : mp_ioff, off, bnd);
    } else {
      if (!input_list._count) return 0;
      r = scalar3(is_relative ? mp_list_joff : mp_list_ioff, ind, off, bnd);
    }
    slot_kinds._data[r] = kind_protected;
    return r;
  }
  // The number of channels must be known here to lay out the result. pixel_vector_size gives ~0U
  // for a list index that is not constant and 0 for an empty list, so the size goes through
  // check_vector0 before vector() uses it.
  const unsigned int dim = pixel_vector_size(ind);
  check_vector0(dim, st.ss, st.se, st.saved_char);
  const unsigned int p = vector(dim);
  if (ind == ~0U) {
    needs_input_copy = true;
    code_append({LUMO_MP_W(is_relative ? mp_Joff : mp_Ioff), p, off, bnd, dim});
  } else {
    code_append({LUMO_MP_W(is_relative ? mp_list_Joff : mp_list_Ioff), p, ind, off, bnd, dim});
  }
  return p;
}

//------------------------------------------------------------------
// Texts ending with ')'.
//------------------------------------------------------------------
unsigned int mparser::compile_parentheses(state &st) {
  char *const ss = st.ss, *const se = st.se;
  // The first parenthesis must be the partner of the last one. In `(a)*(b)` the '*' lies at the
  // outer level, so the text is refused. The reference pointer is passed on to the inner text,
  // which keeps `(i(x,y))` usable as the left side of an assignment.
  if (*ss == '(') {
    for (char *p = ss + 1; p < se - 1; ++p)
      if (level_at(p) <= st.clevel) return ~0U;
    return compile(ss + 1, se - 1, st.depth + 1, st.p_ref, st.is_single);
  }
  operation_label = "Value accessor '()'";
  operation_start = ss;
  move_blanks(*this, ss, se, '(');
  const char c0 = *ss;
  if ((c0 == 'i' || c0 == 'j' || c0 == 'I' || c0 == 'J') && ss[1] == '(') return compile_coordinate_read(st);
  // The table of functions is asked before the user's macros, so a macro with the name of a table
  // function is reached just when compile_function gives ~0U.
  const unsigned int r = compile_function(st);
  if (r != ~0U) return r;
  return compile_macro_call(st);
}

// i(...), j(...), I(...), J(...) and their list forms.
unsigned int mparser::compile_coordinate_read(state &st) {
  char *const ss = st.ss, *const se = st.se;
  const char letter = *ss;
  const bool is_relative = letter == 'j' || letter == 'J', is_all = letter == 'I' || letter == 'J';
  const unsigned int depth1 = st.depth + 1;
  char *s = ss + 2;
  char *const s_close = se - 1;
  while (s < s_close && math::is_blank(*s)) ++s;
  unsigned int ind = ~0U;
  auto args = math::split(*this, s, s_close, st.clevel1);
  std::size_t a = 0;
  if (*s == '#') {
    ind = compile(s + 1, args[0].second, depth1, nullptr, st.is_single);
    if (is_all) check_list(false, st.ss, st.se, st.saved_char);
    a = 1;
  }
  const unsigned int n_coords = is_all ? 3 : 4;
  unsigned int coords[4], interp = ~0U, bnd = ~0U;
  // Omitted coordinates keep these defaults: the current position, or a shift by slot 0 for the
  // relative letters. `i(3)` thus reads column 3 at the current y, z and c.
  for (unsigned int k = 0; k < 4; ++k) coords[k] = is_relative ? 0U : slot_x + k;
  const bool has_args = a < args.size() && !(args.size() == 1 && is_blank_text(args[0].first, args[0].second));
  if (has_args) {
    // The last argument runs to the closing parenthesis.
    auto arg_end = [&](std::size_t k) { return k + 1 < args.size() ? args[k].second : s_close; };
    unsigned int next = 0;  // 0..n_coords-1 coordinates, then interpolation, then boundary
    for (std::size_t k = a; k < args.size(); ++k) {
      const bool is_last_kind = next == n_coords + 1;
      char *const e = is_last_kind ? s_close : arg_end(k);
      const unsigned int v = compile(args[k].first, e, depth1, nullptr, st.is_single);
      // A vector as first argument supplies as many coordinates as it has values, at most
      // n_coords, and the next argument is then the interpolation. In `I([5,6],1)` x is 5, y is 6,
      // z stays at its default and 1 is the interpolation.
      if (k == a && is_vector(v)) {
        for (unsigned int m = 0, n = std::min(size(v), n_coords); m < n; ++m) coords[m] = v + 1 + m;
        next = n_coords;
        continue;
      }
      if (next < n_coords) coords[next] = v;
      else if (next == n_coords) interp = v;
      else bnd = v;
      ++next;
      if (is_last_kind) break;
    }
  }
  // The boundary comes after the interpolation, so testing interp covers both: a read with either
  // of them leaves no reference. The last word is the channel, which stays no_slot for the forms
  // that cover all channels.
  if (st.p_ref && interp == ~0U) {
    unsigned int ref[ref_words] = {is_all ? ref_xyz_all : ref_xyzc, ind, is_relative ? 1U : 0U, coords[0], coords[1],
                                   coords[2], is_all ? no_slot : coords[3]};
    std::memcpy(st.p_ref, ref, sizeof(ref));
    protect(*this, ind);
    for (unsigned int k = 3; k < 7; ++k) protect(*this, ref[k]);
  }
  if (!is_all) {
    unsigned int r;
    if (ind == ~0U) {
      if (!input_image._data) return 0;
      needs_input_copy = true;
      if (interp == ~0U) interp = default_interpolation();
      if (bnd == ~0U) bnd = default_boundary();
      r = scalar6(is_relative ? mp_jxyzc : mp_ixyzc, coords[0], coords[1], coords[2], coords[3], interp, bnd);
    } else {
      if (!input_list._count) return 0;
      if (interp == ~0U) interp = default_interpolation();
      if (bnd == ~0U) bnd = default_boundary();
      r = scalar7(is_relative ? mp_list_jxyzc : mp_list_ixyzc, ind, coords[0], coords[1], coords[2], coords[3], interp,
                  bnd);
    }
    slot_kinds._data[r] = kind_protected;
    return r;
  }
  const unsigned int dim = pixel_vector_size(ind);
  check_vector0(dim, st.ss, st.se, st.saved_char);
  const unsigned int p = vector(dim);
  if (interp == ~0U) interp = default_interpolation();
  if (bnd == ~0U) bnd = default_boundary();
  if (ind == ~0U) {
    needs_input_copy = true;
    code_append({LUMO_MP_W(is_relative ? mp_Jxyz : mp_Ixyz), p, coords[0], coords[1], coords[2], interp, bnd, dim});
  } else {
    code_append({LUMO_MP_W(is_relative ? mp_list_Jxyz : mp_list_Ixyz), p, ind, coords[0], coords[1], coords[2], interp,
                 bnd, dim});
  }
  return p;
}

// Finds the handler of a call by the name before its first '(' and lets it compile the whole text.
// It gives ~0U when there is no name, when the parenthesis closes before the end as in
// `f(a)+g(b)`, or when the table lacks the name; a handler's own ~0U is passed on as well.
unsigned int mparser::compile_function(state &st) {
  char *const ss = st.ss, *const se = st.se;
  char *const q = (char *)std::memchr(ss, '(', (std::size_t)(se - ss));
  if (!q || q == ss) return ~0U;
  for (char *p = q + 1; p < se - 1; ++p)
    if (level_at(p) <= st.clevel) return ~0U;
  const function_entry *const f = find_function(ss, (unsigned int)(q - ss));
  if (!f) return ~0U;
  return (this->*(f->handler))(st, *f);
}

//------------------------------------------------------------------
// List forms: R#ind, i#ind, I#ind, w#ind and the others.
//------------------------------------------------------------------
unsigned int mparser::compile_list_form(state &st) {
  char *const ss = st.ss, *const se = st.se;
  const char *const hash = (const char *)std::memchr(ss, '#', (std::size_t)(se - ss));
  if (!hash || hash == ss || hash + 1 >= se) return ~0U;
  const unsigned int prefix = (unsigned int)(hash - ss);
  char name[8] = {0};
  // The longest accepted prefix, `whds`, has four characters, so the copy fits in name and keeps a
  // zero behind it.
  if (prefix > 4) return ~0U;
  std::memcpy(name, ss, prefix);
  // The position in this table selects the entry in both values and ops further down, so the three
  // must keep the same order.
  static const char *const dims[] = {"w", "h", "d", "s", "r", "wh", "whd", "whds"};
  int dim = -1;
  for (int k = 0; k < 8; ++k)
    if (!std::strcmp(name, dims[k])) dim = k;
  int channel = -2;  // -1 for the current channel
  // R, G, B and A stand for channels 0 to 3, and `i3#ind` names channel 3 directly. The value -2
  // marks a prefix that names no channel.
  if (prefix == 1 && std::strchr("RGBA", *name)) channel = *name == 'R' ? 0 : *name == 'G' ? 1 : *name == 'B' ? 2 : 3;
  else if (!std::strcmp(name, "i")) channel = -1;
  else if (prefix == 2 && name[0] == 'i' && name[1] >= '0' && name[1] <= '9') channel = name[1] - '0';
  const bool is_vector_form = !std::strcmp(name, "I");
  const bool is_stats_form = prefix == 2 && reserved_code(name) >= (int)reserved_im &&
                             reserved_code(name) <= (int)reserved_cM;
  if (dim < 0 && channel == -2 && !is_vector_form && !is_stats_form) return ~0U;
  const unsigned int depth1 = st.depth + 1;
  // The statistics take the index as text, so they branch off before it is compiled here.
  if (is_stats_form) return compile_list_statistic(st, reserved_code(name), (char *)hash + 1);
  char *const s_ind = (char *)hash + 1;
  const unsigned int ind = compile(s_ind, se, depth1, nullptr, st.is_single);
  if (is_vector_form) {
    const unsigned int size_v = pixel_vector_size(ind);
    check_vector0(size_v, st.ss, st.se, st.saved_char);
    const unsigned int p = vector(size_v);
    // A relative read with slot 0 as its offset gives the pixel at the current position.
    code_append({LUMO_MP_W(mp_list_Joff), p, ind, 0, 0, size_v});
    return p;
  }
  if (!input_list._count) return 0;
  // The channel number is passed as a slot number, which relies on slots 0 to 9 holding the values
  // 0 to 9.
  if (channel != -2)
    return scalar7(mp_list_ixyzc, ind, slot_x, slot_y, slot_z, channel < 0 ? (unsigned int)slot_c : (unsigned int)channel,
                   0, default_boundary());
  // With a constant index the size is taken from the image now and becomes a constant. The index
  // wraps around the list, so -1 in a list of three images means image 2.
  if (is_const(ind)) {
    const Lumo<float> &img = input_list._images[math::mod(math::to_int32(slots._data[ind]), input_list._count)];
    const double w = img._width, h = img._height, d = img._depth, s = img._spectrum;
    const double values[] = {w, h, d, s, img._is_shared ? 1.0 : 0.0, w * h, w * h * d, w * h * d * s};
    return constant(values[dim]);
  }
  static const mp_func ops[] = {mp_list_width, mp_list_height, mp_list_depth, mp_list_spectrum, mp_list_is_shared,
                                mp_list_wh, mp_list_whd, mp_list_whds};
  return scalar1(ops[dim], ind);
}

}  // namespace lumo_library
