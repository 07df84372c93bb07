// Pixel reads: integer reads, linear and cubic interpolation, clamped or with an outside value.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "support/image_fixtures.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
// Checks pixel reads at whole and fractional positions against an independent reference and
// against values worked out by hand. The reference turns each axis into a few taps, an index with
// a weight, and sums the products in double. Reads with a leading underscore clamp coordinates to
// the image; the interpolating ones without it take an outside value for each neighbour beyond the
// edge. The helpers supply a varied image and coordinates crowded around the borders. Later tests
// cover single rows, non-finite input, integer reads, empty images and all pixel types.
const float inf = std::numeric_limits<float>::infinity(), nan_value = std::numeric_limits<float>::quiet_NaN();

// Plain reference: per interpolated axis a list of (index, weight), the value a weighted sum of
// neighbour reads in double, a neighbour outside reading as the outside value.
struct tap {
  long index;
  double weight;
};

// Splits a coordinate into a base index and a fraction d and returns the weighted neighbours, two
// for linear and four for cubic. Clamped input first goes into 0 to n - 1, with NaN becoming 0.
// With n = 5, 2.75 gives the linear taps (2, 0.25) and (3, 0.75).
std::vector<tap> taps_of(float f, long n, bool clamped, bool cubic) {
  long i;
  double d;
  if (clamped) {
    const float g = std::isnan(f) || f < 0 ? 0.f : std::min(f, (float)(n - 1));
    i = (long)g;
    d = g - (float)i;
  } else {
    // Truncation rounds towards zero, so negatives step one further down: -0.5 gives index -1 and
    // d 0.5. A whole negative such as -1 gives index -2 with d 1, which puts all the weight on -1
    // and so reads the same pixel.
    i = (long)std::trunc(f) - (f < 0 ? 1 : 0);
    d = f - (float)i;
  }
  if (!cubic) {
    // At the last pixel d is 0 and i + 1 would lie past the end, so the tap stays on i. With d
    // above 0 the coordinate is below n - 1, and i + 1 exists.
    const long up = clamped ? (d > 0 ? i + 1 : i) : i + 1;
    return {{i, 1 - d}, {up, d}};
  }
  // Catmull-Rom weights, which sum to 1. At d = 0 they are 0, 1, 0, 0, so whole positions return
  // the stored value; at d = 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625.
  const double w[4] = {0.5 * (-d + 2 * d * d - d * d * d), 0.5 * (2 - 5 * d * d + 3 * d * d * d),
                       0.5 * (d + 4 * d * d - 3 * d * d * d), 0.5 * (-d * d + d * d * d)};
  if (clamped)
    return {{i > 0 ? i - 1 : 0, w[0]}, {i, w[1]}, {d > 0 ? i + 1 : i, w[2]}, {i + 2 < n ? i + 2 : n - 1, w[3]}};
  return {{i - 1, w[0]}, {i, w[1]}, {i + 1, w[2]}, {i + 2, w[3]}};
}

// Interpolates along the first `axes` axes at f[0..axes-1]; the others are the integers k[].
double reference(const Lumo<float> &img, int axes, const float *f, const int *k, bool clamped, bool cubic,
                 float out) {
  const long n[4] = {img.width(), img.height(), img.depth(), img.spectrum()};
  std::vector<tap> t[4];
  // An axis that is not interpolated gets one tap of weight 1 at its fixed index, so the same four
  // loops serve any number of axes.
  for (int a = 0; a < 4; ++a) t[a] = a < axes ? taps_of(f[a], n[a], clamped, cubic) : std::vector<tap>{{k[a], 1}};
  double sum = 0;
  for (const tap &tx : t[0])
    for (const tap &ty : t[1])
      for (const tap &tz : t[2])
        for (const tap &tc : t[3]) {
          const long p[4] = {tx.index, ty.index, tz.index, tc.index};
          bool inside = true;
          // Only interpolated axes are tested, so the fixed indices in k must lie inside the
          // image. Clamped taps never leave it, which is why callers pass 0 as an unused outside
          // value for them.
          for (int a = 0; a < axes; ++a) inside = inside && p[a] >= 0 && p[a] < n[a];
          const double v = inside ? img(p[0], p[1], p[2], p[3]) : out;
          sum += tx.weight * ty.weight * tz.weight * tc.weight * v;
        }
  return sum;
}

