// Sprites through a mask: the formula against a per-value reference in the six instances, channels, checks, overlaps.
#include "draw/drawing_support.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
// Pastes a sprite through a mask with draw_image and compares the canvas with a slow loop that
// works out the blend one value at a time. The two comparison templates draw random or wide
// inputs, paste into a copy, and give the untouched canvas to the reference, so the canvas must
// not change in between. The remaining tests use results worked out by hand for the formula,
// channel repetition, size check, zero maximum and shared memory.
template<typename T, typename ts, typename tm>
Lumo<T> reference_masked(const Lumo<T> &canvas, const Lumo<ts> &sprite, const Lumo<tm> &mask, int x0, int y0, int z0,
                         int c0, float opacity, float maximum) {
  typedef typename std::conditional<std::is_same<ts, double>::value, double, float>::type value_t;
  Lumo<T> res(canvas, false);
  for (int c = 0; c < (int)canvas.spectrum(); ++c)
    for (int z = 0; z < (int)canvas.depth(); ++z)
      for (int y = 0; y < (int)canvas.height(); ++y)
        for (int x = 0; x < (int)canvas.width(); ++x) {
          // Sprite coordinates of this canvas position. The range test must come before any read,
          // and it also keeps sc non-negative for the modulo that picks the mask channel.
          const int sx = x - x0, sy = y - y0, sz = z - z0, sc = c - c0;
          if (sx < 0 || sy < 0 || sz < 0 || sc < 0 || sx >= (int)sprite.width() || sy >= (int)sprite.height() ||
              sz >= (int)sprite.depth() || sc >= (int)sprite.spectrum())
            continue;
          const float a = (float)((std::conditional_t<std::is_same<tm, double>::value, double, float>)mask(
                                      sx, sy, sz, sc % mask.spectrum()) *
                                  opacity);
          // A negative weight leaves the canvas at full strength and adds to it: canvas 10, sprite
          // 20, mask 0.5, opacity -1 and maximum 1 give 0.5 * 20 + 1 * 10 = 20.
          const value_t v = ((value_t)std::fabs(a) * (value_t)sprite(sx, sy, sz, sc) +
                             ((value_t)maximum - (value_t)std::max(a, 0.0f)) * (value_t)canvas(x, y, z, c)) /
                            (value_t)maximum;
          res(x, y, z, c) = lumo::value_cast<T>(v);
        }
  return res;
}

// Offsets reach past both ends of the 9x7x2x3 canvas, so sprites get clipped or miss it. The
// opacity cycles through 1, 0.6 and -1 with n, which covers a full blend, a partial one and an
// addition.
template<typename T, typename ts, typename tm> void compare_random_pastes(float maximum) {
  shape_random rnd(41);
  for (int n = 0; n < 40; ++n) {
    const Lumo<T> canvas = varied<T>(9, 7, 2, 3, n);
    Lumo<ts> sprite = varied<ts>(rnd.in(1, 6), rnd.in(1, 5), rnd.in(1, 2), rnd.in(1, 4), n + 100);
    Lumo<tm> mask(sprite.width(), sprite.height(), sprite.depth(), rnd.in(1, 3));
    for (std::uint64_t i = 0; i < mask.size(); ++i) mask[i] = (tm)rnd.in(0, (int)maximum);
    if (std::is_floating_point<ts>::value)
      for (std::uint64_t i = 0; i < sprite.size(); ++i) sprite[i] = (ts)rnd.in(0, 255);
    const int x0 = rnd.in(-4, 8), y0 = rnd.in(-4, 6), z0 = rnd.in(-1, 1), c0 = rnd.in(-2, 2);
    const float opacity = n % 3 == 0 ? 1.0f : n % 3 == 1 ? 0.6f : -1.0f;
    Lumo<T> img(canvas);
    img.draw_image(x0, y0, z0, c0, sprite, mask, opacity, maximum);
    ASSERT_TRUE(same_image(img, reference_masked(canvas, sprite, mask, x0, y0, z0, c0, opacity, maximum))) << n;
  }
}

