// Warping by a displacement field.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/transform_reference.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

const float inf = std::numeric_limits<float>::infinity(), nan_value = std::numeric_limits<float>::quiet_NaN();

// A field of the instance's size with displacements up to `amplitude`, halves and whole numbers
// among them, and a few positions far outside.
Lumo<float> field_of(int w, int h, int d, int K, float amplitude, unsigned int seed) {
  Lumo<float> f = varied<float>(w, h, d, K, seed);
  for (std::uint64_t i = 0; i < f.size(); ++i) {
    f[i] *= amplitude / 1000;
    if (i % 7 == 0) f[i] = std::round(f[i] * 2) / 2;
  }
  f[3] = 1e9f;
  f[f.size() / 2] = -2e9f;
  return f;
}

// Every mode, interpolation and boundary, each field size, against the pixel-by-pixel reference;
// also the thread counts, which must not change a value.
TEST(Warp, MatchesThePixelByPixelReference) {
  parallel_guard guard;
  const Lumo<float> img = varied<float>(23, 17, 3, 2, 5);
  for (int K = 1; K <= 4; ++K) {
    const Lumo<float> relative = field_of(23, 17, 3, K, 6, K);
    // Absolute positions: the pixel's own plus the displacement; a field of another size.
    Lumo<float> absolute = field_of(31, 9, 2, K, 30, K + 10);
    for (std::uint64_t i = 0; i < absolute.size(); ++i) absolute[i] += 8;
    for (unsigned int mode : {0u, 1u, 2u, 3u, 7u})
      for (unsigned int interp : {0u, 1u, 2u, 9u})
        for (unsigned int b : {0u, 1u, 2u, 3u, 5u}) {
          const Lumo<float> &field = mode == 0 || mode == 2 ? (mode == 0 ? absolute : relative) : relative;
          if (mode == 2 && b) continue;  // the forward modes ignore the boundary
          const Lumo<float> expected = transform_reference::warp(img, field, mode, interp, b);
          // Every boundary meets a team across the table; one per case keeps the team starts
          // few on a loaded machine.
          const bool is_team_case = b == (K + interp + mode) % 6 || (mode == 2 && K == 2);
          for (int threads : {1, 4}) {
            if (threads > 1 && !is_team_case) continue;
            omp_set_num_threads(threads);
            lumo::_openmp_mode(threads > 1 ? 1 : 0, true);
            EXPECT_TRUE(same_image(img.get_warp(field, mode, interp, b), expected))
                << "K " << K << " mode " << mode << " interpolation " << interp << " boundary " << b << " threads "
                << threads;
          }
        }
  }
}

// Rows longer than the float loops' runs, under a smooth field like a real warp's (the vector
// loops read the neighbours of a group of pixels from whole rows where they lie close) and one
// of large moves.
TEST(Warp, WideRowsMatchTheReference) {
  const Lumo<float> img = varied<float>(300, 9, 1, 2, 7);
  Lumo<float> smooth(300, 9, 1, 2);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 300; ++x) {
      smooth(x, y, 0, 0) = 2.5f * std::sin((float)x / 17) + 0.25f;
      smooth(x, y, 0, 1) = 1.5f * std::cos((float)x / 23 + (float)y);
    }
  Lumo<float> absolute(smooth);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 300; ++x) absolute(x, y, 0, 0) += (float)x, absolute(x, y, 0, 1) += (float)y;
  const Lumo<float> rough = field_of(300, 9, 1, 2, 40, 3);
  const struct {
    const Lumo<float> &field;
    unsigned int mode;
  } cases[] = {{smooth, 1}, {rough, 1}, {absolute, 0}, {rough, 0}};
  for (const auto &c : cases)
    for (unsigned int interp : {0u, 1u, 2u})
      for (unsigned int b : {0u, 1u, 2u, 3u})
        EXPECT_TRUE(same_image(img.get_warp(c.field, c.mode, interp, b),
                               transform_reference::warp(img, c.field, c.mode, interp, b)))
            << "mode " << c.mode << " interpolation " << interp << " boundary " << b << " field "
            << (&c.field == &rough ? "rough" : "smooth");
}

