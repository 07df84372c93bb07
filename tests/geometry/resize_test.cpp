// Resizing: entry checks, percentages, early outs, raw reshape, placement with boundary conditions,
// nearest and grid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/resize_reference.h"
#include "support/image_fixtures.h"

using namespace lumo_library;
using lumo_test::format;
using lumo_test::message_of;
using lumo_test::prefix;
using lumo_test::line;
using lumo_test::row;
using lumo_test::same_image;
using lumo_test::values;
using lumo_test::varied;

namespace {

}  // namespace

//----------------------------------------------------------------------
// Entry: checks, early outs and messages.
//----------------------------------------------------------------------
TEST(ResizeEntry, CenteringIsCheckedFirstEvenOnEarlyOuts) {
  const Lumo<float> img = line<float>({1, 2, 3}), empty;
  // One value above the range, one below, and NaN. NaN makes both c < 0 and c > 1 false, so a
  // check written as those two comparisons would let it through.
  const float bad[] = {1.5f, -0.1f, std::numeric_limits<float>::quiet_NaN()};
  for (float c : bad) {
    for (const Lumo<float> *src : {&img, &empty}) {
      // The bad value goes in as the third centering, so the message has to show it in the third
      // place with zeros around it. The prefix is taken from *src, as it depends on the instance
      // that throws.
      const std::string expected =
          prefix(*src) +
          format("resize(): Specified centering arguments (%g,%g,%g,%g) are outside range [0,1].", 0.0, 0.0, c, 0.0);
      // 0 would give an empty result, -100 an unchanged copy and 5 a real resize; all three have
      // to end in the same message.
      for (int sx : {0, -100, 5})
        EXPECT_EQ(message_of<LumoArgumentException>([&] { src->get_resize(sx, -100, -100, -100, 1, 0, 0, 0, c, 0); }),
                  expected);
    }
    // In place the centering only reaches the copy: zero, unchanged, empty and raw paths accept it.
    Lumo<float> a(img);
    EXPECT_NO_THROW(a.resize(-100, -100, -100, -100, 0, 0, c));
    // Raw code and an equal count of 3 values: only the dimensions change, so no copy is made and
    // c is never looked at.
    EXPECT_NO_THROW(a.resize(1, 3, 1, 1, -1, 0, c));
    EXPECT_EQ(a.height(), 3);
    Lumo<float> e;
    // An empty instance has nothing to interpolate: it becomes 2 x 2 = 4 values directly, whatever
    // the code and the centering.
    EXPECT_NO_THROW(e.resize(2, 2, 1, 1, 3, 0, c));
    EXPECT_EQ(e.size(), 4U);
    EXPECT_NO_THROW(e.resize(0, 2, 1, 1, 3, 0, c));
    EXPECT_TRUE(e.is_empty());
    Lumo<float> g(img);
    // Growing from 3 to 5 with code 0 does need a copy, so here the check is reached. It must
    // throw before g is touched, which the comparison with img after it confirms.
    EXPECT_EQ(message_of<LumoArgumentException>([&] { g.resize(5, 1, 1, 1, 0, 0, c); }),
              prefix(g) + format("resize(): Specified centering arguments (%g,%g,%g,%g) are outside range [0,1].",
                                 (double)c, 0.0, 0.0, 0.0));
    EXPECT_TRUE(same_image(g, img));
  }
}

TEST(ResizeEntry, ZeroSizeUnchangedSizeAndEmptyInstance) {
  const Lumo<int> img = lumo_test::numbered<int>(3, 2, 1, 2);
  // The list includes -2 and 7, which InvalidInterpolation shows to be refused. They pass here
  // because the size and the empty instance are settled before the code is looked at.
  for (int code : {-2, -1, 0, 1, 2, 3, 4, 5, 6, 7}) {
    const Lumo<int> z = img.get_resize(3, 0, 1, 2, code);
    EXPECT_TRUE(z.is_empty() && !z._data && !z._is_shared && !z._width);
    // -100 means 100 % of the current dimension. get_resize() still has to return a buffer of its
    // own, hence the pointers must differ.
    const Lumo<int> same = img.get_resize(-100, -100, -100, -100, code);
    EXPECT_TRUE(same_image(same, img));
    EXPECT_NE(same._data, img._data);
    const Lumo<int> zeros = Lumo<int>().get_resize(3, 2, 1, 1, code);
    EXPECT_EQ(zeros.size(), 6U);
    for (int v : zeros) EXPECT_EQ(v, 0);
    // 100 % of a dimension of 0 is 0, which is raised to 1, so an empty instance becomes a single
    // zero pixel and does not stay empty.
    const Lumo<int> one = Lumo<int>().get_resize(-100, -100, -100, -100, code);
    EXPECT_TRUE(one.width() == 1 && one.height() == 1 && one.depth() == 1 && one.spectrum() == 1 && one[0] == 0);
    Lumo<int> in_place(img);
    // The address is kept to show that an unchanged size does no work in place, unlike the get_
    // form, which copies.
    const int *const buffer = in_place._data;
    in_place.resize(-100, -100, -100, -100, code);
    EXPECT_EQ(in_place._data, buffer);
    // One zero dimension is enough to empty the instance, and the buffer pointer must become null
    // with it.
    in_place.resize(0, 1, 1, 1, code);
    EXPECT_TRUE(in_place.is_empty() && !in_place._data);
  }
}

