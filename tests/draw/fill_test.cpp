// Flood fill against a plain breadth-first reference, and Gaussian spots.
#include "draw/drawing_support.h"

#include <limits>
#include <queue>

using namespace lumo_library;
using namespace lumo_test;

namespace {
// The voxels connected to the seed through voxels within the tolerance of the seed's colour.
Lumo<unsigned char> reference_region(const Lumo<float> &img, int x0, int y0, int z0, float tolerance, bool high) {
  Lumo<unsigned char> region(img.width(), img.height(), img.depth(), 1, (unsigned char)0);
  auto near = [&](int x, int y, int z) {
    float d = 0;
    for (int c = 0; c < (int)img.spectrum(); ++c) {
      const float e = img(x, y, z, c) - img(x0, y0, z0, c);
      d += e * e;
    }
    return d <= tolerance * tolerance;
  };
  std::queue<std::tuple<int, int, int>> q;
  q.push({x0, y0, z0});
  region(x0, y0, z0) = 1;
  while (!q.empty()) {
    const auto [x, y, z] = q.front();
    q.pop();
    for (int dz = -1; dz <= 1; ++dz)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int steps = std::abs(dx) + std::abs(dy) + std::abs(dz);
          if (!steps || (!high && steps > 1)) continue;
          const int nx = x + dx, ny = y + dy, nz = z + dz;
          if (nx < 0 || ny < 0 || nz < 0 || nx >= (int)img.width() || ny >= (int)img.height() || nz >= (int)img.depth())
            continue;
          if (region(nx, ny, nz) || !near(nx, ny, nz)) continue;
          region(nx, ny, nz) = 1;
          q.push({nx, ny, nz});
        }
  }
  return region;
}
}  // namespace

TEST(DrawFill, RandomRegionsMatchTheBreadthFirstReference) {
  shape_random rnd(31);
  for (int n = 0; n < 80; ++n) {
    const int w = rnd.in(1, 30), h = rnd.in(1, 20), d = n % 4 == 0 ? rnd.in(2, 4) : 1;
    Lumo<float> img(w, h, d, 2, 0.0f);
    for (std::uint64_t i = 0; i < img.size(); ++i) img[i] = (float)(rnd.in(0, 9) < 6 ? 0 : rnd.in(1, 3));
    const int x0 = rnd.in(0, w - 1), y0 = rnd.in(0, h - 1), z0 = rnd.in(0, d - 1);
    const bool high = n % 2;
    const float tolerance = n % 3 == 0 ? 1.5f : 0;
    const Lumo<unsigned char> expected = reference_region(img, x0, y0, z0, tolerance, high);
    const float colour[2] = {-7, -8};
    Lumo<float> filled(img);
    Lumo<unsigned char> region;
    filled.draw_fill(x0, y0, z0, colour, 0.5f, region, tolerance, high);
    ASSERT_TRUE(same_image(region, expected)) << n;
    for (int z = 0; z < d; ++z)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          for (int c = 0; c < 2; ++c)
            ASSERT_EQ(filled(x, y, z, c), expected(x, y, z) ? img(x, y, z, c) * 0.5f + colour[c] * 0.5f : img(x, y, z, c));
  }
}

TEST(DrawFill, RowsWiderThanTheJudgedBlocksMatchTheBreadthFirstReference) {
  const struct {
    int w, h, d, walls;  // percent of the voxels that differ from the background
  } sizes[] = {{300, 7, 1, 10}, {257, 9, 1, 10}, {520, 5, 2, 10}, {1030, 3, 1, 10}, {700, 1, 1, 0}, {600, 2, 1, 1}};
  shape_random rnd(37);
  for (const auto &k : sizes)
    for (const bool high : {false, true})
      for (const float tolerance : {0.0f, 1.5f}) {
        Lumo<float> img(k.w, k.h, k.d, 3, 0.0f);
        // Mostly background, with walls that leave gaps: long runs broken at a few places.
        for (std::uint64_t i = 0; i < img.size(); ++i)
          img[i] = (float)(rnd.in(0, 99) < 100 - k.walls ? 0 : rnd.in(1, 3));
        // Seeds at the right end too, so that runs grow leftwards over several blocks.
        const int x0 = tolerance > 0 ? k.w - 1 : rnd.in(0, k.w - 1), y0 = rnd.in(0, k.h - 1), z0 = rnd.in(0, k.d - 1);
        const Lumo<unsigned char> expected = reference_region(img, x0, y0, z0, tolerance, high);
        const float colour[3] = {5, 6, 7};
        Lumo<float> filled(img);
        Lumo<unsigned char> region;
        filled.draw_fill(x0, y0, z0, colour, 1, region, tolerance, high);
        ASSERT_TRUE(same_image(region, expected)) << k.w << "x" << k.h << "x" << k.d << " " << high << " " << tolerance;
        for (std::uint64_t i = 0; i < img.size(); ++i)
          ASSERT_EQ(filled[i], expected[i % expected.size()] ? colour[i / expected.size()] : img[i]) << i;
      }
}

