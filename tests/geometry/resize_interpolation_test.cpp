// Resizing that computes values: moving average, linear, cubic and Lanczos passes; results that do
// not depend on the thread count or the parallel mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "geometry/resize_reference.h"
#include "support/image_fixtures.h"

using namespace lumo_library;
using lumo_test::line;
using lumo_test::row;
using lumo_test::same_image;
using lumo_test::values;
using lumo_test::varied;

namespace {

const char *method_name(int m) {
  static const char *const names[] = {"raw", "none", "nearest", "average", "linear", "grid", "cubic", "lanczos"};
  return names[m + 1];
}

// Linear, cubic and Lanczos resizes of img to each target, at boundaries 0 and 1, against the reference.
template<typename T, std::size_t N>
void expect_kernels_match_the_reference(const Lumo<T> &img, const unsigned int (&targets)[N][4]) {
  for (int method : {3, 5, 6})
    for (unsigned int b : {0U, 1U})
      for (const auto &s : targets)
        EXPECT_TRUE(same_image(img.get_resize(s[0], s[1], s[2], s[3], method, b), resize_reference::kernel(img, s, method, b)))
            << method_name(method) << " " << s[0] << "x" << s[1] << "x" << s[2] << "x" << s[3] << " boundary " << b;
}

}  // namespace

template<typename T> class ResizeComputed : public ::testing::Test {};
TYPED_TEST_SUITE(ResizeComputed, lumo_test::AllPixelTypes);

// Odd sizes, axes that grow, shrink, stay and start at 1, in one call and alone; x and y growing
// over several bands of rows.
TYPED_TEST(ResizeComputed, MatchesTheReference) {
  typedef TypeParam T;
  const Lumo<T> img = varied<T>(5, 3, 2, 3, 3), thin = varied<T>(1, 4, 1, 2, 4);
  const unsigned int targets[][4] = {{7, 2, 3, 5}, {2, 5, 1, 2}, {5, 7, 2, 3}, {1, 1, 1, 1}, {11, 3, 2, 1}, {3, 3, 2, 3},
                                     {13, 70, 1, 2}};
  for (int method : {2, 3, 5, 6})
    for (unsigned int b : {0U, 1U, 2U}) {
      for (const auto &s : targets) {
        const Lumo<T> expected = method == 2 ? resize_reference::average(img, s)
                                             : resize_reference::kernel(img, s, method, b);
        EXPECT_TRUE(same_image(img.get_resize(s[0], s[1], s[2], s[3], method, b, 0.5f, 1, 0, 0.25f), expected))
            << method_name(method) << " " << s[0] << "x" << s[1] << "x" << s[2] << "x" << s[3] << " boundary " << b;
      }
      const unsigned int s[4] = {3, 9, 2, 2};
      const Lumo<T> expected = method == 2 ? resize_reference::average(thin, s)
                                           : resize_reference::kernel(thin, s, method, b);
      EXPECT_TRUE(same_image(thin.get_resize(3, 9, 2, 2, method, b), expected)) << method_name(method);
    }
}

// Whole factors along x (the walks that need no plan) and a tile of rows that is not full.
TYPED_TEST(ResizeComputed, WholeFactorsMatchTheReference) {
  typedef TypeParam T;
  const Lumo<T> img = varied<T>(12, 5, 2, 2, 8);
  for (unsigned int sx : {6U, 4U, 3U, 2U, 1U, 24U, 36U, 60U, 240U})
    for (int method : {2, 3, 6}) {
      const unsigned int s[4] = {sx, 10, 1, 2};
      const Lumo<T> expected = method == 2 ? resize_reference::average(img, s)
                                           : resize_reference::kernel(img, s, method, 1);
      EXPECT_TRUE(same_image(img.get_resize((int)sx, 10, 1, 2, method, 1), expected)) << method_name(method) << " " << sx;
    }
}

// Rows wider than the column chunks the vector passes work in, with a partial last run.
TYPED_TEST(ResizeComputed, WideRowsMatchTheReference) {
  typedef TypeParam T;
  const Lumo<T> img = varied<T>(601, 4, 1, 2, 9);
  const unsigned int targets[][4] = {{1300, 9, 1, 2}, {2051, 5, 1, 2}, {1037, 4, 1, 2}};
  expect_kernels_match_the_reference(img, targets);
}

