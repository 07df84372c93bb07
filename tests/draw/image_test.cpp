// Drawing one image into another: clipping, opacity, conversion and overlapping sprites.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/image_fixtures.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
// Plain reference of an opaque paste: every canvas position takes the sprite value that lands there.
template<typename T>
Lumo<T> reference_paste(const Lumo<T> &canvas, const Lumo<T> &sprite, int x0, int y0, int z0, int c0) {
  // Starting from the canvas's values means positions the sprite does not reach need no further
  // work.
  Lumo<T> res(canvas, false);
  for (int c = 0; c < canvas.spectrum(); ++c)
    for (int z = 0; z < canvas.depth(); ++z)
      for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
          // The positions tested include INT_MIN, and 0 - INT_MIN does not fit in an int, so each
          // coordinate is widened before the subtraction.
          const long sx = (long)x - x0, sy = (long)y - y0, sz = (long)z - z0, sc = (long)c - c0;
          if (sx >= 0 && sx < sprite.width() && sy >= 0 && sy < sprite.height() && sz >= 0 && sz < sprite.depth() &&
              sc >= 0 && sc < sprite.spectrum())
            res(x, y, z, c) = sprite((unsigned)sx, (unsigned)sy, (unsigned)sz, (unsigned)sc);
        }
  return res;
}
}  // namespace

template<typename T> class DrawImageTyped : public ::testing::Test {};
TYPED_TEST_SUITE(DrawImageTyped, AllPixelTypes);

TYPED_TEST(DrawImageTyped, OpaquePasteMatchesReferenceAtEveryClipping) {
  typedef TypeParam T;
  const Lumo<T> canvas = numbered<T>(7, 5, 3, 2, 3);
  // Against the 7x5x3x2 canvas, these sprites are smaller, of equal size, and larger along every
  // axis.
  const Lumo<T> sprites[] = {numbered<T>(3, 4, 2, 2, 11), numbered<T>(7, 5, 3, 2, 29), numbered<T>(9, 6, 4, 3, 5)};
  // Whether a position misses the canvas depends on the sprite: at x = -8 the widths 3 and 7 fall
  // outside, while width 9 still covers column 0. At INT_MAX, adding the sprite's width to the
  // position would overflow an int, so clipping has to cope with that.
  const int positions[][4] = {{0, 0, 0, 0},   {2, 1, 1, 1},   {-2, -1, 0, 0},  {5, 3, 2, 1},  {-8, 0, 0, 0},
                              {7, 0, 0, 0},   {0, 5, 0, 0},   {0, 0, -3, 0},   {0, 0, 0, 2},  {-1, -1, -1, -1},
                              {6, 4, 2, 1},   {INT_MIN, 0, 0, 0}, {INT_MAX, 0, 0, 0}, {0, INT_MIN, 0, 0}};
  for (const Lumo<T> &sprite : sprites)
    for (const auto &p : positions) {
      Lumo<T> img(canvas);
      img.draw_image(p[0], p[1], p[2], p[3], sprite);
      EXPECT_TRUE(same_image(img, reference_paste(canvas, sprite, p[0], p[1], p[2], p[3])))
          << sprite.width() << " at " << p[0] << "," << p[1] << "," << p[2] << "," << p[3];
    }
}

TYPED_TEST(DrawImageTyped, EmptyCanvasOrSpriteWithoutBufferChangesNothing) {
  typedef TypeParam T;
  Lumo<T> empty;
  // The canvas must stay empty and not take on the sprite's size.
  empty.draw_image(0, 0, 0, 0, numbered<T>(3, 3));
  EXPECT_TRUE(empty.is_empty());
  Lumo<T> img = numbered<T>(3, 3), before(img);
  img.draw_image(0, 0, 0, 0, Lumo<T>());
  EXPECT_TRUE(same_image(img, before));
}

