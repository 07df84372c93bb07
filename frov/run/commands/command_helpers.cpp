// Helpers that several families of image commands share.
#include "frov/run/commands/command_helpers.h"

#include "lumo/core/exception.h"

using namespace lumo_library;

namespace frov_run {

const char *boundary_name(unsigned int code) {
  static const char *const names[] = {"dirichlet", "neumann", "periodic", "mirror"};
  return code < 4 ? names[code] : "unknown";
}

void interactive_mode_unavailable(const char *command) {
  throw LumoDisplayException("LumoDisplay: The interactive mode of '%s' needs a display window, which this build does not have.",
                             command);
}

}  // namespace frov_run
