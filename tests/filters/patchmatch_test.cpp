// PatchMatch: distances, checks, the initial field, the invariants of the passes, locks and abort.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"
#include "filters/patchmatch_support.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

Lumo<float> identity_guide(const unsigned int w, const unsigned int h, const unsigned int d, const unsigned int q) {
  Lumo<float> guide(w, h, d, q, 0.f);
  for (unsigned int z = 0; z < d; ++z)
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x) {
        guide(x, y, z, 0) = (float)x;
        guide(x, y, z, 1) = (float)y;
        if (q > 2) guide(x, y, z, 2) = (float)z;
      }
  return guide;
}

// A plain serial 2D search: one pixel after the other, one generator draw at a time.
Lumo<int> reference_patchmatch(const Lumo<float> &img, const Lumo<float> &patch, const int pw, const int ph,
                               const unsigned int iterations, const unsigned int randoms, Lumo<float> &score) {
  const int W = img._width, H = img._height, PW = patch._width, PH = patch._height;
  Lumo<int> field(W, H, 1, 2);
  score.assign(W, H, 1, 1);
  const auto distance = [&](int x, int y, int u, int v, float bound) {
    const int ox = offset_in_patch(x, W, pw), oy = offset_in_patch(y, H, ph);
    return Lumo<float>::_patchmatch(img, patch, pw, ph, x - ox, y - oy, u - ox, v - oy, bound);
  };
  const auto draw = [](float lo, float hi) {
    return (int)std::floor(lo + 0.5 + lumo::_rand() / 16777215.0 * (hi - lo));
  };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int ox = offset_in_patch(x, W, pw), oy = offset_in_patch(y, H, ph);
      field(x, y, 0, 0) = draw((float)ox, (float)(PW - pw + ox));
      field(x, y, 0, 1) = draw((float)oy, (float)(PH - ph + oy));
      score(x, y) = distance(x, y, field(x, y, 0, 0), field(x, y, 0, 1), infinity);
    }
  for (unsigned int i = 0; i < iterations; ++i) {
    const bool is_forward = !(i % 2);
    for (int n = 0; n < W * H; ++n) {
      const int x = is_forward ? n % W : W - 1 - n % W, y = is_forward ? n / W : H - 1 - n / W;
      if ((double)score(x, y) <= 1e-5) continue;
      const int ox = offset_in_patch(x, W, pw), oy = offset_in_patch(y, H, ph);
      const int lo_x = ox, hi_x = PW - pw + ox, lo_y = oy, hi_y = PH - ph + oy;
      const auto attempt = [&](int u, int v) {
        if (u < lo_x || u > hi_x || v < lo_y || v > hi_y) return;
        const float d = distance(x, y, u, v, score(x, y));
        if (d < score(x, y)) {
          score(x, y) = d;
          field(x, y, 0, 0) = u;
          field(x, y, 0, 1) = v;
        }
      };
      const int s = is_forward ? 1 : -1;
      if (x - s >= 0 && x - s < W) attempt(field(x - s, y, 0, 0) + s, field(x - s, y, 0, 1));
      if (y - s >= 0 && y - s < H) attempt(field(x, y - s, 0, 0), field(x, y - s, 0, 1) + s);
      const int cx = field(x, y, 0, 0), cy = field(x, y, 0, 1);
      float rx = (float)PW, ry = (float)PH;
      for (unsigned int t = 0; t < randoms; ++t) {
        const int u = draw(std::max((float)lo_x, cx - rx), std::min((float)hi_x, cx + rx));
        const int v = draw(std::max((float)lo_y, cy - ry), std::min((float)hi_y, cy + ry));
        if (u == cx && v == cy) continue;
        attempt(u, v);
        rx = std::max(rx / 2, 5.f);
        ry = std::max(ry / 2, 5.f);
      }
    }
  }
  return field;
}

bool abort_now = false;
bool *abort_hook(bool *) { return &abort_now; }

}  // namespace

