// Axes and grids on 8-bit images: ticks, label placement, the zero label, axes through zero, grids.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "support/image_fixtures.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
// An ordered set, so the order of drawing and pixels hit twice make no difference when two
// pictures are compared.
typedef std::set<std::pair<int, int>> pixels;
const unsigned char ink = 255;

// The images here start at 0 and have one channel, so a non-zero value means that something was
// drawn there.
pixels drawn(const Lumo<unsigned char> &img) {
  pixels s;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img(x, y)) s.insert({x, y});
  return s;
}

Lumo<double> ticks(std::initializer_list<double> v) { return line<double>(v); }

// A label drawn as the axes draw it.
void label(Lumo<unsigned char> &img, int x, int y, double value) {
  char text[32];
  // %g shortens the number and keeps its sign: 123456789 becomes 1.23457e+08 and -0.0 becomes -0.
  // Tests below depend on both.
  std::snprintf(text, sizeof text, "%g", value);
  img.draw_text(x, y, "%s", &ink, 0, 1, 13, text);
}
// Draws on an image without a size, which draw_text sizes to the text, so the width follows the
// font instead of a fixed number.
int label_width(double value) {
  Lumo<unsigned char> m;
  label(m, 0, 0, value);
  return m.width();
}
}  // namespace

// The argument order picks the direction: values and then a row give a horizontal axis, a column
// and then values a vertical one. With no values there are no ticks, labels or arrow head, just a
// line from edge to edge.
TEST(Axis, WithoutValuesAPlainLine) {
  Lumo<unsigned char> img(30, 40, 1, 1, 0), column(img);
  img.draw_axis(Lumo<double>(), 5, &ink);
  pixels expected;
  for (int x = 0; x < 30; ++x) expected.insert({x, 5});
  EXPECT_EQ(drawn(img), expected);
  column.draw_axis(7, Lumo<double>(), &ink);
  expected.clear();
  for (int y = 0; y < 40; ++y) expected.insert({7, y});
  EXPECT_EQ(drawn(column), expected);
}

// One value gives no direction to point in, so the axis is a plain line and not an arrow. The
// ticks sit at column 30 / 2 = 15, one pixel above and below row 5, and the label starts three
// rows below the axis, at row 8.
TEST(Axis, OneValueAddsTwoTicksAndACentredLabel) {
  Lumo<unsigned char> img(30, 40, 1, 1, 0), expected(img);
  img.draw_axis(ticks({7}), 5, &ink);
  expected.draw_line(0, 5, 29, 5, &ink);
  expected.draw_point(15, 4, 0, &ink);
  expected.draw_point(15, 6, 0, &ink);
  label(expected, (30 - label_width(7)) / 2, 8, 7);
  EXPECT_TRUE(same_image(img, expected));
}

TEST(Axis, LabelsAboveTheLastRowsAndRightOfColumnZero) {
  // Horizontal: at row H - 1 the labels go above (row y - 2 - 13).
  Lumo<unsigned char> img(40, 30, 1, 1, 0), expected(img);
  img.draw_axis(ticks({1, 2}), 29, &ink);
  // The values increase, so the arrow runs to the right with its tip at column 39.
  expected.draw_arrow(0, 29, 39, 29, &ink, 1, 30, 5);
  for (int i = 0; i < 2; ++i) {
    const int xi = i * 39;
    expected.draw_point(xi, 28, 0, &ink);
    // Row 30 is just below the last row, 29, so this half of the tick leaves no mark.
    expected.draw_point(xi, 30, 0, &ink);
    // Centred on the tick, then kept inside the image: the label of 1 would start left of column 0
    // and moves to 3, the label of 2 at column 39 moves left so that its last column is 36.
    int xt = xi - label_width(i + 1) / 2;
    if (xt < 3) xt = 3;
    else if (xt + label_width(i + 1) >= 38) xt = 40 - 3 - label_width(i + 1);
    label(expected, xt, 29 - 2 - 13, i + 1);
  }
  EXPECT_TRUE(same_image(img, expected));
  // Vertical at column 0: labels at column 3; decreasing values turn the arrow to row 0.
  Lumo<unsigned char> col(40, 30, 1, 1, 0), expected_col(col);
  col.draw_axis(0, ticks({5, 4}), &ink);
  expected_col.draw_arrow(0, 29, 0, 0, &ink, 1, 30, 5);
  for (int i = 0; i < 2; ++i) {
    const int yi = i * 29;
    expected_col.draw_point(-1, yi, 0, &ink);
    expected_col.draw_point(1, yi, 0, &ink);
    // Centred and then clamped: for row 0, 0 - 6 is raised to 0; for row 29, 23 + 13 = 36 passes
    // the bottom, so the label starts at row 16.
    int yt = yi - 13 / 2;
    if (yt < 0) yt = 0;
    else if (yt + 13 >= 30) yt = 30 - 13 - 1;
    label(expected_col, 3, yt, 5 - i);
  }
  EXPECT_TRUE(same_image(col, expected_col));
}

