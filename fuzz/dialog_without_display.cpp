// The fuzzed subsets of the library hold no display: the message box that exceptions open in
// exception modes 2 and 4 is one no button was chosen in.
#include "lumo/display/display.h"

namespace lumo_library {
namespace lumo {

int dialog(const char *, const char *, const char *, const char *, const char *, const char *, const char *,
           const char *, bool) {
  return -1;
}

}  // namespace lumo
}  // namespace lumo_library
