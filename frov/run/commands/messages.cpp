// Messages and verbosity: echo, warn, error, print, debug, status, progress and verbose.
#include <cmath>
#include <cstring>

#include "frov/run/handlers.h"
#include "frov/run/item.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// The call-stack levels an echo[...] names, or null for the whole stack.
const Lumo<unsigned int> *levels(const frame &f) { return f.is_explicit_selection ? &f.selection : nullptr; }

// The message of echo, warn and error: the text with its backslash sequences decoded.
Lumo<char> unescaped(const char *text) {
  Lumo<char> message = Lumo<char>::string(text);
  lumo::strunescape(message._data);
  return message;
}

}  // namespace

bool run_echo(frame &f) {
  if (f.is_plus) return false;
  if (f.is_verbose) f.interpreter.print(f.images, levels(f), "%s", unescaped(f.argument())._data);
  f.consume_argument();
  return true;
}

bool run_warn(frame &f) {
  if (f.is_plus) return false;
  const char *text = f.argument();
  // "1," forces the warning out below level 0; "0," is the default said aloud.
  bool is_forced = false;
  if ((text[0] == '0' || text[0] == '1') && text[1] == ',') {
    is_forced = text[0] == '1';
    text += 2;
  }
  const Lumo<char> message = unescaped(text);
  f.consume_argument();
  f.interpreter.warn(f.images, levels(f), is_forced, "%s", message._data);
  return true;
}

bool run_error(frame &f) {
  if (f.is_plus) return false;
  const Lumo<char> message = unescaped(f.argument());
  f.consume_argument();
  f.interpreter.error(f.images, levels(f), nullptr, "%s", message._data);
}

bool run_debug(frame &f) {
  f.interpreter.debug_mode = true;
  return true;
}

bool run_progress(frame &f) {
  frov &fr = f.interpreter;
  double value;
  // NaN compares false both ways and would reach the caller's progress bar as is.
  if (!read_double(f.argument(), value) || std::isnan(value)) f.invalid_argument("progress");
  if (value < 0) {
    value = -1;
    fr.print(f.images, nullptr, "Disable progress indice.");
  } else {
    if (value > 100) value = 100;
    fr.print(f.images, nullptr, "Set progress indice to %g%%.", value);
  }
  // The caller may be reading it from another thread.
  float progress = (float)value;
  __atomic_store(fr.progress_ptr, &progress, __ATOMIC_RELAXED);
  f.consume_argument();
  return true;
}

bool run_print(frame &f) {
  if (f.is_plus) return false;
  f.interpreter.print_images(f.images, f.names, f.selection, true);
  f.interpreter.images_shown = true;
  return true;
}

bool run_status(frame &f) {
  frov &fr = f.interpreter;
  const char *const text = f.argument();
  fr.print(f.images, nullptr, "Set status to '%s'.", f.is_verbose ? f.argument_text() : "");
  fr.status_text = Lumo<char>::string(text);
  f.consume_argument();
  return true;
}

void change_verbosity(frame &f) {
  frov &fr = f.interpreter;
  f.verbosity_before = fr.verbosity_level;
  const auto step = [&](const char *text) {
    if (!std::strcmp(text, "-")) f.verbose_change = '-';
    else if (!std::strcmp(text, "+")) f.verbose_change = '+';
    else return false;
    return true;
  };
  if (!step(f.raw_argument) && !step(f.argument())) {
    float value;
    int level;
    if (!read_float(f.argument(), value) || !nearest_int(value, level)) f.invalid_argument("verbose");
    f.verbose_change = 'n';
    fr.verbosity_level = level;
    return;
  }
  fr.verbosity_level += f.verbose_change == '-' ? -1 : 1;
}

bool run_verbose(frame &f) {
  frov &fr = f.interpreter;
  // With `+` the item is no verbose item for the loop: its change comes now.
  if (!f.verbose_change) {
    change_verbosity(f);
    f.is_verbose = fr.verbosity_level >= 0 || fr.debug_mode;
    f.is_very_verbose = fr.verbosity_level > 0 || fr.debug_mode;
  }
  if (f.verbose_change == '-') fr.print(f.images, nullptr, "Decrement verbosity level (set to %d).", fr.verbosity_level);
  else if (f.verbose_change == '+') {
    if (f.is_very_verbose) fr.print(f.images, nullptr, "Increment verbosity level (set to %d).", fr.verbosity_level);
  } else if ((f.verbosity_before >= 0 && fr.verbosity_level >= 0) || fr.debug_mode) {
    fr.print(f.images, nullptr, "Set verbosity level to %d.", fr.verbosity_level);
  }
  f.consume_argument();
  return true;
}

}  // namespace frov_run
