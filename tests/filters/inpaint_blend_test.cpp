// Tests of the seam blending of patch inpainting: a plain per-block reference on fixtures of saved patches, and the cases of its parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "lumo/filters/inpaint_patch_detail.h"
#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

namespace {

using lumo_library::Lumo;
namespace inpaint = lumo_library::lumo::inpaint;
using inpaint::saved_patch;
using lumo_test::format;

// The stage written block by block: every block pixel whose source lies in the image is added at
// its target, so cutting a block at the border needs no rule of its own.
Lumo<float> reference_blend(Lumo<float> img, const Lumo<float> &mask, const inpaint::work_box &box,
                            const std::vector<saved_patch> &patches, const inpaint::blend_parameters &bp, int r1, int r2) {
  const int W = img.width(), H = img.height(), S = img.spectrum();
  // A threshold outside [0, 1] acts as the nearest bound: the cases with 3 and -1 behave as 1 and
  // 0.
  const float t = std::max(0.0f, std::min(bp.threshold, 1.0f));
  int ox = (int)box.x0, oy = (int)box.y0, ow = (int)box.width, oh = (int)box.height;
  if (bp.is_outer) {
    // Outer blending also changes known pixels around the work box, so the box grows by what a
    // block can reach. A size of 4 gives c1 = 1: one more column before the box and three after
    // it, cut to the image. The width counts from the origin already cut, so at the left border
    // all four land on the right.
    const int c1 = (int)bp.size - (int)bp.size / 2 - 1;
    ox = std::max((int)box.x0 - c1, 0);
    oy = std::max((int)box.y0 - c1, 0);
    ow = std::min(W - 1, ox + (int)box.width + (int)bp.size - 1) - ox + 1;
    oh = std::min(H - 1, oy + (int)box.height + (int)bp.size - 1) - oy + 1;
  }
  // Takes box coordinates, unlike the mask itself. Any non-zero value marks a pixel, so 0.5 counts
  // as much as 1.
  const auto masked = [&](int x, int y) { return mask(x + ox, y + oy) != 0; };
  // For each box pixel, the image coordinates its value came from. Pixels start as their own
  // source, so known areas look like one unbroken copy.
  Lumo<int> src(ow, oh, 1, 2);
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      src(x, y, 0, 0) = x + ox;
      src(x, y, 0, 1) = y + oy;
    }
  // Going from the last patch to the first lets the earliest one win where patches overlap, as it
  // is written last.
  for (int n = (int)patches.size() - 1; n >= 0; --n) {
    const saved_patch &p = patches[n];
    for (int Y = p[3] - r1; Y <= p[3] + r2; ++Y)
      for (int X = p[2] - r1; X <= p[2] + r2; ++X)
        if (X >= ox && Y >= oy && X < ox + ow && Y < oy + oh && masked(X - ox, Y - oy)) {
          // The offset of the whole patch applied to this pixel: with source x 2 and target x 10,
          // the pixel at X = 11 came from 3. The result may lie outside the image; it is only
          // compared with its neighbours, never used to read a pixel.
          src(X - ox, Y - oy, 0, 0) = X + p[0] - p[2];
          src(X - ox, Y - oy, 0, 1) = Y + p[1] - p[3];
        }
  }
  Lumo<float> level(ow, oh, 1, 1, 0.0f);
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      if (!masked(x, y)) continue;
      // Neighbours are clamped to the box, so a side beyond its border contributes a difference of
      // 0.
      const int xm = std::max(x - 1, 0), xp = std::min(x + 1, ow - 1), ym = std::max(y - 1, 0),
                yp = std::min(y + 1, oh - 1);
      // Inside one copied block the source advances by 1 per pixel, so jx and jy are 1. Where it
      // goes 4, 5, 20, the middle pixel gets jx = 15: a seam.
      const double jx = std::max(src(xp, y, 0, 0) - src(x, y, 0, 0), src(x, y, 0, 0) - src(xm, y, 0, 0)),
                   jy = std::max(src(x, yp, 0, 1) - src(x, y, 0, 1), src(x, y, 0, 1) - src(x, ym, 0, 1));
      float E = 0;
      for (int c = 0; c < S; ++c) {
        const float v = img(x + ox, y + oy, 0, c);
        const float gx = std::max(img(xp + ox, y + oy, 0, c) - v, v - img(xm + ox, y + oy, 0, c)),
                    gy = std::max(img(x + ox, yp + oy, 0, c) - v, v - img(x + ox, ym + oy, 0, c));
        E += std::log(1 + gx * gx + gy * gy);
      }
      level(x, y) = (float)std::sqrt(jx * jx + jy * jy) * (E / (float)S);
    }
  // What remains are marks on the pixels whose jump times contrast reaches the fraction t of the
  // largest product. The products are not negative, so t = 0 marks every pixel.
  level.threshold(t * level.max());
  level.distance(1, 2);
  // A marked pixel has distance 0 and gets 1; with a decay of 0.5, a distance of 2 gives 0.5.
  for (float &v : level) v = 1 / (1 + bp.decay * v);
  // Gives whole levels from 0 to bp.scales, stretched over the values present: the pixels nearest
  // to a seam get the highest level, hence the widest blocks, and level 0 is not blended.
  level.quantize(bp.scales + 1, false);
  float lo;
  const float hi = level.max_min(lo);
  // Quantizing leaves a constant image as it is, so with a decay of 0 every level would stay 1
  // instead of the widest scale.
  if (lo == hi) level.fill((float)bp.scales);

  Lumo<float> result = img.get_crop(ox, oy, 0, 0, ox + ow - 1, oy + oh - 1, 0, S - 1);
  for (unsigned int s = 1; s <= bp.scales; ++s) {
    // Integer division can give 0: size 3 over 10 scales has no block for s = 1 to 3, and pixels
    // of those levels keep their values. Size 16 over 5 scales gives 3, 6, 9, 12, 16, made odd
    // below as 3, 7, 9, 13, 17 so that c1 equals c2.
    const unsigned int w0 = s * bp.size / bp.scales;
    if (!w0) continue;
    const int w = (int)(w0 | 1), c2 = w / 2, c1 = w - c2 - 1;
    Lumo<float> acc(ow, oh, 1, S, 0.0f), ws(ow, oh, 1, 1, 0.0f);
    // Known pixels enter the average with their own value at weight 1; masked ones start with
    // nothing and depend on the blocks alone.
    for (int y = 0; y < oh; ++y)
      for (int x = 0; x < ow; ++x)
        if (!masked(x, y)) {
          ws(x, y) = 1;
          for (int c = 0; c < S; ++c) acc(x, y, 0, c) = img(x + ox, y + oy, 0, c);
        }
    Lumo<float> g(w, w, 1, 1, 0.0f);
    const float one = 1;
    g.draw_gaussian((float)c1, (float)c1, (float)w / 4, &one, 1);
    for (const saved_patch &p : patches)
      for (int j = 0; j < w; ++j)
        for (int i = 0; i < w; ++i) {
          // X and Y are image coordinates of the source, x and y box coordinates of the target. A
          // pixel skipped for either adds no weight, so the division by ws still gives a true
          // average.
          const int X = p[0] - c1 + i, Y = p[1] - c1 + j, x = p[2] - c1 + i - ox, y = p[3] - c1 + j - oy;
          if (X < 0 || Y < 0 || X >= W || Y >= H || x < 0 || y < 0 || x >= ow || y >= oh) continue;
          for (int c = 0; c < S; ++c) acc(x, y, 0, c) += g(i, j) * img(X, Y, 0, c);
          ws(x, y) += g(i, j);
        }
    // Each pixel takes its value from the one scale equal to its level. The test on ws avoids 0 /
    // 0 at masked pixels that no block reaches.
    for (int y = 0; y < oh; ++y)
      for (int x = 0; x < ow; ++x)
        if (level(x, y) == (float)s && ws(x, y) > 0 && (bp.is_outer || masked(x, y)))
          for (int c = 0; c < S; ++c) result(x, y, 0, c) = acc(x, y, 0, c) / ws(x, y);
  }
  // Written back only now, because every scale reads its sources from the unblended img.
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x)
      if (bp.is_outer || masked(x, y))
        for (int c = 0; c < S; ++c) img(x + ox, y + oy, 0, c) = result(x, y, 0, c);
  return img;
}

