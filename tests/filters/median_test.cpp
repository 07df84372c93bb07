// Median of an image and the median filter, against a plain window-by-window reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "filters/byte_route_support.h"
#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

const float nan_f = std::numeric_limits<float>::quiet_NaN(), inf_f = std::numeric_limits<float>::infinity();

Lumo<float> of(std::initializer_list<float> v, unsigned int w = 0, unsigned int h = 1, unsigned int d = 1) {
  Lumo<float> img(w ? w : (unsigned int)v.size(), h, d, (unsigned int)v.size() / ((w ? w : v.size()) * h * d));
  std::copy(v.begin(), v.end(), img.begin());
  return img;
}

// The order of the filter: NaN above everything, -0 below +0.
bool total_less(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return !std::isnan(a) && std::isnan(b);
  if (a == b) return std::signbit(a) && !std::signbit(b);
  return a < b;
}

float reference_median(std::vector<float> v) {
  std::sort(v.begin(), v.end(), total_less);
  const std::size_t n = v.size();
  if (n % 2) return v[n / 2];
  return (v[n / 2] + v[n / 2 - 1]) * 0.5f;
}

// Each pixel from its own clipped window, as the filter is defined.
Lumo<float> reference_filter(const Lumo<float> &img, unsigned int n, float threshold) {
  Lumo<float> res(img, false);
  if (n <= 1) return res;
  const long long before = (long long)n - 1 - n / 2, after = n / 2;
  const long long W = img.width(), H = img.height(), D = img.depth();
  for (int c = 0; c < img.spectrum(); ++c)
    for (long long z = 0; z < D; ++z)
      for (long long y = 0; y < H; ++y)
        for (long long x = 0; x < W; ++x) {
          const float centre = img(x, y, z, c);
          std::vector<float> window;
          for (long long zz = std::max(0LL, z - before); zz <= std::min(D - 1, z + after); ++zz)
            for (long long yy = std::max(0LL, y - before); yy <= std::min(H - 1, y + after); ++yy)
              for (long long xx = std::max(0LL, x - before); xx <= std::min(W - 1, x + after); ++xx) {
                const float v = img(xx, yy, zz, c);
                if (threshold <= 0 || std::fabs(v - centre) <= threshold) window.push_back(v);
              }
          res(x, y, z, c) = window.size() == 1 && threshold <= 0 ? centre
                            : window.empty()                    ? centre
                                                                : reference_median(window);
        }
  return res;
}

bool same_value(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return !std::memcmp(&a, &b, sizeof a);
}

// Equal sizes and bits (signed zeros told apart), NaN equal to NaN.
::testing::AssertionResult bitwise_equal(const Lumo<float> &a, const Lumo<float> &b) {
  if (!a.is_sameXYZC(b)) return ::testing::AssertionFailure() << "sizes differ";
  for (std::uint64_t i = 0; i < a.size(); ++i)
    if (!same_value(a[i], b[i])) {
      const std::uint64_t w = a.width(), h = a.height(), d = a.depth();
      return ::testing::AssertionFailure() << "at (" << i % w << "," << i / w % h << "," << i / w / h % d << ","
                                           << i / w / h / d << "): " << a[i] << " vs " << b[i];
    }
  return ::testing::AssertionSuccess();
}

// Values of few levels (ties everywhere), with NaN, infinities and signed zeros among them.
Lumo<float> speckled(unsigned int w, unsigned int h, unsigned int d, unsigned int s, unsigned int levels,
                     std::uint64_t seed) {
  Lumo<float> img = varied<float>(w, h, d, s, seed);
  for (float &v : img) v = std::floor((v + 1000) / 2000 * levels);
  const float specials[] = {nan_f, inf_f, -inf_f, -0.0f, 0.0f, -nan_f};
  for (std::uint64_t k = seed % 7; k < img.size(); k += 37 + seed % 5) img[k] = specials[(k / 37) % 6];
  return img;
}

}  // namespace

