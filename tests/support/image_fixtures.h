// Small helpers shared by the geometry and drawing tests: filled images, comparisons, messages.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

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

// Values spread over the type's range (floats in [-1000, 1000]), from a fixed seed.
template<typename T>
Lumo<T> varied(unsigned int w, unsigned int h, unsigned int d, unsigned int s, std::uint64_t seed = 1) {
  Lumo<T> img(w, h, d, s);
  std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
  for (std::uint64_t i = 0; i < img.size(); ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const std::uint64_t bits = state ^ (state >> 29);
    if constexpr (std::is_same<T, bool>::value) img[i] = (bits >> 40) & 1;
    else if constexpr (std::is_floating_point<T>::value) img[i] = (T)((double)(bits >> 11) / 9007199254740992.0 * 2000 - 1000);
    else img[i] = (T)bits;
  }
  return img;
}

// The values in buffer order, for the tables of cases.
template<typename T>
std::vector<double> row(const Lumo<T> &img) {
  std::vector<double> v;
  for (std::uint64_t i = 0; i < img.size(); ++i) v.push_back((double)img[i]);
  return v;
}

// A row image of the listed values.
template<typename T>
Lumo<T> line(std::initializer_list<double> v) {
  return values<T>((unsigned int)v.size(), 1, 1, 1, v);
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

// Equal sizes and values, NaN equal to NaN (filters and drawing carry NaNs through).
template<typename T>
::testing::AssertionResult same_values(const Lumo<T> &a, const Lumo<T> &b) {
  if (!a.is_sameXYZC(b)) return ::testing::AssertionFailure() << "sizes differ";
  for (std::uint64_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i] || (a[i] != a[i] && b[i] != b[i])))
      return ::testing::AssertionFailure() << "offset " << i << ": " << (double)a[i] << " vs " << (double)b[i];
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
