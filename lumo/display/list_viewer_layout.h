// The list picker's strip of thumbnails: sizes, the map from strip positions to images, and the
// place of each thumbnail (internal to the list viewer).
#pragma once

#include <functional>
#include <vector>

#include "lumo/core/image.h"

namespace lumo_library {
namespace lumo {
namespace list_view {

// One side of a window fitted to the screen, as LumoDisplay::_fit_to_screen gives it.
using fit_function = std::function<unsigned int(unsigned int dx, unsigned int dy, unsigned int dz, int min_size,
                                                int max_size, bool want_height)>;

// The thumbnail sizes of the images, their sums and maxima, the window's natural size and the
// coarse map (image l repeated along its extent on the axis).
struct strip {
  bool is_x = true;
  std::vector<unsigned int> w, h, coarse;
  unsigned int sum_w = 0, sum_h = 0, max_w = 0, max_h = 0, natural_width = 0, natural_height = 0;
};
template<typename T> strip strip_of(const LumoList<T> &list, char axis, const fit_function &fit);

// The coarse map stretched by nearest neighbour to L entries: entry c is coarse entry c * N / L.
std::vector<unsigned int> index_map(const std::vector<unsigned int> &coarse, unsigned int L);

// The run of entries each image owns in the index map: first entry and length (0: none).
struct run {
  unsigned int first = 0, length = 0;
};
std::vector<run> runs_of(const std::vector<unsigned int> &map, unsigned int count);

// The box (x0, y0, x1, y1, ends included) of a thumbnail: thickness t across the strip, placed by
// align in a picture of that cross extent.
struct box {
  int x0, y0, x1, y1;
};
box thumbnail_box(bool is_x, const run &r, unsigned int t, float align, unsigned int cross_extent);

}  // namespace list_view
}  // namespace lumo
}  // namespace lumo_library
