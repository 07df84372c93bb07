// Tests of inpainting by exemplar patches: the checks, the search windows and steps, the strict and relaxed source tests, the failure schedule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

namespace {

using lumo_library::Lumo;
using lumo_library::LumoArgumentException;
using lumo_library::LumoInstanceException;
using lumo_test::format;
using lumo_test::message_of;

struct patch_arguments {
  unsigned int patch_size = 1, lookup_size = 4;
  float lookup_factor = 1;
  int lookup_increment = 1;
  unsigned int blend_size = 0;
  float blend_threshold = 0, blend_decay = 0.05f;
  unsigned int blend_scales = 10;
  bool is_blend_outer = false;
};

std::uint64_t inpaint(Lumo<float> &img, const Lumo<float> &mask, const patch_arguments &a) {
  std::uint64_t unfilled = 12345;
  img.inpaint_patch(mask, a.patch_size, a.lookup_size, a.lookup_factor, a.lookup_increment, a.blend_size,
                    a.blend_threshold, a.blend_decay, a.blend_scales, a.is_blend_outer, &unfilled);
  return unfilled;
}

std::string prefix(const Lumo<float> &img) {
  return format("[instance(%u,%u,%u,%u,%p,non-shared)] Lumo<float>::", img._width, img._height, img._depth,
                img._spectrum, (void *)img._data);
}

// Each check throws before any pixel changes, in the order of the arguments; the volumetric one
// comes first, even with a valid mask, and a mask of another spectrum passes.
TEST(InpaintPatch, ChecksInOrderWithTheirMessages) {
  struct check_case {
    const char *what;
    int depth, mask_width, mask_spectrum;
    patch_arguments a;
    bool is_instance_error;
    const char *message;
  };
  patch_arguments zero_patch, zero_lookup, negative_factor, zero_increment, negative_decay, all_bad;
  zero_patch.patch_size = 0;
  zero_lookup.lookup_size = 0;
  negative_factor.lookup_factor = -1.5f;
  zero_increment.lookup_increment = 0;
  negative_decay.blend_decay = -0.25f;
  all_bad.patch_size = all_bad.lookup_size = 0;
  all_bad.lookup_factor = -1;
  all_bad.lookup_increment = 0;
  all_bad.blend_decay = -1;
  const check_case cases[] = {
      {"volumetric", 2, 8, 1, patch_arguments(), true, "inpaint_patch(): Instance image is volumetric (should be 2D)."},
      {"volumetric before all else", 2, 7, 1, all_bad, true,
       "inpaint_patch(): Instance image is volumetric (should be 2D)."},
      {"mask size", 1, 7, 3, all_bad, false,
       "inpaint_patch() : Sizes of instance image and specified mask (7,6,1,3) do not match."},
      {"patch size", 1, 8, 2, all_bad, false, "inpaint_patch() : Specified patch size is 0, must be strictly positive."},
      {"lookup size", 1, 8, 2, zero_lookup, false,
       "inpaint_patch() : Specified lookup size is 0, must be strictly positive."},
      {"lookup factor", 1, 8, 2, negative_factor, false,
       "inpaint_patch() : Specified lookup factor -1.5 is negative, must be positive."},
      {"lookup increment", 1, 8, 2, zero_increment, false,
       "inpaint_patch() : Specified lookup increment is 0, must be strictly positive."},
      {"blend decay", 1, 8, 2, negative_decay, false,
       "inpaint_patch() : Specified blend decay -0.25 is negative, must be positive."},
  };
  for (const check_case &cc : cases) {
    SCOPED_TRACE(cc.what);
    Lumo<float> img = lumo_test::varied<float>(8, 6, cc.depth, 2);
    const Lumo<float> original(img, false);
    Lumo<float> mask(cc.mask_width, 6, cc.depth, cc.mask_spectrum, 0.0f);
    mask(3, 3) = 1;
    const std::string expected = prefix(img) + cc.message;
    if (cc.is_instance_error)
      EXPECT_EQ(message_of<LumoInstanceException>([&] { inpaint(img, mask, cc.a); }), expected);
    else
      EXPECT_EQ(message_of<LumoArgumentException>([&] { inpaint(img, mask, cc.a); }), expected);
    EXPECT_EQ(lumo_test::values_of(img), lumo_test::values_of(original));
  }
  // A negative increment is no error, nor is a mask of another spectrum.
  Lumo<float> img = lumo_test::varied<float>(8, 6, 1, 2);
  Lumo<float> mask(8, 6, 1, 3, 0.0f);
  patch_arguments a;
  a.lookup_increment = -2;
  EXPECT_NO_THROW(inpaint(img, mask, a));
}

TEST(InpaintPatch, EmptyMaskLeavesTheImage) {
  Lumo<float> img = lumo_test::varied<float>(9, 7, 1, 3);
  const Lumo<float> original(img, false);
  Lumo<float> mask(9, 7, 1, 2, 0.0f);
  mask.get_shared_channels(1, 1).fill(1.0f);  // only channel 0 marks
  EXPECT_EQ(inpaint(img, mask, patch_arguments()), 0U);
  EXPECT_EQ(lumo_test::values_of(img), lumo_test::values_of(original));
}

// One row of values 100 + x with the pixels of `holes` to fill; `blocked` pixels are known but
// marked in the mask's channel 1 with the given value, so that the strict test refuses them.
struct row_fixture {
  Lumo<float> img, mask;
  row_fixture(std::vector<int> holes, std::vector<int> blocked, float blocked_value = 1, int width = 20)
      : img(width, 1, 1, 1), mask(width, 1, 1, 2, 0.0f) {
    for (int x = 0; x < width; ++x) img(x) = 100.0f + x;
    for (const int x : holes) {
      mask(x, 0, 0, 0) = 1;
      img(x) = -1;
    }
    for (const int x : blocked) mask(x, 0, 0, 1) = blocked_value;
  }
};

std::vector<int> range(int a, int b) {
  std::vector<int> r;
  for (int x = a; x <= b; ++x) r.push_back(x);
  return r;
}

// With patch size 1 every position that passes the source test has distance 0, so the first one in
// window order is copied: the copied value tells which window and which test the fill ended with.
// A hole at 10, lookup 4: windows [9, 12], then 6 wide [8, 13], then 9 wide [6, 14], four failures
// each; then the relaxed test, back at [9, 12], and twelve more failures end the fill.
TEST(InpaintPatch, FailureScheduleGrowsTheWindowThenRelaxesTheTest) {
  struct schedule_case {
    const char *what;
    std::vector<int> blocked;
    unsigned int lookup_size;
    float expected;
    std::uint64_t unfilled;
  };
  const schedule_case cases[] = {
      {"first window", {}, 4, 109, 0},
      {"second size, after four failures", range(9, 19), 4, 108, 0},
      {"third size, after eight failures", range(8, 19), 4, 106, 0},
      {"relaxed test at the first size again", range(6, 19), 4, 109, 0},
      {"nothing blocked from the start but the window never grows", {}, 1, -1, 1},
      {"all blocked: the relaxed test at lookup 1 fails too", range(0, 19), 1, -1, 1},
  };
  for (const schedule_case &sc : cases) {
    SCOPED_TRACE(sc.what);
    row_fixture f({10}, sc.blocked);
    patch_arguments a;
    a.lookup_size = sc.lookup_size;
    EXPECT_EQ(inpaint(f.img, f.mask, a), sc.unfilled);
    EXPECT_EQ(f.img(10), sc.expected);
    for (int x = 0; x < 20; ++x)
      if (x != 10) EXPECT_EQ(f.img(x), 100.0f + x);
  }
}

// The strict test refuses a source where any mask value is not 0, compared as floats: values that
// a byte would hold as 0 (0.5, 256, -0.25) or a NaN block the source as a 1 does.
TEST(InpaintPatch, StrictTestRefusesAnyNonZeroMaskValue) {
  const float n = std::nanf("");
  for (const float value : {1.0f, 0.5f, 256.0f, -0.25f, n}) {
    SCOPED_TRACE(value);
    row_fixture f({10}, {9}, value);
    EXPECT_EQ(inpaint(f.img, f.mask, patch_arguments()), 0U);
    EXPECT_EQ(f.img(10), 111.0f);  // 9 refused, 10 is the hole, 11 passes
  }
  row_fixture f({10}, {9}, 0.0f);
  inpaint(f.img, f.mask, patch_arguments());
  EXPECT_EQ(f.img(10), 109.0f);
}

// A negative increment steps by its magnitude while a search has one centre, and by 1 once the
// sources of earlier patches give it several; a positive one always steps by itself.
TEST(InpaintPatch, LookupIncrementAndSearchCentres) {
  struct increment_case {
    int increment;
    float at10, at11;
  };
  // Holes 10 and 11, 7 and 12 blocked, lookup 7. First search around 10 alone: [7, 13]. Second
  // around 11 with the centre 11 + (source - 10) first, window 5 (7 / sqrt 2 rounded up, odd).
  const increment_case cases[] = {{-3, 113, 113}, {3, 113, 115}, {1, 108, 108}};
  for (const increment_case &ic : cases) {
    SCOPED_TRACE(ic.increment);
    row_fixture f({10, 11}, {7, 12});
    patch_arguments a;
    a.lookup_size = 7;
    a.lookup_increment = ic.increment;
    EXPECT_EQ(inpaint(f.img, f.mask, a), 0U);
    EXPECT_EQ(f.img(10), ic.at10);
    EXPECT_EQ(f.img(11), ic.at11);
  }
}

// Patch size 4 reaches one pixel before the centre and two after: the first target (5, 5) of a
// 2x2 hole takes its whole patch from the first clean position (1, 1), pixel (5 + i, 5 + j) from
// (1 + i, 1 + j). The known image is flat, so every distance is 0 and every data term too.
TEST(InpaintPatch, EvenPatchReachesFurtherAfterTheCentre) {
  Lumo<float> img(12, 12, 1, 2, 1.0f), mask(12, 12, 1, 1, 0.0f);
  for (int c = 0; c < 2; ++c) {
    img(1, 1, 0, c) = 11 + c;
    img(2, 1, 0, c) = 21 + c;
    img(1, 2, 0, c) = 12 + c;
    img(2, 2, 0, c) = 22 + c;
  }
  for (int y = 5; y <= 6; ++y)
    for (int x = 5; x <= 6; ++x) {
      mask(x, y) = 1;
      img(x, y, 0, 0) = img(x, y, 0, 1) = 0;
    }
  patch_arguments a;
  a.patch_size = 4;
  a.lookup_size = 11;
  EXPECT_EQ(inpaint(img, mask, a), 0U);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(img(5, 5, 0, c), 11 + c);
    EXPECT_EQ(img(6, 5, 0, c), 21 + c);
    EXPECT_EQ(img(5, 6, 0, c), 12 + c);
    EXPECT_EQ(img(6, 6, 0, c), 22 + c);
  }
}

