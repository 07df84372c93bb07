// Distance transforms: the four metrics against a brute-force nearest-source search.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// Checks distance transforms against an exhaustive nearest-source search and against fixed values.
// Sparse random images go through both get_distance() and brute_distance(), and same_image()
// compares the two results. The other tests cover channels without a source, distances long enough
// to strain precision, and the in-place call. Metric 0 is the largest axis difference, 1 the sum
// of the differences, 3 the squared Euclidean distance, and 2 or 7 its root.
const float flt_max = std::numeric_limits<float>::max();

// For every voxel, the smallest distance to a voxel of its channel equal to `value`, in 64 bits,
// converted as the transform converts it; 3.4028235e38 for a channel without source.
Lumo<float> brute_distance(const Lumo<float> &img, const float value, const unsigned int metric) {
  Lumo<float> res(img._width, img._height, img._depth, img._spectrum);
  for (int c = 0; c < img.spectrum(); ++c) {
    // Sources are collected anew for each channel, so one in channel 0 gives no distance to a
    // voxel of channel 1.
    std::vector<std::array<long, 3>> sources;
    for (int z = 0; z < img.depth(); ++z)
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
          if (img(x, y, z, c) == value) sources.push_back({x, y, z});
    for (int z = 0; z < img.depth(); ++z)
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          // Negative means that no source has been seen yet; a real distance is 0 or more, so the
          // two can't be confused.
          long best = -1;
          for (const auto &s : sources) {
            const long dx = std::labs(x - s[0]), dy = std::labs(y - s[1]), dz = std::labs(z - s[2]);
            // Integer arithmetic keeps the search exact: an offset of (2, 2, 0) gives 2, 4 or 8
            // for metrics 0, 1 and 3.
            const long d = metric == 0 ? std::max({dx, dy, dz}) : metric == 1 ? dx + dy + dz : dx * dx + dy * dy + dz * dz;
            if (best < 0 || d < best) best = d;
          }
          const bool is_root = metric != 0 && metric != 1 && metric != 3;
          // The root is taken in double and rounded to float once. The value for a missing source
          // skips the root, so it is the same for every metric.
          res(x, y, z, c) = best < 0 ? flt_max : is_root ? (float)std::sqrt((double)best) : (float)best;
        }
  }
  return res;
}

// Sources (value 1) at about one voxel in `every`, elsewhere 0.
Lumo<float> sparse_sources(unsigned int w, unsigned int h, unsigned int d, unsigned int s, unsigned int every,
                           std::uint64_t seed) {
  Lumo<float> img = varied<float>(w, h, d, s, seed);
  // The remainder lies between 0 and `every`, and only its first unit makes a source: with 40,
  // 80.5 leaves 0.5 and becomes 1, while 95 leaves 15 and becomes 0.
  for (float &v : img) v = std::fmod(std::fabs(v), (float)every) < 1 ? 1.0f : 0.0f;
  return img;
}

}  // namespace

TEST(Distance, MetricsAtTheCornerOfACentredSource) {
  const struct {
    unsigned int metric;
    // Both corners are two steps from the source along x and along y, hence 2, 2 + 2, 4 + 4 and
    // the root of 8. Metric 7 must behave like 2.
    float corner;
  } cases[] = {{0, 2}, {1, 4}, {3, 8}, {2, 2.8284271f}, {7, 2.8284271f}};
  Lumo<float> img(5, 5, 1, 1, 0);
  img(2, 2) = 1;
  for (const auto &c : cases) {
    const Lumo<float> res = img.get_distance(1, c.metric);
    EXPECT_EQ(res(0, 0), c.corner) << "metric " << c.metric;
    EXPECT_EQ(res(4, 4), c.corner) << "metric " << c.metric;
    EXPECT_EQ(res(2, 2), 0) << "metric " << c.metric;
  }
}

