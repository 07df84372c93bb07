// Joint bilateral filter: its parameters, its grid against a plain one, and the guides it accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// Checks the joint bilateral filter of Lumo<float> in two ways: against a slow per-pixel model and
// against identities between calls that must agree. Images and guides mostly come from the seeded
// helper patches. reference_bilateral then splats pixels into a coarse grid over space and guide
// value, blurs that grid and reads it back. Results mostly go through same_bits, so the order and
// form of the float operations in the model matter, not just its mathematics. Other tests cover
// refused guides, kept edges, other pixel types and guide values that are not finite.
const float nan_f = std::numeric_limits<float>::quiet_NaN(), inf_f = std::numeric_limits<float>::infinity();

// The size test must come first, since memcmp reads a.size() values from both buffers. Comparing
// bytes makes equal NaNs match and tells -0 from 0, which == would not do.
bool same_bits(const Lumo<float> &a, const Lumo<float> &b) {
  return a.is_sameXYZC(b) && !std::memcmp(a.data(), b.data(), a.size() * sizeof(float));
}

// Values in [0, 255] in smooth patches with a step between them, some noise on top.
Lumo<float> patches(unsigned int w, unsigned int h, unsigned int d, unsigned int s, std::uint64_t seed) {
  Lumo<float> img = varied<float>(w, h, d, s, seed);
  for (int c = 0; c < (int)s; ++c)
    for (int z = 0; z < (int)d; ++z)
      for (int y = 0; y < (int)h; ++y)
        for (int x = 0; x < (int)w; ++x) {
          // A reference, so the next statement can still read the varied value as noise before
          // overwriting it.
          float &v = img(x, y, z, c);
          // The step between the halves differs by channel: channel 0 goes from 40 to 200, channel
          // 2 from 80 to 180. A mix-up of channels therefore shows in the result.
          v = (x < (int)w / 2 ? 40.f + 20 * c : 200.f - 10 * c) + v * 0.01f + (float)(y % 7);
        }
  return img;
}