// Both axes halved in one sweep of pairs of rows: widths around the vector runs and their tails,
// several planes; linear shrinking averages too.
TYPED_TEST(ResizeComputed, HalvingMatchesTheReference) {
  typedef TypeParam T;
  for (unsigned int sx : {1U, 31U, 32U, 33U, 64U, 65U, 129U})
    for (unsigned int sy : {1U, 3U}) {
      const Lumo<T> img = varied<T>(2 * sx, 2 * sy, 2, 2, sx + sy);
      const unsigned int s[4] = {sx, sy, 2, 2};
      const Lumo<T> expected = resize_reference::average(img, s);
      for (int method : {2, 3})
        EXPECT_TRUE(same_image(img.get_resize((int)sx, (int)sy, 2, 2, method), expected))
            << method_name(method) << " " << sx << "x" << sy;
    }
}

// Float results large enough that their rows are written around the caches; rows that are not a
// whole number of 16-byte blocks take ordinary stores.
TEST(ResizeComputedFloat, LargeResultsMatchTheReference) {
  const Lumo<float> img = varied<float>(300, 40, 1, 2, 31);
  const unsigned int targets[][4] = {{2400, 900, 1, 2}, {2401, 880, 1, 2}};
  for (int method : {3, 5, 6})
    for (const auto &s : targets)
      EXPECT_TRUE(same_image(img.get_resize(s[0], s[1], s[2], s[3], method, 1), resize_reference::kernel(img, s, method, 1)))
          << method_name(method) << " " << s[0] << "x" << s[1];
}

// Growing x and y by small and uneven factors over several bands of output rows, so that each
// source row is read by a few output rows only and then makes way for the next ones.
TEST(ResizeKernel, TallGrowthMatchesTheReference) {
  const unsigned int targets[][4] = {{70, 131, 1, 2}, {130, 300, 1, 2}, {67, 257, 1, 2}, {200, 1001, 1, 1}};
  expect_kernels_match_the_reference(varied<float>(64, 100, 1, 2, 41), targets);
  expect_kernels_match_the_reference(varied<unsigned char>(64, 100, 1, 2, 42), targets);
}

TEST(ResizeComputedFloat, InfinitiesAndNaNsFollowTheFormulas) {
  Lumo<float> img = varied<float>(9, 7, 1, 2, 12);
  img(3, 2) = std::numeric_limits<float>::infinity();
  img(6, 5, 0, 1) = -std::numeric_limits<float>::infinity();
  img(1, 4) = std::numeric_limits<float>::quiet_NaN();
  img(8, 0, 0, 1) = -0.0f;
  // Halved on both axes: a block of negative zeros means +0, as in separate passes.
  Lumo<float> even = varied<float>(10, 8, 1, 2, 13);
  for (int y = 2; y < 4; ++y)
    for (int x = 4; x < 8; ++x) even(x, y, 0, 1) = -0.0f;
  even(1, 6) = std::numeric_limits<float>::infinity();
  even(7, 1) = std::numeric_limits<float>::quiet_NaN();
  const auto expect_same_bits = [](const Lumo<float> &src, const std::vector<unsigned int> &s, int method) {
    const Lumo<float> got = src.get_resize((int)s[0], (int)s[1], (int)s[2], (int)s[3], method, 0);
    const Lumo<float> expected = method == 2 ? resize_reference::average(src, s.data())
                                             : resize_reference::kernel(src, s.data(), method, 0);
    ASSERT_TRUE(got.is_sameXYZC(expected));
    for (std::uint64_t i = 0; i < got.size(); ++i)
      ASSERT_TRUE(std::memcmp(&got[i], &expected[i], sizeof(float)) == 0 ||
                  (std::isnan(got[i]) && std::isnan(expected[i])))
          << method_name(method) << " " << s[0] << "x" << s[1] << " at " << i << ": " << got[i] << " vs "
          << expected[i];
  };
  for (int method : {2, 3, 5, 6})
    for (const auto &s : {std::vector<unsigned int>{20, 15, 1, 2}, std::vector<unsigned int>{4, 16, 1, 3}})
      expect_same_bits(img, s, method);
  for (int method : {2, 3}) expect_same_bits(even, {5, 4, 1, 2}, method);
}

