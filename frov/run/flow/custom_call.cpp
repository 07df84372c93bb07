// Calls of custom commands from the item loop. The call itself (argument expansion, the nested
// run on the selected images) is not built yet: a custom command found by the lookup fails as
// an unknown command, as every name does whose handler does not exist.
#include "frov/run/item.h"

namespace frov_run {

bool call_custom_command(frame &f) {
  if (f.custom_slot < 0) {
    const unsigned int slot = frov::hashcode(f.command, false);
    const LumoList<char> &names = f.interpreter.command_names[slot];
    int ind = 0;
    if (!names._count || !frov::find_in_sorted_names(f.command, names, names._count, ind)) return false;
    f.custom_slot = (int)slot;
    f.custom_index = ind;
  }
  f.interpreter.error_unknown_command(f.images, f.substituted._data);
}

}  // namespace frov_run