// The filter as its steps read, one pixel after the other: splat, blur with the library's filters,
// slice with its interpolated reads.
Lumo<float> reference_bilateral(const Lumo<float> &image, const Lumo<float> &guide, float sigma_x, float sigma_y,
                                float sigma_z, float sigma_r, float sampling_x, float sampling_y, float sampling_z,
                                float sampling_r) {
  Lumo<float> img(image, false);
  // This return comes before sigma_r is looked at, so with no spatial smoothing even a NaN range
  // sigma has no effect.
  if (img.is_empty() || (sigma_x == 0 && sigma_y == 0 && sigma_z == 0)) return img;
  // The inverted start values survive only if the loop meets no finite guide value, which the test
  // lo > hi below detects.
  float lo = inf_f, hi = -inf_f;
  bool all_finite = true;
  for (const float v : guide) {
    if (!std::isfinite(v)) {
      all_finite = false;
      continue;
    }
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  if (lo > hi) return img;
  const float delta = hi - lo;
  // With a constant guide the range weight is the same for each pixel, which leaves a plain blur.
  // If some values are not finite the grid is still needed, because those pixels must stay out of
  // the sums.
  if (delta == 0 && all_finite) return img.blur(sigma_x, sigma_y, sigma_z, true, false);
  const int w = img.width(), h = img.height(), d = img.depth();
  // A negative sigma is a percentage of its own axis: -10 on a width of 50 gives 5 pixels.
  const float sx = sigma_x >= 0 ? sigma_x : sigma_x * -0.01f * w, sy = sigma_y >= 0 ? sigma_y : sigma_y * -0.01f * h,
              sz = sigma_z >= 0 ? sigma_z : sigma_z * -0.01f * d;
  const float sr = sigma_r >= 0 ? sigma_r : sigma_r * -0.01f * delta;
  // A sampling of 0 means automatic: one cell per sigma, but no finer than one pixel in space or
  // 1/256 of the guide's range. A spatial sigma of 3 gives cells of 3 pixels, one of 0.5 gives
  // cells of 1.
  float samp[4] = {sampling_x ? sampling_x : std::max(1.f, sx), sampling_y ? sampling_y : std::max(1.f, sy),
                   sampling_z ? sampling_z : std::max(1.f, sz), sampling_r ? sampling_r : std::max(delta / 256, sr)};
  // Reached with zero when the finite guide values are all equal and the range sigma is 0. Both
  // sig and coord divide by the sampling.
  if (samp[3] == 0) samp[3] = 1;
  const float sig[4] = {sx / samp[0], sy / samp[1], sz / samp[2], sr / samp[3]};
  float pad[4];
  int size[4];
  const float extent[4] = {(float)(w - 1), (float)(h - 1), (float)(d - 1), delta};
  for (int a = 0; a < 4; ++a) {
    // Room for the blur to spread beyond the data, in cells: a sigma of 1 cell gives 3 cells on
    // each side.
    pad[a] = (float)((int)(2 * sig[a]) + 1);
    // For a width of 50, cells of 3 pixels and a pad of 3 this is 49 / 3 + 1 + 6, cut to 23 cells.
    // The last pixel lands at 49 / 3 + 3, in cell 19.
    size[a] = (int)(extent[a] / samp[a] + 1 + 2 * pad[a]);
  }
  const bool is_3d = d > 1;
  for (int c = 0; c < img.spectrum(); ++c) {
    const int gc = c % guide.spectrum();
    // A single slice leaves one dimension free, so its grid keeps the range in z and holds sums
    // and counts as channels 0 and 1. A volume uses up all four dimensions, so its counts need an
    // image of their own.
    Lumo<float> values = is_3d ? Lumo<float>(size[0], size[1], size[2], size[3], 0.f)
                               : Lumo<float>(size[0], size[1], size[3], 2, 0.f),
                counts = is_3d ? Lumo<float>(size[0], size[1], size[2], size[3], 0.f) : Lumo<float>();
    // Multiplying by the reciprocal can round differently from dividing, which a comparison of
    // bits would notice.
    const auto coord = [&](int a, float v) { return v * (1 / samp[a]) + pad[a]; };
    const auto cell = [](float v) { return (int)std::floor(v + 0.5f); };
    for (int z = 0; z < d; ++z)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const float g = guide(x, y, z, gc);
          // Such a value has no place on the range axis, and converting NaN or infinity to an int
          // is undefined.
          if (!std::isfinite(g)) continue;
          const int X = cell(coord(0, (float)x)), Y = cell(coord(1, (float)y)), Z = cell(coord(2, (float)z)),
                    R = cell(coord(3, g - lo));
          if (is_3d) {
            values(X, Y, Z, R) += img(x, y, z, c);
            counts(X, Y, Z, R) += 1;
          } else {
            values(X, Y, R, 0) += img(x, y, z, c);
            values(X, Y, R, 1) += 1;
          }
        }
    if (is_3d) {
      // The blur covers the three spatial axes, and the range, stored as channels, needs its own
      // pass along 'c'. Sums and counts must go through identical filters, or their ratio would no
      // longer be a weighted mean.
      values.blur(sig[0], sig[1], sig[2], true, false).deriche(sig[3], 0, 'c', false);
      counts.blur(sig[0], sig[1], sig[2], true, false).deriche(sig[3], 0, 'c', false);
    } else {
      // Two calls, because the space axes and the range axis take different values for the fourth
      // argument.
      values.blur(sig[0], sig[1], 0, true, false).blur(0, 0, sig[3], false, false);
    }
    for (int z = 0; z < d; ++z)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const float g = guide(x, y, z, gc);
          // The pixel keeps its input value, which img still holds at this point.
          if (!std::isfinite(g)) continue;
          const float X = coord(0, (float)x), Y = coord(1, (float)y), Z = coord(2, (float)z), R = coord(3, g - lo);
          // The slice reads at the fractional position, not at the rounded cell used for the
          // splat. Dividing the sum by the count cancels the uneven filling of the cells. Writing
          // in place is fine because this channel has already been splatted.
          img(x, y, z, c) = is_3d ? values._linear_atXYZC(X, Y, Z, R) / counts._linear_atXYZC(X, Y, Z, R)
                                  : values._linear_atXYZ(X, Y, R, 0) / values._linear_atXYZ(X, Y, R, 1);
        }
  }
  return img;
}

}  // namespace

