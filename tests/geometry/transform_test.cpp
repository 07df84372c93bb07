// Mirroring and axis permutation.
#include <gtest/gtest.h>

#include <string>

#include "support/image_fixtures.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
// Plain reference of a permutation given as four source axis indices.
template<typename T>
Lumo<T> reference_permute(const Lumo<T> &img, const int p[4]) {
  // Result axis k has the length of source axis p[k]. For p = {1, 0, 2, 3} a 5x4x3x2 image becomes
  // 4x5x3x2, and the pixel at (3, 1) goes to (1, 3).
  const unsigned int D[4] = {img._width, img._height, img._depth, img._spectrum};
  Lumo<T> res(D[p[0]], D[p[1]], D[p[2]], D[p[3]]);
  for (unsigned int c = 0; c < D[3]; ++c)
    for (unsigned int z = 0; z < D[2]; ++z)
      for (unsigned int y = 0; y < D[1]; ++y)
        for (unsigned int x = 0; x < D[0]; ++x) {
          const unsigned int v[4] = {x, y, z, c};
          // The loops run over the source and scatter into the result. As p is a permutation, each
          // result pixel is written exactly once, and res needs no fill beforehand.
          res(v[p[0]], v[p[1]], v[p[2]], v[p[3]]) = img(x, y, z, c);
        }
  return res;
}

// Axes are numbered 0 to 3 in the order x, y, z, c. Along an axis of 5, position 0 reads 4 and the
// middle position 2 reads itself.
template<typename T>
Lumo<T> reference_mirror(const Lumo<T> &img, int axis) {
  Lumo<T> res(img, false);
  const int D[4] = {img.width(), img.height(), img.depth(), img.spectrum()};
  for (int c = 0; c < D[3]; ++c)
    for (int z = 0; z < D[2]; ++z)
      for (int y = 0; y < D[1]; ++y)
        for (int x = 0; x < D[0]; ++x) {
          int v[4] = {x, y, z, c};
          v[axis] = D[axis] - 1 - v[axis];
          res(x, y, z, c) = img(v[0], v[1], v[2], v[3]);
        }
  return res;
}
}  // namespace

// The fixture holds no state; it exists so that each typed test runs once per type in
// AllPixelTypes.
template<typename T> class TransformTyped : public ::testing::Test {};
TYPED_TEST_SUITE(TransformTyped, AllPixelTypes);

TYPED_TEST(TransformTyped, EveryPermutationMatchesTheReference) {
  typedef TypeParam T;
  const char letters[] = "xyzc";
  // The sizes include axes of length 1 and channel counts from 1 to 5.
  const Lumo<T> images[] = {numbered<T>(5, 4, 3, 2), numbered<T>(3, 7, 1, 4), numbered<T>(2, 3, 2, 3),
                            numbered<T>(4, 2, 2, 1), numbered<T>(1, 3, 2, 5)};
  // next_permutation walks in sorted order and returns false after the last one, so the start has
  // to be sorted for all 24 orders to be visited.
  int p[4] = {0, 1, 2, 3};
  do {
    // The same p drives both sides: as letters for the library and as indices for the reference.
    // The closing 0 ends the C string.
    const char order[5] = {letters[p[0]], letters[p[1]], letters[p[2]], letters[p[3]], 0};
    for (const Lumo<T> &img : images) {
      const Lumo<T> res = img._permute_axes(order, (T)0);
      EXPECT_FALSE(res.is_shared());
      EXPECT_TRUE(same_image(res, reference_permute(img, p))) << order << " on " << img.width() << "x"
                                                              << img.height() << "x" << img.depth() << "x"
                                                              << img.spectrum();
    }
  } while (std::next_permutation(p, p + 4));
}

TYPED_TEST(TransformTyped, MirrorMatchesTheReferenceAndUndoesItself) {
  typedef TypeParam T;
  const Lumo<T> images[] = {numbered<T>(5, 4, 3, 2), numbered<T>(4, 3, 4, 3), numbered<T>(1, 1, 1, 1)};
  for (const Lumo<T> &img : images)
    for (int a = 0; a < 4; ++a)
      for (char axis : {"xyzc"[a], "XYZC"[a]}) {
        // mirror works in place, so it gets a copy and img stays the value to compare with. The
        // second call has to bring every pixel back.
        Lumo<T> m(img);
        m.mirror(axis);
        EXPECT_TRUE(same_image(m, reference_mirror(img, a))) << axis;
        m.mirror(axis);
        EXPECT_TRUE(same_image(m, img)) << axis;
      }
}

