// Geodesic distances by Dijkstra: the Part's paths, decrease of distances, against a plain Dijkstra.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// Marks a voxel that no path reaches, in the library's result as in the reference.
const float flt_max = std::numeric_limits<float>::max();

// An offset to a neighbour and its length, which is multiplied by the cost of the voxel being
// entered.
struct step {
  int dx, dy, dz;
  float weight;
};

// The neighbours a voxel reaches: 4/6, or 8/26 with high connectivity.
std::vector<step> steps_of(const bool is_high, const bool is_3d) {
  std::vector<step> steps;
  for (int dz = -1; dz <= 1; ++dz)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        // The number of axes that change tells the kind of step: (1, -1, 0) gives 2, a diagonal of
        // length 1.4142135, and 0 is the voxel itself.
        const int moved = std::abs(dx) + std::abs(dy) + std::abs(dz);
        if (!moved || (!is_3d && dz) || (!is_high && moved > 1)) continue;
        steps.push_back({dx, dy, dz, moved == 1 ? 1.0f : moved == 2 ? 1.4142135f : 1.7320508f});
      }
  return steps;
}

// Dijkstra with decrease-key on an array: the unsettled voxel of smallest distance is settled next,
// and every neighbour takes a strictly shorter distance through it.
Lumo<float> plain_dijkstra(const Lumo<float> &img, const float value, const Lumo<float> &metric, const bool is_high) {
  const int W = img.width(), H = img.height(), D = img.depth();
  const std::vector<step> steps = steps_of(is_high, D > 1);
  Lumo<float> res(img._width, img._height, img._depth, img._spectrum, flt_max);
  for (int c = 0; c < img.spectrum(); ++c) {
    // Metric channels are reused in turn when there are fewer than image channels: with 3 and 2,
    // channel 2 takes metric channel 0 again.
    const int mc = c % metric.spectrum();
    // Settled marks belong to one channel and are indexed by position alone, so they start afresh
    // for each channel.
    std::vector<bool> settled((std::size_t)W * H * D, false);
    for (int z = 0; z < D; ++z)
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          if (img(x, y, z, c) == value) res(x, y, z, c) = 0;
    for (;;) {
      int bx = -1, by = 0, bz = 0;
      // Starting from flt_max with a strict comparison means unreached voxels are never picked.
      // Once only those remain, bx stays -1 and the loop ends, also for a channel without a
      // source.
      float best = flt_max;
      for (int z = 0; z < D; ++z)
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x)
            if (!settled[img.offset(x, y, z)] && res(x, y, z, c) < best) {
              best = res(x, y, z, c);
              bx = x, by = y, bz = z;
            }
      if (bx < 0) break;
      settled[img.offset(bx, by, bz)] = true;
      for (const step &s : steps) {
        const int x = bx + s.dx, y = by + s.dy, z = bz + s.dz;
        if (x < 0 || y < 0 || z < 0 || x >= W || y >= H || z >= D || settled[img.offset(x, y, z)]) continue;
        // Sources keep their distance of 0 and are never entered from a neighbour.
        if (img(x, y, z, c) == value) continue;
        // The entered voxel's cost counts, not that of the voxel left behind. With a NaN or
        // infinite cost the comparison below is false, so such a voxel stays unreached.
        const float e = s.weight * metric(x, y, z, mc) + best;
        if (e < res(x, y, z, c)) res(x, y, z, c) = e;
      }
    }
  }
  return res;
}

// The code of every reached voxel names a neighbour through which its distance is met exactly.
::testing::AssertionResult codes_follow_distances(const Lumo<float> &img, const float value, const Lumo<float> &metric,
                                                  const Lumo<float> &dist, const Lumo<float> &path) {
  for (int c = 0; c < img.spectrum(); ++c)
    for (int z = 0; z < img.depth(); ++z)
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          // The bits give the last step taken into the voxel: 1 and 2 for +x and -x, 4 and 8 for
          // y, 16 and 32 for z. Code 5 is thus a step of (1, 1, 0), coming from (x - 1, y - 1).
          const unsigned int code = (unsigned int)path(x, y, z, c);
          const float d = dist(x, y, z, c);
          // Sources and unreached voxels have no previous voxel, so their code must be 0.
          if (img(x, y, z, c) == value || d == flt_max) {
            if (code) return ::testing::AssertionFailure() << "code " << code << " at a source or unreached voxel";
            continue;
          }
          const int dx = (code & 1) ? 1 : (code & 2) ? -1 : 0, dy = (code & 4) ? 1 : (code & 8) ? -1 : 0,
                    dz = (code & 16) ? 1 : (code & 32) ? -1 : 0;
          const int moved = std::abs(dx) + std::abs(dy) + std::abs(dz);
          const float w = moved == 1 ? 1.0f : moved == 2 ? 1.4142135f : 1.7320508f;
          // The same product and sum are formed as in the search, which allows an exact comparison
          // without a tolerance. A reached voxel with code 0 fails as well, since it names no
          // neighbour.
          const float through = w * metric(x, y, z, c % metric.spectrum()) + dist(x - dx, y - dy, z - dz, c);
          if (!moved || through != d)
            return ::testing::AssertionFailure() << "code " << code << " at " << x << "," << y << "," << z;
        }
  return ::testing::AssertionSuccess();
}