//----------------------------------------------------------------------
// Moving average.
//----------------------------------------------------------------------
TEST(ResizeAverage, WorkedExamples) {
  const Lumo<float> f = line<float>({10, 20, 30}).get_resize(2, 1, 1, 1, 2);
  EXPECT_EQ(row(f), (std::vector<double>{13.333334f, 26.666668f}));
  EXPECT_EQ(row(line<unsigned char>({10, 20, 30}).get_resize(2, 1, 1, 1, 2)), (std::vector<double>{13, 26}));
  EXPECT_EQ(row(line<float>({10, 20}).get_resize(3, 1, 1, 1, 2)), (std::vector<double>{10, 15, 20}));
  EXPECT_EQ(row(line<float>({0, 1}).get_resize(3, 1, 1, 1, 2)), (std::vector<double>{0, 0.5, 1}));
  EXPECT_EQ(row(line<unsigned char>({0, 1}).get_resize(3, 1, 1, 1, 2)), (std::vector<double>{0, 0, 1}));
  // Integer passes are truncated before the next pass reads them.
  EXPECT_EQ(values<unsigned char>(2, 2, 1, 1, {0, 1, 1, 2}).get_resize(1, 1, 1, 1, 2)[0], 0);
  EXPECT_EQ(values<float>(2, 2, 1, 1, {0, 1, 1, 2}).get_resize(1, 1, 1, 1, 2)[0], 1.0f);
  // The scale is the rounded reciprocal: 41 values of 255 average to 254.99998.
  EXPECT_EQ(Lumo<unsigned char>(41, 1, 1, 1, 255).get_resize(1, 1, 1, 1, 2)[0], 254);
  EXPECT_EQ(Lumo<float>(41, 1, 1, 1, 255).get_resize(1, 1, 1, 1, 2)[0], 254.99998f);
  EXPECT_EQ(Lumo<unsigned char>(41, 1, 1, 1, 255).get_resize(82, 1, 1, 1, 2)[81], 254);
  // A length of 1 is repeated exactly; a whole factor repeats each sample.
  EXPECT_EQ(row(line<float>({0.1f}).get_resize(3, 1, 1, 1, 2)), (std::vector<double>{0.1f, 0.1f, 0.1f}));
  // Only the spectrum changes: one pass, along c.
  const Lumo<int> rgb = values<int>(1, 1, 1, 3, {3, 6, 12});
  EXPECT_EQ(row(rgb.get_resize(1, 1, 1, 1, 2)), (std::vector<double>{7}));
}

namespace {

// Both axes of bytes halved by integer means of pairs: what the rounded float means give for most
// lengths, not all.
Lumo<unsigned char> halved_by_shifts(const Lumo<unsigned char> &img) {
  Lumo<unsigned char> res(img.width() / 2, img.height() / 2, img.depth(), img.spectrum());
  for (int c = 0; c < res.spectrum(); ++c)
    for (int z = 0; z < res.depth(); ++z)
      for (int y = 0; y < res.height(); ++y)
        for (int x = 0; x < res.width(); ++x) {
          const auto half = [&](int yy) { return (img(2 * x, yy, z, c) + img(2 * x + 1, yy, z, c)) >> 1; };
          res(x, y, z, c) = (unsigned char)((half(2 * y) + half(2 * y + 1)) >> 1);
        }
  return res;
}

}  // namespace

// Halved bytes: pairs of every sum 0..510 (channel 0), 255 everywhere (1), any bytes (2); widths
// and heights whose rounded scale stores a few even sums one below half (41, 97) and others.
TEST(ResizeAverage, HalvedBytesMatchTheReference) {
  for (unsigned int sx : {41U, 64U, 97U, 161U, 2000U})
    for (unsigned int sy : {6U, 41U}) {
      Lumo<unsigned char> img = varied<unsigned char>(2 * sx, 2 * sy, 1, 3, sx * sy);
      for (unsigned int y = 0; y < 2 * sy; ++y)
        for (unsigned int j = 0; j < sx; ++j) {
          const unsigned int sum = (y * sx + j) * 5 % 511;
          img(2 * j, y, 0, 0) = (unsigned char)(sum / 2);
          img(2 * j + 1, y, 0, 0) = (unsigned char)(sum - sum / 2);
        }
      for (unsigned int y = 0; y < 2 * sy; ++y)
        for (unsigned int x = 0; x < 2 * sx; ++x) img(x, y, 0, 1) = 255;
      const unsigned int s[4] = {sx, sy, 1, 3};
      const Lumo<unsigned char> expected = resize_reference::average(img, s);
      for (int method : {2, 3})
        EXPECT_TRUE(same_image(img.get_resize((int)sx, (int)sy, 1, 3, method), expected))
            << method_name(method) << " " << sx << "x" << sy;
      // The fixture tells the two apart exactly where the rounded scale does.
      const bool shifts_hold = sx != 41 && sx != 97 && sy != 41;
      EXPECT_EQ(same_image(halved_by_shifts(img), expected), shifts_hold) << sx << "x" << sy;
    }
}

