// Cropping with boundary conditions: every code at every border, shared instances, errors, threads.
#include <gtest/gtest.h>

#include <omp.h>

#include "support/image_fixtures.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
// Plain reference: every result value read from its source position, axis by axis.
long ref_index(long p, long n, unsigned int code) {
  // Returns a source index from 0 to n - 1, or -1 where the result must be zero. Codes 1, 2 and 3
  // map any position into the image, so -1 comes from the default branch alone.
  switch (code) {
    case 1: return p < 0 ? 0 : p >= n ? n - 1 : p;
    // In C++ the remainder takes the sign of p, so n is added before the second remainder. For p =
    // -1 and n = 4 this gives (-1 + 4) % 4 = 3, the last index.
    case 2: return ((p % n) + n) % n;
    case 3: {
      // The mirrored pattern repeats after 2n positions, and its second half runs backwards with
      // the border value repeated. With n = 4, p = 4 gives m = 4 and index 3, p = 5 gives index 2,
      // and p = -1 gives m = 7 and index 0.
      const long m = ((p % (2 * n)) + 2 * n) % (2 * n);
      return m < n ? m : 2 * n - m - 1;
    }
    default: return p >= 0 && p < n ? p : -1;
  }
}

template<typename T>
Lumo<T> reference_crop(const Lumo<T> &img, int x0, int y0, int z0, int c0, int x1, int y1, int z1, int c1,
                       unsigned int code) {
  // The corners are sorted separately on each axis, so a box may be reversed on some axes and not
  // on others.
  const int xa = std::min(x0, x1), ya = std::min(y0, y1), za = std::min(z0, z1), ca = std::min(c0, c1);
  // Both corners belong to the box, hence the + 1: from -2 to 5 is 8 values.
  Lumo<T> res(std::max(x0, x1) - xa + 1, std::max(y0, y1) - ya + 1, std::max(z0, z1) - za + 1,
              std::max(c0, c1) - ca + 1);
  for (int c = 0; c < res.spectrum(); ++c)
    for (int z = 0; z < res.depth(); ++z)
      for (int y = 0; y < res.height(); ++y)
        for (int x = 0; x < res.width(); ++x) {
          const long sx = ref_index(xa + x, img.width(), code), sy = ref_index(ya + y, img.height(), code),
                     sz = ref_index(za + z, img.depth(), code), sc = ref_index(ca + c, img.spectrum(), code);
          // One axis outside the image is enough to make the value zero. The test must come before
          // the read, since -1 is not a valid index.
          res(x, y, z, c) = sx < 0 || sy < 0 || sz < 0 || sc < 0 ? (T)0 : img(sx, sy, sz, sc);
        }
  return res;
}

// Each line holds x0, y0, z0, c0 and then x1, y1, z1, c1, and is meant for the 7 x 5 x 3 x 2 image
// of the typed test below. The last valid indices there are 6, 4, 2, 1, and the comments on the
// lines depend on those sizes.
const int boxes[][8] = {
    {0, 0, 0, 0, 6, 4, 2, 1},        // the whole image
    {1, 1, 0, 0, 4, 3, 1, 1},        // inside
    {-3, 0, 0, 0, 9, 4, 2, 1},       // beyond both x borders
    {2, -2, 0, 0, 4, 6, 2, 1},       // beyond the y borders only
    {0, 0, -4, -1, 6, 4, 5, 3},      // beyond z and c
    {-20, -13, -7, -5, -15, -9, -5, -3},  // wholly outside, below
    {30, 20, 10, 5, 40, 26, 13, 6},  // wholly outside, above
    {9, 7, 4, 3, -3, -2, -1, -1},    // corners given in reverse
    {-17, 0, 0, 0, 23, 0, 0, 0},     // several periods of x
};
}  // namespace

template<typename T> class CropTyped : public ::testing::Test {};
TYPED_TEST_SUITE(CropTyped, AllPixelTypes);

