// Circles, ellipses and arrows: midpoint discs against the rows of their outline, outlines, row spans, the arrow's parts.
#include "draw/drawing_support.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
// The filled midpoint disc: on each row, everything between the outermost points of the
// outlined midpoint circle, which its own loop draws (traced whole on a canvas of its size).
pixel_set reference_disc(int x0, int y0, int r, int w, int h) {
  pixel_set s;
  // A negative radius stands for no disc at all, the same result the table in SmallRadiiAndBounds
  // expects.
  if (r < 0) return s;
  // Leaves a blank margin of one pixel round the circle: for r = 5 the canvas is 13 wide with its
  // centre at 6, and the outline spans columns 1 to 11.
  const int size = 2 * r + 3, c = r + 1;
  Lumo<float> outline(size, size, 1, 1, 0.0f);
  const float one = 1;
  outline.draw_circle(c, c, r, &one, 1, ~0U);
  for (int y = 0; y < size; ++y) {
    // -1 marks a row that the outline does not touch, such as the margin rows.
    int lo = -1, hi = -1;
    for (int x = 0; x < size; ++x)
      if (outline(x, y)) {
        if (lo < 0) lo = x;
        hi = x;
      }
    // The test of lo skips untouched rows; without it, lo = hi = -1 would run the body once for
    // column -1.
    for (int x = lo; lo >= 0 && x <= hi; ++x) {
      // Moves the point from the private canvas to the real centre and then clips it to w x h, so
      // the outline itself is never traced cut off.
      const int X = x - c + x0, Y = y - c + y0;
      if (X >= 0 && X < w && Y >= 0 && Y < h) s.insert({X, Y});
    }
  }
  return s;
}

// The boundary of a pixel set: members with a 4-neighbour outside it.
pixel_set boundary(const pixel_set &s) {
  // Diagonal neighbours do not count, so a pixel that touches the outside at a corner alone is not
  // part of the boundary.
  pixel_set b;
  for (const xy &p : s)
    if (!s.count({p.first - 1, p.second}) || !s.count({p.first + 1, p.second}) || !s.count({p.first, p.second - 1}) ||
        !s.count({p.first, p.second + 1}))
      b.insert(p);
  return b;
}
}  // namespace

template<typename P> class DrawCirclePairs : public ::testing::Test {};
TYPED_TEST_SUITE(DrawCirclePairs, DrawingPairs);

TYPED_TEST(DrawCirclePairs, FilledDiscsFillTheRowsOfTheOutlineAndBlendOnce) {
  typedef typename TypeParam::canvas T;
  typedef typename TypeParam::colour tc;
  shape_random rnd(17);
  const std::vector<tc> colour = colour_of<tc>(2, 60);
  for (int n = 0; n < 120; ++n) {
    // The centres range beyond the 33 x 25 canvas on each side, so discs that are cut, or lie
    // wholly outside, are covered too.
    const int x0 = rnd.in(-10, 40), y0 = rnd.in(-10, 30), r = rnd.in(0, 24);
    Lumo<T> img(33, 25, 1, 2, (T)100);
    img.draw_circle(x0, y0, r, colour.data(), 0.5f);
    ASSERT_EQ(changed_pixels(img, 100), reference_disc(x0, y0, r, 33, 25)) << x0 << "," << y0 << " r " << r;
    // At opacity 0.5 a second visit would blend again: with a colour of 60, 100 becomes 80 after
    // one pass and 70 after two. Reading channel 1 also checks that the second colour value is
    // used.
    for (const xy &p : changed_pixels(img, 100))
      ASSERT_EQ(img(p.first, p.second, 0, 1), lumo::value_cast<T>(100 * 0.5f + (float)colour[1] * 0.5f));
  }
}