// Results large enough that their rows are written around the caches, each new row made once and
// written as often as it repeats: whole and uneven growth, and rows that shrink while columns grow.
TEST(ResizeAverage, LargeResultsMatchTheReference) {
  const Lumo<float> img = varied<float>(500, 701, 1, 2, 33);
  const unsigned int targets[][4] = {{1000, 2103, 1, 2}, {1999, 1400, 1, 2}, {333, 7000, 1, 2}};
  for (const auto &s : targets)
    EXPECT_TRUE(same_image(img.get_resize(s[0], s[1], s[2], s[3], 2), resize_reference::average(img, s)))
        << s[0] << "x" << s[1];
  const Lumo<unsigned char> bytes = varied<unsigned char>(1000, 300, 1, 2, 34);
  const unsigned int s[4] = {4000, 2101, 1, 2};
  EXPECT_TRUE(same_image(bytes.get_resize(4000, 2101, 1, 2, 2), resize_reference::average(bytes, s)));
}

TEST(ResizeAverage, MeansAboveTheTypeMaximumAreClamped) {
  // In a float accumulator 4294967295 and 2147483647 read as 2^32 and 2^31: the means must not wrap.
  EXPECT_EQ(row(Lumo<unsigned int>(3, 1, 1, 1, 4294967295U).get_resize(2, 1, 1, 1, 2)),
            (std::vector<double>{4294967295.0, 4294967295.0}));
  EXPECT_EQ(row(Lumo<int>(3, 1, 1, 1, 2147483647).get_resize(2, 1, 1, 1, 2)),
            (std::vector<double>{2147483647.0, 2147483647.0}));
  EXPECT_EQ(row(Lumo<int>(3, 1, 1, 1, -2147483647 - 1).get_resize(5, 1, 1, 1, 2)),
            (std::vector<double>(5, -2147483648.0)));
  const Lumo<unsigned long> ul = Lumo<unsigned long>(3, 1, 1, 1, 18446744073709551615UL).get_resize(2, 1, 1, 1, 2);
  EXPECT_EQ(ul[0], 18446744073709551615UL);
  EXPECT_EQ(ul[1], 18446744073709551615UL);
  const Lumo<long> l = Lumo<long>(3, 1, 1, 1, 9223372036854775807L).get_resize(2, 1, 1, 1, 2);
  EXPECT_EQ(l[0], 9223372036854775807L);
}

TEST(ResizeAverage, AxesWhoseUnitCountPassesTwoToThe32) {
  // 70000 * 65537 units: 32-bit counters would wrap and stop the walk early.
  Lumo<float> src(70000);
  for (unsigned int i = 0; i < src.size(); ++i) src[i] = (float)(i % 1000);
  for (unsigned int n : {65537U, 70001U}) {
    const Lumo<float> res = src.get_resize((int)n, 1, 1, 1, 2);
    const unsigned int s[4] = {n, 1, 1, 1};
    EXPECT_TRUE(same_image(res, resize_reference::average(src, s))) << n;
  }
}

//----------------------------------------------------------------------
// Linear, cubic and Lanczos.
//----------------------------------------------------------------------
TEST(ResizeKernel, LinearCases) {
  EXPECT_EQ(row(line<float>({0, 10}).get_resize(4, 1, 1, 1, 3, 0)),
            (std::vector<double>{0, (float)(10.0 / 3), (float)(20.0 / 3), 10}));
  EXPECT_EQ(row(line<float>({0, 10}).get_resize(4, 1, 1, 1, 3, 1)), (std::vector<double>{0, 5, 10, 10}));
  EXPECT_EQ(row(line<unsigned char>({10, 11}).get_resize(4, 1, 1, 1, 3, 0)), (std::vector<double>{10, 10, 10, 11}));
  // The last position accumulates to 1.9999999999999998: k = 1, t just below 1, so 255 truncates to 254.
  EXPECT_EQ(row(line<unsigned char>({0, 0, 255}).get_resize(7, 1, 1, 1, 3, 0))[6], 254);
  const Lumo<unsigned long> ul = line<unsigned long>({0, 0}).fill(18446744073709551615UL).get_resize(4, 1, 1, 1, 3, 1);
  for (unsigned long v : ul) EXPECT_EQ(v, 18446744073709551615UL);
}