// Makes costs of at least 0.25 from varied values of either sign: -500 becomes 0.25 + 2 = 2.25.
// They have to be positive, because Dijkstra settles a voxel for good and a negative cost could
// still shorten its path later.
Lumo<float> costs(unsigned int w, unsigned int h, unsigned int d, unsigned int s, std::uint64_t seed) {
  Lumo<float> m = varied<float>(w, h, d, s, seed);
  for (float &v : m) v = 0.25f + std::fabs(v) / 250;
  return m;
}

}  // namespace

TEST(DistanceDijkstra, ConstantMetricFromACorner) {
  // With unit costs and straight steps the distance is x + y, which gives 3 + 2 = 5 in the far
  // corner.
  Lumo<float> img(4, 3, 1, 1, 0);
  img(0, 0) = 1;
  const Lumo<float> metric(4, 3, 1, 1, 1.0f);
  // The path image starts with the wrong size on purpose; the call has to resize it to the
  // instance, which is asserted before its pixels are read.
  Lumo<float> path(1, 1, 1, 1, 0);
  const Lumo<float> low = img.get_distance_dijkstra(1, metric, false, path);
  EXPECT_EQ(row(low), std::vector<double>({0, 1, 2, 3, 1, 2, 3, 4, 2, 3, 4, 5}));
  ASSERT_TRUE(path.is_sameXYZC(img));
  // Voxel (1, 1) is equally far through its left and upper neighbours, and the expected code 4
  // names the upper one.
  EXPECT_EQ(path(1, 1), 4);
  EXPECT_EQ(path(0, 0), 0);
  const Lumo<float> high = img.get_distance_dijkstra(1, metric, true, path);
  EXPECT_EQ(high(1, 1), 1.4142135f);
  EXPECT_EQ(path(1, 1), 5);
  // One straight and one diagonal step lead to (2, 1). Code 5 says the diagonal comes last, from
  // (1, 0).
  EXPECT_EQ(high(2, 1), 1.0f + 1.4142135f);
  EXPECT_EQ(path(2, 1), 5);
}

// The first distance that reached a voxel used to stay, though a later pop gave a shorter one.
TEST(DistanceDijkstra, ShorterPathsLowerTheFirstDistance) {
  Lumo<float> img(3, 3, 1, 1, 0);
  img(0, 0) = 1;
  Lumo<float> metric(3, 3, 1, 1, 1.0f);
  // The diagonal from the source reaches (1, 1) first, at 1.4142135. Going through the cheap voxel
  // (1, 0) costs 0.3 + 1 = 1.3, so the distance must drop and the code must change to 4, the step
  // down from (1, 0).
  metric(1, 0) = 0.3f;
  Lumo<float> path(3, 3, 1, 1, 0);
  const Lumo<float> res = img.get_distance_dijkstra(1, metric, true, path);
  EXPECT_EQ(res(1, 1), 1.3f);
  EXPECT_EQ(path(1, 1), 4);
  EXPECT_TRUE(codes_follow_distances(img, 1, metric, res, path));
}

TEST(DistanceDijkstra, MatchesPlainDijkstraOnOddSizes) {
  struct Case {
    unsigned int w, h, d, s, m;
  };
  // The shapes cover planes, a volume, a column and a row; the case with three image channels and
  // two metric channels also checks that costs repeat.
  const Case cases[] = {{13, 11, 1, 2, 1}, {9, 7, 5, 1, 1}, {1, 17, 1, 1, 1}, {7, 5, 9, 3, 2}, {15, 1, 1, 1, 1}};
  for (const Case &c : cases) {
    Lumo<float> img = varied<float>(c.w, c.h, c.d, c.s, c.w + c.d);
    for (float &v : img) v = v > 900 ? 1.0f : 0.0f;
    // Thresholding may leave no source at all, so one is set in the first channel to make sure
    // that some distances are computed.
    img(0, 0, 0, 0) = 1;
    const Lumo<float> metric = costs(c.w, c.h, c.d, c.m, c.h);
    for (const bool is_high : {false, true}) {
      Lumo<float> path(1, 1, 1, 1, 0);
      const Lumo<float> res = img.get_distance_dijkstra(1, metric, is_high, path);
      // The distances must match the reference exactly, whereas paths are checked through their
      // distances, because equally short routes may give different codes.
      EXPECT_TRUE(same_image(res, plain_dijkstra(img, 1, metric, is_high)))
          << c.w << "x" << c.h << "x" << c.d << "x" << c.s << (is_high ? " high" : " low");
      EXPECT_TRUE(codes_follow_distances(img, 1, metric, res, path));
    }
  }
}

