// Integer and sub-pixel shifts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "geometry/transform_reference.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

const float nan_value = std::numeric_limits<float>::quiet_NaN();

// Shifts along every axis, of every size against the axis (none, partial, whole periods, beyond),
// under every boundary, against the map of positions; the block moves must give the same values
// on one thread and on several.
TEST(Shift, MatchesTheMapOfPositions) {
  parallel_guard guard;
  const Lumo<int> img = numbered<int>(7, 5, 3, 4, 3);
  // The axes are 7, 5, 3 and 4 long, so -7 and 14 are whole periods along x, while -15 and 100 lie
  // beyond every axis.
  const long long amounts[] = {0, 1, -1, 2, -3, 4, 6, -7, 9, 14, -15, 100};
  for (unsigned int b : {0u, 1u, 2u, 3u, 7u})
    for (int axis = 0; axis < 4; ++axis)
      for (long long a : amounts) {
        long long d[4] = {0, 0, 0, 0};
        d[axis] = a;
        // The remainder keeps the sign of a, so the second axis moves by -2 to 2: -7 gives -1 and
        // 100 gives 1. After the channels the next axis is x again.
        d[(axis + 1) % 4] = a % 3;  // a second axis moved with it
        const Lumo<int> expected = transform_reference::shift(img, d, b);
        for (int threads : {1, 4}) {
          omp_set_num_threads(threads);
          lumo::_openmp_mode(threads > 1 ? 1 : 0, true);
          // shift() works in place, so each thread count starts from its own unshared copy of img.
          Lumo<int> res(img, false);
          res.shift((int)d[0], (int)d[1], (int)d[2], (int)d[3], b);
          EXPECT_TRUE(same_image(res, expected)) << "boundary " << b << " axis " << axis << " by " << a;
        }
      }
}

// Block moves of long lines are split over threads in waves; shifts smaller and larger than a wave.
TEST(Shift, LongLinesSplitOverThreads) {
  parallel_guard guard;
  lumo::_openmp_mode(1, true);
  omp_set_num_threads(6);
  const Lumo<float> img = varied<float>(300, 700, 1, 2, 1);
  for (unsigned int b : {0u, 1u, 2u})
    for (int dy : {1, 219, -250, 400, -699})
      for (int dc : {0, 1}) {
        const long long d[4] = {0, dy, 0, dc};
        Lumo<float> res(img, false);
        res.shift(0, dy, 0, dc, b);
        EXPECT_TRUE(same_image(res, transform_reference::shift(img, d, b))) << b << " " << dy << " " << dc;
      }
}

