// Box erosion and dilation: the clipped-window extremum against a plain window scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// The extremum of the clipped window of every position, one axis at a time, straight from the
// window's definition: erosion [p - (s - s/2 - 1), p + s/2], dilation [p - s/2, p + s - s/2 - 1].
Lumo<float> plain_box(const Lumo<float> &img, const unsigned int sx, const unsigned int sy, const unsigned int sz,
                      const bool is_dilation) {
  Lumo<float> res(img, false);
  const unsigned int sizes[3] = {sx, sy, sz};
  for (int axis = 0; axis < 3; ++axis) {
    // Size 0 counts as 1, a window of the voxel alone. Signed arithmetic lets the bounds fall
    // below 0 before they are clipped. An even size reaches one further on one side: for 4,
    // erosion takes 1 before and 2 after, dilation 2 before and 1 after.
    const long s = std::max(1U, sizes[axis]);
    const long before = is_dilation ? s / 2 : s - s / 2 - 1, after = is_dilation ? s - s / 2 - 1 : s / 2;
    // Each axis reads from a copy, because later windows on a line must see the values from before
    // this pass, while the next axis must start from its result.
    const Lumo<float> src(res, false);
    for (int c = 0; c < img.spectrum(); ++c)
      for (int z = 0; z < img.depth(); ++z)
        for (int y = 0; y < img.height(); ++y)
          for (int x = 0; x < img.width(); ++x) {
            const int p[3] = {x, y, z};
            const long L = axis == 0 ? img.width() : axis == 1 ? img.height() : img.depth();
            bool any = false;
            float m = 0;
            // Clipping shortens the window at the borders and makes up no values outside: eroding
            // by 4 at position 0 scans only 0 to 2.
            for (long q = std::max(0L, p[axis] - before); q <= std::min(L - 1, p[axis] + after); ++q) {
              int r[3] = {x, y, z};
              r[axis] = (int)q;
              const float v = src(r[0], r[1], r[2], c);
              if (std::isnan(v)) continue;
              // The first number is taken whatever its value, so the initial 0 of m never leaks
              // into the result.
              if (!any || (is_dilation ? v > m : v < m)) m = v;
              any = true;
            }
            // NaN comes back only where the clipped window held nothing else.
            res(x, y, z, c) = any ? m : std::numeric_limits<float>::quiet_NaN();
          }
  }
  return res;
}

// The by-value parameter gives the in-place erode an image it may modify, so tests can pass const
// images. The default sizes of 1 leave y and z as they are.
Lumo<float> eroded(Lumo<float> img, unsigned int sx, unsigned int sy = 1, unsigned int sz = 1) {
  return img.erode(sx, sy, sz);
}
Lumo<float> dilated(Lumo<float> img, unsigned int sx, unsigned int sy = 1, unsigned int sz = 1) {
  return img.dilate(sx, sy, sz);
}

// A flag picks the operation, so one loop can cover both, and calls can be nested to run the axes
// one after the other.
template<typename T>
Lumo<T> boxed(Lumo<T> img, const unsigned int sx, const unsigned int sy, const unsigned int sz, const bool is_dilation) {
  return is_dilation ? img.dilate(sx, sy, sz) : img.erode(sx, sy, sz);
}

// Against the plain windows, on one shape and one size per axis.
void expect_plain_windows(const unsigned int w, const unsigned int h, const unsigned int d, const unsigned int s,
                          const unsigned int sx, const unsigned int sy, const unsigned int sz) {
  const std::string what = format("%ux%ux%ux%u by %u,%u,%u", w, h, d, s, sx, sy, sz);
  // The seed depends only on shape and sizes, so a failure can be repeated from its message: 37x1
  // by 2,1,1 gives 4847 + 7 + 2 + 3 + 1 = 4860.
  const Lumo<float> img = varied<float>(w, h, d, s, w * 131 + h * 7 + sx + sy * 3 + sz);
  for (const bool is_dilation : {false, true}) {
    const char *const name = is_dilation ? "dilate " : "erode ";
    EXPECT_TRUE(same_values(boxed(img, sx, sy, sz, is_dilation), plain_box(img, sx, sy, sz, is_dilation)))
        << name << what;
  }
}

}  // namespace

