// The window keys, entry and exit rules and messages that every viewer shares.
#include "lumo/display/viewer_keys.h"

#include <algorithm>
#include <vector>

#include "lumo/display/display.h"
#include "lumo/lumo.h"
#include "lumo/display/x11_state.h"

namespace lumo_library {
namespace viewer {

bool is_ctrl_held(LumoDisplay &disp) { return disp.is_key("CTRLLEFT") || disp.is_key("CTRLRIGHT"); }
bool is_shift_held(LumoDisplay &disp) { return disp.is_key("SHIFTLEFT") || disp.is_key("SHIFTRIGHT"); }

// The mode and resize flag are saved before anything changes them, and leave() needs them to give
// the window back. A window that has a size but is closed is shown again, since the viewer loop
// would otherwise end at once.
session enter(LumoDisplay &disp) {
  session state;
  state.normalization = disp.normalization;
  state.was_resized = disp.is_resized;
  disp.normalization = 0;
  if (disp.width && disp.height && disp.is_closed) disp.show();
  disp.set_key(0, true);  // a key pressed before the viewer started reads as none
  disp.set_wheel();
  disp.show_mouse();
  return state;
}

// Fullscreen is left before the new size is applied. The two fits use the same request and differ
// only in the last argument, which selects width or height.
void resize_to_fit(LumoDisplay &disp, const size_request &r) {
  if (disp.width && disp.height) disp.set_fullscreen(false, true);
  const unsigned int w = LumoDisplay::_fit_to_screen(r.dx, r.dy, r.dz, r.min_size, r.max_size, false);
  const unsigned int h = LumoDisplay::_fit_to_screen(r.dx, r.dy, r.dz, r.min_size, r.max_size, true);
  disp.resize((int)w, (int)h, false);
}

void switch_fullscreen(LumoDisplay &disp) {
  disp.resize(LumoDisplay::screen_width(), LumoDisplay::screen_height(), false);
  disp.toggle_fullscreen(true);
}

void show_message(LumoDisplay &disp, const Lumo<unsigned char> &base, const char *text, bool is_bottom) {
  Lumo<unsigned char> picture(base, false);
  // Text is 13 pixels high, so the bottom line starts 13 rows above the edge.
  const int y = is_bottom && !picture.is_empty() ? picture.height() - 13 : 0;
  // A colour value for every channel of the picture, however many it has.
  const std::vector<unsigned char> foreground(std::max(1, picture.spectrum()), 255),
      background(std::max(1, picture.spectrum()), 0);
  picture.draw_text(0, y, "%s", foreground.data(), background.data(), 0.7f, 13, text);
  if (!picture.is_empty()) disp.display(picture);
}

bool handle_window_key(LumoDisplay &disp, unsigned int &code, const size_request &natural,
                       const Lumo<unsigned char> &base, file_counters &counters, const file_writer &write_data) {
  // The code is read together with the CTRL state at this moment, so a letter whose CTRL key is
  // already up is no window key and stays in code for the viewer.
  const window_key action = window_key_of(code, is_ctrl_held(disp));
  if (action == window_key::none) return false;
  // Swallowed, so that pressing CTRL on the way to a shortcut does not end a viewer that ends on
  // any key.
  if (action == window_key::modifier) {
    code = 0;
    return false;
  }
  disp.set_key(code, false);
  // Read before any action, since resizing changes them. From 300x200, enlarging asks for 450x300
  // and shrinking for 200x133.
  const unsigned int width = disp.width, height = disp.height;
  bool is_discarded = true;
  switch (action) {
    case window_key::enlarge: resize_to_fit(disp, enlarge_request(width, height)); break;
    case window_key::shrink: resize_to_fit(disp, shrink_request(width, height)); break;
    case window_key::reset: resize_to_fit(disp, natural); break;
    case window_key::fullscreen: switch_fullscreen(disp); break;
    case window_key::snapshot: {
      // Saving leaves the window's size alone, so the viewer may keep its base picture.
      is_discarded = false;
      char name[32];
      next_free_name(name, "frov_%.4u.bmp", counters.snapshot);
      // Without a base picture there is nothing to save; the key still counts as handled.
      if (base.is_empty()) break;
      show_message(disp, base, " Saving snapshot... ");
      write_new_file(name, "frov_%.4u.bmp", counters.snapshot,
                     [&base](std::FILE *file, const char *filename) { base._save_bmp(file, filename); });
      char message[64];
      // Formatted after the write, because write_new_file may have moved on to another name.
      std::snprintf(message, sizeof message, " Snapshot '%s' saved. ", name);
      show_message(disp, base, message);
    } break;
    case window_key::instance: {
      is_discarded = false;
      char name[32];
      next_free_name(name, "frov_%.4u.lumoz", counters.instance);
      show_message(disp, base, " Saving instance... ");
      write_new_file(name, "frov_%.4u.lumoz", counters.instance, write_data);
      char message[64];
      std::snprintf(message, sizeof message, " Instance '%s' saved. ", name);
      show_message(disp, base, message);
    } break;
    default: break;
  }
  // Makes the viewer's acknowledge_resize run in this pass, which also records the resize for
  // leave().
  if (is_discarded) disp.is_resized = true;
  code = 0;
  return is_discarded;
}

// Called once a pass, after the wait. The flag is cleared here and remembered in the session, so
// that the caller still learns of the resize when the viewer returns.
bool acknowledge_resize(LumoDisplay &disp, session &state) {
  if (!disp.is_resized) return false;
  disp.resize((int)disp.window_width, (int)disp.window_height, false);
  disp.is_resized = false;
  state.has_resized = true;
  return true;
}

void begin_pass(LumoDisplay &disp) { disp.is_event = false; }

void wait_for_event(LumoDisplay &disp) {
  // The pass cleared is_event before it read the window, so what came since must not be cleared
  // again: the flag is tested under the lock the events thread broadcasts under, and nothing resets
  // it here (LumoDisplay::wait would, losing an event that came between the pass and the wait).
  lumo::X11_info &info = lumo::X11_attr();
  // A condition wait can return without cause, so the loop tests both flags again after every
  // wake.
  pthread_mutex_lock(&info.wait_mutex);
  while (!disp.is_event && !disp.is_closed) lumo::wait_on_condition_or_abort(info);
  pthread_mutex_unlock(&info.wait_mutex);
}

void leave(LumoDisplay &disp, const session &state, unsigned int final_code, bool end_on_any_key) {
  if (!(end_on_any_key && (disp.button & 4))) disp.set_button();
  if (state.is_mouse_hidden) disp.show_mouse();
  disp.normalization = state.normalization;
  // Reports a resize the caller had not yet handled on entry as well as one that happened
  // meanwhile.
  disp.is_resized = state.was_resized || state.has_resized;
  // wheel_key is internal to the viewers and becomes 0; the caller sees the wheel movement itself
  // instead.
  disp.set_key(final_code == wheel_key ? 0 : final_code, true);
}

}  // namespace viewer
}  // namespace lumo_library
