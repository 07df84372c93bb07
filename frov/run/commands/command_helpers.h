// Helpers that several families of image commands share: value-range percentages, the names of
// codes in log lines.
#pragma once

#include "frov/run/frame.h"

namespace frov_run {

// min + 0.01 * p * (max - min) of the image's values (p itself for an empty image when
// is_empty_keeps is set, else of the range [0, 0]).
double value_range_percent(const lumo_library::Lumo<float> &img, double p, bool is_empty_keeps = false);

// "dirichlet", "neumann", "periodic", "mirror".
const char *boundary_name(unsigned int code);

// The interactive modes need the display window's events, which the library does not have: the
// flag that says a display exists is never set, and this is raised should it be.
[[noreturn]] void interactive_mode_unavailable(const char *command);

}  // namespace frov_run