// Rows long enough for the vector loops and their blocks of 256, at opacities whose results leave
// the int range (the bytes then take the library's conversion) or are not numbers.
template<typename T, typename ts, typename tm> void compare_wide_pastes(float maximum) {
  shape_random rnd(43);
  const float opacities[] = {1, 0.6f, -1, -7, 3e9f, -1e30f, NAN, INFINITY};
  // The lengths fall on and around the block size: 256 fills one block, 300 leaves 44 values over
  // and 530 is two blocks plus 18. Pasting at (1, 1) leaves column 0, row 0 and two columns on the
  // right uncovered, so a write past the row's end shows up.
  for (const int width : {7, 8, 33, 255, 256, 300, 530}) {
    const Lumo<T> canvas = varied<T>(width + 3, 3, 1, 2, (std::uint64_t)width);
    Lumo<ts> sprite(width, 2, 1, 2);
    Lumo<tm> mask(width, 2, 1, 1);
    for (std::uint64_t i = 0; i < sprite.size(); ++i) sprite[i] = (ts)rnd.in(0, 255);
    for (std::uint64_t i = 0; i < mask.size(); ++i) mask[i] = (tm)rnd.in(0, (int)maximum);
    for (const float opacity : opacities) {
      Lumo<T> img(canvas);
      img.draw_image(1, 1, 0, 0, sprite, mask, opacity, maximum);
      // INFINITY times a mask value of 0 is NaN, as is any product with a NaN opacity. NaN is not
      // equal to itself under ==, which matters for how float results are compared here.
      ASSERT_TRUE(same_values(img, reference_masked(canvas, sprite, mask, 1, 1, 0, 0, opacity, maximum)))
          << width << " " << opacity;
    }
  }
}
}  // namespace

TEST(DrawImageMask, WideRowsAndExtremeOpacitiesMatchThePerValueReference) {
  compare_wide_pastes<float, float, float>(1);
  compare_wide_pastes<float, float, unsigned char>(255);
  compare_wide_pastes<float, unsigned char, float>(1);
  compare_wide_pastes<unsigned char, unsigned char, float>(1);
  compare_wide_pastes<unsigned char, unsigned char, unsigned char>(255);
  // The double sprite moves the reference to double arithmetic, and with a maximum of 2 a mask
  // value of 1 weighs one half.
  compare_wide_pastes<float, double, double>(2);
}

TEST(DrawImageMask, EverySixInstancesMatchThePerValueReference) {
  compare_random_pastes<float, float, float>(1);
  compare_random_pastes<float, float, unsigned char>(255);
  compare_random_pastes<float, unsigned char, float>(1);
  compare_random_pastes<unsigned char, unsigned char, float>(1);
  compare_random_pastes<unsigned char, unsigned char, unsigned char>(255);
  compare_random_pastes<float, double, double>(2);
}

TEST(DrawImageMask, ValuesOfTheFormula) {
  struct row {
    float canvas, sprite, mask, opacity, maximum, expected;
  };
  // Weights above the maximum are not clamped: mask 1 at opacity 2 gives 2 * 20 + (1 - 2) * 10 =
  // 30, and mask 3 gives 60 - 20 = 40.
  const row rows[] = {{5, 9, 0, 1, 1, 5},       {5, 9, 1, 1, 1, 9},     {0, 255, 128, 1, 255, 128},
                      {10, 20, 1, 2, 1, 30},    {10, 20, 0.5f, -1, 1, 20}, {10, 20, 0.25f, 1, 1, 12.5f},
                      {10, 20, 3, 1, 1, 40}};
  for (const row &r : rows) {
    Lumo<float> img(1, 1, 1, 1, r.canvas);
    img.draw_image(0, 0, 0, 0, Lumo<float>(1, 1, 1, 1, r.sprite), Lumo<float>(1, 1, 1, 1, r.mask), r.opacity, r.maximum);
    EXPECT_FLOAT_EQ(img(0, 0), r.expected) << r.mask << " " << r.opacity;
  }
}

