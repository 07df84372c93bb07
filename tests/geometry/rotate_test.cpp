// Rotations in the plane and in space.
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

// Every interpolation and boundary against the pixel-by-pixel kernel, on every thread count.
TEST(Rotate, PlaneKernelMatchesThePixelByPixelReference) {
  // The loops change the OpenMP thread count, a setting that outlasts them, so the guard is
  // declared before the first change.
  parallel_guard guard;
  const Lumo<float> img = varied<float>(13, 9, 2, 3, 4);
  for (float angle : {10.f, 45.f, 137.5f, -33.f, 90.f})
    for (unsigned int interp : {0u, 1u, 2u, 7u})
      for (unsigned int b : {0u, 1u, 2u, 3u, 9u}) {
        Lumo<float> expected(17, 15, 2, 3);
        // 6, 4 is the middle of the 13 x 9 source, (13 - 1) / 2 and (9 - 1) / 2. 8.5 is half a
        // pixel off the middle of the 17-wide result, which is 8, so the two centres need not sit
        // at the same fraction of a pixel.
        transform_reference::rotate(img, expected, angle, interp, b, 6, 4, 8.5f, 7);
        for (int threads : {1, 3}) {
          omp_set_num_threads(threads);
          lumo::_openmp_mode(threads > 1 ? 1 : 0, true);
          // A fresh result for each thread count, so that pixels left over from the run before
          // cannot hide some that were not written.
          Lumo<float> res(17, 15, 2, 3);
          img._rotate(res, angle, interp, b, 6, 4, 8.5f, 7);
          EXPECT_TRUE(same_image(res, expected)) << angle << " " << interp << " " << b << " " << threads;
        }
      }
}

// Wide images: the vector loops read the neighbours of a group of pixels from whole rows where
// they lie close (small angles) and gather them elsewhere.
TEST(Rotate, WideImagesMatchTheReference) {
  const Lumo<float> img = varied<float>(61, 23, 1, 2, 9);
  // At 3 degrees a result row stays close to one source row, at 80 it crosses many, and at 181 it
  // runs through the source backwards.
  for (float angle : {3.f, 10.f, -7.f, 30.f, 80.f, 181.f})
    for (unsigned int interp : {0u, 1u, 2u})
      for (unsigned int b : {0u, 1u, 2u, 3u}) {
        Lumo<float> expected(70, 40, 1, 2), res(70, 40, 1, 2);
        transform_reference::rotate(img, expected, angle, interp, b, 30, 11, 34.5f, 19.5f);
        // _rotate() fills a result of the size it is given, so the test picks 70 x 40 freely;
        // 34.5, 19.5 is its middle and 30, 11 that of the source.
        img._rotate(res, angle, interp, b, 30, 11, 34.5f, 19.5f);
        EXPECT_TRUE(same_image(res, expected)) << angle << " " << interp << " " << b;
      }
}

TEST(Rotate, GrownFrameSizes) {
  struct Case {
    unsigned int w, h;
    float angle;
    unsigned int boundary;
    int rw, rh;
  };
  // The sizes agree with 1 + (w - 1) * |cos| + (h - 1) * |sin| for the width, rounded to the
  // nearest integer, and with sin and cos exchanged for the height. For 100 x 50 at 30 degrees: 1
  // + 85.74 + 24.5 = 111.24 gives 111, and 1 + 49.5 + 42.44 = 92.94 gives 93.
  const Case cases[] = {
      {10, 6, 45, 0, 11, 11}, {100, 50, 30, 0, 111, 93}, {640, 480, 10, 0, 713, 584}, {3, 3, 45, 0, 4, 4},
      {1, 1, 33, 0, 1, 1},    {7, 4, 90, 0, 4, 7},       {7, 4, 90, 1, 4, 7},        {7, 4, 180, 2, 7, 4},
      {7, 4, -90, 3, 4, 7},   {7, 4, 450, 0, 4, 7},
  };
  for (const Case &c : cases) {
    const Lumo<float> res = Lumo<float>(c.w, c.h, 2, 3, 1.f).get_rotate(c.angle, 1, c.boundary);
    EXPECT_EQ(res.width(), c.rw) << c.w << "x" << c.h << " at " << c.angle;
    EXPECT_EQ(res.height(), c.rh) << c.w << "x" << c.h << " at " << c.angle;
    // The turn is in the plane: depth and channels keep their sizes.
    EXPECT_EQ(res.depth(), 2);
    EXPECT_EQ(res.spectrum(), 3);
  }
}

