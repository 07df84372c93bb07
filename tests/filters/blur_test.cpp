// The Gaussian blur family: the recursive filters axis by axis, skipped axes, percentages.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"
#include "filters/byte_route_support.h"
#include "filters/line_filters_support.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// The axes of more than one sample, in the order x, y, z (then c), each by the chosen filter.
Lumo<float> axis_by_axis(Lumo<float> img, const float sx, const float sy, const float sz, const float sc,
                         const bool bc, const bool gaussian) {
  const float sigmas[4] = {sx, sy, sz, sc};
  const int sizes[4] = {img.width(), img.height(), img.depth(), img.spectrum()};
  for (int k = 0; k < 4; ++k)
    if (sizes[k] > 1) {
      if (gaussian) img.vanvliet(sigmas[k], 0, "xyzc"[k], bc);
      else img.deriche(sigmas[k], 0, "xyzc"[k], bc);
    }
  return img;
}

}  // namespace

TEST(Blur, RunsTheRecursiveFiltersAxisByAxis) {
  const Lumo<float> images[] = {varied<float>(33, 20, 1, 3, 1), varied<float>(17, 12, 9, 2, 2),
                                varied<float>(40, 1, 1, 1, 3), varied<float>(1, 1, 25, 2, 4)};
  for (const Lumo<float> &img : images)
    for (const bool bc : {false, true})
      for (const bool gaussian : {false, true}) {
        SCOPED_TRACE(testing::Message() << img.width() << "x" << img.height() << "x" << img.depth() << "x"
                                        << img.spectrum() << " bc " << bc << " gaussian " << gaussian);
        Lumo<float> work(img);
        EXPECT_TRUE(same_bits(work.frov_blur(1.5f, 3, 0.8f, 2, bc, gaussian),
                              axis_by_axis(img, 1.5f, 3, 0.8f, 2, bc, gaussian)));
        work = img;
        EXPECT_TRUE(same_bits(work.blur(2, 0.7f, 4, bc, gaussian), axis_by_axis(img, 2, 0.7f, 4, 0, bc, gaussian)));
        work = img;
        EXPECT_TRUE(same_bits(work.blur(2.5f, bc, gaussian), axis_by_axis(img, 2.5f, 2.5f, 2.5f, 0, bc, gaussian)));
        EXPECT_TRUE(same_bits(img.get_blur(2.5f, bc, gaussian), work));
      }
}

// get_blur filters its first axis from the image into the result: the same bits as blurring a copy,
// also where a sigma too small to smooth leaves the values as they were.
TEST(Blur, CopyMatchesTheBlurInPlace) {
  const Lumo<float> images[] = {varied<float>(37, 21, 1, 2, 7), varied<float>(19, 6, 5, 1, 8),
                                varied<float>(1, 18, 1, 2, 9)};
  for (const Lumo<float> &img : images)
    for (const float sigma : {0.05f, 0.3f, 0.7f, 2.5f, -5.f, std::numeric_limits<float>::quiet_NaN()})
      for (const bool bc : {false, true})
        for (const bool gaussian : {false, true}) {
          SCOPED_TRACE(testing::Message() << img.width() << "x" << img.height() << "x" << img.depth() << " sigma "
                                          << sigma << " bc " << bc << " gaussian " << gaussian);
          Lumo<float> work(img);
          EXPECT_TRUE(same_bits(img.get_blur(sigma, bc, gaussian), work.blur(sigma, bc, gaussian)));
        }
}

TEST(Blur, SkipsAxesOfOneSample) {
  // A line of one sample filtered without the boundary flag would change: an axis of size 1 is not
  // filtered at all, whatever its sigma.
  const Lumo<float> row = varied<float>(30, 1, 1, 1, 5);
  ASSERT_FALSE(same_bits(row.get_deriche(3, 0, 'y', false), row));
  Lumo<float> work(row);
  EXPECT_TRUE(same_bits(work.frov_blur(0, 3, 3, 3, false, false), row));
  EXPECT_TRUE(same_bits(work.blur(0, 3, 3, false, true), row));
  // A single row is blurred along x only, a 2D image along x and y.
  EXPECT_TRUE(same_bits(row.get_blur(3, false, false), row.get_deriche(3, 0, 'x', false)));
  const Lumo<float> plane = varied<float>(12, 10, 1, 2, 6);
  EXPECT_TRUE(same_bits(plane.get_blur(3, false, true), plane.get_vanvliet(3, 0, 'x', false).vanvliet(3, 0, 'y', false)));
}