TEST(Permute, LargeOddSizesMatchTheReference) {
  // Larger than the tiles of the transposing loops, in both directions, with partial tiles.
  const Lumo<float> img = numbered<float>(263, 37, 2, 2);
  const char letters[] = "xyzc";
  int p[4] = {0, 1, 2, 3};
  do {
    const char order[5] = {letters[p[0]], letters[p[1]], letters[p[2]], letters[p[3]], 0};
    EXPECT_TRUE(same_image(img._permute_axes(order, 0.f), reference_permute(img, p))) << order;
  } while (std::next_permutation(p, p + 4));
}

TEST(Permute, IdentityOrdersGiveAnUnsharedCopy) {
  Lumo<float> base = numbered<float>(4, 3, 2, 2);
  // The source shares its pixels with base. An order that moves nothing could tempt an
  // implementation to hand the same memory on, so the result is checked for a buffer of its own.
  Lumo<float> view(base, true);
  for (const char *order : {"XYZC", "xyzc", "x", "xy", "XY", "xyz"}) {
    const Lumo<float> res = view._permute_axes(order, 0.f);
    EXPECT_FALSE(res.is_shared());
    EXPECT_NE(res.data(), base.data());
    EXPECT_TRUE(same_image(res, base)) << order;
  }
  // Letter case does not matter, and axes left off the end keep their places: "yX" means the same
  // as "yxzc".
  EXPECT_TRUE(same_image(base._permute_axes("Yx", 0.f), base._permute_axes("yx", 0.f)));
  EXPECT_TRUE(same_image(base._permute_axes("yX", 0.f), base._permute_axes("yxzc", 0.f)));
  // A null order is an unshared copy too, and the in-place form keeps the image as it was.
  EXPECT_TRUE(same_image(base._permute_axes(nullptr, 0.f), base));
  Lumo<float> same(base);
  same.permute_axes(nullptr);
  EXPECT_TRUE(same_image(same, base));
}

TEST(Permute, InvalidOrdersAreRefusedWithTheOrderAsPassed) {
  Lumo<double> img = numbered<double>(3, 2, 2, 2);
  const Lumo<double> before(img);
  // Kept to show that a refused in-place call leaves the buffer itself in place, not just the
  // values in it.
  const double *data = img.data();
  // A short order is valid when it rearranges the leading axes: "yx" is accepted, but "xyc" skips
  // z. The others repeat a letter, use an unknown one, are too long or are empty.
  for (const char *order : {"y", "z", "c", "zx", "xc", "cx", "xyc", "zxc", "xx", "xyw", "x y", "xyzcc", "", "1"}) {
    const std::string expected = prefix(img) + format("permute_axes(): Invalid specified permutation '%s'.", order);
    EXPECT_EQ(message_of<LumoArgumentException>([&] { img._permute_axes(order, 0.0); }), expected);
    EXPECT_EQ(message_of<LumoArgumentException>([&] { img.permute_axes(order); }), expected);
    EXPECT_EQ(img.data(), data);
    EXPECT_TRUE(same_image(img, before));
  }
  // An empty image with any order, even an invalid one, stays empty without an error.
  Lumo<double> empty;
  // Emptiness is decided before the order is looked at, so "abc" raises nothing here.
  EXPECT_TRUE(empty._permute_axes("abc", 0.0).is_empty());
  EXPECT_TRUE(empty.permute_axes("abc").is_empty());
}

