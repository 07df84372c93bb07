// Axes with ticks and labels, and regular grids, for plots on 8-bit images.
#include "lumo/lumo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace lumo_library {
namespace {

// Coordinates computed in 64 bits, held in the int range.
int to_int(const std::int64_t v) { return (int)std::max<std::int64_t>(INT_MIN, std::min<std::int64_t>(INT_MAX, v)); }

// A tick label with its pixel size, measured before drawing so that the axis can centre it and
// shift it at the borders. "%g" yields at most 13 characters for a double, as in -1.79769e+308, so
// the buffer has room.
struct axis_label {
  char text[32];
  int width, height;
};

// The label of a tick value and the size of the image its text makes.
axis_label make_label(const double value, const unsigned char *const color, const float opacity,
                      const unsigned int font_height) {
  axis_label label;
  std::snprintf(label.text, sizeof label.text, "%g", value);
  Lumo<unsigned char> measure;
  measure.draw_text(0, 0, "%s", color, 0, opacity, font_height, label.text);
  label.width = measure.width();
  label.height = measure.height();
  return label;
}

// Grid line positions along an axis of `size` pixels; those outside [0, size) are not drawn.
std::vector<std::int64_t> grid_positions(const float delta, const float offset, const unsigned int size,
                                         const bool invert) {
  std::vector<std::int64_t> positions;
  // Zero and NaN fail both comparisons and give no lines.
  if (!(delta < 0) && !(delta > 0)) return positions;
  // A negative delta is a percentage of the side: -10 on 500 pixels gives a step of 50.
  const float step = delta > 0 ? delta : -0.01f * delta * (float)size;
  // Steps below a pixel only repeat positions: their count is held to 65536 (steps of a pixel or
  // more on any canvas up to that size are exact), so a tiny step cannot run for ever.
  const float m = std::min(std::trunc((float)size / step), 65536.0f);
  // The last position is truncated to a whole pixel and the others are spread evenly up to it.
  // Size 10 with step 2.5 gives m = 4, E = 10 and q = 2.5, hence 0, 2, 5, 7 and 10; without an
  // offset, the 10 is outside and is left out when drawing.
  const float E = std::trunc(m * step);
  // A step larger than the side gives m = 0: one line at 0, and no division by zero.
  if (!(m > 0)) {
    positions.push_back(0);
  } else {
    const double q = (double)E / (double)m;
    for (std::int64_t k = 0; k <= (std::int64_t)m; ++k) positions.push_back((std::int64_t)std::trunc((double)k * q));
  }
  if (offset < 0 || offset > 0)
    for (std::int64_t &p : positions) {
      // A floored remainder, so that negative offsets wrap to the far side: position 0 with offset
      // -10 on 100 pixels gives v = -10, floor -1 and r = 90. Rounding can make r equal to size,
      // which the next line rejects.
      const double v = (double)p + offset, r = v - (double)size * std::floor(v / (double)size);
      p = r >= 0 && r < (double)size ? (std::int64_t)r : -1;  // an infinite offset places nothing
    }
  // Mirrors the positions: 0 on 100 pixels becomes 99. The mark -1 becomes size, which is still
  // outside the drawn range.
  if (invert)
    for (std::int64_t &p : positions) p = (std::int64_t)size - 1 - p;
  return positions;
}

}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::_draw_axis_x(const Lumo<double> &values_x, const int y, const T *const color, const float opacity,
                            const unsigned int pattern, const unsigned int font_height, const bool allow_zero) {
  if (is_empty()) return *this;
  // y may lie anywhere in the int range. The 64-bit copy keeps Y - 1 and Y + 1 from overflowing
  // before to_int clamps them.
  const std::int64_t W = _width, Y = y;
  const std::uint64_t n = values_x.size();
  // Under the axis when the labels fit there (the sum wraps as unsigned 32-bit), else above.
  const int yt = (unsigned int)y + 3U + font_height < _height ? to_int(Y + 3) : to_int(Y - 2 - (std::int64_t)font_height);
  const auto label_at = [&](std::int64_t xt, const axis_label &label) {
    // Keeps labels off the side borders. With W = 100, a label 20 wide at 90 would reach 110, so
    // it moves to 77 and ends before column 97.
    if (xt < 3) xt = 3;
    else if (xt + label.width >= W - 2) xt = W - 3 - label.width;
    // The comparison is on the printed text, so a small value such as 1e-9, printed as 1e-09,
    // keeps its label.
    if (allow_zero || std::strcmp(label.text, "0"))
      draw_text(to_int(xt), yt, "%s", color, 0, opacity, font_height, label.text);
  };
  // Fewer than two values give no direction and would make the divisor n - 1 below zero or
  // wrapped. The axis is then a plain line, with a single value marked at its middle.
  if (n <= 1) {
    draw_line(0, y, (int)W - 1, y, color, opacity, pattern, true);
    if (n == 1) {
      const axis_label label = make_label(values_x[0], color, opacity, font_height);
      draw_point((int)(W / 2), to_int(Y - 1), 0, color, opacity);
      draw_point((int)(W / 2), to_int(Y + 1), 0, color, opacity);
      label_at((W - label.width) / 2, label);
    }
    return *this;
  }
  // Only the first and last values choose the direction; equal ends take the reversed one.
  if (values_x[n - 1] > values_x[0]) draw_arrow(0, y, (int)W - 1, y, color, opacity, 30, 5, pattern);
  else draw_arrow((int)W - 1, y, 0, y, color, opacity, 30, 5, pattern);
  for (std::uint64_t i = 0; i < n; ++i) {
    // Multiplying before dividing puts the first tick at 0 and the last at W - 1 without
    // accumulated rounding. W = 101 and n = 5 give 0, 25, 50, 75 and 100.
    const std::int64_t xi = (std::int64_t)(i * (std::uint64_t)(W - 1) / (n - 1));
    draw_point((int)xi, to_int(Y - 1), 0, color, opacity);
    draw_point((int)xi, to_int(Y + 1), 0, color, opacity);
    const axis_label label = make_label(values_x[i], color, opacity, font_height);
    label_at(xi - label.width / 2, label);
  }
  return *this;
}

