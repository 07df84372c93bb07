// The graph viewer's base picture and its text pictures (internal to the graph viewer).
#pragma once

#include "lumo/core/image.h"
#include "lumo/display/graph_view.h"

namespace lumo_library {
namespace lumo {
namespace graph_view {

extern const unsigned char black[3], white[3], gray[3], gray2[3], ngray[3];

// The colours of the s channels, one row of three bytes each: fixed for the first three, random
// greys for the others, made again only when the spectrum changes (one table per pixel type).
template<typename T> const Lumo<unsigned char> &channel_colors(unsigned int spectrum);

// A text in the font of height 13 as black on the background grey, three channels; turned a
// quarter turn counter-clockwise (reading upwards) when is_turned.
Lumo<unsigned char> text_picture(const char *text, bool is_turned);

// The rounding step of tick values for a range of that magnitude: three significant digits.
float tick_precision(float magnitude);

// Axes drawn into mask (255 main, other values extra) shown on graph: black, darker, and a light
// halo around them.
void composite_axes(Lumo<unsigned char> &graph, const Lumo<unsigned char> &mask);

// The W x H x 1 x 3 picture of every channel of img as a curve over the value number, with grid,
// axes, border and the two labels (null: "X-axis", "Y-axis"). ymin must differ from ymax.
template<typename T>
Lumo<unsigned char> picture(const Lumo<T> &img, unsigned int W, unsigned int H, unsigned int plot_type,
                            unsigned int vertex_type, const char *labelx, double xmin, double xmax,
                            const char *labely, double ymin, double ymax);

// The base picture with the selection, the cursor line and the status line for the mouse at
// (mouse_x, mouse_y) drawn over it.
template<typename T>
Lumo<unsigned char> shown_picture(const Lumo<unsigned char> &base, const Lumo<T> &img, const selection &sel,
                                  int mouse_x, int mouse_y, unsigned int plot_type, double xmin, double xmax,
                                  double ymin, double ymax);

}  // namespace graph_view
}  // namespace lumo
}  // namespace lumo_library
