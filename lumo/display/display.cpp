// LumoDisplay: construction in the closed state, closing, input reset and the screen queries.
#include "lumo/display/display.h"

#include <cstring>

#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"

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

namespace {

// The names of the keys, in the order of their flags.
const char *const key_names[88] = {
    "ESC", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "PAUSE",
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "BACKSPACE", "INSERT", "HOME", "PAGEUP",
    "TAB", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "DELETE", "END", "PAGEDOWN",
    "CAPSLOCK", "A", "S", "D", "F", "G", "H", "J", "K", "L", "ENTER", "SHIFTLEFT",
    "Z", "X", "C", "V", "B", "N", "M", "SHIFTRIGHT", "ARROWUP",
    "CTRLLEFT", "APPLEFT", "ALT", "SPACE", "ALTGR", "APPRIGHT", "MENU", "CTRLRIGHT", "ARROWLEFT", "ARROWDOWN",
    "ARROWRIGHT", "PAD0", "PAD1", "PAD2", "PAD3", "PAD4", "PAD5", "PAD6", "PAD7", "PAD8", "PAD9",
    "PADADD", "PADSUB", "PADMUL", "PADDIV",
};

bool no_key_flag = false;

}  // namespace

bool &LumoDisplay::is_key(const char *keycode) {
  no_key_flag = false;
  if (keycode)
    for (unsigned int k = 0; k < 88; ++k)
      if (!lumo::strcasecmp(keycode, key_names[k])) return key_flags[k];
  return no_key_flag;
}

// No display connection is built into the library yet, so no screen can be opened.
int LumoDisplay::screen_width() { throw LumoDisplayException("LumoDisplay::screen_width(): Failed to open X11 display."); }

int LumoDisplay::screen_height() {
  throw LumoDisplayException("LumoDisplay::screen_height(): Failed to open X11 display.");
}

}  // namespace lumo_library
