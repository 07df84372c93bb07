// Streamlines: point counts, box rules, the four schemes, oriented fields, expressions and bad fields.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
// Traces streamlines through small synthetic fields and through expressions, and compares the
// stored points, exception types and message texts with values worked out by hand. Constant fields
// come from uniform_field, and trace runs an expression without a box. Both routes return an image
// with one column per point and rows x, y and z, so the width is the number of points and xs picks
// out the first row. Coordinates are compared exactly, which works because the steps are exact in
// binary or the expected values repeat the same float operations.
const float nan_value = std::numeric_limits<float>::quiet_NaN();
const float inf_value = std::numeric_limits<float>::infinity();

// A field of w x h x d holding the same vector everywhere.
Lumo<float> uniform_field(unsigned int w, unsigned int h, unsigned int d, std::vector<float> v) {
  // The length of v sets the channel count: {1, 0} gives a planar field, {0, 0, 1} a volume field.
  Lumo<float> field(w, h, d, (unsigned int)v.size());
  // The shared channel is a view, so filling it writes into the field itself.
  for (unsigned int c = 0; c < v.size(); ++c) field.get_shared_channels(c, c).fill(v[c]);
  return field;
}

std::vector<double> xs(const Lumo<float> &points) {
  // Row 0 is the first _width floats of the buffer. Widening to double is exact, so the
  // comparisons stay exact, and a result of width 0 gives an empty vector.
  return std::vector<double>(points._data, points._data + points._width);
}

// Unbounded trace of an expression (all box corners 0).
Lumo<float> trace(const char *expression, float x, float L, float dl, unsigned int interpolation,
                  bool is_oriented = false) {
  // The two zeros after x are the start's y and z; the false before is_oriented turns backward
  // tracing off.
  return Lumo<float>::streamline(expression, x, 0, 0, L, dl, interpolation, false, is_oriented, 0, 0, 0, 0, 0, 0);
}
}  // namespace

TEST(Streamline, PointCountsAndEmptyResults) {
  const Lumo<float> zero = uniform_field(10, 10, 1, {0, 0});
  struct Case { float L, dl; unsigned int n; };
  // The counts fit L / dl + 1 brought to a whole number: 1 / 0.3 is 3.33, hence 4 points, and 5 /
  // infinity is 0, hence the start alone. A length that is zero, negative or NaN gives an empty
  // image.
  for (const Case &k : std::vector<Case>{{1, 0.1f, 11}, {0.1f, 0.1f, 2}, {1, 0.3f, 4}, {0, 0.1f, 0}, {-2, 0.1f, 0},
                                         {nan_value, 0.1f, 0}, {5, inf_value, 1}}) {
    SCOPED_TRACE(std::to_string(k.L) + " / " + std::to_string(k.dl));
    const Lumo<float> points = zero.get_streamline(3.5f, 4, 0, k.L, k.dl, 1);
    // Fatal, since the loop below reads k.n columns and a narrower image would be read past its
    // rows.
    ASSERT_EQ(points._width, k.n);
    if (!k.n) {
      EXPECT_TRUE(points.is_empty());
      continue;
    }
    EXPECT_EQ(points._height, 3U);
    // A zero field stores the start point every time.
    for (unsigned int i = 0; i < k.n; ++i) {
      EXPECT_EQ(points(i, 0), 3.5f);
      EXPECT_EQ(points(i, 1), 4.0f);
      EXPECT_EQ(points(i, 2), 0.0f);
    }
  }
}