TEST(Rotate, RightAnglesAreExactCopies) {
  const Lumo<float> img = varied<float>(5, 3, 2, 2, 7);
  const int w = 5, h = 3;
  for (unsigned int interp : {0u, 1u, 2u}) {
    // Boundaries 0, 2 and 3 are spread over the three turns; condition 1 is left for the end of
    // the test, as it takes another path.
    const Lumo<float> q1 = img.get_rotate(90, interp, 0), q2 = img.get_rotate(180, interp, 2),
                      q3 = img.get_rotate(270, interp, 3);
    ASSERT_EQ(q1.width(), h);
    for (int c = 0; c < 2; ++c)
      for (int z = 0; z < 2; ++z)
        for (int y = 0; y < w; ++y)
          for (int x = 0; x < h; ++x) {
            // A quarter turn brings the bottom left source pixel to the top left: q1(0,0) is
            // img(0,2). Three quarter turns bring the top right one there: q3(0,0) is img(4,0).
            EXPECT_EQ(q1(x, y, z, c), img(y, h - 1 - x, z, c));
            EXPECT_EQ(q3(x, y, z, c), img(w - 1 - y, x, z, c));
          }
    // Row 1 is the middle one of 3 and a half turn maps it to itself, so only x is reversed.
    for (int x = 0; x < w; ++x) EXPECT_EQ(q2(x, 1, 1, 1), img(w - 1 - x, 1, 1, 1));
    // Angles count modulo 360: -90 is 270 and 450 is 90.
    EXPECT_TRUE(same_image(img.get_rotate(-90, interp, 0), q3));
    EXPECT_TRUE(same_image(img.get_rotate(450, interp, 0), q1));
    EXPECT_TRUE(same_image(img.get_rotate(0, interp, 0), img));
    EXPECT_TRUE(same_image(img.get_rotate(360, interp, 0), img));
  }
  // Neumann takes the general path, but the size is still that of the quarter turn.
  const Lumo<float> n = img.get_rotate(90, 0, 1);
  EXPECT_EQ(n.width(), h);
  EXPECT_EQ(n.height(), w);
}

TEST(Rotate, CornersOutsideAreZeroWithDirichlet) {
  const Lumo<float> res = Lumo<float>(10, 6, 1, 1, 3.f).get_rotate(45, 1, 0);
  ASSERT_EQ(res.width(), 11);
  for (int x : {0, 10})
    for (int y : {0, 10}) EXPECT_EQ(res(x, y), 0);
  // The middle of the result, (5,5), maps to (4.5,2.5) between four pixels of value 3, so linear
  // interpolation gives exactly 3.
  EXPECT_EQ(res(5, 5), 3);
  // Code 9 acts as Dirichlet and interpolation 7 as nearest.
  const Lumo<float> img = varied<float>(8, 5, 1, 1, 2);
  EXPECT_TRUE(same_image(img.get_rotate(30, 7, 9), img.get_rotate(30, 0, 0)));
}

TEST(Rotate, AboutAPoint) {
  const Lumo<float> img = varied<float>(8, 5, 1, 2, 9);
  // This point is the centre of the 8 x 5 image, (8 - 1) / 2 and (5 - 1) / 2, which is why the
  // half turn about it equals the one without a point.
  const float cx = 3.5f, cy = 2;
  EXPECT_TRUE(same_image(img.get_rotate(0, cx, cy, 0, 0), img));
  EXPECT_TRUE(same_image(img.get_rotate(180, cx, cy, 0, 0), img.get_rotate(180, 0, 0)));
  Lumo<float> in_place(img, false);
  in_place.rotate(33, 2, 3, 1, 2);
  EXPECT_TRUE(same_image(in_place, img.get_rotate(33, 2, 3, 1, 2)));
  // Turning about a point keeps the frame. Without a point the width at 33 degrees would be 1 + 7
  // * 0.839 + 4 * 0.545 = 9.05, so 9 and not 8.
  EXPECT_EQ(in_place.width(), 8);
}

