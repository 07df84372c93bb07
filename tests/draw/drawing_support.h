// Helpers of the drawing tests: pixel sets of drawn shapes, random shapes, the canvas and colour pairs.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "support/image_fixtures.h"

namespace lumo_test {
using lumo_library::Lumo;

// A canvas type with the colour type it is drawn with.
template<typename Canvas, typename Colour> struct drawing_pair {
  typedef Canvas canvas;
  typedef Colour colour;
};
typedef ::testing::Types<drawing_pair<float, float>, drawing_pair<float, unsigned char>,
                         drawing_pair<unsigned char, unsigned char>>
    DrawingPairs;

typedef std::pair<int, int> xy;
typedef std::set<xy> pixel_set;

// The pixels of slice 0, channel 0 that differ from `background`.
template<typename T>
pixel_set changed_pixels(const Lumo<T> &img, double background = 0) {
  pixel_set s;
  for (int y = 0; y < (int)img.height(); ++y)
    for (int x = 0; x < (int)img.width(); ++x)
      if ((double)img(x, y) != background) s.insert({x, y});
  return s;
}

// The sum of all values.
template<typename T> double total(const Lumo<T> &img) {
  double s = 0;
  for (std::uint64_t i = 0; i < img.size(); ++i) s += (double)img[i];
  return s;
}

// Pixels of rows given as inclusive column ranges, one per row from `first_row`.
inline pixel_set rows_of(int first_row, std::initializer_list<std::pair<int, int>> ranges) {
  pixel_set s;
  int y = first_row;
  for (const auto &r : ranges) {
    for (int x = r.first; x <= r.second; ++x) s.insert({x, y});
    ++y;
  }
  return s;
}

// A fixed-seed generator of small integers for random shapes.
class shape_random {
 public:
  explicit shape_random(std::uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ULL + 7) {}
  int in(int lo, int hi) {  // inclusive
    _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
    return lo + (int)((_state >> 33) % (std::uint64_t)(hi - lo + 1));
  }
  float real(float lo, float hi) { return lo + (hi - lo) * (float)in(0, 1 << 20) / (float)(1 << 20); }

 private:
  std::uint64_t _state;
};

// A colour of one value per channel, distinct from 0 in every channel.
template<typename tc> std::vector<tc> colour_of(unsigned int channels, int base = 40) {
  std::vector<tc> c;
  for (unsigned int k = 0; k < channels; ++k) c.push_back((tc)(base + 17 * k));
  return c;
}

}  // namespace lumo_test
