// The graph selection loop Lumo<T>::get_select_graph: a range (left button) or a box (right
// button) chosen over the graph picture, the values under the cursor, the window keys and files.
#include <cstdio>

#include "lumo/display/display.h"
#include "lumo/display/graph_picture.h"
#include "lumo/display/graph_view.h"
#include "lumo/display/viewer_keys.h"
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

// The file keys' messages: black on the background grey, opaque, over a copy of the picture.
void show_file_message(LumoDisplay &disp, const Lumo<unsigned char> &picture, const char *text) {
  Lumo<unsigned char> message(picture, false);
  message.draw_text(0, 0, "%s", lumo::graph_view::black, lumo::graph_view::gray, 1, 13, text);
  disp.display(message);
}

}  // namespace

template<typename T>
Lumo<int> Lumo<T>::_run_graph_selection(LumoDisplay &disp, const unsigned int plot_type,
                                        const unsigned int vertex_type, const char *const labelx, double xmin,
                                        double xmax, const char *const labely, double ymin, double ymax,
                                        const bool end_on_any_key) const {
  using namespace viewer;
  namespace gv = lumo::graph_view;
  static file_counters snap_number;

  if (is_empty()) throw LumoInstanceException(LUMO_INSTANCE "select_graph(): Empty instance.", lumo_instance);
  const unsigned int N = _width * _height * _depth, e = plot_type == 3 ? 0 : 1;

  // Entry.
  if (!disp.width || !disp.height) {
    const unsigned int sw = (unsigned int)LumoDisplay::screen_width() / 2,
                       sh = (unsigned int)LumoDisplay::screen_height() / 2;
    disp.assign(LumoDisplay::_fit_to_screen(sw, sh, 1, 256, -85, false),
                LumoDisplay::_fit_to_screen(sw, sh, 1, 256, -85, true), nullptr, 0, false, false);
    disp.set_title("Lumo<%s>", pixel_type());
  }
  const unsigned int normalization = disp.normalization;
  if (disp.is_closed) disp.show();
  disp.set_button();
  disp.set_wheel();
  disp.normalization = 0;
  if (ymin == ymax) {
    T vmax;
    const double vmin = (double)min_max(vmax), d = ((double)vmax - vmin) * 0.05;
    ymin = vmin - d, ymax = (double)vmax + d;
    if (ymin == ymax) ymin = vmin - 1, ymax = vmin + 1;
  }
  if (xmin == 0 && xmax == 0) xmax = (double)N - 1;
  gv::channel_colors<T>(_spectrum);

  const size_request natural{(unsigned int)LumoDisplay::screen_width() / 2,
                             (unsigned int)LumoDisplay::screen_height() / 2, 1, 256, -85};
  const file_writer write_image = [this](std::FILE *file, const char *filename) {
    LumoList<T> list;
    list.assign(1);
    list[0].assign(_data, _width, _height, _depth, _spectrum, true);
    list._save_lumo(file, filename, true);
  };
  gv::selection sel;
  unsigned int key = 0;
  Lumo<unsigned char> base, shown;

  while (!disp.is_closed && !key && !disp.wheel && !sel.is_selected) {
    // Events from here on wake this pass's wait.
    begin_pass(disp);
    const int mouse_x = disp.mouse_x, mouse_y = disp.mouse_y;
    const unsigned int latest = disp.keys[0], button = disp.button;
    if (base.is_empty()) {
      base = gv::picture(*this, disp.width, disp.height, plot_type, vertex_type, labelx, xmin, xmax, labely, ymin,
                         ymax);
      shown.assign();
    }
    if (shown.is_empty()) {
      shown = gv::shown_picture(base, *this, sel, mouse_x, mouse_y, plot_type, xmin, xmax, ymin, ymax);
      disp.display(shown);
    }

    // Keys. CTRL is taken with the key: it may be let go before the key's release ends the loop.
    key = latest;
    const bool is_ctrl = is_ctrl_held(disp);
    const window_key action = window_key_of(key, is_ctrl);
    if (key == key_shift_left || key == key_shift_right) {
      key = 0;
    } else if (action == window_key::snapshot || action == window_key::instance) {
      const bool is_snapshot = action == window_key::snapshot;
      const Lumo<unsigned char> &picture = shown.is_empty() ? base : shown;
      if (!picture.is_empty()) {
        const char *const pattern = is_snapshot ? "frov_%.4u.bmp" : "frov_%.4u.lumoz";
        unsigned int &counter = is_snapshot ? snap_number.snapshot : snap_number.instance;
        char name[32];
        next_free_name(name, pattern, counter);
        show_file_message(disp, picture, is_snapshot ? " Saving snapshot... " : " Saving instance... ");
        if (is_snapshot)
          write_new_file(name, pattern, counter,
                         [&picture](std::FILE *file, const char *filename) { picture._save_bmp(file, filename); });
        else
          write_new_file(name, pattern, counter, write_image);
        char message[64];
        std::snprintf(message, sizeof message, is_snapshot ? " Snapshot '%s' saved. " : " Instance '%s' saved. ",
                      name);
        show_file_message(disp, picture, message);
      }
      disp.set_key(key, false);
      key = 0;
    } else if (action != window_key::none) {
      // Sizes and fullscreen; the resize they ask for is taken below, which rebuilds the picture.
      handle_window_key(disp, key, natural, base, snap_number, write_image);
    }

    // Mouse.
    if (gv::track_mouse(sel, button, mouse_x, mouse_y, N, e, disp.width, disp.height)) shown.assign();

    // An ending key ends the loop at once, while CTRL and the key are still as they were read.
    const bool is_ending = is_ending_key(key, is_ctrl, end_on_any_key);
    if (disp.is_resized) {
      disp.resize((int)disp.window_width, (int)disp.window_height, false);
      base.assign();
    } else if (!is_ending && !base.is_empty() && !shown.is_empty()) {
      wait_for_event(disp);
    }
    if (key && !is_ending) {
      disp.set_key(latest, false);
      key = 0;
    }
  }

  // Exit: the ending key stays the window's latest key for the caller.
  disp.normalization = normalization;
  disp.set_key(sel.is_selected || disp.is_closed ? 0 : key, true);
  return gv::selection_result(sel, e);
}

#define LUMO_INSTANTIATE_GRAPH_SELECTION_(T)                                                                       \
  template Lumo<int> Lumo<T>::_run_graph_selection(LumoDisplay &, unsigned int, unsigned int, const char *, double, \
                                                   double, const char *, double, double, bool) const;
LUMO_INSTANTIATE_GRAPH_SELECTION_(float)
LUMO_INSTANTIATE_GRAPH_SELECTION_(double)
#undef LUMO_INSTANTIATE_GRAPH_SELECTION_

}  // namespace lumo_library
