// Flat, depth-buffered and Gouraud triangles: covered pixels, a closed-form reference of the row walk, members A, B, C.
#include "draw/drawing_support.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

#include "lumo/draw/triangle_detail.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
// The value after i steps of the family's integer stepper from a toward b over n steps.
long stepped(long a, long b, long n, long i) {
  // With no steps to take the side stays at its start, which also avoids dividing by n = 0 for a
  // side that lies within one row.
  if (!n || !i) return a;
  // The quotient is cut toward zero and so carries the sign of d; the remainder is kept positive
  // and dir gives its sign back.
  const long d = b - a, q = d / n, r = std::labs(d) % n, half = n / 2, dir = a < b ? 1 : -1;
  // k counts the extra unit steps: i * r / n rounded to nearest, with an exact half rounded down
  // when n is even. From 0 to 3 over 9 steps, q is 0, r is 3 and half is 4: i = 1 gives 0, i = 2
  // gives (6 - 4 + 8) / 9 = 1, i = 5 gives 2. At i = n, k equals r, so the side ends exactly on b.
  const long k = i * r > half ? (i * r - half + n - 1) / n : 0;
  return a + i * q + dir * k;
}

struct ref_vertex {
  // The level is the brightness times 256 in the Gouraud reference; the flat one passes 0 and
  // ignores it.
  long x, y, level;
};

// Sorted as the family sorts: three exchanges on strict comparisons.
void sort_vertices(ref_vertex (&p)[3]) {
  // Afterwards y does not decrease from p[0] to p[2]. Vertices on the same row are not exchanged
  // with each other, so the order given by the caller can still matter for flat edges.
  if (p[0].y > p[1].y) std::swap(p[0], p[1]);
  if (p[0].y > p[2].y) std::swap(p[0], p[2]);
  if (p[1].y > p[2].y) std::swap(p[1], p[2]);
}

// Each row's two side values (long side, short side) of a triangle whose top lies on row 0 or below.
void sides_at(const ref_vertex (&p)[3], long y, long &lx, long &sx, long &ll, long &sl) {
  // The long side runs from the top vertex to the bottom one and covers every row.
  lx = stepped(p[0].x, p[2].x, p[2].y - p[0].y, y - p[0].y);
  ll = stepped(p[0].level, p[2].level, p[2].y - p[0].y, y - p[0].y);
  // The row of the middle vertex belongs to the lower part, where zero steps have been taken and
  // the value is that of p[1] itself. This also handles a flat top, where the upper part has no
  // rows.
  if (y < p[1].y) {
    sx = stepped(p[0].x, p[1].x, p[1].y - p[0].y, y - p[0].y);
    sl = stepped(p[0].level, p[1].level, p[1].y - p[0].y, y - p[0].y);
  } else {
    sx = stepped(p[1].x, p[2].x, p[2].y - p[1].y, y - p[1].y);
    sl = stepped(p[1].level, p[2].level, p[2].y - p[1].y, y - p[1].y);
  }
}

// Flat fill by the closed form: each row from the first end to the second, by the orientation.
pixel_set reference_flat(int x0, int y0, int x1, int y1, int x2, int y2, int w, int h) {
  ref_vertex p[3] = {{x0, y0, 0}, {x1, y1, 0}, {x2, y2, 0}};
  sort_vertices(p);
  // The sign tells on which side of the long side the middle vertex lies. For (0, 0), (-1, 1), (0,
  // 2) it is -2, so the short side is on the left. Zero means the three points are in line, and
  // the long side then comes first.
  const long o = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
  pixel_set s;
  for (long y = std::max(p[0].y, 0L); y <= std::min(p[2].y, (long)h - 1); ++y) {
    long lx, sx, ll, sl;
    sides_at(p, y, lx, sx, ll, sl);
    // The ends are chosen once per triangle by orientation and not compared in each row. Where
    // they come out crossed, a > b and the row stays empty.
    const long a = o < 0 ? sx : lx, b = o < 0 ? lx : sx;
    for (long x = std::max(a, 0L); x <= std::min(b, (long)w - 1); ++x) s.insert({(int)x, (int)y});
  }
  return s;
}

