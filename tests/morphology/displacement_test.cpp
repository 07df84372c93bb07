// Displacement fields: scale counts, starting fields, pinned points, translations found, messages and abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
// The hook hands out the address of this flag, so a test changes the abort state by plain
// assignment. Flag and hook outlive a test, so each test that sets them puts them back at its end.
bool abort_now = false;
bool *abort_hook(bool *) { return &abort_now; }

// A smooth blob centred at (cx, cy, cz).
Lumo<float> blob(unsigned int w, unsigned int h, unsigned int d, float cx, float cy, float cz, float sigma) {
  Lumo<float> img(w, h, d, 1);
  for (unsigned int z = 0; z < d; ++z)
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x) {
        // A planar image ignores cz, so its blob has full height in the only slice.
        const float dx = x - cx, dy = y - cy, dz = d > 1 ? z - cz : 0;
        // The peak is 100 at the centre and falls to about 60.7 at a distance of sigma, as
        // exp(-1/2) is about 0.607.
        img(x, y, z) = 100 * std::exp(-(dx * dx + dy * dy + dz * dz) / (2 * sigma * sigma));
      }
  return img;
}

// Takes the median of one field component away from the borders, so a few stray vectors cannot
// shift the result as they would a mean. The margin must leave at least one pixel, because the
// middle element is read unconditionally.
float median_of(const Lumo<float> &field, unsigned int c, unsigned int margin) {
  std::vector<float> v;
  // An image of depth 1 has its only slice read without a margin. For x and y the margin is added
  // to the index, not subtracted from the size, which keeps the unsigned comparison from wrapping.
  for (unsigned int z = field._depth > 1 ? margin : 0; z < (field._depth > 1 ? field._depth - margin : 1); ++z)
    for (unsigned int y = margin; y + margin < field._height; ++y)
      for (unsigned int x = margin; x + margin < field._width; ++x) v.push_back(field(x, y, z, c));
  // Only the middle element needs its sorted place, so a full sort is not needed. For an even
  // count this is the upper of the two middle values.
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}
}  // namespace

TEST(Displacement, EmptyInputsGiveACopyOfTheInstance) {
  const Lumo<float> empty;
  // The precision of -5 would be rejected for images with pixels, so this also fixes that
  // emptiness is decided before the arguments are checked.
  EXPECT_TRUE(empty.get_displacement(Lumo<float>(3, 3, 1, 1, 1.0f), -1, -5).is_empty());
  const Lumo<float> img = varied<float>(6, 5, 1, 2, 3);
  // Here the source is empty, and neither the bad precision nor the 1x1 guide that does not fit
  // may raise an error.
  const Lumo<float> copy = img.get_displacement(empty, 1, -5, 3, 10, false, Lumo<float>(1, 1, 1, 1, 0.0f));
  EXPECT_TRUE(same_image(copy, img));
  // The result must own a separate buffer, or changing it would change the instance.
  EXPECT_NE(copy._data, img._data);
  EXPECT_FALSE(copy._is_shared);
}

TEST(Displacement, Messages) {
  Lumo<float> img(12, 10, 1, 1, 0.0f);
  // Each guide is wrong in one way: narrow_guide has the right size but one channel where a planar
  // field needs two, wide_guide has enough channels but is one column too wide.
  const Lumo<float> other(12, 10, 1, 2, 0.0f), narrow_guide(12, 10, 1, 1, 0.0f), wide_guide(13, 10, 1, 3, 0.0f);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.get_displacement(other); }),
            prefix(img) + format("displacement(): Instance and source image (12,10,1,2,%p) have different dimensions.",
                                 (void *)other._data));
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.get_displacement(img, 0.1f, -0.5f); }),
            prefix(img) + "displacement(): Invalid specified precision -0.5 (should be >=0)");
  for (const Lumo<float> *guide : {&narrow_guide, &wide_guide})
    EXPECT_EQ(message_of<LumoArgumentException>([&] { img.get_displacement(img, 0.1f, 5, 0, 10, false, *guide); }),
              prefix(img) + format("displacement(): Specified guide (%u,%u,%u,%u,%p) has invalid dimensions.",
                                   guide->_width, guide->_height, guide->_depth, guide->_spectrum,
                                   (void *)guide->_data));
  // The dimension check comes before the precision check.
  EXPECT_NE(message_of<LumoArgumentException>([&] { img.get_displacement(other, 0.1f, -1); }).find("dimensions"),
            std::string::npos);
  // Two channels suit a planar image, but a volume needs three components, so this guide must be
  // refused although its size matches.
  const Lumo<float> volume(9, 9, 9, 1, 0.0f), planar_guide(9, 9, 9, 2, 0.0f);
  EXPECT_THROW(volume.get_displacement(volume, 0.1f, 5, 0, 10, false, planar_guide), LumoArgumentException);
}

