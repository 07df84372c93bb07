// LumoDisplay: construction in the closed state, closing, input reset and the screen queries.
#include "lumo/display/display.h"

#include <cstring>

#include "lumo/core/exception.h"

namespace lumo_library {

LumoDisplay::LumoDisplay()
    : timer(0), width(0), height(0), normalization(0), min(0), max(0), is_fullscreen(false), title(nullptr),
      window_width(0), window_height(0), button(0), keys(new unsigned int[128]),
      released_keys(new unsigned int[128]), window_x(0), window_y(0), mouse_x(-1), mouse_y(-1), wheel(0),
      is_closed(true), is_resized(false), is_moved(false), is_event(false) {
  flush();
}

LumoDisplay::~LumoDisplay() {
  assign();
  delete[] keys;
  delete[] released_keys;
}

LumoDisplay &LumoDisplay::flush() {
  std::memset(keys, 0, 128 * sizeof(unsigned int));
  std::memset(released_keys, 0, 128 * sizeof(unsigned int));
  std::memset(key_flags, 0, sizeof(key_flags));
  button = 0;
  wheel = 0;
  is_event = is_moved = is_resized = false;
  timer = 0;
  return *this;
}

LumoDisplay &LumoDisplay::assign() {
  flush();
  delete[] title;
  title = nullptr;
  width = height = window_width = window_height = 0;
  normalization = 0;
  min = max = 0;
  is_fullscreen = false;
  window_x = window_y = 0;
  mouse_x = mouse_y = -1;
  is_closed = true;
  return *this;
}

// No display connection is built into the library yet, so no screen can be opened.
int LumoDisplay::screen_width() { throw LumoDisplayException("LumoDisplay::screen_width(): Failed to open X11 display."); }

int LumoDisplay::screen_height() {
  throw LumoDisplayException("LumoDisplay::screen_height(): Failed to open X11 display.");
}

}  // namespace lumo_library
