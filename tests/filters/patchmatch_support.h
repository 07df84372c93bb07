// What the PatchMatch tests check of every field: valid matches and exact scores.
#pragma once

#include <gtest/gtest.h>

#include <limits>

#include "lumo/lumo.h"

namespace lumo_test {

using lumo_library::Lumo;

const float infinity = std::numeric_limits<float>::infinity();

// The offset of a pixel inside its patch on one axis: the patch slides inward at the borders.
inline int offset_in_patch(const int x, const int size, const int p) {
  const int a = p / 2, b = p - a - 1;
  return x <= a ? x : x < size - b ? a : p + x - size;
}

// Every match lies in the patch image with its pixel's offsets, and every score is its exact distance.
inline ::testing::AssertionResult is_sound(const Lumo<float> &img, const Lumo<float> &patch, const Lumo<int> &field,
                                    const Lumo<float> &score, const int pw, const int ph, const int pd) {
  const bool is_3d = field._spectrum == 3;
  for (int z = 0; z < (int)img._depth; ++z)
    for (int y = 0; y < (int)img._height; ++y)
      for (int x = 0; x < (int)img._width; ++x) {
        const int ox = offset_in_patch(x, img._width, pw), oy = offset_in_patch(y, img._height, ph),
                  oz = is_3d ? offset_in_patch(z, img._depth, pd) : 0;
        const int u = field(x, y, z, 0), v = field(x, y, z, 1), w = is_3d ? field(x, y, z, 2) : 0;
        if (u < ox || u > (int)patch._width - pw + ox || v < oy || v > (int)patch._height - ph + oy ||
            (is_3d && (w < oz || w > (int)patch._depth - pd + oz)))
          return ::testing::AssertionFailure() << "invalid match (" << u << "," << v << "," << w << ") at (" << x
                                               << "," << y << "," << z << ")";
        const float d = is_3d ? Lumo<float>::_patchmatch(img, patch, pw, ph, pd, x - ox, y - oy, z - oz, u - ox,
                                                         v - oy, w - oz, infinity)
                              : Lumo<float>::_patchmatch(img, patch, pw, ph, x - ox, y - oy, u - ox, v - oy, infinity);
        if (!(d == score(x, y, z)))
          return ::testing::AssertionFailure() << "score " << score(x, y, z) << " for distance " << d << " at (" << x
                                               << "," << y << "," << z << ")";
      }
  return ::testing::AssertionSuccess();
}

}  // namespace lumo_test
