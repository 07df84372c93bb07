// Plain 2D and 3D lines and z-buffered lines: clipping, pixel order, dash phases, depths, a closed-form reference.
#include "draw/drawing_support.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
// The pixels of an unclipped 2D line by the closed form of its stepping: pixel i lies i steps
// along the major axis and k steps along the minor one, k the number of error wraps so far.
pixel_set reference_line(int x0, int y0, int x1, int y1) {
  const long dx = std::labs((long)x1 - x0), dy = std::labs((long)y1 - y0);
  const bool x_major = dx >= dy;
  const long M = x_major ? dx : dy, m = x_major ? dy : dx, half = M / 2;
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  pixel_set s;
  for (long i = 0; i <= M; ++i) {
    const long k = i * m > half ? (i * m - half + M - 1) / M : 0;
    const long a = i, b = k;
    s.insert(x_major ? xy(x0 + sx * (int)a, y0 + sy * (int)b) : xy(x0 + sx * (int)b, y0 + sy * (int)a));
  }
  return s;
}

// The i-th pixel a line plots, found by a pattern of one bit.
std::vector<xy> line_order(int w, int h, int x0, int y0, int x1, int y1, int count) {
  std::vector<xy> order;
  const float c = 1;
  for (int i = 0; i < count; ++i) {
    Lumo<float> img(w, h, 1, 1, 0.0f);
    img.draw_line(x0, y0, x1, y1, &c, 1, 0x80000000u >> i, true);
    const pixel_set s = changed_pixels(img);
    order.push_back(s.size() == 1 ? *s.begin() : xy(-1, -1));
  }
  return order;
}
}  // namespace

template<typename P> class DrawLinePairs : public ::testing::Test {};
TYPED_TEST_SUITE(DrawLinePairs, DrawingPairs);

TYPED_TEST(DrawLinePairs, RandomLinesMatchTheClosedFormAtEveryOpacity) {
  typedef typename TypeParam::canvas T;
  typedef typename TypeParam::colour tc;
  shape_random rnd(3);
  const std::vector<tc> colour = colour_of<tc>(3);
  // Small canvases for many cases, a large one for lines of hundreds of pixels.
  const struct {
    int w, h, count;
  } canvases[] = {{31, 21, 200}, {301, 211, 60}};
  for (const auto &k : canvases) {
    for (int n = 0; n < k.count; ++n) {
      const int x0 = rnd.in(0, k.w - 1), y0 = rnd.in(0, k.h - 1), x1 = rnd.in(0, k.w - 1), y1 = rnd.in(0, k.h - 1);
      const float opacity = n % 3 == 0 ? 1.0f : n % 3 == 1 ? 0.5f : -1.0f;
      Lumo<T> img(k.w, k.h, 2, 3, (T)10);
      img.draw_line(x0, y0, x1, y1, colour.data(), opacity);
      const pixel_set expected = reference_line(x0, y0, x1, y1);
      ASSERT_EQ(changed_pixels(img, 10), expected) << x0 << "," << y0 << " " << x1 << "," << y1;
      for (const xy &p : expected)
        for (int c = 0; c < 3; ++c) {
          T want;
          if (opacity >= 1) want = (T)colour[c];
          else
            want = lumo::value_cast<T>(10.0f * (1 - std::max(opacity, 0.0f)) + (float)colour[c] * std::fabs(opacity));
          ASSERT_EQ(img(p.first, p.second, 0, c), want);
          ASSERT_EQ(img(p.first, p.second, 1, c), (T)10);  // only slice 0
        }
    }
  }
}

TYPED_TEST(DrawLinePairs, ExtremeEndsClipWithoutOverflow) {
  typedef typename TypeParam::canvas T;
  typedef typename TypeParam::colour tc;
  const std::vector<tc> colour = colour_of<tc>(2);
  const int ends[][4] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, INT_MIN, INT_MIN, INT_MAX},
                         {INT_MIN, 5, INT_MAX, 5},             {5, INT_MIN, 5, INT_MAX},
                         {INT_MIN, INT_MIN, 3, 3},             {INT_MAX, INT_MAX, 2, 9},
                         {INT_MIN, 0, INT_MIN, 7},             {-2000000000, 1999999999, 2000000000, -1999999999},
                         {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {0, INT_MAX, 20, INT_MIN}};
  for (const auto &e : ends) {
    Lumo<T> img(21, 13, 1, 2, (T)0);
    img.draw_line(e[0], e[1], e[2], e[3], colour.data(), 1, 0xF0F0F0F0u, true);
    img.draw_line(e[0], e[1], 0, e[2], e[3], 0, colour.data(), 0.5f, ~0U, true);
    Lumo<float> zbuffer(21, 13, 1, 1, 0.0f);
    img.draw_line(zbuffer, e[0], e[1], 1.0f, e[2], e[3], 1e30f, colour.data());
    img.draw_line(zbuffer, e[0], e[1], NAN, e[2], e[3], 2.0f, colour.data());
  }
}

