// Seeded watershed: flooding order, nearest seeds, neighbour orders and channels.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

TEST(Watershed, LinesBetweenTwoSeeds) {
  const struct {
    std::vector<double> priority, labels;
  } cases[] = {
      {{0, 1, 2, 3, 2, 1, 0}, {1, 1, 1, 1, 1, 2, 2}},
      {{0, -1, -2, -3, -2, -1, 0}, {1, 1, 1, 1, 2, 2, 2}},
      {{4, 4, 4, 4, 4, 4, 4}, {1, 1, 1, 1, 2, 2, 2}},
  };
  for (const auto &c : cases) {
    Lumo<float> img = line<float>({1, 0, 0, 0, 0, 0, 2}), priority(7, 1, 1, 1);
    for (int x = 0; x < 7; ++x) priority(x) = (float)c.priority[x];
    for (const bool is_high : {false, true}) {
      Lumo<float> res(img, false);
      EXPECT_EQ(row(res.watershed(priority, is_high)), c.labels);
    }
  }
}

TEST(Watershed, EveryZeroVoxelTakesTheNearestSeedsLabel) {
  for (const unsigned int d : {1U, 4U})
    for (const bool is_high : {false, true}) {
      Lumo<float> img(9, 7, d, 1, 0);
      img(0, 0, 0) = -3;
      img(8, 6, d - 1) = 5;
      img(4, 3, 0) = 2;
      img(5, 3, 0) = 2;
      const Lumo<float> priority = varied<float>(9, 7, d, 1, 4 + d);
      Lumo<float> res(img, false);
      res.watershed(priority, is_high);
      for (const float v : res) EXPECT_TRUE(v == -3 || v == 5 || v == 2) << v;
      EXPECT_EQ(res(0, 0, 0), -3);
      EXPECT_EQ(res(8, 6, d - 1), 5);
      EXPECT_EQ(res(4, 3, 0), 2);
    }
}

TEST(Watershed, SlicesJoinThroughDepth) {
  Lumo<float> volume(2, 1, 3, 1, 0);
  volume(0, 0, 0) = 4;
  volume(1, 0, 2) = 8;
  volume.watershed(Lumo<float>(2, 1, 3, 1, 1.0f), false);
  EXPECT_EQ(row(volume), std::vector<double>({4, 4, 4, 8, 8, 8}));
}

TEST(Watershed, ChannelsFloodOnTheirOwn) {
  Lumo<float> img = values<float>(4, 1, 1, 2, {1, 0, 0, 2, 0, 3, 0, 0});
  img.watershed(line<float>({0, 1, 2, 3}), false);
  EXPECT_EQ(row(img), std::vector<double>({1, 1, 2, 2, 3, 3, 3, 3}));
  // Without label, or without zero, nothing changes.
  Lumo<float> none(5, 2, 1, 1, 0), full = varied<float>(5, 2, 1, 1, 3);
  const Lumo<float> full_copy(full, false);
  none.watershed(Lumo<float>(5, 2, 1, 1, 1.0f));
  full.watershed(Lumo<float>(5, 2, 1, 1, 1.0f));
  for (const float v : none) EXPECT_EQ(v, 0);
  EXPECT_TRUE(same_image(full, full_copy));
}

TEST(Watershed, PriorityOfAnotherSize) {
  Lumo<float> img(4, 3, 1, 1, 0);
  const Lumo<float> priority(4, 4, 1, 1, 0.0f);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.watershed(priority); }),
            prefix(img) + format("watershed(): image instance and specified priority (4,4,1,1,%p) have different "
                                 "dimensions.", (void *)priority._data));
}

TEST(Watershed, NaNPrioritiesStillLabelEveryVoxel) {
  Lumo<float> img(7, 5, 1, 1, 0);
  img(0, 0) = 1;
  img(6, 4) = 2;
  Lumo<float> priority = varied<float>(7, 5, 1, 1, 8);
  for (std::uint64_t k = 0; k < priority.size(); k += 3) priority[k] = std::numeric_limits<float>::quiet_NaN();
  img.watershed(priority, true);
  for (const float v : img) EXPECT_TRUE(v == 1 || v == 2) << v;
}

// Channel 1 floods by channel 0 of the same image, which channel 0's own flooding rewrites.
TEST(Watershed, PrioritySharingTheLabelsIsReadAsItWas) {
  Lumo<float> img = values<float>(7, 1, 1, 2, {1, 0, 0, 0, 0, 0, 2, 5, 0, 0, 0, 0, 0, 6});
  const Lumo<float> first_channel(img._data, 7, 1, 1, 1, true), before(first_channel, false);
  Lumo<float> twin(img, false);
  // One channel after the other, so channel 0's labels are there before channel 1 reads them.
  parallel_guard guard;
  lumo::_openmp_mode(0, true);
  img.watershed(first_channel, false);
  twin.watershed(before, false);
  EXPECT_EQ(row(img), row(twin));
  EXPECT_EQ(row(img), std::vector<double>({1, 1, 1, 1, 2, 2, 2, 5, 5, 5, 5, 6, 6, 6}));
}