// Gouraud levels by the closed form: ends ordered by x (short side left on a tie), levels stepped across.
Lumo<long> reference_levels(const int (&x)[3], const int (&y)[3], const long (&level)[3], int w, int h) {
  ref_vertex p[3] = {{x[0], y[0], level[0]}, {x[1], y[1], level[1]}, {x[2], y[2], level[2]}};
  sort_vertices(p);
  // -1 marks pixels outside the triangle; it cannot be mistaken for a level, since brightness here
  // starts at 0.
  Lumo<long> out(w, h, 1, 1, -1L);
  for (long row = std::max(p[0].y, 0L); row <= std::min(p[2].y, (long)h - 1); ++row) {
    long lx, sx, ll, sl;
    sides_at(p, row, lx, sx, ll, sl);
    // Unlike the flat fill, the ends are compared anew in each row, so no row comes out crossed.
    // The levels must be exchanged together with the ends.
    const bool short_left = sx <= lx;
    const long a = short_left ? sx : lx, b = short_left ? lx : sx, la = short_left ? sl : ll, lb = short_left ? ll : sl;
    // A span cut at column 0 starts there at its interpolated level, then steps as from its end.
    const long dx = b - a, start = a < 0 && dx ? la - (a * (lb - la)) / dx : la;
    for (long col = std::max(a, 0L); col <= std::min(b, (long)w - 1); ++col)
      out((int)col, (int)row) = a < 0 && dx ? start + stepped(la, lb, dx, col) - la : stepped(la, lb, dx, col - a);
  }
  return out;
}
}  // namespace

template<typename P> class DrawTrianglePairs : public ::testing::Test {};
TYPED_TEST_SUITE(DrawTrianglePairs, DrawingPairs);

TYPED_TEST(DrawTrianglePairs, RandomFlatTrianglesMatchTheClosedForm) {
  typedef typename TypeParam::canvas T;
  typedef typename TypeParam::colour tc;
  shape_random rnd(11);
  const std::vector<tc> colour = colour_of<tc>(2);
  for (int n = 0; n < 300; ++n) {
    // The ranges reach past the left, right and bottom of the 23 by 19 canvas but not above row 0,
    // where the closed form for the sides holds.
    const int x0 = rnd.in(-8, 30), y0 = rnd.in(0, 22), x1 = rnd.in(-8, 30), y1 = rnd.in(0, 22), x2 = rnd.in(-8, 30),
              y2 = rnd.in(0, 22);
    Lumo<T> img(23, 19, 1, 2, (T)0);
    // Opacity -1 adds the colour to the old pixel. On a canvas of zeros, a pixel drawn twice would
    // hold twice the colour and fail the check below.
    img.draw_triangle(x0, y0, x1, y1, x2, y2, colour.data(), -1);
    ASSERT_EQ(changed_pixels(img), reference_flat(x0, y0, x1, y1, x2, y2, 23, 19))
        << x0 << "," << y0 << " " << x1 << "," << y1 << " " << x2 << "," << y2;
    // Channels lie one after another in memory, each 23 * 19 values long, so the quotient is the
    // channel of value i.
    for (std::uint64_t i = 0; i < img.size(); ++i)
      ASSERT_TRUE(img[i] == 0 || img[i] == (T)colour[i / (23 * 19)]);  // each pixel once
  }
}