TEST(Streamline, UniformFieldStopsAtTheBoxForEveryScheme) {
  const Lumo<float> right = uniform_field(10, 10, 1, {1, 0});
  const std::vector<double> forward = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, backward = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  // In a constant field every scheme takes the same step, and 7 shows that a number above 3 is
  // accepted too. Length 100 would allow 101 points, so it is the box, x from 0 to 9, that ends
  // the walk at ten.
  for (const unsigned int interpolation : {0U, 1U, 2U, 3U, 7U}) {
    SCOPED_TRACE(interpolation);
    const Lumo<float> f = right.get_streamline(0, 5, 0, 100, 1, interpolation);
    EXPECT_EQ(xs(f), forward);
    // Rows follow each other in the buffer, so floats 10 to 19 are the ten y values.
    EXPECT_EQ(std::vector<double>(f._data + 10, f._data + 20), std::vector<double>(10, 5.0));
    EXPECT_EQ(xs(right.get_streamline(9, 5, 0, 100, 1, interpolation, true)), backward);
  }
  // The same in a volume, along z.
  const Lumo<float> deep = uniform_field(3, 3, 6, {0, 0, 1});
  const Lumo<float> z = deep.get_streamline(1, 1, 0, 100, 1, 1);
  ASSERT_EQ(z._width, 6U);
  for (unsigned int i = 0; i < 6; ++i) EXPECT_EQ(z(i, 2), (float)i);
}

TEST(Streamline, BoxRules) {
  // The box spans 0 to 9 on both axes. From (9, 9) the next position is x = 10, so only the start
  // is stored.
  const Lumo<float> right = uniform_field(10, 10, 1, {1, 0});
  // On the boundary counts as inside; just past it does not.
  EXPECT_EQ(right.get_streamline(9, 9, 0, 5, 1, 1)._width, 1U);
  EXPECT_TRUE(right.get_streamline(9.001f, 0, 0, 5, 1, 1).is_empty());
  EXPECT_TRUE(right.get_streamline(0, -0.5f, 0, 5, 1, 1).is_empty());
  // A 2-channel field pins z to 0.
  EXPECT_TRUE(right.get_streamline(0, 5, 1, 5, 1, 1).is_empty());
  // Slice 1 exists here, yet the start is refused: the depth does not widen the z range of this
  // planar field.
  EXPECT_TRUE(uniform_field(4, 4, 3, {1, 0}).get_streamline(0, 0, 1, 5, 1, 1).is_empty());
  // A one-voxel 3-channel field has no box: every point is stored.
  const Lumo<float> voxel = uniform_field(1, 1, 1, {2, 1, 0});
  // 3 / 0.5 + 1 gives 7 points, and the x component 2 times 0.5 moves x by 1 each time.
  const Lumo<float> free_walk = voxel.get_streamline(0, 0, 0, 3, 0.5f, 3);
  EXPECT_EQ(xs(free_walk), std::vector<double>({0, 1, 2, 3, 4, 5, 6}));
  // An explicit box given to the expression form.
  const Lumo<float> boxed = Lumo<float>::streamline("c==0", 0, 0, 0, 10, 1, 1, false, false, 0, 0, 0, 3.5f, 1, 1);
  // "c==0" is 1 in channel 0 and 0 in the others, a unit step along x. The point x = 3 lies within
  // 3.5, x = 4 does not.
  EXPECT_EQ(xs(boxed), std::vector<double>({0, 1, 2, 3}));
}