TYPED_TEST(DrawCirclePairs, OutlinesAreTheDiscBoundaryDrawnOnce) {
  typedef typename TypeParam::canvas T;
  typedef typename TypeParam::colour tc;
  const tc colour[1] = {(tc)1};
  // Radii from 2 to 29 round (35, 35) stay between 6 and 64, inside the 70 x 70 canvas, so no
  // outline is cut. Radii 0 and 1 have their own table below.
  for (int r = 2; r < 30; ++r) {
    Lumo<T> img(70, 70, 1, 1, (T)0), disc(70, 70, 1, 1, (T)0);
    // With opacity -1 the colour is added to what is there, so a point drawn twice would read 2
    // instead of 1.
    img.draw_circle(35, 35, r, colour, -1, ~0U);
    disc.draw_circle(35, 35, r, colour);
    const pixel_set outline = changed_pixels(img);
    for (const xy &p : outline) ASSERT_EQ(img(p.first, p.second), (T)1) << "drawn twice, r " << r;
    const pixel_set edge = boundary(changed_pixels(disc));
    // Every outline point lies on the disc's edge, and the outline reaches every row and column of it.
    for (const xy &p : outline) ASSERT_TRUE(edge.count(p)) << r;
    // Lying on the edge would hold for an empty outline as well, so the rows that the two sets
    // reach are compared too.
    std::set<int> rows, edge_rows;
    for (const xy &p : outline) rows.insert(p.second);
    for (const xy &p : edge) edge_rows.insert(p.second);
    ASSERT_EQ(rows, edge_rows) << r;
  }
}

TEST(DrawCircle, SmallRadiiAndBounds) {
  const float c = 1;
  struct row {
    // Radius 0 is the centre alone in both forms, and a negative radius draws nothing. At radius 1
    // the forms differ by the centre pixel, which the outline leaves out.
    int r;
    bool outlined;
    pixel_set expected;
  };
  const row rows[] = {
      {0, false, {{5, 5}}},
      {1, false, {{5, 4}, {4, 5}, {5, 5}, {6, 5}, {5, 6}}},
      {-1, false, {}},
      {1, true, {{5, 4}, {4, 5}, {6, 5}, {5, 6}}},
      {0, true, {{5, 5}}},
      {-1, true, {}},
  };
  for (const row &r : rows) {
    Lumo<float> img(11, 11, 1, 1, 0.0f);
    // The pattern argument selects the outlined overload; the call without it fills the disc.
    if (r.outlined) img.draw_circle(5, 5, r.r, &c, 1, ~0U);
    else img.draw_circle(5, 5, r.r, &c);
    EXPECT_EQ(changed_pixels(img), r.expected) << r.r << " " << r.outlined;
  }
  Lumo<float> above(11, 11, 1, 1, 0.0f);
  // The lowest row reached is -4 + 3 = -1, just above the image. With the centre at -2 below, the
  // disc reaches row 1 and shows in two rows.
  above.draw_circle(5, -4, 3, &c);
  EXPECT_TRUE(changed_pixels(above).empty());
  above.draw_circle(5, -2, 3, &c);
  EXPECT_EQ(changed_pixels(above), reference_disc(5, -2, 3, 11, 11));
  EXPECT_FALSE(changed_pixels(above).empty());
}