TEST(ResizeEntry, UnchangedCopyOfASharedViewOwnsItsBuffer) {
  Lumo<float> img = lumo_test::numbered<float>(4, 3);
  // The second argument makes view share the buffer of img. A result that inherited the shared
  // flag would point into img and dangle once img is gone.
  const Lumo<float> view(img, true);
  for (int code : {1, 3, 0}) {
    const Lumo<float> copy = view.get_resize(-100, -100, -100, -100, code);
    EXPECT_FALSE(copy._is_shared);
    EXPECT_NE(copy._data, img._data);
    EXPECT_TRUE(same_image(copy, img));
    // A result of another size goes through the interpolation code and not through the plain copy,
    // so its ownership is checked separately.
    const Lumo<float> grown = view.get_resize(5, 4, 1, 1, code);
    EXPECT_FALSE(grown._is_shared);
  }
}

TEST(ResizeEntry, Percentages) {
  struct Case { unsigned int dim; int size; unsigned int expected; };
  // A negative size is a percentage, cut to an integer and then raised to at least 1. So 3 at 150
  // % is 4.5 and gives 4, while 1 at 50 % is 0.5 and 7 at 1 % is 0.07, and both give 1.
  const Case cases[] = {{1, -50, 1}, {3, -50, 1}, {3, -150, 4}, {5, -200, 10}, {4, -100, 4}, {7, -1, 1}};
  for (const Case &c : cases) {
    const Lumo<unsigned char> img(c.dim, 1, 1, 1, 9);
    EXPECT_EQ(img.get_resize(c.size, -100, -100, -100, 1).width(), (int)c.expected) << c.dim << " " << c.size;
    // The in-place form has to arrive at the same dimension as the get_ form.
    Lumo<unsigned char> a(img);
    a.resize(c.size, -100, -100, -100, 1);
    EXPECT_EQ(a.width(), (int)c.expected);
  }
}

TEST(ResizeEntry, PercentagesBeyondInt32AreComputedIn64Bits) {
  // 1000000 % of 3000 is 30000000: the product 3e9 no longer fits a signed 32-bit int.
  const Lumo<unsigned char> img = lumo_test::numbered<unsigned char>(3000);
  // Raw code keeps the values at the head of the buffer, so the first 3000 of the 30000000 must
  // still be the source. The crop bounds are inclusive: 0 to 2999 is 3000 pixels.
  const Lumo<unsigned char> big = img.get_resize(-1000000, -100, -100, -100, -1);
  EXPECT_EQ(big.width(), 30000000);
  EXPECT_TRUE(same_image(big.get_crop(0, 0, 0, 0, 2999, 0, 0, 0), img));
  // A result past the 32-bit range is refused before anything is allocated.
  const Lumo<unsigned char> wide(30000, 1, 1, 1, 1);
  // 30000 * 10000000 / 100 is 3000000000. That is above 2147483647 though below 2^32, so the limit
  // is the one of a signed int. The message quotes the sizes as they were passed, not the computed
  // dimension.
  const std::string expected =
      prefix(wide) + "resize(): Specified size (-10000000,-100,-100,-100) gives a dimension beyond the 32-bit range.";
  EXPECT_EQ(message_of<LumoArgumentException>([&] { wide.get_resize(-10000000, -100, -100, -100, 1); }), expected);
  Lumo<unsigned char> a(wide);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { a.resize(-10000000, -100, -100, -100, -1); }),
            prefix(a) + "resize(): Specified size (-10000000,-100,-100,-100) gives a dimension beyond the 32-bit range.");
  // The refusal comes before any change, so the instance keeps its size and values.
  EXPECT_TRUE(same_image(a, wide));
  // -2147483648 % of 2 is 42949672: still fine.
  EXPECT_EQ(Lumo<bool>(2, 1, 1, 1, true).get_resize(-2147483647 - 1, -100, -100, -100, -1).width(), 42949672);
}

