// Eikonal distances by fast marching: first-order arrival times in 1D, 2D and 3D.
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
const float flt_max = std::numeric_limits<float>::max();
}  // namespace

TEST(DistanceEikonal, ArrivalTimesOfTheExamples) {
  Lumo<float> line_img(5, 1, 1, 1, 0);
  line_img(0) = 1;
  EXPECT_EQ(row(line_img.get_distance_eikonal(1, Lumo<float>(5, 1, 1, 1, 2.0f))), std::vector<double>({0, 2, 4, 6, 8}));
  Lumo<float> plane(4, 4, 1, 1, 0);
  plane(0, 0) = 1;
  const Lumo<float> t2 = plane.get_distance_eikonal(1, Lumo<float>(4, 4, 1, 1, 1.0f));
  EXPECT_EQ(t2(1, 0), 1);
  EXPECT_EQ(t2(0, 1), 1);
  EXPECT_FLOAT_EQ(t2(1, 1), 1.7071068f);
  EXPECT_NEAR(t2(2, 2), 3.2524f, 1e-4);
  Lumo<float> volume(3, 3, 3, 1, 0);
  volume(0, 0, 0) = 1;
  const Lumo<float> t3 = volume.get_distance_eikonal(1, Lumo<float>(3, 3, 3, 1, 1.0f));
  EXPECT_NEAR(t3(1, 1, 1), 2.2845f, 1e-4);
  EXPECT_EQ(t3(2, 0, 0), 2);
}

TEST(DistanceEikonal, LocalUpdateOfEachDimension) {
  const Lumo<float> plane(3, 3, 1, 1, 0);
  Lumo<float> res(3, 3, 1, 1, flt_max);
  res(0, 1) = 2;
  res(1, 0) = 1;
  // Two neighbours: the larger root of 2t^2 + b t + c = 0, no smaller than the larger one.
  EXPECT_FLOAT_EQ(plane.__distance_eikonal(res, 1, 1, 1, 0), 2);
  EXPECT_FLOAT_EQ(plane.__distance_eikonal(res, 2, 1, 1, 0), (std::sqrt(36.0f - 8 * (1 + 4 - 4)) + 6) * 0.25f);
  // A cost of zero or less takes the smallest neighbour.
  EXPECT_EQ(plane.__distance_eikonal(res, 0, 1, 1, 0), 1);
  EXPECT_EQ(plane.__distance_eikonal(res, -3, 1, 1, 0), 1);
  // Only one neighbour reached.
  EXPECT_EQ(plane.__distance_eikonal(res, 3, 2, 0, 0), 4);
  const Lumo<float> row_img(3, 1, 1, 1, 0);
  Lumo<float> row_res = line<float>({5, flt_max, 7});
  EXPECT_EQ(row_img.__distance_eikonal(row_res, 2, 1, 0, 0), 7);
  EXPECT_EQ(row_img.__distance_eikonal(row_res, -1, 1, 0, 0), 5);
}

TEST(DistanceEikonal, ChannelsSourcesAndCosts) {
  Lumo<float> img(4, 1, 1, 3, 0);
  img(0, 0, 0, 0) = 1;
  img(3, 0, 0, 2) = 1;
  const Lumo<float> metric = values<float>(4, 1, 1, 2, {1, 1, 1, 1, 3, 3, 3, 3});
  const Lumo<float> res = img.get_distance_eikonal(1, metric);
  EXPECT_EQ(row(res), std::vector<double>({0, 1, 2, 3, flt_max, flt_max, flt_max, flt_max, 3, 2, 1, 0}));
  Lumo<float> in_place(img, false);
  EXPECT_TRUE(same_image(in_place.distance_eikonal(1, metric), res));
  // Zero cost takes the neighbour's time; a NaN cost is never entered, and the front goes around it.
  Lumo<float> plane(3, 3, 1, 1, 0), costs(3, 3, 1, 1, 1.0f);
  plane(0, 1) = 1;
  costs(1, 0) = 0;
  costs(1, 1) = std::numeric_limits<float>::quiet_NaN();
  const Lumo<float> t = plane.get_distance_eikonal(1, costs);
  EXPECT_EQ(t(1, 1), flt_max);
  EXPECT_EQ(t(1, 0), t(0, 0));
  EXPECT_LT(t(2, 1), 10);
}

TEST(DistanceEikonal, ErrorsAndEmptyImages) {
  const Lumo<float> img(3, 2, 1, 1, 0), wrong(3, 2, 2, 1, 1.0f);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.get_distance_eikonal(0, wrong); }),
            prefix(img) + "distance_eikonal(): image instance and metric map (3,2,2,1) have incompatible dimensions.");
  EXPECT_TRUE(Lumo<float>().get_distance_eikonal(0, wrong).is_empty());
  for (const float v : img.get_distance_eikonal(1, Lumo<float>(3, 2, 1, 1, 1.0f))) EXPECT_EQ(v, flt_max);
}