TEST(DrawImageMask, MaskChannelsRepeat) {
  const Lumo<float> sprite = values<float>(1, 1, 1, 3, {10, 20, 30});
  Lumo<float> one(1, 1, 1, 3, 0.0f), two(1, 1, 1, 3, 0.0f), shifted(1, 1, 1, 3, 0.0f);
  one.draw_image(0, 0, 0, 0, sprite, values<float>(1, 1, 1, 1, {0.5}));
  EXPECT_EQ(row(one), std::vector<double>({5, 10, 15}));
  // The third sprite channel wraps round to mask channel 0, so 30 arrives at full weight.
  two.draw_image(0, 0, 0, 0, sprite, values<float>(1, 1, 1, 2, {1, 0.5}));
  EXPECT_EQ(row(two), std::vector<double>({10, 10, 30}));
  // The mask channel follows the sprite's channel, not the canvas's. Canvas channel 0 takes sprite
  // channel 1 at weight 0.5, giving 10, channel 1 takes 30 at weight 1, and channel 2 lies beyond
  // the sprite and stays 0.
  shifted.draw_image(0, 0, 0, -1, sprite, values<float>(1, 1, 1, 2, {1, 0.5}));
  EXPECT_EQ(row(shifted), std::vector<double>({10, 30, 0}));
}

TEST(DrawImageMask, SizeCheckComesBeforeClippingAndAfterEmptiness) {
  Lumo<float> img(4, 4, 1, 1, 0.0f);
  const Lumo<float> sprite(2, 2, 1, 3, 1.0f), wide(3, 2, 1, 1, 1.0f);
  // The sprite would land wholly outside the canvas, yet the mismatch in width still throws.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_image(100, 100, 0, 0, sprite, wide); }),
            prefix(img) + format("draw_image(): Sprite (2,2,1,3,%p) and mask (3,2,1,1,%p) have incompatible dimensions.",
                                 (void *)sprite.data(), (void *)wide.data()));
  // Channel counts may differ, even with more channels in the mask than in the sprite.
  EXPECT_NO_THROW(img.draw_image(0, 0, 0, 0, sprite, Lumo<float>(2, 2, 1, 5, 1.0f)));
  Lumo<float> empty;
  EXPECT_NO_THROW(empty.draw_image(0, 0, 0, 0, sprite, wide));
  EXPECT_NO_THROW(img.draw_image(0, 0, 0, 0, Lumo<float>(), wide));
}

TEST(DrawImageMask, MaximalMaskValueZeroDrawsNothing) {
  Lumo<float> img(3, 3, 1, 1, 7.0f);
  // The formula divides by the maximum, so these inputs would give -6 / 0 for the floats and 0 / 0
  // for the bytes. Nine values of 7 add up to 63, so the canvas is unchanged.
  img.draw_image(0, 0, 0, 0, Lumo<float>(3, 3, 1, 1, 1.0f), Lumo<float>(3, 3, 1, 1, 1.0f), 1, 0);
  EXPECT_EQ(total(img), 63);
  Lumo<unsigned char> bytes(3, 3, 1, 1, (unsigned char)7);
  bytes.draw_image(0, 0, 0, 0, Lumo<unsigned char>(3, 3, 1, 1, (unsigned char)1),
                   Lumo<unsigned char>(3, 3, 1, 1, (unsigned char)0), 1, 0);
  EXPECT_EQ(total(bytes), 63);
}

TEST(DrawImageMask, SpriteOrMaskSharingTheCanvasIsReadFirst) {
  const Lumo<float> start = values<float>(4, 1, 1, 1, {1, 2, 3, 4});
  Lumo<float> img(start);
  const Lumo<float> view(img.data(), 4, 1, 1, 1, true);
  // Reading the view while writing from left to right would spread the first value into 1, 1, 1,
  // 1.
  img.draw_image(1, 0, 0, 0, view, Lumo<float>(4, 1, 1, 1, 1.0f));
  EXPECT_EQ(row(img), std::vector<double>({1, 1, 2, 3}));
  Lumo<float> weights = values<float>(2, 1, 1, 1, {1, 0});
  const Lumo<float> mask_view(weights.data(), 2, 1, 1, 1, true);
  // The canvas is its own mask here: weight 1 takes the 5, and weight 0 keeps the canvas value 0
  // instead of the 6.
  weights.draw_image(0, 0, 0, 0, values<float>(2, 1, 1, 1, {5, 6}), mask_view);
  EXPECT_EQ(row(weights), std::vector<double>({5, 0}));
}