TYPED_TEST(DrawTrianglePairs, RandomGouraudTrianglesMatchTheClosedForm) {
  typedef typename TypeParam::canvas T;
  typedef typename TypeParam::colour tc;
  shape_random rnd(5);
  const tc colour[1] = {(tc)200};
  for (int n = 0; n < 200; ++n) {
    const int x[3] = {rnd.in(-8, 30), rnd.in(-8, 30), rnd.in(-8, 30)}, y[3] = {rnd.in(0, 22), rnd.in(0, 22), rnd.in(0, 22)};
    const float b[3] = {rnd.real(0, 2), rnd.real(0, 2), rnd.real(0, 2)};
    // The fraction is cut off, not rounded: a brightness of 0.999 gives level 255, not 256.
    const long level[3] = {(long)(b[0] * 256), (long)(b[1] * 256), (long)(b[2] * 256)};
    // The background is 7 so that pixels outside the triangle can be checked too: where the
    // reference holds -1, the 7 must still be there.
    Lumo<T> img(23, 19, 1, 1, (T)7);
    img.draw_triangle(x[0], y[0], x[1], y[1], x[2], y[2], colour, b[0], b[1], b[2]);
    const Lumo<long> levels = reference_levels(x, y, level, 23, 19);
    for (int r = 0; r < 19; ++r)
      for (int c = 0; c < 23; ++c) {
        const long L = levels(c, r);
        T want = (T)7;
        if (L >= 0) {
          // Below level 256 the colour is darkened, from there on it is mixed with the largest
          // value. Level 100 of colour 200 is 78 for a byte colour, even on a float canvas,
          // because the division is in integers; a float colour keeps 78.125. Level 384 gives
          // 227.5 for a byte colour on a float canvas and 227 on a byte canvas.
          if (std::is_same<T, unsigned char>::value)
            want = (T)(L < 256 ? L * 200 / 256 : ((512 - L) * 200 + (L - 256) * 255) / 256);
          else if (std::is_same<tc, unsigned char>::value)
            want = (T)(L < 256 ? (float)(L * 200 / 256) : (float)((512 - L) * 200 + (L - 256) * 255) * 0.00390625f);
          else
            want = (T)(L < 256 ? (float)L * 0.00390625f * 200.0f
                               : (float)(512 - L) * 0.00390625f * 200.0f +
                                     (float)(L - 256) * 0.00390625f * std::numeric_limits<float>::max());
        }
        ASSERT_EQ(img(c, r), want) << c << "," << r << " level " << L;
      }
  }
}

TEST(DrawTriangle, CoveredPixelsOfTheFlatFill) {
  struct row {
    int v[6];
    pixel_set expected;
  };
  // When all vertices share a row, the span goes from the first vertex to the second: x of 1, 5, 9
  // fills columns 1 to 5, while 5, 1, 9 runs backwards and fills none. Points in line still draw
  // one pixel per row. The last three triangles lie wholly above, below and left of the canvas.
  const row rows[] = {
      {{0, 0, 4, 0, 0, 4}, rows_of(0, {{0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}})},
      {{0, 0, 9, 3, 3, 9},
       rows_of(0, {{0, 0}, {0, 3}, {1, 6}, {1, 9}, {1, 8}, {2, 7}, {2, 6}, {2, 5}, {3, 4}, {3, 3}})},
      {{2, -3, 8, 4, 0, 6}, rows_of(0, {{2, 4}, {2, 5}, {2, 6}, {1, 7}, {1, 8}, {1, 4}})},
      {{1, 3, 5, 3, 9, 3}, rows_of(3, {{1, 5}})},
      {{5, 3, 1, 3, 9, 3}, {}},
      {{0, 0, 1, 2, 3, 6}, rows_of(0, {{0, 0}, {0, 0}, {1, 1}, {1, 1}, {2, 2}, {2, 2}, {3, 3}})},
      {{0, -9, 5, -1, 3, -4}, {}},
      {{0, 10, 5, 12, 3, 14}, {}},
      {{-20, 0, -10, 5, -15, 9}, {}},
  };
  for (const row &r : rows) {
    Lumo<float> img(10, 10, 1, 1, 0.0f);
    const float c = 1;
    img.draw_triangle(r.v[0], r.v[1], r.v[2], r.v[3], r.v[4], r.v[5], &c, -1);
    EXPECT_EQ(changed_pixels(img), r.expected) << r.v[0] << "," << r.v[1] << " " << r.v[2] << "," << r.v[3];
  }
  // Unclipped tops: every order of the vertices draws the same pixels.
  const int v[3][2] = {{0, 0}, {9, 3}, {3, 9}};
  const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto &o : orders) {
    Lumo<float> img(10, 10, 1, 1, 0.0f);
    const float c = 1;
    img.draw_triangle(v[o[0]][0], v[o[0]][1], v[o[1]][0], v[o[1]][1], v[o[2]][0], v[o[2]][1], &c);
    EXPECT_EQ(changed_pixels(img), rows[1].expected);
  }
}

