// Helpers of the line filter tests: plain references applied line by line, bit comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "lumo/lumo.h"

namespace lumo_test {

// Applies f to every line of axis a ('x', 'y', 'z' or 'c') of img, one line at a time, through a
// copy of its values.
inline void for_each_line(lumo_library::Lumo<float> &img, const char a,
                          const std::function<void(std::vector<float> &)> &f) {
  const std::uint64_t W = img._width, H = img._height, D = img._depth, S = img._spectrum;
  const std::uint64_t N = a == 'x' ? W : a == 'y' ? H : a == 'z' ? D : S,
                      stride = a == 'x' ? 1 : a == 'y' ? W : a == 'z' ? W * H : W * H * D;
  std::vector<float> line(N);
  for (std::uint64_t start = 0; start < img.size(); ++start) {
    // A line starts at every offset whose coordinate along a is 0.
    if ((start / stride) % N) continue;
    for (std::uint64_t n = 0; n < N; ++n) line[n] = img[start + n * stride];
    f(line);
    for (std::uint64_t n = 0; n < N; ++n) img[start + n * stride] = line[n];
  }
}

inline ::testing::AssertionResult same_bits(const lumo_library::Lumo<float> &a, const lumo_library::Lumo<float> &b) {
  if (!a.is_sameXYZC(b)) return ::testing::AssertionFailure() << "sizes differ";
  for (std::uint64_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(float)))
      return ::testing::AssertionFailure() << "values differ at offset " << i << ": " << a[i] << " vs " << b[i];
  return ::testing::AssertionSuccess();
}

// The largest |a - b| over the images (infinite when one holds a NaN the other has not).
inline double max_difference(const lumo_library::Lumo<float> &a, const lumo_library::Lumo<float> &b) {
  double m = 0;
  for (std::uint64_t i = 0; i < a.size(); ++i) {
    if (std::isnan(a[i]) && std::isnan(b[i])) continue;
    const double d = std::fabs((double)a[i] - (double)b[i]);
    m = std::isnan(d) ? INFINITY : std::max(m, d);
  }
  return m;
}

}  // namespace lumo_test
