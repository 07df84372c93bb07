// The call-stack text that messages and the error status carry: "./", "./foo/*repeat/bar/".
#include <cstring>

#include "frov/core/interpreter.h"

using namespace lumo_library;

// Joins call-stack entries into one text, each followed by a slash. A null selection takes the
// whole stack, while an empty one gives "./" without reading it. The text is measured in a first
// pass and written in a second, so both must go through the same two helpers or the buffer size
// would be wrong.
Lumo<char> frov::callstack2string(const Lumo<unsigned int> *callstack_selection, bool is_debug_form) const {
  if (callstack_selection && callstack_selection->is_empty()) return Lumo<char>::string("./");
  const unsigned int n = callstack_selection ? (unsigned int)callstack_selection->size() : call_stack._count;
  const auto entry = [&](unsigned int k) -> const char * {
    const Lumo<char> &e = call_stack[callstack_selection ? (*callstack_selection)[k] : k];
    return e._data ? e._data : "";
  };
  // Deep stacks keep their four outermost and four innermost entries.
  const bool is_cut = n > 9 && !is_debug_form;
  const auto kept = [&](unsigned int k) -> const char * {
    if (!is_cut) return entry(k);
    // With 12 entries, k 0 to 3 give entries 0 to 3, and k 5 to 8 give entries 8 to 11.
    return k < 4 ? entry(k) : k == 4 ? "(...)" : entry(n - 9 + k);
  };
  const unsigned int count = is_cut ? 9 : n;
  const bool is_number_hidden = verbosity_level == 0 && !is_debug_form;
  const auto kept_length = [&](const char *e) -> std::size_t {
    // At verbosity 0 an entry such as "*repeat#5" is shortened to "*repeat".
    if (is_number_hidden && *e == '*') {
      const char *const sharp = std::strchr(e, '#');
      if (sharp) return (std::size_t)(sharp - e);
    }
    return std::strlen(e);
  };
  std::size_t length = 0;
  for (unsigned int k = 0; k < count; ++k) length += kept_length(kept(k)) + 1;
  // The extra character holds the final zero.
  Lumo<char> res((unsigned int)(length + 1));
  char *p = res._data;
  for (unsigned int k = 0; k < count; ++k) {
    const char *const e = kept(k);
    const std::size_t l = kept_length(e);
    std::memcpy(p, e, l);
    p += l;
    *(p++) = '/';
  }
  *p = 0;
  return res;
}

Lumo<char> frov::callstack2string(bool is_debug_form) const { return callstack2string(nullptr, is_debug_form); }

Lumo<char> frov::callstack2string(const Lumo<unsigned int> &callstack_selection, bool is_debug_form) const {
  return callstack2string(&callstack_selection, is_debug_form);
}