TEST(ResizeEntry, InvalidInterpolation) {
  const Lumo<double> img = lumo_test::numbered<double>(3, 2);
  // One code just past each end of the accepted range -1 to 6, and one far away. The width goes
  // from 3 to 4 so that no early out hides the check.
  for (int code : {7, -2, 100}) {
    EXPECT_EQ(message_of<LumoArgumentException>([&] { img.get_resize(4, 2, 1, 1, code); }),
              prefix(img) + format("resize(): Invalid specified interpolation %d (should be { -1=raw | 0=none | "
                                   "1=nearest | 2=average | 3=linear | 4=grid | 5=cubic | 6=lanczos }).",
                                   code));
    Lumo<double> a(img);
    lumo::silent_exceptions quiet;
    EXPECT_THROW(a.resize(4, 2, 1, 1, code), LumoArgumentException);
    // A refused code leaves the instance as it was.
    EXPECT_TRUE(same_image(a, img));
  }
}

TEST(ResizeEntry, InPlaceOnASharedImage) {
  Lumo<int> owner = values<int>(4, 1, 1, 1, {1, 2, 3, 4});
  Lumo<int> view(owner, true);
  view.resize(2, 2, 1, 1, -1);  // raw reshape with the same count: dimensions only
  EXPECT_TRUE(view._is_shared && view._data == owner._data && view.width() == 2 && view.height() == 2);
  // A shared instance cannot change its number of values, because the buffer belongs to owner.
  // Going from 4 to 6 therefore fails in assign(), which is why the message names assign() and not
  // resize().
  Lumo<int> view2(owner, true);
  const std::string message = message_of<LumoArgumentException>([&] { view2.resize(6, 1, 1, 1, 0); });
  EXPECT_EQ(message, prefix(view2) + "assign(): Invalid assignement request of shared instance from specified "
                                     "image (6,1,1,1).");
  // After the exception the view must still have its width and point to the buffer of owner, whose
  // values are untouched.
  EXPECT_TRUE(view2.width() == 4 && view2._data == owner._data);
  EXPECT_TRUE(same_image(owner, values<int>(4, 1, 1, 1, {1, 2, 3, 4})));
  // The same count by nearest: the new values go into the shared buffer.
  Lumo<int> view3(owner, true);
  // Columns 0 and 1 of 2 read source columns 0 * 4 / 2 = 0 and 1 * 4 / 2 = 2, and both rows read
  // the only source row, which gives 1, 3, 1, 3. The source is overwritten here, so the result has
  // to be complete before it is written back.
  view3.resize(2, 2, 1, 1, 1);
  EXPECT_TRUE(view3._is_shared && view3._data == owner._data);
  EXPECT_TRUE(same_image(view3, values<int>(2, 2, 1, 1, {1, 3, 1, 3})));
}

//----------------------------------------------------------------------
// Raw and none.
//----------------------------------------------------------------------
TEST(ResizeRaw, ValuesKeepTheirBufferPosition) {
  const Lumo<short> sq = values<short>(2, 2, 1, 1, {1, 2, 3, 4});
  EXPECT_EQ(row(sq.get_resize(4, 1, 1, 1, -1)), (std::vector<double>{1, 2, 3, 4}));
  // Shrinking cuts the tail of the buffer; growing, on the next line, fills the new tail with
  // zeros.
  EXPECT_EQ(row(line<short>({1, 2, 3}).get_resize(2, 1, 1, 1, -1)), (std::vector<double>{1, 2}));
  EXPECT_EQ(row(line<short>({1, 2}).get_resize(3, 1, 1, 1, -1)), (std::vector<double>{1, 2, 0}));
  // Positions are those in the buffer, not coordinates: the value 3 was at (0,1) in the 2 x 2
  // image and is at (2,0) in the 3 x 3 one. The 5 values after the source are zero.
  const Lumo<short> r = sq.get_resize(3, 3, 1, 1, -1);
  EXPECT_EQ(row(r), (std::vector<double>{1, 2, 3, 4, 0, 0, 0, 0, 0}));
}

