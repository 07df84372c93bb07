// Patch-based smoothing against a plain per-pixel reference, its edge cases and its errors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// Every pixel as the operation defines it, one candidate at a time; acc is the type Δ² is summed in
// (float on the fixed-size paths, double on the generic ones), in the patch's layout order. Where
// given, borderline marks the pixels with a fast-mode candidate whose sum lies within rounding of 3:
// another order of summation may keep or drop it.
template<typename acc>
Lumo<float> reference_blur_patch(const Lumo<float> &img, const float sigma_s, const float sigma_p,
                                 const unsigned int patch_size, const unsigned int lookup_size,
                                 const float smoothness, const bool is_fast,
                                 Lumo<unsigned char> *const borderline = nullptr) {
  if (img.is_empty() || !patch_size || !lookup_size) return img;
  const Lumo<float> cmp = smoothness > 0 ? img.get_blur(smoothness, true, false) : img;
  const long W = img._width, H = img._height, D = img._depth, S = img._spectrum, p = patch_size, L = lookup_size;
  const bool is_3d = D > 1;
  const float s = sigma_s >= 0 ? sigma_s : (float)std::max(std::max(W, H), D) * (sigma_s * 0.01f);
  const float inv_s2 = 1.f / (s * s);
  const float norm = (float)S * (float)p * (float)p * (sigma_p * sigma_p);
  const long before = p - p / 2 - 1, wbefore = L - L / 2 - 1, wafter = L / 2;
  const auto clamp = [](long i, long n) { return i < 0 ? 0 : i >= n ? n - 1 : i; };
  const auto C = [&](long x, long y, long z, long c) {
    return cmp(clamp(x, W), clamp(y, H), is_3d ? clamp(z, D) : 0, c);
  };
  Lumo<float> res(img._width, img._height, img._depth, img._spectrum, 0);
  if (borderline) borderline->assign(img._width, img._height, img._depth, 1).fill(0);
  for (long z = 0; z < D; ++z)
    for (long y = 0; y < H; ++y)
      for (long x = 0; x < W; ++x) {
        float sum_w = 0, max_w = 0;
        unsigned int n = 0;
        for (long vz = std::max(0L, z - wbefore); vz <= std::min(D - 1, z + wafter); ++vz)
          for (long vy = std::max(0L, y - wbefore); vy <= std::min(H - 1, y + wafter); ++vy)
            for (long vx = std::max(0L, x - wbefore); vx <= std::min(W - 1, x + wafter); ++vx) {
              const bool is_self = vx == x && vy == y && vz == z;
              if (!is_fast && is_self) continue;
              if (is_fast && !(std::fabs(cmp(x, y, z, 0) - cmp(vx, vy, vz, 0)) < 3 * sigma_p)) continue;
              acc sum = 0;
              for (long c = 0; c < S; ++c)
                for (long k = 0; k < (is_3d ? p : 1); ++k)
                  for (long j = 0; j < p; ++j)
                    for (long i = 0; i < p; ++i) {
                      const float d = C(x - before + i, y - before + j, z - before + k, c) -
                                      C(vx - before + i, vy - before + j, vz - before + k, c);
                      sum += d * d;
                    }
              const float dx = (float)(vx - x), dy = (float)(vy - y), dz = (float)(vz - z);
              const float r2 = is_3d ? dx * dx + dy * dy + dz * dz : dx * dx + dy * dy;
              const float arg = std::is_same<acc, float>::value
                                    ? (float)sum * (1.f / norm) + r2 * inv_s2
                                    : (float)((double)sum * (1.0 / (double)norm) + (double)(r2 * inv_s2));
              if (is_fast) {
                if (borderline && std::fabs(arg - 3) < 1e-4f) (*borderline)(x, y, z) = 1;
                if (!(arg <= 3)) continue;
                ++n;
                for (long c = 0; c < S; ++c) res(x, y, z, c) += img(vx, vy, vz, c);
              } else {
                const float w = std::exp(-arg);
                sum_w += w;
                max_w = std::max(max_w, w);
                for (long c = 0; c < S; ++c) res(x, y, z, c) += w * img(vx, vy, vz, c);
              }
            }
        if (!is_fast) {
          for (long c = 0; c < S; ++c) res(x, y, z, c) += max_w * img(x, y, z, c);
          sum_w += max_w;
        }
        if (is_fast ? n > 0 : sum_w > 0) {
          const float inv = is_fast ? 1.f / n : 1.f / sum_w;
          for (long c = 0; c < S; ++c) res(x, y, z, c) *= inv;
        } else
          for (long c = 0; c < S; ++c) res(x, y, z, c) = img(x, y, z, c);
      }
  return res;
}

