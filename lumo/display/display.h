// The display window LumoDisplay: its data, and the closed state that it starts in.
#pragma once

#include <cstdint>

namespace lumo_library {

// One window of the display. Until a window is opened it is closed and empty (no size, no
// title); the interpreter owns ten of them and reads their state.
struct LumoDisplay {
  std::uint64_t timer;
  unsigned int width, height, normalization;
  float min, max;
  bool is_fullscreen;
  char *title;
  unsigned int window_width, window_height, button;
  unsigned int *keys, *released_keys;
  int window_x, window_y, mouse_x, mouse_y, wheel;
  bool is_closed, is_resized, is_moved, is_event;
  bool key_flags[88];

  LumoDisplay();
  ~LumoDisplay();
  LumoDisplay(const LumoDisplay &) = delete;
  LumoDisplay &operator=(const LumoDisplay &) = delete;

  // Closes the window and keeps the object reusable.
  LumoDisplay &assign();
  // Discards the key, button, wheel and event state.
  LumoDisplay &flush();

  bool is_empty() const { return !width || !height; }

  // The state flag of the key of that name (case of ASCII letters ignored); for a name that is
  // no key, a process-wide flag reset to false at every call.
  bool &is_key(const char *keycode);

  // The size of the default screen; a LumoDisplayException when no display can be opened.
  static int screen_width();
  static int screen_height();
};

}  // namespace lumo_library
