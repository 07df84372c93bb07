// The fuzzed expression subset holds no viewers: display() fails as it does where no display can
// be opened.
#include "lumo/lumo.h"

#include "lumo/math/math_access.h"

namespace lumo_library {

using math::mparser;

namespace {
[[noreturn]] void no_viewer() { throw LumoDisplayException("LumoDisplay::screen_width(): Failed to open X11 display."); }
}  // namespace

double mparser::mp_display(mparser &) { no_viewer(); }
double mparser::mp_image_display(mparser &) { no_viewer(); }
double mparser::mp_display_memory(mparser &) { no_viewer(); }

}  // namespace lumo_library