// Values in [-1, 1] with some structure, so that weights spread over their whole range.
Lumo<float> picture(unsigned int w, unsigned int h, unsigned int d, unsigned int s, unsigned int seed) {
  Lumo<float> img = varied<float>(w, h, d, s, seed);
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int z = 0; z < d; ++z)
      for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = 0; x < w; ++x)
          img(x, y, z, c) = img(x, y, z, c) * 2e-4f + (x / 6 + y / 5 + z / 3 + c) % 3 * 0.6f;
  return img;
}

// Values equal to rounding, leaving out the pixels marked in skip.
::testing::AssertionResult close_image(const Lumo<float> &a, const Lumo<float> &b, const Lumo<unsigned char> &skip,
                                       const double tolerance) {
  if (!a.is_sameXYZC(b)) return ::testing::AssertionFailure() << "sizes differ";
  const std::uint64_t whd = (std::uint64_t)a._width * a._height * a._depth;
  for (std::uint64_t i = 0; i < a.size(); ++i)
    if (!skip[i % whd] && !(std::fabs((double)a[i] - (double)b[i]) <= tolerance * (1 + std::fabs((double)b[i]))))
      return ::testing::AssertionFailure() << "values " << a[i] << " and " << b[i] << " at offset " << i;
  return ::testing::AssertionSuccess();
}

double largest_difference(const Lumo<float> &a, const Lumo<float> &b) {
  double m = 0;
  for (std::uint64_t i = 0; i < a.size(); ++i) m = std::max(m, std::fabs((double)a[i] - (double)b[i]));
  return m;
}

struct smoothing_case {
  unsigned int w, h, d, s, patch, lookup;
  float sigma_s, sigma_p, smoothness;
};

// Every fixed size and the generic passes on each side of them, odd sizes, cut windows.
const smoothing_case cases[] = {
    {37, 23, 1, 3, 1, 5, 3, 0.4f, 0},     {37, 23, 1, 3, 2, 4, 2, 0.4f, 0},   {33, 9, 1, 2, 3, 5, -5, 0.5f, 0},
    {35, 11, 1, 1, 4, 7, 4, 0.3f, 1.5f},  {34, 10, 1, 3, 5, 7, 3, 0.4f, 0},   {33, 7, 1, 2, 6, 6, 2.5f, 0.5f, 0},
    {32, 9, 1, 3, 7, 5, 5, 0.5f, 0.7f},   {40, 8, 1, 1, 8, 3, 2, 0.3f, 0},    {36, 9, 1, 2, 9, 4, 3, 0.4f, 0},
    {33, 12, 1, 2, 10, 5, 3, 0.5f, 0},    {31, 5, 1, 1, 13, 3, 2, 0.5f, 0},   {5, 40, 1, 3, 3, 9, 9, 0.4f, 0},
    {13, 11, 5, 2, 1, 3, 2, 0.4f, 0},     {13, 11, 5, 2, 2, 4, 2, 0.4f, 0},   {33, 3, 4, 1, 3, 3, -8, 0.5f, 1},
    {9, 7, 6, 2, 4, 3, 2, 0.5f, 0},       {8, 6, 2, 1, 5, 2, 3, 0.5f, 0},
};

}  // namespace