TEST(Bilateral, RefusesGuidesOfAnotherSize) {
  const Lumo<float> img = patches(12, 9, 1, 2, 1), empty;
  // Width, height and depth each differ once, and the last guide is empty. The number of channels
  // is no reason for refusal: the filter accepts guides with fewer or more than the image.
  const Lumo<float> guides[] = {Lumo<float>(11, 9, 1, 2, 0.f), Lumo<float>(12, 8, 1, 1, 0.f),
                                Lumo<float>(12, 9, 2, 1, 0.f), Lumo<float>()};
  for (const Lumo<float> &guide : guides) {
    Lumo<float> a(img, false);
    // The message holds both data pointers, so the expected text has to be built from these very
    // objects.
    EXPECT_EQ(message_of<LumoArgumentException>([&] { a.blur_bilateral(guide, 2, 10); }),
              format("[instance(12,9,1,2,%p,non-shared)] Lumo<float>::blur_bilateral(): Invalid size for specified "
                     "guide image (%u,%u,%u,%u,%p).",
                     (void *)a.data(), guide.width(), guide.height(), guide.depth(), guide.spectrum(),
                     (void *)guide.data()));
    EXPECT_TRUE(same_bits(a, img));
  }
  // The size test comes first, also for an empty image.
  Lumo<float> none;
  const Lumo<unsigned char> guide(3, 3, 1, 1, 0);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { none.blur_bilateral(guide, 2, 10, 0, 0); }),
            format("[instance(0,0,0,0,%p,non-shared)] Lumo<float>::blur_bilateral(): Invalid size for specified "
                   "guide image (3,3,1,1,%p).",
                   (void *)nullptr, (void *)guide.data()));
  // An empty guide matches an empty image in size, so this pair is accepted.
  EXPECT_TRUE(empty.get_blur_bilateral(empty, 3, 10).is_empty());
}

TEST(Bilateral, ZeroSpatialSigmasChangeNothing) {
  const Lumo<float> img = patches(20, 14, 1, 3, 2);
  // With no spatial smoothing, the range sigma must not matter, be it zero, a percentage or NaN.
  for (const float sigma_r : {0.f, 5.f, -30.f, nan_f}) {
    Lumo<float> a(img, false);
    a.blur_bilateral(img, 0, 0, 0, sigma_r, 0, 0, 0, 0);
    EXPECT_TRUE(same_bits(a, img));
    EXPECT_TRUE(same_bits(img.get_blur_bilateral(img, 0, sigma_r), img));
  }
}

TEST(Bilateral, ConstantGuideIsThePlainBlur) {
  const Lumo<float> img = patches(37, 23, 1, 2, 3), vol = patches(11, 9, 6, 2, 4);
  const Lumo<float> flat(37, 23, 1, 1, 7.f), flat_vol(11, 9, 6, 3, -2.f);
  EXPECT_TRUE(same_bits(img.get_blur_bilateral(flat, 2.5f, 10),
                        Lumo<float>(img, false).blur(2.5f, 2.5f, 2.5f, true, false)));
  Lumo<float> a(img, false);
  // The expected side hands -10 to blur unresolved, so the percentage must mean the same on both
  // paths. The range sigma of 4 plays no part with a constant guide.
  a.blur_bilateral(flat, -10, 3, 0.5f, 4, 0, 0, 0, 0);
  EXPECT_TRUE(same_bits(a, Lumo<float>(img, false).blur(-10, 3, 0.5f, true, false)));
  EXPECT_TRUE(same_bits(vol.get_blur_bilateral(flat_vol, 1.5f, 0),
                        Lumo<float>(vol, false).blur(1.5f, 1.5f, 1.5f, true, false)));
}