TEST(DrawEllipse, EqualWholeRadiiAreTheCircleAndOthersTakeRowSpans) {
  const float c = 1;
  // Pattern 0 asks for a filled ellipse, any other value for an outline. The angle of 30 must not
  // matter when both radii are equal.
  for (unsigned int pattern : {0U, ~0U}) {
    Lumo<float> e(21, 21, 1, 1, 0.0f), circle(21, 21, 1, 1, 0.0f);
    e._draw_ellipse(10, 10, 5, 5, 30, &c, 1, pattern);
    if (pattern) circle.draw_circle(10, 10, 5, &c, 1, pattern);
    else circle.draw_circle(10, 10, 5, &c);
    EXPECT_EQ(changed_pixels(e), changed_pixels(circle));
  }
  Lumo<float> general(21, 21, 1, 1, 0.0f), five(21, 21, 1, 1, 0.0f);
  // 5.5 is not a whole number, so equal radii do not lead to the circle here, and the pixels must
  // differ from those of radius 5.
  general._draw_ellipse(10, 10, 5.5f, 5.5f, 0, &c, 1, 0);
  five.draw_circle(10, 10, 5, &c);
  EXPECT_NE(changed_pixels(general), changed_pixels(five));
  // Zero radius: the centre only.
  Lumo<float> dot(9, 9, 1, 1, 0.0f);
  dot._draw_ellipse(4, 4, 3, 0, 0, &c, 1, 0);
  EXPECT_EQ(changed_pixels(dot), pixel_set({{4, 4}}));
  // Turning by 90 degrees swaps the axes.
  Lumo<float> wide(31, 31, 1, 1, 0.0f), tall(31, 31, 1, 1, 0.0f), turned(31, 31, 1, 1, 0.0f);
  wide._draw_ellipse(15, 15, 9.3f, 4.2f, 0, &c, 1, 0);
  tall._draw_ellipse(15, 15, 4.2f, 9.3f, 0, &c, 1, 0);
  turned._draw_ellipse(15, 15, 9.3f, 4.2f, 90, &c, 1, 0);
  EXPECT_EQ(changed_pixels(turned), changed_pixels(tall));
  // Guards against the axes being swapped in both pictures at once: a vertical radius of 4.2
  // covers about 9 rows, one of 9.3 about 19.
  std::set<int> wide_rows;
  for (const xy &p : changed_pixels(wide)) wide_rows.insert(p.second);
  EXPECT_LT(wide_rows.size(), 12u);
}

TEST(DrawEllipse, OutlineHoldsTheEndsOfEveryFilledRow) {
  const float c = 1;
  shape_random rnd(23);
  for (int n = 0; n < 60; ++n) {
    // Radii below 14 round (20, 20) stay inside the 41 x 41 canvas at any angle, so no row is cut
    // in this loop.
    const float r1 = rnd.real(1.2f, 14), r2 = rnd.real(1.2f, 14), angle = rnd.real(-180, 180);
    Lumo<float> outline(41, 41, 1, 1, 0.0f), filled(41, 41, 1, 1, 0.0f);
    outline._draw_ellipse(20, 20, r1, r2, angle, &c, -1, ~0U);
    filled._draw_ellipse(20, 20, r1, r2, angle, &c, -1, 0);
    const pixel_set o = changed_pixels(outline), f = changed_pixels(filled);
    // Each filled row's two ends are on the outline.
    std::map<int, std::pair<int, int>> ends;
    for (const xy &p : f) {
      // Collects the leftmost and rightmost filled column of each row, keyed by row; a row's first
      // pixel serves as both ends.
      auto it = ends.find(p.second);
      if (it == ends.end()) ends[p.second] = {p.first, p.first};
      else it->second = {std::min(it->second.first, p.first), std::max(it->second.second, p.first)};
    }
    for (const auto &e : ends) {
      ASSERT_TRUE(o.count({e.second.first, e.first})) << r1 << " " << r2 << " " << angle << " row " << e.first;
      ASSERT_TRUE(o.count({e.second.second, e.first})) << r1 << " " << r2 << " " << angle << " row " << e.first;
    }
  }
  // Cut by the top of the image: row 0 holds only the two ends.
  Lumo<float> cut(41, 20, 1, 1, 0.0f), whole(41, 20, 1, 1, 0.0f);
  // The centre is at row 3 and the vertical radius is 7.5, so the top lies above the image and row
  // 0 crosses the ellipse. The outline must not close the cut with a line along row 0, while the
  // filled form covers column 20 there.
  cut._draw_ellipse(20, 3, 12.5f, 7.5f, 0, &c, 1, ~0U);
  whole._draw_ellipse(20, 3, 12.5f, 7.5f, 0, &c, 1, 0);
  int on_row0 = 0;
  for (int x = 0; x < 41; ++x) on_row0 += cut(x, 0) != 0;
  EXPECT_EQ(on_row0, 2);
  EXPECT_NE(whole(20, 0), 0);
}