// The passes give the reference's values, exact and fast, 2D and 3D, the same at 1 and 8 threads:
// bit for bit where they sum in the reference's order (the generic passes, the 3D fixed sizes), to
// rounding where the 2D fixed sizes sum a patch by rows and columns.
TEST(BlurPatch, MatchesPerPixelReference) {
  parallel_guard restore;
  lumo::_openmp_mode(1, true);
  for (const smoothing_case &k : cases)
    for (const bool is_fast : {false, true}) {
      SCOPED_TRACE(format("%ux%ux%ux%u patch %u lookup %u %s", k.w, k.h, k.d, k.s, k.patch, k.lookup,
                          is_fast ? "fast" : "exact"));
      const Lumo<float> img = picture(k.w, k.h, k.d, k.s, k.patch * 7 + k.lookup);
      const bool is_fixed = k.d > 1 ? k.patch == 2 || k.patch == 3 : k.patch >= 2 && k.patch <= 9;
      const bool is_reordered = is_fixed && k.d == 1;
      Lumo<unsigned char> borderline;
      const Lumo<float> expected =
          is_fixed ? reference_blur_patch<float>(img, k.sigma_s, k.sigma_p, k.patch, k.lookup, k.smoothness, is_fast,
                                                 &borderline)
                   : reference_blur_patch<double>(img, k.sigma_s, k.sigma_p, k.patch, k.lookup, k.smoothness, is_fast);
      Lumo<float> first;
      for (const int threads : {1, 8}) {
        omp_set_num_threads(threads);
        SCOPED_TRACE(format("%d threads", threads));
        const Lumo<float> res = img.get_blur_patch(k.sigma_s, k.sigma_p, k.patch, k.lookup, k.smoothness, is_fast);
        if (is_reordered) EXPECT_TRUE(close_image(res, expected, borderline, 1e-5));
        else EXPECT_TRUE(same_image(res, expected));
        if (first.is_empty()) first = res;
        else EXPECT_TRUE(same_image(res, first));
      }
    }
}

// The fixed-size paths sum in single precision where the generic passes sum in double: the exact
// weights then agree to rounding.
TEST(BlurPatch, FixedSizePathsAgreeWithGenericPass) {
  for (const smoothing_case &k : cases) {
    const bool is_fixed = k.d > 1 ? k.patch == 2 || k.patch == 3 : k.patch >= 2 && k.patch <= 9;
    if (!is_fixed) continue;
    SCOPED_TRACE(format("%ux%ux%u patch %u", k.w, k.h, k.d, k.patch));
    const Lumo<float> img = picture(k.w, k.h, k.d, k.s, k.patch);
    const Lumo<float> generic =
        reference_blur_patch<double>(img, k.sigma_s, k.sigma_p, k.patch, k.lookup, k.smoothness, false);
    EXPECT_LT(largest_difference(img.get_blur_patch(k.sigma_s, k.sigma_p, k.patch, k.lookup, k.smoothness, false),
                                 generic),
              2e-5);
  }
}

// Inputs that leave every value as it is, in both modes and on every path.
TEST(BlurPatch, ArgumentsThatKeepTheInput) {
  struct keep_case {
    const char *what;
    float sigma_s, sigma_p;
    unsigned int patch, lookup;
    bool is_fast;
  };
  const keep_case keeps[] = {
      {"sigma_s 0, exact", 0, 0.5f, 3, 5, false},   {"sigma_s 0, fast", 0, 0.5f, 3, 5, true},
      {"sigma_p 0, exact", 3, 0, 3, 5, false},      {"sigma_p 0, fast", 3, 0, 3, 5, true},
      {"sigma_p 0, generic", 3, 0, 11, 5, false},   {"lookup 1, exact", 3, 0.5f, 5, 1, false},
      {"lookup 1, fast", 3, 0.5f, 5, 1, true},      {"negative sigma_p, fast", 3, -0.5f, 3, 5, true},
      {"patch 0", 3, 0.5f, 0, 5, false},            {"lookup 0", 3, 0.5f, 3, 0, true},
  };
  for (const unsigned int d : {1U, 4U}) {
    const Lumo<float> img = picture(17, 9, d, 2, 5);
    for (const keep_case &k : keeps) {
      SCOPED_TRACE(format("%s, depth %u", k.what, d));
      EXPECT_TRUE(same_image(img.get_blur_patch(k.sigma_s, k.sigma_p, k.patch, k.lookup, 0, k.is_fast), img));
    }
  }
  EXPECT_TRUE(Lumo<float>().get_blur_patch(3, 0.5f, 3, 5, 0, false).is_empty());
  EXPECT_TRUE(Lumo<float>(0U, 4U).get_blur_patch(3, 0.5f, 3, 5, 0, true).is_empty());
}

