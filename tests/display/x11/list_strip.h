// Helpers of the list viewer tests: lists of equal images and where each one lies in the strip.
#pragma once

#include "lumo/lumo.h"

namespace lumo_test {

// n ramps of size x size: the thumbnail of a 32 x 32 one is fitted to 128 x 128, so in a window
// of n x 128 columns image i owns columns 128i .. 128i + 127.
inline lumo_library::LumoList<float> ramps(unsigned int n, unsigned int size = 32) {
  lumo_library::LumoList<float> list;
  for (unsigned int l = 0; l < n; ++l) {
    lumo_library::Lumo<float> img(size, size, 1, 1);
    for (unsigned int y = 0; y < size; ++y)
      for (unsigned int x = 0; x < size; ++x) img(x, y) = (float)(x + y);
    list.insert(img);
  }
  return list;
}

// The middle of image i of n equal images along a strip of that length (in any strip of equal
// images, image i owns the i-th n-th).
inline int middle_of(unsigned int i, unsigned int n, unsigned int length) {
  return (int)((2 * i + 1) * length / (2 * n));
}

}  // namespace lumo_test