// The last argument of draw_axis says whether a zero label is drawn. Minus zero is printed as -0,
// which does not count as the zero label, so it appears with either setting.
TEST(Axis, ZeroLabelIsLeftOutOnRequestButNotMinusZero) {
  Lumo<unsigned char> with(50, 40, 1, 1, 0), without(with), minus(with), minus_with(with);
  with.draw_axis(ticks({0, 10}), 5, &ink, 1, ~0U, 13, true);
  without.draw_axis(ticks({0, 10}), 5, &ink, 1, ~0U, 13, false);
  minus.draw_axis(ticks({-0.0, 10}), 5, &ink, 1, ~0U, 13, false);
  minus_with.draw_axis(ticks({-0.0, 10}), 5, &ink, 1, ~0U, 13, true);
  // Without the zero label the ticks stay, and the label area of "0" (from column 3) is empty.
  EXPECT_EQ(without(0, 4), ink);
  EXPECT_EQ(without(0, 6), ink);
  EXPECT_FALSE(same_image(with, without));
  // Rows 8 to 20 are the 13 rows of a label that starts three rows below the axis at row 5.
  for (int y = 8; y < 21; ++y)
    for (int x = 3; x < 3 + label_width(0); ++x) ASSERT_EQ(without(x, y), 0);
  EXPECT_TRUE(same_image(minus, minus_with));
}

// 1.23457e+08 is too wide to be centred in 20 columns: the computed start would fall left of
// column 3, where it is held.
TEST(Axis, WideLabelOfOneValueStartsAtColumnThree) {
  Lumo<unsigned char> img(20, 40, 1, 1, 0), expected(img);
  img.draw_axis(ticks({123456789}), 5, &ink);
  expected.draw_line(0, 5, 19, 5, &ink);
  expected.draw_point(10, 4, 0, &ink);
  expected.draw_point(10, 6, 0, &ink);
  label(expected, 3, 8, 123456789);
  EXPECT_TRUE(same_image(img, expected));
}

TEST(Axes, VerticalAxisWhereTheXValuesPassThroughZero) {
  // Both values are positive, so no horizontal axis joins the vertical one under test.
  const Lumo<double> ys = ticks({3, 4});
  const struct {
    unsigned int width;
    std::vector<double> xs;
    int column;  // -1: none
  } cases[] = {
      {11, {-1, 1}, 5},  // exactly 0 at column 5
      {10, {-1, 1}, 4},  // the last column still negative
      {10, {1, 2}, -1},  // no change of sign
      {10, {0}, 0},      // a single 0: column 0
      {10, {2}, -1},
  };
  for (const auto &k : cases) {
    Lumo<unsigned char> img(k.width, 30, 1, 1, 0), expected(img);
    Lumo<double> xs((unsigned int)k.xs.size());
    for (std::size_t i = 0; i < k.xs.size(); ++i) xs[i] = k.xs[i];
    img.draw_axes(xs, ys, &ink);
    // For -1 the expected image stays blank, so the comparison then checks that nothing was drawn.
    if (k.column >= 0) expected.draw_axis(k.column, ys, &ink);
    EXPECT_TRUE(same_image(img, expected)) << k.width << " " << k.xs[0];
  }
  // A horizontal axis needs two y values.
  Lumo<unsigned char> img(20, 11, 1, 1, 0), expected(img);
  // From -1 to 1 over 11 rows the value is 0 at row 5. The x values stay positive, so there is no
  // vertical axis.
  img.draw_axes(ticks({1, 2}), ticks({-1, 1}), &ink);
  expected.draw_axis(ticks({1, 2}), 5, &ink);
  EXPECT_TRUE(same_image(img, expected));
  // A single y value of 0 draws nothing, unlike the single x value of 0 in the table above, which
  // gives an axis at column 0.
  Lumo<unsigned char> single(20, 11, 1, 1, 0);
  single.draw_axes(ticks({1, 2}), ticks({0}), &ink);
  EXPECT_TRUE(drawn(single).empty());
}