TEST(DrawFill, CasesOfTheFill) {
  const float c = 9;
  // A diagonal line is joined only with the diagonal neighbours.
  Lumo<float> diagonal(8, 8, 1, 1, 1.0f);
  for (int i = 0; i < 8; ++i) diagonal(i, i) = 0;
  Lumo<unsigned char> region;
  Lumo<float> low(diagonal), high(diagonal);
  low.draw_fill(0, 0, 0, &c, 1, region, 0, false);
  EXPECT_EQ(total(region), 1);
  high.draw_fill(0, 0, 0, &c, 1, region, 0, true);
  EXPECT_EQ(total(region), 8);
  EXPECT_EQ(high(7, 7), 9);
  // Opacity 2 is no copy: -v + 2c.
  Lumo<float> two(4, 4, 1, 1, 3.0f);
  two.draw_fill(0, 0, 0, &c, 2, region);
  EXPECT_EQ(two(2, 2), -3 + 2 * 9);
  // A 10 x 10 area in a 100 x 100 image.
  Lumo<float> big(100, 100, 1, 1, 1.0f);
  big.draw_rectangle(20, 30, 0, 0, 29, 39, 0, 0, 0.0f);
  big.draw_fill(25, 35, 0, &c, 1, region);
  EXPECT_EQ(total(region), 100);
  EXPECT_EQ(region.width(), 100u);
  // A seed outside leaves the image and the region as they were.
  Lumo<unsigned char> kept(3, 1, 1, 1, (unsigned char)7);
  big.draw_fill(100, 0, 0, &c, 1, kept);
  big.draw_fill(0, -1, 0, &c, 1, kept);
  EXPECT_EQ(row(kept), std::vector<double>({7, 7, 7}));
  // Many pending runs: a comb of 300 teeth.
  Lumo<float> comb(601, 3, 1, 1, 1.0f);
  for (int x = 0; x < 601; x += 2) comb(x, 1) = 0;
  comb.draw_rectangle(0, 0, 0, 0, 600, 0, 0, 0, 0.0f);
  comb.draw_rectangle(0, 2, 0, 0, 600, 2, 0, 0, 0.0f);
  comb.draw_fill(0, 0, 0, &c, 1, region);
  EXPECT_EQ(total(region), 601 * 2 + 301);
  // A null colour is refused before any change.
  const float *none = nullptr;
  Lumo<float> img(3, 3, 1, 1, 0.0f);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_fill(0, 0, 0, none, 1, region); }),
            prefix(img) + "draw_fill(): Specified color is (null).");
}

// A seed that is not within the tolerance of itself (a NaN or infinite value, a NaN tolerance)
// fills nothing, in either connectivity: the region comes back all zeros.
TEST(DrawFill, SeedOutsideItsOwnToleranceFillsNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity(), c = 9;
  const struct {
    std::vector<float> values;
    float tolerance;
  } cases[] = {
      {{nan, nan, 1, nan}, 0},
      {{nan, 1, 1, 1}, 5},
      {{inf, inf, 1, 1}, 0},
      {{-inf, 2, -inf, 2}, 1},
      {{1, 1, 1, 1}, nan},
  };
  for (const auto &k : cases)
    for (const bool high : {false, true}) {
      Lumo<float> img(4, 1, 1, 1);
      for (int x = 0; x < 4; ++x) img(x) = k.values[x];
      Lumo<float> filled(img);
      Lumo<unsigned char> region(2, 2, 1, 1, (unsigned char)7);
      filled.draw_fill(0, 0, 0, &c, 1, region, k.tolerance, high);
      EXPECT_EQ(row(region), std::vector<double>({0, 0, 0, 0})) << k.values[0] << ", " << k.tolerance << ", " << high;
      for (int x = 0; x < 4; ++x)
        EXPECT_TRUE(filled(x) == img(x) || (std::isnan(filled(x)) && std::isnan(img(x))))
            << k.values[0] << ", " << k.tolerance << ", " << high << ": " << x;
    }
}

TEST(DrawGaussian, WeightsOpacityAndSlices) {
  const float c[2] = {10, 20};
  Lumo<float> img(30, 20, 2, 2, 5.0f);
  img.draw_gaussian(10.5f, 8, 2, c);
  EXPECT_EQ(img(10, 8, 0, 0), img(11, 8, 0, 0));
  EXPECT_NEAR(img(10, 8, 0, 1), 20 * std::exp(-0.25 / 8), 1e-4);
  EXPECT_NEAR(img(29, 19, 0, 0), 0, 1e-6);  // every pixel of slice 0 is replaced
  EXPECT_EQ(img(3, 3, 1, 0), 5);            // other slices untouched
  Lumo<float> half(30, 20, 1, 2, 4.0f), added(30, 20, 1, 2, 4.0f);
  half.draw_gaussian(-3, 40, 5, c, 0.5f);
  added.draw_gaussian(-3, 40, 5, c, -1);
  const double w = std::exp(-((0 + 3.0) * (0 + 3.0) + (19 - 40.0) * (19 - 40.0)) / 50);
  EXPECT_NEAR(half(0, 19, 0, 1), 0.5 * 4 + 0.5 * w * 20, 1e-4);
  EXPECT_NEAR(added(0, 19, 0, 1), 4 + w * 20, 1e-4);
  const float *none = nullptr;
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_gaussian(1, 1, 1, none); }),
            prefix(img) + "draw_gaussian(): Specified color is (null).");
  Lumo<float> empty;
  EXPECT_NO_THROW(empty.draw_gaussian(1, 1, 1, none));
}