TEST(Rotate, InPlaceFormsAndAnglesThatAreNotNumbers) {
  const Lumo<float> img = varied<float>(8, 5, 1, 2, 9);
  Lumo<float> a(img, false);
  const float *const buffer = a.data();
  for (float angle : {0.f, 360.f, -720.f}) {
    a.rotate(angle, 1, 0);
    EXPECT_EQ(a.data(), buffer);  // nothing copied or reallocated
  }
  a.rotate(30, 1, 0);
  EXPECT_TRUE(same_image(a, img.get_rotate(30, 1, 0)));
  // An angle that is not finite has no sine or cosine to use, so every form must leave the image
  // as it is or return an equal copy.
  for (float angle : {nan_value, inf, -inf}) {
    Lumo<float> b(img, false);
    b.rotate(angle, 1, 0);
    EXPECT_TRUE(same_image(b, img));
    // The three in-place forms, about a point, about an axis, and about an axis through a point,
    // run one after another on b; the single comparison after them would show a change by any of
    // them.
    b.rotate(angle, 1, 1, 1, 0);
    b.rotate(0, 0, 1, angle, 1, 0);
    b.rotate(0, 0, 1, angle, 1, 1, 0, 1, 0);
    EXPECT_TRUE(same_image(b, img));
    EXPECT_TRUE(same_image(img.get_rotate(angle, 1, 0), img));
    EXPECT_TRUE(same_image(img.get_rotate(angle, 2, 2, 1, 0), img));
    EXPECT_TRUE(same_image(img.get_rotate(1, 0, 0, angle, 1, 0), img));
  }
  // A shared view takes the rotated values when their count is unchanged.
  Lumo<float> storage = varied<float>(6, 6, 1, 1, 3);
  // The expected values are taken before the view is turned, because the view writes into this
  // same storage.
  const Lumo<float> expected = storage.get_rotate(90, 0, 0);
  // 6 x 6 turned by 90 stays 6 x 6, so the count of 36 fits the shared buffer and no reallocation
  // is needed.
  Lumo<float> view(storage.data(), 6, 6, 1, 1, true);
  view.rotate(90, 0, 0);
  EXPECT_TRUE(same_image(storage, expected));
  // Empty images, every form.
  Lumo<float> empty;
  EXPECT_TRUE(empty.get_rotate(30, 1, 0).is_empty());
  EXPECT_TRUE(empty.rotate(30, 1, 1, 1, 0).is_empty());
  EXPECT_TRUE(empty.get_rotate(1, 0, 0, 30, 1, 0).is_empty());
  EXPECT_TRUE(empty.rotate(1, 0, 0, 30, 0, 0, 0, 1, 0).is_empty());
}

TEST(Rotate, SpaceKernelMatchesTheVoxelByVoxelReference) {
  parallel_guard guard;
  const Lumo<float> img = varied<float>(7, 6, 5, 2, 8);
  // One matrix goes to both the kernel and the reference, so the test compares the sampling and
  // not the way the matrix is built.
  const Lumo<float> m = Lumo<float>::rotation_matrix(1, 2, 3, -40);
  for (unsigned int interp : {0u, 1u, 2u})
    for (unsigned int b : {0u, 1u, 2u, 3u}) {
      Lumo<float> expected(9, 8, 7, 2);
      // The two centres are again the middles: 3, 2.5, 2 of the 7 x 6 x 5 source and 4, 3.5, 3 of
      // the 9 x 8 x 7 result.
      transform_reference::rotate(img, expected, m, interp, b, 3, 2.5f, 2, 4, 3.5f, 3);
      for (int threads : {1, 3}) {
        omp_set_num_threads(threads);
        lumo::_openmp_mode(threads > 1 ? 1 : 0, true);
        Lumo<float> res(9, 8, 7, 2);
        img._rotate(res, m, interp, b, 3, 2.5f, 2, 4, 3.5f, 3);
        EXPECT_TRUE(same_image(res, expected)) << interp << " " << b << " " << threads;
      }
    }
}

