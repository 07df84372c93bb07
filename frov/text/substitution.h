// Internal to the substitution units: the state of one substitution and the brace forms.
#pragma once

#include <string>

#include "frov/core/interpreter.h"

namespace frov_substitution {

using lumo_library::Lumo;
using lumo_library::LumoList;

// Braces and dollar braces recurse into their content: deeper nesting than this is an error,
// so that no item can exhaust the stack.
constexpr unsigned int max_nesting = 256;

struct context {
  frov &interpreter;
  LumoList<float> &images;
  LumoList<char> &names;
  LumoList<float> &parent_images;
  LumoList<char> &parent_names;
  const unsigned int *scope_starts;
  const Lumo<unsigned int> *command_selection;
  std::string &out;
};

// The substituted content of braces (the recursive call, with the nesting bound).
Lumo<char> substitute_content(context &c, const char *content);

// The position just after the brace that closes the one at open, counting plain braces; null
// when the text ends first.
const char *matching_brace(const char *open);

// A plain "{...}" whose closing brace is at close: appends its value (frov/text/braces.cpp).
void substitute_braces(context &c, const char *open, const char *close);

// Formatted numbers into the output.
void append_format(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace frov_substitution
