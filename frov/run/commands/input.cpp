// Input of an item that is no command: values, expressions or a file to load. Only the failing
// path exists yet: the item is reported as an unknown command or file name.
#include "frov/run/item.h"

namespace frov_run {

void input_item(frame &f) { f.interpreter.error_unknown_command(f.images, f.substituted._data); }

}  // namespace frov_run
