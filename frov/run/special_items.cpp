// The special items eval, check and skip: an expression's value as the status, a condition that
// must hold (or a file that must exist), and an argument substituted for its effects only.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "frov/run/flow/nested.h"
#include "frov/run/handlers.h"
#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"
#include "lumo/math/math_expression.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// Runs use(image) on the last image of the list, or on an empty image when the list is empty.
// When another thread uses the last image, a feature of it is refused and an expression reads
// it as the empty image its place holds. While an expression whose ext() lines run on this list
// is evaluated, the image stands apart from the list.
template<typename Use>
void on_last_image(frame &f, const char *command, const char *expression, bool is_feature, Use &&use) {
  Lumo<unsigned int> last(1, 1);
  last[0] = f.images._count - 1;
  if (f.images._count && is_feature) refuse_images_in_use(f.interpreter, f.images, f.names, last, command);
  if (!f.images._count || is_in_use(f.images[last[0]])) {
    Lumo<float> none;
    use(none);
    return;
  }
  if (!calls_ext(expression)) {
    use(f.images[last[0]]);
    return;
  }
  image_apart apart(f.images, last[0]);
  use(apart.image());
}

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
  Lumo<double> values;
  try {
    on_last_image(f, "eval", expression._data, false, [&](Lumo<float> &img) {
      img._eval(values, &img, expression._data, 0, 0, 0, 0, &f.images, &f.images);
    });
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
  bool is_true = false, is_file = false;
  if (!*text) {
    is_true = false;
  } else if (!text[1] && std::strchr("whdsr", *text)) {
    on_last_image(f, "check", text, true, [&](const Lumo<float> &img) {
      switch (*text) {
        case 'w': is_true = img.width() != 0; break;
        case 'h': is_true = img.height() != 0; break;
        case 'd': is_true = img.depth() != 0; break;
        case 's': is_true = img.spectrum() != 0; break;
        default: is_true = img.is_shared(); break;
      }
    });
  } else {
    const char *const compiled = std::strchr("*:<>", *text) ? text + 1 : text;
    try {
      on_last_image(f, "check", compiled, false, [&](Lumo<float> &img) {
        Lumo<double> values;
        img._eval(values, &img, compiled, 0, 0, 0, 0, &f.images, &f.images);
        // NaN is no proof that the condition holds.
        is_true = !values.is_empty() && values[0] != 0 && !std::isnan(values[0]);
      });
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
