// Helpers of the list viewer tests: lists of equal images and where each one lies in the strip.
#pragma once

#include "lumo/lumo.h"
#include "support/x11_session.h"

namespace lumo_test {

// n ramps of size x size: the thumbnail of a 32 x 32 one is fitted to 128 x 128, so in a window
// of n x 128 columns image i owns columns 128i .. 128i + 127.
inline lumo_library::LumoList<float> ramps(unsigned int n, unsigned int size = 32) {
  lumo_library::LumoList<float> list;
  for (unsigned int l = 0; l < n; ++l) {
    lumo_library::Lumo<float> img(size, size, 1, 1);
    for (unsigned int y = 0; y < size; ++y)
      for (unsigned int x = 0; x < size; ++x) img(x, y) = (float)(x + y);
    list.insert(img);
  }
  return list;
}

// The middle of image i of n equal images along a strip of that length (in any strip of equal
// images, image i owns the i-th n-th).
inline int middle_of(unsigned int i, unsigned int n, unsigned int length) {
  return (int)((2 * i + 1) * length / (2 * n));
}

// The status line's band (rows 1 to 12, columns 1 to 200) once the pointer at (x, y) of the
// window has brought it up over black thumbnails (images of 0 in a window of mode 0). The pointer
// is moved by one pixel back and forth until the picker has seen it.
inline lumo_library::Lumo<unsigned char> status_band(const lumo_library::LumoDisplay &disp, int x, int y) {
  lumo_library::Lumo<unsigned char> band;
  int step = 0;
  const bool is_shown = eventually([&] {
    move_mouse_in(disp, x + (step++ & 1), y);
    pause_ms(50);
    const lumo_library::Lumo<unsigned char> pixels = window_pixels(disp.window);
    if (pixels.width() < 201 || pixels.height() < 13) return false;
    band = pixels.get_crop(1, 1, 200, 12);
    return band.max() > 0;
  });
  if (!is_shown) band.assign();
  return band;
}

}  // namespace lumo_test
