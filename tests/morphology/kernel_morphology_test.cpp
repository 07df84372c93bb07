// Erosion and dilation by a structuring element against a plain per-pixel scan of the kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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

// Checks erosion and dilation by kernels against plain_morphology(), which visits every kernel
// position for every pixel. In flat mode the non-zero kernel entries select the neighbours; in
// real mode every entry takes part and its value is subtracted for erosion or added for dilation.
// morphology() picks the library call, and results are compared by value or, where signed zeros
// matter, bit by bit with same_bits(). The remaining tests cover kernels of zeros, empty images,
// kernels with more channels than the image, and aborting.
const float flt_max = std::numeric_limits<float>::max();

// Straight from the definition: origin k - k/2 - 1, dilation through the reflected kernel, outside
// values 0 or clamped.
Lumo<float> plain_morphology(const Lumo<float> &img, const Lumo<float> &K, const bool neumann, const bool is_real,
                             const bool is_dilation) {
  const int W = img.width(), H = img.height(), D = img.depth(), S = img.spectrum(), kS = K.spectrum();
  // Odd sizes are centred and even ones lean to the lower index: widths 2, 3, 4 and 5 give origins
  // 0, 1, 1 and 2.
  const int ox = K.width() - K.width() / 2 - 1, oy = K.height() - K.height() / 2 - 1, oz = K.depth() - K.depth() / 2 - 1;
  // A kernel with more channels than the image widens the result; both are then read with their
  // channel index wrapped round.
  Lumo<float> res(W, H, D, std::max(S, kS));
  for (int c = 0; c < res.spectrum(); ++c)
    for (int z = 0; z < D; ++z)
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          // The starting value is what remains when the kernel channel takes no position, and any
          // finite neighbour that is less extreme replaces it.
          float acc = is_dilation ? -flt_max : flt_max;
          for (int k = 0; k < K.depth(); ++k)
            for (int j = 0; j < K.height(); ++j)
              for (int i = 0; i < K.width(); ++i) {
                const float kv = K(i, j, k, c % kS);
                // Only flat mode skips zeros. In real mode a zero entry is a position with an
                // offset of 0.
                if (!is_real && kv == 0) continue;
                // Erosion reads x + i - ox and dilation x - i + ox, so a kernel of width 2 looks
                // at x and x + 1 in the first case, x and x - 1 in the second.
                int nx = is_dilation ? x - i + ox : x + i - ox, ny = is_dilation ? y - j + oy : y + j - oy,
                    nz = is_dilation ? z - k + oz : z + k - oz;
                // Stays 0 for a neighbour outside the image unless the border is clamped; real
                // mode then still applies the kernel value to that 0.
                float v = 0;
                const bool inside = nx >= 0 && ny >= 0 && nz >= 0 && nx < W && ny < H && nz < D;
                if (inside || neumann)
                  v = img(std::clamp(nx, 0, W - 1), std::clamp(ny, 0, H - 1), std::clamp(nz, 0, D - 1), c % S);
                if (is_real) v = is_dilation ? v + kv : v - kv;
                // The comparison is strict, so of two equal values, such as 0 and -0, the first
                // visited stays. A NaN compares false and is never taken.
                if (is_dilation ? v > acc : v < acc) acc = v;
              }
          res(x, y, z, c) = acc;
        }
  return res;
}

Lumo<float> morphology(const Lumo<float> &img, const Lumo<float> &K, bool neumann, bool is_real, bool is_dilation) {
  return is_dilation ? img.get_dilate(K, neumann, is_real) : img.get_erode(K, neumann, is_real);
}

// Bit for bit, so that a signed zero of another sign fails.
::testing::AssertionResult same_bits(const Lumo<float> &a, const Lumo<float> &b) {
  // Must come first, as the loop uses the size of `a` to index both buffers.
  if (!a.is_sameXYZC(b)) return ::testing::AssertionFailure() << "sizes differ";
  for (std::uint64_t i = 0; i < a.size(); ++i)
    if (std::memcmp(a._data + i, b._data + i, sizeof(float)))
      return ::testing::AssertionFailure() << "offset " << i << ": " << a[i] << " vs " << b[i];
  return ::testing::AssertionSuccess();
}

// A kernel drawn row by row, '1' for a position it takes.
Lumo<float> drawn(const unsigned int d, const std::vector<const char *> &rows) {
  // The rows of all slices follow one another, each as long as the first. Nine rows with d = 3
  // give h = 3, and row 2 of slice 1 is rows[5].
  const unsigned int w = (unsigned int)std::strlen(rows[0]), h = (unsigned int)rows.size() / d;
  Lumo<float> k(w, h, d, 1, 0.0f);
  for (unsigned int z = 0; z < d; ++z)
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x) k(x, y, z) = rows[z * h + y][x] == '1' ? 1.0f : 0.0f;
  return k;
}

