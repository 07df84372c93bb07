// The statistics vector and the variance estimators, against plain long double references.
#include <algorithm>
#include <cmath>
#include <vector>

#include "algebra/stats_test_util.h"

using namespace lumo_library;
using namespace stats_test;

namespace {

// Checks get_stats() and variance_mean() against a long double reference and against hand-worked
// vectors. reference_stats() fills a Reference from an image, and expect_matches_reference()
// compares it with the 14-value vector for several variance methods. The vector holds the minimum,
// maximum, mean and variance, then four coordinates of the minimum, four of the maximum, the sum
// and the product. The typed tests repeat this for the pixel types of the shared header. The
// remaining tests fix ties, positions, wide integers, values that are not finite, and equal
// results under different thread settings.
struct Reference {
  std::uint64_t omin = 0, omax = 0;
  long double sum = 0, mean = 0, var0 = 0, var1 = 0, mad = 0, lts = 0;
};

// Two passes in long double, the robust estimators from sorted copies.
template<typename T>
Reference reference_stats(const Lumo<T> &img) {
  // The image must hold at least one value: the mean divides by n, and the median is read at index
  // n / 2.
  Reference r;
  const std::uint64_t n = img.size();
  for (std::uint64_t k = 0; k < n; ++k) {
    // The strict comparisons keep the first occurrence of a repeated extreme, which the position
    // checks rely on.
    if (img[k] < img[r.omin]) r.omin = k;
    if (img[k] > img[r.omax]) r.omax = k;
    r.sum += (long double)img[k];
  }
  r.mean = r.sum / n;
  long double m2 = 0;
  for (std::uint64_t k = 0; k < n; ++k) m2 += ((long double)img[k] - r.mean) * ((long double)img[k] - r.mean);
  r.var0 = m2 / n;
  // A single value leaves no degrees of freedom, so the n - 1 divisor is avoided and the variance
  // is 0.
  r.var1 = n > 1 ? m2 / (n - 1) : 0;
  std::vector<long double> v(img.begin(), img.end());
  std::sort(v.begin(), v.end());
  // For an even count this is the upper of the two middle values: 1, 2, 3, 4 gives v[2] = 3.
  const long double med = v[n / 2];
  for (long double &x : v) x = std::fabs(x - med);
  std::sort(v.begin(), v.end());
  // The scaled median deviation is squared to make it a variance. For 1, 2, 3, 4 the sorted
  // deviations from 3 are 0, 1, 1, 2, so the result is 1.4828 squared.
  r.mad = (1.4828L * v[n / 2]) * (1.4828L * v[n / 2]);
  std::vector<long double> sq(img.begin(), img.end());
  // The squares are those of the values themselves, not of deviations from the mean, and are
  // formed in long double so that integer types cannot wrap.
  for (long double &x : sq) x *= x;
  std::sort(sq.begin(), sq.end());
  const std::uint64_t h = n / 2;
  long double a = 0;
  for (std::uint64_t k = 0; k < h; ++k) a += sq[k];
  // Only the smaller half of the squares counts: 1, 2, 3, 4 gives (1 + 4) / 2 = 2.5 before
  // scaling. With one value h is 0, and the test avoids dividing by it.
  r.lts = h ? 2.6477L * 2.6477L * (a / h) : 0;
  return r;
}

// The tolerance is relative for expected values above 1 in magnitude and absolute below: with rel
// 1e-9, 5000 allows 5e-6 and 0.001 allows 1e-9. NaN and infinite values fail the comparison even
// when both sides agree, so they need direct checks.
void expect_near_rel(long double expected, double actual, long double rel, const char *what) {
  EXPECT_LE(std::fabs((long double)actual - expected), rel * std::max(std::fabs(expected), 1.0L))
      << what << ": expected " << (double)expected << ", got " << actual;
}

// (x, y, z, c) of an offset in an image.
template<typename T>
std::vector<double> coordinates(const Lumo<T> &img, std::uint64_t off) {
  // The sizes are widened to 64 bits before they are multiplied. In a 1031x131 image, offset 70000
  // is 67 full rows plus 923, giving (923, 67, 0, 0).
  const std::uint64_t w = img.width(), h = img.height(), d = img.depth();
  return {(double)(off % w), (double)(off / w % h), (double)(off / (w * h) % d), (double)(off / (w * h * d))};
}

template<typename T>
void expect_matches_reference(const Lumo<T> &img) {
  const Reference ref = reference_stats(img);
  const long double rel = std::is_same<T, float>::value ? 1e-6L : 1e-10L;
  // Method 7 lies past the named range and is expected to give the same variance as method 3.
  for (unsigned int method : {0u, 1u, 2u, 3u, 7u}) {
    SCOPED_TRACE(method);
    const Lumo<double> st = img.get_stats(method);
    // A wrong shape leaves the function here, before entries up to st[12] are read.
    ASSERT_EQ(st.width(), 1);
    ASSERT_EQ(st.height(), 14);
    ASSERT_EQ(st.depth(), 1);
    ASSERT_EQ(st.spectrum(), 1);
    EXPECT_EQ(st[0], (double)img[ref.omin]);
    EXPECT_EQ(st[1], (double)img[ref.omax]);
    expect_near_rel(ref.mean, st[2], 1e-12L, "mean");
    const long double var = method == 0 ? ref.var0 : method == 1 ? ref.var1 : method == 2 ? ref.mad : ref.lts;
    expect_near_rel(var, st[3], method < 2 ? 1e-9L : rel, "variance");
    EXPECT_EQ(std::vector<double>(st.data() + 4, st.data() + 8), coordinates(img, ref.omin));
    EXPECT_EQ(std::vector<double>(st.data() + 8, st.data() + 12), coordinates(img, ref.omax));
    expect_near_rel(ref.sum, st[12], 1e-12L, "sum");
    double mean = -1;
    // Both entry points must agree exactly, not just within a tolerance. The start value -1 shows
    // up if the call leaves mean unwritten.
    EXPECT_EQ(img.variance_mean(method, mean), st[3]);
    EXPECT_EQ(mean, st[2]);
  }
}

template<typename T> class StatsTyped : public ::testing::Test {};
TYPED_TEST_SUITE(StatsTyped, PixelTypes);

TYPED_TEST(StatsTyped, MatchReferenceOnOddSizes) {
  using T = TypeParam;
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    expect_matches_reference(random_image<T>(7, 5, 3, 2, seed));
    expect_matches_reference(random_image<T>(13, 1, 1, 1, seed + 10, 1e-3));  // ties
  }
  // One value takes the n - 1 and h == 0 branches of the reference; two values give h = 1 and the
  // larger one as median.
  expect_matches_reference(random_image<T>(1, 1, 1, 1, 99));
  expect_matches_reference(random_image<T>(2, 1, 1, 1, 98));
}