TEST(Median, OfValues) {
  const struct {
    std::vector<float> values;
    float median;
  } cases[] = {
    {{5, 1, 4, 2, 3}, 3},
    {{4, 1, 3, 2}, 2.5f},
    {{7}, 7},
    {{1, 2}, 1.5f},
    {{1, 1, 3, 100}, 2},
    {{9, 13, 1, 5, 2, 12, 8, 3, 11, 4, 10, 6, 7}, 7},
    {{3, 2, 1}, 2},
    {{6, 1, 7, 3, 2, 5, 4}, 4},
    {{9, 8, 7, 6, 5, 4, 3, 2, 1}, 5},
    {{0.5f, -1, 8, 2, 2, 1e30f, -1e30f, 3, 3, 2, 7, 1, 0, 4, 9, 9, 2}, 2},
    {{1e38f, 2e38f}, 1.5e38f},
    // NaN ranks above +inf.
    {{nan_f, 1, 2}, 2},
    {{inf_f, nan_f, -inf_f}, inf_f},
  };
  for (const auto &t : cases) {
    Lumo<float> img((unsigned int)t.values.size());
    std::copy(t.values.begin(), t.values.end(), img.begin());
    const Lumo<float> before(img, false);
    EXPECT_EQ(img.median(), t.median) << ::testing::PrintToString(t.values);
    EXPECT_TRUE(bitwise_equal(img, before));
  }
  EXPECT_TRUE(std::isnan(of({nan_f, nan_f, 1}).median()));
  // (3e38 + 3e38) overflows before the halving, as the mean is taken in single precision.
  EXPECT_EQ(of({3e38f, 3e38f, 3e38f, 3e38f}).median(), inf_f);
  // A long image, odd and even.
  const Lumo<float> long_image = varied<float>(1001, 7, 1, 3, 5), even = varied<float>(1000, 7, 1, 3, 5);
  EXPECT_EQ(long_image.median(), reference_median(std::vector<float>(long_image.begin(), long_image.end())));
  EXPECT_EQ(even.median(), reference_median(std::vector<float>(even.begin(), even.end())));
}

TEST(Median, OfEmptyImage) {
  const Lumo<float> empty;
  EXPECT_EQ(message_of<LumoInstanceException>([&] { (void)empty.median(); }),
            format("[instance(0,0,0,0,%p,non-shared)] Lumo<float>::median(): Empty instance.", (void *)nullptr));
}

TEST(MedianFilter, Examples) {
  const struct {
    Lumo<float> image;
    unsigned int n;
    float threshold;
    std::vector<float> expected;
  } cases[] = {
    {of({1, 9, 2, 8, 3}), 3, 0, {5, 2, 8, 3, 5.5f}},
    {of({1, 9, 2, 8, 3}), 2, 0, {5, 5.5f, 5, 5.5f, 3}},
    {of({10, 11, 50, 12, 13}), 3, 0, {10.5f, 11, 12, 13, 12.5f}},
    {of({10, 11, 50, 12, 13}), 3, 5, {10.5f, 10.5f, 50, 12.5f, 12.5f}},
    // A value exactly at the threshold is gathered.
    {of({10, 15, 20}), 3, 5, {12.5f, 15, 17.5f}},
    // A threshold below every neighbouring difference keeps the image.
    {of({10, 11, 13, 16, 20}), 5, 0.5f, {10, 11, 13, 16, 20}},
    // Without a close neighbour a pixel keeps its value; thresholds of 0 and below are the plain filter.
    {of({1, 9, 2, 8, 3}), 3, -1, {5, 2, 8, 3, 5.5f}},
    {of({1, 9, 2, 8, 3}), 3, -0.0f, {5, 2, 8, 3, 5.5f}},
    // n = 4 reaches x - 1 … x + 2.
    {of({1, 9, 2, 8, 3, 7}), 4, 0, {2, 5, 5.5f, 5, 7, 5}},
    // A column, filtered along y.
    {of({1, 9, 2, 8, 3}, 1, 5), 3, 0, {5, 2, 8, 3, 5.5f}},
    // Each channel on its own.
    {of({1, 9, 2, 10, 90, 20}, 3), 3, 0, {5, 2, 5.5f, 50, 20, 55}},
    // A 2 × 2 image with n = 3: every window holds all four values.
    {of({4, 1, 3, 2}, 2, 2), 3, 0, {2.5f, 2.5f, 2.5f, 2.5f}},
  };
  for (const auto &t : cases) {
    SCOPED_TRACE(::testing::PrintToString(values_of(t.image)) + " n " + std::to_string(t.n) + " threshold " +
                 std::to_string(t.threshold));
    const Lumo<float> res = t.image.get_blur_median(t.n, t.threshold);
    EXPECT_EQ(values_of(res), t.expected);
    EXPECT_TRUE(bitwise_equal(res, reference_filter(t.image, t.n, t.threshold)));
  }
}