TEST(PatchMatchDistance, BoundAfterEveryRow) {
  const Lumo<float> a = values<float>(3, 2, 1, 2, {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0});
  const Lumo<float> b(3, 2, 1, 2, 0.f);
  // Rows give 14, then 77, then 0 and 0: a bound is checked once each row is complete.
  struct bound_case {
    float bound, expected;
  };
  const bound_case bounds[] = {{infinity, 91}, {100, 91}, {91, 91}, {90, 90}, {20, 20}, {14, 14}, {13, 13}, {0, 0}};
  for (const bound_case &k : bounds) {
    EXPECT_EQ(Lumo<float>::_patchmatch(a, b, 3, 2, 0, 0, 0, 0, k.bound), k.expected) << k.bound;
    EXPECT_EQ(Lumo<float>::_patchmatch(a, b, 3, 2, 1, 0, 0, 0, 0, 0, 0, k.bound), k.expected) << k.bound;
  }
  // A 2x1 patch at an offset: (5-0)^2 + (6-0)^2 in channel 0 only.
  EXPECT_EQ(Lumo<float>::_patchmatch(a, b, 2, 1, 1, 1, 0, 0, infinity), 61.f);
  const Lumo<float> none(3, 2, 1, 0);
  EXPECT_EQ(Lumo<float>::_patchmatch(none, none, 3, 2, 0, 0, 0, 0, 5), 0.f);
}

TEST(PatchMatch, ArgumentErrorsInOrder) {
  const Lumo<float> img = varied<float>(8, 6, 1, 2, 1), patch = varied<float>(5, 7, 1, 2, 2);
  const Lumo<float> other = varied<float>(4, 4, 1, 3, 3);
  const Lumo<float> empty;
  Lumo<float> score;
  const auto run = [&](const Lumo<float> &p, unsigned int pw, unsigned int ph, unsigned int pd, const Lumo<float> &g) {
    return message_of<LumoArgumentException>([&] { (void)img._patchmatch(p, pw, ph, pd, 2, 2, g, true, score); });
  };
  const std::string pre = prefix(img);
  EXPECT_EQ(run(other, 9, 9, 9, empty),
            pre + format("patchmatch(): Instance image and specified patch image (4,4,1,3,%p) have different spectrums.",
                         (void *)other._data));
  EXPECT_EQ(run(patch, 0, 3, 1, empty), pre + "patchmatch(): Invalid patch size 0x3x1.");
  EXPECT_EQ(run(patch, 3, 3, 0, empty), pre + "patchmatch(): Invalid patch size 3x3x0.");
  EXPECT_EQ(run(patch, 9, 3, 1, empty),
            pre + "patchmatch(): Specified patch size 9x3x1 is bigger than the dimensions of the instance image.");
  EXPECT_EQ(run(patch, 3, 3, 2, empty),
            pre + "patchmatch(): Specified patch size 3x3x2 is bigger than the dimensions of the instance image.");
  EXPECT_EQ(run(patch, 6, 3, 1, empty),
            pre + format("patchmatch(): Specified patch size 6x3x1 is bigger than the dimensions of the patch image "
                         "image (5,7,1,2,%p).",
                         (void *)patch._data));
  const Lumo<float> narrow(8, 6, 1, 1), wrong(8, 5, 1, 2);
  for (const Lumo<float> *g : {&narrow, &wrong})
    EXPECT_EQ(run(patch, 3, 3, 1, *g),
              pre + format("patchmatch(): Specified guide (%u,%u,%u,%u,%p) has invalid dimensions considering instance "
                           "and patch image image (5,7,1,2,%p).",
                           g->_width, g->_height, g->_depth, g->_spectrum, (void *)g->_data, (void *)patch._data));
  EXPECT_TRUE(score.is_empty());
  // An empty instance examines nothing.
  EXPECT_TRUE(empty._patchmatch(other, 0, 99, 1, 3, 3, narrow, true, score).is_empty());
  EXPECT_TRUE(score.is_empty());
  EXPECT_TRUE(empty.get_frov_patchmatch(other, 9, 9, 9, 3, 3, true, nullptr).is_empty());
}