TEST(DrawTriangle, OpacityBrightnessAndMembers) {
  struct row {
    float opacity, brightness, old_value;
    double a, b, c;  // members A (float, float), B (float, byte colour), C (byte, byte)
    int colour;
  };
  // Opacity 0.5 gives 0.5 * 100 + 0.5 * 40 = 70. Opacity -1 adds: 100 + 200 = 300, which a byte
  // stores as 300 - 256 = 44. Brightness 5 gives the same as 2, and -1 the same as 0, so the
  // triangle clamps it to the range 0 to 2.
  const row rows[] = {
      {0.5f, 1, 40, 70, 70, 70, 100},   {0, 1, 40, 40, 40, 40, 100},      {-1, 1, 200, 300, 300, 44, 100},
      {1, 1.5f, 0, 1.7014117e38, 177.5, 177, 100}, {1, 0.5f, 0, 127.5, 127.5, 127, 255},
      {1, 0, 9, 0, 0, 0, 100},          {1, 2, 9, std::numeric_limits<float>::max(), 255, 255, 100},
      {1, 5, 9, std::numeric_limits<float>::max(), 255, 255, 100}, {1, -1, 9, 0, 0, 0, 100},
  };
  for (const row &r : rows) {
    Lumo<float> a(4, 4, 1, 1, r.old_value), b(4, 4, 1, 1, r.old_value);
    Lumo<unsigned char> c(4, 4, 1, 1, (unsigned char)r.old_value);
    const float fc = (float)r.colour;
    const unsigned char bc = (unsigned char)r.colour;
    // This form takes a brightness for the whole triangle after the opacity; the brightness is
    // what the table varies.
    a._draw_triangle(0, 0, 3, 0, 0, 3, &fc, r.opacity, r.brightness);
    b._draw_triangle(0, 0, 3, 0, 0, 3, &bc, r.opacity, r.brightness);
    c._draw_triangle(0, 0, 3, 0, 0, 3, &bc, r.opacity, r.brightness);
    EXPECT_FLOAT_EQ(a(1, 1), (float)r.a) << r.opacity << " " << r.brightness;
    EXPECT_EQ(b(1, 1), (float)r.b) << r.opacity << " " << r.brightness;
    EXPECT_EQ(c(1, 1), (unsigned char)r.c) << r.opacity << " " << r.brightness;
  }
  // The span filler does not clamp its brightness; the row must lie inside.
  Lumo<float> span(6, 2, 1, 1, 0.0f);
  const float one = 10;
  // The span from -5 to 10 is cut to columns 0 to 5 of a canvas 6 wide. Brightness 3 is used as it
  // stands: (2 - 3) * 10 + (3 - 1) * max, so clamping has to happen before this call.
  span._draw_scanline(-5, 10, 1, &one, 1, 3, 1, 0, 12);
  EXPECT_EQ(changed_pixels(span), rows_of(1, {{0, 5}}));
  EXPECT_EQ(span(0, 1), -10 + 2 * std::numeric_limits<float>::max());
  // A span whose end lies before its start draws nothing, which is how crossed rows of a flat
  // triangle stay empty.
  span._draw_scanline(4, 3, 0, &one, 1, 1, 1, 0, 12);
  EXPECT_EQ(total(span.get_crop(0, 0, 0, 0, 5, 0, 0, 0)), 0);
  // Slice 0 only; colour values beyond the spectrum unused.
  Lumo<float> vol(5, 5, 3, 2, 0.0f);
  const float colour[4] = {1, 2, 3, 4};
  // The colour array must hold at least one value per channel; the canvas has two, so the last two
  // of the four are not used.
  vol.draw_triangle(0, 0, 4, 0, 0, 4, colour);
  EXPECT_EQ(vol(0, 0, 0, 1), 2);
  EXPECT_EQ(vol(0, 0, 1, 0), 0);
  EXPECT_EQ(vol(0, 0, 2, 1), 0);
}

