// The 8-bit forms of the filters against their float route: the byte image to floats, the float
// filter, the values back as a layer's bytes (clamped to [0, 255], rounded to nearest, NaN 0).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lumo/lumo.h"
#include "support/test_helpers.h"

namespace lumo_test {
using lumo_library::Lumo;

inline unsigned char layer_byte(const float v) {
  return v >= 255.0f ? (unsigned char)255 : v > 0.0f ? (unsigned char)(v + 0.5f) : (unsigned char)0;
}

inline Lumo<unsigned char> layer_bytes(const Lumo<float> &img) {
  Lumo<unsigned char> out(img.width(), img.height(), img.depth(), img.spectrum());
  for (std::uint64_t i = 0; i < img.size(); ++i) out[i] = layer_byte(img[i]);
  return out;
}

// Bytes of every value, with runs of 0 and 255 (where saturation and ties show) among them.
inline Lumo<unsigned char> test_bytes(unsigned int w, unsigned int h, unsigned int d, unsigned int s,
                                      std::uint64_t seed) {
  Lumo<unsigned char> img(w, h, d, s);
  std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 7;
  for (std::uint64_t i = 0; i < img.size(); ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const unsigned int r = (unsigned int)(state >> 33);
    img[i] = (unsigned char)(r % 23 == 0 ? 0 : r % 23 == 1 ? 255 : r >> 8);
  }
  return img;
}

// The first offset where two byte images differ, with both values, or success.
inline ::testing::AssertionResult same_bytes(const Lumo<unsigned char> &got, const Lumo<unsigned char> &expected) {
  if (!got.is_sameXYZC(expected))
    return ::testing::AssertionFailure() << "sizes " << got.width() << "x" << got.height() << "x" << got.depth()
                                         << "x" << got.spectrum() << " for " << expected.width() << "x"
                                         << expected.height() << "x" << expected.depth() << "x"
                                         << expected.spectrum();
  for (std::uint64_t i = 0; i < got.size(); ++i)
    if (got[i] != expected[i])
      return ::testing::AssertionFailure() << "offset " << i << ": " << (int)got[i] << " for " << (int)expected[i];
  return ::testing::AssertionSuccess();
}

// Image sizes the 8-bit forms must handle: single rows and columns, fewer columns than a vector,
// a vector and a column more, and a few odd ones, with 1 to 4 channels.
struct byte_size {
  unsigned int w, h, s;
};
inline const byte_size byte_sizes[] = {{1, 1, 1}, {1, 7, 2},  {9, 1, 1},   {2, 2, 3},   {3, 3, 1},   {5, 4, 2},
                                       {33, 5, 1}, {34, 3, 3}, {35, 2, 1}, {64, 9, 4}, {67, 41, 3}, {301, 67, 2}};

}  // namespace lumo_test