bool abort_now = false;
// Hands out the address of abort_now, so a test can raise or lower the flag without installing the
// hook again.
bool *abort_hook(bool *) { return &abort_now; }

}  // namespace

TEST(KernelMorphology, PairKernelAndItsBorders) {
  // Erosion takes the smaller of each value and its right neighbour: 2, 2, 5, and at the end 5
  // when clamped or 0 when the outside counts as 0.
  const Lumo<float> img = line<float>({4, 2, 7, 5}), pair(2, 1, 1, 1, 1.0f);
  EXPECT_EQ(row(img.get_erode(pair, true, false)), std::vector<double>({2, 2, 5, 5}));
  EXPECT_EQ(row(img.get_erode(pair, false, false)), std::vector<double>({2, 2, 5, 0}));
  EXPECT_EQ(row(img.get_dilate(pair, true, false)), std::vector<double>({4, 4, 7, 7}));
  EXPECT_EQ(row(img.get_dilate(pair, false, false)), std::vector<double>({4, 4, 7, 7}));
  // With positive values the outside 0 never wins a dilation, so both borders agree above. Here it
  // does win: the first result is 0 instead of -4.
  const Lumo<float> negative = line<float>({-4, -2, -7, -5});
  EXPECT_EQ(row(negative.get_dilate(pair, false, false)), std::vector<double>({0, -2, -2, -5}));
}

TEST(KernelMorphology, MatchesPlainScanOfTheKernel) {
  struct Case {
    unsigned int w, h, d, s, kw, kh, kd, ks;
  };
  // Includes a kernel larger than the image (5x4 on 3x2), even sizes, kernels with more channels
  // than the image, and one image much larger than the others.
  const Case cases[] = {{13, 11, 1, 2, 3, 3, 1, 1}, {9, 7, 1, 1, 4, 2, 1, 3}, {7, 6, 5, 1, 3, 2, 3, 1},
                        {3, 2, 1, 1, 5, 4, 1, 1}, {17, 1, 1, 1, 6, 1, 1, 2}, {1, 9, 4, 2, 1, 4, 2, 1},
                        {181, 190, 1, 1, 5, 7, 1, 1}};
  for (const Case &c : cases) {
    const Lumo<float> img = varied<float>(c.w, c.h, c.d, c.s, c.w + c.kw);
    Lumo<float> K = varied<float>(c.kw, c.kh, c.kd, c.ks, c.h + c.kh);
    // Entries up to 200 become holes and the rest small positive heights: 350 turns into 3.5. One
    // kernel thus serves both flat and real mode.
    for (float &v : K) v = v > 200 ? std::fabs(v) / 100 : 0;
    for (const bool neumann : {false, true})
      for (const bool is_real : {false, true})
        for (const bool is_dilation : {false, true})
          EXPECT_TRUE(same_image(morphology(img, K, neumann, is_real, is_dilation),
                                 plain_morphology(img, K, neumann, is_real, is_dilation)))
              << c.w << "x" << c.h << "x" << c.d << "x" << c.s << " by " << c.kw << "x" << c.kh << "x" << c.kd << "x"
              << c.ks << (neumann ? " neumann" : " dirichlet") << (is_real ? " real" : " binary")
              << (is_dilation ? " dilate" : " erode");
  }
}

// Flat kernels of several runs per row, gaps, even sizes and depth, on images smaller and larger
// than them, with infinities, and channels with NaN or -0 beside clean ones.
TEST(KernelMorphology, FlatKernelsMatchThePlainScanBitForBit) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const std::vector<Lumo<float>> kernels = {
      drawn(1, {"0001000", "0111110", "1111111", "1111111", "1111111", "0111110", "0001000"}),
      drawn(1, {"11111", "10001", "10101", "10001", "11111"}),
      drawn(1, {"111111111"}),
      drawn(1, {"1", "1", "0", "1"}),
      drawn(1, {"1111", "1111", "1111", "1111"}),
      drawn(3, {"010", "000", "010", "111", "111", "111", "000", "010", "000"}),
  };
  struct Case {
    unsigned int w, h, d, s;
  };
  const Case cases[] = {{23, 17, 1, 3}, {5, 3, 1, 3}, {1, 9, 1, 3}, {11, 9, 7, 3}, {203, 181, 1, 3}};
  for (const Case &c : cases) {
    Lumo<float> img = varied<float>(c.w, c.h, c.d, c.s, c.w * 3 + c.h);
    // The number of values in one channel. Channels lie one after another, so N and 2 * N below
    // are the starts of the second and third.
    const std::uint64_t N = (std::uint64_t)c.w * c.h * c.d;
    // Each channel gets its own trouble: infinities of both signs in the first, zeros of both
    // signs in the second and a single NaN in the third. Both steps are odd, so the parity of k,
    // and with it the sign, alternates.
    for (std::uint64_t k = 0; k < N; k += 13) img[k] = k % 2 ? inf : -inf;
    for (std::uint64_t k = 0; k < N; k += 3) img[N + k] = k % 2 ? -0.0f : 0.0f;
    img[2 * N + N / 2] = nan;
    // The large image, whose rows go parallel, with the disc alone.
    for (std::size_t n = 0; n < (c.w > 100 ? 1 : kernels.size()); ++n)
      for (const bool neumann : {false, true})
        for (const bool is_dilation : {false, true})
          EXPECT_TRUE(same_bits(morphology(img, kernels[n], neumann, false, is_dilation),
                                plain_morphology(img, kernels[n], neumann, false, is_dilation)))
              << c.w << "x" << c.h << "x" << c.d << " by kernel " << n << (neumann ? " neumann" : " dirichlet")
              << (is_dilation ? " dilate" : " erode");
  }
}