TEST(Streamline, SchemesInALinearField) {
  // Component x equals x: each scheme's first step by hand, through an image and an expression.
  Lumo<float> ramp(40, 1, 1, 2, 0.0f);
  for (unsigned int x = 0; x < 40; ++x) ramp(x, 0, 0, 0) = (float)x;
  // Half increments of the fourth-order step from x = 1, where the field equals the position:
  // samples at 1, 1.5, 1.75 and 1.875 give 0.5, 0.75, 0.875 and 0.9375.
  const float s0 = 0.5f, s1 = 0.5f * 1.5f, s2 = 0.5f * 1.75f, s3 = 0.5f * (1 + s2);
  // 1.4375 / 3 + 1.625 * 2 / 3 is 1.5625, so the next point is near 2.5625. The weights are float
  // literals because the result is compared exactly.
  const float fourth = 1 + ((s0 + s3) * 0.33333334f + (s1 + s2) * 0.6666667f);
  struct Case { unsigned int interpolation; float start, next; };
  // Scheme 0 samples at the nearest pixel: 1.25 reads 1 and moves to 2.25, while 1.5 reads 2 and
  // moves to 3.5. Scheme 1 uses the value at the point itself, 1 + 1 = 2. Scheme 2 uses the value
  // half a step on, 1 + 1.5 = 2.5.
  for (const Case &k : std::vector<Case>{{0, 1.25f, 2.25f}, {0, 1.5f, 3.5f}, {1, 1, 2}, {2, 1, 2.5f}, {3, 1, fourth}}) {
    SCOPED_TRACE(k.interpolation);
    const Lumo<float> image_walk = ramp.get_streamline(k.start, 0, 0, 1, 1, k.interpolation);
    ASSERT_EQ(image_walk._width, 2U);
    EXPECT_EQ(image_walk(0, 0), k.start);
    EXPECT_EQ(image_walk(1, 0), k.next);
    EXPECT_EQ(xs(trace("c==0?x:0", k.start, 1, 1, k.interpolation)), std::vector<double>({k.start, k.next}));
  }
}

TEST(Streamline, EulerWalkMatchesRepeatedSteps) {
  const Lumo<float> field = uniform_field(50, 40, 1, {0.7f, -0.3f});
  const float dl = 0.37f;
  const Lumo<float> points = field.get_streamline(1.25f, 38.5f, 0, 1000, dl, 1);
  float x = 1.25f, y = 38.5f;
  // The increment is formed once and then added repeatedly, not recomputed as n * dl, so that
  // rounding builds up as in the trace and the points can match exactly.
  const float ux = dl * 0.7f, uy = dl * -0.3f;
  unsigned int n = 0;
  for (; x >= 0 && x <= 49 && y >= 0 && y <= 39; ++n, x += ux, y += uy) {
    // Ends the test before a missing column is read if the trace is too short; the last check
    // catches one that is too long.
    ASSERT_LT(n, points._width);
    EXPECT_EQ(points(n, 0), x);
    EXPECT_EQ(points(n, 1), y);
  }
  EXPECT_EQ(points._width, n);
}

TEST(Streamline, OrientedFieldsFollowTheirDirection) {
  // (1,0) at even x, (-1,0) at odd x.
  Lumo<float> flip(8, 1, 1, 2, 0.0f);
  for (unsigned int x = 0; x < 8; ++x) flip(x, 0, 0, 0) = x % 2 ? -1.0f : 1.0f;
  // Linear sampling at x = 0.5 averages 1 and -1 to 0, so the walk moves once and then stays put
  // for the rest of its 3 / 0.5 + 1 = 7 points.
  const Lumo<float> directed = flip.get_streamline(0, 0, 0, 3, 0.5f, 1);
  EXPECT_EQ(xs(directed), std::vector<double>({0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}));
  // With is_oriented set, a vector and its opposite count as one direction: neighbours are aligned
  // before blending, and the walk covers 0 to 7 in 15 points.
  const Lumo<float> oriented = flip.get_streamline(0, 0, 0, 100, 0.5f, 1, false, true);
  std::vector<double> expected;
  for (int i = 0; i <= 14; ++i) expected.push_back(0.5 * i);
  EXPECT_EQ(xs(oriented), expected);
  // The same in a volume, across slices.
  Lumo<float> flip3(2, 2, 8, 3, 0.0f);
  for (unsigned int z = 0; z < 8; ++z)
    for (unsigned int y = 0; y < 2; ++y)
      for (unsigned int x = 0; x < 2; ++x) flip3(x, y, z, 2) = z % 2 ? -1.0f : 1.0f;
  // Starting between columns makes the sampling blend in x and y as well as in z.
  const Lumo<float> across = flip3.get_streamline(0.5f, 0.5f, 0, 100, 0.5f, 2, false, true);
  ASSERT_EQ(across._width, 15U);
  for (unsigned int i = 0; i < 15; ++i) EXPECT_EQ(across(i, 2), 0.5f * i);
  // Column 6 is the last of seven points: without alignment z sticks at 0.5, as in the planar
  // case.
  EXPECT_EQ(flip3.get_streamline(0.5f, 0.5f, 0, 3, 0.5f, 1)(6, 2), 0.5f);
}

