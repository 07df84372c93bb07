// The list picker's strip layout: thumbnail sizes, index map, runs and thumbnail boxes.
#include "lumo/display/list_viewer_layout.h"

#include <algorithm>
#include <cstdint>

#include "lumo/lumo.h"

namespace lumo_library {
namespace lumo {
namespace list_view {

// Lays out the strip in steps that feed each other: thumbnail sizes give a coarse map in which
// each image owns as many entries as its extent, the map is stretched to the window's length, its
// runs are collected per image, and a run becomes a box.
template<typename T>
strip strip_of(const LumoList<T> &list, const char axis, const fit_function &fit) {
  strip s;
  s.is_x = axis == 'x';
  for (const Lumo<T> &img : list) {
    // At least 1, so that each image has a coarse entry and the maxima can be divided by.
    const unsigned int w = std::max(1u, fit(img.width(), img.height(), img.depth(), 128, -85, false)),
                       h = std::max(1u, fit(img.width(), img.height(), img.depth(), 128, -85, true));
    s.w.push_back(w), s.h.push_back(h);
    s.sum_w += w, s.sum_h += h;
    s.max_w = std::max(s.max_w, w), s.max_h = std::max(s.max_h, h);
  }
  const unsigned int dx = s.is_x ? s.sum_w : s.max_w, dy = s.is_x ? s.max_h : s.sum_h;
  s.natural_width = fit(dx, dy, 1, 256, -85, false);
  s.natural_height = fit(dx, dy, 1, 256, -85, true);
  // Extents 2 and 3 give 0 0 1 1 1.
  for (unsigned int l = 0; l < list.size(); ++l) s.coarse.insert(s.coarse.end(), s.is_x ? s.w[l] : s.h[l], l);
  return s;
}

std::vector<unsigned int> index_map(const std::vector<unsigned int> &coarse, const unsigned int L) {
  std::vector<unsigned int> map(L);
  const std::uint64_t N = coarse.size();
  // 64-bit arithmetic keeps c * N from overflowing. Stretching 0 0 1 1 1 to three entries reads
  // positions 0, 1 and 3: 0 0 1. coarse must not be empty.
  for (std::uint64_t c = 0; c < L; ++c) map[c] = coarse[c * N / L];
  return map;
}

std::vector<run> runs_of(const std::vector<unsigned int> &map, const unsigned int count) {
  std::vector<run> runs(count);
  for (unsigned int c = 0; c < map.size(); ++c) {
    // The map never decreases, so the entries of an image are adjacent.
    run &r = runs[map[c]];
    if (!r.length) r.first = c;
    ++r.length;
  }
  return runs;
}

box thumbnail_box(const bool is_x, const run &r, const unsigned int t, const float align,
                  const unsigned int cross_extent) {
  // Signed, as t may exceed the extent. Extent 100, t 60 and align 0.5 give rows 20 to 79.
  const int across = (int)(align * (float)((int)cross_extent - (int)t));
  const int first = (int)r.first, last = (int)(r.first + r.length) - 1;
  if (is_x) return {first, across, last, across + (int)t - 1};
  return {across, first, across + (int)t - 1, last};
}

template strip strip_of(const LumoList<float> &, char, const fit_function &);

}  // namespace list_view
}  // namespace lumo
}  // namespace lumo_library
