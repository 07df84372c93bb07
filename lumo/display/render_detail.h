// Internals of rendering: an image turned into screen pixels, for a window described by value.
#pragma once

#include <functional>

#include "lumo/display/packing.h"
#include "lumo/lumo.h"

namespace lumo_library {
namespace lumo {

// The window as rendering sees it: the picture's size, the mode and its kept range, the screen
// format and the pixel buffer of width x height packed pixels.
struct render_target {
  unsigned int width, height, normalization;
  float *min, *max;
  screen_format format;
  void *data;
  // Called under the lock on 8-bit screens with the channel count the colormap is for.
  std::function<void(unsigned int)> store_colormap;
};

// Renders a non-empty image into target.data (volumes as their three-plane montage, other sizes
// scaled by nearest neighbour), taking mutex 15 while the buffer is written.
template<typename T>
void render_into(const Lumo<T> &img, bool pack_directly, const render_target &target);

}  // namespace lumo
}  // namespace lumo_library
