// The graph viewer's navigation, and the mouse tracking and status text of its selection loop.
#include "lumo/display/graph_view.h"

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "lumo/lumo.h"

namespace lumo_library {
namespace lumo {
namespace graph_view {

namespace {
// The navigation keys (X11 keysyms).
enum : unsigned int {
  HOME = 0xFF50, ARROWLEFT = 0xFF51, ARROWUP = 0xFF52, ARROWRIGHT = 0xFF53, ARROWDOWN = 0xFF54,
  PAD1 = 0xFFB1, PAD2 = 0xFFB2, PAD3 = 0xFFB3, PAD4 = 0xFFB4, PAD6 = 0xFFB6, PAD7 = 0xFFB7,
  // Keypad 5 has no entry, so key_movements reports it as not handled.
  PAD8 = 0xFFB8, PAD9 = 0xFFB9, PADADD = 0xFFAB, PADSUB = 0xFFAD,
};
}  // namespace

// Both outputs are set on every path, replacing whatever the caller had in them.
bool key_movements(const unsigned int key, unsigned int &movements, bool &is_home) {
  is_home = false;
  switch (key) {
    case HOME: movements = 0, is_home = true; return true;
    case ARROWLEFT: case PAD4: movements = move_left; return true;
    case ARROWRIGHT: case PAD6: movements = move_right; return true;
    case ARROWUP: case PAD8: movements = move_up; return true;
    case ARROWDOWN: case PAD2: movements = move_down; return true;
    // A diagonal is two bits, which apply_movements carries out one after the other.
    case PAD1: movements = move_down | move_left; return true;
    case PAD3: movements = move_down | move_right; return true;
    case PAD7: movements = move_up | move_left; return true;
    case PAD9: movements = move_up | move_right; return true;
    case PADADD: movements = zoom_in; return true;
    case PADSUB: movements = zoom_out; return true;
    default: movements = 0; return false;
  }
}

unsigned int wheel_movements(const unsigned int movements, const int wheel, const bool is_ctrl, const bool is_shift) {
  if (!wheel) return movements;
  // Clearing the pair first keeps opposite directions from being set together: move_up | move_left
  // with a downward CTRL step becomes move_down | move_left. CTRL wins when SHIFT is held too.
  if (is_ctrl) return (movements & ~(move_up | move_down)) | (wheel > 0 ? move_up : move_down);
  if (is_shift) return (movements & ~(move_left | move_right)) | (wheel > 0 ? move_right : move_left);
  return (movements & ~(zoom_in | zoom_out)) | (wheel > 0 ? zoom_in : zoom_out);
}

void apply_movements(view &v, const unsigned int movements, const unsigned int N, const int mouse_x,
                     const int mouse_y, const unsigned int width, const unsigned int height, const bool is_ctrl) {
  // The arithmetic is done in 64 bits, so products such as mouse offset times span do not
  // overflow; the bounds go back to int at the end.
  const std::int64_t M = N > 1 ? (std::int64_t)N - 1 : 1, n = N;
  std::int64_t x0 = v.x0, x1 = v.x1;
  if (movements & zoom_in) {
    // A window of 32 pixels or less has no graph area to point into: zoom around x0 and ymax.
    const std::int64_t span = x1 - x0;
    std::int64_t m = width > 32 ? ((std::int64_t)mouse_x - 16) * span / ((std::int64_t)width - 32) : 0;
    // Keeps the zoom centre inside the view when the mouse is in the margins or outside the
    // window.
    m = m < 0 ? 0 : std::min(m, span);
    const std::int64_t c = x0 + m;
    // Shrinks both sides of the centre to 7/8, so the value under the mouse stays about where it
    // is: 0 to 80 with m = 40 becomes 5 to 75. Spans of 4 or less are not narrowed further.
    if (span > 4) {
      x0 = c - 7 * m / 8;
      x1 = c + 7 * (x1 - c) / 8;
    }
    if (is_ctrl) {
      const double dy = v.ymax - v.ymin;
      double my = height > 32 ? ((double)mouse_y - 16) * dy / ((double)height - 32) : -1;
      // Negative when the mouse is above the graph area or there is none; ymax then stays put and
      // 0 to 10 becomes 1.25 to 10.
      if (my < 0) {
        v.ymin = v.ymax + (v.ymin - v.ymax) * 0.875;
      } else {
        my = std::min(my, dy);
        const double cy = v.ymax - my;
        v.ymax = cy + 0.875 * my;
        v.ymin = cy + (v.ymin - cy) * 0.875;
      }
    } else {
      // Equal bounds ask for an automatic ordinate range, so it is fitted again to the narrower
      // view.
      v.ymin = v.ymax = 0;
    }
  }
  if ((movements & zoom_out) && (x0 > 0 || x1 < M)) {
    std::int64_t d = (x1 - x0) / 8;
    // A span under 8 would give a step of 0 and the view could not grow.
    if (!d) d = N > 1 ? 1 : 0;
    x0 -= d, x1 += d;
    const double dy = v.ymax - v.ymin;
    v.ymin -= dy * 0.125, v.ymax += dy * 0.125;
    if (x0 < 0) {
      // What sticks out on the left is added on the right, so the width is kept where there is
      // room. x1 must change first, since it uses the old x0.
      x1 -= x0, x0 = 0;
      if (x1 >= n) x1 = M;
    }
    if (x1 >= n) {
      // The same on the right: with M = 100, a view of 80 to 110 becomes 70 to 100.
      x0 = std::max<std::int64_t>(0, x0 + M - x1);
      x1 = M;
    }
  }
  if (movements & move_left) {
    const std::int64_t d = std::max<std::int64_t>(1, (x1 - x0) / 5);
    // Near the edge the view slides by what is left: 3 to 53 wants a step of 10 but stops at 0 to
    // 50.
    if (x0 - d >= 0) x0 -= d, x1 -= d;
    else x1 -= x0, x0 = 0;
  }
  if (movements & move_right) {
    const std::int64_t d = std::max<std::int64_t>(1, (x1 - x0) / 5), L = n - 1;
    if (x1 + d < n) x0 += d, x1 += d;
    else x0 += L - x1, x1 = L;
  }
  for (const unsigned int vertical : {(unsigned int)move_up, (unsigned int)move_down})
    if (movements & vertical) {
      double a = (v.ymax - v.ymin) * 0.1;
      // Bounds that are equal move together by 1 and stay equal, so the range remains automatic.
      if (a == 0) a = 1;
      if (vertical == move_down) a = -a;
      v.ymin += a, v.ymax += a;
    }
  v.x0 = (int)x0, v.x1 = (int)x1;
}

bool track_mouse(selection &sel, const unsigned int button, const int mouse_x, const int mouse_y,
                 const unsigned int N, const unsigned int e, const unsigned int W, const unsigned int H) {
  // An unchanged state needs no redraw. The previous position starts at -2, so a first state with
  // the mouse at -1 still counts as a change.
  if (button == sel.previous_button && mouse_x == sel.previous_mouse_x && mouse_y == sel.previous_mouse_y)
    return false;
  const int gW = (int)W - 32, gH = (int)H - 32;
  if (mouse_x >= 0 && mouse_y >= 0) {
    // Without a graph area the mouse points at no value.
    if (gW > 0 && gH > 0) {
      const std::int64_t S = (std::int64_t)N - e;
      // Finds the step under the mouse: with S = 10 and gW = 500, mouse_x = 216 gives 200 * 10 /
      // 500 = 4.
      std::int64_t cx = ((std::int64_t)mouse_x - 16) * S / gW;
      cx = cx < 0 ? 0 : std::min<std::int64_t>(cx, S - 1);
      int cy = mouse_y - 16;
      cy = cy < 0 ? 0 : std::min(cy, gH);
      if (button & 1) {
        // The press sets the first end and later states with the button held set the second. Rows
        // of -1 mark a range over the full height.
        if (!sel.previous_button) sel.x0 = (int)cx, sel.y0 = -1;
        else sel.x1 = (int)cx, sel.y1 = -1;
      } else if (button & 2) {
        if (!sel.previous_button) sel.x0 = (int)cx, sel.y0 = cy;
        else sel.x1 = (int)cx, sel.y1 = cy;
      } else if (sel.previous_button) {
        // A click without movement has left x1 at -1, and it stays so, which tells a single value
        // from a range.
        if (sel.x1 >= 0) sel.x1 = (int)cx;
        if (sel.y1 >= 0) sel.y1 = cy;
        sel.is_selected = true;
      }
    }
  } else if (!button && sel.previous_button) {
    // Released outside the window, the selection ends with the last ends tracked inside it.
    sel.is_selected = true;
  }
  sel.previous_button = button;
  sel.previous_mouse_x = mouse_x, sel.previous_mouse_y = mouse_y;
  return true;
}

Lumo<int> selection_result(selection sel, const unsigned int e) {
  // An x1 of -1 means not set and must not be swapped into x0.
  if (sel.x1 >= 0 && sel.x1 < sel.x0) std::swap(sel.x0, sel.x1);
  if (sel.y1 < sel.y0) std::swap(sel.y0, sel.y1);
  // Adding e turns the last step into the value at its right end: steps 7 and 3 on a curve give 3
  // and 8.
  return Lumo<int>(4, 1, 1, 1, {sel.x0, sel.y0, sel.x1 >= 0 ? sel.x1 + (int)e : -1, sel.y1});
}

namespace {

void append(std::string &text, const char *format, ...) __attribute__((format(printf, 2, 3)));
void append(std::string &text, const char *format, ...) {
  char buffer[1024];
  std::va_list ap;
  va_start(ap, format);
  // Output beyond the buffer is cut off and still ends in a null character.
  std::vsnprintf(buffer, sizeof buffer, format, ap);
  va_end(ap);
  text += buffer;
}

}  // namespace

template<typename T>
std::string status_text(const Lumo<T> &img, const selection &sel, const int mouse_x, const unsigned int W,
                        const unsigned int H, const unsigned int plot_type, const double xmin, const double xmax,
                        const double ymin, const double ymax) {
  const unsigned int N = img.width() * img.height() * img.depth(), s = img.spectrum();
  const unsigned int e = plot_type == 3 ? 0 : 1;
  const float gW = (float)W - 32, gH = (float)H - 32;
  const float u = (float)(mouse_x - 16) / gW;
  // A bar owns its whole slot, so the position is cut down; a curve takes the nearest value. With
  // N = 10 and u = 0.28 that is bar 2 but curve value 3.
  unsigned int i = plot_type == 3 ? (unsigned int)std::floor((float)N * u)
                                  : (unsigned int)std::floor((float)(N - 1) * u + 0.5f);
  i = std::min(i, N - 1);
  const auto abscissa = [&](unsigned int k) {
    // The lower limit of 1 avoids dividing by zero for a single value, whose abscissa is then
    // xmin.
    return xmin + k * (xmax - xmin) / std::max<unsigned int>(1, N - 1);
  };
  const auto value = [&](unsigned int c) { return (double)img.data()[(std::uint64_t)c * N + i]; };
  std::string text;
  append(text, "Value[%u:%g] = ( ", i, abscissa(i));
  if (s <= 6) {
    for (unsigned int c = 0; c < s; ++c) append(text, "%g ", value(c));
    text += ")";
  } else {
    // Drops the opening already written above, since the short form writes its own. It is used
    // from 7 channels on, so the first three and last three do not overlap.
    text.clear();
    append(text, "Value[%u:%g] = ( %g %g %g ... %g %g %g )", i, abscissa(i), value(0), value(1), value(2),
           value(s - 3), value(s - 2), value(s - 1));
  }
  if (sel.x0 >= 0 && sel.x1 >= 0) {
    const unsigned int A = (unsigned int)std::min(sel.x0, sel.x1), B = (unsigned int)std::max(sel.x0, sel.x1) + e;
    if (sel.y0 < 0 || sel.y1 < 0) {
      append(text, " - Range [ %u:%g - %u:%g ]", A, abscissa(A), B, abscissa(B));
    } else {
      // Row 0 is ymax and rows count downwards: for 0 to 10 over gH = 200, row 50 is 7.5.
      const auto row_value = [&](int r) { return ymax - r * (ymax - ymin) / gH; };
      append(text, " - Range ( %u:%g, %g ) - ( %u:%g, %g )", A, abscissa(A), row_value(std::min(sel.y0, sel.y1)),
             B, abscissa(B), row_value(std::max(sel.y0, sel.y1)));
    }
  }
  return text;
}

// The selection code gets this template from here, so it links for these pixel types alone.
template std::string status_text(const Lumo<float> &, const selection &, int, unsigned int, unsigned int,
                                 unsigned int, double, double, double, double);
template std::string status_text(const Lumo<double> &, const selection &, int, unsigned int, unsigned int,
                                 unsigned int, double, double, double, double);

}  // namespace graph_view
}  // namespace lumo
}  // namespace lumo_library