TEST(Rotate, SpaceBoxSizes) {
  struct Case {
    unsigned int w, h, d;
    float u, v, ww, angle;
    int rw, rh, rd;
  };
  // A quarter turn about x exchanges height and depth, and one about y exchanges width and depth.
  // 120 degrees about (1,1,1) maps each axis to another, so a cube keeps its size. In the last
  // three cases the axis length does not matter and a zero axis counts as z, giving the 11 x 11 of
  // the plane turn.
  const Case cases[] = {
      {4, 3, 2, 1, 0, 0, 90, 4, 2, 3}, {7, 4, 3, 0, 1, 0, 90, 3, 4, 7},  {5, 5, 5, 1, 1, 1, 120, 5, 5, 5},
      {10, 6, 1, 0, 0, 1, 45, 11, 11, 1}, {10, 6, 1, 0, 0, 0, 45, 11, 11, 1}, {10, 6, 1, 0, 0, 5, 45, 11, 11, 1},
  };
  for (const Case &c : cases) {
    const Lumo<float> res = Lumo<float>(c.w, c.h, c.d, 2, 1.f).get_rotate(c.u, c.v, c.ww, c.angle, 1, 0);
    EXPECT_EQ(res.width(), c.rw);
    EXPECT_EQ(res.height(), c.rh);
    EXPECT_EQ(res.depth(), c.rd);
    EXPECT_EQ(res.spectrum(), 2);
  }
  const Lumo<float> vol = varied<float>(5, 4, 3, 2, 1);
  EXPECT_TRUE(same_image(vol.get_rotate(0, 0, 0, 30, 1, 0), vol.get_rotate(0, 0, 1, 30, 1, 0)));
  EXPECT_TRUE(same_image(vol.get_rotate(0, 1, 0, 0, 0, 0), vol));
  Lumo<float> same(vol, false);
  const float *const buffer = same.data();
  // Full turns are recognised for a slanted axis too, and the buffer has to stay the same one.
  for (float angle : {0.f, 360.f, -720.f}) same.rotate(1, 1, 0, angle, 1, 0);
  EXPECT_EQ(same.data(), buffer);
  // The grown box's corners that map outside are zero in every channel.
  const Lumo<float> turned = Lumo<float>(6, 6, 6, 2, 1.f).get_rotate(1, 1, 0, 45, 1, 0);
  EXPECT_EQ(turned(0, 0, 0, 0), 0);
  EXPECT_EQ(turned(0, 0, 0, 1), 0);
  // About a point, the size is kept; about the z axis through the centre it is the plane rotation.
  const Lumo<float> flat = varied<float>(9, 7, 1, 2, 5);
  // 4, 3, 0 is the centre of the 9 x 7 x 1 image, so the axis passes through the single slice and
  // no sample leaves it.
  EXPECT_TRUE(same_image(flat.get_rotate(0, 0, 1, 25, 4, 3, 0, 0, 0), flat.get_rotate(25, 4, 3, 0, 0)));
}

TEST(Rotate, OtherPixelTypes) {
  const Lumo<unsigned char> img = numbered<unsigned char>(11, 7, 1, 3);
  for (unsigned int interp : {0u, 1u, 2u})
    for (unsigned int b : {0u, 1u, 2u, 3u}) {
      // 5, 3 and 6, 4.5 below are the middles of the 11 x 7 source and the 13 x 10 result. With
      // bytes the interpolated values have to be converted to integers, and kernel and reference
      // must agree on that as well.
      Lumo<unsigned char> expected(13, 10, 1, 3), res(13, 10, 1, 3);
      transform_reference::rotate(img, expected, 20, interp, b, 5, 3, 6, 4.5f);
      img._rotate(res, 20, interp, b, 5, 3, 6, 4.5f);
      EXPECT_TRUE(same_image(res, expected)) << interp << " " << b;
    }
  const Lumo<double> d = varied<double>(6, 6, 1, 1, 2);
  // Only the size is checked: 1 + 5 * (0.866 + 0.5) = 7.83 gives 8 both ways.
  EXPECT_TRUE(d.get_rotate(30, 2, 3).is_sameXYZC(Lumo<double>(8, 8, 1, 1)));
}

}  // namespace
