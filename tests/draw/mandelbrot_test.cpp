// Mandelbrot and Julia sets: the mapping, escape counts, colour maps, opacity and thread counts.
#include <gtest/gtest.h>

#include <cmath>

#include "support/image_fixtures.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
const Lumo<float> no_map;

// The fractional count of a point that escaped after reaching k with |z|^2 = m.
float fractional(std::uint64_t k, double m) {
  return (float)(k + 1) - std::log(std::log((float)m)) / std::log(2.0f);
}
}  // namespace

TEST(Mandelbrot, WholeCountsOfTheSmallGrid) {
  // (-2,-2)-(2,2) on 4 x 4: pixel (p, q) is c = -2 + p + (-2 + q) i.
  Lumo<float> img(4, 4, 1, 1, 9);
  img.draw_mandelbrot(no_map, 1, -2, -2, 2, 2, 10, false, false, 0, 0);
  const struct {
    unsigned int p, q;
    float count;
  } cases[] = {
      {0, 0, 2},   // c = -2-2i: z = c gives |z|^2 = 8 at once
      {2, 2, 0},   // c = 0 never escapes
      {1, 2, 0},   // c = -1 cycles between 0 and -1
      {0, 2, 0},   // c = -2 stays on 2
      {3, 2, 4},   // c = 1: 0, 1, 2, 5
      {2, 0, 3},   // c = -2i: 0, -2i, -4-2i
  };
  for (const auto &k : cases) EXPECT_EQ(img(k.p, k.q), k.count) << k.p << "," << k.q;
}

TEST(Mandelbrot, LimitsColourMapsAndJulia) {
  const Lumo<float> map = values<float>(3, 1, 1, 2, {10, 20, 30, -1, -2, -3});
  const struct {
    const char *what;
    const Lumo<float> *colormap;
    unsigned int iteration_max;
    bool is_julia;
    double x, y;  // the point of the single pixel
    float channel0, channel1;
  } cases[] = {
      {"limit 0, no map", &no_map, 0, false, -2, -2, 0, 0},
      {"limit 0, map entry 0", &map, 0, false, -2, -2, 10, -1},
      {"bounded, map entry 0", &map, 50, false, 0, 0, 10, -1},
      {"count 2 takes entry 2", &map, 10, false, -2, -2, 30, -3},
      {"count 3 takes entry 2", &map, 10, false, 1, 0, 30, -3},
      {"julia start outside: count 1", &no_map, 10, true, 3, 0, 1, 1},
      {"julia start outside: entry 1", &map, 10, true, 3, 0, 20, -2},
      {"escape on the step that passes the limit counts as bounded", &no_map, 3, false, 1, 0, 0, 0},
      {"escape within the limit", &no_map, 4, false, 1, 0, 4, 4},
  };
  for (const auto &k : cases) {
    Lumo<float> img(1, 1, 1, 2, 7);
    // A 1 x 1 image maps its pixel to (z0r, z0i).
    img.draw_mandelbrot(*k.colormap, 1, k.x, k.y, 100, 100, k.iteration_max, false, k.is_julia, 0, 0);
    EXPECT_EQ(img(0, 0, 0, 0), k.channel0) << k.what;
    EXPECT_EQ(img(0, 0, 0, 1), k.channel1) << k.what;
  }
}

TEST(Mandelbrot, NormalisedCountAndItsColourMapInterpolation) {
  // c = 1: z runs 0, 1, 2, 5 and escapes with k = 4, |z|^2 = 25.
  const float nu = fractional(4, 25);
  Lumo<float> img(1, 1, 1, 1, 0);
  img.draw_mandelbrot(no_map, 1, 1, 0, 5, 5, 100, true, false, 0, 0);
  EXPECT_EQ(img[0], nu);
  const Lumo<float> ramp = line<float>({0, 100, 200, 300, 400, 500});
  img.draw_mandelbrot(ramp, 1, 1, 0, 5, 5, 100, true, false, 0, 0);
  const float i = std::floor(nu), t = nu - i;
  EXPECT_FLOAT_EQ(img[0], 100 * i + t * 100);
  // Counts beyond the map read its last entry.
  const Lumo<float> short_ramp = line<float>({0, 100});
  img.draw_mandelbrot(short_ramp, 1, 1, 0, 5, 5, 100, true, false, 0, 0);
  EXPECT_EQ(img[0], 100);
}