// Whole moves put the fraction at 0, where the clamped cubic read takes its second tap again in
// place of the third: a third tap that is infinite must not reach the value (0 * inf is not a
// number), in the vector loops as in the pixel reads.
TEST(Warp, WholeMovesPastInfinitePixels) {
  Lumo<float> img = varied<float>(64, 12, 1, 2, 11);
  for (std::uint64_t i = 0; i < img.size(); i += 13) img[i] = i % 2 ? inf : -inf;
  Lumo<float> field(64, 12, 1, 2);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 64; ++x) field(x, y, 0, 0) = (float)(x % 3) - 1, field(x, y, 0, 1) = x % 5 ? 0.f : 0.5f;
  for (unsigned int b : {0u, 1u, 2u, 3u})
    EXPECT_TRUE(same_values(img.get_warp(field, 1, 2, b), transform_reference::warp(img, field, 1, 2, b))) << b;
}

TEST(Warp, FieldsOfZerosAndOfThePixelsOwnCoordinates) {
  const Lumo<float> img = varied<float>(9, 7, 4, 3, 2);
  const Lumo<float> zeros(9, 7, 4, 3, 0.f);
  for (unsigned int interp : {0u, 1u, 2u})
    for (unsigned int b : {0u, 1u, 2u, 3u}) {
      EXPECT_TRUE(same_image(img.get_warp(zeros, 1, interp, b), img)) << interp << " " << b;
      EXPECT_TRUE(same_image(img.get_warp(zeros, 3, interp, b), img)) << interp << " " << b;
    }
  Lumo<float> coordinates(9, 7, 4, 3);
  for (int z = 0; z < 4; ++z)
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) {
        coordinates(x, y, z, 0) = (float)x;
        coordinates(x, y, z, 1) = (float)y;
        coordinates(x, y, z, 2) = (float)z;
      }
  for (unsigned int b : {0u, 1u, 2u, 3u}) EXPECT_TRUE(same_image(img.get_warp(coordinates, 0, 0, b), img)) << b;
}

TEST(Warp, NearestNeighbourPositionsByBoundary) {
  const Lumo<float> row = line<float>({10, 20, 30, 40});
  struct Case {
    unsigned int mode, boundary;
    float f;
    int x;
    float expected;
  };
  const Case cases[] = {
      {0, 0, -0.5f, 0, 10},  // trunc toward zero: column 0, not outside
      {0, 0, 3.5f, 0, 40},
      {0, 0, 4.f, 0, 0},
      {1, 0, 0.5f, 2, 30},  // relative: x - trunc(0.5) = x
      {1, 1, 0.5f, 2, 30},
      {1, 2, 0.5f, 0, 40},  // periodic and mirror round halves up: x - 1, wrapped
      {1, 3, 0.5f, 0, 10},
      {0, 3, 4.f, 0, 40},  // mirror: n reads n - 1, -1 reads 0, 2n reads 0
      {0, 3, -1.f, 0, 10},
      {0, 3, 8.f, 0, 10},
  };
  for (const Case &c : cases) {
    Lumo<float> field(4, 1, 1, 1, 0.f);
    field[c.x] = c.f;
    const Lumo<float> res = row.get_warp(field, c.mode, 0, c.boundary);
    EXPECT_EQ(res[c.x], c.expected) << c.mode << " " << c.boundary << " " << c.f;
  }
}

TEST(Warp, PeriodicLinearDoesNotBlendAcrossTheSeam) {
  const Lumo<float> row = line<float>({10, 20, 30, 40});
  const Lumo<float> field = line<float>({3.5f});
  EXPECT_EQ(row.get_warp(field, 0, 1, 2)[0], 40);
}

TEST(Warp, ForwardModes) {
  // Two pixels on one target: the later one in the visit stays. Targets outside are dropped.
  const Lumo<float> ramp = line<float>({1, 2, 3, 4});
  EXPECT_EQ(row(ramp.get_warp(line<float>({2, 2, 9, 0}), 2, 0, 0)), (std::vector<double>{4, 0, 2, 0}));
  // Splat of half a pixel: column 0 gets half of v0, column x half of v(x) and a quarter of v(x-1).
  const Lumo<float> v = line<float>({8, 4, 16, 32});
  EXPECT_EQ(row(v.get_warp(Lumo<float>(4, 1, 1, 1, 0.5f), 3, 1, 0)), (std::vector<double>{4, 4, 9, 20}));
  // Interpolation 2 is the splat too.
  EXPECT_TRUE(same_image(v.get_warp(Lumo<float>(4, 1, 1, 1, 0.5f), 3, 2, 0), v.get_warp(Lumo<float>(4, 1, 1, 1, 0.5f), 3, 1, 0)));
}