TEST(Streamline, FourthOrderAlignsEachSampleBeforeTheNext) {
  // The field turns back past x = 0.4: aligned, every sample goes on forwards.
  const char *turn = "c==0?(x<0.4?1:-1):0";
  // The samples after the first fall at x = 0.5, where the field is -1, and each is turned round.
  // All four half increments are then 0.5, so both weighted sums are 1.
  const Lumo<float> oriented = trace(turn, 0, 1, 1, 3, true);
  EXPECT_EQ(xs(oriented), std::vector<double>({0, 1.0f * 0.33333334f + 1.0f * 0.6666667f}));
  // Unaligned, the second sample steps back and the step cancels out.
  EXPECT_EQ(xs(trace(turn, 0, 1, 1, 3)), std::vector<double>({0, 0}));
}

TEST(Streamline, ExpressionForm) {
  EXPECT_EQ(xs(trace("c==0?1:0", 0, 1, 0.5f, 1)), std::vector<double>({0, 0.5, 1}));
  // The end block runs after the trace, and also when the trace fails.
  {
    ConsoleCapture capture;
    EXPECT_EQ(trace("c==0;end(print(7))", 0, 1, 1, 1)._width, 2U);
    EXPECT_NE(capture.text().find("7 = 7"), std::string::npos);
  }
  {
    ConsoleCapture capture;
    EXPECT_EQ(message_of<LumoArgumentException>([] { trace("c==0;end(print(8))", 0, 1, 0, 1); }),
              "Lumo<float>::streamline(): Invalid specified integration length 0 (should be >0).");
    EXPECT_NE(capture.text().find("8 = 8"), std::string::npos);
  }
  EXPECT_THROW(trace("c==0?1:", 0, 1, 1, 1), LumoArgumentException);
}

TEST(Streamline, Messages) {
  const Lumo<float> field = uniform_field(4, 4, 1, {1, 0});
  // NaN is neither above nor below 0, so a check for dl <= 0 alone would let it through.
  for (const float dl : {0.0f, -1.0f, nan_value})
    EXPECT_EQ(message_of<LumoArgumentException>([&] { field.get_streamline(0, 0, 0, 1, dl); }),
              format("Lumo<float>::streamline(): Invalid specified integration length %g (should be >0).", dl));
  // These counts sit on either side of the accepted 2 and 3. The image itself is refused, hence an
  // instance exception and not an argument one.
  for (const unsigned int s : {1U, 4U}) {
    const Lumo<float> scalar(4, 4, 1, s, 0.0f);
    EXPECT_EQ(message_of<LumoInstanceException>([&] { scalar.get_streamline(0, 0, 0); }),
              prefix(scalar) + "streamline(): Instance is not a 2D or 3D vector field.");
  }
}