// The vertical counterpart of _draw_axis_x: the first value belongs to row 0, at the top, and the
// last to row H - 1.
template<typename T>
Lumo<T> &Lumo<T>::_draw_axis_y(const int x, const Lumo<double> &values_y, const T *const color, const float opacity,
                            const unsigned int pattern, const unsigned int font_height, const bool allow_zero) {
  if (is_empty()) return *this;
  const std::int64_t H = _height, X = x;
  const std::uint64_t n = values_y.size();
  const auto label_at = [&](std::int64_t yt, const axis_label &label) {
    // With H = 100, a label 13 high at row 95 moves up to 86 and leaves the last row free.
    if (yt < 0) yt = 0;
    else if (yt + label.height >= H) yt = H - label.height - 1;
    // Left of the axis where the label fits, else right of it.
    const std::int64_t xt = X - 2 - label.width >= 0 ? X - 2 - label.width : X + 3;
    if (allow_zero || std::strcmp(label.text, "0"))
      draw_text(to_int(xt), to_int(yt), "%s", color, 0, opacity, font_height, label.text);
  };
  if (n <= 1) {
    draw_line(x, 0, x, (int)H - 1, color, opacity, pattern, true);
    if (n == 1) {
      const axis_label label = make_label(values_y[0], color, opacity, font_height);
      draw_point(to_int(X - 1), (int)(H / 2), 0, color, opacity);
      draw_point(to_int(X + 1), (int)(H / 2), 0, color, opacity);
      label_at((H - label.height) / 2, label);
    }
    return *this;
  }
  if (values_y[n - 1] > values_y[0]) draw_arrow(x, 0, x, (int)H - 1, color, opacity, 30, 5, pattern);
  else draw_arrow(x, (int)H - 1, x, 0, color, opacity, 30, 5, pattern);
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::int64_t yi = (std::int64_t)(i * (std::uint64_t)(H - 1) / (n - 1));
    draw_point(to_int(X - 1), (int)yi, 0, color, opacity);
    draw_point(to_int(X + 1), (int)yi, 0, color, opacity);
    const axis_label label = make_label(values_y[i], color, opacity, font_height);
    label_at(yi - label.height / 2, label);
  }
  return *this;
}

