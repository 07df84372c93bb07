// Internal to the interpreter: the end of a variable scope.
#pragma once

struct frov;

namespace frov_core {

// Slots 0 to 125 cut back to the sizes (slots 126 and 127 are global and keep what was added).
void cut_variables(frov &fr, const unsigned int *sizes);

}  // namespace frov_core