TYPED_TEST(CropTyped, EveryBoundaryMatchesTheReference) {
  typedef TypeParam T;
  const Lumo<T> img = numbered<T>(7, 5, 3, 2);
  // Codes 4 and 17 have no case of their own in `ref_index`, so the crop must treat them like 0
  // and put zeros outside.
  for (unsigned int code : {0u, 1u, 2u, 3u, 4u, 17u})
    for (const auto &b : boxes) {
      const Lumo<T> res = img.get_crop(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], code);
      EXPECT_FALSE(res.is_shared());
      EXPECT_TRUE(same_image(res, reference_crop(img, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], code)))
          << "code " << code << " box " << b[0] << "," << b[1] << "," << b[2] << "," << b[3] << " -> " << b[4]
          << "," << b[5] << "," << b[6] << "," << b[7];
    }
}

TEST(Crop, RowUnderEachBoundary) {
  const Lumo<char> row = values<char>(4, 1, 1, 1, {'a', 'b', 'c', 'd'});
  // The crop runs from -2 to 5 over indices 0 to 3. Under code 3, positions -2 and -1 read 'b' and
  // 'a', and positions 4 and 5 read 'd' and 'c', which gives "baabcddc".
  const struct { unsigned int code; const char *expected; } cases[] = {
      {0, "\0\0abcd\0\0"}, {1, "aaabcddd"}, {2, "cdabcdab"}, {3, "baabcddc"}, {4, "\0\0abcd\0\0"}};
  for (const auto &k : cases)
    for (bool reversed : {false, true}) {
      const Lumo<char> res = reversed ? row.get_crop(5, 0, 0, 0, -2, 0, 0, 0, k.code)
                                      : row.get_crop(-2, 0, 0, 0, 5, 0, 0, 0, k.code);
      ASSERT_EQ(res.width(), 8);
      // Some expected rows contain zero characters. The explicit length of 8 keeps std::string
      // from stopping at the first of them.
      EXPECT_EQ(std::string(res.data(), 8), std::string(k.expected, 8)) << "code " << k.code;
    }
}

TEST(Crop, AxisOfSizeOneReadsIndexZero) {
  const Lumo<int> col = values<int>(1, 3, 1, 1, {4, 5, 6});
  // With n = 1 the three formulas agree on index 0: clamping has no other choice, p % 1 is 0, and
  // the mirror gives 0 for m = 0 and 2 - 1 - 1 = 0 for m = 1.
  for (unsigned int code : {1u, 2u, 3u}) {
    const Lumo<int> res = col.get_crop(-2, 0, 0, 0, 2, 2, 0, 0, code);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(res(x, y), col(0, y)) << "code " << code;
  }
}

TEST(Crop, EmptyInstanceIsRefusedWhateverTheBox) {
  Lumo<float> empty;
  const std::string expected = prefix(empty) + "crop(): Empty instance.";
  EXPECT_EQ(message_of<LumoInstanceException>([&] { empty.get_crop(0, 0, 0, 0, 0, 0, 0, 0, 1); }), expected);
  EXPECT_EQ(message_of<LumoInstanceException>([&] { empty.crop(0, 3); }), expected);
  EXPECT_EQ(message_of<LumoInstanceException>([&] { empty.crop(0, 0, 3, 3, 2); }), expected);
  // The range functions report the failure under the name crop(), like the direct calls, so the
  // same expected text serves them all.
  EXPECT_EQ(message_of<LumoInstanceException>([&] { empty.get_channels(0, 0); }), expected);
  EXPECT_EQ(message_of<LumoInstanceException>([&] { empty.rows(0, 0); }), expected);
}

