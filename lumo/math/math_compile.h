// Internal to lumo/math: the state of one compile call, the conversions every opcode shares,
// and the access to the operands of the record being run.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "lumo/math/math_parser.h"

namespace lumo_library {

// The sub-expression [ss, se) being compiled; a terminating zero stands at se for the duration
// of the call, saved_char holds what was there.
struct Lumo<float>::_lumo_math_parser::state {
  char *ss, *se;
  unsigned int depth;
  unsigned int *p_ref;
  bool is_single;
  char saved_char;
  unsigned int clevel, clevel1;
  unsigned int length() const { return (unsigned int)(se - ss); }
};

namespace math {

typedef Lumo<float>::_lumo_math_parser mparser;

// The one conversion of a double to a 32-bit integer (coordinates, list indices, counts):
// truncation toward zero, NaN gives 0, values beyond the range give its nearest end, so a huge
// coordinate stays outside every image instead of wrapping into it.
inline int to_int32(const double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return (int)v;
}
// The same for 64-bit offsets and the bitwise operators (the library's value rule).
inline std::int64_t to_int64(const double v) { return lumo::value_cast<std::int64_t>(v); }

// Remainder of a by n in [0, n), n > 0.
inline std::int64_t mod(const std::int64_t a, const std::int64_t n) {
  const std::int64_t r = a % n;
  return r < 0 ? r + n : r;
}

inline bool is_name_char(const char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
// A non-empty run of name characters not starting with a digit.
inline bool is_valid_name(const char *s, const char *se) {
  if (s >= se || (*s >= '0' && *s <= '9')) return false;
  for (const char *p = s; p < se; ++p)
    if (!is_name_char(*p)) return false;
  return true;
}
inline bool is_valid_name(const char *s) { return is_valid_name(s, s + std::strlen(s)); }
inline bool is_blank(const char c) { return (signed char)c <= ' '; }

// Helpers of the function compilers (lumo/math/math_compile_functions.cpp).
typedef std::pair<char *, char *> piece;
typedef std::vector<piece> pieces;
// After the call's first '('.
inline char *call_start(const mparser::state &st) {
  return (char *)std::memchr(st.ss, '(', (std::size_t)(st.se - st.ss)) + 1;
}
// [s, s_close) split at the commas of nesting level `level`; max_pieces > 0 keeps the rest in
// the last piece.
pieces split(const mparser &mp, char *s, char *s_close, unsigned int level, std::size_t max_pieces = 0);
// The argument texts of a call: from after the first '(' to the closing ')', split at the
// commas of the call's own argument level.
pieces arguments(const mparser &mp, const mparser::state &st, std::size_t max_pieces = 0);
// Nothing but blanks between the parentheses.
bool is_empty_call(const mparser::state &st);
void set_label(mparser &mp, const mparser::state &st, const char *label);
// An argument compiled at the call's depth plus one, without reference information.
unsigned int compile_piece(mparser &mp, const mparser::state &st, const piece &arg);
// The empty argument where one is required: raises the "Missing argument" message.
[[noreturn]] void compile_missing(mparser &mp, const mparser::state &st);
// Argument k of args compiled, or the "Missing argument" message when there is none.
unsigned int required(mparser &mp, const mparser::state &st, const pieces &args, std::size_t k);
// Argument k of args compiled, or the slot given for an omitted one.
unsigned int optional(mparser &mp, const mparser::state &st, const pieces &args, std::size_t k, unsigned int omitted);
// Appends a scalar's slot, or the slots of a vector's values; true for a constant scalar.
bool flatten(mparser &mp, unsigned int slot, std::vector<unsigned long> &words);
mparser::record record_of(const std::vector<unsigned long> &words);

// A statistic (position 0 to 13, -1 the median) of input list image k, from the parser's caches,
// filling them first as needed; safe when several threads evaluate copies of one parser.
double list_statistic(mparser &mp, unsigned int k, int position);

// The median of all values: the middle one, or the mean (in float) of the two middle ones.
// An empty image raises the median's empty-instance error.
double median(const Lumo<float> &img);

}  // namespace math

namespace math {
// How display(X, w, h, d, s) shows the count values of X: as one column (a size below 1), as a
// view of the first w*h*d*s values, or as a copy padded with zeros (more sizes than values).
enum class display_as { column, view, copy };
display_as display_layout(std::uint64_t count, std::int64_t w, std::int64_t h, std::int64_t d, std::int64_t s);

// The value that vector-valued opcodes return for their head slot.
const double nan_value = std::numeric_limits<double>::quiet_NaN();

// An internal inconsistency of the engine (never a user's mistake): reported with its place, then
// the process stops.
[[noreturn]] void internal_error(const char *file, int line, const char *condition);

// The record layouts of the opcode table: math::words::mp_<name>::<word> is the position of a
// named word in a record of mp_<name>, fixed_words the number of its fixed words (word 0, the
// opcode, included; the variable part of a variable record starts there).
namespace words {
#define LUMO_MP_SHAPE_fixed false
#define LUMO_MP_SHAPE_variable true
#define LUMO_MP_OPCODE(name, family, shape, lanes, lane_fn, meaning, ...) \
  struct mp_##name { \
    enum : unsigned int { op, __VA_ARGS__, fixed_words }; \
    static constexpr bool is_variable = LUMO_MP_SHAPE_##shape; \
  };
#include "lumo/math/math_opcodes.inc"
#undef LUMO_MP_OPCODE
// The shapes shared by the elementwise opcodes, which the vector mappings apply to each element.
struct unary {
  enum : unsigned int { op, r, a, fixed_words };
};
struct binary {
  enum : unsigned int { op, r, a, b, fixed_words };
};
struct ternary {
  enum : unsigned int { op, r, a, b, c, fixed_words };
};
}  // namespace words
}  // namespace math

// A word of a record being emitted.
#define LUMO_MP_W(x) (unsigned long)(x)

#define LUMO_MP_ASSERT(condition) \
  ((condition) ? (void)0 : ::lumo_library::math::internal_error(__FILE__, __LINE__, #condition))

// The words of the record being run, by their names in the layout W of its opcode
// (typedef math::words::mp_<name> W): the word itself, and the value of the slot it names.
#define MP_WORD(name) mp.current_record._data[W::name]
#define MP_ARG(name) mp.slots._data[mp.current_record._data[W::name]]


}  // namespace lumo_library