// A channel without source used to be left as the allocation left it.
TEST(DistanceDijkstra, ChannelWithoutSourceIsUnreached) {
  Lumo<float> img(5, 4, 1, 2, 0);
  // Only channel 0 gets a source. Channel 1 must come out as flt_max with code 0 throughout, while
  // every voxel of channel 0 is reached.
  img(2, 2, 0, 0) = 1;
  Lumo<float> path(1, 1, 1, 1, 0);
  const Lumo<float> res = img.get_distance_dijkstra(1, costs(5, 4, 1, 1, 3), true, path);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(res(x, y, 0, 1), flt_max);
      EXPECT_EQ(path(x, y, 0, 1), 0);
      EXPECT_LT(res(x, y, 0, 0), 100);
    }
}

TEST(DistanceDijkstra, NaNAndInfiniteCostsAreNeverEntered) {
  Lumo<float> img(5, 1, 1, 1, 0);
  img(0) = 1;
  img(4) = 1;
  // Voxel 2 has a finite cost but lies between a NaN and an infinite one, so neither source can
  // reach it and it stays at flt_max too.
  Lumo<float> metric = line<float>({1, std::numeric_limits<float>::quiet_NaN(), 1, std::numeric_limits<float>::infinity(), 1});
  EXPECT_EQ(row(img.get_distance_dijkstra(1, metric, false, Lumo<float>::empty())),
            std::vector<double>({0, flt_max, flt_max, flt_max, 0}));
  Lumo<float> plane(3, 3, 1, 1, 0), around(3, 3, 1, 1, 1.0f);
  plane(0, 1) = 1;
  around(1, 1) = std::numeric_limits<float>::quiet_NaN();
  const Lumo<float> res = plane.get_distance_dijkstra(1, around, false, Lumo<float>::empty());
  EXPECT_EQ(res(1, 1), flt_max);
  // With straight steps only, the route from (0, 1) to (2, 1) has to go round the blocked centre:
  // along a border row it takes 4 steps of cost 1.
  EXPECT_EQ(res(2, 1), 4);
}

TEST(DistanceDijkstra, MetricChannelsRepeatAndSourcesKeepZero) {
  Lumo<float> img(3, 1, 1, 4, 0);
  for (int c = 0; c < 4; ++c) img(0, 0, 0, c) = 1;
  // The cost of 100 lies on the source voxel and must never be added, as only entered voxels
  // count. The channels then give 0 1 2 and 0 2 4, and image channels 2 and 3 repeat them.
  const Lumo<float> metric = values<float>(3, 1, 1, 2, {100, 1, 1, 100, 2, 2});
  const Lumo<float> res = img.get_distance_dijkstra(1, metric, false, Lumo<float>::empty());
  EXPECT_EQ(row(res), std::vector<double>({0, 1, 2, 0, 2, 4, 0, 1, 2, 0, 2, 4}));
  Lumo<float> in_place(img, false);
  EXPECT_TRUE(same_image(in_place.distance_dijkstra(1, metric), res));
}

TEST(DistanceDijkstra, PathImagesAndErrors) {
  Lumo<float> img(3, 2, 1, 1, 0);
  img(0, 0) = 1;
  // An empty path image means that no path is wanted, so it must still be empty after the call.
  Lumo<float> none;
  img.get_distance_dijkstra(1, Lumo<float>(3, 2, 1, 1, 1.0f), true, none);
  EXPECT_TRUE(none.is_empty());
  Lumo<float> path(1, 1, 1, 1, 5);
  const Lumo<float> wrong(3, 3, 1, 1, 1.0f);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.get_distance_dijkstra(1, wrong, false, path); }),
            prefix(img) + "distance_dijkstra(): image instance and metric map (3,3,1,1) have incompatible dimensions.");
  // The size check comes before the path is touched, so its single value of 5 survives the
  // exception.
  EXPECT_EQ(row(path), std::vector<double>({5}));
  Lumo<float> empty_img;
  // An empty instance returns an empty result before the metric's size matters, and the path is
  // emptied along with it.
  EXPECT_TRUE(empty_img.get_distance_dijkstra(1, wrong, false, path).is_empty());
  EXPECT_TRUE(path.is_empty());
}

// Queued coordinates used to be floats, which round above 2^24: the front then worked on the wrong
// voxels of a line that long.
TEST(DistanceDijkstra, LinesLongerThanTwoToThe24KeepTheirVoxels) {
  // This is 2^24 + 3, with the source at the far end, so the voxels next to the source have
  // coordinates that a float cannot all tell apart.
  const unsigned int n = 16777219;
  Lumo<float> img(n, 1, 1, 1, 0);
  img(n - 1) = 1;
  const Lumo<float> res = img.get_distance_dijkstra(1, Lumo<float>(n, 1, 1, 1, 1.0f), false, Lumo<float>::empty());
  EXPECT_EQ(res(n - 1), 0);
  EXPECT_EQ(res(n - 2), 1);
  EXPECT_EQ(res(n - 3), 2);
  // The distances themselves are still floats: 16777216 + 1 rounds back to 16777216, so they stop
  // growing there and voxel 0 does not get 16777218.
  EXPECT_EQ(res(0), 16777216.0f);
  for (unsigned int x = 1; x < n; ++x)
    if (!(res(x) <= res(x - 1))) {
      ADD_FAILURE() << "distance rises at " << x;
      break;
    }
}