// A texture whose every patch has a perfect match elsewhere is rebuilt exactly, whatever the order
// of the fill and whether the seams are blended (the blocks then agree with each other too).
TEST(InpaintPatch, PeriodicTextureIsRebuiltExactly) {
  struct texture_case {
    unsigned int patch_size, blend_size, blend_scales;
    bool is_outer;
  };
  const texture_case cases[] = {{5, 0, 0, false}, {5, 6, 3, false}, {4, 8, 2, true}, {7, 16, 5, true}, {3, 2, 3, false}};
  for (const texture_case &tc : cases) {
    SCOPED_TRACE(format("patch %u, blend %u x %u%s", tc.patch_size, tc.blend_size, tc.blend_scales,
                        tc.is_outer ? ", outer" : ""));
    Lumo<float> img(24, 20, 1, 3), mask(24, 20, 1, 1, 0.0f);
    for (int c = 0; c < 3; ++c)
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) img(x, y, 0, c) = (float)((x % 3) * (c + 1) + (y % 2) * 5);
    const Lumo<float> original(img, false);
    for (int y = 7; y < 13; ++y)
      for (int x = 9; x < 15; ++x) {
        mask(x, y) = 1;
        for (int c = 0; c < 3; ++c) img(x, y, 0, c) = -50;
      }
    patch_arguments a;
    a.patch_size = tc.patch_size;
    a.lookup_size = 22;
    a.blend_size = tc.blend_size;
    a.blend_scales = tc.blend_scales;
    a.is_blend_outer = tc.is_outer;
    EXPECT_EQ(inpaint(img, mask, a), 0U);
    // Blending divides weighted sums of equal values: exact up to rounding.
    for (std::uint64_t i = 0; i < img.size(); ++i) ASSERT_NEAR(img[i], original[i], 1e-4) << "at " << i;
  }
}