TEST(DrawTriangle, ChecksInOrder) {
  Lumo<float> empty, img(4, 4, 1, 1, 0.0f), zb(4, 4, 1, 1, 0.0f), small(3, 4, 1, 1, 0.0f);
  const float *none = nullptr;
  const float c = 1;
  // The order of tests shows in what is tolerated: an empty canvas comes before the null colour,
  // and so does a depth of zero or less in the two calls on img.
  EXPECT_NO_THROW(empty.draw_triangle(0, 0, 1, 1, 2, 0, none));
  EXPECT_NO_THROW(empty.draw_triangle(small, 0, 0, 1, 1, 1, 1, 2, 0, 1, none));
  EXPECT_NO_THROW(img.draw_triangle(small, 0, 0, 0.0f, 1, 1, 1, 2, 0, 1, none));
  EXPECT_NO_THROW(img.draw_triangle(small, 0, 0, 1, 1, 1, -2.0f, 2, 0, 1, none, 1.0f, 1.0f, 1.0f));
  const std::string null_message = prefix(img) + "draw_triangle(): Specified color is (null).";
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_triangle(0, 0, 1, 1, 2, 0, none); }), null_message);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_triangle(0, 0, 1, 1, 2, 0, none, 1.0f, 1.0f, 1.0f); }),
            null_message);
  // The colour is null and the z-buffer is too narrow; the colour is reported. Only with a valid
  // colour, further down, does the z-buffer message appear.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_triangle(small, 0, 0, 1, 1, 1, 1, 2, 0, 1, none); }),
            null_message);
  const std::string z_message = prefix(img) + format("draw_triangle(): Instance and specified Z-buffer (3,4,1,1,%p) "
                                                     "have different dimensions.",
                                                     (void *)small.data());
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_triangle(small, 0, 0, 1, 1, 1, 1, 2, 0, 1, &c); }),
            z_message);
  EXPECT_EQ(message_of<LumoArgumentException>(
                [&] { img.draw_triangle(small, 0, 0, 1, 1, 1, 1, 2, 0, 1, &c, 1.0f, 1.0f, 1.0f); }),
            z_message);
  EXPECT_EQ(total(img), 0);
  Lumo<float> other(4, 4, 3, 2, 0.0f);
  // Three slices and two channels are accepted because the width and height match those of the
  // canvas.
  EXPECT_NO_THROW(img.draw_triangle(other, 0, 0, 1, 3, 0, 1, 0, 3, 1, &c));
}

TEST(DrawTriangle, DepthBuffer) {
  const float c = 100;
  Lumo<float> img(6, 6, 1, 1, 0.0f), zb(6, 6, 1, 1, 0.0f);
  // The buffer holds reciprocal depths, so depth 2 is stored as 0.5, and the initial 0 acts as
  // infinitely far. Pixel (5, 5) lies outside the triangle and keeps its 0.
  img.draw_triangle(zb, 0, 0, 2, 5, 0, 2, 0, 5, 2, &c);
  EXPECT_EQ(zb(1, 1), 0.5f);
  EXPECT_EQ(zb(5, 5), 0);
  // 1/4 is less than the stored 1/2, so this one is hidden. Adding with opacity -1 would have made
  // the pixel 200 if it had passed.
  img.draw_triangle(zb, 0, 0, 4, 5, 0, 4, 0, 5, 4, &c, -1);
  EXPECT_EQ(img(1, 1), 100);
  // With opacity 0 the colour stays, yet the nearer depth 1 replaces the stored value and will
  // hide whatever is drawn behind it later.
  img.draw_triangle(zb, 0, 0, 1, 5, 0, 1, 0, 5, 1, &c, 0);
  EXPECT_EQ(img(1, 1), 100);
  EXPECT_EQ(zb(1, 1), 1);
  // Equal depth passes: twice at opacity 0.5 gives 0.25 p + 0.75 c.
  Lumo<float> twice(6, 6, 1, 1, 20.0f), zt(6, 6, 1, 1, 0.0f);
  // The pixel goes from 20 to 60 and then, since an equal depth passes, to 80.
  twice.draw_triangle(zt, 0, 0, 1, 5, 0, 1, 0, 5, 1, &c, 0.5f);
  twice.draw_triangle(zt, 0, 0, 1, 5, 0, 1, 0, 5, 1, &c, 0.5f);
  EXPECT_EQ(twice(1, 1), 0.25f * 20 + 0.75f * 100);
}

