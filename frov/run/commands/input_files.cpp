// The file form of input. No file reader is reachable from here yet: every file argument ends
// in the errors of a file that can not be found.
#include "frov/run/item.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_run {

bool input_file(frame &f, const char *argument, bool is_explicit, const char *, LumoList<float> &,
                LumoList<char> &) {
  if (!is_explicit) f.interpreter.error_unknown_command(f.images, argument);
  char text[81];
  lumo::strellipsize(argument, text, 80, false);
  f.interpreter.error(f.images, nullptr, nullptr, "Unknown filename '%s'.", text);
}

}  // namespace frov_run
