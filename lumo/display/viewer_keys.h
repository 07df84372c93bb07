// The window keys, entry and exit rules, messages and numbered files that every viewer shares.
#pragma once

#include <cstdio>
#include <functional>

#include "lumo/core/image.h"

namespace lumo_library {

struct LumoDisplay;

namespace viewer {

// Key codes the viewers test (X11 keysyms; a letter carries its lower-case code).
enum key : unsigned int {
  key_esc = 0xFF1B,
  key_ctrl_left = 0xFFE3,
  key_ctrl_right = 0xFFE4,
  key_shift_left = 0xFFE1,
  key_shift_right = 0xFFE2,
  key_a = 0x61,
  key_c = 0x63,
  key_d = 0x64,
  key_f = 0x66,
  key_o = 0x6F,
  key_p = 0x70,
  key_r = 0x72,
  key_s = 0x73,
  key_v = 0x76,
  key_w = 0x77,
  key_space = 0x20,
  key_home = 0xFF50,
  key_arrow_left = 0xFF51,
  key_arrow_up = 0xFF52,
  key_arrow_right = 0xFF53,
  key_arrow_down = 0xFF54,
  key_page_up = 0xFF55,
  key_page_down = 0xFF56,
  key_pad1 = 0xFFB1,
  key_pad2 = 0xFFB2,
  key_pad3 = 0xFFB3,
  key_pad4 = 0xFFB4,
  key_pad6 = 0xFFB6,
  key_pad7 = 0xFFB7,
  key_pad8 = 0xFFB8,
  key_pad9 = 0xFFB9,
  key_pad_add = 0xFFAB,
  key_pad_sub = 0xFFAD,
};

// The key value a selection pass keeps for a wheel movement it leaves to its caller; never
// handed back as a key.
constexpr unsigned int wheel_key = ~0U;

// What the latest key asks of the window.
enum class window_key { none, enlarge, shrink, reset, fullscreen, snapshot, instance, modifier };

// A CTRL key alone is a modifier; the letters act only while CTRL is held.
inline window_key window_key_of(unsigned int code, bool is_ctrl) {
  if (code == key_ctrl_left || code == key_ctrl_right) return window_key::modifier;
  if (!is_ctrl) return window_key::none;
  switch (code) {
    case key_d: return window_key::enlarge;
    case key_c: return window_key::shrink;
    case key_r: return window_key::reset;
    case key_f: return window_key::fullscreen;
    case key_s: return window_key::snapshot;
    case key_o: return window_key::instance;
    default: return window_key::none;
  }
}

// A wanted window size, as _fit_to_screen takes it.
struct size_request {
  unsigned int dx, dy, dz;
  int min_size, max_size;
};

// Integer divisions on the image-area size.
inline size_request enlarge_request(unsigned int width, unsigned int height) {
  return {3 * width / 2, 3 * height / 2, 1, 128, -100};
}
inline size_request shrink_request(unsigned int width, unsigned int height) {
  return {2 * width / 3, 2 * height / 3, 1, 256, -85};
}
// The default window of an image or volume of that size.
inline size_request image_request(unsigned int width, unsigned int height, unsigned int depth) {
  return {width, height, depth, 256, -85};
}

// A key left after a pass ends the viewer only when it is ESC, CTRL+W, or any key at all when
// the caller asked for that.
inline bool is_ending_key(unsigned int code, bool is_ctrl, bool end_on_any_key) {
  if (!code) return false;
  return end_on_any_key || code == key_esc || (code == key_w && is_ctrl);
}

// Either CTRL key (either SHIFT key) held.
bool is_ctrl_held(LumoDisplay &disp);
bool is_shift_held(LumoDisplay &disp);

// Writes the snapshot and instance files of one viewer: their numbers, kept for the process.
struct file_counters {
  unsigned int snapshot = 0, instance = 0;
};

// Writes a whole file into an open stream; filename only names it in messages.
using file_writer = std::function<void(std::FILE *file, const char *filename)>;

// Formats pattern (one %u) with counter into name, counting up until nothing at all exists
// under that name, not even a dangling link; the counter ends one past the name found.
void next_free_name(char (&name)[32], const char *pattern, unsigned int &counter);

// Creates name exclusively, never through a link, and writes it; a name taken in the meantime
// moves on to the next free one. When writing fails the file is removed and the error passed on.
void write_new_file(char (&name)[32], const char *pattern, unsigned int &counter, const file_writer &write);

// The state a viewer changes on its window and gives back on return.
struct session {
  unsigned int normalization = 0;
  bool was_resized = false;     // is_resized on entry
  bool has_resized = false;     // a resize happened while the viewer ran
  bool is_mouse_hidden = false; // the viewer hid the cursor
};

// Takes the window over: mode 0, shown, stale key and wheel cleared, default cursor.
session enter(LumoDisplay &disp);

// Acts on the latest key when it is a window key: resizes, fullscreen, files. The key variable
// becomes 0 when it did. Returns true when the base picture must be rebuilt. natural is the
// viewer's own window size for CTRL+R; write_data writes the viewed data for CTRL+O.
bool handle_window_key(LumoDisplay &disp, unsigned int &code, const size_request &natural,
                       const Lumo<unsigned char> &base, file_counters &counters, const file_writer &write_data);

// Leaves fullscreen and resizes the window, without redraw, to the fitted size.
void resize_to_fit(LumoDisplay &disp, const size_request &request);
// Resizes to the screen, then switches fullscreen with redraw.
void switch_fullscreen(LumoDisplay &disp);

// Shows a copy of base with text at its top (or bottom) in the viewers' message style.
void show_message(LumoDisplay &disp, const Lumo<unsigned char> &base, const char *text, bool is_bottom = false);

// Takes a resize of the window into the image area; true when there was one.
bool acknowledge_resize(LumoDisplay &disp, session &state);

// Starts a pass: what happens from here on wakes the next wait_for_event.
void begin_pass(LumoDisplay &disp);
// Blocks until the window has had an event since begin_pass, or is closed.
void wait_for_event(LumoDisplay &disp);

// Gives the window back: buttons (kept for the caller under end_on_any_key with the middle
// button held), cursor, mode, resize flag, and the final key as the latest key.
void leave(LumoDisplay &disp, const session &state, unsigned int final_code, bool end_on_any_key);

}  // namespace viewer
}  // namespace lumo_library
