// Connected-component labelling against a breadth-first labelling in memory order.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// Each unlabelled voxel, in memory order, starts a new component, flooded breadth first through
// the 4/6 (or 8/26) neighbours within the tolerance.
Lumo<unsigned long> breadth_first_label(const Lumo<float> &img, const bool is_high, const float tolerance) {
  const int W = img.width(), H = img.height(), D = img.depth();
  Lumo<unsigned long> res(img._width, img._height, img._depth, img._spectrum);
  for (int c = 0; c < img.spectrum(); ++c) {
    std::vector<bool> seen((std::size_t)W * H * D, false);
    unsigned long k = 0;
    for (int z0 = 0; z0 < D; ++z0)
      for (int y0 = 0; y0 < H; ++y0)
        for (int x0 = 0; x0 < W; ++x0) {
          if (seen[img.offset(x0, y0, z0)]) continue;
          std::deque<std::array<int, 3>> todo{{x0, y0, z0}};
          seen[img.offset(x0, y0, z0)] = true;
          while (!todo.empty()) {
            const auto [x, y, z] = todo.front();
            todo.pop_front();
            res(x, y, z, c) = k;
            for (int dz = -1; dz <= 1; ++dz)
              for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                  const int moved = std::abs(dx) + std::abs(dy) + std::abs(dz);
                  if (!moved || (!is_high && moved > 1)) continue;
                  const int nx = x + dx, ny = y + dy, nz = z + dz;
                  if (nx < 0 || ny < 0 || nz < 0 || nx >= W || ny >= H || nz >= D) continue;
                  if (seen[img.offset(nx, ny, nz)]) continue;
                  if (!(std::fabs(img(x, y, z, c) - img(nx, ny, nz, c)) <= tolerance)) continue;
                  seen[img.offset(nx, ny, nz)] = true;
                  todo.push_back({nx, ny, nz});
                }
          }
          ++k;
        }
  }
  return res;
}

// Few distinct values, so components grow beyond single voxels.
Lumo<float> patches(unsigned int w, unsigned int h, unsigned int d, unsigned int s, std::uint64_t seed) {
  Lumo<float> img = varied<float>(w, h, d, s, seed);
  for (float &v : img) v = std::floor(std::fabs(v) / 300);
  return img;
}

// The same with lone infinities, NaNs and zeros of both signs, which runs of equal values must keep apart or join.
Lumo<float> patches_with_specials(unsigned int w, unsigned int h, unsigned int d, std::uint64_t seed) {
  Lumo<float> img = patches(w, h, d, 1, seed);
  const float specials[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), -0.0f};
  for (std::uint64_t k = seed % 7; k < img.size(); k += 7 + k % 5) img[k] = specials[k % 4];
  return img;
}

std::vector<double> labels_of(const Lumo<float> &img, bool is_high, float tolerance = 0) {
  return row(img.get_label(is_high, tolerance));
}

}  // namespace

TEST(Label, TableOfSmallImages) {
  const Lumo<float> diagonal = values<float>(2, 2, 1, 1, {1, 0, 0, 1});
  EXPECT_EQ(labels_of(diagonal, false), std::vector<double>({0, 1, 2, 3}));
  EXPECT_EQ(labels_of(diagonal, true), std::vector<double>({0, 1, 1, 0}));
  EXPECT_EQ(labels_of(line<float>({0, 0.5, 1.0, 1.5}), false, 0.5f), std::vector<double>({0, 0, 0, 0}));
  EXPECT_EQ(labels_of(line<float>({0, 0.5, 1.0, 1.5}), false, 0.4f), std::vector<double>({0, 1, 2, 3}));
  EXPECT_EQ(labels_of(values<float>(3, 2, 1, 1, {4, 4, 4, 4, 4, 4}), false, -1), std::vector<double>({0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(labels_of(values<float>(3, 1, 1, 2, {5, 5, 5, 1, 2, 1}), false), std::vector<double>({0, 0, 0, 0, 1, 2}));
  // A ring joined only at its bottom: its first voxel names it, however late the branches meet.
  EXPECT_EQ(labels_of(values<float>(3, 3, 1, 1, {1, 0, 1, 1, 0, 1, 1, 1, 1}), false),
            std::vector<double>({0, 1, 0, 0, 1, 0, 0, 0, 0}));
  // NaN voxels are never joined.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(labels_of(line<float>({nan, nan, 2, 2}), false, 1e30f), std::vector<double>({0, 1, 2, 2}));
}

TEST(Label, MatchesBreadthFirstLabelling) {
  struct Case {
    unsigned int w, h, d, s;
    float tolerance;
  };
  const Case cases[] = {{17, 13, 1, 2, 0}, {23, 9, 1, 1, 1}, {1, 31, 1, 1, 0}, {9, 7, 5, 1, 0}, {7, 11, 13, 2, 1},
                        {5, 1, 9, 1, 0}, {29, 1, 1, 1, 1}, {6, 141, 1, 1, 0}, {4, 20, 9, 1, 1}, {3, 67, 3, 2, 0}};
  for (const Case &c : cases) {
    const Lumo<float> img = patches(c.w, c.h, c.d, c.s, c.w + 5 * c.d);
    for (const bool is_high : {false, true})
      EXPECT_TRUE(same_image(img.get_label(is_high, c.tolerance), breadth_first_label(img, is_high, c.tolerance)))
          << c.w << "x" << c.h << "x" << c.d << "x" << c.s << (is_high ? " high" : " low");
  }
}

TEST(Label, InPlaceStoresTheNumbersAsFloats) {
  Lumo<float> img = patches(11, 9, 3, 2, 7);
  const Lumo<unsigned long> numbers = img.get_label(true, 0);
  img.label(true, 0);
  ASSERT_TRUE(img.is_sameXYZC(numbers));
  for (std::uint64_t i = 0; i < img.size(); ++i) ASSERT_EQ(img[i], (float)numbers[i]);
  EXPECT_TRUE(Lumo<float>().get_label().is_empty());
  EXPECT_TRUE(Lumo<float>().label().is_empty());
}

TEST(Label, BandsAndTheirBordersMatchBreadthFirstLabelling) {
  // Several bands of rows, or of slices, and voxels that never join: the split into bands, the
  // joins along their borders and the numbering by blocks give the plain labelling under every
  // thread count and parallel mode.
  struct Case {
    unsigned int w, h, d;
    float tolerance;
  };
  const Case cases[] = {{37, 300, 1, 0}, {41, 259, 1, 1}, {1, 200, 1, 0}, {9, 7, 41, 0},
                        {6, 5, 33, 1}, {5, 70, 5, 0}, {300, 1, 3, 0}, {3, 130, 2, 0.5f}};
  for (const Case &c : cases) {
    const Lumo<float> img = patches_with_specials(c.w, c.h, c.d, c.w * 3 + c.d);
    const Lumo<unsigned long> low = breadth_first_label(img, false, c.tolerance),
                              high = breadth_first_label(img, true, c.tolerance);
    parallel_settings settings;
    settings.each([&] {
      EXPECT_TRUE(same_image(img.get_label(false, c.tolerance), low)) << c.w << "x" << c.h << "x" << c.d << " low";
      EXPECT_TRUE(same_image(img.get_label(true, c.tolerance), high)) << c.w << "x" << c.h << "x" << c.d << " high";
      Lumo<float> in_place(img, false);
      in_place.label(true, c.tolerance);
      for (std::uint64_t i = 0; i < img.size(); ++i) ASSERT_EQ(in_place[i], (float)high[i]) << "at " << i;
    });
  }
}