TEST(DrawLine, ClippingAndPixelOrder) {
  // From (0, 0) to (19, 19) on a canvas 10 wide: the right cut is measured at x = 10.
  const std::vector<xy> forward = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {4, 5},
                                   {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}};
  EXPECT_EQ(line_order(10, 12, 0, 0, 19, 19, 11), forward);
  const std::vector<xy> backward = {{9, 10}, {8, 9}, {7, 8}, {6, 7}, {5, 6}, {5, 5},
                                    {4, 4}, {3, 3}, {2, 2}, {1, 1}, {0, 0}};
  EXPECT_EQ(line_order(10, 12, 9, 10, 0, 0, 11), backward);
  Lumo<float> img(10, 12, 1, 1, 0.0f);
  const float c = 1;
  img.draw_line(0, 0, 19, 19, &c);
  EXPECT_EQ(changed_pixels(img).size(), 11u);

  Lumo<float> row(7, 5, 1, 1, 0.0f);
  row.draw_line(-5, 3, 7 + 4, 3, &c, -1);
  EXPECT_EQ(changed_pixels(row), rows_of(3, {{0, 6}}));
  EXPECT_EQ(row(6, 3), 1);  // each pixel once

  Lumo<float> dot(4, 4, 1, 1, 0.0f);
  dot.draw_line(2, 1, 2, 1, &c);
  EXPECT_EQ(changed_pixels(dot), pixel_set({{2, 1}}));
  dot.fill(0.0f);
  dot.draw_line(9, 1, 9, 1, &c);
  dot.draw_line(2, 1, 2, 1, &c, 1, 0x7FFFFFFFu, true);
  EXPECT_TRUE(changed_pixels(dot).empty());
}

TEST(DrawLine, DashPhaseRules) {
  const float c = 1;
  auto drawn = [](const Lumo<float> &img, int y, int n) {
    std::vector<int> v;
    for (int x = 0; x < n; ++x) v.push_back(img(x, y) != 0);
    return v;
  };
  Lumo<float> img(40, 8, 1, 1, 0.0f);
  img.draw_line(0, 0, 5, 0, &c, 1, 0xCCCCCCCCu, true);
  EXPECT_EQ(drawn(img, 0, 6), std::vector<int>({1, 1, 0, 0, 1, 1}));
  img.draw_line(0, 1, 5, 1, &c, 1, 0xCCCCCCCCu, false);
  EXPECT_EQ(drawn(img, 1, 6), std::vector<int>({0, 0, 1, 1, 0, 0}));
  img.draw_line(0, 2, 5, 2, &c, 1, 0xCCCCCCCCu, true);
  EXPECT_EQ(drawn(img, 2, 6), std::vector<int>({1, 1, 0, 0, 1, 1}));
  img.draw_line(0, 3, 39, 3, &c, 1, 0xC0000000u, true);
  EXPECT_EQ(drawn(img, 3, 40)[32], 1);
  EXPECT_EQ(drawn(img, 3, 40)[33], 1);
  EXPECT_EQ(drawn(img, 3, 40)[34], 0);
  img.draw_line(0, 4, 11, 4, &c, 1, 0xF0F0F0F0u, true);
  EXPECT_EQ(drawn(img, 4, 12), std::vector<int>({1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1}));
  img.draw_line(0, 5, 11, 5, &c, 1, 0x0F0F0F0Fu, true);
  EXPECT_EQ(drawn(img, 5, 12), std::vector<int>({0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0}));

  // A solid call between two dashed ones leaves the phase; a pattern of 0 moves it by its pixels.
  Lumo<float> a(10, 3, 1, 1, 0.0f);
  a.draw_line(0, 0, 1, 0, &c, 1, 0xCCCCCCCCu, true);
  a.draw_line(0, 1, 9, 1, &c, 1, ~0U, false);
  a.draw_line(0, 2, 3, 2, &c, 1, 0xCCCCCCCCu, false);
  EXPECT_EQ(drawn(a, 2, 4), std::vector<int>({0, 0, 1, 1}));
  Lumo<float> b(10, 3, 1, 1, 0.0f);
  b.draw_line(0, 0, 0, 0, &c, 1, 0xCCCCCCCCu, true);
  b.draw_line(0, 1, 2, 1, &c, 1, 0u, false);
  EXPECT_TRUE(drawn(b, 1, 3) == std::vector<int>({0, 0, 0}));
  b.draw_line(0, 2, 3, 2, &c, 1, 0xCCCCCCCCu, false);
  EXPECT_EQ(drawn(b, 2, 4), std::vector<int>({1, 1, 0, 0}));
  // A segment wholly outside leaves the phase as the reset left it.
  Lumo<float> d(10, 2, 1, 1, 0.0f);
  d.draw_line(0, 0, 0, 0, &c, 1, 0xCCCCCCCCu, true);
  d.draw_line(20, 0, 30, 0, &c, 1, 0xCCCCCCCCu, true);
  d.draw_line(0, 1, 3, 1, &c, 1, 0xCCCCCCCCu, false);
  EXPECT_EQ(drawn(d, 1, 4), std::vector<int>({1, 1, 0, 0}));
}