TEST(MedianFilter, VolumeWindows) {
  Lumo<float> cube(3, 3, 3);
  for (std::uint64_t i = 0; i < cube.size(); ++i) cube[i] = (float)((i * 11) % 27);
  const Lumo<float> res = cube.get_blur_median(3, 0);
  std::vector<float> all(cube.begin(), cube.end()), corner;
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) corner.push_back(cube(x, y, z));
  std::sort(all.begin(), all.end());
  std::sort(corner.begin(), corner.end());
  EXPECT_EQ(res(1, 1, 1), all[13]);
  EXPECT_EQ(res(0, 0, 0), (corner[3] + corner[4]) * 0.5f);
  EXPECT_TRUE(bitwise_equal(res, reference_filter(cube, 3, 0)));
}

TEST(MedianFilter, CopiesForSmallSizes) {
  const Lumo<float> img = varied<float>(7, 5, 2, 3, 2);
  for (const unsigned int n : {0U, 1U})
    for (const float threshold : {0.f, 3.f}) {
      const Lumo<float> res = img.get_blur_median(n, threshold);
      EXPECT_FALSE(res.is_shared());
      EXPECT_NE(res.data(), img.data());
      EXPECT_TRUE(bitwise_equal(res, img));
    }
  // A shared view gives an image of its own.
  Lumo<float> view(img.data(), img.width(), img.height(), img.depth(), img.spectrum(), true);
  const Lumo<float> copy = view.get_blur_median(1, 0);
  EXPECT_FALSE(copy.is_shared());
  EXPECT_NE(copy.data(), img.data());
  // In place, n = 0 touches nothing and n = 1 keeps the values.
  Lumo<float> a(img, false);
  const float *const buffer = a.data();
  a.blur_median(0, 0);
  EXPECT_EQ(a.data(), buffer);
  EXPECT_TRUE(bitwise_equal(a, img));
  a.blur_median(1, 0);
  EXPECT_TRUE(bitwise_equal(a, img));
  // Empty images stay empty.
  Lumo<float> empty;
  EXPECT_TRUE(empty.get_blur_median(5, 0).is_empty());
  EXPECT_TRUE(empty.blur_median(3, 1).is_empty());
}

TEST(MedianFilter, InPlace) {
  const Lumo<float> img = speckled(23, 17, 1, 2, 40, 3);
  Lumo<float> a(img, false);
  a.blur_median(5, 0);
  EXPECT_TRUE(bitwise_equal(a, img.get_blur_median(5, 0)));
  // A shared image receives the values in its own buffer.
  std::vector<float> values(img.begin(), img.end());
  Lumo<float> view(values.data(), img.width(), img.height(), 1, img.spectrum(), true);
  view.blur_median(4, 3);
  EXPECT_EQ(view.data(), values.data());
  EXPECT_TRUE(view.is_shared());
  EXPECT_TRUE(bitwise_equal(Lumo<float>(values.data(), img.width(), img.height(), 1, img.spectrum()),
                          img.get_blur_median(4, 3)));
}

TEST(MedianFilter, OnePixelImages) {
  for (const float v : {3.5f, -0.0f, nan_f, -nan_f, -inf_f})
    for (const unsigned int n : {2U, 3U, 4U, 5U, 7U, 8U, 16U, 65536U, 4294967295U})
      for (const float threshold : {0.f, 1.f, inf_f}) {
        Lumo<float> img(1, 1, 1, 1);
        img[0] = v;
        const Lumo<float> res = img.get_blur_median(n, threshold);
        EXPECT_EQ(std::memcmp(res.data(), &v, sizeof v), 0) << v << " n " << n << " threshold " << threshold;
      }
}