// 37 and 23 share no factor, so any 23 pixels in a row differ and a wrong neighbour shows up. The
// values run from -7.5 to 14.5 and are exact in float.
Lumo<float> sample_image() {
  Lumo<float> img(5, 4, 3, 2);
  for (std::uint64_t i = 0; i < img.size(); ++i) img[i] = (float)((i * 37) % 23) - 7.5f;
  return img;
}

// Quarter steps are exact in float, so the loop gathers no rounding error. The range reaches far
// enough for taps to fall wholly outside on both sides. The extra points sit just beside the
// borders; for n = 5 they are -0.001, 3.999, 4 and 4.001.
std::vector<float> edge_coordinates(int n) {
  std::vector<float> v;
  for (float f = -2.75f; f <= n + 1.5f; f += 0.25f) v.push_back(f);
  for (float f : {-0.001f, (float)n - 1.001f, (float)n - 1, (float)n - 0.999f}) v.push_back(f);
  return v;
}
}  // namespace

TEST(Access, InterpolationAgreesWithThePlainReferenceAcrossTheEdges) {
  const Lumo<float> img = sample_image();
  const float out = 3.5f;
  // The fixed y, z and c match the literal 1, 2, 1 passed to the reads below; changing one side
  // means changing the other.
  const int k[4] = {0, 1, 2, 1};
  for (float fx : edge_coordinates(img.width()))
    for (float fy : edge_coordinates(img.height())) {
      const float f2[2] = {fx, fy};
      const struct { const char *name; double got, expected; } cases[] = {
          {"_linear_atX", img._linear_atX(fx, 1, 2, 1), reference(img, 1, f2, k, true, false, 0)},
          {"linear_atX", img.linear_atX(fx, 1, 2, 1, out), reference(img, 1, f2, k, false, false, out)},
          {"_linear_atXY", img._linear_atXY(fx, fy, 2, 1), reference(img, 2, f2, k, true, false, 0)},
          {"linear_atXY", img.linear_atXY(fx, fy, 2, 1, out), reference(img, 2, f2, k, false, false, out)},
          {"_cubic_atX", img._cubic_atX(fx, 1, 2, 1), reference(img, 1, f2, k, true, true, 0)},
          {"cubic_atX", img.cubic_atX(fx, 1, 2, 1, out), reference(img, 1, f2, k, false, true, out)},
          {"_cubic_atXY", img._cubic_atXY(fx, fy, 2, 1), reference(img, 2, f2, k, true, true, 0)},
          {"cubic_atXY", img.cubic_atXY(fx, fy, 2, 1, out), reference(img, 2, f2, k, false, true, out)},
      };
      // The tolerance covers the rounding of float arithmetic, as the reference sums in double.
      for (const auto &c : cases) EXPECT_NEAR(c.got, c.expected, 1e-4) << c.name << " at " << fx << "," << fy;
    }
  for (float fx : {-1.5f, -0.5f, 0.f, 0.3f, 2.75f, 4.f, 4.5f, 6.f})
    for (float fy : {-1.25f, 0.f, 1.5f, 3.f, 3.5f})
      for (float fz : {-1.f, -0.5f, 0.f, 1.25f, 2.f, 2.5f, 3.5f})
        for (float fc : {-0.5f, 0.f, 0.5f, 1.f, 1.5f}) {
          const float f4[4] = {fx, fy, fz, fc};
          const struct { const char *name; double got, expected; } cases[] = {
              {"_linear_atXYZ", img._linear_atXYZ(fx, fy, fz, 1), reference(img, 3, f4, k, true, false, 0)},
              {"linear_atXYZ", img.linear_atXYZ(fx, fy, fz, 1, out), reference(img, 3, f4, k, false, false, out)},
              {"_linear_atXYZC", img._linear_atXYZC(fx, fy, fz, fc), reference(img, 4, f4, k, true, false, 0)},
              {"linear_atXYZC", img.linear_atXYZC(fx, fy, fz, fc, out),
               reference(img, 4, f4, k, false, false, out)},
              {"_cubic_atXYZ", img._cubic_atXYZ(fx, fy, fz, 1), reference(img, 3, f4, k, true, true, 0)},
              {"cubic_atXYZ", img.cubic_atXYZ(fx, fy, fz, 1, out), reference(img, 3, f4, k, false, true, out)},
          };
          for (const auto &c : cases)
            EXPECT_NEAR(c.got, c.expected, 1e-4) << c.name << " at " << fx << "," << fy << "," << fz << "," << fc;
        }
}