TEST(ResizeNone, PlacementCases) {
  struct Case { std::vector<double> src; int width; unsigned int boundary; float cx; std::vector<double> expected; };
  // The source starts at the centering times the difference of widths, cut to an integer: from 2
  // to 5 at 0.5 gives 1.5, so it starts at column 1. Around it boundary 0 puts zeros, 1 repeats
  // the edge, 2 repeats the whole row and 3 mirrors it with the edge value doubled. Code 7 acts as
  // 0.
  const Case cases[] = {
      {{1, 2}, 4, 0, 0.5f, {0, 1, 2, 0}},
      {{1, 2}, 4, 0, 1, {0, 0, 1, 2}},
      {{1, 2}, 4, 7, 1, {0, 0, 1, 2}},
      {{1, 2}, 5, 1, 0.5f, {1, 1, 2, 2, 2}},
      {{1, 2, 3}, 7, 2, 0.5f, {2, 3, 1, 2, 3, 1, 2}},
      {{1, 2, 3}, 7, 3, 0.5f, {2, 1, 1, 2, 3, 3, 2}},
      {{1, 2, 3}, 11, 3, 0, {1, 2, 3, 3, 2, 1, 1, 2, 3, 3, 2}},
      {{1, 2, 3}, 8, 2, 1, {2, 3, 1, 2, 3, 1, 2, 3}},
  };
  for (const Case &c : cases) {
    Lumo<float> src((unsigned int)c.src.size());
    for (std::size_t i = 0; i < c.src.size(); ++i) src[i] = (float)c.src[i];
    EXPECT_EQ(row(src.get_resize(c.width, 1, 1, 1, 0, c.boundary, c.cx)), c.expected)
        << "boundary " << c.boundary << " centering " << c.cx;
  }
  // Shrinking (a, b, c, d) to 2: the offset truncates toward 0, whatever the boundary.
  const Lumo<float> abcd = line<float>({1, 2, 3, 4});
  // Centering 0.75 tells truncation from floor: 0.75 * (2 - 4) is -1.5, cut to -1, so the result
  // is 2, 3; floor would give 3, 4. Every result pixel lies inside the source, so the boundary has
  // no say.
  for (unsigned int b : {0U, 1U, 2U, 3U, 9U}) {
    EXPECT_EQ(row(abcd.get_resize(2, 1, 1, 1, 0, b, 0)), (std::vector<double>{1, 2}));
    EXPECT_EQ(row(abcd.get_resize(2, 1, 1, 1, 0, b, 0.5f)), (std::vector<double>{2, 3}));
    EXPECT_EQ(row(abcd.get_resize(2, 1, 1, 1, 0, b, 0.75f)), (std::vector<double>{2, 3}));
    EXPECT_EQ(row(abcd.get_resize(2, 1, 1, 1, 0, b, 1)), (std::vector<double>{3, 4}));
  }
}

// The fixture holds no state; it only carries the pixel type, and each TYPED_TEST below is run
// once for every type in the list.
template<typename T> class ResizeTyped : public ::testing::Test {};
TYPED_TEST_SUITE(ResizeTyped, lumo_test::AllPixelTypes);

// Every boundary condition at every border: all four axes at once, growing and shrinking.
TYPED_TEST(ResizeTyped, NoneMatchesTheBoundaryRules) {
  typedef TypeParam T;
  const Lumo<T> img = varied<T>(3, 4, 2, 3, 5);
  // In turn: all axes grow, all shrink, growing and shrinking are mixed, and only the channels
  // change.
  const unsigned int targets[][4] = {{7, 9, 5, 4}, {2, 3, 1, 2}, {8, 2, 3, 1}, {3, 4, 2, 7}};
  // The last set differs on each axis, so centerings handed to the wrong axis would show.
  const float centerings[][4] = {{0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f}, {1, 1, 1, 1}, {0.3f, 0.8f, 0.6f, 0.1f}};
  for (const auto &s : targets)
    for (const auto &c : centerings)
      for (unsigned int b : {0U, 1U, 2U, 3U, 4U}) {
        // Boundary 4 lies past the four conditions and stands for any unknown code.
        const Lumo<T> got = img.get_resize(s[0], s[1], s[2], s[3], 0, b, c[0], c[1], c[2], c[3]);
        EXPECT_TRUE(same_image(got, resize_reference::none(img, s, b, c)))
            << s[0] << "x" << s[1] << "x" << s[2] << "x" << s[3] << " boundary " << b << " centering " << c[0];
      }
}