// A negative sigma_p weighs as its magnitude in exact mode.
TEST(BlurPatch, NegativePatchDeviationActsAsItsMagnitudeInExactMode) {
  const Lumo<float> img = picture(15, 12, 1, 3, 9);
  EXPECT_TRUE(same_image(img.get_blur_patch(3, -0.4f, 3, 5, 0, false), img.get_blur_patch(3, 0.4f, 3, 5, 0, false)));
}

TEST(BlurPatch, ConstantImageStaysConstant) {
  for (const bool is_fast : {false, true})
    for (const unsigned int patch : {3U, 12U}) {
      const Lumo<float> flat(19, 14, 1, 2, 0.25f);
      EXPECT_LT(largest_difference(flat.get_blur_patch(4, 0.1f, patch, 5, 1, is_fast), flat), 1e-6);
    }
}

// Averaged values come from the input even when patches are compared on a blurred copy: in fast
// mode every result is then a mean of input values.
TEST(BlurPatch, SmoothnessComparesOnBlurButAveragesInput) {
  Lumo<float> img(24, 1, 1, 1, 0.f);
  for (unsigned int x = 12; x < 24; ++x) img(x) = 1;
  const Lumo<float> res = img.get_blur_patch(100, 10, 3, 3, 2, true);
  // Every window keeps all its pixels: the plain 3-mean of the input, cut at the ends.
  for (unsigned int x = 0; x < 24; ++x) {
    const unsigned int x0 = x ? x - 1 : 0, x1 = x < 23 ? x + 1 : 23;
    float mean = 0;
    for (unsigned int v = x0; v <= x1; ++v) mean += img(v);
    EXPECT_FLOAT_EQ(res(x), mean * (1.f / (x1 - x0 + 1))) << x;
  }
}

// Regression: window extents of a huge lookup size once overflowed 32-bit arithmetic; they are
// cut to the image, so the result equals that of a window covering the whole image.
TEST(BlurPatch, HugeLookupSizeWindowsClampedToImage) {
  const Lumo<float> img = picture(11, 9, 1, 2, 3);
  for (const bool is_fast : {false, true})
    for (const unsigned int patch : {3U, 11U})
      EXPECT_TRUE(same_image(img.get_blur_patch(3, 0.5f, patch, 4294967295U, 0, is_fast),
                             img.get_blur_patch(3, 0.5f, patch, 23, 0, is_fast)));
  const Lumo<float> vol = picture(6, 5, 4, 1, 3);
  EXPECT_TRUE(same_image(vol.get_blur_patch(3, 0.5f, 2, 4294967295U, 0, false), vol.get_blur_patch(3, 0.5f, 2, 13, 0, false)));
}

// A patch buffer that cannot be allocated fails in a worker; its error reaches the caller.
TEST(BlurPatch, WorkerAllocationErrorReachesCaller) {
  parallel_guard restore;
  lumo::_openmp_mode(1, true);
  const Lumo<float> img = picture(40, 8, 1, 3, 1);
  for (const int threads : {1, 8}) {
    omp_set_num_threads(threads);
    const std::string message =
        message_of<LumoInstanceException>([&] { (void)img.get_blur_patch(3, 0.5f, 2000000000U, 3, 0, false); });
    EXPECT_EQ(message.find("[instance(0,0,0,0,(nil),non-shared)] Lumo<float>::Lumo(): Failed to allocate memory ("),
              0U)
        << message;
    EXPECT_NE(message.find(") for image (2000000000,2000000000,1,3)."), std::string::npos) << message;
  }
}
