// Variables: named texts in 128 hash slots, their scopes and their update operators.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "frov/core/interpreter.h"
#include "frov/core/variable_scopes.h"
#include "lumo/core/pixel_types.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace {

// A text counts as a number when it reads as exactly one value and nothing after it (strtod
// reads what "%lf" reads, blanks first skipped).
bool read_number(const char *text, double &value) {
  char *end;
  // An empty text leaves end at text, and "12px" or "12 " leaves end on a character that is not
  // the terminator; both are refused and value stays untouched.
  const double v = std::strtod(text, &end);
  if (end == text || *end) return false;
  value = v;
  return true;
}

// "%.17g" of a value; integers below 2^53 are written directly, as "%.17g" writes them.
void write_number(double value, char *text, std::size_t size) {
  // Negative zero goes to "%.17g" because the integer cast would lose its sign; NaN fails the
  // first comparison and infinities fail the range test, so neither reaches the cast.
  if (value == std::floor(value) && std::fabs(value) < 9007199254740992.0 && !(value == 0 && std::signbit(value))) {
    std::snprintf(text, size, "%lld", (long long)value);
    return;
  }
  std::snprintf(text, size, "%.17g", value);
}

// Shifts are passed as the single character '<' or '>' and spelled doubled here, for the messages
// of set_variable.
const char *operator_text(char operation) {
  switch (operation) {
    case '+': return "+";
    case '-': return "-";
    case '*': return "*";
    case '/': return "/";
    case '%': return "%";
    case '&': return "&";
    case '|': return "|";
    case '^': return "^";
    case '<': return "<<";
    default: return ">>";
  }
}

// The bitwise operators see 64-bit integers: NaN reads as 0 and values beyond the 64-bit range
// saturate, so every double has one defined integer.
double numeric_update(char operation, double a, double b) {
  switch (operation) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '/': return a / b;
    case '%': {
      // Floored modulo: a nonzero result takes the sign of b. For -7 and 3, q is -2.33, floored to
      // -3, and -7 + 9 gives 2. From 2^52 up a double has no fraction left to floor. A zero b
      // gives NaN.
      double q = a / b;
      if (std::fabs(q) < 4503599627370496.0) q = std::floor(q);
      return a - b * q;
    }
    case '&': return (double)(lumo::value_cast<std::uint64_t>(a) & lumo::value_cast<std::uint64_t>(b));
    case '|': return (double)(lumo::value_cast<std::uint64_t>(a) | lumo::value_cast<std::uint64_t>(b));
    // This is a power, not an exclusive or: 2 and 3 give 8.
    case '^': return std::pow(a, b);
    case '<': {
      // Only the low six bits of the count are kept, since shifting a 64-bit integer by 64 or more
      // is undefined; a count of 65 shifts by 1.
      const unsigned int count = (unsigned int)(lumo::value_cast<std::uint64_t>(b) & 63U);
      // The shift is done on the unsigned pattern, then read back as signed, so negative values
      // keep their meaning: -3 shifted by 1 gives -6.
      return (double)(std::int64_t)(lumo::value_cast<std::uint64_t>(lumo::value_cast<std::int64_t>(a)) << count);
    }
    default: {
      const unsigned int count = (unsigned int)(lumo::value_cast<std::uint64_t>(b) & 63U);
      return (double)(lumo::value_cast<std::int64_t>(a) >> count);
    }
  }
}

}  // namespace

int frov::variable_position(const char *name, unsigned int slot, const unsigned int *scope_starts) const {
  const LumoList<char> &names = *variable_name_slots[slot];
  // Names starting with '_' are looked for in the whole slot; others only from the start of the
  // current scope, which hides same-named variables of outer scopes. Null scope_starts lifts that
  // limit.
  const unsigned int start = (*name == '_' || !scope_starts) ? 0U : scope_starts[slot];
  // Going from the newest entry down makes the latest of several entries with one name win.
  for (int l = (int)names._count - 1; l >= (int)start; --l)
    if (!std::strcmp(names[(unsigned int)l]._data, name)) return l;
  return -1;
}

