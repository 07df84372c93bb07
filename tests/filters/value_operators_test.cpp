// Value operators: cut, threshold and normalize, against plain loops and on the edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

const float nan_f = std::numeric_limits<float>::quiet_NaN(), inf_f = std::numeric_limits<float>::infinity();

// Values in [-1000, 1000] with NaN, infinities and signed zeros among them.
Lumo<float> mixed(unsigned int w, unsigned int h, unsigned int d, unsigned int s, std::uint64_t seed = 3) {
  // The specials overwrite every 101st value from index 5 on, cycling through the seven. An image
  // of 273 values only gets NaN, inf and -inf, at 5, 106 and 207; the signed zeros need an index
  // of 308 or more.
  Lumo<float> img = varied<float>(w, h, d, s, seed);
  const float specials[] = {nan_f, inf_f, -inf_f, -0.0f, 0.0f, 2.5f, -2.5f};
  for (std::uint64_t k = 5; k < img.size(); k += 101) img[k] = specials[(k / 101) % 7];
  return img;
}

// Bytes are compared because the images from mixed() hold NaN, which == would report as different
// even from itself.
template<typename T> bool same_bits(const Lumo<T> &a, const Lumo<T> &b) {
  return a.is_sameXYZC(b) && !std::memcmp(a.data(), b.data(), a.size() * sizeof(T));
}

// Builds a one-row image whose width is the number of values given.
Lumo<float> of(std::initializer_list<float> v) {
  Lumo<float> img((unsigned int)v.size());
  std::copy(v.begin(), v.end(), img.begin());
  return img;
}

// Plain loops, one value at a time, as the operators are described.
Lumo<float> reference_cut(Lumo<float> img, float b0, float b1) {
  const float a = b0 < b1 ? b0 : b1, b = b0 < b1 ? b1 : b0;
  for (float &v : img) {
    // Written as a negated <= so that a NaN, for which every comparison is false, becomes the
    // lower bound. With v < a it would pass through unchanged.
    if (!(a <= v)) v = a;
    else if (v > b) v = b;
  }
  return img;
}

Lumo<float> reference_threshold(Lumo<float> img, float t, bool soft, bool strict) {
  for (float &v : img) {
    // A NaN is neither above nor below, so it ends as 0 in both modes. With a negative t the two
    // conditions overlap and above wins: for t = -50, v = 10 becomes 60.
    const bool above = strict ? v > t : v >= t, below = strict ? v < -t : v <= -t;
    if (!soft) v = above ? 1.f : 0.f;
    else if (above) v = v - t;
    else if (below) v = v + t;
    else v = 0.f;
  }
  return img;
}

template<typename T> Lumo<T> reference_normalize(Lumo<T> img, T b0, T b1) {
  // Needs at least one value. A NaN in img[0] stays in m and M, since no comparison replaces it,
  // and is caught by isnan below; a later NaN is skipped, so {1, NaN, 3} gives m = 1 and M = 3.
  T m = img[0], M = img[0];
  for (const T v : img) {
    if (v < m) m = v;
    if (v > M) M = v;
  }
  if (m == M || std::isnan(m) || std::isnan(M)) {
    // Fills with b0 as passed, not with the smaller bound: a constant image normalized to (1, 0)
    // becomes 1. The test against 0 turns a -0 bound into +0.
    for (T &v : img) v = b0 == 0 ? T(0) : b0;
    return img;
  }
  const T a = b0 < b1 ? b0 : b1, b = b0 < b1 ? b1 : b0;
  // Returning early keeps the bits; the formula below would turn a -0 into +0.
  if (m == a && M == b) return img;
  // Bounds are sorted, so reversed ones do not invert the image. For {2, 4, 6} to (255, 0), g =
  // 0.25 * 255 = 63.75 and 4 becomes 2 * 63.75 = 127.5. Equal bounds give g = 0 and fill with that
  // bound.
  const T g = (T(1) / (M - m)) * (b - a);
  for (T &v : img) v = (v - m) * g + a;
  return img;
}

}  // namespace

TEST(ValueOperators, MatchPlainLoopsInEverySetting) {
  // Small, and large enough for every operator's parallel threshold.
  const Lumo<float> images[] = {mixed(13, 7, 1, 3), mixed(331, 127, 2, 2)};
  const Lumo<float> finite = varied<float>(211, 103, 1, 3, 9);
  const Lumo<double> doubles = varied<double>(211, 103, 1, 3, 11);
  const float cut_bounds[] = {-10.f, 250.f}, thresholds[] = {-50.f, 0.f, 0.5f, 300.f};
  const std::vector<std::pair<float, float>> ranges = {{0, 255}, {255, 0}, {-1, 1}, {3, 3}};
  // Filled in the order in which the lambda below consumes it: for each image 2 cuts and 16
  // thresholds, then the 4 normalize ranges, 40 in all. A change to one set of loops must be made
  // in the other.
  std::vector<Lumo<float>> expected;
  for (const Lumo<float> &img : images) {
    for (const float b : cut_bounds) expected.push_back(reference_cut(img, b, -300.f));
    for (const float t : thresholds)
      for (const bool soft : {false, true})
        for (const bool strict : {false, true}) expected.push_back(reference_threshold(img, t, soft, strict));
  }
  for (const auto &r : ranges) expected.push_back(reference_normalize(finite, r.first, r.second));
  const Lumo<double> expected_doubles = reference_normalize(doubles, 1.0, -1.0);
  parallel_settings settings;
  settings.each([&] {
    // Local to the lambda, so every call starts again at expected[0].
    std::size_t k = 0;
    for (const Lumo<float> &img : images) {
      for (const float b : cut_bounds) EXPECT_TRUE(same_bits(img.get_cut(b, -300.f), expected[k++])) << "cut " << b;
      for (const float t : thresholds)
        for (const bool soft : {false, true})
          for (const bool strict : {false, true})
            EXPECT_TRUE(same_bits(img.get_threshold(t, soft, strict), expected[k++]))
                << "threshold " << t << " soft " << soft << " strict " << strict;
    }
    for (const auto &r : ranges)
      EXPECT_TRUE(same_bits(finite.get_normalize(r.first, r.second), expected[k++]))
          << "normalize " << r.first << "," << r.second;
    EXPECT_TRUE(same_bits(doubles.get_normalize(1.0, -1.0), expected_doubles));
  });
}