TEST(Crop, ExtentBeyondTheIntRangeIsRefused) {
  Lumo<float> img(2, 2, 1, 1, 1.f);
  // From INT_MIN to INT_MAX there are 4294967296 positions. The count has to be formed in a type
  // wider than int, or it would overflow before it could be refused.
  const std::string msg =
      message_of<LumoArgumentException>([&] { img.get_crop(INT_MIN, 0, 0, 0, INT_MAX, 1, 0, 0, 0); });
  EXPECT_EQ(msg, prefix(img) + format("crop(): Invalid box (%d,0,0,0)->(%d,1,0,0): more than 2147483647 values "
                                      "along one axis.",
                                      INT_MIN, INT_MAX));
  // These two go over the limit by little: -2 to INT_MAX is 2147483650 values and -1 to INT_MAX is
  // 2147483649. They cover y and z, and the second checks the in-place form.
  EXPECT_NE(message_of<LumoArgumentException>([&] { img.get_crop(0, -2, 0, 0, 0, INT_MAX, 0, 0, 1); }), "");
  EXPECT_NE(message_of<LumoArgumentException>([&] { img.crop(0, 0, 0, -1, 0, 0, 0, INT_MAX, 2); }), "");
  EXPECT_EQ(img.width(), 2);
  // The largest extent that fits still works where it stays small elsewhere: a box far away is zeros.
  const Lumo<float> far = img.get_crop(INT_MIN, 0, 0, 0, INT_MIN + 3, 0, 0, 0, 0);
  EXPECT_EQ(far.width(), 4);
  for (float v : far) EXPECT_EQ(v, 0);
  // The last position is INT_MAX itself, so an int counter stepped past the end of the box would
  // overflow.
  const Lumo<float> far_mirror = img.get_crop(INT_MAX - 2, 0, 0, 0, INT_MAX, 0, 0, 0, 3);
  EXPECT_EQ(far_mirror.width(), 3);
}

TEST(Crop, InPlaceOnSharedInstance) {
  Lumo<int> base = values<int>(4, 2, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8});
  Lumo<int> view(base, true);
  // Rows 2 and 3 lie below the image and repeat row 1, so the eight values are 1, 2, 5, 6, 5, 6,
  // 5, 6. Source and destination are the same memory, so the result must be complete before it is
  // written back.
  view.crop(0, 0, 0, 0, 1, 3, 0, 0, 1);  // 8 values: written into the shared memory
  EXPECT_TRUE(view.is_shared());
  EXPECT_EQ(view.data(), base.data());
  EXPECT_EQ(view.width(), 2);
  EXPECT_EQ(view.height(), 4);
  EXPECT_TRUE(same_image(Lumo<int>(base.data(), 8), values<int>(8, 1, 1, 1, {1, 2, 5, 6, 5, 6, 5, 6})));

  Lumo<int> view2(base, true);
  // Taken before the call, so that the message is checked against the state the view had when the
  // request was made.
  const std::string before = prefix(view2);
  // The box holds 3 x 2 = 6 values and the view has 8. The error names assign() because that is
  // where the finished crop is handed back to the view.
  const std::string msg = message_of<LumoArgumentException>([&] { view2.crop(0, 0, 0, 0, 2, 1, 0, 0); });
  EXPECT_EQ(msg, before + "assign(): Invalid assignement request of shared instance from specified image "
                          "(3,2,1,1).");
  EXPECT_EQ(view2.width(), 4);
  EXPECT_TRUE(same_image(Lumo<int>(base.data(), 8), values<int>(8, 1, 1, 1, {1, 2, 5, 6, 5, 6, 5, 6})));
}

TEST(Crop, ReducedFormsKeepTheOtherAxes) {
  const Lumo<short> img = numbered<short>(5, 4, 3, 2);
  Lumo<short> a(img), b(img);
  // Two arguments are a range of x. The other axes keep their full extent, here up to 3, 2 and 1.
  a.crop(1, 3);
  EXPECT_TRUE(same_image(a, img.get_crop(1, 0, 0, 0, 3, 3, 2, 1)));
  // The arguments are x0, y0, x1, y1 and the boundary code. Column -1 lies outside and repeats
  // column 0 under code 1.
  b.crop(-1, 1, 2, 2, 1);
  EXPECT_TRUE(same_image(b, img.get_crop(-1, 1, 0, 0, 2, 2, 2, 1, 1)));
  Lumo<short> whole(img);
  const short *old = whole.data();
  whole.crop(0, 0, 0, 0, 4, 3, 2, 1);
  EXPECT_TRUE(same_image(whole, img));
  EXPECT_NE(whole.data(), old);  // no shortcut: a new buffer was built
}