// Regression: a 3D search whose patch image has one slice once took a 2-channel guide and read its
// missing channel 2, and chose its lock channel from the patch image's depth.
TEST(PatchMatch, ThreeDimensionalGuideNeedsThreeChannelsAndLocksOnFourth) {
  const Lumo<float> vol = varied<float>(7, 6, 4, 1, 4), flat = varied<float>(9, 8, 1, 1, 5);
  Lumo<float> score;
  const Lumo<float> two(7, 6, 4, 2, 1.f);
  const std::string message =
      message_of<LumoArgumentException>([&] { (void)vol._patchmatch(flat, 3, 3, 1, 1, 1, two, false, score); });
  EXPECT_NE(message.find("has invalid dimensions"), std::string::npos) << message;
  // Channel 3 locks; channel 2 is the z coordinate, clamped to the only slice.
  Lumo<float> guide(7, 6, 4, 4, 0.f);
  guide.get_shared_channels(0, 0).fill(4);
  guide.get_shared_channels(1, 1).fill(3);
  guide.get_shared_channels(2, 2).fill(7);
  guide.get_shared_channels(3, 3).fill(1);
  const Lumo<int> field = vol._patchmatch(flat, 3, 3, 1, 4, 5, guide, true, score);
  ASSERT_EQ(field._spectrum, 3U);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 7; ++x)
      for (int z = 0; z < 4; ++z) {
        EXPECT_EQ(field(x, y, z, 0), 4);
        EXPECT_EQ(field(x, y, z, 1), 3);
        EXPECT_EQ(field(x, y, z, 2), 0);
      }
  EXPECT_TRUE(is_sound(vol, flat, field, score, 3, 3, 1));
}

// Regression: guide values were truncated to int before clamping, undefined for NaN and beyond int.
TEST(PatchMatch, GuideValuesClampedInDoubleNanToLowerBound) {
  const Lumo<float> img = varied<float>(9, 1, 1, 1, 6), patch = varied<float>(12, 1, 1, 1, 7);
  struct guide_case {
    float value;
    int expected;  // for the middle pixel x = 4, patch width 3: valid in [1, 10]
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const guide_case cases[] = {{3.9f, 3},   {-0.5f, 1}, {0.99f, 1}, {10.7f, 10}, {1e30f, 10},
                              {-1e30f, 1}, {nan, 1},   {infinity, 10}, {-infinity, 1}, {2147483648.f, 10}};
  for (const guide_case &k : cases) {
    Lumo<float> guide(9, 1, 1, 2, 0.f);
    guide(4, 0, 0, 0) = k.value;
    Lumo<float> score;
    const Lumo<int> field = img._patchmatch(patch, 3, 1, 1, 0, 0, guide, true, score);
    EXPECT_EQ(field(4, 0, 0, 0), k.expected) << k.value;
    EXPECT_EQ(field(0, 0, 0, 0), 0);  // x = 0 sits at offset 0
    EXPECT_EQ(field(8, 0, 0, 0), 2);  // x = 8 sits at offset 2
    EXPECT_TRUE(is_sound(img, patch, field, score, 3, 1, 1));
  }
}

// Zero iterations give the initial field: even patches put the pixel at offset p/2, and a patch as
// large as the instance gives each pixel its own coordinates as offsets.
TEST(PatchMatch, InitialFieldPlacement) {
  const Lumo<float> img = varied<float>(6, 5, 1, 2, 8), patch = varied<float>(10, 9, 1, 2, 9);
  const Lumo<float> zero(6, 5, 1, 2, 0.f);
  Lumo<float> score;
  const Lumo<int> even = img._patchmatch(patch, 4, 2, 1, 0, 3, zero, true, score);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(even(x, 2, 0, 0), offset_in_patch(x, 6, 4)) << x;
  EXPECT_EQ(offset_in_patch(3, 6, 4), 2);  // two pixels to the left, one to the right
  EXPECT_TRUE(is_sound(img, patch, even, score, 4, 2, 1));
  const Lumo<int> whole = img._patchmatch(patch, 6, 5, 1, 0, 3, zero, true, score);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(whole(x, y, 0, 0), x);
      EXPECT_EQ(whole(x, y, 0, 1), y);
    }
  EXPECT_TRUE(is_sound(img, patch, whole, score, 6, 5, 1));
}