TEST(DrawImage, SpriteOverlappingTheCanvasIsReadAsItWas) {
  Lumo<int> row = values<int>(4, 1, 1, 1, {1, 2, 3, 4});
  // The canvas is its own sprite, shifted by one. Copying forward in place would read values
  // already overwritten and give 1, 1, 1, 1.
  row.draw_image(1, 0, 0, 0, row);
  EXPECT_TRUE(same_image(row, values<int>(4, 1, 1, 1, {1, 1, 2, 3})));

  // A shared view of the canvas's own first row, drawn one row down.
  Lumo<int> img = values<int>(3, 3, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  // Rows 0 and 1 both move down. Row 2 must receive 4, 5, 6, the contents of row 1 before 1, 2, 3
  // was written over it.
  img.draw_image(0, 1, 0, 0, img.get_shared_rows(0, 1));
  EXPECT_TRUE(same_image(img, values<int>(3, 3, 1, 1, {1, 2, 3, 1, 2, 3, 4, 5, 6})));
}

TEST(DrawImage, OpacityBlendsAddsOrLeaves) {
  const Lumo<float> canvas(3, 1, 1, 1, 10.f), sprite(3, 1, 1, 1, 4.f);
  // Opacities 1 and 2 both copy the sprite, without the extrapolation a mask weight above the
  // maximum gives. Opacity 0.5 mixes 2 + 5 = 7, while negative ones keep the whole canvas and add:
  // 10 + 0.5 * 4 = 12 at -0.5.
  const struct { float opacity, expected; } cases[] = {{2, 4}, {1, 4}, {0, 10}, {0.5f, 7}, {-1, 14}, {-0.5f, 12}};
  for (const auto &k : cases) {
    Lumo<float> img(canvas);
    img.draw_image(0, 0, 0, 0, sprite, k.opacity);
    for (float v : img) EXPECT_FLOAT_EQ(v, k.expected) << "opacity " << k.opacity;
  }
}

// Opacity -1 adds the sprite over the overlap only, and a sprite sharing the canvas's memory adds
// what it held before the first value changed.
TEST(DrawImage, AddingASprite) {
  // raised holds the indices, y * 5 + x, that the 3x3 sprite reaches. At (-1, -1) only its lower
  // right 2x2 part is visible, which gives 0, 1, 5 and 6. An empty list means the sprite misses
  // the canvas.
  const struct { int x, y; std::vector<float> raised; } cases[] = {
      {-1, -1, {0, 1, 5, 6}}, {4, 4, {24}}, {5, 0, {}}, {0, 5, {}}, {-3, 0, {}}, {2, 1, {7, 8, 9, 12, 13, 14, 17, 18, 19}}};
  for (const auto &k : cases) {
    SCOPED_TRACE(::testing::Message() << k.x << "," << k.y);
    Lumo<float> img(5, 5, 1, 1, 2.0f);
    img.draw_image(k.x, k.y, 0, 0, Lumo<float>(3, 3, 1, 1, 1.0f), -1);
    for (int i = 0; i < 25; ++i)
      EXPECT_EQ(img[i], std::count(k.raised.begin(), k.raised.end(), (float)i) ? 3.0f : 2.0f) << "at " << i;
  }
  Lumo<float> img = numbered<float>(4, 3, 1, 2), copy(img, false);
  // The expected image comes from separate copies of both canvas and sprite, so no write can alter
  // what is read.
  const Lumo<float> expected = Lumo<float>(img, false).draw_image(1, 1, 0, 0, Lumo<float>(img.get_shared_rows(0, 1), false), -1);
  img.draw_image(1, 1, 0, 0, img.get_shared_rows(0, 1), -1);
  EXPECT_TRUE(same_image(img, expected));
  // Without this check, a draw that changed nothing would pass the comparison above, because both
  // sides would equal the start.
  EXPECT_FALSE(same_image(img, copy));
}

TEST(DrawImage, ByteCanvasTruncatesAndWraps) {
  Lumo<unsigned char> img(2, 1, 1, 1, 250);
  // 250 + 10 = 260 does not fit in a byte and wraps to 260 - 256 = 4 instead of stopping at 255.
  img.draw_image(0, 0, 0, 0, Lumo<unsigned char>(2, 1, 1, 1, 10), -1);
  EXPECT_EQ(img[0], 4);
  Lumo<unsigned char> half(1, 1, 1, 1, 255);
  // Half of 255 is 127.5, and the fraction is dropped, not rounded up.
  half.draw_image(0, 0, 0, 0, Lumo<unsigned char>(1, 1, 1, 1, 0), 0.5f);
  EXPECT_EQ(half[0], 127);
  // Opaque copies of another type follow the one conversion rule.
  Lumo<unsigned char> conv(2, 1, 1, 1, 0);
  // 300.7 is cut to 300 and wraps to 300 - 256 = 44, and -1 wraps to 255.
  conv.draw_image(0, 0, 0, 0, values<float>(2, 1, 1, 1, {300.7, -1}));
  EXPECT_EQ(conv[0], 44);
  EXPECT_EQ(conv[1], 255);
}

TEST(DrawImage, OtherSpriteTypesConvert) {
  Lumo<float> img(3, 2, 1, 1, 0.f);
  // 1e-40 is below the smallest normal float, so it must survive as a subnormal and not be flushed
  // to zero.
  const Lumo<double> d = values<double>(3, 2, 1, 1, {0.1, 1e-40, 3, 4, 5, 6});
  img.draw_image(0, 0, 0, 0, d);
  EXPECT_EQ(img[0], (float)0.1);
  EXPECT_EQ(img[1], (float)1e-40);
  Lumo<float> part(4, 2, 1, 1, -1.f);
  // Row 1 of the canvas starts at index 4, so the two values land at 5 and 6.
  part.draw_image(1, 1, 0, 0, values<int>(2, 1, 1, 1, {7, 8}));
  EXPECT_TRUE(same_image(part, values<float>(4, 2, 1, 1, {-1, -1, -1, -1, -1, 7, 8, -1})));
  Lumo<float> blend(1, 1, 1, 1, 10.f);
  blend.draw_image(0, 0, 0, 0, values<unsigned char>(1, 1, 1, 1, {20}), 0.5f);
  EXPECT_FLOAT_EQ(blend[0], 15);
}

TEST(DrawImage, ChannelOffsetAndLargerSprite) {
  Lumo<int> img(2, 1, 1, 3, 0);
  // Sprite channels 0 and 1 land in canvas channels 1 and 2, and the third, holding 3, is cut off.
  img.draw_image(0, 0, 0, 1, values<int>(2, 1, 1, 3, {1, 1, 2, 2, 3, 3}));
  EXPECT_TRUE(same_image(img, values<int>(2, 1, 1, 3, {0, 0, 1, 1, 2, 2})));
  Lumo<int> small(2, 2, 1, 1, 0);
  // Clipping the width must still step through the sprite by its own row length of 3: the second
  // row starts at 4, not at 3.
  small.draw_image(0, 0, 0, 0, values<int>(3, 3, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(same_image(small, values<int>(2, 2, 1, 1, {1, 2, 4, 5})));
}

TEST(DrawImage, SharedCanvasReceivesTheValuesInItsMemory) {
  Lumo<float> base(4, 2, 1, 1, 0.f);
  Lumo<float> view = base.get_shared_rows(1, 1);
  view.draw_image(0, 0, 0, 0, Lumo<float>(4, 1, 1, 1, 5.f));
  EXPECT_TRUE(view.is_shared());
  // The view must still point at the start of row 1 in base, since a draw that moved it to a new
  // buffer would leave base at 0.
  EXPECT_EQ(view.data(), base.data(4));
  EXPECT_TRUE(same_image(base, values<float>(4, 2, 1, 1, {0, 0, 0, 0, 5, 5, 5, 5})));
}