TEST(Shift, WorkedRows) {
  struct Case {
    std::vector<double> row;
    int dx;
    unsigned int boundary;
    std::vector<double> expected;
  };
  // INT_MIN has no positive counterpart in an int, so negating it would overflow. It is a multiple
  // of 4 and of 8, hence unchanged under conditions 2 and 3. INT_MAX modulo the mirror period 8 is
  // 7, the same as a shift by -1, which gives 2, 3, 4, 4.
  const Case cases[] = {
      {{1, 2, 3, 4}, 4, 1, {1, 1, 1, 1}},       {{1, 2, 3, 4}, 9, 1, {1, 1, 1, 1}},
      {{1, 2, 3, 4}, -2, 1, {3, 4, 4, 4}},      {{1, 2, 3, 4, 5}, -1, 2, {2, 3, 4, 5, 1}},
      {{1, 2, 3, 4, 5}, 3, 2, {3, 4, 5, 1, 2}}, {{1, 2, 3, 4, 5}, 5, 2, {1, 2, 3, 4, 5}},
      {{1, 2, 3, 4}, 4, 0, {0, 0, 0, 0}},       {{1, 2, 3, 4}, 1, 7, {0, 1, 2, 3}},
      {{1, 2, 3, 4}, 2, 3, {2, 1, 1, 2}},       {{1, 2, 3, 4}, INT_MIN, 2, {1, 2, 3, 4}},
      {{1, 2, 3, 4}, INT_MIN, 3, {1, 2, 3, 4}}, {{1, 2, 3, 4}, INT_MAX, 3, {2, 3, 4, 4}},
      {{1, 2, 3, 4}, INT_MIN, 1, {4, 4, 4, 4}}, {{1, 2, 3, 4}, INT_MIN, 0, {0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    Lumo<float> img(c.row.size(), 1, 1, 1);
    for (std::size_t i = 0; i < c.row.size(); ++i) img[i] = (float)c.row[i];
    img.shift(c.dx, 0, 0, 0, c.boundary);
    EXPECT_EQ(row(img), c.expected) << c.dx << " " << c.boundary;
  }
}

TEST(Shift, WholePeriodsAndOneWideImages) {
  const Lumo<float> img = varied<float>(5, 4, 1, 2, 2);
  Lumo<float> a(img, false), b(img, false);
  // 5 is the whole width, so with the periodic condition only the y part may have an effect.
  a.shift(5, 1, 0, 0, 2);
  b.shift(0, 1, 0, 0, 2);
  EXPECT_TRUE(same_image(a, b));
  Lumo<float> column = varied<float>(1, 4, 1, 1, 3), moved(column, false), expected(column, false);
  // In a column one pixel wide every x shift reads the same pixel again under condition 1, so 7
  // must act as 0.
  moved.shift(7, 1, 0, 0, 1);
  expected.shift(0, 1, 0, 0, 1);
  EXPECT_TRUE(same_image(moved, expected));
  // Channels move as whole planes.
  Lumo<float> rgb = varied<float>(3, 2, 1, 3, 4), shifted(rgb, false);
  shifted.shift(0, 0, 0, 1, 0);
  // A plane has 3 * 2 = 6 values: the first becomes zero and the other two take the plane before
  // them.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(shifted[i], 0);
    EXPECT_EQ(shifted[6 + i], rgb[i]);
    EXPECT_EQ(shifted[12 + i], rgb[6 + i]);
  }
  // All zero shifts: untouched, except the mirror condition's identical copy.
  Lumo<float> same(img, false);
  const float *const buffer = same.data();
  same.shift(0, 0, 0, 0, 1);
  EXPECT_EQ(same.data(), buffer);
  // The address is not compared here, only the values, because the mirror condition may go through
  // a copy.
  same.shift(0, 0, 0, 0, 3);
  EXPECT_TRUE(same_image(same, img));
  Lumo<float> empty;
  EXPECT_TRUE(empty.shift(3, 1, 0, 0, 2).is_empty());
}

TEST(Shift, SubPixelRows) {
  const Lumo<float> row_image = line<float>({2, 4, 6, 8});
  // Pixel x reads position x - 0.5, so the later ones are means such as (2 + 4) / 2 = 3. The first
  // reads -0.5: condition 0 averages 0 and 2 to 1, while 1 and 3 see 2 on both sides. Condition 2
  // wraps it to 3.5, which reads the last value, 8.
  const struct {
    unsigned int boundary;
    std::vector<double> expected;
  } cases[] = {{0, {1, 3, 5, 7}}, {1, {2, 3, 5, 7}}, {2, {8, 3, 5, 7}}, {3, {2, 3, 5, 7}}, {6, {1, 3, 5, 7}}};
  for (const auto &c : cases) {
    EXPECT_EQ(row(row_image.get_frov_shift(0.5f, 0, 0, 0, c.boundary, true)), c.expected) << c.boundary;
    Lumo<float> in_place(row_image, false);
    in_place.frov_shift(0.5f, 0, 0, 0, c.boundary, true);
    EXPECT_EQ(row(in_place), c.expected) << c.boundary;
  }
}

TEST(Shift, ChoiceBetweenTheIntegerAndTheSubPixelPaths) {
  const Lumo<float> img = varied<float>(6, 5, 2, 3, 5);
  // shift() works on a copy, and the comma makes the lambda return that copy after the shift.
  const auto integer = [&](int dx, int dy) {
    Lumo<float> r(img, false);
    return r.shift(dx, dy, 0, 0, 0), r;
  };
  // With the last argument false the shift is rounded to an integer, halves going up: 0.5 becomes
  // 1, -0.5 becomes 0 and -1.5 becomes -1.
  EXPECT_TRUE(same_image(img.get_frov_shift(0.6f, 0, 0, 0, 0, false), integer(1, 0)));
  EXPECT_TRUE(same_image(img.get_frov_shift(0.5f, 0, 0, 0, 0, false), integer(1, 0)));
  EXPECT_TRUE(same_image(img.get_frov_shift(-0.5f, 0, 0, 0, 0, false), integer(0, 0)));
  EXPECT_TRUE(same_image(img.get_frov_shift(-1.5f, 0, 0, 0, 0, false), integer(-1, 0)));
  // Interpolation is asked for here, but both shifts are whole, so the values must be exactly
  // those of the integer path.
  EXPECT_TRUE(same_image(img.get_frov_shift(2, -3, 0, 0, 0, true), integer(2, -3)));
  // A fractional y makes the interpolation two-dimensional; its whole x shift interpolates too.
  const Lumo<float> mixed = img.get_frov_shift(1, 0.5f, 0, 0, 2, true);
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        // 6 is added before fmod because fmod keeps the sign: x = 0 reads 5, not -1. Likewise y =
        // 0 reads -0.5 + 5 = 4.5.
        const float X = (float)std::fmod(x - 1 + 6, 6), Y = (float)(y - 0.5f < 0 ? y - 0.5f + 5 : y - 0.5f);
        EXPECT_EQ(mixed(x, y, 1, c), img._linear_atXY(X, Y, 1, c)) << x << " " << y;
      }
  // Between channels: with Dirichlet the first channel is half of the old first.
  const Lumo<float> between = img.get_frov_shift(0, 0, 0, 0.5f, 0, true);
  // The first channel holds 6 * 5 * 2 = 60 values and is read at channel -0.5, halfway between
  // zero and itself.
  for (int i = 0; i < 60; ++i) EXPECT_FLOAT_EQ(between[i], 0.5f * img[i]);
  // Not-a-number shifts: sub-pixel reads stay inside, the integer path does not move.
  EXPECT_TRUE(img.get_frov_shift(nan_value, 0, 0, 0, 1, true).is_sameXYZC(img));
  EXPECT_TRUE(same_image(img.get_frov_shift(nan_value, 0, 0, 0, 1, false), img));
  Lumo<float> empty;
  EXPECT_TRUE(empty.frov_shift(0.5f, 0, 0, 0, 0, true).is_empty());
  EXPECT_TRUE(empty.get_frov_shift(0.5f, 0, 0, 0, 0, true).is_empty());
}

TEST(Shift, SubPixelOnAnyThreadCount) {
  parallel_guard guard;
  // One size is a value short of 4096 and the other reaches it, so both sides of that count are
  // run.
  const struct {
    unsigned int w, h;
  } sizes[] = {{1365, 3}, {1024, 4}};  // 4095 values, then 4096
  for (const auto &size : sizes) {
    const Lumo<float> img = varied<float>(size.w, size.h, 1, 1, 6);
    for (unsigned int b : {0u, 1u, 2u, 3u}) {
      omp_set_num_threads(1);
      // The run on one thread serves as the reference; seven threads must reproduce it exactly,
      // which requires that no pixel depends on how the rows are shared out.
      const Lumo<float> one = img.get_frov_shift(0.25f, -1.75f, 0, 0, b, true);
      omp_set_num_threads(7);
      EXPECT_TRUE(same_image(img.get_frov_shift(0.25f, -1.75f, 0, 0, b, true), one)) << size.h << " " << b;
    }
  }
}

}  // namespace