TEST(BoxMorphology, RowsGiveTheirWindowExtremes) {
  struct Case {
    bool is_dilation;
    unsigned int size;
    std::vector<double> in, out;
  };
  // Expected rows are worked out by hand, independently of plain_box. Eroding by 2 looks at a
  // value and the one after it, so 4 2 7 1 9 gives 2 2 1 1 9; dilating by 2 looks at the one
  // before, giving 4 4 7 7 9. The size of 12 exceeds its line of 4, so every window holds the
  // whole line.
  const Case cases[] = {
      {false, 2, {4, 2, 7, 1, 9}, {2, 2, 1, 1, 9}},
      {true, 2, {4, 2, 7, 1, 9}, {4, 4, 7, 7, 9}},
      {false, 2, {3, 1, 2}, {1, 1, 2}},
      {true, 2, {3, 1, 2}, {3, 3, 2}},
      {false, 3, {5, 3, 4, 8}, {3, 3, 3, 4}},
      {true, 3, {5, 3, 4, 8}, {5, 5, 8, 8}},
      {false, 3, {2, 6, 9}, {2, 2, 6}},
      {true, 3, {2, 6, 9}, {6, 9, 9}},
      {false, 5, {9, 8, 1, 7, 6, 5, 4}, {1, 1, 1, 1, 1, 4, 4}},
      {true, 4, {0, 3, 1, 2, 8, 1}, {3, 3, 3, 8, 8, 8}},
      {false, 4, {0, 3, 1, 2, 8, 1}, {0, 0, 1, 1, 1, 1}},
      {false, 12, {5, 2, 9, 4}, {2, 2, 2, 2}},
  };
  for (const Case &c : cases) {
    // Only the shape counts here; the loop below writes every value.
    Lumo<float> img = values<float>((unsigned int)c.in.size(), 1, 1, 1, {});
    for (std::size_t i = 0; i < c.in.size(); ++i) img[i] = (float)c.in[i];
    if (c.is_dilation) img.dilate(c.size, 1);
    else img.erode(c.size, 1);
    EXPECT_EQ(row(img), c.out) << (c.is_dilation ? "dilate " : "erode ") << c.size;
  }
}

// A line no longer than the window plus one used to be set to its extremum as a whole, so a value
// changed with the image's size.
TEST(BoxMorphology, ShortLinesKeepTheirClippedWindows) {
  // The clipped windows are {1,5}, {1,5,3} and {5,3}, so the last value is 3; the minimum of the
  // whole line would make it 1.
  EXPECT_EQ(row(eroded(line<float>({1, 5, 3}), 3)), std::vector<double>({1, 1, 3}));
  EXPECT_EQ(row(dilated(line<float>({1, 5, 3}), 2)), std::vector<double>({1, 5, 5}));
  EXPECT_EQ(row(eroded(line<float>({4, 6, 2}), 2)), std::vector<double>({4, 2, 2}));
  // The ranges cross, so windows shorter than, equal to and longer than the line all occur,
  // including the lengths just around the window size.
  for (unsigned int length = 1; length <= 13; ++length)
    for (unsigned int size = 2; size <= 15; ++size)
      for (const bool is_dilation : {false, true}) {
        const Lumo<float> img = varied<float>(length, 1, 1, 1, length * 31 + size);
        // The operation works in place, so it gets an unshared copy and img stays intact as the
        // input of plain_box.
        Lumo<float> res(img, false);
        if (is_dilation) res.dilate(size, 1);
        else res.erode(size, 1);
        EXPECT_TRUE(same_values(res, plain_box(img, size, 1, 1, is_dilation)))
            << (is_dilation ? "dilate " : "erode ") << size << " on " << length;
      }
}

TEST(BoxMorphology, MatchesPlainWindowsOnEveryAxis) {
  struct Case {
    unsigned int w, h, d, s, sx, sy, sz;
  };
  // Besides ordinary sizes, these hold a size of 0, windows longer than their axis (40 on a width
  // of 31) and axes of length 1 with a larger window, where clipping must leave the values alone.
  const Case cases[] = {
      {17, 13, 1, 3, 4, 5, 9}, {9, 11, 7, 2, 3, 2, 6}, {1, 19, 5, 1, 8, 7, 3},
      {23, 1, 1, 2, 0, 9, 9}, {5, 6, 23, 1, 1, 1, 11}, {31, 3, 2, 1, 40, 2, 3}, {131, 37, 3, 1, 3, 5, 2},
  };
  for (const Case &c : cases)
    for (const bool is_dilation : {false, true}) {
      const Lumo<float> img = varied<float>(c.w, c.h, c.d, c.s, c.w * 7 + c.sz);
      Lumo<float> res(img, false);
      if (is_dilation) res.dilate(c.sx, c.sy, c.sz);
      else res.erode(c.sx, c.sy, c.sz);
      EXPECT_TRUE(same_values(res, plain_box(img, c.sx, c.sy, c.sz, is_dilation)))
          << c.w << "x" << c.h << "x" << c.d << "x" << c.s << " by " << c.sx << "," << c.sy << "," << c.sz;
    }
}