TEST(Access, ClampedLinearAtTheEndsOfARow) {
  const Lumo<float> row = values<float>(3, 1, 1, 1, {10, 20, 40});
  // NaN compares false with everything, so it needs its own rule in a clamp; here it reads the
  // first pixel.
  for (float f : {-3.f, 0.f, -inf, nan_value}) EXPECT_EQ(row._linear_atX(f), 10) << f;
  for (float f : {2.f, 8.f, inf}) EXPECT_EQ(row._linear_atX(f), 40) << f;
  // A quarter of the way from 10 to 20.
  EXPECT_FLOAT_EQ(row._linear_atX(0.25f), 12.5f);
  // With a width of 1 there is no second column to blend with, so any x has to give the single
  // pixel of that row.
  const Lumo<float> one = values<float>(1, 2, 1, 1, {7, 9});
  for (float f : {-1.f, 0.f, 0.5f, 3.f, inf})
    for (float g : {0.f, 1.f}) {
      EXPECT_EQ(one._linear_atX(f, (int)g), one(0, (unsigned)g));
      EXPECT_EQ(one._cubic_atX(f, (int)g), one(0, (unsigned)g));
      EXPECT_EQ(one._linear_atXY(f, g), one(0, (unsigned)g));
    }
}

TEST(Access, OutsideValueBlendsPerNeighbour) {
  const Lumo<float> img = values<float>(3, 1, 1, 1, {10, 20, 40});
  EXPECT_FLOAT_EQ(img.linear_atXYZC(-0.5f, 0, 0, 0, 2), 6);  // half the outside value, half the first
  EXPECT_EQ(img.linear_atXYZC(-1.f, 0, 0, 0, 2), 2);
  // The right-hand neighbour of the last column is outside, but its weight is 0, so the outside
  // value does not show.
  EXPECT_EQ(img.linear_atXYZC(2.f, 0, 0, 0, 2), 40);
  EXPECT_EQ(img.linear_atXY(2.f, 0, 0, 0, 2), 40);
  // Coordinates beyond any index, and non-finite ones, read the outside value exactly.
  for (float f : {1e10f, -1e10f, 3e38f, inf, -inf, nan_value}) {
    // Converting such values to an integer index is undefined when they do not fit, so they have
    // to be caught before the conversion.
    EXPECT_EQ(img.linear_atX(f, 0, 0, 0, 2), 2) << f;
    EXPECT_EQ(img.cubic_atX(f, 0, 0, 0, 2), 2) << f;
    EXPECT_EQ(img.linear_atXY(f, 0, 0, 0, 2), 2) << f;
    EXPECT_EQ(img.linear_atXYZ(0, 0, f, 0, 2), 2) << f;
    EXPECT_EQ(img.linear_atXYZC(0, 0, 0, f, 2), 2) << f;
    EXPECT_EQ(img.cubic_atXY(f, 0, 0, 0, 0), 0) << f;
    EXPECT_EQ(img.cubic_atXYZ(1, 0, f, 0, 0), 0) << f;
  }
  // At -0.5 the cubic taps are the columns -2, -1, 0 and 1.
  const Lumo<float> img2 = values<float>(4, 1, 1, 1, {8, 4, 2, 1});
  const float d = 0.5f;
  // The two outside taps contribute 0, which leaves 0.5625 * 8 - 0.0625 * 4 = 4.25.
  const float expected = 0 + 0.5f * (d * (8 - 0) + d * d * (2 * 0 - 5 * 0 + 4 * 8 - 4) + d * d * d * (-0 + 0 - 24 + 4));
  EXPECT_FLOAT_EQ(img2.cubic_atXY(-0.5f, 0, 0, 0, 0), expected);
  EXPECT_EQ(img2.cubic_atXY(-7.f, 3, 0, 0, 0), 0);
}