TYPED_TEST(StatsTyped, SeveralBlocksMatchReference) {
  using T = TypeParam;
  // 1031 * 131 * 3 = 405183 values, against 210 in the largest image of the previous test.
  expect_matches_reference(random_image<T>(1031, 131, 1, 3, 5));
}

TYPED_TEST(StatsTyped, ProductIsExactForPowersOfTwo) {
  using T = TypeParam;
  std::mt19937_64 rng(3);
  Lumo<T> img(9, 7, 3, 1);
  double expected = 1;
  for (T &v : img) {
    // About one value in eight is 2, the others 1. With 189 values the product is at most 2^189,
    // which a double holds exactly, so the order of multiplication cannot change it.
    v = std::is_same<T, bool>::value ? (T)1 : (T)((rng() % 8) ? 1 : 2);
    expected *= (double)v;
  }
  EXPECT_EQ(img.get_stats()[13], expected);
  img[40] = (T)0;
  EXPECT_EQ(img.get_stats()[13], 0.0);
}

TYPED_TEST(StatsTyped, EmptyInstance) {
  using T = TypeParam;
  const Lumo<T> empty;
  EXPECT_TRUE(empty.get_stats().is_empty());
  EXPECT_TRUE(empty.get_stats(2).is_empty());
  double mean = 5;
  // message_of() returns an empty string when nothing is thrown, so a missing exception fails here
  // too. The mean passed in must keep its 5.
  EXPECT_EQ(message_of<LumoInstanceException>([&] { empty.variance_mean(1, mean); }),
            std::string("[instance(0,0,0,0,(nil),non-shared)] Lumo<") + Lumo<T>::pixel_type() +
                ">::variance_mean(): Empty instance.");
  EXPECT_EQ(mean, 5);
}