TEST(DrawTriangle, GouraudTableOnAnEightByEightByteCanvas) {
  Lumo<unsigned char> img(8, 8, 1, 1, (unsigned char)0);
  const unsigned char c = 100;
  // The vertex levels are 0, 256 and 512. In row 0 the second pixel is at level 43, the rounded
  // 256 / 6, and 43 * 100 / 256 is cut to 16. The bottom vertex at level 512 is entirely the
  // largest byte, 255.
  img.draw_triangle(0, 0, 6, 0, 0, 6, &c, 0.0f, 1.0f, 2.0f);
  const std::vector<std::vector<int>> expected = {{0, 16, 33, 50, 66, 83, 100}, {33, 50, 66, 83, 100, 126},
                                                  {66, 83, 100, 125, 151},     {100, 126, 151, 177},
                                                  {151, 177, 203},             {203, 228},
                                                  {255}};
  for (int y = 0; y < 7; ++y) {
    std::vector<int> got;
    for (int x = 0; x < (int)expected[y].size(); ++x) got.push_back(img(x, y));
    EXPECT_EQ(got, expected[y]) << "row " << y;
    // The pixel just right of each row must be untouched, which catches a span that is one too
    // long.
    EXPECT_EQ(img((int)expected[y].size(), y), 0);
  }
  Lumo<unsigned char> flat(8, 8, 1, 1, (unsigned char)0);
  flat.draw_triangle(0, 0, 6, 0, 0, 6, &c, 1.0f, 1.0f, 1.0f);
  // 7 + 6 + ... + 1 = 28 pixels, all at level 256, where the colour passes through unchanged.
  EXPECT_EQ(changed_pixels(flat).size(), 28u);
  for (const xy &p : changed_pixels(flat)) EXPECT_EQ(flat(p.first, p.second), 100);
}