TEST(Displacement, ScaleCountsAndSkippedScales) {
  struct Case { unsigned int w, h, d, scales; bool is_empty; };
  // With scales 0 the count follows from the shape: a smallest side of 8 gives an empty result and
  // 9 a field, with depth counting once it exceeds 1. With one scale, 4x4 is skipped, while a
  // single side of 5, or a depth of 6, is enough. Asking for 200 scales on 30x30 must still end in
  // a field.
  for (const Case &k : std::vector<Case>{{8, 20, 1, 0, true},   {9, 20, 1, 0, false}, {12, 12, 1, 0, false},
                                         {20, 20, 8, 0, true},  {20, 20, 9, 0, false}, {4, 4, 1, 1, true},
                                         {5, 4, 1, 1, false},   {4, 5, 1, 1, false},   {4, 4, 6, 1, false},
                                         {30, 30, 1, 0x80000001U, true}, {30, 30, 1, 200, false}}) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + "x" + std::to_string(k.d) + ", " +
                 std::to_string(k.scales));
    const Lumo<float> img = varied<float>(k.w, k.h, k.d, 1, 7);
    const Lumo<float> field = img.get_displacement(img, 0.1f, 5, k.scales, 3);
    if (k.is_empty) {
      EXPECT_TRUE(field.is_empty());
      continue;
    }
    // However many scales ran, the field has the size of the instance, with one component per
    // axis: two for a plane, three for a volume.
    EXPECT_EQ(field._width, k.w);
    EXPECT_EQ(field._height, k.h);
    EXPECT_EQ(field._depth, k.d);
    EXPECT_EQ(field._spectrum, k.d > 1 ? 3U : 2U);
  }
}

TEST(Displacement, NoIterationsCarryTheStartingField) {
  lumo::set_abort_flag_hook(&abort_hook);
  abort_now = true;  // not read without iterations
  const Lumo<float> img = varied<float>(12, 12, 1, 1, 9);
  // Without a guide the starting field is zero, so zero iterations must return exactly that.
  EXPECT_TRUE(same_image(img.get_displacement(img, 0.1f, 5, 2, 0), Lumo<float>(12, 12, 1, 2, 0.0f)));
  Lumo<float> guide(12, 12, 1, 2);
  // These values survive the rescaling exactly: 3 becomes 2 and then 3 again, -1.5 becomes -1 and
  // then -1.5, so the comparison needs no tolerance.
  guide.get_shared_channels(0, 0).fill(3);
  guide.get_shared_channels(1, 1).fill(-1.5f);
  // Divided by 1.5 at the 8x8 scale, then multiplied by 1.5 for the full size.
  EXPECT_TRUE(same_image(img.get_displacement(img, 0.1f, 5, 2, 0, false, guide), guide));
  abort_now = false;
  lumo::set_abort_flag_hook(nullptr);
}

TEST(Displacement, ConstantFieldStaysUnderSmoothing) {
  // A constant image has no gradient to pull on the field, which leaves smoothing alone to act,
  // and a constant field offers it nothing to smooth. The result must therefore equal the guide
  // for each smoothness, zero and negative included.
  const Lumo<float> flat(12, 10, 1, 1, 4.0f);
  Lumo<float> guide(12, 10, 1, 2);
  guide.get_shared_channels(0, 0).fill(0.5f);
  guide.get_shared_channels(1, 1).fill(0.25f);
  // Backward fields point back into the image.
  Lumo<float> back(guide, false);
  back *= -1.0f;
  for (const float smoothness : {0.0f, 1.0f, -1.0f}) {
    SCOPED_TRACE(smoothness);
    EXPECT_TRUE(same_image(flat.get_displacement(flat, smoothness, 5, 1, 20, false, guide), guide));
    EXPECT_TRUE(same_image(flat.get_displacement(flat, smoothness, 5, 1, 20, true, back), back));
  }
}

TEST(Displacement, PinnedPoints) {
  // One plane and one volume, since the pin flag sits in the channel after the components: channel
  // 2 for a plane, channel 3 for a volume.
  for (const unsigned int d : {1U, 6U}) {
    SCOPED_TRACE(d);
    const unsigned int k = d > 1 ? 3 : 2;
    const Lumo<float> flat(10, 9, d, 1, 1.0f);
    Lumo<float> guide(10, 9, d, k + 1, 0.0f);
    // The pinned vector is (1.5, 0.5), with -0.5 as third component in a volume. Its flag of 1
    // must hold these values exactly through all iterations.
    for (unsigned int j = 0; j < k; ++j) guide(3, 4, d / 2, j) = 1.5f - j;
    guide(3, 4, d / 2, k) = 1;
    // This point also starts away from zero, but its flag is NaN, so smoothing towards its zero
    // neighbours has to pull it below 2.
    guide(7, 2, 0, 0) = 2;
    guide(7, 2, 0, k) = std::numeric_limits<float>::quiet_NaN();
    const Lumo<float> field = flat.get_displacement(flat, 1, 5, 1, 4, false, guide);
    for (unsigned int j = 0; j < k; ++j) EXPECT_EQ(field(3, 4, d / 2, j), 1.5f - j);
    // Smoothing spreads the pinned value; a NaN flag pins nothing.
    EXPECT_GT(field(4, 4, d / 2, 0), 0.0f);
    EXPECT_LT(field(7, 2, 0, 0), 2.0f);
  }
}