TEST(Access, CubicSpecialPositions) {
  // Halfway between the two ones the result is 2 * 0.5625 = 1.125, above any stored value.
  const Lumo<float> row = values<float>(4, 1, 1, 1, {0, 1, 1, 0});
  EXPECT_FLOAT_EQ(row._cubic_atX(1.5f), 1.125f);  // overshoot is kept
  for (int x = 0; x < 4; ++x) {
    // Compared exactly: on a whole position the neighbours have to cancel out without leaving a
    // rounding error.
    EXPECT_EQ(row._cubic_atX((float)x), row[x]);
    EXPECT_EQ(row.cubic_atXY((float)x, 0, 0, 0, 0), row[x]);
  }
  EXPECT_EQ(row._cubic_atX(nan_value), 0);
  EXPECT_EQ(row._cubic_atX(-inf), 0);
  EXPECT_EQ(row._cubic_atX(inf), 0);
  // Both outer taps are clamped onto the two pixels, and the symmetric weights give the midpoint,
  // 4.
  const Lumo<float> two = values<float>(2, 1, 1, 1, {2, 6});
  // Taps (I0, I0, I1, I1) at 0.5.
  EXPECT_FLOAT_EQ(two._cubic_atX(0.5f), 2 + 0.5f * (0.5f * 4 + 0.25f * (4 - 10 + 24 - 6) + 0.125f * (-2 + 6 - 18 + 6)));
}

TEST(Access, EqualCornersGiveTheValueExactly) {
  // 0.1f has no exact binary form, so summing weighted copies of it could drift by a last digit.
  // The comparisons are exact and do not allow that.
  Lumo<float> img(3, 3, 3, 2, 0.1f);
  for (float f : {0.f, 0.3f, 1.7f, 2.f})
    for (float g : {0.f, 0.6f, 1.9f}) {
      EXPECT_EQ(img._linear_atXY(f, g), 0.1f);
      EXPECT_EQ(img._linear_atXYZ(f, g, f), 0.1f);
      EXPECT_EQ(img._linear_atXYZC(f, g, f, g / 2), 0.1f);
      // At coordinate 2 the next neighbour is outside, so the outside value is set to 0.1f too and
      // all corners stay equal.
      EXPECT_EQ(img.linear_atXYZ(f, g, f, 1, 0.1f), 0.1f);
    }
}

TEST(Access, DoubleImagesInterpolateInDouble) {
  // The difference of 1e-12 is far below what a float can resolve near 1, so any step done in
  // float would return exactly 1.
  const Lumo<double> row = values<double>(2, 1, 1, 1, {1, 1 + 1e-12});
  const double v = row._linear_atX(0.5f);
  EXPECT_GT(v, 1.0);
  EXPECT_NEAR(v, 1 + 0.5e-12, 1e-15);
}

