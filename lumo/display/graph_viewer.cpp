// The graph viewer Lumo<T>::_display_graph: every channel as a curve over the value number, with
// the view zoomed to a dragged range or box, by keys and wheel, shifted, or reset.
#include <cstdint>

#include "lumo/display/display.h"
#include "lumo/display/graph_view.h"
#include "lumo/display/viewer_keys.h"
#include "lumo/lumo.h"

namespace lumo_library {

template<typename T>
const Lumo<T> &Lumo<T>::_run_graph_viewer(LumoDisplay &disp, const char *const title, const unsigned int plot_type,
                                          const unsigned int vertex_type, const char *const labelx, double xmin,
                                          double xmax, const char *const labely, const double ymin,
                                          const double ymax, const bool end_on_any_key) const {
  using namespace viewer;
  namespace gv = lumo::graph_view;

  if (is_empty()) throw LumoInstanceException(LUMO_INSTANCE "display_graph(): Empty instance.", lumo_instance);
  const unsigned int N = _width * _height * _depth, s = _spectrum;
  const double M = N > 1 ? (double)N - 1 : 1;

  // Entry.
  if (!disp.width || !disp.height) {
    const unsigned int sw = (unsigned int)LumoDisplay::screen_width() / 2,
                       sh = (unsigned int)LumoDisplay::screen_height() / 2;
    disp.assign(LumoDisplay::_fit_to_screen(sw, sh, 1, 256, -85, false),
                LumoDisplay::_fit_to_screen(sw, sh, 1, 256, -85, true), nullptr, 0, false, false);
    if (title) disp.set_title("%s", title);
    else disp.set_title("Lumo<%s>", pixel_type());
  }
  const unsigned int normalization = disp.normalization;
  if (disp.is_closed) disp.show();
  disp.flush();
  disp.normalization = 0;
  if (xmin == xmax) xmin = 0, xmax = M;
  const double dx = (xmax - xmin) / M;

  // The values laid end to end per channel, as the selection loop reads them.
  const Lumo<T> flat(_data, N, 1, 1, s, true);
  gv::view v{0, (int)N - 1, ymin, ymax};
  bool is_reset = true;
  unsigned int key = 0;
  while (!key && !disp.is_closed) {
    if (is_reset) v = gv::view{0, (int)N - 1, ymin, ymax};
    const bool is_whole = v.x0 == 0 && v.x1 == (int)N - 1;
    const Lumo<T> cropped = is_whole ? Lumo<T>() : flat.get_crop(v.x0, 0, 0, 0, v.x1, 0, 0, (int)s - 1, 0);
    const Lumo<T> &visible = is_whole ? flat : cropped;
    if (v.ymin == v.ymax) {
      T vmax;
      const double vmin = (double)visible.min_max(vmax), d = ((double)vmax - vmin) * 0.05;
      v.ymin = vmin - d, v.ymax = (double)vmax + d;
      if (v.ymin == v.ymax) v.ymin = vmin - 1, v.ymax = vmin + 1;
    }
    const Lumo<int> selection =
        visible.get_select_graph(disp, plot_type, vertex_type, labelx, xmin + v.x0 * dx, xmin + v.x1 * dx, labely,
                                 v.ymin, v.ymax, true);
    const int *const sel = selection.data();
    const int mouse_x = disp.mouse_x, mouse_y = disp.mouse_y;
    key = disp.keys[0];

    if (sel[0] >= 0 && sel[2] < 0) {  // a click
      is_reset = true;
      key = 0;
    } else if (sel[0] >= 0) {  // a drag, counted from the view's first value
      const int x0 = v.x0;
      v.x1 = x0 + sel[2];
      v.x0 = x0 + sel[0];
      // A box takes exactly the ordinates that the status line showed for its rows.
      const int gH = (int)disp.height - 32;
      if (sel[1] >= 0 && sel[3] >= 0 && gH > 0) {
        const double dy = v.ymax - v.ymin, top = v.ymax;
        v.ymin = top - sel[3] * dy / gH;
        v.ymax = top - sel[1] * dy / gH;
      }
      is_reset = false;
      key = 0;
    } else {
      const bool is_ctrl = is_ctrl_held(disp), is_shift = is_shift_held(disp);
      unsigned int movements = 0;
      bool is_home = false;
      if (gv::key_movements(key, movements, is_home)) {
        disp.set_key();
        key = 0;
      }
      is_reset = is_home;
      const int wheel = disp.wheel;
      if (wheel) {
        key = 0;
        movements = gv::wheel_movements(movements, wheel, is_ctrl, is_shift);
      }
      gv::apply_movements(v, movements, N, mouse_x, mouse_y, disp.width, disp.height, is_ctrl);
      if (!wheel && !end_on_any_key && key && !is_ending_key(key, is_ctrl, false)) {
        disp.set_key(key, false);
        key = 0;
      }
    }
  }

  disp.normalization = normalization;
  return *this;
}

#define LUMO_INSTANTIATE_GRAPH_VIEWER_(T)                                                                      \
  template const Lumo<T> &Lumo<T>::_run_graph_viewer(LumoDisplay &, const char *, unsigned int, unsigned int, \
                                                     const char *, double, double, const char *, double,      \
                                                     double, bool) const;
LUMO_INSTANTIATE_GRAPH_VIEWER_(float)
LUMO_INSTANTIATE_GRAPH_VIEWER_(double)
#undef LUMO_INSTANTIATE_GRAPH_VIEWER_

}  // namespace lumo_library
