// Correlation and convolution: a per-pixel reference over kernel shapes, borders, normalization,
// channel pairing, the abort flag and the norm.
#include <gtest/gtest.h>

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

// Checks the library's correlation and convolution against a slow per-pixel reference and against
// values worked out by hand. Deterministic images and kernels go through _correlate and
// get_convolve, and the output is mostly compared as raw bits, so the reference has to repeat the
// library's order of float operations and not just its formula. Other cases pin down borders,
// channel pairing, empty operands, non-finite values and normalization of empty windows. The abort
// test raises a flag that the library reads through a hook and lowers it again before it ends. The
// last test covers magnitude().
const float nan_f = std::numeric_limits<float>::quiet_NaN(), inf_f = std::numeric_limits<float>::infinity();

// Stricter than ==: +0 and -0 differ, while a NaN matches a NaN of the same bits. The shape test
// comes first, so the byte count taken from a also holds for b.
bool same_bits(const Lumo<float> &a, const Lumo<float> &b) {
  return a.is_sameXYZC(b) && !std::memcmp(a.data(), b.data(), a.size() * sizeof(float));
}

// The correlation as defined, one output value at a time: the kernel walked in memory order, the
// products and the squares summed in float from the first one on, reads outside the image 0
// (Dirichlet) or clamped (Neumann), the margins swapped for a convolution.
Lumo<float> reference_correlate(const Lumo<float> &img, const Lumo<float> &K, bool neumann, bool normalized,
                                bool convolve) {
  // An empty image or kernel must not get here, since c % S and c % Sk divide by the channel
  // counts.
  const int W = img.width(), H = img.height(), D = img.depth(), S = img.spectrum(), Sk = K.spectrum();
  const int kw = K.width(), kh = K.height(), kd = K.depth();
  // Samples of the window that lie before the current pixel. Odd lengths give the same margin both
  // ways (3 gives 1), even ones differ: for 2 it is 0 in correlation and 1 in convolution, for 4
  // it is 1 and 2.
  const auto m1 = [&](int n) { return convolve ? n / 2 : n - 1 - n / 2; };
  // The operand with fewer channels is reused cyclically: 3 image channels with 2 kernel channels
  // pair as 0-0, 1-1, 2-0.
  Lumo<float> res(W, H, D, std::max(S, Sk));
  for (int c = 0; c < res.spectrum(); ++c) {
    double energy = 0;
    // Each square is a float product, widened to double just for the sum. Squaring in double would
    // change the last bits of m.
    for (int r = 0; r < kd; ++r)
      for (int q = 0; q < kh; ++q)
        for (int p = 0; p < kw; ++p) energy += (double)(K(p, q, r, c % Sk) * K(p, q, r, c % Sk));
    // The norm is rounded to float and then squared again, so m2 can differ from the energy in its
    // last bit. Using the energy directly would break the bit comparison.
    const float m = (float)std::sqrt(energy), m2 = m * m;
    for (int z = 0; z < D; ++z)
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          float s = 0, n = 0;
          bool first = true;
          for (int r = 0; r < kd; ++r)
            for (int q = 0; q < kh; ++q)
              for (int p = 0; p < kw; ++p) {
                // The kernel is not flipped here, even when convolve is set; that flag moves the
                // margins and nothing else.
                int xx = x + p - m1(kw), yy = y + q - m1(kh), zz = z + r - m1(kd);
                const bool inside = xx >= 0 && xx < W && yy >= 0 && yy < H && zz >= 0 && zz < D;
                float v = 0;
                // A Dirichlet read outside the image keeps v at 0 but is still multiplied and
                // added, so it can affect the sign of a zero sum and turns an infinite weight into
                // NaN.
                if (inside || neumann) {
                  xx = std::min(std::max(xx, 0), W - 1);
                  yy = std::min(std::max(yy, 0), H - 1);
                  zz = std::min(std::max(zz, 0), D - 1);
                  v = img(xx, yy, zz, c % S);
                }
                const float k = K(p, q, r, c % Sk);
                // The first product is assigned, not added to 0: 0 + (-0) is +0, which would lose
                // the sign that same_bits compares.
                s = first ? k * v : s + k * v;
                n = first ? v * v : n + v * v;
                first = false;
              }
          const float nm = n * m2;
          // A zero product of energies, from a blank window or a zero kernel, gives +0 and avoids
          // 0 / 0. A NaN fails the == test and passes on through the division.
          res(x, y, z, c) = !normalized ? s : nm == 0 ? 0.f : s / std::sqrt(nm);
        }
  }
  return res;
}