TEST(Access, IntegerReads) {
  // Each value equals x + 2y + 4z + 8c, so a result tells which pixel was read. For example, (5,
  // 1, 0, 1) clamps to (1, 1, 0, 1) and gives 1 + 2 + 8 = 11.
  const Lumo<int> img = values<int>(2, 2, 2, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  const struct { int x, y, z, c, clamped, outside_xy, outside_xyz, outside_xyzc; } cases[] = {
      {1, 1, 1, 1, 15, 15, 15, 15}, {-1, 0, 0, 0, 0, -1, -1, -1}, {5, 1, 0, 1, 11, -1, -1, -1},
      {0, 0, 0, 0, 0, 0, 0, 0},     {0, 0, 2, 0, 4, -1 /* z not tested by atXY: unused */, -1, -1},
      {1, 0, 1, 3, 13, -1, -1, -1},
  };
  for (const auto &k : cases) {
    EXPECT_EQ(img._atXYZC(k.x, k.y, k.z, k.c), k.clamped);
    // These reads do not check all axes themselves, so they are called only where z and c are
    // valid.
    if (k.z >= 0 && k.z < 2 && k.c >= 0 && k.c < 2) {
      EXPECT_EQ(img._atXY(k.x, k.y, k.z, k.c), k.clamped);
      EXPECT_EQ(img.atXY(k.x, k.y, k.z, k.c), k.clamped);
      EXPECT_EQ(img.atXY(k.x, k.y, k.z, k.c, -1), k.outside_xy);
      EXPECT_EQ(img.atXYZ(k.x, k.y, k.z, k.c, -1), k.outside_xyz);
    }
    // atXYZ tests z on its own, so here z may be out of range and c alone must be valid.
    if (k.c >= 0 && k.c < 2) EXPECT_EQ(img.atXYZ(k.x, k.y, k.z, k.c, -1), k.outside_xyz);
    EXPECT_EQ(img.atXYZC(k.x, k.y, k.z, k.c, -1), k.outside_xyzc);
  }
  // The clamped reads give a reference into the buffer: the channel stride reaches the next channel.
  const int &r = img._atXY(1, 0, 0, 0);
  EXPECT_EQ(&r, img.data(1, 0, 0, 0));
  // One channel holds 2 * 2 * 2 = 8 pixels, so 8 further on from value 1 lies the same position in
  // channel 1, value 9.
  EXPECT_EQ(*(&r + 8), 9);
  // The extremes clamp to (0, 1, 0, 1), which is 2 + 8 = 10; index arithmetic done before the
  // clamp would overflow.
  EXPECT_EQ(img._atXYZC(INT_MIN, INT_MAX, INT_MIN, INT_MAX), 10);
}

TEST(Access, AtXYRefusesAnEmptyImage) {
  Lumo<unsigned char> empty;
  // Without pixels there is no nearest one to clamp to, so the call throws, and the message starts
  // with the description of the instance.
  EXPECT_EQ(message_of<LumoInstanceException>([&] { empty.atXY(0, 0); }), prefix(empty) + "atXY(): Empty instance.");
  EXPECT_EQ(std::string(prefix(empty)).find("non-shared"), 24u);
}

TEST(Access, VectorAtGathersTheChannels) {
  const Lumo<short> img = numbered<short>(3, 2, 2, 3);
  const Lumo<short> v = img.get_vector_at(2, 1, 1);
  ASSERT_EQ(v.width(), 1);
  // The channels come back as a column, one row per channel, with the other dimensions 1.
  ASSERT_EQ(v.height(), 3);
  EXPECT_EQ(v.depth() * v.spectrum(), 1);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(v[c], img(2, 1, 1, c));
  // An empty image gives an empty vector and no exception, unlike atXY above.
  EXPECT_TRUE(Lumo<short>().get_vector_at(0, 0, 0).is_empty());
}

// Holds no state; it exists so that the test below is instantiated once for each type in
// AllPixelTypes.
template<typename T> class AccessTyped : public ::testing::Test {};
TYPED_TEST_SUITE(AccessTyped, AllPixelTypes);

TYPED_TEST(AccessTyped, WholePositionsReadTheStoredValueForEveryType) {
  typedef TypeParam T;
  const Lumo<T> img = numbered<T>(4, 3, 3, 2);
  const T out = (T)0;
  for (int c = 0; c < 2; ++c)
    for (int z = 0; z < 3; ++z)
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
          // Everything is compared as double, so one set of checks fits integer and floating-point
          // pixels alike.
          const double v = (double)img(x, y, z, c);
          const float fx = (float)x, fy = (float)y, fz = (float)z, fc = (float)c;
          EXPECT_EQ((double)img._linear_atX(fx, y, z, c), v);
          EXPECT_EQ((double)img._linear_atXY(fx, fy, z, c), v);
          // At the last row or column a neighbour is outside, but on whole positions it has no
          // weight, so the stored value must return unblended.
          EXPECT_EQ((double)img.linear_atXY(fx, fy, z, c, out), v);
          EXPECT_EQ((double)img._linear_atXYZ(fx, fy, fz, c), v);
          EXPECT_EQ((double)img.linear_atXYZ(fx, fy, fz, c, out), v);
          EXPECT_EQ((double)img._linear_atXYZC(fx, fy, fz, fc), v);
          EXPECT_EQ((double)img.linear_atXYZC(fx, fy, fz, fc, out), v);
          EXPECT_EQ((double)img._cubic_atX(fx, y, z, c), v);
          EXPECT_EQ((double)img._cubic_atXY(fx, fy, z, c), v);
          EXPECT_EQ((double)img._cubic_atXYZ(fx, fy, fz, c), v);
          if (x > 0 && y > 0 && z > 0 && x < 3 && y < 2 && z < 2) {  // cubic taps all inside
            EXPECT_EQ((double)img.cubic_atXY(fx, fy, z, c, out), v);
            EXPECT_EQ((double)img.cubic_atXYZ(fx, fy, fz, c, out), v);
          }
          EXPECT_EQ((double)img.atXY(x, y, z, c), v);
          EXPECT_EQ((double)img.atXYZ(x, y, z, c, out), v);
          EXPECT_EQ((double)img.atXYZC(x, y, z, c, out), v);
        }
}
