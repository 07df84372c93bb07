// Tests of the list picker's strip layout: thumbnail sizes, index map, runs and thumbnail boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lumo/display/list_viewer_layout.h"
#include "support/test_helpers.h"

namespace {
using lumo_library::Lumo;
using lumo_library::LumoList;
namespace lv = lumo_library::lumo::list_view;

// A stand-in for the screen fit: the wanted side (depth added above 1), at least the minimum.
unsigned int plain_fit(unsigned int dx, unsigned int dy, unsigned int dz, int min_size, int, bool want_height) {
  // want_height chooses which side is asked for. An image of 200 x 400 x 10 gives 210 and 410,
  // since a depth above 1 is added to either side.
  const unsigned int side = (want_height ? dy : dx) + (dz > 1 ? dz : 0);
  return std::max((unsigned int)min_size, side);
}

// Each thumbnail is sized by the fit passed in, the sizes are summed along the strip's axis, and
// the coarse map gets one entry per pixel of that sum, holding the image number.
TEST(ListStrip, SizesSumsAndCoarseMap) {
  LumoList<float> three;
  // Sides of 100 fall below the minimum and become 128, so the strip is 3 * 128 = 384 long and
  // image 1 starts at entry 128.
  three.assign(3, 100, 100, 1, 1);
  const lv::strip x = lv::strip_of(three, 'x', plain_fit);
  EXPECT_EQ(x.w, (std::vector<unsigned int>{128, 128, 128}));
  EXPECT_EQ(x.sum_w, 384u);
  EXPECT_EQ(x.max_h, 128u);
  EXPECT_EQ(x.coarse.size(), 384u);
  EXPECT_EQ(x.coarse[127], 0u);
  EXPECT_EQ(x.coarse[128], 1u);
  EXPECT_EQ(x.coarse[383], 2u);
  EXPECT_EQ(x.natural_width, 384u);
  // Larger than max_h, which is 128: the natural size across the strip is not simply the tallest
  // thumbnail. In the vertical strip below it equals the widest one, 300.
  EXPECT_EQ(x.natural_height, 256u);

  LumoList<float> mixed;
  mixed.insert(Lumo<float>(300, 50, 1, 1, 0.0f)).insert(Lumo<float>(200, 400, 10, 1, 0.0f));
  const lv::strip y = lv::strip_of(mixed, 'z', plain_fit);  // any axis but 'x' stacks vertically
  EXPECT_FALSE(y.is_x);
  EXPECT_EQ(y.w, (std::vector<unsigned int>{300, 210}));
  EXPECT_EQ(y.h, (std::vector<unsigned int>{128, 410}));
  // The heights add up here, 128 + 410 = 538, because the strip runs downwards.
  EXPECT_EQ(y.coarse.size(), 538u);
  EXPECT_EQ(y.natural_width, 300u);
  EXPECT_EQ(y.natural_height, 538u);
}

TEST(ListStrip, MoreImagesThanColumns) {
  const std::vector<unsigned int> coarse = [] {
    std::vector<unsigned int> c;
    for (unsigned int l = 0; l < 1000; ++l) c.insert(c.end(), 128, l);
    return c;
  }();
  const std::vector<unsigned int> map = lv::index_map(coarse, 800);
  // The 128000 coarse entries are sampled at 800 columns, 160 apart, so column c falls in image c
  // * 160 / 128 = c * 5 / 4. Images 4, 9, 14 and so on are stepped over.
  for (unsigned int c = 0; c < 800; ++c) ASSERT_EQ(map[c], c * 5 / 4) << c;
  const std::vector<lv::run> runs = lv::runs_of(map, 1000);
  const auto without = std::count_if(runs.begin(), runs.end(), [](const lv::run &r) { return !r.length; });
  // 1000 images share 800 columns with at most one each, so 200 are left with a run of length 0.
  // They keep their place in runs, which stays indexed by image number.
  EXPECT_EQ(without, 200);
  for (const lv::run &r : runs) EXPECT_LE(r.length, 1u);
  // Fewer images than columns: each run holds its share, in order.
  const std::vector<lv::run> wide = lv::runs_of(lv::index_map({0, 0, 1, 2, 2, 2}, 12), 3);
  // Stretching 6 entries to 12 doubles each one, so the shares 2, 1 and 3 become runs of 4, 2 and
  // 6 that follow one another without gaps.
  EXPECT_EQ(wide[0].first, 0u);
  EXPECT_EQ(wide[0].length, 4u);
  EXPECT_EQ(wide[1].first, 4u);
  EXPECT_EQ(wide[1].length, 2u);
  EXPECT_EQ(wide[2].first, 6u);
  EXPECT_EQ(wide[2].length, 6u);
}

TEST(ListStrip, ThumbnailBoxes) {
  const struct {
    bool is_x;
    // The run gives the box's extent along the strip, both ends inclusive: {10, 5} covers 10 to
    // 14.
    lv::run r;
    unsigned int t;
    // Places the thumbnail across the strip at align * (cross - t): 0.5 * (256 - 128) = 64, so it
    // covers 64 to 191. With cross 20 and t 32 the start is -6 and is not clamped.
    float align;
    unsigned int cross;
    lv::box expected;
  } cases[] = {
      {true, {10, 5}, 128, 0.5f, 256, {10, 64, 14, 191}},
      {true, {0, 3}, 100, 0, 256, {0, 0, 2, 99}},
      {true, {0, 3}, 100, 1, 256, {0, 156, 2, 255}},
      {true, {7, 1}, 32, 0.5f, 20, {7, -6, 7, 25}},  // taller than the picture: it sticks out
      {false, {40, 8}, 50, 0.5f, 300, {125, 40, 174, 47}},
  };
  for (const auto &c : cases) {
    const lv::box b = lv::thumbnail_box(c.is_x, c.r, c.t, c.align, c.cross);
    EXPECT_EQ(std::vector<int>({b.x0, b.y0, b.x1, b.y1}),
              std::vector<int>({c.expected.x0, c.expected.y0, c.expected.x1, c.expected.y1}));
  }
}

}  // namespace