TEST(KernelMorphology, ZeroKernelsAndEmptyImages) {
  const Lumo<float> img = varied<float>(5, 4, 1, 2, 3), zeros(3, 3, 1, 3, 0.0f), ones(3, 3, 1, 3, 1.0f);
  // An all-zero flat kernel is a special case: erosion gives 0 everywhere and dilation returns the
  // image, where the plain scan would leave its starting values.
  const Lumo<float> eroded = img.get_erode(zeros, true, false);
  ASSERT_TRUE(eroded.is_sameXYZC(img));
  for (const float v : eroded) EXPECT_EQ(v, 0);
  EXPECT_TRUE(same_image(img.get_dilate(zeros, true, false), img));
  // In real mode zeros cover the whole 3x3 window with no offset, which equals a flat kernel of
  // ones.
  EXPECT_TRUE(same_image(img.get_erode(zeros, true, true), img.get_erode(ones, true, false)));
  EXPECT_TRUE(same_image(img.get_dilate(zeros, false, true), img.get_dilate(ones, false, false)));
  EXPECT_TRUE(same_image(img.get_erode(Lumo<float>(), true, false), img));
  EXPECT_TRUE(Lumo<float>().get_dilate(ones).is_empty());
  // A kernel channel of zeros beside a non-zero one takes no position at all.
  Lumo<float> mixed(1, 1, 1, 2, 0.0f);
  // One non-zero entry in any channel is enough to leave the special case above. Channel 0 then
  // keeps the starting values, and channel 1 has a single position and reproduces the image.
  mixed(0, 0, 0, 1) = 1;
  const Lumo<float> e = img.get_erode(mixed, true, false), d = img.get_dilate(mixed, true, false);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(e(x, y, 0, 0), flt_max);
      EXPECT_EQ(d(x, y, 0, 0), -flt_max);
      EXPECT_EQ(e(x, y, 0, 1), img(x, y, 0, 1));
    }
}

TEST(KernelMorphology, RealModeShiftsAConstantAndKernelChannelsWiden) {
  const Lumo<float> flat(6, 6, 1, 1, 10.0f);
  // Values run channel by channel. On a constant 10 the largest entry decides: {0, 2, 1} gives 10
  // - 2 = 8 and 10 + 2 = 12, the fives erode to 5, and {-1, -2, -3} dilates to 9.
  const Lumo<float> K = values<float>(3, 1, 1, 3, {0, 2, 1, 5, 5, 5, -1, -2, -3});
  const Lumo<float> e = flat.get_erode(K, true, true), d = flat.get_dilate(K, true, true);
  ASSERT_EQ(e.spectrum(), 3);
  EXPECT_EQ(e(2, 2, 0, 0), 8);
  EXPECT_EQ(d(2, 2, 0, 0), 12);
  EXPECT_EQ(e(2, 2, 0, 1), 5);
  EXPECT_EQ(d(2, 2, 0, 2), 9);
}

TEST(KernelMorphology, AbortDiscardsTheResult) {
  lumo::set_abort_flag_hook(&abort_hook);
  abort_now = true;
  const Lumo<float> img = varied<float>(40, 30, 1, 3, 5);
  EXPECT_THROW(img.get_erode(Lumo<float>(3, 3, 1, 1, 1.0f)), LumoAbortException);
  abort_now = false;
  EXPECT_NO_THROW(img.get_erode(Lumo<float>(3, 3, 1, 1, 1.0f)));
  // Removes the hook so that later tests don't consult abort_now. The checks above are EXPECT
  // ones, which don't leave the test on failure, so this line is still reached.
  lumo::set_abort_flag_hook(nullptr);
}
