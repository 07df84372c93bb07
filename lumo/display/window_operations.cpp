// LumoDisplay's window operations: paint, show, move, fullscreen, title, cursor and screen fitting.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"
#include "lumo/display/x11_state.h"

namespace lumo_library {

using lumo::X11_attr;

// Changes the state of a window opened by assign, holding mutex 15 around the direct Xlib calls.
// show, move and the redrawing path of toggle_fullscreen finish through paint, which takes the
// mutex itself; show and move end their own locked scope first. A fullscreen change closes the
// window and opens a new one. The screen fitting at the end is plain arithmetic on the screen's
// size.
LumoDisplay &LumoDisplay::paint(bool expose_event) {
  lumo::mutex_guard lock(15);
  _paint(expose_event);
  return *this;
}

LumoDisplay &LumoDisplay::show() {
  if (is_empty() || !is_closed) return *this;
  {
    lumo::mutex_guard lock(15);
    if (is_fullscreen) _init_fullscreen();
    _map_window();
    // Cleared before the paint below, because _paint draws nothing while it is set.
    is_closed = false;
  }
  return paint(true);
}

LumoDisplay &LumoDisplay::move(int x, int y) {
  if (is_empty()) return *this;
  // A window opened closed has both coordinates at -2147483648, so a move to (0, 0) still differs
  // and shows it.
  if (x != window_x || y != window_y) {
    show();
    lumo::mutex_guard lock(15);
    XMoveWindow(X11_attr().display, (Window)window, x, y);
    XFlush(X11_attr().display);
    window_x = x;
    window_y = y;
  }
  is_moved = false;
  return paint(true);
}

LumoDisplay &LumoDisplay::toggle_fullscreen(bool redraw) {
  if (is_empty()) return *this;
  // The object's own title can be passed, since _assign copies it before closing the old window.
  // assign zeroes the pixels, so the redraw path has to save them first.
  if (!redraw) return assign(width, height, title, normalization, !is_fullscreen, false);
  const std::size_t bytes = (std::size_t)width * height * lumo::pixel_size(X11_attr().screen_depth);
  void *const saved = std::malloc(bytes);
  if (!saved) throw LumoDisplayException(LUMO_DISPLAY_INSTANCE "toggle_fullscreen(): Failed to allocate memory (%s).",
                                         lumo_display_instance(*this), lumo::strbuffersize(bytes));
  std::memcpy(saved, data, bytes);
  try {
    assign(width, height, title, normalization, !is_fullscreen, false);
  } catch (...) {
    std::free(saved);
    throw;
  }
  // Both openings cut the same size to the same screen: the buffer has the saved size.
  std::memcpy(data, saved, bytes);
  std::free(saved);
  return paint(true);
}

LumoDisplay &LumoDisplay::set_fullscreen(bool fullscreen_flag, bool redraw) {
  if (is_empty() || is_fullscreen == fullscreen_flag) return *this;
  return toggle_fullscreen(redraw);
}

LumoDisplay &LumoDisplay::set_title(const char *format, ...) {
  if (is_empty()) return *this;
  char text[1024];
  std::va_list ap;
  va_start(ap, format);
  // Longer text is cut to 1023 characters. Formatting into a local buffer lets an argument point
  // at the current title, which is freed further down.
  std::vsnprintf(text, sizeof(text), format, ap);
  va_end(ap);
  if (title && !std::strcmp(title, text)) return *this;
  const std::size_t l = std::strlen(text);
  char *const copy = new char[l + 1];
  std::memcpy(copy, text, l + 1);
  delete[] title;
  title = copy;
  lumo::mutex_guard lock(15);
  XStoreName(X11_attr().display, (Window)window, title);
  XFlush(X11_attr().display);
  return *this;
}

LumoDisplay &LumoDisplay::show_mouse() {
  if (is_empty()) return *this;
  lumo::mutex_guard lock(15);
  XUndefineCursor(X11_attr().display, (Window)window);
  XFlush(X11_attr().display);
  return *this;
}

LumoDisplay &LumoDisplay::hide_mouse() {
  if (is_empty()) return *this;
  lumo::mutex_guard lock(15);
  Display *const dpy = X11_attr().display;
  static const char pix_data[8] = {0};
  XColor black;
  std::memset(&black, 0, sizeof(black));
  const Pixmap bitmap = XCreateBitmapFromData(dpy, (Window)window, pix_data, 8, 8);
  // The same all-zero bitmap serves as shape and mask; zero mask bits leave every cursor pixel
  // transparent.
  const Cursor cursor = XCreatePixmapCursor(dpy, bitmap, bitmap, &black, &black, 0, 0);
  XFreePixmap(dpy, bitmap);
  XDefineCursor(dpy, (Window)window, cursor);
  XFlush(dpy);
  return *this;
}

// Returns one side of the fitted size. With 4000 by 2000, limits 128 and -85 and a 1920 by 1080
// screen, the upper box is 1632 by 918 and the result 1632 by 816.
unsigned int LumoDisplay::_fit_to_screen(unsigned int dx, unsigned int dy, unsigned int dz, int min_size,
                                         int max_size, bool want_height) {
  const auto nearest = [](float v) { return std::floor(v + 0.5f); };
  const unsigned int sw = (unsigned int)screen_width(), sh = (unsigned int)screen_height();
  // A negative size is a percentage of the screen; the integer product comes first.
  const auto box = [&](int size, float &bw, float &bh) {
    if (size >= 0)
      bw = bh = (float)size;
    else {
      bw = nearest((float)((std::uint64_t)sw * (std::uint64_t)-(std::int64_t)size) * 0.01f);
      bh = nearest((float)((std::uint64_t)sh * (std::uint64_t)-(std::int64_t)size) * 0.01f);
    }
  };
  float mw, mh, Mw, Mh;
  box(min_size, mw, mh);
  box(max_size, Mw, Mh);
  float w = (float)(dx ? dx : 1), h = (float)(dy ? dy : 1);
  // A 100 by 80 by 20 volume is fitted as 120 by 100.
  if (dz > 1) {
    w += (float)dz;
    h += (float)dz;
  }
  if (w < mw) {
    h = h * mw / w;
    w = mw;
  }
  if (h < mh) {
    w = w * mh / h;
    h = mh;
  }
  if (w > Mw) {
    h = h * Mw / w;
    w = Mw;
  }
  if (h > Mh) {
    w = w * Mh / h;
    h = Mh;
  }
  // The upper limits may have pushed the other side below its minimum, which is restored here at
  // the cost of the proportions.
  const float res = want_height ? nearest(h > mh ? h : mh) : nearest(w > mw ? w : mw);
  return res >= 1 ? (unsigned int)res : 1U;
}

}  // namespace lumo_library
