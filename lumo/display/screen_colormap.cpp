// LumoDisplay's 8-bit colormaps: the grey, magenta-green and 3-3-2 tables of the window's colormap.
#include <vector>

#include "lumo/display/x11_state.h"

namespace lumo_library {

// Computes 256 palette entries from their own index, in one of three layouts chosen by dimension,
// and stores them all in the X colormap with a single call.
void LumoDisplay::_set_colormap(unsigned long &cmap, unsigned int dimension) {
  std::vector<XColor> colors(256);
  for (unsigned int i = 0; i < 256; ++i) {
    XColor &c = colors[i];
    c.pixel = i;
    c.flags = DoRed | DoGreen | DoBlue;
    c.pad = 0;
    switch (dimension) {
      case 1: c.red = c.green = c.blue = (unsigned short)(256 * i); break;
      case 2:
        c.red = c.blue = (unsigned short)(256 * (16 * (i >> 4) + 8));
        c.green = (unsigned short)(256 * (16 * (i & 15) + 8));
        break;
      default:
        // Levels sit mid-step, so i = 255 gives red 32 * 7 + 16 = 240, never full white.
        c.red = (unsigned short)(256 * (32 * (i >> 5) + 16));
        c.green = (unsigned short)(256 * (32 * ((i >> 2) & 7) + 16));
        c.blue = (unsigned short)(256 * (64 * (i & 3) + 32));
    }
  }
  XStoreColors(lumo::X11_attr().display, (Colormap)cmap, colors.data(), 256);
}

}  // namespace lumo_library
