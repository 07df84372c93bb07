// 3D render settings: the interpreter's render state that rendering and the 3D viewer read. An
// argument that is not accepted restores the setting's initial value and runs as the next item.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// The table starts at type -1, so the index is type + 1: -1 gives "bounding-box", 4 gives
// "Gouraud-shaded", 5 gives "Phong-shaded". A type outside -1..5 would read past the table, and
// read_render_type is what keeps it in range.
const char *render_type_name(int type) {
  static const char *const names[] = {"bounding-box", "pointwise", "linear", "flat", "flat-shaded", "Gouraud-shaded",
                                      "Phong-shaded"};
  return names[type + 1];
}

// A render type: "%f%c" rounded to -1..5, or the default.
int read_render_type(frame &f, int default_type) {
  float value;
  int type;
  // The range is tested after rounding, and the argument is consumed once both pass. A default
  // must lie in -1..5 too, since callers pass the result straight to render_type_name.
  if (read_float(f.argument(), value) && nearest_int(value, type) && type >= -1 && type <= 5) {
    f.consume_argument();
    return type;
  }
  return default_type;
}

// A double, accepted when is_accepted(value), or the default.
template<typename Check>
double read_setting(frame &f, double default_value, Check &&is_accepted) {
  double value;
  // The check runs after a successful read, so is_accepted does not see an unset value.
  if (read_double(f.argument(), value) && is_accepted(value)) {
    f.consume_argument();
    return value;
  }
  return default_value;
}

}  // namespace

bool run_mode3d(frame &f) {
  // Leaves before reading the argument or touching the render state; the other commands here do
  // the same.
  if (f.is_plus) return false;
  // Without an accepted type this falls back to 4, Gouraud shading.
  f.interpreter.render_mode3d = read_render_type(f, 4);
  f.interpreter.print(f.images, nullptr, "Set static 3D rendering mode to %s.",
                      render_type_name(f.interpreter.render_mode3d));
  return true;
}

bool run_moded3d(frame &f) {
  if (f.is_plus) return false;
  // Here the fallback is -1, the bounding box.
  f.interpreter.dynamic_render_mode3d = read_render_type(f, -1);
  f.interpreter.print(f.images, nullptr, "Set dynamic 3D rendering mode to %s.",
                      render_type_name(f.interpreter.dynamic_render_mode3d));
  return true;
}

bool run_double3d(frame &f) {
  if (f.is_plus) return false;
  const char *const arg = f.argument();
  bool is_double_sided = true;
  // The text must be exactly "0" or "1". For "10" or "1.0" the mode is enabled and the argument
  // stays unconsumed.
  if ((*arg == '0' || *arg == '1') && !arg[1]) {
    is_double_sided = *arg == '1';
    f.consume_argument();
  }
  f.interpreter.double_sided3d = is_double_sided;
  f.interpreter.print(f.images, nullptr, "%s double-sided mode for 3D rendering.",
                      is_double_sided ? "Enable" : "Disable");
  return true;
}

bool run_focale3d(frame &f) {
  if (f.is_plus) return false;
  // No range is imposed: a negative number that reads as a double is stored as given.
  f.interpreter.focal_length3d = (float)read_setting(f, 700, [](double) { return true; });
  f.interpreter.print(f.images, nullptr, "Set 3D focale to %g.", f.interpreter.focal_length3d);
  return true;
}

bool run_light3d(frame &f) {
  if (f.is_plus) return false;
  frov &fr = f.interpreter;
  const char *const arg = f.argument(true);
  float x, y, z;
  char end;
  unsigned int ind;
  // The trailing %c catches leftover text: "1,2,3" converts three fields, "1,2,3x" four, so the
  // latter is refused as a position.
  if (std::sscanf(arg, "%f,%f,%f%c", &x, &y, &z, &end) == 3) {
    // A new position leaves the light texture as it was; the reset branch below clears both.
    fr.light_x3d = x;
    fr.light_y3d = y;
    fr.light_z3d = z;
    fr.print(f.images, nullptr, "Set 3D light position to (%g,%g,%g).", x, y, z);
    f.consume_argument();
  } else if (f.read_image_reference(arg, ind, "light3d")) {
    fr.print(f.images, nullptr, "Set 3D light texture from image [%u].", ind);
    fr.light_texture3d.assign(f.images[ind], false);
    f.consume_argument();
  } else {
    fr.light_texture3d.assign();
    fr.light_x3d = fr.light_y3d = 0;
    fr.light_z3d = -5e8f;
    fr.print(f.images, nullptr, "Reset 3D light to default.");
  }
  return true;
}

bool run_specl3d(frame &f) {
  if (f.is_plus) return false;
  // Zero is accepted. A NaN fails v >= 0 and so gives the default, like a negative number.
  f.interpreter.specular_amount3d = (float)read_setting(f, 0.15, [](double v) { return v >= 0; });
  f.interpreter.print(f.images, nullptr, "Set lightness of 3D specular light to %g.", f.interpreter.specular_amount3d);
  return true;
}

bool run_specs3d(frame &f) {
  if (f.is_plus) return false;
  f.interpreter.specular_shine3d = (float)read_setting(f, 0.8, [](double v) { return v >= 0; });
  f.interpreter.print(f.images, nullptr, "Set shininess of 3D specular light to %g.", f.interpreter.specular_shine3d);
  return true;
}

}  // namespace frov_run