// An image with a masked rectangle and a few scattered masked pixels, its work box, and patches
// landing on masked pixels from sources anywhere, borders included.
struct blend_fixture {
  Lumo<float> img, mask;
  inpaint::work_box box;
  std::vector<saved_patch> patches;
  int r1, r2;

  blend_fixture(int W, int H, int S, unsigned int patch_size, unsigned int seed)
      : img(lumo_test::varied<float>(W, H, 1, S, seed)), mask(W, H, 1, 2, 0.0f) {
    img *= 0.001f;
    r2 = (int)patch_size / 2;
    r1 = (int)patch_size - r2 - 1;
    const int x0 = W / 3, y0 = H / 3, x1 = W / 3 + W / 4, y1 = H / 3 + H / 4;
    int xmin = W, ymin = H, xmax = -1, ymax = -1;
    // A generator of its own keeps the fixture reproducible from the seed. next(n) gives 0 to n -
    // 1 and needs n > 0.
    std::uint64_t state = seed * 2654435761ULL + 11;
    const auto next = [&state](int n) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return (int)((state >> 33) % (std::uint64_t)n);
    };
    // The rectangle includes both ends: for 23 x 19 it spans x 7 to 12 and y 6 to 10. next(40)
    // runs only outside it and next(3) only on masked pixels, so changing either condition shifts
    // all later random values, patches included.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if ((x >= x0 && x <= x1 && y >= y0 && y <= y1) || next(40) == 0) {
          mask(x, y) = next(3) ? 1.0f : 0.5f;
          xmin = std::min(xmin, x);
          xmax = std::max(xmax, x);
          ymin = std::min(ymin, y);
          ymax = std::max(ymax, y);
        }
    // The bounds of the masked pixels with a margin of 2, cut to the image.
    box.x0 = std::max(xmin - 2, 0);
    box.y0 = std::max(ymin - 2, 0);
    box.width = std::min(xmax + 2, W - 1) - box.x0 + 1;
    box.height = std::min(ymax + 2, H - 1) - box.y0 + 1;
    for (int n = 0; n < 12; ++n) {
      int dx, dy;
      // Draws again until the target is masked, which must happen since the rectangle is never
      // empty. The source is left free, so it may be masked too.
      do {
        dx = next(W);
        dy = next(H);
      } while (mask(dx, dy) == 0);
      patches.push_back({next(W), next(H), dx, dy});
    }
  }
};