TEST(Grid, PositionsStepsOffsetsAndInversion) {
  const struct {
    // Step and offset of the columns. A negative step is a percentage of the width. The offset
    // wraps round: 100 gives the same columns as 0.
    float sx, ox;
    // Mirrors the columns, x becoming 99 - x: 0, 10 and 20 turn into 99, 89 and 79.
    bool invert;
    std::vector<int> columns;
  } cases[] = {
      {10, 0, false, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},  // 100 is outside
      // 10 % of the width, in single precision: a step just under 10, the last line at 99
      {-10, 0, false, {0, 9, 19, 29, 39, 49, 59, 69, 79, 89, 99}},
      {10, 100, false, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
      {10, -1, false, {9, 19, 29, 39, 49, 59, 69, 79, 89, 99}},  // 0 moves to 99, 100 to 99 too
      {10, 0, true, {9, 19, 29, 39, 49, 59, 69, 79, 89, 99}},
      {0, 0, false, {}},
      {NAN, 0, false, {}},
      {INFINITY, 0, false, {0}},
      {30, 0, false, {0, 30, 60, 90}},
      {200, 0, false, {0}},
  };
  for (const auto &k : cases) {
    Lumo<unsigned char> img(100, 3, 1, 1, 0);
    img.draw_grid(k.sx, 0, k.ox, 0, k.invert, false, &ink);
    pixels expected;
    for (int x : k.columns)
      for (int y = 0; y < 3; ++y) expected.insert({x, y});
    EXPECT_EQ(drawn(img), expected) << k.sx << " " << k.ox << " " << k.invert;
  }
  // Rows the same way.
  Lumo<unsigned char> img(3, 20, 1, 1, 0);
  // Column step 0 draws no columns; rows start at the offset 2 and go on by 5 until 22, which is
  // outside the 20 rows.
  img.draw_grid(0, 5, 0, 2, false, false, &ink);
  pixels expected;
  for (int y : {2, 7, 12, 17})
    for (int x = 0; x < 3; ++x) expected.insert({x, y});
  EXPECT_EQ(drawn(img), expected);
}

// No picture is compared here: the test passes if the calls return without an exception or a
// crash.
TEST(Grid, TinyStepsAndExtremeOffsetsStayDefined) {
  Lumo<unsigned char> img(50, 40, 1, 1, 0);
  // In single precision 1 + 1e-30 is still 1, so a loop that merely adds the step would not
  // advance; the call has to return all the same.
  img.draw_grid(1e-30f, -1e-30f, INFINITY, -INFINITY, true, true, &ink);
  img.draw_grid(1e30f, 3, NAN, 1e30f, false, true, &ink);
  // Ticks lie one pixel on either side of the axis, so at INT_MAX or INT_MIN plain int arithmetic
  // for them would overflow.
  img.draw_axis(ticks({1, 2, 3}), INT_MAX, &ink);
  img.draw_axis(ticks({1, 2, 3}), INT_MIN, &ink);
  img.draw_axis(INT_MIN, ticks({1, 2, 3}), &ink);
  img.draw_axis(INT_MAX, ticks({NAN, 1e300}), &ink);
}

TEST(Grid, EmptyCanvasAndNullColour) {
  Lumo<unsigned char> empty;
  empty.draw_grid(10, 10, 0, 0, false, false, nullptr);
  empty.draw_axes(ticks({-1, 1}), ticks({-1, 1}), nullptr);
  EXPECT_TRUE(empty.is_empty());
  // No line in range raises nothing; a line checks the colour.
  Lumo<unsigned char> img(10, 10, 1, 1, 0);
  img.draw_grid(0, 0, 0, 0, false, false, nullptr);
  // Step 20 with offset 5 puts one line at column 5. The message names draw_line() because that is
  // where the grid's null colour is noticed.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_grid(20, 0, 5, 0, false, false, nullptr); }),
            prefix(img) + "draw_line(): Specified color is (null).");
}
