// The special items eval, check and skip: an expression's value as the status, a condition that
// must hold (or a file that must exist), and an argument substituted for its effects only.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "frov/run/handlers.h"
#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"
#include "lumo/math/math_expression.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// The last image of the list, or an empty image of the caller's when the list is empty.
Lumo<float> &working_image(frame &f, Lumo<float> &none) { return f.images._count ? f.images.back() : none; }

Lumo<char> expression_of(frame &f) {
  Lumo<char> expression = Lumo<char>::string(f.argument());
  frov::strreplace_fw(expression._data);
  return expression;
}

std::string shortened(const char *text) {
  Lumo<char> copy = Lumo<char>::string(text ? text : "");
  lumo::strellipsize(copy._data, 80, false);
  return copy._data;
}

}  // namespace

bool run_eval(frame &f) {
  frov &fr = f.interpreter;
  const Lumo<char> expression = expression_of(f);
  fr.print(f.images, nullptr, "Evaluate math expression '%s'.", f.is_verbose ? f.argument_text() : "");
  Lumo<float> none;
  Lumo<float> &img = working_image(f, none);
  Lumo<double> values;
  try {
    img._eval(values, &img, expression._data, 0, 0, 0, 0, &f.images, &f.images);
  } catch (const LumoException &e) {
    const char *const tail = std::strstr(e.what(), "eval(): ");
    fr.error(f.images, nullptr, "eval", "Command 'eval': %s", tail ? tail + 8 : e.what());
  }
  if (values.size() > 1) {
    fr.status_text = values.value_string(',');
  } else {
    char text[64];
    std::snprintf(text, sizeof(text), "%.17g", values.is_empty() ? 0.0 : values[0]);
    fr.status_text = Lumo<char>::string(text);
  }
  f.consume_argument();
  return true;
}

bool run_check(frame &f) {
  if (f.is_plus) return false;
  frov &fr = f.interpreter;
  const Lumo<char> expression = expression_of(f);
  const char *const text = expression._data;
  Lumo<float> none;
  Lumo<float> &img = working_image(f, none);
  bool is_true = false, is_file = false;
  if (!*text) {
    is_true = false;
  } else if (!text[1] && std::strchr("whdsr", *text)) {
    switch (*text) {
      case 'w': is_true = img.width() != 0; break;
      case 'h': is_true = img.height() != 0; break;
      case 'd': is_true = img.depth() != 0; break;
      case 's': is_true = img.spectrum() != 0; break;
      default: is_true = img.is_shared(); break;
    }
  } else {
    const char *const compiled = std::strchr("*:<>", *text) ? text + 1 : text;
    try {
      Lumo<double> values;
      img._eval(values, &img, compiled, 0, 0, 0, 0, &f.images, &f.images);
      // NaN is no proof that the condition holds.
      is_true = !values.is_empty() && values[0] != 0 && !std::isnan(values[0]);
    } catch (const LumoException &) {
      is_true = false;
      is_file = frov::check_filename(text);
    }
  }
  if (f.is_very_verbose)
    fr.print(f.images, nullptr, "Check %s '%s' -> %s.", is_file ? "file" : "expression", shortened(text).c_str(),
             is_true ? "true" : "false");
  if (is_true || is_file) {
    f.consume_argument();
    return true;
  }
  const LumoList<char> &stack = fr.call_stack;
  const char *const scope = f.scope();
  if (f.turn_position == 0 && stack._count > 1 && *scope != '*')
    fr.error(f.images, nullptr, scope, "Command '%s': Invalid argument '%s'.", scope,
             shortened(f.parent_arguments).c_str());
  fr.error(f.images, nullptr, "check", "Command 'check': Expression '%s' is false (and no file with this name exists).",
           shortened(text).c_str());
}

bool run_skip(frame &f) {
  if (f.is_plus) return false;
  f.argument();
  if (f.is_very_verbose) f.interpreter.print(f.images, nullptr, "Skip argument '%s'.", f.argument_text());
  f.consume_argument();
  return true;
}

}  // namespace frov_run