// Reverses the kernel along x, y and z but keeps the channel order, so the channel pairing stays
// as it was.
Lumo<float> mirrored(const Lumo<float> &K) {
  Lumo<float> m(K.width(), K.height(), K.depth(), K.spectrum());
  for (int c = 0; c < K.spectrum(); ++c)
    for (int z = 0; z < K.depth(); ++z)
      for (int y = 0; y < K.height(); ++y)
        for (int x = 0; x < K.width(); ++x)
          m(K.width() - 1 - x, K.height() - 1 - y, K.depth() - 1 - z, c) = K(x, y, z, c);
  return m;
}

// The field order matters: the case tables fill it by position as width, height, depth, channels.
struct shape {
  unsigned int w, h, d, s;
};

TEST(Correlate, MatchesTheReferenceBitForBit) {
  // Besides ordinary sizes, the pairs include kernels larger than the image (9x9 on 5x4),
  // single-pixel images, even and non-square kernels, volumes, and channel counts that differ
  // either way.
  const struct {
    shape image, kernel;
  } cases[] = {
      {{19, 7, 1, 1}, {1, 1, 1, 1}}, {{19, 7, 1, 2}, {2, 2, 1, 1}}, {{70, 9, 1, 1}, {3, 3, 1, 1}},
      {{131, 6, 1, 2}, {3, 3, 1, 2}}, {{40, 11, 1, 1}, {4, 4, 1, 1}}, {{83, 8, 1, 1}, {5, 5, 1, 1}},
      {{37, 10, 1, 1}, {6, 6, 1, 1}}, {{71, 12, 1, 1}, {7, 7, 1, 1}}, {{25, 5, 1, 1}, {3, 1, 1, 1}},
      {{25, 6, 1, 1}, {1, 3, 1, 1}}, {{12, 9, 5, 1}, {2, 2, 2, 1}}, {{13, 8, 6, 2}, {3, 3, 3, 1}},
      {{150, 20, 1, 1}, {15, 15, 1, 1}}, {{14, 9, 4, 1}, {4, 3, 2, 1}}, {{5, 4, 1, 1}, {9, 9, 1, 1}},
      {{1, 1, 1, 1}, {3, 3, 1, 1}}, {{1, 9, 1, 1}, {5, 5, 1, 1}}, {{64, 1, 1, 1}, {8, 1, 1, 1}},
      {{17, 6, 1, 1}, {3, 3, 1, 3}}, {{17, 6, 1, 3}, {2, 1, 1, 2}}, {{9, 8, 3, 1}, {5, 5, 1, 1}},
  };
  for (const auto &k : cases) {
    const Lumo<float> img = varied<float>(k.image.w, k.image.h, k.image.d, k.image.s, k.image.w + k.kernel.w);
    const Lumo<float> K = varied<float>(k.kernel.w, k.kernel.h, k.kernel.d, k.kernel.s, 7 * k.kernel.w + k.kernel.h);
    for (const bool neumann : {false, true})
      for (const bool normalized : {false, true})
        for (const bool convolve : {false, true}) {
          SCOPED_TRACE(testing::Message() << k.image.w << "x" << k.image.h << "x" << k.image.d << "x" << k.image.s
                                          << " * " << k.kernel.w << "x" << k.kernel.h << "x" << k.kernel.d << "x"
                                          << k.kernel.s << (neumann ? " neumann" : " dirichlet")
                                          << (normalized ? " normalized" : "") << (convolve ? " convolve" : ""));
          // The reference would compute k * v / sqrt(v² * k²), which can miss ±1 by rounding, or
          // give 0 once v² underflows.
          if (normalized && k.kernel.w * k.kernel.h * k.kernel.d == 1) continue;  // the sign rule, below
          EXPECT_TRUE(same_bits(img._correlate(K, neumann, normalized, convolve),
                                reference_correlate(img, K, neumann, normalized, convolve)));
          // get_convolve does flip the kernel, unlike _correlate with its convolve flag, so the
          // reference receives the mirrored kernel together with the swapped margins.
          if (convolve)
            EXPECT_TRUE(same_bits(img.get_convolve(K, neumann, normalized),
                                  reference_correlate(img, mirrored(K), neumann, normalized, true)));
        }
  }
}

