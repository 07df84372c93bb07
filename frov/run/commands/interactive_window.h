// The window of the interactive modes (cut, threshold, crop, resize, select): the interpreter's
// first display window when it is open, else one of the command's own.
#pragma once

#include "frov/frov.h"
#include "frov/run/frame.h"
#include "lumo/display/display.h"

namespace frov_run {

// The command's own window starts closed and is closed on every exit, exceptions included.
class interactive_window {
 public:
  explicit interactive_window(frov &interpreter)
      : _disp(interpreter.instant_windows[0].is_empty() ? _own : interpreter.instant_windows[0]) {}
  lumo_library::LumoDisplay &get() { return _disp; }
  bool is_own() const { return &_disp == &_own; }

 private:
  lumo_library::LumoDisplay _own;
  lumo_library::LumoDisplay &_disp;
};

// Opens disp at that size when it has none, else resizes it without redrawing (showing it).
inline void open_or_resize(lumo_library::LumoDisplay &disp, unsigned int width, unsigned int height,
                           unsigned int normalization = 3) {
  if (disp.is_empty()) disp.assign(width, height, nullptr, normalization, false, false);
  else disp.resize((int)width, (int)height, false);
}

// The size that fits dx x dy x dz pixels to the screen: at least 256, at most 85% of it.
inline void fitted_size(unsigned int dx, unsigned int dy, unsigned int dz, unsigned int &width,
                        unsigned int &height) {
  width = lumo_library::LumoDisplay::_fit_to_screen(dx, dy, dz, 256, -85, false);
  height = lumo_library::LumoDisplay::_fit_to_screen(dx, dy, dz, 256, -85, true);
}

// An image without values offers nothing to choose: it stays as it is, and the `+` form appends a
// copy of it. Whether images[ind] was such an image.
inline bool skip_empty_image(frame &f, unsigned int ind) {
  if (!f.images[ind].is_empty()) return false;
  if (f.is_plus) {
    lumo_library::Lumo<float> copy(f.images[ind], false);
    f.append_copy_result(copy, ind);
  }
  return true;
}

}  // namespace frov_run