TEST(MedianFilter, WindowsLargerThanTheImage) {
  // A window at least twice the image gives every pixel the median of its whole channel; the
  // thresholded filter gathers from the whole channel too. n = 65536 and above used to overflow the
  // size of the gathering buffer.
  const Lumo<float> img = speckled(9, 6, 1, 2, 30, 4), vol = speckled(5, 4, 3, 2, 30, 6);
  for (const unsigned int n : {18U, 65536U, 65537U, 4294967295U}) {
    SCOPED_TRACE(n);
    const Lumo<float> plain = img.get_blur_median(n, 0);
    for (int c = 0; c < 2; ++c) {
      const Lumo<float> channel = img.get_shared_channels(c, c);
      const float m = channel.median();
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_TRUE(same_value(plain(x, y, 0, c), m));
    }
    EXPECT_TRUE(bitwise_equal(img.get_blur_median(n, 4), reference_filter(img, n, 4)));
    EXPECT_TRUE(bitwise_equal(img.get_blur_median(n, inf_f), reference_filter(img, n, inf_f)));
    EXPECT_TRUE(bitwise_equal(vol.get_blur_median(n, 0), reference_filter(vol, n, 0)));
    EXPECT_TRUE(bitwise_equal(vol.get_blur_median(n, 6), reference_filter(vol, n, 6)));
  }
}

// Every route (windows gathered one by one, sliding ranks, the networks for 3, 5 and 7 with their
// border band) against the reference: odd and even sizes, windows larger than one side, few levels
// with NaN and infinities, 2D and 3D.
TEST(MedianFilter, MatchesReference) {
  const struct {
    unsigned int w, h, d, s;
  } sizes[] = {{1, 9, 1, 1}, {4, 10, 1, 1}, {13, 1, 1, 2}, {16, 13, 1, 2}, {37, 21, 1, 1}, {24, 31, 1, 1},
               {6, 5, 4, 1}, {7, 6, 5, 2}, {9, 8, 3, 1}};
  for (const auto &sz : sizes)
    for (const unsigned int levels : {6U, 1000000U}) {
      const Lumo<float> img = speckled(sz.w, sz.h, sz.d, sz.s, levels, sz.w * 31 + sz.h + levels);
      for (const unsigned int n : {2U, 3U, 4U, 5U, 6U, 7U, 8U, 9U, 12U})
        for (const float threshold : {0.f, 1.f, 200000.f, inf_f}) {
          SCOPED_TRACE(format("%ux%ux%ux%u levels %u n %u threshold %g", sz.w, sz.h, sz.d, sz.s, levels, n, threshold));
          EXPECT_TRUE(bitwise_equal(img.get_blur_median(n, threshold), reference_filter(img, n, threshold)));
        }
    }
}

// The networks run on bands of rows and chunks of columns: images with several chunks, bands
// whose last one overlaps the one before, interiors just wide or high enough, and a last chunk of
// fewer than 8 columns (1029: 1024 + 3 interior columns at 3 x 3).
TEST(MedianFilter, NetworksMatchReference) {
  const struct {
    unsigned int w, h;
  } sizes[] = {{14, 14}, {15, 11}, {16, 12}, {27, 33}, {1100, 23}, {1700, 19}, {40, 150}, {1029, 13}};
  for (const auto &sz : sizes)
    for (const unsigned int n : {3U, 5U, 7U})
      for (const unsigned int levels : {5U, 100000000U}) {
        const Lumo<float> img = speckled(sz.w, sz.h, 1, 2, levels, sz.w + 7 * sz.h + n);
        SCOPED_TRACE(format("%ux%u n %u levels %u", sz.w, sz.h, n, levels));
        EXPECT_TRUE(bitwise_equal(img.get_blur_median(n, 0), reference_filter(img, n, 0)));
      }
}