TEST(ResizeKernel, CubicCases) {
  EXPECT_EQ(row(line<float>({0, 0, 10, 10}).get_resize(8, 1, 1, 1, 5, 1)),
            (std::vector<double>{0, -0.625, 0, 5, 10, 10.625, 10, 10}));
  EXPECT_EQ(row(line<unsigned char>({0, 0, 255, 255}).get_resize(8, 1, 1, 1, 5, 1)),
            (std::vector<double>{0, 0, 0, 127, 255, 255, 255, 255}));
  // Overshoots clamp to the type's ends.
  const std::vector<double> uint_max = row(line<unsigned int>({0, 0, 4294967295.0, 4294967295.0}).get_resize(8, 1, 1, 1, 5, 1));
  EXPECT_EQ(uint_max[5], 4294967295.0);
  EXPECT_EQ(uint_max[1], 0);
  const std::vector<double> int_max = row(line<int>({-2147483648.0, -2147483648.0, 2147483647, 2147483647}).get_resize(8, 1, 1, 1, 5, 1));
  EXPECT_EQ(int_max[5], 2147483647);
  EXPECT_EQ(int_max[1], -2147483648.0);
  Lumo<unsigned long> ul(4);
  ul[0] = ul[1] = 0;
  ul[2] = ul[3] = 18446744073709551615UL;
  const Lumo<unsigned long> r = ul.get_resize(8, 1, 1, 1, 5, 1);
  EXPECT_EQ(r[5], 18446744073709551615UL);
  EXPECT_EQ(r[1], 0UL);
}

TEST(ResizeKernel, LanczosCases) {
  const Lumo<float> f = line<float>({0, 1}).get_resize(4, 1, 1, 1, 6, 1);
  EXPECT_LT(f[0], 0);
  EXPECT_NEAR(f[0], -1.77e-8, 0.01e-8);
  EXPECT_FLOAT_EQ(f[1], 0.5f);
  EXPECT_EQ(f[2], 1);
  EXPECT_EQ(f[3], 1);
  EXPECT_EQ(row(line<unsigned char>({0, 255}).get_resize(4, 1, 1, 1, 6, 1)), (std::vector<double>{0, 127, 255, 255}));
  EXPECT_EQ(line<unsigned char>({10, 20, 30}).get_resize(5, 1, 1, 1, 6, 0)[0], 9);
  EXPECT_EQ(row(line<unsigned char>({0, 255, 0}).get_resize(6, 1, 1, 1, 6, 1)),
            (std::vector<double>{0, 143, 255, 143, 0, 0}));
  // Weights at t = 0.25 (w-1, w0, w+1, w+2 over their sum), read through unit impulses.
  const double w[4] = {-0.0847248, 0.8773540, 0.2353467, -0.0179052}, div = 1.0100707;
  for (int tap = 0; tap < 4; ++tap) {
    Lumo<double> impulse(8, 1, 1, 1, 0.0);
    impulse[2 + tap] = 1;  // the sample at position 3.25 reads taps 1..5
    const Lumo<double> res = impulse.get_resize(32, 1, 1, 1, 6, 1);
    EXPECT_NEAR(res[13], w[tap] / div, 1e-6) << tap;
  }
}

TEST(ResizeKernel, SingleValueAxesRepeatAndShrinkingAxesAverage) {
  for (int method : {3, 5, 6}) {
    const Lumo<float> one = values<float>(1, 1, 1, 1, {0.3f}).get_resize(5, 3, 1, 1, method);
    for (float v : one) EXPECT_EQ(v, 0.3f);
    // Width shrinking, height growing: x by the moving average, y by the kernel.
    const Lumo<float> img = varied<float>(6, 3, 1, 1, 9);
    const unsigned int sx[4] = {4, 3, 1, 1};
    const Lumo<float> shrunk = resize_reference::average(img, sx);
    EXPECT_TRUE(same_image(img.get_resize(4, 7, 1, 1, method), shrunk.get_resize(4, 7, 1, 1, method)));
    // One axis only: the pass output, owning its buffer.
    const Lumo<float> view(img, true);
    const Lumo<float> res = view.get_resize(6, 5, 1, 1, method);
    EXPECT_FALSE(res._is_shared);
  }
}