struct blend_case {
  unsigned int size;
  float threshold, decay;
  unsigned int scales;
  bool is_outer;
};

// The stage gives the reference's values (up to the rounding of the weighted sums), and without
// outer blending changes no known pixel.
TEST(InpaintBlend, MatchesBlockByBlockReference) {
  // Among these are blocks wider than the image (40), thresholds outside [0, 1], decays of 0, and
  // more scales than the block size.
  const blend_case cases[] = {
      {4, 0.3f, 0.05f, 1, false}, {4, 0.3f, 0.05f, 1, true},  {2, 0.5f, 0.5f, 3, false}, {7, 0.1f, 1, 3, true},
      {16, 0.2f, 0.05f, 5, false}, {16, 0.2f, 0.05f, 5, true}, {9, 1, 2, 4, false},       {9, 3, 0.2f, 4, true},
      {5, 0, 0.3f, 2, false},      {6, -1, 0, 3, true},        {40, 0.4f, 0.1f, 6, true}, {1, 0.5f, 0, 1, false},
      {3, 0.25f, 0.7f, 10, false},
  };
  // These give r1, r2 of 0, 0, then 1, 2 and 2, 2: a single pixel, an uneven reach and an even
  // one.
  for (const unsigned int patch_size : {1U, 4U, 5U})
    for (const unsigned int seed : {1U, 2U})
      for (const blend_case &bc : cases) {
        SCOPED_TRACE(format("patch %u, seed %u, blend %u, threshold %g, decay %g, %u scales%s", patch_size, seed,
                            bc.size, bc.threshold, bc.decay, bc.scales, bc.is_outer ? ", outer" : ""));
        const blend_fixture f(23, 19, 3, patch_size, seed);
        const inpaint::blend_parameters bp{bc.size, bc.threshold, bc.decay, bc.scales, bc.is_outer};
        const Lumo<float> expected = reference_blend(f.img, f.mask, f.box, f.patches, bp, f.r1, f.r2);
        // Needs its own memory: f.img must stay unblended for the comparison of known pixels
        // below.
        Lumo<float> got(f.img, false);
        inpaint::blend(got, f.mask, f.box, f.patches, bp, (unsigned int)f.r1, (unsigned int)f.r2);
        for (std::uint64_t i = 0; i < got.size(); ++i)
          ASSERT_NEAR(got[i], expected[i], 1e-5f * (1 + std::fabs(expected[i]))) << "at " << i;
        // Compared exactly, without the tolerance above: known pixels must not be rewritten, not
        // even with a rounded average.
        if (!bc.is_outer)
          for (int c = 0; c < 3; ++c)
            for (int y = 0; y < 19; ++y)
              for (int x = 0; x < 23; ++x)
                if (f.mask(x, y) == 0) ASSERT_EQ(got(x, y, 0, c), f.img(x, y, 0, c));
      }
}