TEST(Permute, InterleavingRoundTripsForOneToFourChannels) {
  // The loop goes on to 5, so a channel count past four is covered too.
  for (unsigned int k = 1; k <= 5; ++k) {
    const Lumo<float> pixels = numbered<float>(k, 7, 5, 1);  // k values per pixel, x fastest
    Lumo<float> planes(pixels);
    // The k values of a pixel lie along x. "yzcx" makes that axis the channels, turning k x 7 x 5
    // x 1 into 7 x 5 x 1 x k, and "cxyz" below is its inverse.
    planes.permute_axes("yzcx");
    ASSERT_EQ(planes.width(), 7);
    ASSERT_EQ(planes.height(), 5);
    ASSERT_EQ(planes.depth(), 1);
    ASSERT_EQ(planes.spectrum(), (int)k);
    for (unsigned int i = 0; i < k; ++i)
      for (unsigned int y = 0; y < 5; ++y)
        for (unsigned int x = 0; x < 7; ++x) EXPECT_EQ(planes(x, y, 0, i), pixels(i, x, y, 0));
    planes.permute_axes("cxyz");
    EXPECT_TRUE(same_image(planes, pixels)) << k;
  }
  // One channel or one column: the values keep their order.
  const Lumo<int> vol = numbered<int>(3, 4, 2, 1), col = numbered<int>(1, 4, 2, 3);
  // Here the axis that moves has length 1, so the order in memory stays the same while the sizes
  // change: 3x4x2x1 becomes 1x3x4x2, and 1x4x2x3 becomes 4x2x3x1.
  const Lumo<int> a = vol._permute_axes("cxyz", 0), b = col._permute_axes("yzcx", 0);
  EXPECT_EQ(a.width(), 1);
  EXPECT_EQ(a.spectrum(), 2);
  // Both buffers are compared as plain rows of 24 values, which leaves their differing sizes out
  // of the comparison.
  EXPECT_TRUE(same_image(Lumo<int>(a.data(), 24), Lumo<int>(vol.data(), 24)));
  EXPECT_EQ(b.width(), 4);
  EXPECT_EQ(b.spectrum(), 1);
  EXPECT_TRUE(same_image(Lumo<int>(b.data(), 24), Lumo<int>(col.data(), 24)));
}

TEST(Permute, SharedViews) {
  Lumo<float> base = numbered<float>(3, 2, 1, 2);
  // Taken before the in-place call below, which rearranges the pixels of base through the view.
  const Lumo<float> expected = base._permute_axes("yxzc", 0.f);
  Lumo<float> view(base, true);
  const Lumo<float> copy = view._permute_axes("yxzc", 0.f);
  EXPECT_FALSE(copy.is_shared());
  EXPECT_FALSE(copy.is_overlapped(base));
  // A shared view can't move to new memory, so the values are rearranged where they lie and the
  // view alone takes the new size.
  view.permute_axes("yxzc");
  EXPECT_TRUE(view.is_shared());
  EXPECT_EQ(view.data(), base.data());
  EXPECT_EQ(view.width(), 2);
  EXPECT_EQ(view.height(), 3);
  EXPECT_TRUE(same_image(view, expected));
}

TEST(Mirror, EdgeCases) {
  Lumo<int> empty;
  // An invalid axis is no error on an empty image, while the loop below expects one for an image
  // with pixels.
  EXPECT_NO_THROW(empty.mirror('q'));
  Lumo<int> img = values<int>(3, 1, 1, 1, {1, 2, 3});
  for (char axis : {'q', 'Q', ' '})
    EXPECT_EQ(message_of<LumoArgumentException>([&] { img.mirror(axis); }),
              prefix(img) + format("mirror(): Invalid specified axis '%c'.", axis));
  EXPECT_TRUE(same_image(img, values<int>(3, 1, 1, 1, {1, 2, 3})));
  Lumo<int> column = values<int>(1, 3, 1, 1, {1, 2, 3});
  // An axis of length 1 has nothing to swap, so the column stays as it is.
  column.mirror('x');
  EXPECT_TRUE(same_image(column, values<int>(1, 3, 1, 1, {1, 2, 3})));
  column.mirror('y');
  EXPECT_TRUE(same_image(column, values<int>(1, 3, 1, 1, {3, 2, 1})));
  // A view of one row of a larger image is mirrored inside that image.
  Lumo<int> base = values<int>(3, 2, 1, 1, {1, 2, 3, 4, 5, 6});
  base.get_shared_rows(1, 1).mirror('x');
  EXPECT_TRUE(same_image(base, values<int>(3, 2, 1, 1, {1, 2, 3, 6, 5, 4})));
}
