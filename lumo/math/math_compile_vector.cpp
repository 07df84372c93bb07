// The compiler: vector functions (vector, size, reverse, shift, same, unref), sorting and
// searching (sort, find).
#include "lumo/lumo.h"

#include <algorithm>
#include <string>

#include "lumo/math/math_compile.h"

namespace lumo_library {

// The helpers of the function compilers (math_compile.h).
using namespace math;


//------------------------------------------------------------------
// vector(), vectorN(), vector<size expression>().
//------------------------------------------------------------------
unsigned int mparser::fn_vector(state &st, const function_entry &) {
  set_label(*this, st, "Function 'vector()'");
  // s_name_end sits just past the six letters of the name and s_open on the opening parenthesis,
  // so any text between them is a size. With vector(1,2) the two pointers meet and N is counted
  // from the values instead.
  char *const s_name_end = st.ss + 6, *const s_open = math::call_start(st) - 1;
  bool is_sized = false;
  std::uint64_t N = 0;
  if (s_open > s_name_end) {
    bool is_number = true;
    std::uint64_t value = 0;
    // Reads a plain decimal size without compiling it. The value is capped at max_slots + 1 at
    // each digit, so a very long number stays just above the limit instead of wrapping round to a
    // small size.
    for (const char *p = s_name_end; p < s_open && is_number; ++p) {
      if (*p < '0' || *p > '9') is_number = false;
      else value = std::min<std::uint64_t>(value * 10 + (std::uint64_t)(*p - '0'), max_slots + 1);
    }
    // A size of 0 is not taken here: it goes through the branch below, where the strictly positive
    // check refuses it.
    if (is_number && value) {
      N = value;
    } else {
      // Any other text is compiled as an expression. It has to end up constant, because the slots
      // of the result are reserved while compiling.
      const unsigned int n = compile(s_name_end, s_open, st.depth + 1, nullptr, st.is_single);
      check_constant(n, 0, strictly_positive_constant, st.ss, st.se, st.saved_char);
      N = (std::uint64_t)slots._data[n];
    }
    is_sized = true;
  }
  std::vector<unsigned long> values;
  // An empty call is accepted without reading arguments only when a size was given: vector4() has
  // no values, and its record holds just the four fixed words.
  if (!is_sized || !math::is_empty_call(st))
    for (const math::piece &arg : arguments(*this, st)) math::flatten(*this, compile_piece(*this, st, arg), values);
  if (!is_sized) {
    N = values.size();
    // The check takes an unsigned int, so a count of 0x7FFFFFFF or more is passed as ~0U rather
    // than being cut down to a smaller number.
    check_vector0(N >= 0x7FFFFFFFU ? ~0U : (unsigned int)N, st.ss, st.se, st.saved_char);
  }
  const unsigned int p = vector(N);
  // The third word is the length of the whole record and the fourth the size of the result, which
  // may differ from the number of values. vector3(1,2) gives length 4 + 2 = 6 and size 3.
  std::vector<unsigned long> words = {LUMO_MP_W(mp_vector_init), p, 4 + values.size(), N};
  words.insert(words.end(), values.begin(), values.end());
  record rec = math::record_of(words);
  code_append(rec);
  return p;
}

unsigned int mparser::fn_size(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  // The size is known from the slot's type, so the call becomes a constant. The argument is still
  // compiled to get that type, and the code it appends is kept.
  return constant(size(compile_piece(*this, st, arguments(*this, st, 1)[0])));
}

unsigned int mparser::fn_reverse(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const unsigned int a = compile_piece(*this, st, arguments(*this, st, 1)[0]);
  // A scalar is its own reverse: its slot is returned and no record is added.
  if (is_scalar(a)) return a;
  const unsigned int n = size(a), p = vector(n);
  code_append({LUMO_MP_W(mp_vector_reverse), p, a, n});
  return p;
}

unsigned int mparser::fn_shift(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const math::pieces args = arguments(*this, st, 3);
  // The omitted operands take constant slots, length 1 and boundary 0, so the record has the same
  // layout for every call.
  const unsigned int a = compile_piece(*this, st, args[0]), length = optional(*this, st, args, 1, slot_one),
                     boundary = optional(*this, st, args, 2, slot_zero);
  check_type(a, 1, accept_vector, 0, st.ss, st.se, st.saved_char);
  check_type(length, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
  check_type(boundary, 3, accept_scalar, 0, st.ss, st.se, st.saved_char);
  const unsigned int n = size(a), p = vector(n);
  code_append({LUMO_MP_W(mp_shift), p, a, n, length, boundary});
  return p;
}

unsigned int mparser::fn_same(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const math::pieces args = arguments(*this, st, 4);
  const unsigned int a = compile_piece(*this, st, args[0]);
  // This must come before args[1] is read, since a call with one argument has no such piece.
  if (args.size() < 2) math::compile_missing(*this, st);
  // Neither a nor b is checked for its type: both scalars and vectors are accepted, and their
  // sizes go into the record. An omitted count is the constant -1.
  const unsigned int b = compile_piece(*this, st, args[1]), count = optional(*this, st, args, 2, slot_minus_one),
                     is_case = optional(*this, st, args, 3, slot_one);
  check_type(count, 3, accept_scalar, 0, st.ss, st.se, st.saved_char);
  // The sizes are literal words: only the two slots may give the result their place.
  const unsigned int r = is_reusable(count) ? count : is_reusable(is_case) ? is_case : scalar();
  code_append({LUMO_MP_W(mp_vector_eq), r, a, size(a), b, size(b), count, is_case});
  return r;
}

// unref(a, b, ...): forgets variable definitions while compiling; no code.
unsigned int mparser::fn_unref(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  // Holds the slot of the last definition dropped; it becomes the value of the call, or slot_nan
  // if it is still no_slot at the end.
  unsigned int tracked = no_slot;
  char *s = math::call_start(st);
  char *const s_close = st.se - 1;
  // The names are cut at commas directly from the text, not compiled as arguments, because
  // compiling a variable would give its value and not its name.
  for (;;) {
    char *e = s;
    while (e < s_close && *e != ',') ++e;
    char *ns = s, *ne = e;
    while (ns < ne && math::is_blank(*ns)) ++ns;
    while (ne > ns && math::is_blank(ne[-1])) --ne;
    if (ns == ne) compile(ns, ne, st.depth + 1, nullptr, st.is_single);
    const std::string name(ns, ne);
    int code = -1;
    // A one-character name is its own code, so x is 120. Bytes from 128 up get -1 and are looked
    // up as variables, which keeps them from being used as an index here.
    if (name.size() == 1) code = (unsigned char)name[0] < 128 ? (unsigned char)name[0] : -1;
    else code = reserved_code(name.c_str());
    if (code >= 0) {
      tracked = reserved_overrides._data[code];
      reserved_overrides._data[code] = no_slot;
    } else {
      const int k = variable_index(name.c_str());
      if (k >= 0) {
        tracked = variable_slots._data[k];
        variable_names.remove((unsigned int)k);
        // variable_slots runs parallel to variable_names, so the same entry must be closed up or
        // later names would find the wrong slots. The count is already reduced: removing index 1
        // of 4 leaves 3, and slots 2 and 3 move to 1 and 2.
        for (unsigned int j = (unsigned int)k; j < variable_names._count; ++j)
          variable_slots._data[j] = variable_slots._data[j + 1];
      }
    }
    if (e >= s_close) break;
    s = e + 1;
  }
  return tracked == no_slot ? (unsigned int)slot_nan : tracked;
}

//------------------------------------------------------------------
// Sorting and searching.
//------------------------------------------------------------------
unsigned int mparser::fn_sort(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const math::pieces args = arguments(*this, st, 3);
  // A leading # selects the image form, in which the first argument is an index into the list and
  // the third an axis rather than a chunk size.
  const bool is_image = *math::call_start(st) == '#';
  if (is_image) {
    const unsigned int ind = compile(args[0].first + 1, args[0].second, st.depth + 1, nullptr, st.is_single);
    const unsigned int is_increasing = optional(*this, st, args, 1, slot_one),
                       axis = optional(*this, st, args, 2, slot_minus_one);
    check_type(is_increasing, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
    check_type(axis, 3, accept_scalar, 0, st.ss, st.se, st.saved_char);
    check_list(true, st.ss, st.se, st.saved_char);
    // Sorting an image yields no value: the record's result word and the returned slot are both
    // slot_nan.
    code_append({LUMO_MP_W(mp_image_sort), slot_nan, ind, is_increasing, axis});
    return slot_nan;
  }
  const unsigned int a = compile_piece(*this, st, args[0]), is_increasing = optional(*this, st, args, 1, slot_one),
                     chunk = optional(*this, st, args, 2, slot_one);
  check_type(a, 1, accept_vector, 0, st.ss, st.se, st.saved_char);
  check_type(is_increasing, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
  // The chunk must be constant, as it is tested against the size below and written into the record
  // as a literal. Being strictly positive, it also keeps the remainder from dividing by zero.
  check_constant(chunk, 3, strictly_positive_constant, st.ss, st.se, st.saved_char);
  const unsigned int n = size(a), c = (unsigned int)slots._data[chunk];
  // The vector must split into whole chunks: 12 values with a chunk of 3 pass, while with 5 the
  // remainder is 2 and compilation fails.
  if (n % c) {
    const Lumo<char> type = s_type(a);
    const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
    fail_compile(ex, "%s: Invalid specified chunk size (%u) for first argument ('%s'),", operation_label, c,
                 type._data);
  }
  const unsigned int p = vector(n);
  code_append({LUMO_MP_W(mp_sort), p, a, n, is_increasing, c});
  return p;
}

unsigned int mparser::fn_find(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const math::pieces args = arguments(*this, st, 4);
  const bool is_image = *math::call_start(st) == '#';
  unsigned int a;
  if (is_image) {
    // The index is compiled from just after the #; in this form a is the slot of an index, not of
    // the data to search.
    a = compile(args[0].first + 1, args[0].second, st.depth + 1, nullptr, st.is_single);
    check_list(false, st.ss, st.se, st.saved_char);
  } else {
    a = compile_piece(*this, st, args[0]);
    check_type(a, 1, accept_vector, 0, st.ss, st.se, st.saved_char);
  }
  if (args.size() < 2) math::compile_missing(*this, st);
  const unsigned int b = compile_piece(*this, st, args[1]), is_forward = optional(*this, st, args, 2, slot_one),
                     start = optional(*this, st, args, 3, slot_nan);
  check_type(is_forward, 3, accept_scalar, 0, st.ss, st.se, st.saved_char);
  check_type(start, 4, accept_scalar, 0, st.ss, st.se, st.saved_char);
  // Sizes are literal words; the omitted start is recognised by its slot number (slot_nan).
  const unsigned int r = scalar();
  // The opcode depends on where to search and on whether b is a scalar or a sequence. The list
  // forms carry no size for a, which is only an index here; size(b) is added only for a sequence.
  if (is_image) {
    if (is_scalar(b)) code_append({LUMO_MP_W(mp_list_find), r, a, b, is_forward, start});
    else code_append({LUMO_MP_W(mp_list_find_seq), r, a, b, size(b), is_forward, start});
  } else {
    if (is_scalar(b)) code_append({LUMO_MP_W(mp_find), r, a, size(a), b, is_forward, start});
    else code_append({LUMO_MP_W(mp_find_seq), r, a, size(a), b, size(b), is_forward, start});
  }
  return r;
}

}  // namespace lumo_library