// Narrower or lower than a patch: no window has a position, and the fill gives up with every
// masked pixel left as it was and counted.
TEST(InpaintPatch, ImageSmallerThanThePatchStaysUnfilled) {
  for (const auto &dims : {std::vector<unsigned int>{4, 9}, {9, 4}}) {
    Lumo<float> img = lumo_test::varied<float>(dims[0], dims[1], 1, 1);
    const Lumo<float> original(img, false);
    Lumo<float> mask(dims[0], dims[1], 1, 1, 0.0f);
    mask(1, 1) = mask(2, 2) = mask(3, 3) = 1;
    patch_arguments a;
    a.patch_size = 5;
    a.blend_size = 4;
    a.blend_scales = 2;
    EXPECT_EQ(inpaint(img, mask, a), 3U);
    EXPECT_EQ(lumo_test::values_of(img), lumo_test::values_of(original));
  }
}

// The result depends on the inputs alone: two runs, at any thread count, agree to the bit.
TEST(InpaintPatch, ResultIsReproducible) {
  Lumo<float> img = lumo_test::varied<float>(40, 30, 1, 3, 5);
  img.blur(2);
  Lumo<float> mask(40, 30, 1, 1, 0.0f);
  for (int y = 10; y < 19; ++y)
    for (int x = 12; x < 25; ++x) mask(x, y) = (x + y) % 5 ? 1.0f : 0.5f;
  patch_arguments a;
  a.patch_size = 5;
  a.lookup_size = 9;
  a.blend_size = 6;
  a.blend_scales = 3;
  a.blend_decay = 0.2f;
  Lumo<float> first(img, false);
  EXPECT_EQ(inpaint(first, mask, a), 0U);
  lumo_test::parallel_settings settings;
  settings.each([&] {
    Lumo<float> again(img, false);
    inpaint(again, mask, a);
    ASSERT_EQ(lumo_test::values_of(again), lumo_test::values_of(first));
  });
  // Every masked pixel changed, no known pixel did (no outer blending).
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if (mask(x, y) == 0)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(first(x, y, 0, c), img(x, y, 0, c));
}

}  // namespace

