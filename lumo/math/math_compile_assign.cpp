// The compiler: variables and assignment, writes through references, compound assignment,
// user macros, and the reading of names.
#include "lumo/lumo.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lumo/math/math_compile.h"

namespace lumo_library {

using math::mparser;

namespace {
// A copy of [s, e) as a zero-terminated text.
Lumo<char> text_of(const char *s, const char *e) {
  // An end at or before the start gives an empty text that still has its terminating zero.
  const std::size_t n = e > s ? (std::size_t)(e - s) : 0;
  Lumo<char> res((unsigned int)n + 1, 1, 1, 1);
  if (n) std::memcpy(res._data, s, n);
  res._data[n] = 0;
  return res;
}

// Keeps a slot that a reference names, or the value just assigned, from being taken over by a
// later opcode before an outer assignment has used it. Slots that are not temporary keep their
// kind.
void protect(mparser &mp, const unsigned int slot) {
  if (slot != ~0U && mp.slot_kinds._data[slot] == mparser::kind_temporary) mp.slot_kinds._data[slot] = mparser::kind_protected;
}
}  // namespace

// The result indexes variable_slots as well, because names and slots are stored in the same order.
// The name must be zero-terminated; -1 means that no such variable exists.
int mparser::variable_index(const char *const name) const {
  for (unsigned int k = 0; k < variable_names._count; ++k)
    if (!std::strcmp(variable_names._images[k]._data, name)) return (int)k;
  return -1;
}

// True when the user has assigned a vector to this letter, in which case `i[2]` means an element
// of that vector and not an image value.
bool mparser::is_vector_override(const char letter) const {
  const unsigned int slot = reserved_overrides._data[(unsigned char)letter];
  return slot != ~0U && is_vector(slot);
}

// The expression can set this by assigning to the name `interpolation`, which
// compile_variable_write stores under its reserved code. The value applies to reads compiled after
// that assignment.
unsigned int mparser::default_interpolation() const {
  return reserved_overrides._data[reserved_interpolation] != no_slot ? reserved_overrides._data[reserved_interpolation]
                                                                       : (unsigned int)slot_zero;
}
// Works like the default interpolation, for the name `boundary`.
unsigned int mparser::default_boundary() const {
  return reserved_overrides._data[reserved_boundary] != no_slot ? reserved_overrides._data[reserved_boundary]
                                                                  : (unsigned int)slot_zero;
}
// Number of channels of the input image (ind is ~0U) or of a list image. A list index that is not
// constant gives ~0U, as its image is unknown at compile time, and an empty list gives 0; callers
// must check for both before they lay out a vector.
unsigned int mparser::pixel_vector_size(const unsigned int ind) const {
  if (ind == ~0U) return input_image._spectrum;
  if (!is_const(ind)) return ~0U;
  if (!input_list._count) return 0;
  return input_list._images[math::mod(math::to_int32(slots._data[ind]), input_list._count)]._spectrum;
}

//------------------------------------------------------------------
// Plain assignment.
//------------------------------------------------------------------
unsigned int mparser::compile_assignment(state &st) {
  char *const ss = st.ss, *const se = st.se;
  char *s_op = nullptr;
  // Takes the first '=' at this level, which makes assignment group to the right: `a=b=c` stores
  // `b=c` in a. The tests on both neighbours leave out `==`, `!=`, `<=`, `>=` and the compound
  // forms, and the loop bounds guarantee at least one character on either side.
  for (char *p = ss + 1; p < se - 1; ++p)
    if (*p == '=' && p[1] != '=' && !std::strchr("!%&*+-/<=>^|", p[-1]) && level_at(p) == st.clevel) {
      s_op = p;
      break;
    }
  if (!s_op) return ~0U;
  // Kept for the '?' case below, which hands the text back and must leave the label and the start
  // as it found them.
  const char *const saved_label = operation_label;
  char *const saved_start = operation_start;
  operation_label = "Operator '='";
  operation_start = ss;
  char *vs = ss, *ve1 = s_op;
  while (vs < ve1 && math::is_blank(*vs)) ++vs;
  while (ve1 > vs && math::is_blank(ve1[-1])) --ve1;
  const long L = ve1 - vs;
  const char c0 = L ? *vs : 0, c1 = L > 1 ? vs[1] : 0, cl = L ? ve1[-1] : 0;

  // Direct image writes.
  if (L > 2 && (c0 == 'i' || c0 == 'j' || c0 == 'I' || c0 == 'J') &&
      ((c1 == '(' && cl == ')') || (c1 == '[' && cl == ']' && !is_vector_override(c0))))
    return compile_image_write(st, s_op, ve1);
  // Macro definitions.
  if (cl == ')' && c0 != '(') {
    // For a left side like `f(x)`. A result of ~0U means that it does not have the form of a
    // definition, and the classification continues.
    const unsigned int r = compile_macro_definition(st, s_op, vs, ve1);
    if (r != ~0U) return r;
  }
  // Direct vector-element writes.
  if (L >= 4 && cl == ']' && c0 != '[') {
    // Looks for the '[' that matches the final ']'. The short way is taken when a plain name
    // stands before it; something like `f(x)[2]` goes on to compile_reference_write.
    char *p = ve1 - 1;
    while (p > vs && !(*p == '[' && level_at(p) == st.clevel)) --p;
    if (p > vs && *p == '[' && math::is_valid_name(vs, p)) {
      bool is_done = false;
      const unsigned int r = compile_element_write(st, s_op, ve1, p, is_done);
      if (is_done) return r;
    }
  }
  bool is_const_var = false;
  // The shortest such text is `const x`, seven characters. The blank after the word is required,
  // so a variable named `constant` is not mistaken for it.
  if (L >= 7 && !std::strncmp(vs, "const", 5) && math::is_blank(vs[5])) {
    vs += 6;
    while (vs < ve1 && math::is_blank(*vs)) ++vs;
    is_const_var = true;
  }
  if (math::is_valid_name(vs, ve1)) return compile_variable_write(st, s_op, vs, ve1, is_const_var);
  // In `a ? b = 1 : 2` the '=' belongs to a branch of the conditional and not to the whole text,
  // so the text is refused here.
  if (std::memchr(vs, '?', (std::size_t)(ve1 - vs))) {
    operation_label = saved_label;
    operation_start = saved_start;
    return ~0U;
  }
  // What remains can be written only as a read with brackets or parentheses, so shorter texts and
  // those without either are rejected at once.
  if (ve1 - vs <= 2 || (!std::memchr(vs, '(', (std::size_t)(ve1 - vs)) && !std::memchr(vs, '[', (std::size_t)(ve1 - vs)))) {
    const Lumo<char> text = text_of(vs, ve1);
    const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
    fail_compile(ex, "%s: Invalid %slvalue '%s',", operation_label, "", text._data);
  }
  return compile_reference_write(st, s_op, ve1);
}

// i(...) = e, j(...) = e, I(...) = e, J(...) = e and the bracket forms.
unsigned int mparser::compile_image_write(state &st, char *const s_op, char *const ve1) {
  char *const vs = st.ss;
  const char letter = *vs;
  const bool is_relative = letter == 'j' || letter == 'J', is_all = letter == 'I' || letter == 'J',
             is_bracket = vs[1] == '[';
  const unsigned int depth1 = st.depth + 1;
  // Image writes can hit a position that another evaluation also uses, so outside an is_single
  // part they rule out parallel evaluation.
  if (!st.is_single) may_run_parallel = false;
  char *s = vs + 2;
  char *const s_end = ve1 - 1;  // the closing bracket
  while (s < s_end && math::is_blank(*s)) ++s;
  unsigned int ind = ~0U;
  // The list index ends at the first comma of the call's own level. In `i(#2)=e` there is no such
  // comma, s ends up at the closing bracket, and the coordinates keep their defaults.
  if (*s == '#' && s < s_end) {
    char *ns = s + 1;
    while (ns < s_end && !(*ns == ',' && level_at(ns) == st.clevel1)) ++ns;
    ind = compile(s + 1, ns, depth1, nullptr, st.is_single);
    check_list(true, st.ss, st.se, st.saved_char);
    s = ns < s_end ? ns + 1 : ns;
  }
  unsigned int ref[ref_words] = {ref_none, ind, is_relative ? 1U : 0U, no_slot, no_slot, no_slot, no_slot};
  unsigned int value;
  if (is_bracket) {
    const unsigned int off = compile(s, s_end, depth1, nullptr, st.is_single);
    check_type(off, 0, accept_scalar, 0, st.ss, st.se, st.saved_char);
    ref[ref_where] = off;
    value = compile(s_op + 1, st.se, depth1, nullptr, st.is_single);
  } else {
    // The right side is compiled before the coordinates here, so a variable changed on the right
    // is seen by the coordinates. The bracket form above does it the other way round, offset
    // first.
    value = compile(s_op + 1, st.se, depth1, nullptr, st.is_single);
    unsigned int coords[4];
    for (unsigned int k = 0; k < 4; ++k) coords[k] = is_relative ? 0U : slot_x + k;
    for (unsigned int k = 0; k < 4 && s < s_end; ++k) {
      // The first three coordinates end at a comma, and the fourth takes everything up to the
      // closing bracket.
      char *ns = s;
      if (k < 3)
        while (ns < s_end && !(*ns == ',' && level_at(ns) == st.clevel1)) ++ns;
      else
        ns = s_end;
      const unsigned int arg = compile(s, ns, depth1, nullptr, st.is_single);
      // A vector gives up to four coordinates at once, and the arguments after it are not
      // compiled.
      if (!k && is_vector(arg)) {
        for (unsigned int m = 0, n = std::min(size(arg), 4U); m < n; ++m) coords[m] = arg + 1 + m;
        break;
      }
      coords[k] = arg;
      s = ns + 1;
    }
    for (unsigned int k = 0; k < 4; ++k) ref[ref_x + k] = coords[k];
    if (is_all) ref[ref_c] = no_slot;
  }
  if (is_vector(value)) {
    const unsigned int dim = pixel_vector_size(ind);
    check_vector0(dim, st.ss, st.se, st.saved_char);
    check_type(value, 2, is_all ? accept_any : accept_scalar, dim, st.ss, st.se, st.saved_char);
  } else {
    check_type(value, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
  }
  ref[ref_kind] = is_bracket ? (is_all ? ref_offset_all : ref_offset) : (is_all ? ref_xyz_all : ref_xyzc);
  // Lets an enclosing assignment write to the same place, as in `(i(x,y)=3)+=1`. The value and the
  // position slots are protected because they are read again by then.
  if (st.p_ref) {
    std::memcpy(st.p_ref, ref, sizeof(ref));
    protect(*this, value);
    for (unsigned int k = ref_where; k < ref_words; ++k) protect(*this, ref[k]);
    protect(*this, ind);
    if (is_vector(value))
      for (unsigned int k = 1, n = size(value); k <= n; ++k) slot_kinds._data[value + k] = kind_variable;
  }
  emit_image_write(ref, value, is_vector(value));
  return value;
}

// Picks the store opcode from the kind of reference, from list or single image, from relative or
// absolute position and, for whole pixels, from vector or scalar value. The words of a record
// follow the order value, list index, position, size. The types must have been checked by the
// caller, and ref_none emits nothing.
void mparser::emit_image_write(const unsigned int *const ref, const unsigned int value, const bool is_vector_value) {
  const unsigned int kind_ref = ref[ref_kind], ind = ref[ref_list];
  const bool is_relative = ref[ref_relative] != 0, is_list = ind != no_slot;
  // With nothing to write to, the store is left out without an error. The value has already been
  // compiled and still serves as the result of the assignment.
  if (is_list ? !output_list._count : output_image.is_empty()) return;
  const unsigned long v = value, n = size(value);
  switch (kind_ref) {
    case ref_offset: {
      const mp_func f = is_list ? (is_relative ? mp_list_set_joff : mp_list_set_ioff)
                                : (is_relative ? mp_set_joff : mp_set_ioff);
      if (is_list) code_append({LUMO_MP_W(f), v, ind, ref[ref_where]});
      else code_append({LUMO_MP_W(f), v, ref[ref_where]});
      break;
    }
    case ref_xyzc: {
      const mp_func f = is_list ? (is_relative ? mp_list_set_jxyzc : mp_list_set_ixyzc)
                                : (is_relative ? mp_set_jxyzc : mp_set_ixyzc);
      if (is_list) code_append({LUMO_MP_W(f), v, ind, ref[ref_x], ref[ref_y], ref[ref_z], ref[ref_c]});
      else code_append({LUMO_MP_W(f), v, ref[ref_x], ref[ref_y], ref[ref_z], ref[ref_c]});
      break;
    }
    case ref_offset_all: {
      mp_func f;
      // The _v opcodes take a vector and carry its size n as the last word; the _s opcodes take a
      // single scalar and have no size word.
      if (is_vector_value) f = is_list ? (is_relative ? mp_list_set_Joff_v : mp_list_set_Ioff_v)
                                       : (is_relative ? mp_set_Joff_v : mp_set_Ioff_v);
      else f = is_list ? (is_relative ? mp_list_set_Joff_s : mp_list_set_Ioff_s)
                       : (is_relative ? mp_set_Joff_s : mp_set_Ioff_s);
      if (is_list) {
        if (is_vector_value) code_append({LUMO_MP_W(f), v, ind, ref[ref_where], n});
        else code_append({LUMO_MP_W(f), v, ind, ref[ref_where]});
      } else {
        if (is_vector_value) code_append({LUMO_MP_W(f), v, ref[ref_where], n});
        else code_append({LUMO_MP_W(f), v, ref[ref_where]});
      }
      break;
    }
    case ref_xyz_all: {
      mp_func f;
      if (is_vector_value) f = is_list ? (is_relative ? mp_list_set_Jxyz_v : mp_list_set_Ixyz_v)
                                       : (is_relative ? mp_set_Jxyz_v : mp_set_Ixyz_v);
      else f = is_list ? (is_relative ? mp_list_set_Jxyz_s : mp_list_set_Ixyz_s)
                       : (is_relative ? mp_set_Jxyz_s : mp_set_Ixyz_s);
      if (is_list) {
        if (is_vector_value) code_append({LUMO_MP_W(f), v, ind, ref[ref_x], ref[ref_y], ref[ref_z], n});
        else code_append({LUMO_MP_W(f), v, ind, ref[ref_x], ref[ref_y], ref[ref_z]});
      } else {
        if (is_vector_value) code_append({LUMO_MP_W(f), v, ref[ref_x], ref[ref_y], ref[ref_z], n});
        else code_append({LUMO_MP_W(f), v, ref[ref_x], ref[ref_y], ref[ref_z]});
      }
      break;
    }
  }
}

// name[k] = e. is_done stays false when the name turns out to be a built-in, so the
// classification goes on.
unsigned int mparser::compile_element_write(state &st, char *const s_op, char *const ve1, char *const s0, bool &is_done) {
  char *const vs = st.ss;
  const unsigned int depth1 = st.depth + 1;
  // The index comes first, so its records run before those of the right side.
  const unsigned int ind = compile(s0 + 1, ve1 - 1, depth1, nullptr, st.is_single);
  const unsigned int value = compile(s_op + 1, st.se, depth1, nullptr, st.is_single);
  check_type(value, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
  const char saved = *s0;
  *s0 = 0;
  unsigned int v = ~0U;
  // One-letter names are looked up by their character code, longer ones in the list of variables.
  // The zero placed at the bracket ends the name for that comparison.
  if (s0 - vs == 1) {
    if ((unsigned char)*vs < 128) v = reserved_overrides._data[(unsigned char)*vs];
  } else {
    const int k = variable_index(vs);
    if (k >= 0) v = variable_slots._data[k];
  }
  *s0 = saved;
  if (v == ~0U) {
    // Reports an undefined or unrecognised name; a built-in name goes on as a reference write.
    compile(vs, s0, depth1, nullptr, st.is_single);
    return ~0U;
  }
  is_done = true;
  // Brackets on a scalar are an error. Compiling the left side as a read makes
  // compile_element_read raise its message, so the wording is the same for reads and writes.
  if (is_scalar(v)) return compile(vs, ve1, depth1, nullptr, st.is_single);
  const unsigned int n = size(v);
  // A constant index in range becomes a plain copy into the element's own slot: with v at 40 and k
  // at 2 it is slot 43. An index out of range again goes through the read, which reports it.
  if (is_const(ind)) {
    const int k = math::to_int32(slots._data[ind]);
    if (k >= 0 && (unsigned int)k < n) {
      code_append({LUMO_MP_W(mp_copy), v + 1 + (unsigned int)k, value});
      return v + 1 + (unsigned int)k;
    }
    return compile(vs, ve1, depth1, nullptr, st.is_single);
  }
  // With an index known only at run time, the vector's head and the index are handed out, so that
  // an outer assignment can store into the same element.
  if (st.p_ref) {
    st.p_ref[ref_kind] = ref_vector_element;
    st.p_ref[ref_head] = v;
    st.p_ref[ref_index] = ind;
    protect(*this, value);
    protect(*this, ind);
  }
  // The value's slot appears twice, as the result of the record and as the value to store, so the
  // assignment's result is the value itself.
  code_append({LUMO_MP_W(mp_vector_set_off), value, v, n, ind, value});
  return value;
}

// name = e, const name = e.
unsigned int mparser::compile_variable_write(state &st, char *const s_op, char *const vs, char *const ve1,
                                             const bool is_const_var) {
  // The right side is compiled before the name is looked up or bound. In the first `a2=a2+1` the
  // name is therefore still undefined and an error is raised.
  const unsigned int value = compile(s_op + 1, st.se, st.depth + 1, nullptr, st.is_single);
  if (is_const_var) check_constant(value, 2, any_constant, st.ss, st.se, st.saved_char);
  const Lumo<char> name = text_of(vs, ve1);
  const long L = ve1 - vs;
  int code = -1;
  // One-letter names have their character code as index into reserved_overrides, and longer
  // reserved names get theirs from reserved_code. A negative code means an ordinary variable, kept
  // in variable_names.
  if (L == 1) code = (unsigned char)*vs;
  else code = reserved_code(name._data);
  int index = -1;
  unsigned int bound = ~0U;
  if (code >= 0) {
    bound = reserved_overrides._data[code];
  } else {
    index = variable_index(name._data);
    if (index >= 0) bound = variable_slots._data[index];
  }
  if (bound == ~0U) {
    unsigned int slot;
    // The first assignment decides the slot. A constant shares the slot of its value, whose
    // constant kind later marks the name as const. Otherwise a reusable slot is taken over and
    // anything else is copied, so after `a=b` a change of a leaves b alone.
    if (is_scalar(value)) {
      if (is_const_var) {
        slot = value;
      } else {
        slot = is_reusable(value) ? value : scalar1(mp_copy, value);
        slot_kinds._data[slot] = kind_variable;
      }
    } else {
      slot = is_reusable_vector(value) ? value : vector_copy(value);
      // Marking the elements as variables is what lets `v[2]+=1` work: the read of a constant
      // index returns the element's slot, and compile_compound accepts a scalar slot without
      // reference only if it is a variable.
      for (unsigned int k = 1, n = size(slot); k <= n; ++k) slot_kinds._data[slot + k] = kind_variable;
    }
    if (code >= 0) {
      reserved_overrides._data[code] = slot;
    } else {
      // variable_slots is used up to variable_names._count and doubles when it is full, keeping
      // the old entries in front.
      if (variable_names._count == variable_slots._width) {
        Lumo<unsigned int> larger(2 * variable_slots._width, 1, 1, 1, 0U);
        std::memcpy(larger._data, variable_slots._data, sizeof(unsigned int) * variable_slots._width);
        larger.swap(variable_slots);
      }
      // The slot goes in before the name, since adding the name raises the count that serves as
      // the index.
      variable_slots._data[variable_names._count] = slot;
      Lumo<char> entry = name;
      entry.move_to(variable_names);
    }
    return slot;
  }
  // A name cannot change between const and non-const: `const a=1` fails when a exists, and `a=2`
  // fails when a is const. The two cases differ just in the wording of the message.
  if (is_const_var || is_const(bound)) {
    const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
    const bool is_already = is_const(bound);
    fail_compile(ex, "%s: Invalid assignment of %sconst variable '%s'%s,", operation_label,
                 is_already ? "already-defined " : "non-", name._data,
                 is_already ? "" : " as a new const variable");
  }
  // A variable keeps its slot and its type from the first assignment, because records already
  // emitted refer to that slot. A scalar assigned to a vector fills all its elements, and a vector
  // must have the same size.
  if (is_scalar(bound)) {
    check_type(value, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
    code_append({LUMO_MP_W(mp_copy), bound, value});
  } else {
    const unsigned int n = size(bound);
    check_type(value, 2, accept_any, n, st.ss, st.se, st.saved_char);
    if (is_scalar(value)) code_append({LUMO_MP_W(mp_vector_init), bound, 5, n, value});
    else code_append({LUMO_MP_W(mp_vector_copy), bound, value, n});
  }
  return bound;
}

// Any other left side: compiled as a read, written back through its reference.
unsigned int mparser::compile_reference_write(state &st, char *const s_op, char *const ve1) {
  const unsigned int depth1 = st.depth + 1;
  unsigned int ref[ref_words];
  char *const vs = st.ss;
  // Compiling the left side as a read also fills ref with the place it came from. The read's own
  // records stay in the code, before those of the right side.
  const unsigned int left = compile(vs, ve1, depth1, ref, st.is_single);
  const unsigned int value = compile(s_op + 1, st.se, depth1, nullptr, st.is_single);
  switch (ref[ref_kind]) {
    case ref_vector_element:
      check_type(value, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
      code_append({LUMO_MP_W(mp_vector_set_off), value, ref[ref_head], size(ref[ref_head]), ref[ref_index], value});
      break;
    case ref_offset: case ref_xyzc:
      if (!st.is_single) may_run_parallel = false;
      check_type(value, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
      emit_image_write(ref, value, false);
      break;
    case ref_offset_all: case ref_xyz_all:
      if (!st.is_single) may_run_parallel = false;
      // The left side was read as a whole pixel, so its size is the number of channels that a
      // vector value must match.
      check_type(value, 2, accept_any, size(left), st.ss, st.se, st.saved_char);
      emit_image_write(ref, value, is_vector(value));
      break;
    default:
      // Without a reference the left slot itself may be the target, for example a vector element
      // with a constant index, or a whole vector. Any other scalar, such as a constant or a
      // computed value, is nothing that can be assigned to.
      if (kind(left) == kind_variable) {
        check_type(value, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
        code_append({LUMO_MP_W(mp_copy), left, value});
        return left;
      }
      if (is_vector(left)) {
        const unsigned int n = size(left);
        check_type(value, 2, accept_any, n, st.ss, st.se, st.saved_char);
        if (is_scalar(value)) code_append({LUMO_MP_W(mp_vector_init), left, 5, n, value});
        else code_append({LUMO_MP_W(mp_vector_copy), left, value, n});
        return left;
      }
      {
        const Lumo<char> text = text_of(vs, ve1);
        const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
        fail_compile(ex, "%s: Invalid %slvalue '%s',", operation_label, is_const(left) ? "const " : "", text._data);
      }
  }
  // Passes the reference on to an enclosing assignment. The cases that return left above do not
  // need this, as the slot they return is the target itself.
  if (st.p_ref) std::memcpy(st.p_ref, ref, sizeof(ref));
  return value;
}

//------------------------------------------------------------------
// Compound assignment.
//------------------------------------------------------------------
unsigned int mparser::compile_compound(state &st) {
  // Searches from the right, so compound assignments group to the left: `a+=b+=1` is `(a+=b)+=1`.
  // For shifts the character before must be doubled, which keeps the comparison `a<=b` out. A text
  // with `**=` matches here as well, with `a*` as its left side, so compile_complex_compound has
  // to be tried before this method.
  char *const ss = st.ss, *const se = st.se;
  char *s_op = nullptr;
  unsigned int op_len = 0;
  for (char *p = se - 2; p >= ss + 2; --p) {
    if (*p != '=' || level_at(p) != st.clevel) continue;
    const char c = p[-1];
    if (std::strchr("+-*/%&|^", c)) {
      s_op = p;
      op_len = 1;
      break;
    }
    if ((c == '<' || c == '>') && p[-2] == c && p - 2 > ss) {
      s_op = p;
      op_len = 2;
      break;
    }
  }
  if (!s_op) return ~0U;
  const char c = s_op[-1];
  mp_func op;
  switch (c) {
    case '+': operation_label = "Operator '+='"; op = mp_self_add; break;
    case '-': operation_label = "Operator '-='"; op = mp_self_sub; break;
    case '*': operation_label = "Operator '*='"; op = mp_self_mul; break;
    case '/': operation_label = "Operator '/='"; op = mp_self_div; break;
    case '%': operation_label = "Operator '%='"; op = mp_self_modulo; break;
    case '&': operation_label = "Operator '&='"; op = mp_self_bitwise_and; break;
    case '|': operation_label = "Operator '|='"; op = mp_self_bitwise_or; break;
    case '^': operation_label = "Operator '^='"; op = mp_self_pow; break;
    case '<': operation_label = "Operator '<<='"; op = mp_self_bitwise_left_shift; break;
    default: operation_label = "Operator '>>='"; op = mp_self_bitwise_right_shift; break;
  }
  operation_start = ss;
  const unsigned int depth1 = st.depth + 1;
  // Leaves out the operator's characters before the '=': one for `+=`, two for `<<=`.
  char *const s_left_end = s_op - op_len;
  unsigned int ref[ref_words];
  unsigned int left = compile(ss, s_left_end, depth1, ref, st.is_single);
  const unsigned int value = compile(s_op + 1, se, depth1, nullptr, st.is_single);
  // Adding or subtracting slot 0, and multiplying or dividing by slot 1, changes nothing, so no
  // operation and no write-back is emitted. The test compares slot numbers, so a variable that
  // happens to hold 0 takes the normal way.
  if (((c == '+' || c == '-') && value == 0) || ((c == '*' || c == '/') && value == 1)) return left;
  // The operation works in place on left, which with a reference is just the value read and not
  // the target. In `(v[k]=b)+=1` that value is the slot of b itself, and without the copy b would
  // change along with the element.
  if (ref[ref_kind] && (is_const(left) || kind(left) == kind_variable || is_vector(left)))
    left = is_scalar(left) ? scalar1(mp_copy, left) : vector_copy(left);
  switch (ref[ref_kind]) {
    case ref_vector_element:
      check_type(value, 2, accept_scalar, 0, ss, se, st.saved_char);
      code_append({LUMO_MP_W(op), left, value});
      // The operation has left the new value in left, and this stores it at the element it was
      // read from.
      code_append({LUMO_MP_W(mp_vector_set_off), left, ref[ref_head], size(ref[ref_head]), ref[ref_index], left});
      break;
    case ref_offset: case ref_xyzc:
      if (!st.is_single) may_run_parallel = false;
      check_type(value, 2, accept_scalar, 0, ss, se, st.saved_char);
      code_append({LUMO_MP_W(op), left, value});
      emit_image_write(ref, left, false);
      break;
    case ref_offset_all: case ref_xyz_all:
      if (!st.is_single) may_run_parallel = false;
      check_type(value, 2, accept_any, size(left), ss, se, st.saved_char);
      // A scalar is applied to all values of the pixel, while a vector of the same size works
      // value by value.
      if (is_scalar(value)) self_vector_s(left, op, value);
      else self_vector_v(left, op, value);
      emit_image_write(ref, left, true);
      break;
    default:
      // With no reference, left is the variable or vector itself, so the operation in place is
      // already the assignment and nothing is written back.
      if (is_vector(left)) {
        check_type(value, 2, accept_any, size(left), ss, se, st.saved_char);
        if (is_scalar(value)) self_vector_s(left, op, value);
        else self_vector_v(left, op, value);
      } else if (kind(left) == kind_variable) {
        check_type(value, 2, accept_scalar, 0, ss, se, st.saved_char);
        code_append({LUMO_MP_W(op), left, value});
      } else {
        Lumo<char> text = text_of(ss, s_left_end);
        lumo::strpare(text._data, false, true);
        const excerpt ex = excerpt_of(ss, se, st.saved_char);
        fail_compile(ex, "%s: Invalid %slvalue '%s',", operation_label, is_const(left) ? "const " : "", text._data);
      }
      return left;
  }
  if (st.p_ref) std::memcpy(st.p_ref, ref, sizeof(ref));
  return left;
}

// Handles `**=`, `//=` and `^^=`, which treat vectors of two values as complex numbers. The search
// runs from the right as in compile_compound and asks for the operator character twice before the
// '='.
unsigned int mparser::compile_complex_compound(state &st) {
  char *const ss = st.ss, *const se = st.se;
  char *s_op = nullptr;
  for (char *p = se - 2; p >= ss + 2; --p)
    if (*p == '=' && p[-1] == p[-2] && (p[-1] == '*' || p[-1] == '/' || p[-1] == '^') && p - 2 > ss &&
        level_at(p) == st.clevel) {
      s_op = p;
      break;
    }
  if (!s_op) return ~0U;
  const char c = s_op[-1];
  operation_label = c == '*' ? "Operator '**='" : c == '/' ? "Operator '//='" : "Operator '^^='";
  operation_start = ss;
  const unsigned int depth1 = st.depth + 1;
  unsigned int ref[ref_words];
  const unsigned int left = compile(ss, s_op - 2, depth1, ref, st.is_single);
  const unsigned int value = compile(s_op + 1, se, depth1, nullptr, st.is_single);
  // The left side must have exactly two values, and the right side is a scalar or another such
  // pair.
  check_type(left, 1, accept_vector, 2, ss, se, st.saved_char);
  check_type(value, 2, accept_any, 2, ss, se, st.saved_char);
  if (is_scalar(value)) {
    // Multiplying by, dividing by or raising to slot 1 leaves the number as it is.
    if (value == 1) return left;
    // Multiplying or dividing a complex number by a real one works on both parts separately, so
    // the elementwise operation is enough. A power does not, so it needs its own opcode.
    if (c == '*') self_vector_s(left, mp_self_mul, value);
    else if (c == '/') self_vector_s(left, mp_self_div, value);
    else code_append({LUMO_MP_W(mp_complex_pow_vs), left, left, value});
  } else {
    const mp_func f = c == '*' ? mp_complex_mul : c == '/' ? mp_complex_div_vv : mp_complex_pow_vv;
    code_append({LUMO_MP_W(f), left, left, value});
  }
  // Just a pixel read from an image has to be written back. A vector variable has been changed in
  // its own slots.
  if (ref[ref_kind] == ref_offset_all || ref[ref_kind] == ref_xyz_all) {
    if (!st.is_single) may_run_parallel = false;
    emit_image_write(ref, left, true);
    if (st.p_ref) std::memcpy(st.p_ref, ref, sizeof(ref));
  }
  return left;
}

//------------------------------------------------------------------
// Macros.
//------------------------------------------------------------------
unsigned int mparser::compile_macro_definition(state &st, char *const s_op, char *const vs, char *const ve1) {
  // The name is what stands before the last '(' of the left side, and it must be valid, so
  // `f(x)(y)` is no definition. A return of ~0U lets compile_assignment try the other forms;
  // `debug(` and `print(` are sent there as well.
  char *s_open = ve1 - 1;
  while (s_open > vs && *s_open != '(') --s_open;
  if (s_open <= vs || !math::is_valid_name(vs, s_open)) return ~0U;
  if ((ve1 - vs >= 6) && (!std::strncmp(vs, "debug(", 6) || !std::strncmp(vs, "print(", 6))) return ~0U;
  const Lumo<char> name = text_of(vs, s_open);
  char *s_body = s_op + 1;
  while (s_body < st.se && math::is_blank(*s_body)) ++s_body;
  Lumo<char> body = text_of(s_body, st.se);
  {
    // An entry is the name, a zero and one more byte for the number of arguments, which is filled
    // in at the end. It goes to the front of the list, as the body does below, so names and bodies
    // stay at the same positions and a newer definition is found before an older one.
    Lumo<char> entry((unsigned int)(s_open - vs) + 2, 1, 1, 1);
    std::memcpy(entry._data, vs, (std::size_t)(s_open - vs));
    entry._data[s_open - vs] = 0;
    entry._data[s_open - vs + 1] = 0;
    entry.move_to(macro_names, 0);
  }
  // Arguments, substituted in the body one by one.
  std::string text(body._data);
  unsigned int count = 0;
  char *s = s_open + 1;
  char *const s_close = ve1 - 1;
  while (s < s_close && math::is_blank(*s)) ++s;
  if (s < s_close) {
    for (;;) {
      // Arguments are replaced in the stored body by single bytes with the values 1 to 24, their
      // position in the argument list.
      if (count == 24) {
        const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
        fail_compile(ex, "%s: Too much specified arguments (>24) in macro definition '%s()',", operation_label,
                     name._data);
      }
      while (s < s_close && math::is_blank(*s)) ++s;
      char *e = s;
      while (e < s_close && *e != ',' && !math::is_blank(*e)) ++e;
      char *after = e;
      while (after < s_close && math::is_blank(*after)) ++after;
      ++count;
      const char *failure = nullptr;
      // A trailing comma as in `f(a,)` leads to one more round with nothing to read and gives the
      // "Empty" message for argument 2. Two words without a comma between them, as in `f(a b)`,
      // are "Invalid".
      if (e == s) failure = "Empty";
      else if ((*s >= '0' && *s <= '9') || !math::is_valid_name(s, e) || (after < s_close && *after != ','))
        failure = "Invalid";
      if (failure) {
        const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
        fail_compile(ex, "%s: %s name specified for argument %u when defining macro '%s()',", operation_label, failure,
                     count, name._data);
      }
      // Substitutes the argument name by its code.
      const std::string arg(s, e);
      const char code = (char)count;
      std::size_t pos = 0;
      while ((pos = text.find(arg, pos)) != std::string::npos) {
        const std::size_t end = pos + arg.size();
        // Only whole names are replaced, so an argument `x` leaves the x in `max` alone.
        const bool is_start_ok = !pos || !math::is_name_char(text[pos - 1]);
        const bool is_end_ok = end >= text.size() || !math::is_name_char(text[end]);
        if (!is_start_ok || !is_end_ok) {
          pos = end;
          continue;
        }
        // A '#' next to the name pastes the argument's text as it is and disappears. A plain use
        // gets parentheses: with `f(x)=x*2`, the call `f(1+2)` becomes `(1+2)*2`, which is 6,
        // while without them it would be 5.
        const bool is_hash_before = pos && text[pos - 1] == '#', is_hash_after = end < text.size() && text[end] == '#';
        if (is_hash_before && is_hash_after) {
          text.replace(pos - 1, arg.size() + 2, 1, code);
        } else if (is_hash_before) {
          text.replace(pos - 1, arg.size() + 1, 1, code);
        } else if (is_hash_after) {
          text.replace(pos, arg.size() + 1, 1, code);
          // In all four cases the search goes on right behind the inserted text. Where a '#' stood
          // in front, the code lands at pos-1, so pos is already correct.
          pos = pos + 1;
        } else {
          text.replace(pos, arg.size(), std::string("(") + code + ")");
          pos = pos + 3;
        }
      }
      if (after >= s_close) break;
      s = after + 1;
    }
  }
  // name._width counts the terminating zero, so this is the byte right behind it, where
  // compile_macro_call reads the number of arguments.
  macro_names._images[0]._data[name._width] = (char)count;
  Lumo<char> stored((unsigned int)text.size() + 1, 1, 1, 1);
  std::memcpy(stored._data, text.c_str(), text.size() + 1);
  stored.move_to(macro_bodies, 0);
  // A definition emits no records, and its value as an expression is the NaN slot. The body is
  // kept as text, so mistakes in it show up when the macro is called.
  return slot_nan;
}

// Compiles a call of a user macro by expanding its body as text and compiling the result in place
// of the call. It gives ~0U for the listed reductions, when no macro is defined, or when the name
// is unknown. A wrong number of arguments is an error.
unsigned int mparser::compile_macro_call(state &st) {
  char *const ss = st.ss, *const se = st.se;
  static const char *const reductions[] = {"min(", "max(", "med(", "kth(", "sum(", "avg(", "std(", "var(",
                                           "prod(", "argmin(", "argmax(", "argkth("};
  for (const char *r : reductions)
    if (!std::strncmp(ss, r, std::strlen(r))) return ~0U;
  char *s_open = (char *)std::memchr(ss, '(', (std::size_t)(se - ss));
  if (!s_open || !macro_names._count) return ~0U;
  // Arguments.
  std::vector<std::pair<char *, char *>> args;
  char *s = s_open + 1;
  while (s < se && math::is_blank(*s)) ++s;
  // `f()` and `f( )` have no arguments; anything else between the parentheses makes at least one.
  if (!(s < se && *s == ')' && level_at(s) == st.clevel)) {
    char *a = s_open + 1;
    for (char *p = a;; ++p) {
      if (p >= se) {
        args.emplace_back(a, se);
        break;
      }
      // Arguments are split at the commas of the call's own level, so `f(g(1,2),3)` has two.
      if (*p == ',' && level_at(p) == st.clevel1) {
        args.emplace_back(a, p);
        a = p + 1;
      } else if (*p == ')' && level_at(p) == st.clevel) {
        args.emplace_back(a, p);
        break;
      }
    }
  }
  const std::size_t name_len = (std::size_t)(s_open - ss);
  const unsigned int count = (unsigned int)args.size();
  int found = -1;
  std::vector<unsigned int> counts;
  // Macros of one name can differ in their number of arguments. The newest are at the front, so
  // the first entry that fits both name and count is the valid one.
  for (unsigned int k = 0; k < macro_names._count; ++k) {
    const char *const entry = macro_names._images[k]._data;
    if (std::strlen(entry) != name_len || std::strncmp(entry, ss, name_len)) continue;
    const unsigned int n_args = (unsigned char)entry[name_len + 1];
    counts.push_back(n_args);
    if (n_args == count) {
      found = (int)k;
      break;
    }
  }
  if (found < 0) {
    if (counts.empty()) return ~0U;
    // Every definition of the name counts, shadowed ones included.
    counts.clear();
    for (unsigned int k = 0; k < macro_names._count; ++k) {
      const char *const entry = macro_names._images[k]._data;
      if (std::strlen(entry) == name_len && !std::strncmp(entry, ss, name_len))
        counts.push_back((unsigned char)entry[name_len + 1]);
    }
    std::sort(counts.begin(), counts.end());
    const Lumo<char> name = text_of(ss, s_open);
    const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
    if (counts.size() == 1)
      fail_compile(ex, "Function '%s()': Number of specified arguments (%u) does not match macro declaration (defined "
                   "for %u argument%s),", name._data, count, counts[0], counts[0] == 1 ? "" : "s");
    std::string list;
    // Lists all counts but the last one, so that the sorted counts 1, 2 and 4 read as "1,2 or 4".
    for (std::size_t k = 0; k + 1 < counts.size(); ++k) {
      if (k) list += ",";
      list += std::to_string(counts[k]);
    }
    fail_compile(ex, "Function '%s()': Number of specified arguments (%u) does not match macro declaration (defined "
                 "for %s or %u arguments),", name._data, count, list.c_str(), counts.back());
  }
  // Expansion: every argument code replaced by the argument's text.
  const char *const body = macro_bodies._images[found]._data;
  std::string expanded;
  expanded.reserve(std::strlen(body) + 64);
  std::vector<std::string> texts(count);
  for (unsigned int k = 0; k < count; ++k) {
    char *a = args[k].first;
    while (a < args[k].second && math::is_blank(*a)) ++a;
    texts[k].assign(a, args[k].second);
  }
  for (const char *p = body; *p; ++p) {
    const unsigned char b = (unsigned char)*p;
    // Bytes from 1 to count are argument codes. The inserted text is not scanned again, so nothing
    // in an argument is replaced a second time.
    if (b >= 1 && b <= count) expanded += texts[b - 1];
    else expanded += *p;
  }
  // The sum runs over all expansions of this parser and not just one call, which ends a macro that
  // calls itself as well as a chain whose text keeps growing.
  macro_text_size += expanded.size();
  if (macro_text_size > max_macro_text_size) {
    const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
    fail_compile(ex, "Function '%s()': Macro expansions exceed %llu characters (infinite recursion?),",
                 macro_names._images[found]._data, (unsigned long long)max_macro_text_size);
  }
  Lumo<char> text((unsigned int)expanded.size() + 1, 1, 1, 1);
  std::memcpy(text._data, expanded.c_str(), expanded.size() + 1);
  // The expansion needs its own companions to the text. For each position prev holds the last
  // non-blank character up to and including it, and a blank while there is none.
  Lumo<char> prev(text._width, 1, 1, 1);
  char last = ' ';
  for (unsigned int k = 0; k + 1 < text._width; ++k) {
    if (!math::is_blank(text._data[k])) last = text._data[k];
    prev._data[k] = last;
  }
  prev._data[text._width - 1] = 0;
  Lumo<unsigned int> lev = get_level(text);

  // The parser compiles the expansion in place of its own text, and gets its text back on
  // every way out.
  struct swapper {
    mparser &mp;
    Lumo<char> &text, &prev;
    Lumo<unsigned int> &lev;
    const char *const saved_macro;
    char *const saved_start;
    swapper(mparser &p, Lumo<char> &t, Lumo<char> &pr, Lumo<unsigned int> &l, const char *macro)
        : mp(p), text(t), prev(pr), lev(l), saved_macro(p.substituted_macro), saved_start(p.operation_start) {
      // All three arrays must change together, because they are read at the same positions.
      // operation_start pointed into the old text and is set to the new one after the swap.
      mp.expr_text.swap(text);
      mp.prev_nonblank.swap(prev);
      mp.levels.swap(lev);
      mp.substituted_macro = macro;
      mp.operation_start = mp.expr_text._data;
    }
    // Runs on a normal return and when an error is raised during the compilation. Nested calls
    // undo their swaps in reverse order, so each level finds its own text again.
    ~swapper() {
      mp.expr_text.swap(text);
      mp.prev_nonblank.swap(prev);
      mp.levels.swap(lev);
      mp.substituted_macro = saved_macro;
      mp.operation_start = saved_start;
    }
  } swap_guard(*this, text, prev, lev, macro_names._images[found]._data);
  // expr_text is the expansion by now. The reference pointer is passed on, so a macro whose body
  // is a readable place can stand on the left of a compound assignment.
  return compile(expr_text._data, expr_text._data + expr_text._width - 1, st.depth + 1, st.p_ref, st.is_single);
}

//------------------------------------------------------------------
// Names.
//------------------------------------------------------------------
unsigned int mparser::compile_name(state &st) {
  // Looks a name up among the values the user has assigned and raises an error when it is not
  // found. The comparisons read up to the terminating zero at se.
  char *const ss = st.ss, *const se = st.se;
  const unsigned int n = st.length();
  if (!std::strcmp(ss, "interpolation")) return default_interpolation();
  if (!std::strcmp(ss, "boundary")) return default_boundary();
  // One-letter names are found through their character code, the same split that
  // compile_variable_write uses when it stores them.
  if (n == 1) {
    if ((unsigned char)*ss < 128 && reserved_overrides._data[(unsigned char)*ss] != ~0U)
      return reserved_overrides._data[(unsigned char)*ss];
  } else {
    const int k = variable_index(ss);
    if (k >= 0) return variable_slots._data[k];
  }
  const Lumo<char> text = text_of(ss, se);
  // A text that has the form of a name is reported as an undefined variable. Anything else is an
  // unrecognised item, or a function call when it has a '(' and ends with ')', as in `foo(1)`.
  if (math::is_valid_name(ss, se)) {
    const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
    fail_compile(ex, "Undefined variable '%s'", text._data);
  }
  operation_label = se[-1] == ')' && std::memchr(ss, '(', n) ? "function call" : "item";
  const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
  fail_compile(ex, "Unrecognized %s '%s'", operation_label, text._data);
}

}  // namespace lumo_library