TEST(Warp, SplatOfThreeComponentsIsTheLinearSet) {
  Lumo<float> img(3, 3, 3, 2, 5.f);
  img.set_linear_atXYZ(9, 1, 1, 1, 0, false);
  EXPECT_EQ(img(1, 1, 1, 0), 9);
  EXPECT_EQ(img(0, 1, 1, 0), 5);
  EXPECT_EQ(img(2, 2, 2, 0), 5);
  const Lumo<float> before(img, false);
  img.set_linear_atXYZ(9, 1, 1, 1, 2, false);  // channel out of range: nothing
  EXPECT_TRUE(same_image(img, before));
  img.set_linear_atXYZ(4, 0.5f, 0, 0, 1, true);
  EXPECT_EQ(img(0, 0, 0, 1), 7);
  EXPECT_EQ(img(1, 0, 0, 1), 7);
  Lumo<float>().set_linear_atXYZ(1, 0, 0, 0, 0, false);
}

TEST(Warp, SizesMessagesAndEmptyImages) {
  const Lumo<float> img = varied<float>(5, 4, 1, 3, 1);
  // Mode 0 takes the field's size; only row 0 is read with one component, slice 0 with two.
  const Lumo<float> res = img.get_warp(Lumo<float>(7, 2, 3, 1, 1.f), 0, 0, 0);
  EXPECT_EQ(res.width(), 7);
  EXPECT_EQ(res.depth(), 3);
  EXPECT_EQ(res.spectrum(), 3);
  EXPECT_EQ(res(4, 1, 2, 2), img(1, 0, 0, 2));

  const Lumo<float> wrong(5, 3, 1, 2, 0.f);
  for (unsigned int mode : {1u, 2u, 3u})
    EXPECT_EQ(message_of<LumoArgumentException>([&] { (void)img.get_warp(wrong, mode, 1, 0); }),
              prefix(img) + format("warp(): Instance and specified relative warping field (5,3,1,2,%p) have different "
                                   "XYZ dimensions.",
                                   (void *)wrong.data()));
  // Another spectrum and more than three channels are accepted.
  EXPECT_TRUE(same_image(img.get_warp(Lumo<float>(5, 4, 1, 5, 0.f), 1, 1, 0), img));
  EXPECT_TRUE(img.get_warp(Lumo<float>(5, 4, 1, 2, 0.f), 3, 0, 0).is_sameXYZC(img));

  EXPECT_TRUE(Lumo<float>().get_warp(wrong, 1, 1, 0).is_empty());
  EXPECT_TRUE(same_image(img.get_warp(Lumo<float>(), 1, 1, 0), img));
}

TEST(Warp, FieldsOfAnyPixelTypeAndInstancesOfAnyType) {
  const Lumo<float> img = varied<float>(6, 5, 1, 2, 3);
  Lumo<float> field = field_of(6, 5, 1, 2, 3, 4);
  const Lumo<double> dfield(field);
  const Lumo<int> ifield(field);
  EXPECT_TRUE(same_image(img.get_warp(dfield, 1, 1, 1), img.get_warp(field, 1, 1, 1)));
  EXPECT_TRUE(same_image(img.get_warp(ifield, 1, 2, 3), img.get_warp(Lumo<float>(ifield), 1, 2, 3)));
  const Lumo<unsigned char> bytes = numbered<unsigned char>(6, 5, 1, 2);
  for (unsigned int mode : {0u, 1u, 2u, 3u})
    for (unsigned int interp : {0u, 1u, 2u})
      for (unsigned int b : {0u, 1u, 2u, 3u})
        EXPECT_TRUE(same_image(bytes.get_warp(field, mode, interp, b), transform_reference::warp(bytes, field, mode, interp, b)))
            << mode << " " << interp << " " << b;
}

TEST(Warp, NonFiniteFieldValuesStayInsideTheImage) {
  const Lumo<float> img = varied<float>(6, 5, 2, 1, 3);
  Lumo<float> field(6, 5, 2, 3, 0.f);
  const float bad[] = {nan_value, inf, -inf, 3e38f, -3e38f, 2147483648.f, -2147483904.f};
  for (std::uint64_t i = 0; i < field.size(); ++i) field[i] = bad[i % 7];
  for (unsigned int mode : {0u, 1u, 2u, 3u})
    for (unsigned int interp : {0u, 1u, 2u})
      for (unsigned int b : {0u, 1u, 2u, 3u}) {
        const Lumo<float> res = img.get_warp(field, mode, interp, b);
        EXPECT_TRUE(res.is_sameXYZC(img));
      }
}

}  // namespace