TYPED_TEST(ResizeTyped, NearestMatchesTheFloorRule) {
  typedef TypeParam T;
  const Lumo<T> img = varied<T>(5, 3, 2, 3, 7);
  // The third target changes only the height and the fourth keeps a single pixel, so axes that
  // keep their size are covered next to those that change.
  const unsigned int targets[][4] = {{7, 2, 3, 5}, {2, 5, 1, 2}, {5, 7, 2, 3}, {1, 1, 1, 1}, {11, 3, 2, 1}};
  for (const auto &s : targets) {
    // On each axis the reference reads source position floor(i * source size / target size).
    const Lumo<T> expected = resize_reference::nearest(img, s);
    // Neither the boundary nor the centering matters.
    EXPECT_TRUE(same_image(img.get_resize(s[0], s[1], s[2], s[3], 1), expected));
    EXPECT_TRUE(same_image(img.get_resize(s[0], s[1], s[2], s[3], 1, 3, 1, 0.5f, 0.2f, 1), expected));
  }
}

// Results larger than the caches take another way out (each row made once, then streamed): odd
// widths, so that rows start anywhere in a line, by a factor of 2, at the same width and another.
TYPED_TEST(ResizeTyped, NearestOfALargeResultMatchesTheFloorRule) {
  typedef TypeParam T;
  // rows is chosen so that even the narrowest result, w wide with s channels, exceeds 17 MiB for
  // every type. With one-byte pixels 17825792 / 2002 is 8903, plus 1 gives 8904 rows and 17825808
  // bytes.
  const unsigned int w = 1001, s = 2, rows = (unsigned int)((17u << 20) / sizeof(T) / (w * s) + 1);
  // The source has about a third of the rows, so a source row serves about three result rows in
  // succession.
  const Lumo<T> img = varied<T>(w, rows / 3 + 1, 1, s, 13);
  for (const unsigned int sx : {2 * w, w, 1503U}) {
    const Lumo<T> got = img.get_resize((int)sx, (int)rows, 1, (int)s, 1);
    // The sizes are asserted, not just expected, because the loops below index got with them.
    ASSERT_EQ(got.width(), (int)sx);
    ASSERT_EQ(got.height(), (int)rows);
    for (unsigned int c = 0; c < s; ++c)
      for (unsigned int y = 0; y < rows; ++y) {
        const unsigned int sy = (unsigned int)((std::uint64_t)y * img.height() / rows);
        // The floor rule is written out here and the test stops at the first wrong pixel; an
        // expectation per pixel would add a cost, and possibly a message, for millions of values.
        for (unsigned int x = 0; x < sx; ++x)
          if (!(got(x, y, 0, c) == img((unsigned int)((std::uint64_t)x * w / sx), sy, 0, c)))
            FAIL() << sx << "x" << rows << " at " << x << "," << y << "," << c;
      }
  }
}

TYPED_TEST(ResizeTyped, GridMatchesTheStageRules) {
  typedef TypeParam T;
  const Lumo<T> img = varied<T>(5, 3, 2, 3, 11);
  // Each target mixes axes that grow, where the source layers are spread out among zeros, with
  // axes that shrink, where layers are picked as by nearest, or that keep their size.
  const unsigned int targets[][4] = {{8, 2, 3, 5}, {2, 7, 1, 4}, {9, 3, 2, 3}, {5, 3, 5, 1}};
  const float centerings[][4] = {{0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f}, {1, 1, 1, 1}, {0.25f, 0.75f, 0.1f, 0.9f}};
  for (const auto &s : targets)
    for (const auto &c : centerings)
      EXPECT_TRUE(same_image(img.get_resize(s[0], s[1], s[2], s[3], 4, 0, c[0], c[1], c[2], c[3]),
                             resize_reference::grid(img, s, c)))
          << s[0] << "x" << s[1] << "x" << s[2] << "x" << s[3] << " centering " << c[0];
}