// Places each axis where the other direction's tick values first reach or cross zero. The values
// are interpolated at every pixel along the side until that happens; a list that keeps one sign
// places no axis.
template<typename T>
Lumo<T> &Lumo<T>::_draw_axes(const Lumo<double> &values_x, const Lumo<double> &values_y, const T *const color,
                            const float opacity, const unsigned int pattern_x, const unsigned int pattern_y,
                            const unsigned int font_height, const bool allow_zero) {
  if (is_empty()) return *this;
  const std::uint64_t nx = values_x.size(), ny = values_y.size();
  // The value of a tick list at position p of its entries, read as one row.
  const auto value_at = [](const Lumo<double> &values, std::uint64_t n, float p) {
    const Lumo<double> row(values.data(), (unsigned int)n, 1, 1, 1, true);
    return (float)row._linear_atX(p);
  };
  // The upper bound matters because value_at narrows the count to unsigned int.
  if (nx >= 1 && nx <= UINT_MAX) {
    float o = (float)values_x[0];
    // Converts pixels to positions in the list: 5 values over 101 columns give 0.04, so column 50
    // reads position 2, the middle value.
    const float spread = (float)(nx - 1) / (float)(_width - 1);
    // Pixel 0 is already held in o, so the scan starts at 1. A single value has no second pixel to
    // compare with and starts at 0, where a value of 0 puts the axis in column 0.
    for (unsigned int i = nx == 1 ? 0 : 1; i < _width; ++i) {
      const float q = value_at(values_x, nx, (float)i * spread);
      // A product of zero or less means that zero lies between the previous pixel and this one.
      // Values -1 and 1 over 100 columns change sign between 49 and 50, and column 49 is used. A
      // list starting at 0 gives a zero product at i = 1 and selects column 0.
      if (o * q <= 0) {
        draw_axis(q == 0 ? (int)i : (int)i - 1, values_y, color, opacity, pattern_y, font_height, allow_zero);
        break;
      }
      o = q;
    }
  }
  // The same scan down the rows, here for lists of at least two values; the row found carries the
  // horizontal axis with the labels of values_x.
  if (ny >= 2 && ny <= UINT_MAX) {
    float o = (float)values_y[0];
    const float spread = (float)(ny - 1) / (float)(_height - 1);
    for (unsigned int i = 1; i < _height; ++i) {
      const float q = value_at(values_y, ny, (float)i * spread);
      if (o * q <= 0) {
        draw_axis(values_x, q == 0 ? (int)i : (int)i - 1, color, opacity, pattern_x, font_height, allow_zero);
        break;
      }
      o = q;
    }
  }
  return *this;
}

// delta_x spaces the vertical lines and delta_y the horizontal ones; a delta of 0 leaves out that
// direction.
template<typename T>
Lumo<T> &Lumo<T>::_draw_grid(const float delta_x, const float delta_y, const float offset_x, const float offset_y,
                            const bool invert_x, const bool invert_y, const T *const color, const float opacity,
                            const unsigned int pattern_x, const unsigned int pattern_y) {
  if (is_empty()) return *this;
  const std::vector<std::int64_t> xs = grid_positions(delta_x, offset_x, _width, invert_x),
                                  ys = grid_positions(delta_y, offset_y, _height, invert_y);
  // The list may hold -1 or the side itself, so each position is checked before it is drawn.
  for (const std::int64_t p : xs)
    if (p >= 0 && p < (std::int64_t)_width) draw_line((int)p, 0, (int)p, (int)_height - 1, color, opacity, pattern_x, true);
  for (const std::int64_t q : ys)
    if (q >= 0 && q < (std::int64_t)_height) draw_line(0, (int)q, (int)_width - 1, (int)q, color, opacity, pattern_y, true);
  return *this;
}

// The template bodies are in this source file, so other units can link only to the instantiations
// made here. Another pixel type needs its own lines.
template Lumo<unsigned char> &Lumo<unsigned char>::_draw_axis_x(const Lumo<double> &, int, const unsigned char *, float,
                                                             unsigned int, unsigned int, bool);
template Lumo<unsigned char> &Lumo<unsigned char>::_draw_axis_y(int, const Lumo<double> &, const unsigned char *, float,
                                                             unsigned int, unsigned int, bool);
template Lumo<unsigned char> &Lumo<unsigned char>::_draw_axes(const Lumo<double> &, const Lumo<double> &,
                                                             const unsigned char *, float, unsigned int, unsigned int,
                                                             unsigned int, bool);
template Lumo<unsigned char> &Lumo<unsigned char>::_draw_grid(float, float, float, float, bool, bool,
                                                             const unsigned char *, float, unsigned int, unsigned int);

}  // namespace lumo_library