// Every window up to 9 and a few large ones, on each axis alone and together, on odd sizes: rows,
// planes, volumes, lines across several strips of the column passes and images that go parallel.
TEST(BoxMorphology, FastPassesMatchPlainWindows) {
  for (unsigned int size = 2; size <= 9; ++size) {
    expect_plain_windows(37, 1, 1, 2, size, 1, 1);
    expect_plain_windows(29, 23, 1, 3, size, size, 1);
    expect_plain_windows(13, 11, 9, 1, size, size, size);
    // With a width of 1 the x size must have no effect, so this checks the y pass on a single
    // column.
    expect_plain_windows(1, 31, 1, 1, size, size, 1);
    expect_plain_windows(3, 5, 27, 1, 1, 1, size);
  }
  struct Case {
    unsigned int w, h, d, s, sx, sy, sz;
  };
  // Some windows outgrow their axis here, such as 64 on 61 rows or 100 on 6x3. Others pair very
  // wide rows with a y pass alone, or with both passes.
  const Case cases[] = {
      {41, 19, 1, 1, 16, 21, 1}, {45, 33, 1, 1, 33, 1, 1}, {7, 61, 1, 2, 1, 64, 1}, {11, 9, 27, 1, 21, 3, 25},
      {2101, 5, 1, 1, 1, 5, 1},  {2101, 7, 1, 1, 3, 21, 1}, {6, 3, 1, 1, 100, 100, 1}, {1031, 523, 1, 1, 5, 4, 1},
      {61, 400, 1, 2, 9, 21, 1}, {17, 300, 3, 1, 2, 3, 2},
      {133, 41, 5, 1, 21, 8, 3},
  };
  for (const Case &c : cases) expect_plain_windows(c.w, c.h, c.d, c.s, c.sx, c.sy, c.sz);
}

TEST(BoxMorphology, NaNTakesNoPartUnlessAlone) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Infinities are ordinary numbers, NaN is not. Position 3 sees three NaN and stays NaN; position
  // 4 sees two NaN and -inf, so even dilation gives -inf there.
  const Lumo<float> img = line<float>({nan, 3, nan, nan, nan, -inf, 2});
  EXPECT_TRUE(same_values(eroded(img, 3), line<float>({3, 3, 3, nan, -inf, -inf, -inf})));
  EXPECT_TRUE(same_values(dilated(img, 3), line<float>({3, 3, 3, nan, -inf, 2, 2})));
  Lumo<float> specials = varied<float>(37, 5, 3, 2, 9);
  // Among multiples of 7, those not divisible by 3 become NaN; the rest alternate by parity: 0
  // gives -inf, 7 and 14 NaN, 21 inf and 42 -inf.
  for (std::uint64_t k = 0; k < specials.size(); k += 7) specials[k] = k % 3 ? nan : k % 2 ? inf : -inf;
  EXPECT_TRUE(same_values(eroded(specials, 3, 4, 2), plain_box(specials, 3, 4, 2, false)));
  EXPECT_TRUE(same_values(dilated(specials, 6, 1, 3), plain_box(specials, 6, 1, 3, true)));
  // One NaN or -0 in a single row, found by the x pass or, with no x pass, before the others.
  for (const float special : {nan, -0.0f}) {
    Lumo<float> one = varied<float>(23, 17, 3, 1, 11);
    // Scattered zeros give the -0 something to tie with, since 0 and -0 compare equal.
    for (std::uint64_t k = 0; k < one.size(); k += 5) one[k] = 0.0f;
    one(7, 9, 1) = special;
    for (const unsigned int sx : {1U, 4U})
      for (const bool is_dilation : {false, true})
        EXPECT_TRUE(same_values(boxed(one, sx, 5, 3, is_dilation), plain_box(one, sx, 5, 3, is_dilation)))
            << special << " by " << sx << (is_dilation ? " dilate" : " erode");
  }
}