TEST(DrawEllipse, NullColourNamesTheEllipse) {
  Lumo<float> img(4, 4, 1, 1, 0.0f);
  const float *none = nullptr;
  // The message says draw_ellipse() although the call goes to _draw_ellipse().
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img._draw_ellipse(1, 1, 2, 3, 0, none, 1, 0); }),
            prefix(img) + "draw_ellipse(): Specified color is (null).");
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_circle(1, 1, 2, none); }),
            prefix(img) + "draw_circle(): Specified color is (null).");
  Lumo<float> empty;
  // An empty image returns before the colour is checked, so the null pointer raises nothing.
  EXPECT_NO_THROW(empty._draw_ellipse(1, 1, 2, 3, 0, none, 1, 0));
}

TEST(DrawArrow, PointShaftAndHead) {
  const unsigned char c = 1;
  Lumo<unsigned char> dot(10, 10, 1, 1, (unsigned char)0);
  // Start and end are equal, so there is no direction for a head and a single point is left.
  dot.draw_arrow(4, 4, 4, 4, &c, 1, 30, 5);
  EXPECT_EQ(changed_pixels(dot), pixel_set({{4, 4}}));
  // An arrow 100 long with length -20: the head reaches 20 pixels back from the tip.
  Lumo<unsigned char> img(120, 40, 1, 1, (unsigned char)0), shaft(120, 40, 1, 1, (unsigned char)0);
  img.draw_arrow(5, 20, 105, 20, &c, 1, 30, -20);
  // Starts beyond the 120 columns, so a missing head would fail the check. Row 20 is skipped below
  // because the shaft fills it; what remains is the head, and its leftmost column is 88.
  int head_start = 200;
  for (int x = 0; x < 120; ++x)
    for (int y = 0; y < 40; ++y)
      if (y != 20 && img(x, y)) head_start = std::min(head_start, x);
  EXPECT_EQ(head_start, 105 - 17);  // 20 * cos(30 degrees), truncated
  EXPECT_EQ(img(105, 20), 1);
  EXPECT_EQ(img(5, 20), 1);
  EXPECT_EQ(img(4, 20), 0);
  // The pattern applies to the shaft.
  Lumo<unsigned char> dashed(120, 40, 1, 1, (unsigned char)0);
  // Each F0 is four pixels drawn and four left out, so from column 5 the shaft shows columns 5 to
  // 8 and has its first gap at 9.
  dashed.draw_arrow(5, 20, 105, 20, &c, 1, 30, 10, 0xF0F0F0F0u);
  EXPECT_EQ(dashed(5, 20), 1);
  EXPECT_EQ(dashed(9, 20), 0);
}

// No pixel is compared: the calls must return without an exception or a crash. Sums such as centre
// plus radius leave the range of int here, and NaN or infinite radii have no int value.
TEST(DrawShapes, ExtremeRadiiAndCentresStayDefined) {
  const float fc[2] = {1, 2};
  const unsigned char bc[2] = {1, 2};
  const int centres[][2] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {5, 5}, {INT_MIN, 5}, {5, INT_MAX}};
  const int radii[] = {INT_MAX, INT_MIN, 0, 1000000};
  const float fradii[] = {1e30f, -1e30f, NAN, INFINITY, 3.5f, 1e-30f};
  for (const auto &p : centres) {
    Lumo<float> img(12, 9, 1, 2, 0.0f);
    Lumo<unsigned char> bytes(12, 9, 1, 2, (unsigned char)0);
    for (int r : radii) {
      img.draw_circle(p[0], p[1], r, fc, 0.5f);
      img.draw_circle(p[0], p[1], r, fc, 1, ~0U);
      bytes.draw_circle(p[0], p[1], r, bc);
    }
    for (float r1 : fradii)
      for (float r2 : fradii) {
        img._draw_ellipse(p[0], p[1], r1, r2, 33, fc, 1, 0);
        img._draw_ellipse(p[0], p[1], r1, r2, NAN, fc, 1, ~0U);
      }
    // ~ turns INT_MIN into INT_MAX and back, so some arrows span the whole int range, where the
    // difference of the ends does not fit in an int.
    bytes.draw_arrow(p[0], p[1], ~p[1], 3, bc, 1, 30, -20);
    bytes.draw_arrow(p[0], p[1], 4, 4, bc, 1, NAN, 1e30f);
  }
}