// After parallel passes every match is valid and every score is its exact distance, in 2D and 3D.
TEST(PatchMatch, ParallelPassesKeepInvariants) {
  parallel_guard restore;
  lumo::_openmp_mode(1, true);
  struct search_case {
    unsigned int w, h, d, pw_, ph_, pd_, s, pw, ph, pd, iterations, randoms;
  };
  const search_case cases[] = {
      {97, 61, 1, 80, 70, 1, 3, 5, 3, 1, 4, 5}, {70, 33, 1, 70, 33, 1, 1, 4, 4, 1, 3, 0},
      {66, 9, 1, 12, 40, 1, 2, 7, 2, 1, 5, 3},  {23, 19, 6, 20, 21, 7, 2, 3, 3, 2, 3, 4},
      {21, 14, 5, 25, 11, 1, 1, 4, 3, 1, 2, 2},
  };
  for (const search_case &k : cases)
    for (const int threads : {1, 3, 8}) {
      SCOPED_TRACE(format("%ux%ux%u against %ux%ux%u, %d threads", k.w, k.h, k.d, k.pw_, k.ph_, k.pd_, threads));
      omp_set_num_threads(threads);
      const Lumo<float> img = varied<float>(k.w, k.h, k.d, k.s, k.w), patch = varied<float>(k.pw_, k.ph_, k.pd_, k.s, k.h);
      Lumo<float> score;
      const Lumo<int> field = img._patchmatch(patch, k.pw, k.ph, k.pd, k.iterations, k.randoms, Lumo<float>(), true, score);
      EXPECT_EQ(field._spectrum, k.d > 1 || k.pd_ > 1 ? 3U : 2U);
      EXPECT_TRUE(is_sound(img, patch, field, score, k.pw, k.ph, k.pd));
    }
}

// Refinement never makes a score worse, and finds the shift between an image and its translate.
TEST(PatchMatch, PassesOnlyImproveScores) {
  const Lumo<float> img = varied<float>(40, 30, 1, 3, 3);
  Lumo<float> shifted(40, 30, 1, 3, 0.f);
  shifted.draw_image(5, 2, 0, 0, img, 1);
  lumo::_rand(77, true);
  Lumo<float> before, after;
  (void)img._patchmatch(shifted, 5, 5, 1, 0, 3, Lumo<float>(), true, before);
  lumo::_rand(77, true);
  (void)img._patchmatch(shifted, 5, 5, 1, 8, 5, Lumo<float>(), true, after);
  unsigned int exact = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      EXPECT_LE(after(x, y), before(x, y));
      exact += x < 34 && y < 27 && after(x, y) == 0;
    }
  // Most of the pixels whose patch reappears shifted find it.
  EXPECT_GT(exact, 34U * 27 / 2);
}

// A search against itself from the identity field has nothing to improve: no pass changes it and no
// random number is drawn.
TEST(PatchMatch, IdentityFieldUntouched) {
  parallel_guard restore;
  lumo::_openmp_mode(1, true);
  omp_set_num_threads(8);
  for (const unsigned int d : {1U, 4U}) {
    const Lumo<float> img = varied<float>(70, 12, d, 2, 10);
    const Lumo<float> guide = identity_guide(70, 12, d, d > 1 ? 3 : 2);
    lumo::_rand(5, true);
    Lumo<float> score;
    const Lumo<int> field = img._patchmatch(img, 3, 3, d > 1 ? 3 : 1, 6, 4, guide, true, score);
    const unsigned int next = lumo::_rand();
    lumo::_rand(5, true);
    EXPECT_EQ(next, lumo::_rand());
    EXPECT_TRUE(same_image(Lumo<float>(field), guide));
    EXPECT_TRUE(same_image(score, Lumo<float>(70, 12, d, 1, 0.f)));
  }
}