TEST(Displacement, TranslationIsFound) {
  struct Case { float tx, ty; bool is_backward; float smoothness; };
  for (const Case &k : std::vector<Case>{{1.5f, 0, false, 0.1f}, {-1, 2, false, 0.1f}, {1.5f, -1, true, 0.1f}}) {
    SCOPED_TRACE(std::to_string(k.tx) + "," + std::to_string(k.ty) + (k.is_backward ? " backward" : " forward"));
    // The instance is the source moved by (tx, ty).
    const Lumo<float> source = blob(40, 36, 1, 19, 17, 0, 6), img = blob(40, 36, 1, 19 + k.tx, 17 + k.ty, 0, 6);
    // Forward and backward fields are both expected to carry the sign of the shift, so the same
    // checks serve for either direction.
    const Lumo<float> field = img.get_displacement(source, k.smoothness, 12, 0, 2000, k.is_backward);
    // A margin of 12 on 40x36 leaves 16x12 pixels around the blob, where the image has the slope
    // needed to find the shift.
    EXPECT_NEAR(median_of(field, 0, 12), k.tx, 0.25);
    EXPECT_NEAR(median_of(field, 1, 12), k.ty, 0.25);
  }
  // Total variation moves slowly from a zero field, but the same way.
  const Lumo<float> source2 = blob(40, 36, 1, 19, 17, 0, 6), img2 = blob(40, 36, 1, 21, 18, 0, 6);
  const Lumo<float> tv = img2.get_displacement(source2, -0.1f, 12, 0, 300);
  EXPECT_GT(median_of(tv, 0, 12), 0.05f);
  EXPECT_GT(median_of(tv, 1, 12), 0.0f);
  // The volume moves along z only, from 10 to 11, so the x component must stay near 0 while the z
  // component approaches 1.
  const Lumo<float> source = blob(24, 24, 24, 11, 12, 10, 4), img = blob(24, 24, 24, 11, 12, 11, 4);
  const Lumo<float> field = img.get_displacement(source, 0.1f, 12, 0, 1000);
  EXPECT_NEAR(median_of(field, 0, 8), 0, 0.25);
  EXPECT_NEAR(median_of(field, 2, 8), 1, 0.25);
}

TEST(Displacement, AbortBetweenIterationsLeavesTheInstance) {
  lumo::set_abort_flag_hook(&abort_hook);
  abort_now = true;
  Lumo<float> img = varied<float>(16, 12, 1, 1, 4);
  // An unshared copy keeps the original values, since the in-place call could otherwise alter both
  // sides of the comparison.
  const Lumo<float> before(img, false);
  EXPECT_THROW(img.displacement(img, 0.1f, 5, 1, 10), LumoAbortException);
  EXPECT_TRUE(same_image(img, before));
  abort_now = false;
  lumo::set_abort_flag_hook(nullptr);
  // With the flag cleared the same call succeeds and replaces the image by its field, which shows
  // that the abort left nothing behind. It runs after the hook is removed.
  EXPECT_EQ(img.displacement(before, 0.1f, 5, 1, 10)._spectrum, 2U);
}

TEST(Displacement, PrecisionZeroEndsAScaleOnceTheEnergyFallsByLessThanOnePerPixel) {
  const Lumo<float> source = blob(30, 26, 1, 14, 12, 0, 5), img = blob(30, 26, 1, 15, 12, 0, 5);
  // The result after exactly two iterations is the reference for the runs below.
  const Lumo<float> two = img.get_displacement(source, 0.1f, 0, 1, 2);
  // The first iteration never ends a scale; the second falls by far less than 1 per pixel.
  EXPECT_TRUE(same_image(img.get_displacement(source, 0.1f, 0, 1, 1000), two));
  // One iteration must differ from two, otherwise the equality above could not tell where the
  // scale ended. A precision of 8 must also differ, as it goes on past the second iteration.
  EXPECT_FALSE(same_image(img.get_displacement(source, 0.1f, 0, 1, 1), two));
  EXPECT_FALSE(same_image(img.get_displacement(source, 0.1f, 8, 1, 1000), two));
}

TEST(Displacement, NaNValuesNeitherCrashNorStopTheCount) {
  // Each image gets one bad value at a different place, so both the instance and the source are
  // read with a value that is not finite.
  Lumo<float> img = blob(20, 18, 1, 9, 9, 0, 4), source = blob(20, 18, 1, 10, 9, 0, 4);
  img(4, 5) = std::numeric_limits<float>::quiet_NaN();
  source(11, 3) = std::numeric_limits<float>::infinity();
  for (const float smoothness : {0.1f, -0.1f})
    for (const bool is_backward : {false, true}) {
      const Lumo<float> field = img.get_displacement(source, smoothness, 5, 0, 8, is_backward);
      // Only the shape is checked: the values near the bad pixels are left open, but the call has
      // to finish and return a full field.
      EXPECT_EQ(field._width, 20U);
      EXPECT_EQ(field._spectrum, 2U);
    }
}