TEST(Correlate, TwoTapWindows) {
  // Correlation with [a, b] reads x and x + 1, convolution x and x - 1 (the kernel flipped).
  const Lumo<float> I = line<float>({1, 2, 4, 8, 16}), K = line<float>({10, 100});
  // At x = 0 this is 10 * 1 + 100 * 2 = 210. At the last pixel the read of x + 1 is clamped to 16,
  // giving 10 * 16 + 100 * 16 = 1760.
  EXPECT_EQ(row(I._correlate(K, true, false, false)), (std::vector<double>{210, 420, 840, 1680, 1760}));
  EXPECT_EQ(row(I.get_convolve(K, true, false)), (std::vector<double>{110, 120, 240, 480, 960}));
  // Just the first value changes with the border rule: the sample before it counts as 0, leaving
  // 10 * 1, where clamping gave 110.
  EXPECT_EQ(row(I.get_convolve(K, false, false)), (std::vector<double>{10, 120, 240, 480, 960}));
  // Normalized, each window holds its own two pixels only.
  const Lumo<float> n = I.get_convolve(K, false, true);
  const double kk = std::sqrt(10.0 * 10 + 100 * 100);
  EXPECT_FLOAT_EQ(n[0], (float)(10 * 1 / (kk * 1)));
  EXPECT_FLOAT_EQ(n[2], (float)((10 * 4 + 100 * 2) / (kk * std::sqrt(4.0 * 4 + 2 * 2))));
}

TEST(Correlate, BordersOfABoxKernel) {
  const Lumo<float> img(6, 5, 1, 1, 9.f), box(3, 3, 1, 1, 1 / 9.f);
  const Lumo<float> dirichlet = img._correlate(box, false, false, false), neumann = img._correlate(box, true, false, false);
  // Every sample adds 9 * 1/9 = 1, so the result counts the window's samples inside the image: 4
  // at a corner, 6 on an edge, 9 in the interior.
  EXPECT_FLOAT_EQ(dirichlet(0, 0), 4.f);
  EXPECT_FLOAT_EQ(dirichlet(3, 0), 6.f);
  EXPECT_FLOAT_EQ(dirichlet(5, 4), 4.f);
  EXPECT_FLOAT_EQ(dirichlet(2, 2), 9.f);
  for (const float v : neumann) EXPECT_FLOAT_EQ(v, 9.f);
}

// The Dirichlet result as a one-pixel zero frame read by the Neumann rule gives it.
Lumo<float> padded_detour(const Lumo<float> &img, const Lumo<float> &K, bool normalized, bool convolve) {
  // A frame of one pixel is enough for any kernel size, because clamped reads farther out land on
  // the same zeros. A kernel of depth 1 never leaves its slice, so z needs no frame then.
  const bool is_3d = K.depth() > 1;
  const int pz = is_3d ? 1 : 0;
  Lumo<float> padded(img.width() + 2, img.height() + 2, img.depth() + 2 * pz, img.spectrum(), 0.f);
  for (int c = 0; c < img.spectrum(); ++c)
    for (int z = 0; z < img.depth(); ++z)
      for (int y = 0; y < img.height(); ++y)
        std::memcpy(padded.data(1, y + 1, z + pz, c), img.data(0, y, z, c), img.width() * sizeof(float));
  const Lumo<float> full = padded._correlate(K, true, normalized, convolve);
  // The channel count comes from the result, as a kernel with more channels than the image widens
  // it.
  Lumo<float> res(img.width(), img.height(), img.depth(), full.spectrum());
  for (int c = 0; c < res.spectrum(); ++c)
    for (int z = 0; z < res.depth(); ++z)
      for (int y = 0; y < res.height(); ++y)
        std::memcpy(res.data(0, y, z, c), full.data(1, y + 1, z + pz, c), res.width() * sizeof(float));
  return res;
}

TEST(Correlate, DirichletEqualsTheZeroFrameAtEverySize) {
  // Small square and cubic kernels read zeros outside: the same bits as the zero frame.
  const Lumo<float> img = varied<float>(23, 11, 4, 2, 5);
  for (const shape k : {shape{2, 2, 1, 1}, shape{3, 3, 1, 1}, shape{4, 4, 1, 1}, shape{5, 5, 1, 2}, shape{6, 6, 1, 1},
                        shape{2, 2, 2, 1}, shape{3, 3, 3, 1}})
    for (const bool normalized : {false, true})
      for (const bool convolve : {false, true}) {
        const Lumo<float> K = varied<float>(k.w, k.h, k.d, k.s, k.w);
        EXPECT_TRUE(same_bits(img._correlate(K, false, normalized, convolve), padded_detour(img, K, normalized, convolve)))
            << k.w << "x" << k.h << "x" << k.d << (normalized ? " normalized" : "") << (convolve ? " convolve" : "");
      }

  // Above 9,000,000 voxels too: a 3x3 box on a constant image is lower on every border.
  const Lumo<float> big(3001, 3000, 1, 1, 9.f), box(3, 3, 1, 1, 1 / 9.f);
  // 3001 * 3000 is 9,003,000 voxels, just past the size named above.
  const Lumo<float> res = big._correlate(box, false, false, false);
  EXPECT_FLOAT_EQ(res(0, 0), 4.f);
  EXPECT_FLOAT_EQ(res(3000, 2999), 4.f);
  EXPECT_FLOAT_EQ(res(1500, 0), 6.f);
  EXPECT_FLOAT_EQ(res(0, 1500), 6.f);
  EXPECT_FLOAT_EQ(res(1500, 1500), 9.f);
  const Lumo<float> wide(7, 7, 1, 1, 1 / 49.f);
  // At the corner the 7x7 window keeps 4 * 4 = 16 samples inside the image.
  EXPECT_FLOAT_EQ(big._correlate(wide, false, false, false)(0, 0), 16 * 9 / 49.f);
}