// Parameters as they resolve: percentages, automatic samplings, the short form.
TEST(Bilateral, ParametersResolveAsStated) {
  const Lumo<float> img = patches(50, 30, 1, 2, 5), guide = patches(50, 30, 1, 1, 6);
  float lo = guide.min(), hi = guide.max();
  const float range = hi - lo;
  // Each pair states one parameter in two ways. The short form takes a spatial percentage of the
  // largest size, so -4 gives 2 on each axis, while the long form goes by axis: -10 gives 5 in x
  // and 3 in y. The products are spelled out because same_bits allows no rounding difference.
  const struct {
    const char *what;
    Lumo<float> got, expected;
  } cases[] = {
    {"spatial percentage of the largest size",
     img.get_blur_bilateral(guide, -4, 20), img.get_blur_bilateral(guide, 4 * 0.01f * 50, 20)},
    {"range percentage of the guide's range",
     img.get_blur_bilateral(guide, 3, -10), img.get_blur_bilateral(guide, 3, -10 * -0.01f * range)},
    {"per-axis percentages",
     Lumo<float>(img, false).blur_bilateral(guide, -10, -10, 0, 12, 0, 0, 0, 0),
     Lumo<float>(img, false).blur_bilateral(guide, -10 * -0.01f * 50, -10 * -0.01f * 30, 0, 12, 0, 0, 0, 0)},
    {"a spatial sigma below 1 samples every pixel",
     img.get_blur_bilateral(guide, 0.5f, 20), img.get_blur_bilateral(guide, 0.5f, 20, 1, 0)},
    {"a range sigma of 0 samples the range in 256",
     img.get_blur_bilateral(guide, 2, 0), img.get_blur_bilateral(guide, 2, 0, 0, range / 256)},
    {"automatic samplings are the sigmas",
     img.get_blur_bilateral(guide, 3, 25), img.get_blur_bilateral(guide, 3, 25, 3, 25)},
    {"short form",
     img.get_blur_bilateral(guide, 2, 15, 1.5f, 4),
     Lumo<float>(img, false).blur_bilateral(guide, 2, 2, 2, 15, 1.5f, 1.5f, 1.5f, 4)},
  };
  for (const auto &t : cases) EXPECT_TRUE(same_bits(t.got, t.expected)) << t.what;
  // 255 over 256 cells: the guide below spans exactly 0 … 255.
  Lumo<float> ramp(256, 4, 1, 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 256; ++x) ramp(x, y) = (float)x;
  // The automatic range sampling is max(255 / 256, 0). That quotient is exact in a float, so the
  // explicit value has identical bits.
  EXPECT_TRUE(same_bits(ramp.get_blur_bilateral(ramp, 3, 0), ramp.get_blur_bilateral(ramp, 3, 0, 3, 255.f / 256)));
}

TEST(Bilateral, MatchesPlainGrid) {
  // The rows mix guides with fewer, equal and more channels than the image, volumes, explicit and
  // automatic samplings, a range sigma of 0 and percentages.
  const struct {
    unsigned int w, h, d, s, gs;
    float sigma_s, sigma_r, sampling_s, sampling_r;
  } cases[] = {
    {40, 31, 1, 3, 3, 3, 20, 0, 0},   {40, 31, 1, 3, 1, 2.5f, 8, 0, 0}, {33, 20, 1, 2, 3, 1, 30, 1, 5},
    {64, 48, 1, 1, 1, 6, 50, 2, 10},  {17, 15, 7, 2, 1, 2, 25, 0, 0},   {12, 10, 9, 1, 2, 1.5f, 10, 1, 4},
    {300, 7, 1, 1, 1, 4, 0, 0, 0},    {5, 90, 1, 1, 1, -20, -5, 0, 0},
  };
  for (const auto &t : cases) {
    SCOPED_TRACE(format("%ux%ux%ux%u guide %u: %g %g %g %g", t.w, t.h, t.d, t.s, t.gs, t.sigma_s, t.sigma_r,
                        t.sampling_s, t.sampling_r));
    const Lumo<float> img = patches(t.w, t.h, t.d, t.s, t.w + t.h), guide = patches(t.w, t.h, t.d, t.gs, t.d + 7);
    // The short form uses the largest size for each axis but the reference goes by axis, so the
    // percentage is resolved here: -20 on 5 x 90 gives 18 everywhere, where the reference alone
    // would take 1 in x. sigma_r is passed on as it is, since both sides resolve it against the
    // guide.
    const float s = t.sigma_s >= 0 ? t.sigma_s : t.sigma_s * -0.01f * (float)std::max(t.w, std::max(t.h, t.d));
    EXPECT_TRUE(same_bits(img.get_blur_bilateral(guide, t.sigma_s, t.sigma_r, t.sampling_s, t.sampling_r),
                          reference_bilateral(img, guide, s, s, s, t.sigma_r, t.sampling_s, t.sampling_s,
                                              t.sampling_s, t.sampling_r)));
  }
}

TEST(Bilateral, KeepsTheGuidesEdges) {
  // Left half about 40, right half about 200, rows in steps of 1 and noise of about 1: the edge
  // stays where it is, while a plain blur of the same sigma spreads it.
  Lumo<float> img = varied<float>(60, 40, 1, 1, 9);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) img(x, y) = (x < 30 ? 40.f : 200.f) + (float)(y % 7) + img(x, y) * 0.001f;
  const Lumo<float> res = img.get_blur_bilateral(img, 4, 15);
  const Lumo<float> blurred = Lumo<float>(img, false).blur(4, 4, 4, true, false);
  for (int y = 0; y < 40; ++y) {
    // The term y % 7 averages 3, so the halves centre on 43 and 203. Columns 29 and 30 are the two
    // sides of the step.
    EXPECT_NEAR(res(29, y), 43, 6);
    EXPECT_NEAR(res(30, y), 203, 6);
  }
  // Next to the step a plain blur mixes both halves, which pulls the value far towards their
  // midpoint of about 123.
  EXPECT_GT(std::fabs(blurred(29, 20) - 43), 30.f);
  // The rows of each half are smoothed towards their common mean.
  double spread_before = 0, spread_after = 0;
  // The first and last five rows are left out, where the border affects the mean.
  for (int y = 5; y < 35; ++y) {
    spread_before += std::fabs(img(10, y) - 43);
    spread_after += std::fabs(res(10, y) - 43);
  }
  EXPECT_LT(spread_after, spread_before / 3);
}