TEST(DrawTriangle, GouraudLevelsByMember) {
  // Level 128 (brightness 0.5), 255 (0.999) and the lightening extremes.
  Lumo<float> a(3, 3, 1, 1, 0.0f), b(3, 3, 1, 1, 0.0f);
  Lumo<unsigned char> c(3, 3, 1, 1, (unsigned char)0);
  const float f101 = 101;
  const unsigned char b101 = 101, b255 = 255;
  a.draw_triangle(0, 0, 2, 0, 0, 2, &f101, 0.5f, 0.5f, 0.5f);
  b.draw_triangle(0, 0, 2, 0, 0, 2, &b101, 0.5f, 0.5f, 0.5f);
  // 0.999 * 256 is cut to level 255, and 255 * 255 / 256 is cut to 254: just under full brightness
  // a byte colour already loses one step.
  c.draw_triangle(0, 0, 2, 0, 0, 2, &b255, 0.999f, 0.999f, 0.999f);
  EXPECT_EQ(a(0, 0), 50.5f);
  EXPECT_EQ(b(0, 0), 50.0f);
  EXPECT_EQ(c(0, 0), 254);
  const float f200 = 200;
  a.draw_triangle(0, 0, 2, 0, 0, 2, &f200, 2.0f, 2.0f, 2.0f);
  EXPECT_EQ(a(0, 0), std::numeric_limits<float>::max());
  // Level 384 weighs the colour and float's largest value by one half each; the colour's share of
  // 100 vanishes beside 1.7e38.
  a.draw_triangle(0, 0, 2, 0, 0, 2, &f200, 1.5f, 1.5f, 1.5f);
  EXPECT_FLOAT_EQ(a(0, 0), 1.7014117e38f);
  // Depth-buffered Gouraud: a meeting pixel takes the short side's values.
  Lumo<float> g(5, 5, 1, 1, 0.0f), zb(5, 5, 1, 1, 0.0f);
  // Depth grows from 1 at the top left to 4 at the bottom left, so the buffer holds 1 and 0.25
  // there. In row 4 both sides meet in column 0, a span without width, and no step across may be
  // computed from it.
  g.draw_triangle(zb, 0, 0, 1, 4, 0, 2, 0, 4, 4, &f200, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(g(0, 4), 200);
  EXPECT_EQ(zb(0, 4), 0.25f);
  EXPECT_EQ(zb(0, 0), 1);
}

TEST(DrawTriangle, ExtremeCoordinatesStayDefined) {
  // The sides cross almost the whole int range, about 2^32 in one direction, so differences and
  // their products need more than int. The last triangle is a single point far off the canvas. No
  // pixels are compared; each call only has to return.
  const int big[][6] = {{INT_MIN, INT_MIN, INT_MAX, 0, 0, INT_MAX},       {INT_MAX, INT_MAX, INT_MIN, INT_MAX, 0, INT_MIN},
                        {INT_MIN, 0, INT_MAX, 0, INT_MAX, 1},             {0, INT_MIN, 1, INT_MAX, 2, INT_MIN},
                        {-2000000000, -5, 2000000000, 3, 7, 2000000000}, {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN}};
  const float c = 1;
  for (const auto &v : big) {
    Lumo<float> img(16, 12, 1, 1, 0.0f), zb(16, 12, 1, 1, 0.0f);
    img.draw_triangle(v[0], v[1], v[2], v[3], v[4], v[5], &c);
    img.draw_triangle(v[0], v[1], v[2], v[3], v[4], v[5], &c, 0.5f, 2.0f, NAN);
    img.draw_triangle(zb, v[0], v[1], 1e30f, v[2], v[3], 1e-30f, v[4], v[5], NAN, &c);
    img.draw_triangle(zb, v[0], v[1], 1, v[2], v[3], 2, v[4], v[5], 3, &c, 1e30f, -1e30f, 1);
  }
}

namespace {
bool same_bytes(const Lumo<float> &a, const Lumo<float> &b) {
  // The shapes are compared first because the byte comparison reads a.size() values from both.
  // Comparing bytes is stricter than comparing floats: it tells 0 from -0 and accepts a NaN only
  // if its bits agree.
  return a.is_sameXYZC(b) && !std::memcmp(a.data(), b.data(), a.size() * sizeof(float));
}
}  // namespace

// Every form of the family drawn band by band, each band restricted to its rows, gives the pixels
// and depths of one whole pass: the rows a band skips are still walked, so its rows start from the
// same side values, depths and levels. Triangles reach past the top and bottom, bands are as thin
// as one row, and translucent triangles overlap so that a misplaced or repeated row shows.
TEST(DrawTriangle, BandsOfRowsGiveTheWholePass) {
  const unsigned int W = 37, H = 29;
  // The fixed seed repeats the same triangles in every run. The generator is shared by all forms,
  // so each form gets its own set.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> xs(-12, 48), ys(-15, 43);
  // Depths start at 1, since a depth of zero or less would make the depth-buffered and textured
  // forms draw nothing.
  std::uniform_real_distribution<float> zs(1, 9), bs(0, 2);
  Lumo<float> texture(9, 7, 1, 3), light(16, 16, 1, 3);
  for (std::uint64_t k = 0; k < texture.size(); ++k) texture[k] = (float)(k * 37 % 251);
  // Values run from 0 to 2, so the light both darkens and brightens.
  for (std::uint64_t k = 0; k < light.size(); ++k) light[k] = (float)(k % 23) / 11;
  const float colour[3] = {200, 120, 40};
  using form = std::function<void(Lumo<float> &, Lumo<float> &, const int (&)[6], const float (&)[3],
                                  const float (&)[3], float)>;
  // All forms share one signature so that a single loop can drive them; parameters a form does not
  // use are left unnamed. The forms without a depth buffer leave it at zero in both passes.
  const std::pair<const char *, form> forms[] = {
      {"flat", [&](Lumo<float> &c, Lumo<float> &, const int (&p)[6], const float (&)[3], const float (&)[3],
                   float o) { c.draw_triangle(p[0], p[1], p[2], p[3], p[4], p[5], colour, o); }},
      {"flat with brightness",
       [&](Lumo<float> &c, Lumo<float> &, const int (&p)[6], const float (&)[3], const float (&b)[3], float o) {
         c._draw_triangle(p[0], p[1], p[2], p[3], p[4], p[5], colour, o, b[0]);
       }},
      {"depth-buffered",
       [&](Lumo<float> &c, Lumo<float> &zb, const int (&p)[6], const float (&z)[3], const float (&b)[3], float o) {
         c.draw_triangle(zb, p[0], p[1], z[0], p[2], p[3], z[1], p[4], p[5], z[2], colour, o, b[0]);
       }},
      {"Gouraud",
       [&](Lumo<float> &c, Lumo<float> &, const int (&p)[6], const float (&)[3], const float (&b)[3], float o) {
         c.draw_triangle(p[0], p[1], p[2], p[3], p[4], p[5], colour, b[0], b[1], b[2], o);
       }},
      {"depth-buffered Gouraud",
       [&](Lumo<float> &c, Lumo<float> &zb, const int (&p)[6], const float (&z)[3], const float (&b)[3], float o) {
         c.draw_triangle(zb, p[0], p[1], z[0], p[2], p[3], z[1], p[4], p[5], z[2], colour, b[0], b[1], b[2], o);
       }},
      {"textured",
       [&](Lumo<float> &c, Lumo<float> &, const int (&p)[6], const float (&z)[3], const float (&b)[3], float o) {
         c.draw_triangle(p[0], p[1], z[0], p[2], p[3], z[1], p[4], p[5], z[2], texture, 0, 0, 8, 1, 3, 6, o, b[0]);
       }},
      {"depth-buffered textured Gouraud",
       [&](Lumo<float> &c, Lumo<float> &zb, const int (&p)[6], const float (&z)[3], const float (&b)[3], float o) {
         c.draw_triangle(zb, p[0], p[1], z[0], p[2], p[3], z[1], p[4], p[5], z[2], texture, 0, 0, 8, 1, 3, 6, b[0],
                         b[1], b[2], o);
       }},
      {"light-textured",
       [&](Lumo<float> &c, Lumo<float> &, const int (&p)[6], const float (&)[3], const float (&)[3], float o) {
         c.draw_triangle(p[0], p[1], p[2], p[3], p[4], p[5], colour, light, 0, 0, 15, 3, 7, 15, o);
       }},
      {"depth-buffered light-textured",
       [&](Lumo<float> &c, Lumo<float> &zb, const int (&p)[6], const float (&z)[3], const float (&)[3], float o) {
         c.draw_triangle(zb, p[0], p[1], z[0], p[2], p[3], z[1], p[4], p[5], z[2], colour, light, 0, 0, 15, 3, 7, 15,
                         o);
       }},
  };
  for (const auto &f : forms) {
    SCOPED_TRACE(f.first);
    Lumo<float> whole(W, H, 1, 3, 10.0f), whole_depths(W, H, 1, 1, 0.0f);
    std::vector<std::pair<Lumo<float>, Lumo<float>>> banded;
    // These copies are made while the canvas is still blank, so every banded pass starts from the
    // same state as the whole one.
    for (unsigned int rows : {1U, 2U, 5U, 13U}) banded.emplace_back(whole, whole_depths);
    for (int t = 0; t < 40; ++t) {
      // The numbers are drawn once and reused for the whole pass and all bandings. Values in a
      // braced list are evaluated from left to right, so the sequence for a given seed is fixed.
      const int p[6] = {xs(rng), ys(rng), xs(rng), ys(rng), xs(rng), ys(rng)};
      const float z[3] = {zs(rng), zs(rng), zs(rng)}, b[3] = {bs(rng), bs(rng), bs(rng)};
      // Every third triangle is opaque, the others are blended at one half. A row drawn twice at
      // one half would be too close to the new colour.
      const float opacity = t % 3 ? 0.5f : 1.0f;
      f.second(whole, whole_depths, p, z, b, opacity);
      unsigned int k = 0;
      // The thicknesses must be listed in the same order as where the copies were made, because k
      // alone links a thickness to its canvas.
      for (unsigned int rows : {1U, 2U, 5U, 13U}) {
        auto &[canvas, depths] = banded[k++];
        for (unsigned int first = 0; first < H; first += rows) {
          // The drawing call is not given the band: the object restricts rows for as long as it
          // exists. It therefore needs a name, since an unnamed one would be gone before the call,
          // and it ends with each turn of the loop. The last band may reach past the canvas: with
          // 13 rows it spans 26 to 38, while the canvas ends at row 28.
          const lumo::draw::row_band band(first, first + rows - 1);
          f.second(canvas, depths, p, z, b, opacity);
        }
      }
    }
    // The check comes after all 40 triangles. Depths must agree as well as colours, since a wrong
    // depth might not yet have changed any pixel.
    for (const auto &[canvas, depths] : banded) {
      EXPECT_TRUE(same_bytes(canvas, whole));
      EXPECT_TRUE(same_bytes(depths, whole_depths));
    }
  }
}