TEST(DrawLine, WritesSliceZeroOfEveryChannelAndWrapsBytes) {
  Lumo<float> img(6, 6, 4, 3, 0.0f);
  const float colour[3] = {1, 2, 3};
  img.draw_line(0, 0, 5, 5, colour);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(img(3, 3, 0, c), c + 1);
    for (int z = 1; z < 4; ++z) EXPECT_EQ(img(3, 3, z, c), 0);
  }
  Lumo<unsigned char> bytes(4, 1, 1, 1, (unsigned char)250);
  const unsigned char ten = 10;
  bytes.draw_line(0, 0, 3, 0, &ten, -1);
  EXPECT_EQ(bytes(2, 0), 4);
}

TEST(DrawLine3D, SteppingClippingAndPhase) {
  const float c = 1;
  Lumo<float> vol(6, 4, 3, 1, 0.0f);
  vol.draw_line(0, 0, 0, 3, 1, 0, &c);
  EXPECT_EQ(changed_pixels(vol), pixel_set({{0, 0}, {1, 0}, {2, 0}, {3, 1}}));
  Lumo<float> flat(6, 4, 1, 1, 0.0f);
  flat.draw_line(0, 0, 3, 1, &c);
  EXPECT_EQ(changed_pixels(flat), pixel_set({{0, 0}, {1, 0}, {2, 1}, {3, 1}}));

  Lumo<float> one(6, 4, 3, 1, 0.0f);
  one.draw_line(2, 2, 1, 2, 2, 1, &c, -1);
  EXPECT_EQ(one(2, 2, 1), 1);
  EXPECT_EQ(total(one), 1);
  const int outside[][6] = {{0, 0, -1, 5, 3, -4}, {0, 0, 3, 5, 3, 7}, {-3, 0, 0, -1, 3, 2}, {0, 9, 0, 5, 5, 2}};
  for (const auto &o : outside) {
    Lumo<float> v(6, 4, 3, 1, 0.0f);
    v.draw_line(o[0], o[1], o[2], o[3], o[4], o[5], &c);
    EXPECT_EQ(total(v), 0);
  }
  // Drawn from the front end whatever the argument order: the first voxel is the one of smaller z.
  Lumo<float> v(6, 4, 3, 1, 0.0f);
  v.draw_line(5, 3, 2, 0, 0, 0, &c, 1, 0x80000000u, true);
  EXPECT_EQ(v(0, 0, 0), 1);
  EXPECT_EQ(total(v), 1);
  // Solid advances the phase by n + 1; pattern 0 draws nothing and leaves it.
  Lumo<float> p(8, 2, 2, 1, 0.0f);
  p.draw_line(0, 0, 0, 2, 0, 0, &c, 1, ~0U, true);  // 3 voxels
  p.draw_line(0, 1, 0, 5, 1, 0, &c, 1, 0u, false);
  EXPECT_EQ(total(p.get_crop(0, 1, 0, 0, 7, 1, 0, 0)), 0);
  p.draw_line(0, 0, 1, 4, 0, 1, &c, 1, 0x10000000u, false);  // bit 28: the 4th position of the sequence, voxel 0
  EXPECT_EQ(p(0, 0, 1), 1);
  EXPECT_EQ(total(p.get_crop(0, 0, 1, 0, 7, 1, 1, 0)), 1);
}