// Sizes far beyond the image are bounded by it: windows, blend boxes and blocks are cut to the
// image without overflowing, so huge values cost no more than the image and never wrap around.
TEST(InpaintPatch, HugeSizesAreCutToTheImage) {
  Lumo<float> img = lumo_test::varied<float>(30, 24, 1, 2, 9);
  img.blur(1.5f);
  Lumo<float> mask(30, 24, 1, 1, 0.0f);
  for (int y = 8; y < 15; ++y)
    for (int x = 10; x < 19; ++x) mask(x, y) = 1;
  patch_arguments wide;
  wide.patch_size = 5;
  wide.lookup_size = 100;
  wide.lookup_factor = 100;
  Lumo<float> expected(img, false);
  EXPECT_EQ(inpaint(expected, mask, wide), 0U);
  const float n = std::nanf("");
  const struct { unsigned int lookup_size; float lookup_factor; int increment; } windows[] = {
      {0xFFFFFFFFU, 100, 1}, {100, 3e38f, 1}, {0xFFFFFFFFU, INFINITY, 1}, {100, 100, -2147483647 - 1}};
  for (const auto &w : windows) {
    SCOPED_TRACE(::testing::Message() << w.lookup_size << ", " << w.lookup_factor << ", " << w.increment);
    patch_arguments a = wide;
    a.lookup_size = w.lookup_size;
    a.lookup_factor = w.lookup_factor;
    a.lookup_increment = w.increment;
    Lumo<float> got(img, false);
    const std::uint64_t unfilled = inpaint(got, mask, a);
    if (w.increment > 0) {
      EXPECT_EQ(unfilled, 0U);
      EXPECT_EQ(lumo_test::values_of(got), lumo_test::values_of(expected));
    }
  }
  // A NaN factor takes the smallest window of several centres.
  patch_arguments nan_factor = wide;
  nan_factor.lookup_factor = n;
  Lumo<float> got(img, false);
  EXPECT_EQ(inpaint(got, mask, nan_factor), 0U);

  // Blending wider than the image, and more scales than pixels.
  const struct { unsigned int size, scales; bool is_outer; } blends[] = {
      {0xFFFFFFFFU, 5, false}, {0xFFFFFFFFU, 5, true}, {16, 0xFFFFFFFFU, true}, {0xFFFFFFFFU, 0xFFFFFFFFU, true}};
  for (const auto &b : blends) {
    SCOPED_TRACE(::testing::Message() << b.size << ", " << b.scales << (b.is_outer ? ", outer" : ""));
    patch_arguments a = wide;
    a.blend_size = b.size;
    a.blend_scales = b.scales;
    a.is_blend_outer = b.is_outer;
    a.blend_decay = 0.5f;
    Lumo<float> blended(img, false);
    EXPECT_EQ(inpaint(blended, mask, a), 0U);
    for (const float v : blended) ASSERT_TRUE(std::isfinite(v));
    if (!b.is_outer)
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x)
          if (!mask(x, y)) ASSERT_EQ(blended(x, y), img(x, y));
  }
}

// A mask in the instance's own memory is read as it was before the first pixel changed.
TEST(InpaintPatch, MaskSharingTheInstanceMemory) {
  Lumo<float> img = lumo_test::varied<float>(26, 20, 1, 2, 4);
  img.get_shared_channels(1, 1).fill(0.0f);
  for (int y = 6; y < 13; ++y)
    for (int x = 8; x < 17; ++x) img(x, y, 0, 1) = 1;
  patch_arguments a;
  a.patch_size = 5;
  a.lookup_size = 15;
  a.blend_size = 6;
  a.blend_scales = 2;
  Lumo<float> expected(img, false);
  inpaint(expected, img.get_channels(1, 1), a);
  inpaint(img, img.get_shared_channels(1, 1), a);
  EXPECT_EQ(lumo_test::values_of(img), lumo_test::values_of(expected));
}