TEST(Correlate, NormalizedSinglePixelKernelGivesTheSign) {
  // The extremes tell a real sign rule from the general formula: 1e-30 squared underflows to 0 in
  // float, and an infinity divided by an infinity is NaN, yet 1 and -1 are expected.
  const Lumo<float> img = line<float>({3, -2, 0, -0.f, 1e-30f, -inf_f, 250});
  const struct {
    float k;
    std::vector<double> expected;
  } cases[] = {{0.1f, {1, -1, 0, 0, 1, -1, 1}}, {-4.f, {-1, 1, 0, 0, -1, 1, -1}}, {0.f, {0, 0, 0, 0, 0, 0, 0}}};
  for (const auto &k : cases) {
    const Lumo<float> res = img._correlate(line<float>({k.k}), true, true, false);
    EXPECT_EQ(row(res), k.expected) << k.k;
    // The comparison above treats -0 as equal to 0, so the sign of zero results is checked
    // separately.
    for (const float v : res) EXPECT_FALSE(std::signbit(v) && v == 0) << k.k;
  }
  EXPECT_TRUE(std::isnan(line<float>({nan_f, 1})._correlate(line<float>({2}), true, true, false)[0]));

  // Plain, each channel is scaled by its kernel value.
  const Lumo<float> two = values<float>(2, 1, 1, 2, {1, 2, 3, 4}), k3 = values<float>(1, 1, 1, 3, {2, -1, 0.5});
  // The third output channel wraps round to the first image channel: {1, 2} * 0.5 gives 0.5 and 1.
  EXPECT_EQ(row(two._correlate(k3, false, false, false)), (std::vector<double>{2, 4, -3, -4, 0.5, 1}));
}

TEST(Correlate, NormalizedZeroWindowsAndKernels) {
  Lumo<float> img(9, 8, 1, 1, 0.f);
  img(8, 7) = 5;
  const Lumo<float> K = varied<float>(3, 3, 1, 2, 4);
  Lumo<float> k0 = K;
  // Blanks the second kernel channel, nine consecutive floats, so that output channel 1 has zero
  // kernel energy while channel 0 keeps its weights.
  std::memset(k0.data(0, 0, 0, 1), 0, 9 * sizeof(float));
  const Lumo<float> res = img._correlate(k0, false, true, false);
  ASSERT_EQ(res.spectrum(), 2);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 9; ++x) {
      // The one lit pixel is (8, 7) and a 3x3 window reaches one sample, so windows with x < 7 or
      // y < 6 see nothing but zeros.
      if (x < 7 || y < 6) EXPECT_EQ(res(x, y, 0, 0), 0.f);
      EXPECT_EQ(res(x, y, 0, 1), 0.f);
      EXPECT_FALSE(std::signbit(res(x, y, 0, 1)));
    }
  // A window with energy: |result| <= 1 (Cauchy-Schwarz).
  EXPECT_LE(std::fabs(res(8, 7, 0, 0)), 1.f);
}

TEST(Correlate, ChannelPairing) {
  const Lumo<float> one = varied<float>(8, 6, 1, 1, 2), three = varied<float>(8, 6, 1, 3, 3);
  const Lumo<float> k3 = varied<float>(3, 3, 1, 3, 4), k2 = varied<float>(3, 3, 1, 2, 5);
  const Lumo<float> a = one._correlate(k3, true, false, false);
  ASSERT_EQ(a.spectrum(), 3);
  for (int c = 0; c < 3; ++c)
    EXPECT_TRUE(same_bits(a.get_shared_channels(c, c), one._correlate(k3.get_shared_channels(c, c), true, false, false)));
  const Lumo<float> b = three._correlate(k2, true, false, false);
  ASSERT_EQ(b.spectrum(), 3);
  for (int c = 0; c < 3; ++c)
    EXPECT_TRUE(same_bits(b.get_shared_channels(c, c),
                          three.get_shared_channels(c, c)._correlate(k2.get_shared_channels(c % 2, c % 2), true, false,
                                                                     false)));
}