TEST(Bilateral, GuidesOfOtherSpectraAndTypes) {
  const Lumo<float> img = patches(30, 20, 1, 3, 10), guide = patches(30, 20, 1, 2, 11);
  const Lumo<float> res = img.get_blur_bilateral(guide, 2, 12);
  // Channel c is guided by guide channel c mod 2.
  EXPECT_TRUE(same_bits(res, reference_bilateral(img, guide, 2, 2, 2, 12, 0, 0, 0, 0)));
  // The image itself as guide, or a copy of it.
  Lumo<float> a(img, false);
  // The guide is the very image being overwritten. The result must be as if the guide had been
  // copied first.
  a.blur_bilateral(a, 3, 20);
  EXPECT_TRUE(same_bits(a, img.get_blur_bilateral(Lumo<float>(img, false), 3, 20)));
  // Guides of other pixel types are read as floats.
  const Lumo<unsigned char> bytes = Lumo<unsigned char>(guide);
  // Converting to bytes loses the fractions, so the expected side starts from the converted guide
  // and not from the float one.
  EXPECT_TRUE(same_bits(img.get_blur_bilateral(bytes, 2, 12), img.get_blur_bilateral(Lumo<float>(bytes), 2, 12)));
  const Lumo<int> ints = Lumo<int>(guide);
  EXPECT_TRUE(same_bits(img.get_blur_bilateral(ints, 2, 12), img.get_blur_bilateral(Lumo<float>(ints), 2, 12)));
}

// A guide value that is not finite used to give grid places at NaN or infinity: such pixels keep
// their value and add nothing to the others, and the range is that of the finite values.
TEST(Bilateral, NonFiniteGuideValues) {
  // One slice and five slices exercise both layouts of the grid.
  for (const unsigned int d : {1U, 5U}) {
    Lumo<float> img = patches(24, 18, d, 2, 12), guide = patches(24, 18, d, 1, 13);
    const float specials[] = {nan_f, inf_f, -inf_f};
    std::vector<std::uint64_t> marked;
    // Stepping by 17 changes k % 3 each time (0, 2, 1 for k = 3, 20, 37), so the three special
    // values are all used.
    for (std::uint64_t k = 3; k < guide.size(); k += 17) {
      guide[k] = specials[k % 3];
      marked.push_back(k);
    }
    const Lumo<float> res = img.get_blur_bilateral(guide, 2, 10);
    // The guide has one channel, so its size is the distance between the image's channels and k +
    // c * size is the same pixel in channel c.
    for (const std::uint64_t k : marked)
      for (int c = 0; c < 2; ++c) EXPECT_EQ(res[k + c * guide.size()], img[k + c * guide.size()]);
    EXPECT_TRUE(same_bits(res, reference_bilateral(img, guide, 2, 2, 2, 10, 0, 0, 0, 0)));
    for (std::uint64_t k = 0; k < res.size(); ++k) ASSERT_TRUE(std::isfinite(res[k])) << k;
    // A constant finite part: the pixels around the others are smoothed among themselves.
    Lumo<float> flat(24, 18, d, 1, 5.f);
    // The finite range is 0 but not all values are finite, so this goes through the grid instead
    // of the plain blur. With a range sigma of 0, it also needs the fallback sampling of 1.
    for (const std::uint64_t k : marked) flat[k] = nan_f;
    const Lumo<float> flat_res = img.get_blur_bilateral(flat, 2, 0);
    EXPECT_TRUE(same_bits(flat_res, reference_bilateral(img, flat, 2, 2, 2, 0, 0, 0, 0, 0)));
    for (const std::uint64_t k : marked) EXPECT_EQ(flat_res[k], img[k]);
    // No finite guide value at all: nothing changes.
    const Lumo<float> none(24, 18, d, 1, nan_f);
    EXPECT_TRUE(same_bits(img.get_blur_bilateral(none, 2, 10), img));
  }
}