TEST(MedianFilter, LargeWindowsMatchReference) {
  // Tiles of the sliding ranks over the image and the volume, and windows wider than a tile.
  const Lumo<float> img = speckled(120, 70, 1, 1, 5000, 9), vol = speckled(30, 24, 20, 1, 5000, 10);
  for (const unsigned int n : {15U, 33U}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(bitwise_equal(img.get_blur_median(n, 0), reference_filter(img, n, 0)));
    EXPECT_TRUE(bitwise_equal(img.get_blur_median(n, 300), reference_filter(img, n, 300)));
  }
  // Thresholds that take in most of a tile's values.
  EXPECT_TRUE(bitwise_equal(img.get_blur_median(15, 1e9f), reference_filter(img, 15, 1e9f)));
  EXPECT_TRUE(bitwise_equal(img.get_blur_median(15, inf_f), reference_filter(img, 15, inf_f)));
  EXPECT_TRUE(bitwise_equal(vol.get_blur_median(6, 0), reference_filter(vol, 6, 0)));
  EXPECT_TRUE(bitwise_equal(vol.get_blur_median(5, 400), reference_filter(vol, 5, 400)));
}

// Infinite centres with an infinite threshold gather the values whose difference to them is not NaN.
TEST(MedianFilter, InfiniteCentres) {
  const struct {
    Lumo<float> image;
    float threshold;
    std::vector<float> expected;
  } cases[] = {
    {of({inf_f, 1, 2, -inf_f, 4}), inf_f, {1, 2, 1, 3, -inf_f}},
    {of({inf_f, 1, 2, -inf_f, 4}), 10, {inf_f, 1.5f, 1.5f, -inf_f, 4}},
    {of({-inf_f, inf_f, 7, nan_f, -inf_f}), inf_f, {inf_f, -inf_f, inf_f, nan_f, -inf_f}},
  };
  for (const auto &t : cases) {
    SCOPED_TRACE(::testing::PrintToString(values_of(t.image)));
    const Lumo<float> res = t.image.get_blur_median(3, t.threshold);
    Lumo<float> expected((unsigned int)t.expected.size());
    std::copy(t.expected.begin(), t.expected.end(), expected.begin());
    EXPECT_TRUE(bitwise_equal(res, expected));
    EXPECT_TRUE(bitwise_equal(res, reference_filter(t.image, 3, t.threshold)));
    // The same windows through the sliding ranks: a 2D window of one row and n² > 32 values.
    EXPECT_TRUE(bitwise_equal(t.image.get_blur_median(7, t.threshold), reference_filter(t.image, 7, t.threshold)));
  }
}

// 8-bit images get the bytes of their float route: the 3 x 3 filter's own byte route at every
// size, in every channel count and on every thread split; the other sizes, the thresholded filter
// and volumes through floats.
TEST(MedianFilter, BytesAsTheFloatRouteRoundsThem) {
  parallel_settings settings;
  for (const byte_size &sz : byte_sizes) {
    const Lumo<unsigned char> img = test_bytes(sz.w, sz.h, 1, sz.s, sz.w * 7 + sz.h);
    for (const unsigned int n : {3U, 2U, 4U, 5U}) {
      SCOPED_TRACE(format("%ux%ux%u n %u", sz.w, sz.h, sz.s, n));
      const Lumo<unsigned char> expected = layer_bytes(Lumo<float>(img).get_blur_median(n, 0));
      settings.each([&] { EXPECT_TRUE(same_bytes(img.get_blur_median(n, 0), expected)); });
    }
  }
  const Lumo<unsigned char> img = test_bytes(40, 30, 1, 2, 5), volume = test_bytes(9, 8, 5, 2, 6);
  EXPECT_TRUE(same_bytes(img.get_blur_median(3, 20), layer_bytes(Lumo<float>(img).get_blur_median(3, 20))));
  EXPECT_TRUE(same_bytes(volume.get_blur_median(3, 0), layer_bytes(Lumo<float>(volume).get_blur_median(3, 0))));
  // Edge windows of 4 and 6 values whose two middle ones are odd apart round up: 1 and 2 give 2.
  const Lumo<unsigned char> pair = values<unsigned char>(2, 2, 1, 1, {1, 2, 1, 2});
  EXPECT_EQ(values_of(pair.get_blur_median(3)), (std::vector<unsigned char>{2, 2, 2, 2}));
  Lumo<unsigned char> in_place(img);
  in_place.blur_median(3);
  EXPECT_TRUE(same_bytes(in_place, img.get_blur_median(3)));
}