TEST(Stats, FourValuesEveryMethod) {
  const float v[] = {1, 2, 3, 4};
  const Lumo<float> img(v, 4);
  // The squared deviations from 2.5 add up to 5, giving 5 / 4 = 1.25 for method 0 and 5 / 3 for
  // method 1.
  const double expected[] = {1.25, 5.0 / 3, 1.4828 * 1.4828, (2.6477 * std::sqrt(2.5)) * (2.6477 * std::sqrt(2.5))};
  for (unsigned int m = 0; m < 4; ++m) {
    double mean = 0;
    EXPECT_DOUBLE_EQ(img.variance_mean(m, mean), expected[m]) << m;
    EXPECT_EQ(mean, 2.5);
    EXPECT_DOUBLE_EQ(img.get_stats(m)[3], expected[m]) << m;
  }
}

TEST(Stats, TwoByTwoVector) {
  const float v[] = {3, 1, 1, 3};
  const Lumo<double> st = Lumo<float>(v, 2, 2).get_stats();
  // The mean is 2 and the squared deviations add up to 4, so 4 / 3 shows that the default divides
  // by n - 1. The minimum is first met at (1, 0), the maximum at (0, 0).
  const std::vector<double> expected = {1, 3, 2, 4.0 / 3, 1, 0, 0, 0, 0, 0, 0, 0, 8, 9};
  EXPECT_EQ(std::vector<double>(st.begin(), st.end()), expected);
}

TEST(Stats, PositionsInAllFourAxes) {
  Lumo<int> img(5, 4, 3, 2, 7);
  img(3, 2, 1, 1) = -4;
  img(1, 3, 2, 0) = 20;
  img(4, 3, 2, 1) = 20;  // a later occurrence of the maximum
  const Lumo<double> st = img.get_stats();
  // The two maxima lie at offsets 56 and 119, so the expected position is that of the first.
  EXPECT_EQ(std::vector<double>(st.data() + 4, st.data() + 12), (std::vector<double>{3, 2, 1, 1, 1, 3, 2, 0}));
}

TEST(Stats, OneValueHasZeroVarianceEveryMethod) {
  const Lumo<double> img(1, 1, 1, 1, 6.5);
  for (unsigned int m : {0u, 1u, 2u, 3u}) {
    const Lumo<double> st = img.get_stats(m);
    EXPECT_EQ(std::vector<double>(st.begin(), st.end()),
              (std::vector<double>{6.5, 6.5, 6.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6.5, 6.5}));
  }
}

TEST(Stats, RobustEstimatorsDoNotWrapIntegerTypes) {
  // Squares above 255 stay whole.
  const unsigned char u[] = {50, 20, 40, 30};
  double mean;
  // The two smallest squares are 400 and 900, with mean 650; in 8 bits 400 would have become 144.
  EXPECT_DOUBLE_EQ(Lumo<unsigned char>(u, 4).variance_mean(3, mean), 2.6477 * 2.6477 * 650);
  EXPECT_EQ(mean, 35);
  // Deviations from the median beyond the signed range stay whole: median 0, deviations 0, 127, 127, 128, 128.
  const char c[] = {-128, 127, 127, -128, 0};
  EXPECT_DOUBLE_EQ(Lumo<char>(c, 5).variance_mean(2, mean), (1.4828 * 127) * (1.4828 * 127));
  const long l[] = {-4000000000000000000l, 4000000000000000000l};
  // With two values h is 1, so one square of 1.6e37 remains, far beyond a 64-bit integer.
  EXPECT_DOUBLE_EQ(Lumo<long>(l, 2).variance_mean(3, mean), 2.6477 * 2.6477 * 1.6e37);
}