TEST(Blur, Percentages) {
  // The one-sigma forms take a percentage of the largest spatial size, the spectrum left out.
  const Lumo<float> wide = varied<float>(400, 100, 1, 3, 7);
  const float twenty = -5 * -0.01f * 400.f;
  EXPECT_TRUE(same_bits(wide.get_blur(-5, true, false), wide.get_blur(twenty, true, false)));
  Lumo<float> work(wide);
  EXPECT_TRUE(same_bits(work.blur(-5, false, true), wide.get_blur(twenty, false, true)));
  EXPECT_TRUE(same_bits(wide.get_blur(twenty, true, false),
                        wide.get_deriche(twenty, 0, 'x', true).deriche(twenty, 0, 'y', true)));
  const Lumo<float> deep = varied<float>(6, 8, 50, 70, 8);
  EXPECT_TRUE(same_bits(deep.get_blur(-10, true, false), deep.get_blur(-10 * -0.01f * 50.f, true, false)));
  // The per-axis forms leave each percentage to its own axis: 300 x 50 with -10 is 30 along x, 5 along y.
  const Lumo<float> img = varied<float>(300, 50, 1, 1, 9);
  work = img;
  work.frov_blur(-10, -10, 0, 0, true, false);
  EXPECT_TRUE(same_bits(work, img.get_deriche(-10 * -0.01f * 300.f, 0, 'x', true).deriche(-10 * -0.01f * 50.f, 0, 'y', true)));
  work = img;
  EXPECT_TRUE(same_bits(work.blur(-10, -10, -10, true, true),
                        img.get_vanvliet(-10 * -0.01f * 300.f, 0, 'x', true).vanvliet(-10 * -0.01f * 50.f, 0, 'y', true)));
}

TEST(Blur, AcrossChannels) {
  // Only frov_blur filters along the channels: it mixes them; one channel is left alone.
  const Lumo<float> rgb = varied<float>(9, 7, 1, 3, 10);
  Lumo<float> work(rgb);
  work.frov_blur(0, 0, 0, 2, true, false);
  EXPECT_TRUE(same_bits(work, rgb.get_deriche(2, 0, 'c', true)));
  EXPECT_FALSE(same_bits(work, rgb));
  const Lumo<float> grey = varied<float>(9, 7, 1, 1, 11);
  work = grey;
  EXPECT_TRUE(same_bits(work.frov_blur(0, 0, 0, 2, false, false), grey));
}

TEST(Blur, EmptyImages) {
  Lumo<float> empty;
  EXPECT_TRUE(empty.frov_blur(1, 2, 3, 4, true, false).is_empty());
  EXPECT_TRUE(empty.blur(1, 2, 3, false, true).is_empty());
  EXPECT_TRUE(empty.blur(-5, true, false).is_empty());
  EXPECT_TRUE(empty.get_blur(3, true, true).is_empty());
}

// 8-bit images get the bytes of their float route: with rows and columns, the x pass reads the
// bytes and the y pass writes them, at every size, channel count and thread split, for both
// filters, both boundary rules and sigmas that smooth along neither axis, one or both; single rows
// and columns, volumes and the per-axis forms through floats.
TEST(Blur, BytesAsTheFloatRouteRoundsThem) {
  parallel_settings settings;
  for (const byte_size &sz : byte_sizes) {
    const Lumo<unsigned char> img = test_bytes(sz.w, sz.h, 1, sz.s, sz.w * 11 + sz.h);
    for (const bool is_gaussian : {false, true})
      for (const float sigma : {2.f, 0.05f, 0.3f, -3.f, 12.f})
        for (const bool bc : {true, false}) {
          SCOPED_TRACE(format("%ux%ux%u %s sigma %g boundary %d", sz.w, sz.h, sz.s, is_gaussian ? "Van Vliet" : "Deriche",
                              sigma, bc));
          const Lumo<unsigned char> expected = layer_bytes(Lumo<float>(img).blur(sigma, bc, is_gaussian));
          settings.each([&] {
            EXPECT_TRUE(same_bytes(img.get_blur(sigma, bc, is_gaussian), expected));
            EXPECT_TRUE(same_bytes(Lumo<unsigned char>(img).blur(sigma, bc, is_gaussian), expected));
          });
        }
  }
  const Lumo<unsigned char> img = test_bytes(40, 30, 1, 3, 3), volume = test_bytes(9, 8, 5, 2, 4);
  EXPECT_TRUE(same_bytes(volume.get_blur(1.5f), layer_bytes(Lumo<float>(volume).get_blur(1.5f))));
  EXPECT_TRUE(same_bytes(Lumo<unsigned char>(img).blur(1, 3, 0, true, true),
                         layer_bytes(Lumo<float>(img).blur(1, 3, 0, true, true))));
  EXPECT_TRUE(same_bytes(Lumo<unsigned char>(img).frov_blur(1, 2, 0, 1, false, false),
                         layer_bytes(Lumo<float>(img).frov_blur(1, 2, 0, 1, false, false))));
}
