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

// Operands of the record being run.
#define MP_WORD(k) mp.current_record._data[k]
#define MP_ARG(k) mp.slots._data[mp.current_record._data[k]]


}  // namespace lumo_library