// A guide with a channel more locks the pixels whose value there is not 0; with exactly Q channels
// nothing is locked.
TEST(PatchMatch, LockChannelKeepsGuidedMatches) {
  const Lumo<float> img = varied<float>(30, 20, 1, 1, 11);
  Lumo<float> shifted(30, 20, 1, 1, 0.f);
  shifted.draw_image(3, 1, 0, 0, img, 1);
  Lumo<float> guide(30, 20, 1, 3, 0.f);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) guide(x, y, 0, 2) = (x + y) % 3 == 0;
  Lumo<float> initial, score;
  const Lumo<int> start = img._patchmatch(shifted, 3, 3, 1, 0, 0, guide, true, initial);
  const Lumo<int> field = img._patchmatch(shifted, 3, 3, 1, 6, 5, guide, true, score);
  unsigned int changed = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      if (guide(x, y, 0, 2)) {
        EXPECT_EQ(field(x, y, 0, 0), start(x, y, 0, 0));
        EXPECT_EQ(field(x, y, 0, 1), start(x, y, 0, 1));
        EXPECT_EQ(score(x, y), initial(x, y));
      } else
        changed += field(x, y, 0, 0) != start(x, y, 0, 0) || field(x, y, 0, 1) != start(x, y, 0, 1);
  EXPECT_GT(changed, 0U);
  EXPECT_TRUE(is_sound(img, shifted, field, score, 3, 3, 1));
  const Lumo<int> unlocked = img._patchmatch(shifted, 3, 3, 1, 6, 5, guide.get_channels(0, 1), true, score);
  unsigned int moved = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) moved += guide(x, y, 0, 2) && unlocked(x, y, 0, 0) != start(x, y, 0, 0);
  EXPECT_GT(moved, 0U);
}

// A search replays from the generator's state, in 2D and 3D, whatever the mode and the thread count:
// the same field, the same scores, the generator left in the same place.
TEST(PatchMatch, RunsReproducibleAfterSeedingOnAnyThreads) {
  struct search_case {
    unsigned int w, h, d, pd, iterations;
  };
  const search_case cases[] = {{90, 17, 1, 1, 5}, {64, 17, 1, 1, 5}, {90, 17, 1, 1, 2}, {90, 17, 1, 1, 0},
                               {70, 9, 5, 3, 3}};
  for (const search_case &k : cases) {
    SCOPED_TRACE(format("%ux%ux%u, %u iterations", k.w, k.h, k.d, k.iterations));
    const Lumo<float> img = varied<float>(k.w, k.h, k.d, 2, 12), patch = varied<float>(50, 40, k.d, 2, 13);
    Lumo<float> first_score, score;
    parallel_guard restore;
    lumo::_openmp_mode(0, true);
    lumo::_rand(1234, true);
    const Lumo<int> first = img._patchmatch(patch, 5, 5, k.pd, k.iterations, 4, Lumo<float>(), true, first_score);
    const unsigned int first_next = lumo::_rand();
    parallel_settings settings;
    settings.each([&] {
      lumo::_rand(1234, true);
      const Lumo<int> again = img._patchmatch(patch, 5, 5, k.pd, k.iterations, 4, Lumo<float>(), true, score);
      EXPECT_TRUE(same_image(first, again));
      EXPECT_TRUE(same_image(first_score, score));
      EXPECT_EQ(first_next, lumo::_rand());
    });
  }
}

// A search is the plain serial one, draw for draw, on any number of threads, and leaves the generator
// where that one leaves it.
TEST(PatchMatch, SearchMatchesPlainReference) {
  struct reference_case {
    unsigned int w, h, pw_, ph_, pw, ph, iterations, randoms;
  };
  const reference_case cases[] = {{31, 17, 40, 23, 5, 3, 4, 5},
                                  {12, 30, 12, 30, 4, 6, 3, 7},
                                  {70, 9, 20, 200, 3, 3, 2, 1},
                                  {130, 41, 90, 60, 7, 7, 5, 5}};
  for (const reference_case &k : cases) {
    SCOPED_TRACE(format("%ux%u against %ux%u", k.w, k.h, k.pw_, k.ph_));
    const Lumo<float> img = varied<float>(k.w, k.h, 1, 2, 30), patch = varied<float>(k.pw_, k.ph_, 1, 2, 31);
    Lumo<float> expected_score, score;
    lumo::_rand(4321, true);
    const Lumo<int> expected = reference_patchmatch(img, patch, k.pw, k.ph, k.iterations, k.randoms, expected_score);
    const unsigned int expected_next = lumo::_rand();
    parallel_settings settings;
    settings.each([&] {
      lumo::_rand(4321, true);
      const Lumo<int> field =
          img._patchmatch(patch, k.pw, k.ph, 1, k.iterations, k.randoms, Lumo<float>(), true, score);
      EXPECT_TRUE(same_image(field, expected));
      EXPECT_TRUE(same_image(score, expected_score));
      EXPECT_EQ(lumo::_rand(), expected_next);
    });
  }
}