TEST(Correlate, EmptyOperands) {
  const Lumo<float> img = varied<float>(5, 4, 1, 2, 6), K = varied<float>(3, 3, 1, 1, 1);
  EXPECT_TRUE(Lumo<float>()._correlate(K, true, false, false).is_empty());
  // With an empty kernel the result is the image itself, even when normalization is asked for.
  EXPECT_TRUE(same_bits(img._correlate(Lumo<float>(), true, true, false), img));
  EXPECT_TRUE(same_bits(img.get_convolve(Lumo<float>(), false, false), img));
  Lumo<float> in_place = img;
  in_place.convolve(Lumo<float>(), false, true);
  EXPECT_TRUE(same_bits(in_place, img));
  Lumo<float> empty;
  EXPECT_TRUE(empty.convolve(K, true, false).is_empty());
  // In place, the result replaces the image.
  in_place.convolve(K, false, false);
  // The empty kernel left in_place equal to img, so the same convolution of img is the expected
  // value.
  EXPECT_TRUE(same_bits(in_place, img.get_convolve(K, false, false)));
}

TEST(Correlate, NonFiniteValuesStayInTheirWindows) {
  for (const float bad : {nan_f, inf_f}) {
    Lumo<float> img = varied<float>(40, 12, 1, 1, 8);
    img(20, 6) = bad;
    for (const bool neumann : {false, true}) {
      const Lumo<float> res = img._correlate(varied<float>(5, 5, 1, 1, 9), neumann, false, false);
      // A 5x5 kernel reaches two samples, so a pixel more than 2 away in x or y must stay finite.
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 40; ++x)
          if (std::abs(x - 20) > 2 || std::abs(y - 6) > 2) EXPECT_TRUE(std::isfinite(res(x, y))) << x << "," << y;
    }
  }
  // A non-finite kernel value reaches every result and nothing else goes wrong.
  Lumo<float> K = varied<float>(3, 3, 1, 1, 2);
  // The centre weight falls on the pixel itself, so it meets a real sample even at the borders.
  K(1, 1) = nan_f;
  for (const float v : varied<float>(10, 10, 1, 1, 3)._correlate(K, false, true, false)) EXPECT_TRUE(std::isnan(v));
}

bool abort_requested = false;
// Returns the address of the flag, so the test can raise and lower it while the hook stays
// installed.
bool *abort_hook(bool *) { return &abort_requested; }

TEST(Correlate, AbortLeavesTheImage) {
  lumo::set_abort_flag_hook(&abort_hook);
  abort_requested = true;
  const Lumo<float> K = varied<float>(5, 5, 1, 1, 2);
  for (const unsigned int mode : {0U, 1U}) {
    parallel_guard guard;
    lumo::_openmp_mode(mode, true);
    Lumo<float> img = varied<float>(300, 200, 1, 3, 4);
    const Lumo<float> before = img;
    EXPECT_THROW(img._correlate(K, true, false, false), LumoAbortException);
    EXPECT_THROW(img.convolve(K, false, true), LumoAbortException);
    // The in-place convolve threw as well, so this shows that an aborted call leaves its image as
    // it was.
    EXPECT_TRUE(same_bits(img, before));
    // The single-pixel normalized case, which follows its own sign rule, must honour the flag too.
    EXPECT_THROW(img._correlate(line<float>({2}), true, true, false), LumoAbortException);
  }
  // The checks above are EXPECT, not ASSERT, so a failure still reaches this cleanup. A flag left
  // raised behind the hook could abort filters in later tests.
  abort_requested = false;
  lumo::set_abort_flag_hook(nullptr);
}

TEST(Magnitude, SumOfSquares) {
  EXPECT_EQ(line<float>({3, 4}).magnitude(), 5.0);
  // 1 + 4 + 4 + 16 = 25, so the sum runs over both rows and both channels.
  EXPECT_EQ(values<float>(1, 2, 1, 2, {1, 2, 2, 4}).magnitude(), 5.0);
  EXPECT_EQ(Lumo<double>(3, 1, 1, 1, -2.0).magnitude(), std::sqrt(12.0));
  // Each square in the pixel type: float overflow gives an infinity.
  EXPECT_TRUE(std::isinf(line<float>({2e20f, 1e20f}).magnitude()));
  const Lumo<float> empty;
  EXPECT_EQ(message_of<LumoInstanceException>([&] { empty.magnitude(); }), prefix(empty) + "magnitude(): Empty instance.");
}

}  // namespace