const char *frov::set_variable(const char *name, const char *value, char operation, const unsigned int *scope_starts) {
  if (!name || !value) return "";
  const unsigned int slot = hashcode(name, true);
  const bool is_shared = name[0] == '_' && name[1] == '_';
  // The two lists run in parallel: a name and its value have the same index, so every insertion
  // must go to both.
  LumoList<char> &names = *variable_name_slots[slot], &values = *variable_value_slots[slot];
  std::optional<lumo::mutex_guard> lock;
  if (is_shared) lock.emplace(30);

  // Failures are formatted here and raised once mutex 30 is free again.
  char failure[1024] = {0};
  const char *res = nullptr;
  if (!operation) {
    // Without an operator a new entry is added even if the name exists; it shadows the older one,
    // which shows again once cut_variables drops the new one.
    Lumo<char>::string(name).move_to(names);
    Lumo<char>::string(value).move_to(values);
    res = values.back()._data;
  } else {
    const int position = variable_position(name, slot, scope_starts);
    if (position >= 0) {
      Lumo<char> &current = values[(unsigned int)position];
      if (operation == '=') {
        current = Lumo<char>::string(value);
      } else if (operation == '.') {
        if (*value) {
          const std::size_t l0 = std::strlen(current._data), l1 = std::strlen(value);
          // The joined text is built apart before the swap, so value may point into the current
          // text. "ab" and "cde" take 2 + 3 + 1 characters, the last copy bringing the terminator.
          Lumo<char> joined((unsigned int)(l0 + l1 + 1));
          std::memcpy(joined._data, current._data, l0);
          std::memcpy(joined._data + l0, value, l1 + 1);
          current.swap(joined);
        }
      } else {
        double a = 0, b = 0;
        if (!read_number(current._data, a))
          std::snprintf(failure, sizeof(failure), "Operation '%s=' requested on non-numerical variable '%s=%s'.",
                        operator_text(operation), name, current._data);
        else if (!read_number(value, b))
          std::snprintf(failure, sizeof(failure),
                        "Operation '%s=' requested on variable '%s', with non-numerical argument '%s'.",
                        operator_text(operation), name, value);
        else {
          char text[64];
          write_number(numeric_update(operation, a, b), text, sizeof(text));
          current = Lumo<char>::string(text);
        }
      }
      res = current._data;
    } else if (operation == '=' || operation == '.') {
      // Assigning or appending to an unknown name creates it, whereas the arithmetic operators
      // need an existing value and fail.
      Lumo<char>::string(name).move_to(names);
      Lumo<char>::string(value).move_to(values);
      res = values.back()._data;
    } else {
      std::snprintf(failure, sizeof(failure), "Operation '%s=' requested on undefined variable '%s'.",
                    operator_text(operation), name);
    }
  }

  if (is_shared) {
    // Slot 127 is shared by the threads of `parallel`: the caller gets a copy of its own.
    static thread_local Lumo<char> shared_value;
    // The copy is made while mutex 30 is still held. The returned text lasts until this thread's
    // next successful call on a "__" name.
    if (!*failure) shared_value = Lumo<char>::string(res);
    res = shared_value._data;
  }
  lock.reset();
  if (*failure) error("%s", failure);
  return res;
}

void frov_core::cut_variables(frov &fr, const unsigned int *sizes) {
  for (unsigned int s = 0; s < 126; ++s) {
    LumoList<char> &names = *fr.variable_name_slots[s], &values = *fr.variable_value_slots[s];
    // Testing the count first also keeps _count - 1 from wrapping around on an empty list. With a
    // size of 2 and 5 entries, indices 2 to 4 go.
    if (names._count > sizes[s]) names.remove(sizes[s], names._count - 1);
    if (values._count > sizes[s]) values.remove(sizes[s], values._count - 1);
  }
}
