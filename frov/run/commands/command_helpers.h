// Helpers that several families of image commands share: value-range percentages, the names of
// codes in log lines.
#pragma once

#include "frov/run/frame.h"
#include "frov/run/range_bounds.h"

namespace frov_run {

// A percentage p of a value range: min + 0.01 * p * (max - min).
inline double range_percent(double vmin, double vmax, double p) { return vmin + 0.01 * p * (vmax - vmin); }

// "dirichlet", "neumann", "periodic", "mirror".
const char *boundary_name(unsigned int code);

// The interactive modes need the display window's events, which the library does not have: the
// flag that says a display exists is never set, and this is raised should it be.
[[noreturn]] void interactive_mode_unavailable(const char *command);

}  // namespace frov_run