TEST(DrawLineZ, DepthsAndChecks) {
  const float c = 1;
  // Inverse depths interpolated from the cut end: 1.5 at x = 0, then + 0.05 per pixel.
  Lumo<float> img(11, 1, 1, 1, 0.0f), zb(11, 1, 1, 1, 0.0f);
  img.draw_line(zb, -10, 0, 1.0f, 10, 0, 0.5f, &c);
  for (int x = 0; x <= 10; ++x) EXPECT_NEAR(zb(x, 0), 1.5 + x * 0.05, 1e-6) << x;
  EXPECT_EQ(total(img), 11);
  Lumo<float> five(5, 1, 1, 1, 0.0f), zb5(5, 1, 1, 1, 0.0f);
  five.draw_line(zb5, -10, 0, 1.0f, 10, 0, 1.0f, &c);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(zb5(x, 0), 1);
  // Equal depths draw again; farther ones change nothing; opacity 0 still writes depths.
  five.draw_line(zb5, 0, 0, 1.0f, 4, 0, 1.0f, &c, -1);
  EXPECT_EQ(five(2, 0), 2);
  five.draw_line(zb5, 0, 0, 2.0f, 4, 0, 2.0f, &c, -1);
  EXPECT_EQ(five(2, 0), 2);
  EXPECT_EQ(zb5(2, 0), 1);
  Lumo<float> z0(5, 1, 1, 1, 0.0f), zz(5, 1, 3, 2, 0.0f);
  z0.draw_line(zz, 0, 0, 0.5f, 4, 0, 0.5f, &c, 0);
  EXPECT_EQ(total(z0), 0);
  EXPECT_EQ(zz(3, 0, 0, 0), 2);
  EXPECT_EQ(zz(3, 0, 1, 0), 0);
  EXPECT_EQ(zz(3, 0, 0, 1), 0);
  // Pixels skipped by the pattern leave the z-buffer.
  Lumo<float> pz(6, 1, 1, 1, 0.0f), zbp(6, 1, 1, 1, 0.0f);
  pz.draw_line(zbp, 0, 0, 1.0f, 5, 0, 1.0f, &c, 1, 0xCCCCCCCCu, true);
  EXPECT_EQ(row(zbp), std::vector<double>({1, 1, 0, 0, 1, 1}));
  // Non-positive depths return before every check; then the colour, then the z-buffer size.
  Lumo<float> small(2, 2, 1, 1, 0.0f);
  const float *none = nullptr;
  EXPECT_NO_THROW(img.draw_line(small, 0, 0, 0.0f, 3, 0, 1.0f, none));
  EXPECT_NO_THROW(img.draw_line(small, 0, 0, 1.0f, 3, 0, -1.0f, none));
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_line(small, 0, 0, 1.0f, 3, 0, 1.0f, none); }),
            prefix(img) + "draw_line(): Specified color is (null).");
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_line(small, 0, 0, 1.0f, 3, 0, 1.0f, &c); }),
            prefix(img) + format("draw_line(): Instance and specified Z-buffer (2,2,1,1,%p) have different dimensions.",
                                 (void *)small.data()));
}

TEST(DrawLine, NullColourOnlyOnNonEmptyCanvas) {
  Lumo<unsigned char> empty;
  const unsigned char *none = nullptr;
  EXPECT_NO_THROW(empty.draw_line(0, 0, 3, 3, none));
  EXPECT_NO_THROW(empty.draw_line(0, 0, 0, 3, 3, 3, none));
  Lumo<unsigned char> img(3, 3, 1, 1, (unsigned char)0);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_line(0, 0, 3, 3, none); }),
            prefix(img) + "draw_line(): Specified color is (null).");
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_line(0, 0, 0, 3, 3, 0, none); }),
            prefix(img) + "draw_line(): Specified color is (null).");
}