// The rectangle of slice 0 between two corners: the general crop with zeros outside, every channel.
TEST(Crop, RectangleOfSliceZeroBetweenTwoCorners) {
  const Lumo<float> img = numbered<float>(6, 5, 3, 2);
  const int boxes[][4] = {{1, 1, 4, 3}, {4, 3, 1, 1}, {-2, -2, 2, 2}, {3, -1, 8, 6}, {-9, -9, -7, -8}, {6, 0, 9, 4},
                          {0, 0, 5, 4}};
  for (const auto &b : boxes) {
    // Names the box in any failure reported inside this pass of the loop.
    SCOPED_TRACE(::testing::Message() << b[0] << "," << b[1] << " - " << b[2] << "," << b[3]);
    EXPECT_TRUE(same_image(img.get_crop(b[0], b[1], b[2], b[3]),
                           reference_crop(img, b[0], b[1], 0, 0, b[2], b[3], 0, 1, 0)));
  }
  // (-2, -2) to (2, 2): two rows and columns of zeros, then the image's corner.
  Lumo<float> corner(3, 3, 1, 1, 1.0f);
  corner(0, 0) = 7;
  const Lumo<float> padded = corner.get_crop(-2, -2, 2, 2);
  // The sizes are asserted first because the loops below read positions up to (4, 4).
  ASSERT_EQ(padded.width(), 5);
  ASSERT_EQ(padded.height(), 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(padded(x, y), x < 2 || y < 2 ? 0.0f : x == 2 && y == 2 ? 7.0f : 1.0f);
  // This four-coordinate form returns an empty image for an empty instance, whereas the forms in
  // the refusal test above raise.
  EXPECT_TRUE(Lumo<float>().get_crop(0, 0, 3, 3).is_empty());
}

TEST(Crop, CopyOfASharedViewOwnsItsValues) {
  Lumo<float> base = numbered<float>(6, 4);
  const Lumo<float> view = base.get_shared_rows(1, 2);
  for (unsigned int code : {0u, 1u}) {
    // The box is exactly the 6 x 2 view, the case where handing back the view itself would give
    // the right values but the wrong ownership.
    Lumo<float> res = view.get_crop(0, 0, 0, 0, 5, 1, 0, 0, code);
    EXPECT_FALSE(res.is_shared());
    EXPECT_FALSE(res.is_overlapped(base));
  }
}

TEST(Crop, SameResultForEveryThreadCountAndMode) {
  parallel_guard guard;
  const Lumo<float> img = numbered<float>(37, 11, 3, 2);
  // The reference results are made once under mode 0. The loops below change the mode and the
  // thread count and must reproduce them value for value.
  lumo::_openmp_mode(0, true);
  std::vector<Lumo<float>> expected;
  // The box passes the 37 x 11 x 3 x 2 image on each axis, so the boundary code matters on all
  // four. Codes are pushed in the order 1, 2, 3, which is why the lookup below uses code - 1.
  for (unsigned int code : {1u, 2u, 3u}) expected.push_back(img.get_crop(-40, -7, -2, 0, 80, 20, 5, 3, code));
  for (unsigned int mode : {0u, 1u, 2u})
    for (int threads : {1, 3, 8}) {
      lumo::_openmp_mode(mode, true);
      omp_set_num_threads(threads);
      for (unsigned int code : {1u, 2u, 3u})
        EXPECT_TRUE(same_image(img.get_crop(-40, -7, -2, 0, 80, 20, 5, 3, code), expected[code - 1]))
            << "mode " << mode << " threads " << threads << " code " << code;
    }
}
