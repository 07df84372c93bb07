// LumoDisplay::resize: the window and its image area to a new size, the picture kept or cleared.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"
#include "lumo/display/packing.h"
#include "lumo/display/x11_state.h"

namespace lumo_library {

namespace {

// A requested side: a percentage of the current side when negative, at least 1, at most the
// screen's side. 64-bit arithmetic, so that no product wraps.
unsigned int resized_side(int requested, unsigned int current, unsigned int screen) {
  std::int64_t side = requested > 0 ? (std::int64_t)requested : (-(std::int64_t)requested * current) / 100;
  if (side < 1) side = 1;
  if (screen && side > (std::int64_t)screen) side = screen;
  return (unsigned int)side;
}

}  // namespace

LumoDisplay &LumoDisplay::resize(int new_width, int new_height, bool redraw) {
  if (!new_width || !new_height) return assign();
  if (is_empty()) {
    if (new_width < 0 || new_height < 0) return assign();
    return assign((unsigned int)new_width, (unsigned int)new_height, nullptr, 3, false, false);
  }
  // Cut to the screen as an opening is: a larger request would ask for a buffer beyond any use and
  // a window beyond the sizes that the protocol carries.
  lumo::X11_info &info = lumo::X11_attr();
  const int screen = DefaultScreen(info.display);
  const unsigned int sw = (unsigned int)DisplayWidth(info.display, screen),
                     sh = (unsigned int)DisplayHeight(info.display, screen);
  const unsigned int nw = resized_side(new_width, width, sw), nh = resized_side(new_height, height, sh);

  if (nw != width || nh != height || nw != window_width || nh != window_height) {
    show();
    lumo::mutex_guard lock(15);
    Display *const dpy = info.display;
    if (nw != window_width || nh != window_height) {
      XWindowAttributes attributes;
      for (unsigned int attempt = 0; attempt < 10; ++attempt) {
        XResizeWindow(dpy, (Window)window, nw, nh);
        XGetWindowAttributes(dpy, (Window)window, &attributes);
        if (attributes.width == (int)nw && attributes.height == (int)nh) break;
        lumo::wait(5);
      }
    }
    if (nw != width || nh != height) {
      const unsigned int bytes_per_pixel = lumo::pixel_size(info.screen_depth);
      const std::size_t bytes = (std::size_t)nw * nh * bytes_per_pixel;
      void *const buffer = std::malloc(bytes);
      if (!buffer)
        throw LumoDisplayException(LUMO_DISPLAY_INSTANCE "resize(): Failed to allocate memory (%s).",
                                   lumo_display_instance(*this), lumo::strbuffersize(bytes));
      if (!redraw)
        std::memset(buffer, 0, bytes);
      else if (bytes_per_pixel == 1)
        lumo::render_resize((const std::uint8_t *)data, width, height, (std::uint8_t *)buffer, nw, nh);
      else if (bytes_per_pixel == 2)
        lumo::render_resize((const std::uint16_t *)data, width, height, (std::uint16_t *)buffer, nw, nh);
      else
        lumo::render_resize((const std::uint32_t *)data, width, height, (std::uint32_t *)buffer, nw, nh);
      XDestroyImage(image);  // frees the old buffer
      data = buffer;
      image = XCreateImage(dpy, DefaultVisual(dpy, screen), info.screen_depth, ZPixmap, 0, (char *)data, nw, nh, 8,
                           0);
    }
    width = nw;
    window_width = nw;
    height = nh;
    window_height = nh;
  }
  is_resized = false;
  if (is_fullscreen)
    move((int)(((unsigned int)screen_width() - width) / 2), (int)(((unsigned int)screen_height() - height) / 2));
  if (redraw) paint(true);
  return *this;
}

}  // namespace lumo_library