// Zero random tries make the passes pure propagation: the generator is drawn by the initialisation only.
TEST(PatchMatch, NoRandomTriesDrawOnlyForInitialisation) {
  const Lumo<float> img = varied<float>(20, 10, 1, 1, 14), patch = varied<float>(25, 15, 1, 1, 15);
  Lumo<float> score;
  lumo::_rand(9, true);
  (void)img._patchmatch(patch, 3, 3, 1, 4, 0, Lumo<float>(), true, score);
  const unsigned int next = lumo::_rand();
  lumo::_rand(9, true);
  for (int i = 0; i < 20 * 10 * 2; ++i) lumo::_rand();
  EXPECT_EQ(next, lumo::_rand());
}

// The entry points give x, y and, when asked, the score in channel 2 (over a 3D field's z).
TEST(PatchMatch, FrovEntryPointsAttachScore) {
  for (const unsigned int d : {1U, 3U}) {
    SCOPED_TRACE(format("depth %u", d));
    const Lumo<float> img = varied<float>(12, 9, d, 2, 16), patch = varied<float>(14, 10, d, 2, 17);
    lumo::_rand(3, true);
    Lumo<float> score;
    const Lumo<int> field = img._patchmatch(patch, 3, 3, d > 1 ? 2 : 1, 3, 2, Lumo<float>(), true, score);
    lumo::_rand(3, true);
    const Lumo<float> with = img.get_frov_patchmatch(patch, 3, 3, d > 1 ? 2 : 1, 3, 2, true, nullptr);
    ASSERT_EQ(with._spectrum, 3U);
    EXPECT_TRUE(same_image(with.get_channels(0, 1), Lumo<float>(field).get_channels(0, 1)));
    EXPECT_TRUE(same_image(with.get_channels(2, 2), score));
    lumo::_rand(3, true);
    const Lumo<float> without = img.get_frov_patchmatch(patch, 3, 3, d > 1 ? 2 : 1, 3, 2, false, nullptr);
    EXPECT_TRUE(same_image(without, Lumo<float>(field)));
    Lumo<float> in_place = img;
    lumo::_rand(3, true);
    in_place.frov_patchmatch(patch, 3, 3, d > 1 ? 2 : 1, 3, 2, true, nullptr);
    EXPECT_TRUE(same_image(in_place, with));
  }
  // A guide given by pointer.
  const Lumo<float> img = varied<float>(8, 8, 1, 1, 18);
  const Lumo<float> guide = identity_guide(8, 8, 1, 2);
  EXPECT_TRUE(same_image(img.get_frov_patchmatch(img, 3, 3, 1, 2, 2, false, &guide), guide));
}

// The 2D search tests the abort flag between iterations as the 3D one does; no partial field comes back.
TEST(PatchMatch, AbortStopsBetweenIterationsIn2DAnd3D) {
  lumo::set_abort_flag_hook(&abort_hook);
  for (const unsigned int d : {1U, 3U}) {
    const Lumo<float> img = varied<float>(10, 10, d, 1, 19);
    Lumo<float> score, out = img;
    abort_now = true;
    EXPECT_THROW((void)img._patchmatch(img, 3, 3, 1, 2, 2, Lumo<float>(), true, score), LumoAbortException);
    EXPECT_TRUE(score.is_empty());
    EXPECT_THROW(out.frov_patchmatch(img, 3, 3, 1, 2, 2, true, nullptr), LumoAbortException);
    EXPECT_TRUE(same_image(out, img));
    // Without iterations the flag is not read.
    EXPECT_FALSE(img._patchmatch(img, 3, 3, 1, 0, 2, Lumo<float>(), true, score).is_empty());
    abort_now = false;
  }
  lumo::set_abort_flag_hook(nullptr);
}
