// The graph viewer's navigation and its selection loop's mouse tracking and status text
// (internal to the graph viewer).
#pragma once

#include <string>

#include "lumo/core/image.h"

namespace lumo_library {
namespace lumo {
namespace graph_view {

// The values in view: value numbers x0 .. x1 and the ordinate range (equal bounds: automatic).
struct view {
  int x0, x1;
  double ymin, ymax;
};

// Movements of the view, applied in this order.
enum movement : unsigned int {
  zoom_in = 1,
  zoom_out = 2,
  move_left = 4,
  move_right = 8,
  move_up = 16,
  move_down = 32,
};

// The movements of a navigation key; false for a key outside the table. "HOME" is in the table
// with no movement and sets is_home.
bool key_movements(unsigned int key, unsigned int &movements, bool &is_home);

// A wheel step replaces the key's movements of its pair: CTRL up/down, SHIFT right/left, else
// zoom in/out.
unsigned int wheel_movements(unsigned int movements, int wheel, bool is_ctrl, bool is_shift);

// Applies the movements to the view of an image of N values per channel, in a window of
// width x height with the mouse at (mouse_x, mouse_y).
void apply_movements(view &v, unsigned int movements, unsigned int N, int mouse_x, int mouse_y,
                     unsigned int width, unsigned int height, bool is_ctrl);

// A selection in progress: value numbers and graph-area rows, -1 for what is not set.
struct selection {
  int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
  unsigned int previous_button = 0;
  int previous_mouse_x = -2, previous_mouse_y = -2;
  bool is_selected = false;
};

// Follows one state of the buttons and the mouse over a W x H window; true when it changed
// (the shown picture must be drawn again). e is 0 for bar plots, else 1.
bool track_mouse(selection &sel, unsigned int button, int mouse_x, int mouse_y, unsigned int N, unsigned int e,
                 unsigned int W, unsigned int H);

// The result of a finished selection: (first value number, first row, last value number + e or
// -1, last row).
Lumo<int> selection_result(selection sel, unsigned int e);

// The status line for the cursor at mouse_x: the value number and abscissa there, the channel
// values, and the range or box selected.
template<typename T>
std::string status_text(const Lumo<T> &img, const selection &sel, int mouse_x, unsigned int W, unsigned int H,
                        unsigned int plot_type, double xmin, double xmax, double ymin, double ymax);

}  // namespace graph_view
}  // namespace lumo
}  // namespace lumo_library