TEST(Mandelbrot, MappingDividesByTheSizeNotTheSizeMinusOne) {
  // Julia with c = 0 counts 1 outside the radius 2 and never escapes inside (|z| <= 1).
  Lumo<float> img(5, 1, 1, 1, 0);
  img.draw_mandelbrot(no_map, 1, -5, 0, 5, 0, 20, false, true, 0, 0);
  // columns map to -5, -3, -1, 1, 3: the far corner 5 is never reached
  EXPECT_EQ(row(img), (std::vector<double>{1, 1, 0, 0, 1}));
}

TEST(Mandelbrot, OpacityBlendsAndOnlySliceZeroIsDrawn) {
  Lumo<float> img(4, 4, 2, 1, 8);
  img.draw_mandelbrot(no_map, 0.5f, -2, -2, 2, 2, 10, false, false, 0, 0);
  EXPECT_EQ(img(0, 0, 0), (8 + 2) * 0.5f);  // escaped with count 2
  EXPECT_EQ(img(2, 2, 0), 4);                // bounded: 0 blended, the old value halved
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) ASSERT_EQ(img(x, y, 1), 8);
}

TEST(Mandelbrot, ColourMapOfAnotherSpectrumIsRefusedUnlessTheImageIsEmpty) {
  const Lumo<float> map(4, 1, 1, 2, 1);
  Lumo<float> empty;
  EXPECT_NO_THROW(empty.draw_mandelbrot(map, 1, -2, -2, 2, 2, 10, false, false, 0, 0));
  Lumo<float> img(3, 3, 1, 3, 5), before(img);
  char expected[512];
  std::snprintf(expected, sizeof expected,
                "%sdraw_mandelbrot(): Instance and specified colormap (4,1,1,2,%p) have incompatible dimensions.",
                prefix(img).c_str(), (void *)map.data());
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.draw_mandelbrot(map, 1, -2, -2, 2, 2, 10, false, false, 0, 0); }),
            expected);
  EXPECT_TRUE(same_image(img, before));
}

TEST(Mandelbrot, CopyFormLeavesTheImageAndEqualsTheInPlaceForm) {
  const Lumo<float> img = numbered<float>(9, 7, 1, 2);
  Lumo<float> drawn(img);
  drawn.draw_mandelbrot(no_map, 0.75f, -2, -1.5, 1, 1.5, 40, true, false, 0, 0);
  const Lumo<float> copy = img.get_draw_mandelbrot(no_map, 0.75f, -2, -1.5, 1, 1.5, 40, true, false, 0, 0);
  EXPECT_TRUE(same_image(copy, drawn));
  EXPECT_TRUE(same_image(img, numbered<float>(9, 7, 1, 2)));
}

TEST(Mandelbrot, SameValuesOnOneThreadAndOnAll) {
  const unsigned int mode = lumo::_openmp_mode();
  Lumo<float> serial(67, 45, 1, 3, 1), parallel(serial);
  const Lumo<float> map = numbered<float>(16, 1, 1, 3);
  lumo::_openmp_mode(0, true);
  serial.draw_mandelbrot(map, 0.5f, -2, -1.2, 0.8, 1.2, 64, true, true, -0.8, 0.156);
  lumo::_openmp_mode(1, true);
  parallel.draw_mandelbrot(map, 0.5f, -2, -1.2, 0.8, 1.2, 64, true, true, -0.8, 0.156);
  lumo::_openmp_mode(mode, true);
  EXPECT_TRUE(same_image(serial, parallel));
}

TEST(Mandelbrot, NotANumberAndHugeCoordinatesStayDefined) {
  const Lumo<float> ramp = line<float>({0, 1, 2});
  for (double v : {(double)NAN, 1e300, -1e300, (double)INFINITY}) {
    Lumo<float> img(3, 2, 1, 1, 0);
    img.draw_mandelbrot(ramp, 1, v, v, v, 0, 10, true, false, 0, 0);
    img.draw_mandelbrot(no_map, 1, v, 0, 1, v, 10, true, true, v, v);
  }
}