TEST(Distance, MatchesBruteForceOnOddSizes) {
  struct Case {
    unsigned int w, h, d, s, every;
  };
  // Single rows, single columns and a volume one voxel high leave some axes with nothing to scan.
  // The last case has 285 voxels for a rate of one in 300, so few sources or none are expected.
  const Case cases[] = {{23, 17, 1, 2, 40}, {1, 29, 1, 1, 9}, {31, 1, 1, 1, 11}, {13, 9, 7, 1, 60}, {5, 11, 19, 2, 90},
                        {7, 1, 9, 1, 13}, {19, 15, 1, 1, 300}};
  for (const Case &c : cases) {
    const Lumo<float> img = sparse_sources(c.w, c.h, c.d, c.s, c.every, c.w * 3 + c.d);
    for (const unsigned int metric : {0U, 1U, 2U, 3U}) {
      EXPECT_TRUE(same_image(img.get_distance(1, metric), brute_distance(img, 1, metric)))
          << c.w << "x" << c.h << "x" << c.d << "x" << c.s << " metric " << metric;
    }
  }
}

TEST(Distance, NoSourceGivesTheLargestFloatWithoutRoot) {
  // The image holds only 0 and 1, so the value 7 asked for below matches no voxel whatever the
  // seed.
  const Lumo<float> img = sparse_sources(6, 5, 3, 2, 1000000, 3);
  for (const unsigned int metric : {0U, 1U, 2U, 3U})
    for (const float v : img.get_distance(7, metric)) ASSERT_EQ(v, flt_max) << "metric " << metric;
  // NaN compares equal to nothing, so it can't select a source either.
  for (const float v : img.get_distance(std::numeric_limits<float>::quiet_NaN(), 2)) ASSERT_EQ(v, flt_max);
}

// A channel without source used to end at the internal sentinel (1e8, or 1e4 after the root).
TEST(Distance, ChannelWithoutSourceGetsTheLargestFloat) {
  Lumo<float> img(4, 3, 1, 2, 0);
  img(1, 1, 0, 0) = 1;
  for (const unsigned int metric : {0U, 1U, 2U, 3U}) {
    const Lumo<float> res = img.get_distance(1, metric);
    EXPECT_EQ(res(1, 1, 0, 0), 0);
    // The voxel is 2 columns and 1 row from the source: max 2, sum 3, squares 4 + 1 = 5.
    EXPECT_EQ(res(3, 2, 0, 0), metric == 0 ? 2 : metric == 1 ? 3 : metric == 3 ? 5 : std::sqrt(5.0f));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(res(x, y, 0, 1), flt_max) << "metric " << metric;
  }
}

// Distances used to stop at the sentinel: 1e8 squared, so 1e4 pixels.
TEST(Distance, FarDistancesAreNotCapped) {
  Lumo<float> img(20001, 1, 1, 1, 0);
  img(0) = 1;
  // 15000 squared is 225000000, which a float holds exactly, so the comparison needs no tolerance.
  EXPECT_EQ(img.get_distance(1, 3)(15000), 225000000.0f);
  EXPECT_EQ(img.get_distance(1, 2)(15000), 15000.0f);
  EXPECT_EQ(img.get_distance(1, 1)(15000), 15000.0f);
  EXPECT_EQ(img.get_distance(1, 0)(20000), 20000.0f);
}

// Squared distances above 2^24 used to be rounded to float between passes: 4097^2 + 1 came out as
// 16785408 instead of 16785410.
TEST(Distance, SquaredDistancesStayExactBetweenPasses) {
  Lumo<float> img(4098, 2, 1, 1, 0);
  img(0, 0) = 1;
  // 4097 * 4097 is 16785409 and the row adds 1. Floats in this range are 2 apart, so the even
  // total is exact while the partial sum is not.
  EXPECT_EQ(img.get_distance(1, 3)(4097, 1), 16785410.0f);
  // The same distance along depth and height, so that the depth pass has to keep the precision
  // too.
  Lumo<float> column(1, 2, 4098, 1, 0);
  column(0, 0, 0) = 1;
  EXPECT_EQ(column.get_distance(1, 3)(0, 1, 4097), 16785410.0f);
}

TEST(Distance, GetDistanceLeavesTheInstanceAndInPlaceMatches) {
  const Lumo<float> img = sparse_sources(9, 8, 3, 2, 20, 5);
  // Taken before the call, so that a write through the const instance would show up as a
  // difference.
  const Lumo<float> copy(img, false);
  const Lumo<float> res = img.get_distance(1, 2);
  EXPECT_TRUE(same_image(img, copy));
  Lumo<float> in_place(img, false);
  EXPECT_TRUE(same_image(in_place.distance(1, 2), res));
  EXPECT_TRUE(Lumo<float>().get_distance(0, 1).is_empty());
}