TEST(Streamline, WalkStopsAtTheFirstPositionThatIsNotFinite) {
  for (const float bad : {nan_value, inf_value, -inf_value}) {
    for (const unsigned int interpolation : {0U, 1U, 2U, 3U}) {
      SCOPED_TRACE(std::to_string(bad) + ", scheme " + std::to_string(interpolation));
      Lumo<float> field = uniform_field(10, 3, 1, {1, 0});
      field(5, 1, 0, 0) = bad;
      field(6, 1, 0, 0) = bad;
      // Whole-pixel samples reach x = 5; the half-step samples of orders 2 and 4 read it from x = 4.
      const std::vector<double> reached = interpolation < 2 ? std::vector<double>({0, 1, 2, 3, 4, 5})
                                                            : std::vector<double>({0, 1, 2, 3, 4});
      EXPECT_EQ(xs(field.get_streamline(0, 1, 0, 100, 1, interpolation)), reached);
      EXPECT_EQ(xs(field.get_streamline(0, 1, 0, 100, 1, interpolation, false, true)), reached);
      // Unbounded tracing reads the field at every position.
      Lumo<float> voxel = uniform_field(1, 1, 1, {bad, 0, 0});
      // The start is stored, but the next position is not finite, so one point remains of the 101
      // the length allows.
      EXPECT_EQ(voxel.get_streamline(0, 0, 0, 100, 1, interpolation)._width, 1U);
      EXPECT_EQ(voxel.get_streamline(0, 0, 0, 100, 1, interpolation, false, true)._width, 1U);
      Lumo<float> pixel = uniform_field(1, 1, 1, {0, bad});
      EXPECT_EQ(pixel.get_streamline(0, 0, 0, 100, 1, interpolation, false, true)._width, 1U);
    }
  }
  EXPECT_EQ(trace("c==0?0/0:0", 0, 10, 1, 3)._width, 1U);
  // A start that is not finite gives no streamline.
  EXPECT_TRUE(trace("c==0", nan_value, 10, 1, 1).is_empty());
  // This field has no box to refuse the start, so being finite has to be tested separately.
  EXPECT_TRUE(uniform_field(1, 1, 1, {1, 0, 0}).get_streamline(inf_value, 0, 0, 10, 1, 1).is_empty());
}

TEST(Streamline, HugeLengthOverStepIsAnAllocationError) {
  const Lumo<float> field = uniform_field(1, 1, 1, {1, 0, 0});
  // 10000000001 columns of 3 floats take 120000000012 bytes, or 111.8 Gio. The count must not wrap
  // at 32 bits, which would give a small image instead of this error.
  EXPECT_EQ(message_of<LumoInstanceException>([&] { field.get_streamline(0, 0, 0, 1e10f, 1, 1); }),
            format("[instance(0,0,0,0,%p,non-shared)] Lumo<float>::Lumo(): Failed to allocate memory (111.8 Gio) "
                   "for image (10000000001,3,1,1).", (void *)nullptr));
  // 1e30 / 1e-10 is 1e40, beyond both the float range and a 64-bit count; the expression below
  // reaches 1e76.
  EXPECT_THROW(field.get_streamline(0, 0, 0, 1e30f, 1e-10f, 1), LumoInstanceException);
  EXPECT_THROW(field.get_streamline(0, 0, 0, inf_value, 1, 1), LumoInstanceException);
  EXPECT_THROW(trace("c==0", 0, 1e38f, 1e-38f, 1), LumoInstanceException);
}

TEST(Streamline, OnePixelPlanarFieldWithStartOutsideItsSlicesIsEmpty) {
  const Lumo<float> pixel = uniform_field(1, 1, 2, {1, 0});
  // A 1 x 1 plane has no box, so the start's z is the only limit. Of two slices, -1 and 2 are
  // already outside, while -0.5 and 1.9, which truncate to 0 and 1, are accepted below.
  for (const float z : {-1.0f, 2.0f, 5.0f, 1e30f, nan_value, -inf_value})
    for (const bool is_oriented : {false, true}) {
      SCOPED_TRACE(z);
      EXPECT_TRUE(pixel.get_streamline(0, 0, z, 3, 1, 1, false, is_oriented).is_empty());
    }
  // Inside the slices the walk is unbounded.
  for (const float z : {-0.5f, 0.0f, 1.0f, 1.9f}) EXPECT_EQ(pixel.get_streamline(0, 0, z, 3, 1, 1)._width, 4U);
}
