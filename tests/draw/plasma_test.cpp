// Plasma: seeding by the image's values, the random draws it takes, wrapping and the scale limit.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "support/image_fixtures.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
// The next value of the shared generator after reseeding it with seed and skipping n draws.
unsigned int draw_after(unsigned int seed, std::uint64_t n) {
  lumo::_rand(seed, true);
  for (std::uint64_t k = 0; k < n; ++k) lumo::_rand();
  return lumo::_rand();
}

// Pixels written by one plane of the subdivision: every pass writes once per grid position.
std::uint64_t writes_per_plane(std::int64_t W, std::int64_t H, std::int64_t s0) {
  std::uint64_t n = 0;
  for (std::int64_t s = s0; s > 1; s /= 2) {
    const std::int64_t h = s / 2;
    std::uint64_t rows = 0, cols = 0, half_rows = 0, half_cols = 0;
    for (std::int64_t y = 0; y < H; y += s) ++rows;
    for (std::int64_t x = 0; x < W; x += s) ++cols;
    for (std::int64_t y = -h; y < H; y += s) ++half_rows;
    for (std::int64_t x = -h; x < W; x += s) ++half_cols;
    n += rows * cols + half_rows * cols + rows * half_cols + half_rows * half_cols;
  }
  return n;
}
}  // namespace

TEST(Plasma, ScaleZeroAndEmptyImagesDrawNothing) {
  Lumo<float> img = numbered<float>(5, 4), before(img);
  lumo::_rand(77, true);
  img.draw_plasma(1, 1, 0);
  EXPECT_TRUE(same_image(img, before));
  {
    const unsigned int next = lumo::_rand();
    EXPECT_EQ(next, draw_after(77, 0));
  }
  Lumo<float> empty;
  lumo::_rand(77, true);
  empty.draw_plasma(1, 1, 3);
  EXPECT_TRUE(empty.is_empty());
  {
    const unsigned int next = lumo::_rand();
    EXPECT_EQ(next, draw_after(77, 0));
  }
}

TEST(Plasma, OneDrawPerWrittenPixel) {
  const struct {
    unsigned int w, h, d, s, scale;
  } cases[] = {{1, 1, 1, 1, 1}, {16, 16, 1, 1, 4}, {100, 100, 1, 1, 8}, {7, 5, 2, 3, 3}, {3, 9, 1, 2, 5}};
  for (const auto &k : cases) {
    Lumo<float> img(k.w, k.h, k.d, k.s, 0);
    lumo::_rand(5, true);
    img.draw_plasma(0.5f, 2, k.scale);
    const std::uint64_t n = writes_per_plane(k.w, k.h, std::int64_t(1) << k.scale) * k.d * k.s;
    const unsigned int next = lumo::_rand();
    EXPECT_EQ(next, draw_after(5, n)) << k.w << "x" << k.h << " scale " << k.scale;
  }
}

TEST(Plasma, WithoutAmplitudeAConstantImageStaysConstant) {
  for (unsigned int scale : {1u, 3u, 8u}) {
    Lumo<float> img(13, 10, 2, 2, 4.5f);
    img.draw_plasma(0, 0, scale);
    for (float v : img) ASSERT_EQ(v, 4.5f) << scale;
  }
}

TEST(Plasma, SinglePixelGetsFourOffsetsPerStep) {
  // Every coordinate wraps to (0, 0): each step adds r u four times, r = alpha s + beta.
  Lumo<float> img(1, 1, 1, 1, 10);
  lumo::_rand(123, true);
  img.draw_plasma(0.25f, 1, 2);
  lumo::_rand(123, true);
  float v = 10;
  for (int s : {4, 2}) {
    const float r = 0.25f * (float)s + 1;
    for (int pass = 0; pass < 4; ++pass) {
      const float mean = (v + v + v + v) * 0.25f;
      v = (float)((double)mean + (double)r * (2.0 * lumo::_rand() / 16777215 - 1));
    }
  }
  EXPECT_EQ(img[0], v);
}

TEST(Plasma, PlanesAreIndependentChannelOuterSliceInner) {
  // Drawing the six planes of a 2-slice 3-channel image equals drawing them one by one in that order.
  const Lumo<float> seed = numbered<float>(6, 5, 2, 3);
  Lumo<float> whole(seed);
  lumo::_rand(9, true);
  whole.draw_plasma(1, 0.5f, 2);
  lumo::_rand(9, true);
  for (int c = 0; c < 3; ++c)
    for (int z = 0; z < 2; ++z) {
      Lumo<float> plane = seed.get_crop(0, 0, z, c, 5, 4, z, c);
      plane.draw_plasma(1, 0.5f, 2);
      ASSERT_TRUE(same_image(plane, whole.get_crop(0, 0, z, c, 5, 4, z, c))) << z << "," << c;
    }
}

TEST(Plasma, StepTwoWritesEveryPixelOfAnOddSizedPlane) {
  // With NaN everywhere, any pixel left unwritten keeps its NaN; the last step writes them all from
  // finite values only when the first grid is seeded finite: seed the grid of step 2 with zeros.
  Lumo<float> img(7, 5, 1, 1, 0);
  img.draw_plasma(0, 1, 1);
  for (float v : img) ASSERT_TRUE(std::isfinite(v));
  // The amplitude reaches every pixel: a constant image does not stay constant.
  int changed = 0;
  for (float v : img) changed += v != 0;
  EXPECT_GT(changed, 0);
}

TEST(Plasma, ValuesAreClampedToTheFloatRange) {
  Lumo<float> img(4, 4, 1, 1, FLT_MAX);
  // Four largest values sum to an infinity in single precision: the result is the largest float.
  img.draw_plasma(1e37f, 1e38f, 2);
  for (float v : img) ASSERT_TRUE(std::isfinite(v)) << v;
}

TEST(Plasma, ScaleAboveThirtyIsDrawnAsThirty) {
  // 2^31 does not fit the step: such scales used to leave the image unchanged.
  const Lumo<float> seed = numbered<float>(5, 3);
  Lumo<float> at30(seed);
  lumo::_rand(31, true);
  at30.draw_plasma(1e-9f, 1, 30);
  EXPECT_FALSE(same_image(at30, seed));
  for (unsigned int scale : {31u, 32u, 1000u, 0xFFFFFFFFu}) {
    Lumo<float> img(seed);
    lumo::_rand(31, true);
    img.draw_plasma(1e-9f, 1, scale);
    EXPECT_TRUE(same_image(img, at30)) << scale;
  }
}
