// The expression parser: construction, per-thread copies, the end block, slot allocation,
// code emission and the compile-time checks with their messages.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <omp.h>
#include <type_traits>
#include <vector>

#include "lumo/math/math_compile.h"

namespace lumo_library {

// Turns the text of an expression into lists of opcode records over a slot memory, then runs them.
// The main constructor normalises the text, fills the reserved slots and calls compile(), which
// takes slots from scalar(), vector() and constant() and emits records through the scalarN and
// vectorN functions; code_append() and code_insert() check them against the opcode table. The
// constructor then drops the compile-time tables and runs the begin code, so evaluation can start
// as soon as it returns. Per-thread copies own their slots but refer to the code, images and
// statistics of the source parser, which must outlive them. After the evaluations, end() is called
// on the source parser, since the copies carry no end code.
typedef Lumo<float>::_lumo_math_parser mparser;

//------------------------------------------------------------------
// The abort hook.
//------------------------------------------------------------------
namespace lumo {
namespace {
// Atomic, so that the hook can be replaced while other threads ask for their flag.
std::atomic<abort_flag_hook> the_abort_hook{nullptr};
// One flag shared by the callers that get none from a hook: setting it through the returned
// pointer would reach all of them.
bool never_aborted = false;
}  // namespace
void set_abort_flag_hook(abort_flag_hook hook) { the_abort_hook.store(hook); }
bool *abort_flag() {
  // Loaded once, so the null test and the call see the same hook even if it is replaced in
  // between. The result is a valid pointer in either case, and callers may read through it without
  // a test.
  const abort_flag_hook hook = the_abort_hook.load();
  bool *const flag = hook ? hook(nullptr) : nullptr;
  return flag ? flag : &never_aborted;
}
}  // namespace lumo

namespace {

// A record position beyond the end of every code list; one record before it is still no
// overflow, so break() can step onto it.
const mparser::record *break_position() {
  // The address is a multiple of the record size, hence aligned for a record, and stepping one
  // record past it does not wrap around either. A loop testing run_pos against its end therefore
  // stops there.
  const std::uintptr_t step = sizeof(mparser::record);
  return reinterpret_cast<const mparser::record *>((~std::uintptr_t(0) / step - 1) * step);
}


// Grows a one-row image to new_width values, keeping the values it has and zeroing the rest.
template<typename X>
void grow_row(Lumo<X> &img, std::uint64_t new_width) {
  // Widths are 32-bit, so a larger request must fail before the cast below cuts it. new_width must
  // not be below the present size, or the length to zero would wrap.
  if (new_width > 0xFFFFFFFFULL) throw LumoInstanceException("[frov_math_parser] Lumo<float>: Slot memory overflow.");
  Lumo<X> res((unsigned int)new_width, 1, 1, 1);
  const std::uint64_t n = img.size();
  if (n) std::memcpy((void *)res._data, (const void *)img._data, n * sizeof(X));
  std::memset((void *)(res._data + n), 0, (new_width - n) * sizeof(X));
  // The old buffer goes away with res, so a pointer into img taken before the call is stale
  // afterwards; callers keep slot indices instead.
  res.swap(img);
}

}  // namespace

//------------------------------------------------------------------
// Construction.
//------------------------------------------------------------------
mparser::_lumo_math_parser(const char *expression, const char *funcname, const Lumo<float> &img_input,
                           Lumo<float> *img_output, const LumoList<float> *list_inputs,
                           LumoList<float> *list_outputs, bool is_fill)
    : active_code(main_code), current_record(), run_end(nullptr), run_pos(nullptr), break_pos(break_position()),
      input_image(img_input), input_list(list_inputs ? *list_inputs : LumoList<float>::const_empty()),
      output_image(img_output ? *img_output : Lumo<float>::empty()),
      output_list(list_outputs ? *list_outputs : LumoList<float>::empty()), image_stats(own_image_stats),
      list_stats(own_list_stats), list_medians(own_list_medians), substituted_macro(nullptr), next_slot(0),
      median_slot(~0U), trace_indent(0), result_size(0), break_state(0), constant_count(0),
      may_run_parallel(true), filling_image(is_fill), needs_input_copy(false), result_ptr(nullptr),
      calling_name(funcname ? funcname : "lumo_math_parser"), operation_label(""), operation_start(nullptr),
      macro_text_size(0) {
  // current_record borrows the words of the record being run: run() just repoints its _data, so it
  // must not count as the owner of that memory.
  current_record._is_shared = true;
  // A null pointer or a zero-length string stops here; a text of blanks and ';' alone goes on and
  // reaches compile() as an empty range.
  if (!expression || !*expression)
    fail_compile(no_excerpt, "Empty expression.");

  // Leading and trailing blanks and ';' are no part of the expression.
  const char *s0 = expression;
  while (*s0 && ((signed char)*s0 <= ' ' || *s0 == ';')) ++s0;
  std::size_t len = std::strlen(s0);
  while (len > 1 && ((signed char)s0[len - 1] <= ' ' || s0[len - 1] == ';')) --len;
  if (len == 1 && ((signed char)*s0 <= ' ' || *s0 == ';')) len = 0;
  // Keeps len + 1, with the terminating zero, within the 32-bit width used below.
  if (len >= 0xFFFFFFF0U)
    fail_compile(no_excerpt, "Expression too long.");
  // The zero is part of the width, so the end of the text is at _width - 1 here, in the call of
  // compile() and in the excerpts.
  expr_text.assign((unsigned int)len + 1, 1, 1, 1);
  std::memcpy(expr_text._data, s0, len);
  expr_text._data[len] = 0;

  // Blanks become spaces; prev_nonblank keeps the last non-blank character at each position.
  prev_nonblank.assign(expr_text._width, 1, 1, 1);
  // For "a + b" the array becomes "aa++b": the space at index 1 takes the 'a' before it, the one
  // at index 3 the '+'.
  char last = ' ';
  for (std::size_t k = 0; k < len; ++k) {
    char &ch = expr_text._data[k];
    // Bytes from 0x80 up are negative as signed char, so they count as blanks and become spaces,
    // as control characters do.
    if ((signed char)ch <= ' ') {
      ch = ' ';
      prev_nonblank._data[k] = last;
    } else {
      prev_nonblank._data[k] = last = ch;
    }
  }
  prev_nonblank._data[len] = 0;
  // Computed after the blanks are replaced; level_at() indexes the result by position in
  // expr_text, so the text may not move or change length while compiling.
  levels = get_level(expr_text);

  // 34 of the 96 slots are reserved, which leaves 62 for the expression before the memory has to
  // grow.
  slots.assign(96, 1, 1, 1, 0.0);
  slot_kinds.assign(96, 1, 1, 1, 0);
  double *const s = slots._data;
  // Slots 0 to 10 hold their own number, 11 to 15 hold -1 to -5 and 16 holds 0.5. constant()
  // computes slot numbers from this layout, and slot_zero, slot_one, slot_minus_one and slot_half
  // name places in it, so they change together.
  for (unsigned int k = 0; k <= 10; ++k) s[k] = k;
  for (unsigned int k = 1; k <= 5; ++k) s[10 + k] = -(double)k;
  s[16] = 0.5;
  s[slot_t] = 0;
  s[slot_w] = input_image._width;
  s[slot_h] = input_image._height;
  s[slot_d] = input_image._depth;
  s[slot_s] = input_image._spectrum;
  s[slot_r] = input_image._is_shared ? 1 : 0;
  // Multiplied as doubles: a 70000 x 70000 image has 4.9e9 values, more than 32 bits can count.
  s[slot_wh] = (double)input_image._width * (double)input_image._height;
  s[slot_whd] = s[slot_wh] * (double)input_image._depth;
  s[slot_whds] = s[slot_whd] * (double)input_image._spectrum;
  s[slot_l] = input_list._count;
  s[slot_e] = 2.718281828459045;
  s[slot_pi] = 3.141592653589793;
  s[slot_nan] = std::numeric_limits<double>::quiet_NaN();
  for (unsigned int k = 0; k < slot_x; ++k) slot_kinds._data[k] = kind_constant;
  // Each per-thread copy writes its own number here, so the slot may not count as constant like
  // its neighbours. Being below reserved_slots it is still not reusable as a result slot, although
  // its kind is temporary.
  slot_kinds._data[slot_t] = kind_temporary;
  // The coordinates change with each evaluation, so they are not constant, and the protected kind
  // keeps the emitters from taking them as result slots.
  for (unsigned int k = slot_x; k <= slot_c; ++k) slot_kinds._data[k] = kind_protected;
  next_slot = reserved_slots;
  variable_slots.assign(8, 1, 1, 1, 0U);
  reserved_overrides.assign(128, 1, 1, 1, ~0U);

  operation_label = "";
  operation_start = expr_text._data;
  // The result is kept as an index, because the slot memory may be reallocated several times
  // during compilation and once more by the trimming below.
  const unsigned int ind_result = compile(expr_text._data, expr_text._data + expr_text._width - 1, 0, nullptr, false);

  // A computed result starts as NaN (reserved slots such as the thread number keep their value).
  if (!is_const(ind_result) && ind_result >= reserved_slots) {
    // The values of a vector follow its head, at ind_result + 1 to ind_result + n; vector() has
    // already put NaN in the head.
    if (is_vector(ind_result))
      for (unsigned int k = 1, n = size(ind_result); k <= n; ++k) slots._data[ind_result + k] = std::nan("");
    else
      slots._data[ind_result] = std::nan("");
  }
  // 0 for a scalar, n for a vector of n values. It has to be read before _clear_compile_state()
  // empties slot_kinds.
  result_size = size(ind_result);

  // A memory at least twice as large as needed is trimmed, so per-thread copies stay small.
  if (slots._width >= 256 && slots._width - next_slot >= slots._width / 2) {
    // A vector of 100 values requested at slot 40 of 96 grows the memory to 100 + 2 * 96 = 292
    // slots with next_slot at 141; the 151 spare ones are more than half, so 141 slots are kept.
    Lumo<double> trimmed(next_slot, 1, 1, 1);
    std::memcpy(trimmed._data, slots._data, sizeof(double) * next_slot);
    trimmed.swap(slots);
  }
  // Taken once the buffer is final. For a vector it points to the head, so the values start at
  // result_ptr[1].
  result_ptr = slots._data + ind_result;
  _clear_compile_state();

  // The begin code runs once, at coordinates 0, on this parser's slots. Copies made later start
  // from the values it leaves there.
  if (begin_code._count) {
    double *const sb = slots._data;
    sb[slot_x] = sb[slot_y] = sb[slot_z] = sb[slot_c] = 0;
    run_end = begin_code._images + begin_code._count;
    run(begin_code._images);
  }
  // operator() passes just the first record to run(), so run_end has to stand at the end of the
  // main code before the first evaluation.
  run_end = active_code._images + active_code._count;
}

// After this, kind(), size(), level_at() and the excerpt functions have no tables to read, and no
// more code can be emitted. The parser can only be run.
void mparser::_clear_compile_state() {
  slot_kinds.assign();
  constant_values.assign();
  constant_slots.assign();
  levels.assign();
  variable_slots.assign();
  reserved_overrides.assign();
  expr_text.assign();
  prev_nonblank.assign();
  variable_names.assign();
  macro_names.assign();
  macro_bodies.assign();
  current_record.assign();
  // Emptying the record also resets its state, so it is marked as borrowing again before run()
  // points it at code.
  current_record._is_shared = true;
}

// An empty parser that can still be evaluated: with no records the loop in run() ends at once and
// operator() returns slot 0, which is 0.
mparser::_lumo_math_parser()
    : active_code(main_code), current_record(), run_end(nullptr), run_pos(nullptr), break_pos(break_position()),
      input_image(Lumo<float>::const_empty()), input_list(LumoList<float>::const_empty()), output_image(Lumo<float>::empty()),
      output_list(LumoList<float>::empty()), image_stats(own_image_stats), list_stats(own_list_stats),
      list_medians(own_list_medians), substituted_macro(nullptr), next_slot(0), median_slot(~0U), trace_indent(0),
      result_size(0), break_state(0), constant_count(0), may_run_parallel(true), filling_image(false),
      needs_input_copy(false), result_ptr(nullptr), calling_name(nullptr), operation_label(""),
      operation_start(nullptr), macro_text_size(0) {
  current_record._is_shared = true;
  // All reserved slots must exist even without code, because operator() writes the four
  // coordinates at 30 to 33.
  slots.assign(reserved_slots, 1, 1, 1, 0.0);
  result_ptr = slots._data;
  run_end = main_code._images;
}

// The slots are copied as they stand, including what the begin code left, while run_end and
// active_code lead into the source's records. begin_code and end_code stay empty, so end() on a
// copy returns without doing anything.
mparser::_lumo_math_parser(const _lumo_math_parser &mp, const unsigned int thread)
    : slots(mp.slots, false), active_code(mp.active_code), current_record(), run_end(mp.run_end), run_pos(nullptr),
      break_pos(mp.break_pos), input_image(mp.input_image), input_list(mp.input_list),
      output_image(mp.output_image), output_list(mp.output_list), image_stats(mp.image_stats),
      list_stats(mp.list_stats), list_medians(mp.list_medians), substituted_macro(nullptr), next_slot(mp.next_slot),
      median_slot(mp.median_slot), trace_indent(0), result_size(mp.result_size), break_state(0),
      constant_count(0), may_run_parallel(mp.may_run_parallel), filling_image(mp.filling_image),
      needs_input_copy(mp.needs_input_copy), result_ptr(nullptr), calling_name(nullptr), operation_label(""),
      operation_start(nullptr), macro_text_size(0) {
  current_record._is_shared = true;
  // The source's pointer leads into the source's slots; its offset there gives the same slot in
  // this copy.
  result_ptr = slots._data + (mp.result_ptr - mp.slots._data);
  if (slots._width > slot_t) slots._data[slot_t] = thread;
}

// Outside a parallel region the thread number is 0, so a plain copy counts as thread 0.
mparser::_lumo_math_parser(const _lumo_math_parser &mp)
    : _lumo_math_parser(mp, (unsigned int)omp_get_thread_num()) {}

mparser::~_lumo_math_parser() {}

// Runs on this parser's slots, not on those of the per-thread copies, whose memory is separate.
void mparser::end() {
  if (!end_code._count) return;
  double *const s = slots._data;
  // The end code sees the coordinates of the last value: x = 9 and y = 4 for a 10 x 5 image.
  // Without image data they are 0 rather than -1.
  if (input_image._data) {
    s[slot_x] = input_image._width - 1.0;
    s[slot_y] = input_image._height - 1.0;
    s[slot_z] = input_image._depth - 1.0;
    s[slot_c] = input_image._spectrum - 1.0;
  } else {
    s[slot_x] = s[slot_y] = s[slot_z] = s[slot_c] = 0;
  }
  // The main code's end is put back afterwards (also when the end code fails), so that a later
  // evaluation runs the main code and only it.
  struct restore {
    _lumo_math_parser &mp;
    ~restore() { mp.run_end = mp.active_code._images + mp.active_code._count; }
  } guard{*this};
  run_end = end_code._images + end_code._count;
  run(end_code._images);
}

//------------------------------------------------------------------
// Slots and constants.
//------------------------------------------------------------------
unsigned int mparser::scalar() {
  // Doubles the memory, 96 to 192 to 384, up to the limit. Slots added by grow_row() are zero, and
  // kind 0 is kind_temporary, so they start as temporaries unless the caller sets another kind.
  // Pointers into slots or slot_kinds are stale after any call that may allocate.
  if (next_slot >= slots._width) {
    const std::uint64_t width = std::min<std::uint64_t>(2 * (std::uint64_t)slots._width, max_slots + 1);
    if (next_slot >= max_slots) {
      const excerpt ex = excerpt_at(operation_start, nullptr);
      fail_compile(ex, "%s%s Too many values for the slot memory,", operation_label, label_colon());
    }
    grow_row(slots, width);
    grow_row(slot_kinds, width);
  }
  return next_slot++;
}

unsigned int mparser::vector(const std::uint64_t n) {
  // A vector takes n + 1 slots, the head and its values, so index next_slot + n must exist. With
  // next_slot 90 of 96, five values end at 95 and fit; six need slot 96 and make the memory grow
  // to 6 + 192 = 198.
  if ((std::uint64_t)next_slot + n >= slots._width) {
    if ((std::uint64_t)next_slot + n + 1 > max_slots) {
      const excerpt ex = excerpt_at(operation_start, nullptr);
      fail_compile(ex, "%s%s Invalid construction of a vector of %llu values (exceeds the slot memory),",
                   operation_label, label_colon(), (unsigned long long)n);
    }
    const std::uint64_t width = std::min<std::uint64_t>(n + 2 * (std::uint64_t)slots._width, max_slots);
    grow_row(slots, width);
    grow_row(slot_kinds, width);
  }
  const unsigned int p = next_slot;
  slots._data[p] = std::nan("");
  // The kind encodes the size: 4 for three values, 2 for a single one, the smallest kind that
  // is_vector() accepts. n must be at least 1, as n = 0 would give 1, which is kind_constant;
  // check_vector0() rejects that size.
  slot_kinds._data[p] = (int)(n + 1);
  next_slot += n + 1;
  return p;
}

unsigned int mparser::vector(const std::uint64_t n, const double value) {
  const unsigned int p = vector(n);
  // Fills the values after the head and leaves the NaN in the head.
  std::fill(slots._data + p + 1, slots._data + p + 1 + n, value);
  return p;
}

unsigned int mparser::constant(const double value) {
  // NaN goes first because its comparisons are false, which the bisection below could not order.
  if (std::isnan(value)) return slot_nan;
  // Small integers need no new slot: 7 is in slot 7 and -3 in slot 10 + 3 = 13. -0.0 also passes
  // the test and gives slot 0, so its sign is dropped.
  if (value >= -5 && value <= 10 && value == std::trunc(value))
    return value >= 0 ? (unsigned int)value : (unsigned int)(10 - value);
  if (value == 0.5) return 16;
  int ind = -1;
  // Equal values share one slot, which is why a constant slot may not be written later. Once 1024
  // values are cached the lookup is skipped too, and each call that gets here takes a new slot,
  // even for a known value.
  if (constant_count < 1024) {
    // Bisection in the ascending cache.
    unsigned int lo = 0, hi = constant_count;
    while (lo < hi) {
      const unsigned int mid = (lo + hi) / 2;
      if (constant_values._data[mid] < value) lo = mid + 1;
      else hi = mid;
    }
    if (lo < constant_count && constant_values._data[lo] == value) {
      // 0 can stand for "no slot yet", since slot 0 is reserved for the value 0, which does not
      // reach the cache.
      if (constant_slots._data[lo]) return constant_slots._data[lo];
    } else {
      if (constant_count == constant_values._width) {
        const std::uint64_t width = constant_values._width ? 2 * (std::uint64_t)constant_values._width : 16;
        grow_row(constant_values, width);
        grow_row(constant_slots, width);
      }
      // Both arrays shift together to stay parallel and ascending: inserting 12 into {11, 20}
      // gives lo = 1 and moves 20 up one place.
      std::memmove(constant_values._data + lo + 1, constant_values._data + lo,
                   sizeof(double) * (constant_count - lo));
      std::memmove(constant_slots._data + lo + 1, constant_slots._data + lo,
                   sizeof(unsigned int) * (constant_count - lo));
      constant_values._data[lo] = value;
      constant_slots._data[lo] = 0;
      ++constant_count;
    }
    ind = (int)lo;
  }
  const unsigned int p = scalar();
  slots._data[p] = value;
  slot_kinds._data[p] = kind_constant;
  // Recorded after scalar() has succeeded; ind is still -1 when the cache was full.
  if (ind >= 0) constant_slots._data[ind] = p;
  return p;
}

// The head's kind tells just the size, so whether a vector may be overwritten shows in the kinds
// of its values. More than 8 values count as not reusable without looking.
bool mparser::is_reusable_vector(const unsigned int slot) const {
  const unsigned int n = size(slot);
  if (!n || n > 8) return false;
  for (unsigned int k = 1; k <= n; ++k)
    if (slot_kinds._data[slot + k] != kind_temporary) return false;
  return true;
}

//------------------------------------------------------------------
// Records.
//------------------------------------------------------------------
mparser::record mparser::make_record(std::initializer_list<unsigned long> words) {
  // A record is one column, so its height is the number of words, the length check_record()
  // compares with the layout.
  record rec(1, (unsigned int)words.size(), 1, 1);
  unsigned long *p = rec._data;
  for (const unsigned long w : words) *(p++) = w;
  return rec;
}

// The words are moved into the list, not copied, so the caller's rec may not be used as a record
// afterwards.
void mparser::code_append(record &rec) {
  check_record(rec._data, rec._height);
  rec.move_to(active_code);
}

void mparser::code_append(std::initializer_list<unsigned long> words) {
  record rec = make_record(words);
  code_append(rec);
}

void mparser::code_insert(record &rec, const unsigned int pos) {
  check_record(rec._data, rec._height);
  rec.move_to(active_code, pos);
}

// The list must hold at least one record, because the position is computed without a test.
void mparser::code_remove_last() { active_code.remove(active_code._count - 1); }

// active_code is a reference and cannot be bound to another list. Exchanging the contents lets the
// emitters fill a different list, and a second swap puts the main code back.
void mparser::code_swap(LumoList<unsigned long> &a, LumoList<unsigned long> &b) { a.swap(b); }

double mparser::fold(const mp_func op, std::initializer_list<unsigned long> args) {
  // Word 1 names slot 0 just to complete the layout: storing the result is the work of run(), so
  // calling the opcode directly leaves that slot alone. The 16 words leave room for 14 operands.
  unsigned long words[16] = {(unsigned long)op, 0};
  unsigned int k = 2;
  for (const unsigned long a : args) words[k++] = a;
  check_record(words, k);
  unsigned long *const saved = current_record._data;
  current_record._data = words;
  const double value = op(*this);
  current_record._data = saved;
  return value;
}

double mparser::fold(const std::vector<unsigned long> &words) {
  check_record(words.data(), (unsigned int)words.size());
  unsigned long *const saved = current_record._data;
  // Opcodes find their operands through current_record, whose words are not const; the cast lends
  // it the vector's memory for this one call.
  current_record._data = const_cast<unsigned long *>(words.data());
  // The record is put back also when the opcode fails (kth() of nothing).
  struct restore {
    mparser &mp;
    unsigned long *words;
    ~restore() { mp.current_record._data = words; }
  } guard{*this, saved};
  return ((mp_func)words[0])(*this);
}

//------------------------------------------------------------------
// Emitters.
//------------------------------------------------------------------

unsigned int mparser::scalar0(const mp_func op) {
  const unsigned int r = scalar();
  code_append({LUMO_MP_W(op), r});
  return r;
}

unsigned int mparser::scalar1(const mp_func op, const unsigned int a) {
  // The result may go over a temporary operand, because run() stores the value after the opcode
  // has read its operands. A copy is excepted: it must end in a slot of its own, or the original
  // and the copy would be the same.
  const unsigned int r = op != mp_copy && is_reusable(a) ? a : scalar();
  code_append({LUMO_MP_W(op), r, a});
  return r;
}

unsigned int mparser::scalar2(const mp_func op, const unsigned int a, const unsigned int b) {
  // With a temporary a in slot 40 and the constant 2, the record is {op, 40, 40, 2} and no slot is
  // taken. A constant, variable or reserved operand is not overwritten.
  const unsigned int r = is_reusable(a) ? a : is_reusable(b) ? b : scalar();
  code_append({LUMO_MP_W(op), r, a, b});
  return r;
}

unsigned int mparser::scalar3(const mp_func op, const unsigned int a, const unsigned int b, const unsigned int c) {
  const unsigned int r = is_reusable(a) ? a : is_reusable(b) ? b : is_reusable(c) ? c : scalar();
  code_append({LUMO_MP_W(op), r, a, b, c});
  return r;
}

namespace {
// Gives the first operand slot that may take the result, or ~0U, upon which the callers take a new
// slot with scalar().
unsigned int first_reusable(const mparser &mp, std::initializer_list<unsigned int> args) {
  for (const unsigned int a : args)
    if (mp.is_reusable(a)) return a;
  return ~0U;
}
}  // namespace

unsigned int mparser::scalar4(const mp_func op, const unsigned int a, const unsigned int b, const unsigned int c,
                              const unsigned int d) {
  unsigned int r = first_reusable(*this, {a, b, c, d});
  if (r == ~0U) r = scalar();
  code_append({LUMO_MP_W(op), r, a, b, c, d});
  return r;
}

unsigned int mparser::scalar5(const mp_func op, const unsigned int a, const unsigned int b, const unsigned int c,
                              const unsigned int d, const unsigned int e) {
  unsigned int r = first_reusable(*this, {a, b, c, d, e});
  if (r == ~0U) r = scalar();
  code_append({LUMO_MP_W(op), r, a, b, c, d, e});
  return r;
}

unsigned int mparser::scalar6(const mp_func op, const unsigned int a, const unsigned int b, const unsigned int c,
                              const unsigned int d, const unsigned int e, const unsigned int f) {
  unsigned int r = first_reusable(*this, {a, b, c, d, e, f});
  if (r == ~0U) r = scalar();
  code_append({LUMO_MP_W(op), r, a, b, c, d, e, f});
  return r;
}

unsigned int mparser::scalar7(const mp_func op, const unsigned int a, const unsigned int b, const unsigned int c,
                              const unsigned int d, const unsigned int e, const unsigned int f, const unsigned int g) {
  unsigned int r = first_reusable(*this, {a, b, c, d, e, f, g});
  if (r == ~0U) r = scalar();
  code_append({LUMO_MP_W(op), r, a, b, c, d, e, f, g});
  return r;
}

namespace {
// A scalar opcode applied to each of the n values of a vector result p: one record per value
// ({op, p + k, operands}, a vector operand taking its k-th value, a scalar one itself), or for
// more than 24 values one record of the mapping opcode map ({map, p, n, op, operands}).
struct operand {
  unsigned int slot;
  bool is_vector;
};
void append_mapped(mparser &mp, const mparser::mp_func map, const mparser::mp_func op, const unsigned int p,
                   const unsigned int n, std::initializer_list<operand> operands) {
  // Room for six operands after the opcode and the result.
  unsigned long words[8] = {LUMO_MP_W(op), p};
  unsigned int count = 2;
  for (const operand &o : operands) words[count++] = o.slot;
  // The mapped opcode takes these operands, in either form.
  mparser::check_record(words, count);
  // For n = 30, p = 40, a vector at 80 and a scalar at 60, the one record is {map, 40, 30, op, 80,
  // 60}: it holds the heads, and the walk over the values is left to map. Its length is count + 2.
  if (n > 24) {
    mparser::record rec(1, count + 2, 1, 1);
    rec._data[0] = LUMO_MP_W(map);
    rec._data[1] = p;
    rec._data[2] = n;
    rec._data[3] = LUMO_MP_W(op);
    std::copy(words + 2, words + count, rec._data + 4);
    mp.code_append(rec);
    return;
  }
  // For n = 3 the same operands give {op, 41, 81, 60}, {op, 42, 82, 60} and {op, 43, 83, 60}. The
  // result may share a vector operand's slots, as step k reads that vector at k alone, before
  // value k is stored.
  for (unsigned int k = 1; k <= n; ++k) {
    mparser::record rec(1, count, 1, 1);
    rec._data[0] = LUMO_MP_W(op);
    rec._data[1] = p + k;
    unsigned int i = 2;
    for (const operand &o : operands) rec._data[i++] = o.slot + (o.is_vector ? k : 0);
    mp.code_append(rec);
  }
}
}  // namespace

unsigned int mparser::vector1_v(const mp_func op, const unsigned int a) {
  // A scalar comes back as it is and no code is emitted, so the caller has to check the type to
  // get an error.
  if (!is_vector(a)) return a;
  const unsigned int n = size(a), p = is_reusable_vector(a) ? a : vector(n);
  append_mapped(*this, mp_vector_map_v, op, p, n, {{a, true}});
  return p;
}

unsigned int mparser::vector2_vv(const mp_func op, const unsigned int a, const unsigned int b) {
  if (!is_vector(a)) return a;
  // The size comes from a alone, so b must be a vector of the same size; either may receive the
  // result.
  const unsigned int n = size(a), p = is_reusable_vector(a) ? a : is_reusable_vector(b) ? b : vector(n);
  append_mapped(*this, mp_vector_map_vv, op, p, n, {{a, true}, {b, true}});
  return p;
}

unsigned int mparser::vector2_vs(const mp_func op, const unsigned int a, const unsigned int b) {
  if (!is_vector(a)) return a;
  const unsigned int n = size(a), p = is_reusable_vector(a) ? a : vector(n);
  append_mapped(*this, mp_vector_map_vs, op, p, n, {{a, true}, {b, false}});
  return p;
}

unsigned int mparser::vector2_sv(const mp_func op, const unsigned int a, const unsigned int b) {
  // The vector is the second operand here, so it decides the size and is the one that may be
  // reused, while the opcode still gets a as its first operand.
  if (!is_vector(b)) return b;
  const unsigned int n = size(b), p = is_reusable_vector(b) ? b : vector(n);
  append_mapped(*this, mp_vector_map_sv, op, p, n, {{a, false}, {b, true}});
  return p;
}

unsigned int mparser::vector3_vss(const mp_func op, const unsigned int a, const unsigned int b, const unsigned int c) {
  if (!is_vector(a)) return a;
  const unsigned int n = size(a), p = is_reusable_vector(a) ? a : vector(n);
  append_mapped(*this, mp_vector_map_vss, op, p, n, {{a, true}, {b, false}, {c, false}});
  return p;
}

// The values of p are changed in place. They are not among the operands, so op can find the value
// to change only through its result word, p + k. p is written whatever its kind.
void mparser::self_vector_s(const unsigned int p, const mp_func op, const unsigned int a) {
  if (!is_vector(p)) return;
  append_mapped(*this, mp_self_map_vector_s, op, p, size(p), {{a, false}});
}

void mparser::self_vector_v(const unsigned int p, const mp_func op, const unsigned int a) {
  if (!is_vector(p)) return;
  append_mapped(*this, mp_self_map_vector_v, op, p, size(p), {{a, true}});
}

unsigned int mparser::vector_copy(const unsigned int a) {
  // a must be a vector. The copy's values are new temporaries even when those of a are variables,
  // so later operations may overwrite the copy and leave a intact.
  const unsigned int n = size(a), p = vector(n);
  slot_kinds._data[p] = slot_kinds._data[a];
  code_append({LUMO_MP_W(mp_vector_copy), p, a, n});
  return p;
}

//------------------------------------------------------------------
// Messages and checks.
//------------------------------------------------------------------
Lumo<char> mparser::calling_function_s() const {
  const char *const name = calling_name ? calling_name : "";
  const bool is_macro = substituted_macro && *substituted_macro;
  // The fixed text around the two names is 35 characters plus the zero, within the 48; a plain
  // "()" with its zero needs 3 of the 4.
  const std::size_t n = std::strlen(name) + (is_macro ? std::strlen(substituted_macro) + 48 : 4);
  Lumo<char> res((unsigned int)n, 1, 1, 1);
  if (is_macro) std::snprintf(res._data, n, "%s(): When substituting function '%s()'", name, substituted_macro);
  else std::snprintf(res._data, n, "%s()", name);
  return res;
}

Lumo<char> mparser::s_type(const unsigned int slot) const {
  // "vector" and the ten digits of the largest 32-bit size fit with the zero.
  Lumo<char> res(24, 1, 1, 1);
  if (is_scalar(slot)) std::strcpy(res._data, "scalar");
  else std::snprintf(res._data, res._width, "vector%u", size(slot));
  return res;
}

// Puts back the character saved from se, so that the text reads on past the sub-expression. The
// shortening then alters expr_text itself, so this is for the way to a failing compile, not for
// looking ahead.
mparser::excerpt mparser::excerpt_of(char *const ss, char *const se, const char saved_char) {
  *se = saved_char;
  char *const base = expr_text._data;
  const std::ptrdiff_t off = ss - base;
  // The excerpt starts up to 4 characters early for context: offset 10 starts at 6 with "..." in
  // front, offset 3 at the beginning without it.
  char *const s0 = base + (off > 4 ? off - 4 : 0);
  const bool is_after = se < base + expr_text._width - 1;
  lumo::strellipsize(s0, 64, true);
  return {s0 > base ? "..." : "", s0, is_after ? "..." : ""};
}

// Compiler errors that name a position only: the whole text is cut to 64 characters first, the
// excerpt then runs from 4 characters before start to the next terminating zero.
mparser::excerpt mparser::excerpt_at(const char *const start, const char *const end) {
  char *const base = expr_text._data;
  const char *const text_end = base + expr_text._width - 1;
  lumo::strellipsize(base, 64, true);
  // Without a start the excerpt begins at the start of the text.
  const std::ptrdiff_t off = start ? start - base : 0;
  char *const s0 = base + (off > 4 ? off - 4 : 0);
  bool is_after;
  if (end) {
    is_after = end < text_end;
  } else {
    // A zero found before the end of the text means that something follows which is not shown,
    // whether the shortening put it there or it was there before.
    const char *z = s0;
    while (*z) ++z;
    is_after = z < text_end;
  }
  return {s0 > base ? "..." : "", s0, is_after ? "..." : ""};
}

namespace {
const char *ordinal(const unsigned int n_arg, const bool is_function, const bool is_matrix) {
  static const char *const words[] = {"", "First ", "Second ", "Third ", "Fourth ", "Fifth ", "Sixth ", "Seventh ",
                                      "Eighth ", "Ninth "};
  // With no argument number the ordinal is empty, and noun() then supplies the capital letter:
  // "Argument" instead of "Second argument". The words end in a space so that they join directly.
  if (!n_arg) return "";
  if (!is_function) return n_arg == 1 ? "Left-hand " : "Right-hand ";
  if (is_matrix && n_arg >= 4) return "One ";
  return n_arg < 10 ? words[n_arg] : "One of the ";
}
const char *noun(const char *ordinal_word, const bool is_function) {
  const bool is_empty = !*ordinal_word;
  return is_function ? (is_empty ? "Argument" : "argument") : (is_empty ? "Operand" : "operand");
}
}  // namespace

void mparser::check_type(const unsigned int arg, const unsigned int n_arg, const unsigned int mode, const unsigned int N,
                         char *const ss, char *const se, const char saved_char) {
  // N = 0 accepts a vector of any size. N does not limit scalars: accept_any with N = 3 takes a
  // scalar or a vector of exactly 3 values.
  const bool is_ok = ((mode & accept_scalar) && is_scalar(arg)) ||
                     ((mode & accept_vector) && is_vector(arg) && (!N || size(arg) == N));
  if (is_ok) return;
  // Labels that begin with 'F' are treated as those of functions, which have numbered arguments;
  // the others get left-hand and right-hand operands.
  const bool is_function = *operation_label == 'F';
  const char *const s_arg = ordinal(n_arg, is_function, false);
  char expected[64];
  if (mode == accept_scalar) std::strcpy(expected, "'scalar'");
  else if (mode == accept_vector) {
    if (N) std::snprintf(expected, sizeof(expected), "'vector%u'", N);
    else std::strcpy(expected, "'vector'");
  } else {
    if (N) std::snprintf(expected, sizeof(expected), "'scalar' or 'vector%u'", N);
    else std::strcpy(expected, "'scalar' or 'vector'");
  }
  const Lumo<char> type = s_type(arg);
  const excerpt ex = excerpt_of(ss, se, saved_char);
  fail_compile(ex, "%s%s %s%s has invalid type '%s' (should be %s),", operation_label, label_colon(), s_arg,
               noun(s_arg, is_function), type._data, expected);
}

unsigned int mparser::check_matrix_square(const unsigned int arg, const unsigned int n_arg, char *const ss,
                                          char *const se, const char saved_char) {
  check_type(arg, n_arg, accept_vector, 0, ss, se, saved_char);
  // The root is rounded, then squared in 64 bits to test it: 9 values give side 3, while 10 also
  // round to 3 and fail because 3 * 3 is not 10.
  const unsigned int v = size(arg), side = (unsigned int)(std::sqrt((float)v) + 0.5f);
  if ((std::uint64_t)side * side == v) return side;
  const bool is_function = *operation_label == 'F';
  const char *const s_arg = ordinal(n_arg, is_function, true);
  const Lumo<char> type = s_type(arg);
  const excerpt ex = excerpt_of(ss, se, saved_char);
  fail_compile(ex, "%s%s %s%s (of type '%s') cannot be considered as a square matrix,", operation_label, label_colon(),
               s_arg, noun(s_arg, is_function), type._data);
}

void mparser::check_constant(const unsigned int arg, const unsigned int n_arg, const unsigned int mode, char *const ss,
                             char *const se, const char saved_char) {
  check_type(arg, n_arg, accept_scalar, 0, ss, se, saved_char);
  if (is_const(arg)) {
    const double value = slots._data[arg];
    // The integer modes accept a value only if the conversion to int32 gives it back unchanged, so
    // 2.5 fails. positive_constant accepts 0, strictly_positive_constant starts at 1, and
    // any_constant ignores this test.
    const bool is_int = value == (double)math::to_int32(value);
    if (mode == any_constant ||
        (is_int && (mode == integer_constant || (mode == positive_constant && value >= 0) ||
                    (mode == strictly_positive_constant && value >= 1))))
      return;
  }
  const char *const s_arg = ordinal(n_arg, true, false);
  // These follow "is not a" in the message, so the "n" of the first completes "an integer
  // constant". They are indexed by mode, hence the assertion below.
  static const char *const what[] = {"", "n integer", " positive integer", " strictly positive integer"};
  static_assert(strictly_positive_constant == 3, "what[] follows the constant modes");
  const Lumo<char> type = s_type(arg);
  const excerpt ex = excerpt_of(ss, se, saved_char);
  fail_compile(ex, "%s%s %s%s (of type '%s') is not a%s constant,", operation_label, label_colon(), s_arg,
               noun(s_arg, true), type._data, what[mode < 4 ? mode : 0]);
}

void mparser::check_list(const bool is_out, char *const ss, char *const se, const char saved_char) {
  if (is_out ? output_list._count : input_list._count) return;
  const excerpt ex = excerpt_of(ss, se, saved_char);
  fail_compile(ex, "%s%s Invalid call with an empty image list,", operation_label, label_colon());
}

void mparser::check_vector0(const unsigned int dim, char *const ss, char *const se, const char saved_char) {
  // ~0U is how pixel_vector_size() reports a list index that is not constant: the size is unknown
  // while compiling, and a vector needs a fixed number of slots.
  if (dim && dim != ~0U) return;
  const excerpt ex = excerpt_of(ss, se, saved_char);
  if (!dim)
    fail_compile(ex, "%s%s Invalid construction of a 0-dimensional vector,", operation_label, label_colon());
  fail_compile(ex, "%s%s Invalid construction of a vector with possible dynamic size,", operation_label, label_colon());
}

void mparser::fail_compile(const excerpt &ex, const char *format, ...) const {
  std::va_list ap, measure;
  va_start(ap, format);
  // The arguments are read twice, to measure and to write, and a va_list cannot be read again
  // after use, so measuring takes a copy.
  va_copy(measure, ap);
  const int n = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // A formatting failure gives a negative n; the message is then empty but still terminated.
  std::vector<char> details((std::size_t)std::max(n, 0) + 1);
  std::vsnprintf(details.data(), details.size(), format, ap);
  va_end(ap);
  if (!ex.text)
    throw LumoArgumentException("[frov_math_parser] Lumo<%s>::%s: %s", "float", calling_function_s()._data,
                                details.data());
  // The expression text goes in as an argument, not as part of the format, so a '%' in it is
  // printed as it is.
  throw LumoArgumentException("[frov_math_parser] Lumo<%s>::%s: %s in expression '%s%s%s'.", "float",
                              calling_function_s()._data, details.data(), ex.before, ex.text, ex.after);
}

void mparser::fail_run(const char *format, ...) {
  // Static, so it has no calling name or expression to report. Details beyond 1023 characters are
  // cut.
  char details[1024];
  std::va_list ap;
  va_start(ap, format);
  std::vsnprintf(details, sizeof(details), format, ap);
  va_end(ap);
  throw LumoArgumentException("[frov_math_parser] Lumo<%s>: %s", "float", details);
}

//------------------------------------------------------------------
// The one table of opcodes: names for listings, and the layouts every record is checked against.
//------------------------------------------------------------------
namespace {
// Detects at compile time whether a layout has a member named height, the index of the word in
// which a variable record stores its own length; -1 stands for none.
template<typename W, typename = void>
struct height_word {
  static constexpr int value = -1;
};
template<typename W>
struct height_word<W, std::void_t<decltype(W::height)>> {
  static constexpr int value = (int)W::height;
};

// For an opcode of variable length, fixed_words is the minimum number of words, otherwise the
// exact one.
struct opcode_info {
  mparser::mp_func op;
  const char *name, *family, *meaning, *words;
  unsigned int fixed_words;
  bool is_variable;
  int height_word;
};

// Built from the same list that declares the opcode functions, so a new entry there gets its row
// here and passes check_record() without a second edit.
const opcode_info opcode_table[] = {
#define LUMO_MP_OPCODE(name, family, shape, lanes, lane_fn, meaning, ...) \
  {&mparser::mp_##name, "mp_" #name, #family, meaning, #__VA_ARGS__, math::words::mp_##name::fixed_words, \
   math::words::mp_##name::is_variable, height_word<math::words::mp_##name>::value},
#include "lumo/math/math_opcodes.inc"
#undef LUMO_MP_OPCODE
};

// Sorted by address once, searched by bisection.
const opcode_info *info_of(const mparser::mp_func op) {
  static const std::vector<const opcode_info *> sorted = [] {
    std::vector<const opcode_info *> v;
    for (const opcode_info &e : opcode_table) v.push_back(&e);
    std::sort(v.begin(), v.end(), [](const opcode_info *a, const opcode_info *b) {
      // Compared as integers, because the language leaves the order of unrelated function pointers
      // unspecified.
      return (std::uintptr_t)a->op < (std::uintptr_t)b->op;
    });
    return v;
  }();
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), op, [](const opcode_info *e, const mparser::mp_func f) {
    return (std::uintptr_t)e->op < (std::uintptr_t)f;
  });
  // The bisection gives the first address not below op, so equality has to be tested: an address
  // that is no opcode gives null.
  return it != sorted.end() && (*it)->op == op ? *it : nullptr;
}
}  // namespace

const char *mparser::opcode_name(const mp_func op) {
  const opcode_info *const info = info_of(op);
  return info ? info->name : nullptr;
}

void mparser::check_record(const unsigned long *const words, const unsigned int height) {
  // run() calls word 0 and stores through word 1 without looking, so a record needs at least these
  // two.
  LUMO_MP_ASSERT(height >= 2);
  const opcode_info *const info = info_of((mp_func)words[0]);
  LUMO_MP_ASSERT(info != nullptr);
  if (!info->is_variable) {
    LUMO_MP_ASSERT(height == info->fixed_words);
  } else {
    LUMO_MP_ASSERT(height >= info->fixed_words);
    // A variable record that stores its length must store the true one, counting the opcode and
    // result words.
    LUMO_MP_ASSERT(info->height_word < 0 || words[info->height_word] == height);
  }
}

void math::internal_error(const char *const file, const int line, const char *const condition) {
  std::fprintf(stderr, "lumo: internal error at %s:%d: %s\n", file, line, condition);
  // Flushed by hand, since abort() ends the process without unwinding and need not write out
  // buffered streams.
  std::fflush(stderr);
  std::abort();
}

}  // namespace lumo_library