// Both passes at once give the bits of one pass after the other, signed zeros included: NaN and
// -0 in some bands of rows, in the rows a band shares with its neighbours, or nowhere.
TEST(BoxMorphology, PassesTogetherGiveTheBitsOfPassesApart) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    unsigned int w, h, sx, sy;
    std::vector<unsigned int> nan_rows, zero_rows;
  };
  // NaN rows 0 and 199 are the first and last of their image, and the case without special rows
  // checks plain numbers.
  const Case cases[] = {
      {37, 300, 4, 9, {70}, {127, 128, 200}}, {37, 300, 5, 9, {}, {}},   {29, 400, 3, 21, {}, {159, 160}},
      {31, 200, 2, 2, {0, 199}, {64}},        {13, 190, 7, 6, {}, {10}}, {1031, 523, 5, 4, {100}, {300}},
  };
  for (const Case &c : cases) {
    Lumo<float> img = varied<float>(c.w, c.h, 1, 2, c.w + c.h);
    for (const unsigned int y : c.zero_rows)
      for (unsigned int x = 0; x < c.w; ++x) img(x, y, 0, x % 3 ? 0 : 1) = x % 2 ? -0.0f : 0.0f;
    for (const unsigned int y : c.nan_rows)
      for (unsigned int x = 0; x < c.w; x += 3) img(x, y, 0, 0) = nan;
    for (const bool is_dilation : {false, true}) {
      // The first call hands both sizes over at once; the second finishes x before y starts, in
      // the order the combined call must reproduce.
      const Lumo<float> together = boxed(img, c.sx, c.sy, 1, is_dilation),
                        apart = boxed(boxed(img, c.sx, 1, 1, is_dilation), 1, c.sy, 1, is_dilation);
      // The shapes are compared first because the loop uses one image's size to index both
      // buffers.
      bool same = together.is_sameXYZC(apart);
      for (std::uint64_t k = 0; same && k < together.size(); ++k)
        same = !std::memcmp(together._data + k, apart._data + k, sizeof(float));
      EXPECT_TRUE(same) << c.w << "x" << c.h << " by " << c.sx << "," << c.sy << (is_dilation ? " dilate" : " erode");
      EXPECT_TRUE(same_values(together, plain_box(img, c.sx, c.sy, 1, is_dilation)));
    }
  }
}

TEST(BoxMorphology, SizesOfOneAndEmptyImagesChangeNothing) {
  const Lumo<float> img = varied<float>(6, 5, 4, 2, 3);
  EXPECT_TRUE(same_image(eroded(img, 1, 1, 1), img));
  EXPECT_TRUE(same_image(dilated(img, 0, 0, 0), img));
  EXPECT_TRUE(same_image(eroded(img, 0, 1, 0), img));
  // On a single pixel every window is clipped to that pixel, so large sizes change nothing.
  const Lumo<float> pixel = line<float>({7});
  EXPECT_TRUE(same_image(eroded(pixel, 9, 9, 9), pixel));
  Lumo<float> none;
  EXPECT_TRUE(none.erode(5, 5, 5).is_empty());
  // A width of 1 gets no x pass, however large the size.
  const Lumo<float> column = varied<float>(1, 9, 1, 1, 4);
  EXPECT_TRUE(same_image(eroded(column, 1000000, 1), column));
  // Huge sizes cover the whole line without reaching past it.
  EXPECT_TRUE(same_values(dilated(img, ~0U, ~0U, ~0U), plain_box(img, 100, 100, 100, true)));
}

TEST(BoxMorphology, ChannelsNeverMix) {
  // Each channel holds a single 1, at x = 0, 1 and 3. If channels mixed, the 1 of the second
  // channel would lower x = 2 of the first, which must stay 9.
  const Lumo<float> img = values<float>(4, 1, 1, 3, {1, 9, 9, 9, 9, 1, 9, 9, 9, 9, 9, 1});
  EXPECT_EQ(row(eroded(img, 3)), std::vector<double>({1, 1, 9, 9, 1, 1, 1, 9, 9, 9, 1, 1}));
}