TEST(ValueOperators, EdgeCases) {
  // The operators return the image they were called on, here a temporary, and the row copies it
  // before the temporary ends.
  const struct {
    const char *what;
    Lumo<float> got, expected;
  } cases[] = {
      {"cut (10, 0)", of({-5, 0, 3, 10, 12, nan_f}).cut(10, 0), of({0, 0, 3, 10, 10, 0})},
      {"hard threshold 0.5", of({0.4f, 0.5f, 0.6f, nan_f}).threshold(0.5f), of({0, 1, 1, 0})},
      {"hard strict threshold 0.5", of({0.4f, 0.5f, 0.6f}).threshold(0.5f, false, true), of({0, 0, 1})},
      {"soft threshold 2", of({-3, -2, 1, 2, 5, nan_f}).threshold(2, true), of({-1, 0, 0, 0, 3, 0})},
      {"soft strict threshold 2", of({-2, 2.5f, -3, 2}).threshold(2, true, true), of({0, 0.5f, -1, 0})},
      {"normalize constant to (1, 0)", of({4, 4, 4}).normalize(1, 0), of({1, 1, 1})},
      {"normalize constant to (0, 1)", of({4, 4, 4}).normalize(0, 1), of({0, 0, 0})},
      {"normalize to (255, 0)", of({2, 4, 6}).normalize(255, 0), of({0, 127.5f, 255})},
      {"normalize with a NaN first", of({nan_f, 1, 2}).normalize(5, 9), of({5, 5, 5})},
      {"normalize with a NaN later", of({1, nan_f, 3}).normalize(0, 1), of({0, nan_f, 1})},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(c.got.size(), c.expected.size()) << c.what;
    // Uses == rather than bits, so 0 and -0 count as equal; a NaN matches only a NaN.
    for (std::uint64_t i = 0; i < c.got.size(); ++i)
      EXPECT_TRUE(c.got[i] == c.expected[i] || (std::isnan(c.got[i]) && std::isnan(c.expected[i])))
          << c.what << ": value " << i << " is " << c.got[i] << ", expected " << c.expected[i];
  }
  // Values already spanning the bounds stay bit for bit, -0 included.
  const Lumo<float> spanning = of({-0.0f, 0.25f, 1.0f, 0.0f});
  EXPECT_TRUE(same_bits(spanning.get_normalize(1, 0), spanning));
  // Empty images stay empty and are returned.
  Lumo<float> empty;
  EXPECT_EQ(&empty.cut(0, 1), &empty);
  EXPECT_EQ(&empty.threshold(0, true), &empty);
  EXPECT_EQ(&empty.normalize(0, 1), &empty);
  EXPECT_TRUE(empty.is_empty());
}

TEST(ValueOperators, BoundsInsideTheImageAreReadFirst) {
  Lumo<float> img = of({5, 1, 9, 3});
  img.cut(img[1], img[3]);  // [1, 3]: the bounds change as the values do
  EXPECT_EQ(values_of(img), (std::vector<float>{3, 1, 3, 3}));
  Lumo<float> t = of({2, 1, 3, 2});
  // The first value becomes 1 and is itself the threshold. Were it read again for the second
  // value, 1 >= 1 would hold and give 1 instead of the expected 0.
  t.threshold(t[0]);
  EXPECT_EQ(values_of(t), (std::vector<float>{1, 0, 1, 1}));
  Lumo<float> n = of({2, 4, 6});
  n.normalize(n[0], n[2]);
  EXPECT_EQ(values_of(n), (std::vector<float>{2, 4, 6}));
  Lumo<double> d(3);
  d[0] = 10, d[1] = 20, d[2] = 30;
  // The span 10 to 30 shrinks to 20 to 30, a factor of 0.5, so 20 maps to 10 * 0.5 + 20 = 25.
  d.normalize(d[2], d[1]);  // to [20, 30]
  EXPECT_EQ(values_of(d), (std::vector<double>{20, 25, 30}));
}

TEST(ValueOperators, TwinsLeaveTheImage) {
  const Lumo<float> img = mixed(17, 5, 1, 2);
  const Lumo<float> before(img);
  const Lumo<float> a = img.get_cut(0, 1), b = img.get_threshold(0), c = img.get_normalize(0, 1);
  EXPECT_TRUE(same_bits(img, before));
  EXPECT_FALSE(a.is_shared() || b.is_shared() || c.is_shared());
  // Shares img's buffer, so the check below shows that a get_ call on a shared view still returns
  // storage of its own.
  Lumo<float> view(img, true);
  EXPECT_NE(view.get_cut(0, 1).data(), img.data());
}