//----------------------------------------------------------------------
// Nearest and grid cases.
//----------------------------------------------------------------------
TEST(ResizeNearest, SourceColumns) {
  struct Case { unsigned int from, to; std::vector<double> columns; };
  // Column x of the result reads floor(x * from / to). For 5 to 2 that is 0 and 5 / 2 = 2; for 7
  // to 3 it is 0, 2 and 4, so the last source column need not appear.
  const Case cases[] = {{2, 5, {0, 0, 0, 1, 1}}, {3, 4, {0, 0, 1, 2}}, {4, 3, {0, 1, 2}},
                        {5, 2, {0, 2}},          {7, 3, {0, 2, 4}},    {6, 1, {0}},
                        {1, 4, {0, 0, 0, 0}}};
  for (const Case &c : cases) {
    Lumo<int> src(c.from);
    // Each source pixel holds its own column number, so the result lists the columns that were
    // read.
    for (unsigned int i = 0; i < c.from; ++i) src[i] = (int)i;
    EXPECT_EQ(row(src.get_resize((int)c.to, 1, 1, 1, 1)), c.columns) << c.from << " -> " << c.to;
  }
  // One channel spread to three.
  const Lumo<unsigned char> grey = lumo_test::numbered<unsigned char>(4, 3);
  // No code is given, so this also covers the default interpolation. All three channels read
  // floor(c * 1 / 3) = 0, the grey one.
  const Lumo<unsigned char> rgb = grey.get_resize(-100, -100, 1, 3);
  ASSERT_EQ(rgb.spectrum(), 3);
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(same_image(rgb.get_channels(c, c), grey));
}

TEST(ResizeGrid, PlacementCases) {
  struct Case { unsigned int from, to; float centering; std::vector<double> expected; };
  // The centering slides the source pixels within their gaps. A single value grown to 4 lands in
  // column 0, 1, 2, 2 and 3 for centerings 0, 0.25, 0.5, 0.75 and 1. The last case shrinks from 5
  // to 2, where 0.7 has no effect and the nearest columns 0 and 2 are taken.
  const Case cases[] = {
      {2, 5, 0, {1, 0, 0, 2, 0}},       {2, 5, 0.5f, {0, 1, 0, 0, 2}},     {2, 5, 1, {0, 0, 1, 0, 2}},
      {1, 4, 0, {1, 0, 0, 0}},          {1, 4, 0.25f, {0, 1, 0, 0}},       {1, 4, 0.5f, {0, 0, 1, 0}},
      {1, 4, 0.75f, {0, 0, 1, 0}},      {1, 4, 1, {0, 0, 0, 1}},           {1, 5, 0.75f, {0, 0, 0, 1, 0}},
      {1, 5, 1, {0, 0, 0, 0, 1}},       {4, 8, 0, {1, 0, 2, 0, 3, 0, 4, 0}}, {4, 8, 0.25f, {0, 1, 0, 2, 0, 3, 0, 4}},
      {3, 4, 0, {1, 0, 2, 3}},          {3, 4, 0.5f, {0, 1, 2, 3}},        {5, 2, 0.7f, {1, 3}},
  };
  for (const Case &c : cases) {
    Lumo<unsigned int> src(c.from);
    // Values start at 1 so that a zero in the result can only be a gap.
    for (unsigned int i = 0; i < c.from; ++i) src[i] = i + 1;
    EXPECT_EQ(row(src.get_resize((int)c.to, 1, 1, 1, 4, 0, c.centering)), c.expected)
        << c.from << " -> " << c.to << " centering " << c.centering;
  }
  // x growing, y shrinking: the zero columns stay zero, rows are picked by nearest.
  const Lumo<float> img = values<float>(2, 3, 1, 1, {1, 2, 3, 4, 5, 6});
  // The two rows read source rows 0 and 3 / 2 = 1, that is 1, 2 and 3, 4; the third source row is
  // dropped.
  EXPECT_EQ(row(img.get_resize(4, 2, 1, 1, 4, 0, 0)), (std::vector<double>{1, 0, 2, 0, 3, 0, 4, 0}));
}

TEST(ResizeGrid, WideAxesPlaceEveryLayerOnceAndInOrder) {
  // 2 * 40000 * 60000 is past 2^32: the start value is taken in 64 bits.
  for (float centering : {0.0f, 0.5f, 1.0f}) {
    Lumo<unsigned int> src(40000);
    for (unsigned int i = 0; i < 40000; ++i) src[i] = i + 1;
    const Lumo<unsigned int> res = src.get_resize(60000, 1, 1, 1, 4, 0, centering);
    // Skipping the gaps, the values must come as 1, 2, 3 and so on. Ending at 40001 shows that
    // none of the 40000 was lost at the end of the row.
    unsigned int next = 1;
    for (unsigned int v : res)
      if (v) ASSERT_EQ(v, next++);
    EXPECT_EQ(next, 40001U);
    const unsigned int s[4] = {60000, 1, 1, 1};
    const float c[4] = {centering, 0, 0, 0};
    // The walk above proves order and completeness only; the comparison with the reference also
    // fixes the columns.
    EXPECT_TRUE(same_image(res, resize_reference::grid(src, s, c)));
  }
}
