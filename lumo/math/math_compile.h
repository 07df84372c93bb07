// Internal to lumo/math: the state of one compile call, the conversions every opcode shares,
// and the access to the operands of the record being run.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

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

// The median of all values: the middle one, or the mean (in float) of the two middle ones.
// An empty image raises the median's empty-instance error.
double median(const Lumo<float> &img);

}  // namespace math

namespace math {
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

#define LUMO_MP_ASSERT(condition) \
  ((condition) ? (void)0 : ::lumo_library::math::internal_error(__FILE__, __LINE__, #condition))

// The words of the record being run, by their names in the layout W of its opcode
// (typedef math::words::mp_<name> W): the word itself, and the value of the slot it names.
#define MP_WORD(name) mp.current_record._data[W::name]
#define MP_ARG(name) mp.slots._data[mp.current_record._data[W::name]]


}  // namespace lumo_library
