// LumoDisplay::screenshot: a rectangle of the X11 screen copied into a three-channel image.
#include "lumo/core/exception.h"
#include "lumo/core/image.h"
#include "lumo/core/utilities.h"
#include "lumo/display/x11_state.h"

namespace lumo_library {

namespace {

// Where a channel's bits sit in a pixel and how they become 0..255: at 24 and 32 bits this is the
// byte itself; narrower fields (5 or 6 bits on 16-bit screens) are stretched to the full range.
struct channel_field {
  unsigned int shift;
  unsigned long maximum;
  explicit channel_field(unsigned long mask) : shift(0), maximum(0) {
    // A zero mask has no set bit for the loop below to stop at; maximum stays 0 and value() then
    // returns 0.
    if (!mask) return;
    while (!((mask >> shift) & 1)) ++shift;
    // For a contiguous mask this is all ones: 0xF800 gives shift 11 and maximum 31.
    maximum = mask >> shift;
  }
  unsigned int value(unsigned long pixel, unsigned long mask) const {
    if (!maximum) return 0;
    const unsigned long v = (pixel & mask) >> shift;
    // Adding maximum / 2 rounds to the nearest level: with maximum 31, v = 16 gives (4080 + 15) /
    // 31 = 132.
    return maximum == 255 ? (unsigned int)v : (unsigned int)((v * 255 + maximum / 2) / maximum);
  }
};

}  // namespace

template<typename T>
void LumoDisplay::screenshot(int x0, int y0, int x1, int y1, Lumo<T> &img) {
  // Emptied first, so that is_empty() at the end tells whether a capture was made.
  img.assign();
  lumo::X11_info &info = lumo::X11_attr();
  {
    lumo::mutex_guard lock(15);
    Display *dpy = info.display;
    // Without a shared connection one is opened for this call alone, and each way out after that
    // has to close it.
    const bool is_temporary = !dpy;
    if (is_temporary) {
      dpy = XOpenDisplay(nullptr);
      if (!dpy) throw LumoDisplayException("LumoDisplay::screenshot(): Failed to open X11 display.");
    }
    const Window root = RootWindow(dpy, DefaultScreen(dpy));
    XWindowAttributes attributes;
    XGetWindowAttributes(dpy, root, &attributes);
    const int W = attributes.width, H = attributes.height;
    const int xa = x0 < x1 ? x0 : x1, xb = x0 < x1 ? x1 : x0, ya = y0 < y1 ? y0 : y1, yb = y0 < y1 ? y1 : y0;
    // XGetImage needs an area lying wholly on the screen, so a rectangle that misses it is skipped
    // and one that overlaps it is clipped.
    if (xb >= 0 && xa < W && yb >= 0 && ya < H) {
      // Both ends are inclusive, hence the + 1 in the size: x from -10 to 99 becomes 0 to 99, 100
      // columns.
      const int cx0 = xa > 0 ? xa : 0, cy0 = ya > 0 ? ya : 0, cx1 = xb < W - 1 ? xb : W - 1,
                cy1 = yb < H - 1 ? yb : H - 1;
      XImage *const shot = XGetImage(dpy, root, cx0, cy0, (unsigned int)(cx1 - cx0 + 1), (unsigned int)(cy1 - cy0 + 1),
                                     AllPlanes, ZPixmap);
      if (shot) {
        const unsigned long red_mask = shot->red_mask, green_mask = shot->green_mask, blue_mask = shot->blue_mask;
        const channel_field red(red_mask), green(green_mask), blue(blue_mask);
        // The allocation can throw, and the X image and a temporary connection would leak without
        // this cleanup.
        try {
          img.assign((unsigned int)shot->width, (unsigned int)shot->height, 1, 3);
        } catch (...) {
          XDestroyImage(shot);
          if (is_temporary) XCloseDisplay(dpy);
          throw;
        }
        // Each channel is a plane of its own, filled row by row, so three pointers advance
        // together with the scan.
        T *pr = img.data(0, 0, 0, 0), *pg = img.data(0, 0, 0, 1), *pb = img.data(0, 0, 0, 2);
        for (int y = 0; y < shot->height; ++y)
          for (int x = 0; x < shot->width; ++x) {
            const unsigned long p = XGetPixel(shot, x, y);
            *(pr++) = (T)red.value(p, red_mask);
            *(pg++) = (T)green.value(p, green_mask);
            *(pb++) = (T)blue.value(p, blue_mask);
          }
        XDestroyImage(shot);
      }
    }
    if (is_temporary) XCloseDisplay(dpy);
  }
  // Covers both a rectangle off the screen and a null result from XGetImage, and reports the
  // coordinates as they were passed.
  if (img.is_empty())
    throw LumoDisplayException("LumoDisplay::screenshot(): Failed to take screenshot with coordinates (%d,%d)-(%d,%d).",
                               x0, y0, x1, y1);
}

#define LUMO_INSTANTIATE_SCREENSHOT_(T) template void LumoDisplay::screenshot<T>(int, int, int, int, Lumo<T> &);
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_SCREENSHOT_)
#undef LUMO_INSTANTIATE_SCREENSHOT_

}  // namespace lumo_library
