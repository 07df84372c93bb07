// The graph viewer's base picture: grid, curves, axes with their halo, border and labels.
#include "lumo/display/graph_picture.h"

#include <algorithm>
#include <cmath>

#include "lumo/lumo.h"

namespace lumo_library {
namespace lumo {
namespace graph_view {

// Builds a window-sized picture of an image's channels in two stages. The base holds the parts
// that do not depend on the mouse: curves over a grid, then axes drawn into a separate mask and
// merged over them, then border and labels. The second stage copies that base and lays the
// selection, cursor line and status text over the copy, so a mouse move needs no new base. Both
// stages keep a 16-pixel margin around the graph area and leave the graph out when either side of
// the window is 32 pixels or less.
const unsigned char black[3] = {0, 0, 0}, white[3] = {255, 255, 255}, gray[3] = {220, 220, 220},
                    gray2[3] = {110, 110, 110}, ngray[3] = {35, 35, 35};

// The reference leads to a static table, so a later call with another spectrum changes what an
// earlier caller sees. Keeping the table also keeps the random greys the same from one redraw to
// the next.
template<typename T>
const Lumo<unsigned char> &channel_colors(const unsigned int spectrum) {
  static Lumo<unsigned char> colormap;
  static unsigned int odimv = 0;
  if (spectrum != odimv) {
    odimv = spectrum;
    // One row of three bytes per channel, so the colour of channel c starts at data() + 3 * c, the
    // pointer picture hands to draw_graph.
    colormap.assign(3, spectrum, 1, 1).fill(120).noise(70, 1);
    unsigned char *const rows = colormap.data();
    const auto set_row = [rows](unsigned int c, unsigned char r, unsigned char g, unsigned char b) {
      rows[3 * c] = r, rows[3 * c + 1] = g, rows[3 * c + 2] = b;
    };
    if (spectrum == 1) {
      set_row(0, 120, 120, 200);
    } else if (spectrum >= 2) {
      set_row(0, 220, 10, 10);
      set_row(1, 10, 220, 10);
      // With two channels the table has just two rows, so a third would be written past its end.
      if (spectrum >= 3) set_row(2, 10, 10, 220);
    }
  }
  return colormap;
}

Lumo<unsigned char> text_picture(const char *const text, const bool is_turned) {
  Lumo<unsigned char> label;
  label.draw_text(0, 0, "%s", white, ngray, 1, 13, text);
  if (is_turned && !label.is_empty()) {
    const int tw = (int)label.width(), th = (int)label.height();
    Lumo<unsigned char> turned(th, tw, 1, 1);
    // Source column 0 lands in the bottom row: with tw = 40, y = 39 reads column 0, so the text
    // starts at the bottom.
    for (int y = 0; y < tw; ++y)
      for (int x = 0; x < th; ++x) turned(x, y) = label(tw - 1 - y, x);
    turned.move_to(label);
  }
  if (label.is_empty()) return label;
  label.resize(-100, -100, 1, 3, 1);
  // Inverting turns the white letters (255) to 0 and the 35 behind them to 220, the background
  // value picture fills with.
  return ~label;
}

// 10 to the integer part of log10 |d|, minus 2: ticks keep three significant digits.
float tick_precision(const float magnitude) {
  // log10 of zero has no finite value to convert to int.
  if (magnitude == 0) return 0.01f;
  // The cast cuts toward zero: 250 gives 2.39, then 2, so a step of 1; 0.05 gives -1.3, then -1,
  // so a step of 0.001.
  return std::pow(10.0f, (float)((int)std::log10(magnitude) - 2));
}

// Main axes (255 in the mask) turn black, extra axes (other values) darker, and the pixels next
// to any axis pixel lighter, so labels stay readable over curves and grid.
void composite_axes(Lumo<unsigned char> &graph, const Lumo<unsigned char> &mask) {
  // The offsets come from the mask's size and are used on the graph's planes, so both must have
  // the same width and height.
  const int w = (int)mask.width(), h = (int)mask.height();
  const std::uint64_t plane = (std::uint64_t)w * h;
  const unsigned int s = graph.spectrum();
  for (int y = 0; y < h; ++y) {
    // Clamping keeps the neighbour reads inside the mask on its border rows and columns.
    const int ya = std::max(0, y - 1), yb = std::min(h - 1, y + 1);
    for (int x = 0; x < w; ++x) {
      const unsigned char m = mask(x, y);
      unsigned char *const v = graph.data() + (std::uint64_t)y * w + x;
      if (m == 255) {
        for (unsigned int c = 0; c < s; ++c) v[c * plane] = 0;
      } else if (m) {
        for (unsigned int c = 0; c < s; ++c) v[c * plane] = (unsigned char)(2 * v[c * plane] / 3);
      } else {
        const int xa = std::max(0, x - 1), xb = std::min(w - 1, x + 1);
        const bool is_halo = mask(xa, ya) || mask(x, ya) || mask(xb, ya) || mask(xa, y) || mask(xb, y) ||
                             mask(xa, yb) || mask(x, yb) || mask(xb, yb);
        // Mixes in two thirds of white: 0 becomes 170 and 255 stays 255. The test reads the mask,
        // not the graph, so pixels already changed do not affect later ones.
        if (is_halo)
          for (unsigned int c = 0; c < s; ++c) v[c * plane] = (unsigned char)((v[c * plane] + 511) / 3);
      }
    }
  }
}

template<typename T>
Lumo<unsigned char> picture(const Lumo<T> &img, const unsigned int W, const unsigned int H,
                            const unsigned int plot_type, const unsigned int vertex_type, const char *const labelx,
                            const double xmin, const double xmax, const char *const labely, const double ymin,
                            const double ymax) {
  Lumo<unsigned char> pic(W, H, 1, 3, 220);
  const int gW = (int)W - 32, gH = (int)H - 32;
  if (gW > 0 && gH > 0) {
    const unsigned int N = img.width() * img.height() * img.depth(), s = img.spectrum();
    // S counts the steps across the width: N values on a curve have N - 1 gaps between them, while
    // N bars fill N slots. S is 0 for a curve of one value, which the grid's N >= 2 test keeps out
    // of the divisions.
    const unsigned int e = plot_type == 3 ? 0 : 1, S = N - e;
    Lumo<unsigned char> graph(gW, gH, 1, 3, 255);
    if (N >= 32)
      graph.draw_grid(-10, -10, 0, 0, false, true, black, 0.2f, 0x33333333U, 0x33333333U);
    else if (N >= 2)
      graph.draw_grid((float)gW / S, (float)gH / S, 0, 0, false, true, black, 0.2f, 0x33333333U, 0x33333333U);

    const Lumo<unsigned char> &colormap = channel_colors<T>(s);
    // Bars of several channels are translucent, so those drawn later do not hide the earlier ones.
    const float opacity = s == 1 || plot_type != 3 ? 1.0f : 0.6f;
    for (unsigned int c = 0; c < s; ++c)
      graph.draw_graph(img.get_shared_channels(c, c), colormap.data() + 3 * c, opacity, plot_type,
                       (int)vertex_type, ymax, ymin, ~0U);

    const float dx = std::fabs((float)(xmax - xmin)), dy = std::fabs((float)(ymax - ymin));
    const float px = tick_precision(dx), py = tick_precision(dy);
    Lumo<double> ticks_x;
    // A range of no width gets a single tick instead of a row of equal ones.
    if (dx == 0) {
      ticks_x.assign(1, 1, 1, 1).fill(xmin);
    } else {
      const double xend = plot_type == 3 ? xmin + (xmax - xmin) * (N + 1) / N : xmax;
      ticks_x = Lumo<double>::sequence(gW / 60 + 1, xmin, xend).round(px, 0);
    }
    // Runs from ymax down to ymin because row 0 is the top of the graph.
    const Lumo<double> ticks_y = Lumo<double>::sequence(gH / 60 + 1, ymax, ymin).round(py, 0);

    Lumo<unsigned char> mask(gW, gH, 1, 1, 0);
    const bool allow_zero = xmin * xmax > 0 || ymin * ymax > 0;
    mask.draw_axes(ticks_x, ticks_y, white, 1, ~0U, ~0U, 13, allow_zero);
    // A range that lies wholly on one side of zero gets an extra axis on the edge nearest to zero,
    // such as the bottom row when ymin > 0. It is drawn with 220, not 255, so composite_axes
    // darkens it instead of making it black.
    if (ymin > 0) mask.draw_axis(ticks_x, gH - 1, gray, 1, ~0U, 13, allow_zero);
    if (ymax < 0) mask.draw_axis(ticks_x, 0, gray, 1, ~0U, 13, allow_zero);
    if (xmin > 0) mask.draw_axis(0, ticks_y, gray, 1, ~0U, 13, allow_zero);
    if (xmax < 0) mask.draw_axis(gW - 1, ticks_y, gray, 1, ~0U, 13, allow_zero);
    composite_axes(graph, mask);
    pic.draw_image(16, 16, 0, 0, graph);

    const int w = (int)W, h = (int)H;
    // The frame lies one pixel outside the pasted graph: column 15 on the left and w - 16, which
    // is 16 + gW, on the right.
    pic.draw_line(15, 15, w - 16, 15, gray2, 1, ~0U, true).draw_line(w - 16, 15, w - 16, h - 16, gray2, 1, ~0U, true);
    pic.draw_line(w - 16, h - 16, 15, h - 16, white, 1, ~0U, true).draw_line(15, h - 16, 15, 15, white, 1, ~0U, true);
  }
  const Lumo<unsigned char> text_x = text_picture(labelx ? labelx : "X-axis", false),
                            text_y = text_picture(labely ? labely : "Y-axis", true);
  // The casts keep the subtraction signed, so a label wider than the window gets a negative start
  // instead of a huge one.
  pic.draw_image(((int)W - (int)text_x.width()) / 2, (int)H - 14, 0, 0, text_x);
  pic.draw_image(1, ((int)H - (int)text_y.height()) / 2, 0, 0, text_y);
  return pic;
}

template<typename T>
Lumo<unsigned char> shown_picture(const Lumo<unsigned char> &base, const Lumo<T> &img, const selection &sel,
                                  const int mouse_x, const int mouse_y, const unsigned int plot_type,
                                  const double xmin, const double xmax, const double ymin, const double ymax) {
  Lumo<unsigned char> shown(base);
  const int W = (int)base.width(), H = (int)base.height(), gW = W - 32, gH = H - 32;
  const bool has_graph_area = gW > 0 && gH > 0;
  const std::int64_t N = (std::int64_t)img.width() * img.height() * img.depth(), S = N - (plot_type == 3 ? 0 : 1);
  if (has_graph_area && sel.x0 >= 0 && sel.x1 >= 0) {
    const std::int64_t X0 = std::min(sel.x0, sel.x1), X1 = std::max(sel.x0, sel.x1);
    // The band runs from the left edge of step X0 to the last pixel of step X1. With S = 10, gW =
    // 500 and both at 3, it covers pixels 166 to 215. The S > 1 test avoids dividing by 0 for a
    // curve of one value.
    const int px0 = (int)(16 + (S > 1 ? X0 * gW / S : X0 * gW)),
              px1 = (int)(15 + (S > 1 ? (X1 + 1) * gW / S : (X1 + 1) * gW));
    if (sel.y0 < 0 || sel.y1 < 0) {
      shown.draw_rectangle(px0, 0, px1, H - 17, gray, 0.5f);
      shown.draw_line(px0, 16, px0, H - 17, black, 0.5f, 0xCCCCCCCCU, true);
      shown.draw_line(px1, 16, px1, H - 17, black, 0.5f, 0xCCCCCCCCU, true);
    } else {
      // Selection rows count from the top of the graph area, so the margin is added back.
      const int Y0 = std::min(sel.y0, sel.y1) + 16, Y1 = std::max(sel.y0, sel.y1) + 16;
      shown.draw_rectangle(px0, Y0, px1, Y1, gray, 0.5f);
      shown.draw_rectangle(px0, Y0, px1, Y1, black, 0.5f, 0xCCCCCCCCU);
    }
  }
  // Passing this test means W and H exceed 32, which status_text needs because it divides by W -
  // 32 and H - 32.
  if (mouse_x >= 16 && mouse_x < W - 16 && mouse_y >= 16 && mouse_y < H - 16) {
    if (has_graph_area) shown.draw_line(mouse_x, 16, mouse_x, H - 17, black, 0.5f, 0x55555555U, true);
    const Lumo<unsigned char> status =
        text_picture(status_text(img, sel, mouse_x, W, H, plot_type, xmin, xmax, ymin, ymax).c_str(), false);
    shown.draw_image((W - (int)status.width()) / 2, 1, 0, 0, status);
  }
  return shown;
}

// The template bodies are in this source file, so a further pixel type needs its own instantiation
// of each function here.
template const Lumo<unsigned char> &channel_colors<float>(unsigned int);
template const Lumo<unsigned char> &channel_colors<double>(unsigned int);
template Lumo<unsigned char> picture(const Lumo<float> &, unsigned int, unsigned int, unsigned int, unsigned int,
                                     const char *, double, double, const char *, double, double);
template Lumo<unsigned char> picture(const Lumo<double> &, unsigned int, unsigned int, unsigned int, unsigned int,
                                     const char *, double, double, const char *, double, double);

template Lumo<unsigned char> shown_picture(const Lumo<unsigned char> &, const Lumo<float> &, const selection &, int,
                                           int, unsigned int, double, double, double, double);
template Lumo<unsigned char> shown_picture(const Lumo<unsigned char> &, const Lumo<double> &, const selection &, int,
                                           int, unsigned int, double, double, double, double);

}  // namespace graph_view
}  // namespace lumo
}  // namespace lumo_library