// A decay of 0, like a threshold of 0 or below, makes every pixel a seam's neighbour at the widest
// scale: the two give the same image.
TEST(InpaintBlend, ZeroDecayAndZeroThresholdBlendAtTheWidestScale) {
  const blend_fixture f(23, 19, 2, 5, 3);
  for (const bool is_outer : {false, true}) {
    Lumo<float> by_decay(f.img, false), by_threshold(f.img, false);
    // With no decay every distance maps to 1 / (1 + 0) = 1. Below, the threshold -2 acts as 0, so
    // every distance is 0 and maps to 1 despite the decay of 0.05.
    inpaint::blend(by_decay, f.mask, f.box, f.patches, {8, 0.5f, 0, 4, is_outer}, 2, 2);
    inpaint::blend(by_threshold, f.mask, f.box, f.patches, {8, -2, 0.05f, 4, is_outer}, 2, 2);
    EXPECT_EQ(lumo_test::values_of(by_decay), lumo_test::values_of(by_threshold));
    // Without this, two calls that changed nothing would pass as equal.
    EXPECT_NE(lumo_test::values_of(by_decay), lumo_test::values_of(f.img));
  }
}

// Blocks of width 1: each patch brings its source centre's value to its target centre alone, so a
// masked target centre takes that value and every other masked pixel, with no weight, keeps its own.
TEST(InpaintBlend, SingleWeightBlocksMoveOnlyTheCentres) {
  Lumo<float> img = lumo_test::numbered<float>(9, 7, 1, 2), mask(9, 7, 1, 1, 0.0f);
  for (int y = 2; y <= 4; ++y)
    for (int x = 3; x <= 5; ++x) mask(x, y) = 1;
  // Covers columns 1 to 7 only, so the sources (0, 0) and (8, 6) lie outside the box and must
  // still be read from the image.
  const inpaint::work_box box{1, 0, 7, 7};
  const std::vector<saved_patch> patches = {{0, 0, 4, 3}, {8, 6, 3, 2}, {7, 1, 4, 3}};
  Lumo<float> got(img, false);
  inpaint::blend(got, mask, box, patches, {1, 0.5f, 0, 1, false}, 1, 1);
  Lumo<float> expected(img, false);
  for (int c = 0; c < 2; ++c) {
    // Two patches share the target (4, 3) with equal weights, and the masked pixel's old value has
    // none, so the result is their plain mean.
    expected(4, 3, 0, c) = (img(0, 0, 0, c) + img(7, 1, 0, c)) / 2;
    expected(3, 2, 0, c) = img(8, 6, 0, c);
  }
  EXPECT_EQ(lumo_test::values_of(got), lumo_test::values_of(expected));
}

// A mask over the whole image: nothing was copied, no masked pixel has a weight, nothing changes.
TEST(InpaintBlend, WholeImageMaskChangesNothing) {
  const Lumo<float> img = lumo_test::varied<float>(8, 6, 1, 3);
  for (const bool is_outer : {false, true}) {
    Lumo<float> got(img, false);
    // The box is already the whole image, so outer blending cannot grow it to reach any known
    // pixel.
    inpaint::blend(got, Lumo<float>(8, 6, 1, 1, 1.0f), {0, 0, 8, 6}, {}, {6, 0.2f, 0.05f, 3, is_outer}, 2, 2);
    EXPECT_EQ(lumo_test::values_of(got), lumo_test::values_of(img));
  }
}

}  // namespace
