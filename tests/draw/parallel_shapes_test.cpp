// Drawing that may run on several threads: the same values on one thread and on many, in every parallel mode.
#include "draw/drawing_support.h"

#include <cstring>
#include <functional>
#include <string>

using namespace lumo_library;
using namespace lumo_test;

namespace {

struct threaded_case {
  const char *name;
  std::function<Lumo<float>()> draw;
};

// Random polygons of 4 to 9 vertices reaching past the edges of a small canvas, translucent so that
// a span drawn twice or missed shows.
Lumo<float> small_polygons() {
  Lumo<float> img = numbered<float>(61, 47, 1, 3);
  shape_random rnd(5);
  const float colour[3] = {30, 60, 90};
  for (int n = 0; n < 40; ++n) {
    const int count = rnd.in(4, 9);
    Lumo<int> points(count, 2, 1, 1, 0);
    for (int i = 0; i < count; ++i) points(i, 0) = rnd.in(-10, 70), points(i, 1) = rnd.in(-10, 56);
    img.draw_polygon(points, colour, 0.5f);
  }
  return img;
}

// Polygons of more values than one thread draws alone, one of them crossing itself.
Lumo<float> large_polygons() {
  Lumo<float> img(1500, 1100, 1, 2, 1.0f);
  const float colour[2] = {7, 9};
  Lumo<int> star(5, 2, 1, 1, 0);
  const int sx[5] = {750, 1480, 20, 1300, 200}, sy[5] = {-30, 1090, 400, 380, 1090};
  for (int i = 0; i < 5; ++i) star(i, 0) = sx[i], star(i, 1) = sy[i];
  img.draw_polygon(star, colour, 0.5f);
  Lumo<int> quad(4, 2, 1, 1, 0);
  const int qx[4] = {-100, 1600, 1400, 10}, qy[4] = {5, 100, 1000, 1099};
  for (int i = 0; i < 4; ++i) quad(i, 0) = qx[i], quad(i, 1) = qy[i];
  img.draw_polygon(quad, colour, -1);
  return img;
}

Lumo<float> mandelbrot_and_julia() {
  Lumo<float> img(173, 131, 1, 3, 2.0f);
  const Lumo<float> map = numbered<float>(16, 1, 1, 3);
  img.draw_mandelbrot(map, 1, -2.2, -1.3, 0.8, 1.3, 80, true, false, 0, 0);
  img.draw_mandelbrot(Lumo<float>(), 0.5f, -1.6, -1.2, 1.6, 1.2, 60, false, true, -0.8, 0.156);
  return img;
}

// Text into an empty image: its planes are multiplied by the colour in passes long enough to share.
Lumo<float> text_image() {
  Lumo<float> img;
  const float colour[4] = {3, 5, 250, 0.5f};
  img.frov_draw_text(4, 2, "Parallel planes, 0123456789", colour, 0, 0.75f, 160, 4);
  return img;
}

Lumo<float> translucent_sprite() {
  Lumo<float> img = numbered<float>(700, 300, 1, 2);
  const Lumo<float> sprite = numbered<float>(650, 280, 1, 2, 11);
  img.draw_image(-20, 30, 0, 0, sprite, 0.25f);
  return img;
}

const threaded_case threaded_cases[] = {
    {"small polygons", small_polygons},
    {"large polygons", large_polygons},
    {"mandelbrot and julia", mandelbrot_and_julia},
    {"text image", text_image},
    {"translucent sprite", translucent_sprite},
};

bool same_bytes(const Lumo<float> &a, const Lumo<float> &b) {
  return a.is_sameXYZC(b) && !std::memcmp(a.data(), b.data(), a.size() * sizeof(float));
}

}  // namespace

TEST(ParallelShapes, SameValuesForEveryThreadCountAndMode) {
  for (const threaded_case &c : threaded_cases) {
    SCOPED_TRACE(c.name);
    lumo::_openmp_mode(0, true);
    const Lumo<float> serial = c.draw();
    ASSERT_FALSE(serial.is_empty());
    parallel_settings settings;
    settings.each([&] { EXPECT_TRUE(same_bytes(c.draw(), serial)); });
  }
}