TEST(Stats, NaNAndInfinities) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // A NaN after offset 0 never becomes an extreme but spoils the sums; a variance that is not
  // greater than 0 (NaN included) is reported as 0.
  const double a[] = {2, nan, -1, 5};
  Lumo<double> st = Lumo<double>(a, 4).get_stats();
  EXPECT_EQ(st[0], -1);
  EXPECT_EQ(st[1], 5);
  EXPECT_EQ(st[4], 2);
  EXPECT_EQ(st[8], 3);
  EXPECT_TRUE(std::isnan(st[2]));
  EXPECT_EQ(st[3], 0);
  EXPECT_TRUE(std::isnan(st[12]));
  // A NaN at offset 0 is both extremes, at position 0.
  const double b[] = {nan, -3, 8};
  st = Lumo<double>(b, 3).get_stats();
  EXPECT_TRUE(std::isnan(st[0]));
  EXPECT_TRUE(std::isnan(st[1]));
  EXPECT_EQ(st[4], 0);
  EXPECT_EQ(st[8], 0);
  // Infinities are ordinary extremes.
  const double c[] = {1, inf, -inf, 2};
  st = Lumo<double>(c, 4).get_stats();
  EXPECT_EQ(st[0], -inf);
  EXPECT_EQ(st[1], inf);
  EXPECT_EQ(st[4], 2);
  EXPECT_EQ(st[8], 1);
  EXPECT_EQ(st[3], 0);
  const double d[] = {1, inf, 3};
  st = Lumo<double>(d, 3).get_stats();
  EXPECT_EQ(st[2], inf);
  EXPECT_EQ(st[12], inf);
  EXPECT_EQ(st[3], 0);
  // The robust estimators sort values holding NaN without failing.
  double mean;
  // EXPECT_GE is false for NaN, so this also demands that the result is a number.
  for (unsigned int m : {2u, 3u}) EXPECT_GE(Lumo<double>(a, 4).variance_mean(m, mean), 0) << m;
}

TEST(Stats, LargeImagesSameEverywhere) {
  // Several blocks, the smallest value repeated in the first blocks, the largest in the last ones.
  Lumo<float> img = random_image<float>(1031, 131, 1, 3, 17);
  const std::uint64_t n = img.size();
  // The random values stay within -1000 and 1000, so these are the true extremes. The offsets are
  // written out of order, and 70000 has to win over 70001 although both are equal.
  for (std::uint64_t off : {n - 3, (std::uint64_t)200000, (std::uint64_t)70001, (std::uint64_t)70000}) img[off] = -5000;
  for (std::uint64_t off : {(std::uint64_t)300000, n - 1, (std::uint64_t)390000}) img[off] = 5000;
  const auto results = under_every_parallel_setting<std::vector<double>>([&] {
    const Lumo<double> st = img.get_stats();
    return std::vector<double>(st.begin(), st.end());
  });
  // Rounding depends on the order of summation, so exact equality shows that the result does not
  // depend on threads or mode.
  for (const auto &r : results) EXPECT_EQ(r, results[0]);
  const Lumo<double> st = img.get_stats();
  EXPECT_EQ(std::vector<double>(st.data() + 4, st.data() + 8), coordinates(img, 70000));
  EXPECT_EQ(std::vector<double>(st.data() + 8, st.data() + 12), coordinates(img, 300000));
  expect_matches_reference(img);
}

TEST(Stats, WholeValuesGiveTheSameBitsInEveryType) {
  // The same whole values held as float, double and integers: the statistics vectors are
  // identical, whichever loop each type runs.
  // Mostly -1 and 1 with a few larger values, so that the product stays finite.
  std::mt19937_64 rng(23);
  Lumo<int> ints(1031, 131, 1, 3);
  for (int &v : ints) v = (rng() & 1) ? 1 : -1;
  // At most 60 values reach a magnitude of 400, so the product stays below 400^60, about 1e156.
  for (int k = 0; k < 60; ++k) ints[rng() % ints.size()] = (int)(rng() % 800) - 400;
  const Lumo<double> st = ints.get_stats();
  // Without the larger values the range would be at most 2. An infinite product would compare
  // equal for all types and hide differences.
  ASSERT_GT(st[1] - st[0], 100);
  ASSERT_TRUE(std::isfinite(st[13]));
  Lumo<float> f(ints.width(), ints.height(), 1, 3);
  Lumo<double> d(ints.width(), ints.height(), 1, 3);
  Lumo<long> l(ints.width(), ints.height(), 1, 3);
  for (std::uint64_t k = 0; k < ints.size(); ++k) {
    f[k] = (float)ints[k];
    d[k] = ints[k];
    l[k] = ints[k];
  }
  const std::vector<double> expected(st.begin(), st.end());
  for (const Lumo<double> &other : {f.get_stats(), d.get_stats(), l.get_stats()})
    EXPECT_EQ(std::vector<double>(other.begin(), other.end()), expected);
}

TEST(Stats, SmallImagesSameEverywhere) {
  const Lumo<unsigned int> img = random_image<unsigned int>(101, 7, 3, 1, 4);
  const auto results = under_every_parallel_setting<std::vector<double>>([&] {
    const Lumo<double> st = img.get_stats(0);
    return std::vector<double>(st.begin(), st.end());
  });
  for (const auto &r : results) EXPECT_EQ(r, results[0]);
}

}  // namespace