//----------------------------------------------------------------------
// Threads and parallel modes.
//----------------------------------------------------------------------
template<typename T>
void expect_same_for_every_thread_setting(const Lumo<T> &img, int sx, int sy, int sz, int sc, int method,
                                          unsigned int boundary, float centering) {
  lumo_test::parallel_guard guard;
  lumo::_openmp_mode(0, true);
  omp_set_num_threads(1);
  const Lumo<T> base = img.get_resize(sx, sy, sz, sc, method, boundary, centering, centering, centering, centering);
  for (unsigned int mode : {0U, 1U, 2U})
    for (int threads : {1, 3, 8}) {
      lumo::_openmp_mode(mode, true);
      omp_set_num_threads(threads);
      EXPECT_TRUE(same_image(img.get_resize(sx, sy, sz, sc, method, boundary, centering, centering, centering,
                                            centering),
                             base))
          << method_name(method) << " boundary " << boundary << " mode " << mode << " threads " << threads;
    }
}

// Short averaging and nearest passes take fewer threads in mode 2: the caller's team size comes back.
TEST(ResizeParallel, ShortPassesGiveTheTeamSizeBack) {
  lumo_test::parallel_guard guard;
  lumo::_openmp_mode(2, true);
  omp_set_num_threads(5);
  const Lumo<unsigned char> u = varied<unsigned char>(322, 134, 3, 3, 27);
  for (int method : {1, 2, 3}) {
    const Lumo<unsigned char> res = u.get_resize(161, 67, 3, 3, method);
    EXPECT_EQ(res.width(), 161u);
    EXPECT_EQ(omp_get_max_threads(), 5) << method_name(method);
  }
}

TEST(ResizeParallel, ResultsDoNotDependOnThreads) {
  // Large enough for mode 2 to go parallel, odd enough that blocks split lines unevenly.
  const Lumo<float> f = varied<float>(161, 67, 3, 3, 21);
  const Lumo<unsigned char> u = varied<unsigned char>(161, 67, 3, 3, 22);
  for (int method : {3, 5, 6})
    for (unsigned int b : {0U, 1U}) {
      expect_same_for_every_thread_setting(f, 333, 141, 5, 4, method, b, 0);
      expect_same_for_every_thread_setting(u, 333, 141, 5, 4, method, b, 0);
      expect_same_for_every_thread_setting(u, 97, 141, 3, 3, method, b, 0);
      expect_same_for_every_thread_setting(f, 2100, 150, 3, 3, method, b, 0);  // rows over several chunks
      expect_same_for_every_thread_setting(u, 2100, 150, 3, 3, method, b, 0);
    }
  // A result written around the caches.
  for (int method : {2, 3, 5}) expect_same_for_every_thread_setting(f, 2400, 600, 1, 3, method, 1, 0);
  for (unsigned int b : {0U, 1U, 2U, 3U}) {
    expect_same_for_every_thread_setting(f, 301, 131, 4, 5, 0, b, 0.5f);
    expect_same_for_every_thread_setting(u, 101, 71, 2, 2, 0, b, 0.3f);
  }
  for (int method : {-1, 1, 2, 4}) expect_same_for_every_thread_setting(u, 301, 31, 4, 5, method, 0, 0.5f);
  // Shrinking: whole factors (strided reads, the x and y passes in bands) and other ratios, then
  // growing by whole factors (repeated rows).
  for (int method : {1, 2, 3, 5}) {
    expect_same_for_every_thread_setting(u, 80, 33, 3, 3, method, 0, 0);
    expect_same_for_every_thread_setting(f, 70, 29, 2, 1, method, 0, 0);
    expect_same_for_every_thread_setting(f, 161, 29, 3, 3, method, 0, 0);
    expect_same_for_every_thread_setting(u, 322, 134, 3, 3, method, 0, 0);
  }
  // Both axes halved, rows in chunks: bytes by shifts (161x67) and by the float means (41 wide),
  // floats.
  const Lumo<unsigned char> even = varied<unsigned char>(322, 134, 3, 3, 24), narrow = varied<unsigned char>(82, 402, 3, 3, 25);
  const Lumo<float> even_f = varied<float>(322, 134, 3, 3, 26);
  for (int method : {2, 3}) {
    expect_same_for_every_thread_setting(even, 161, 67, 3, 3, method, 0, 0);
    expect_same_for_every_thread_setting(narrow, 41, 201, 3, 3, method, 0, 0);
    expect_same_for_every_thread_setting(even_f, 161, 67, 3, 3, method, 0, 0);
  }
  // Small images in mode 1 also split.
  const Lumo<double> small = varied<double>(7, 5, 1, 2, 23);
  for (int method : {0, 3, 5, 6}) expect_same_for_every_thread_setting(small, 13, 9, 2, 3, method, 2, 0.5f);
}
