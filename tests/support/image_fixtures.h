// Small helpers shared by the geometry and drawing tests: filled images, comparisons, messages.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "lumo/lumo.h"
#include "support/test_helpers.h"

namespace lumo_test {
using lumo_library::Lumo;

typedef ::testing::Types<bool, char, unsigned char, short, unsigned short, int, unsigned int, long, unsigned long,
                         float, double>
    AllPixelTypes;

// An image whose value at buffer offset i is (i * 7 + seed) mod 97 cast to T, so positions are told apart.
template<typename T>
Lumo<T> numbered(unsigned int w, unsigned int h = 1, unsigned int d = 1, unsigned int s = 1, unsigned int seed = 1) {
  Lumo<T> img(w, h, d, s);
  for (std::uint64_t i = 0; i < img.size(); ++i) img[i] = (T)((i * 7 + seed) % 97);
  return img;
}

// An image of the given sizes with the listed values in buffer order.
template<typename T>
Lumo<T> values(unsigned int w, unsigned int h, unsigned int d, unsigned int s, std::initializer_list<double> v) {
  Lumo<T> img(w, h, d, s);
  std::uint64_t i = 0;
  for (double x : v) img[i++] = (T)x;
  return img;
}

template<typename T>
::testing::AssertionResult same_image(const Lumo<T> &a, const Lumo<T> &b) {
  if (!a.is_sameXYZC(b))
    return ::testing::AssertionFailure() << "sizes " << a.width() << "x" << a.height() << "x" << a.depth() << "x"
                                         << a.spectrum() << " vs " << b.width() << "x" << b.height() << "x"
                                         << b.depth() << "x" << b.spectrum();
  for (std::uint64_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i])) return ::testing::AssertionFailure() << "values differ at offset " << i;
  return ::testing::AssertionSuccess();
}

// The instance prefix the library puts before its messages, for an image as it is now.
template<typename T>
std::string prefix(const Lumo<T> &img) {
  char buf[256];
  std::snprintf(buf, sizeof(buf), "[instance(%u,%u,%u,%u,%p,%sshared)] Lumo<%s>::", img._width, img._height,
                img._depth, img._spectrum, (void *)img._data, img._is_shared ? "" : "non-", Lumo<T>::pixel_type());
  return buf;
}

}  // namespace lumo_test
