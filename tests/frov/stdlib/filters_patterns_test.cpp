// The pattern filters of the catalogue: grids, dots, dashed stripes, plasma, fractals and graphs.
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "frov/stdlib/filter_cases.h"
#include "lumo/core/utilities.h"
#include "lumo/math/math_expression.h"

using namespace frov_test;

namespace {

// A layer of distinct values in 20...230, alpha included when the channel count is even.
Lumo<float> layer(unsigned int w, unsigned int h, unsigned int s) {
  Lumo<float> img(w, h, 1, s);
  for (unsigned int k = 0; k < img.size(); ++k) img[k] = (float)(20 + (k * 37) % 211);
  return img;
}

// The layer painted with rgb at opacity wherever mask(x, y) is above 0 (by that fraction, at
// most 1): grey layers take the colour's luminance, alpha stays.
Lumo<float> painted(const Lumo<float> &before, const float (&rgb)[3], float opacity,
                    const std::function<float(int, int)> &mask) {
  Lumo<float> res(before);
  const unsigned int colours = before._spectrum - !(before._spectrum % 2);
  const float grey = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
  for (unsigned int c = 0; c < colours; ++c)
    for (unsigned int y = 0; y < before._height; ++y)
      for (unsigned int x = 0; x < before._width; ++x) {
        const float m = std::fmin(std::fmax(mask((int)x, (int)y), 0.f), 1.f) * opacity, q = colours < 3 ? grey : rgb[c];
        float &v = res(x, y, 0, c);
        v += (q - v) * m;
      }
  return res;
}

// Runs the filter line on the layer and compares with the expected image.
void expect_painted(const char *line, const Lumo<float> &before, const Lumo<float> &expected) {
  expect_filter({line, {image_from(before)}, {image_from(expected)}});
}

}  // namespace

TEST(PatternFilters, GridDotsAndStripes) {
  const float black[3] = {0, 0, 0}, warm[3] = {200, 100, 50}, white[3] = {255, 255, 255};
  for (const unsigned int s : {1U, 2U, 3U, 4U}) {
    const Lumo<float> l = layer(10, 7, s);
    expect_painted("fv_grid 3,2,1,0,0,0,1", l,
                   painted(l, black, 1, [](int x, int y) { return (float)(x % 3 == 0 || y % 2 == 0); }));
    expect_painted("fv_grid 4,5,2,200,100,50,0.5", l,
                   painted(l, warm, 0.5f, [](int x, int y) { return (float)(x % 4 < 2 || y % 5 < 2); }));
    // Radius 0: single points at the centres of the cells, every other row shifted when staggered.
    expect_painted("fv_dots 4,0,0,255,255,255,1", l, painted(l, white, 1, [](int x, int y) {
                     return (float)(x % 4 == 2 && y % 4 == 2);
                   }));
    expect_painted("fv_dots 4,0,1,200,100,50,1", l, painted(l, warm, 1, [](int x, int y) {
                     return (float)(y % 4 == 2 && (x + 2 * (y / 4 % 2)) % 4 == 2);
                   }));
    // Dashes of 4 pixels from the start of each line, then gaps of 4.
    expect_painted("fv_dashed_stripes 3,0,2,200,100,50,1", l,
                   painted(l, warm, 1, [](int x, int y) { return (float)(y % 3 == 0 && x / 4 % 2 == 0); }));
    expect_painted("fv_dashed_stripes 3,1,0,0,0,0,0.25", l,
                   painted(l, black, 0.25f, [](int x, int y) { return (float)(x % 3 == 0 && y % 2 == 0); }));
    expect_painted("fv_dashed_stripes 4,1,5,255,255,255,1", l,
                   painted(l, white, 1, [](int x, int) { return (float)(x % 4 == 0); }));
  }
  // Discs and diagonal lines as the library draws them.
  const Lumo<float> l = layer(13, 11, 3);
  Lumo<float> discs(13, 11, 1, 1, 0.f), diagonals(13, 11, 1, 1, 0.f);
  const float one = 1;
  // Spacing 5: centres 3 pixels into the cell, odd rows 3 further; one cell beyond each side.
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 5; ++k) discs.draw_circle(3 * (j % 2) - 5 + 5 * k + 3, 5 * j + 3, 2, &one, 1);
  for (int x = 0; x < 13 + 11 - 1; x += 6) diagonals.draw_line(x - 10, 10, x, 0, &one, 1, 0xFF00FF00U, true);
  expect_painted("fv_dots 5,2,1,200,100,50,1", l, painted(l, warm, 1, [&](int x, int y) { return discs(x, y); }));
  expect_painted("fv_dashed_stripes 6,2,3,200,100,50,1", l,
                 painted(l, warm, 1, [&](int x, int y) { return diagonals(x, y); }));
  for (const char *line : {"fv_grid 0", "fv_grid 2,2,1,0,0,0,2", "fv_dots 4,-1", "fv_dashed_stripes 4,3",
                           "fv_dashed_stripes 4,0,6", "fv_plasma -1", "fv_fractal 2", "fv_fractal 0,0,0,0",
                           "fv_graph_formula x,1,1"})
    expect_refused(line);
}

TEST(PatternFilters, PlasmaAfterSrand) {
  for (const unsigned int s : {1U, 3U, 4U}) {
    const Lumo<float> l = layer(9, 8, s);
    const unsigned int colours = s - !(s % 2);
    const auto plasma = [colours](bool is_monochrome) {
      lumo_library::lumo::_rand(5, true);
      Lumo<float> p(9, 8, 1, colours, 0.f);
      p.draw_plasma(1.5f, 0.5f, 3).normalize(0, 255);
      if (is_monochrome)
        for (unsigned int c = 1; c < colours; ++c) p.draw_image(0, 0, 0, (int)c, p.get_channels(0, 0));
      return p;
    };
    const Lumo<float> colour = plasma(false), grey = plasma(true);
    Lumo<float> full(l), half(l);
    for (unsigned int c = 0; c < colours; ++c)
      for (unsigned int y = 0; y < 8; ++y)
        for (unsigned int x = 0; x < 9; ++x) {
          full(x, y, 0, c) = colour(x, y, 0, c);
          half(x, y, 0, c) += (grey(x, y, 0, c) - half(x, y, 0, c)) * 0.5f;
        }
    expect_painted("srand 5 fv_plasma 1.5,0.5,3,0,1", l, full);
    expect_painted("srand 5 fv_plasma 1.5,0.5,3,1,0.5", l, half);
  }
}

TEST(PatternFilters, FractalsThroughTheirColourMaps) {
  const auto fire = [](float t, unsigned int c) { return 255 * std::fmin(std::fmax(3 * t - (float)c, 0.f), 1.f); };
  const struct {
    const char *line;
    bool is_julia;
    double x0, y0, x1, y1;
    unsigned int palette;
  } cases[] = {
      // Zoom 1 spans 3 units across the width, the height in proportion.
      {"fv_fractal 0,-0.5,0,1,32,-0.8,0.156,0,1", false, -2, -1, 1, 1, 0},
      {"fv_fractal 1,0,0,2,40,-0.8,0.156,1,0.5", true, -0.75, -0.5, 0.75, 0.5, 1},
      {"fv_fractal 0,-1,0.5,4,20,0,0,2,1", false, -1.375, 0.25, -0.625, 0.75, 2},
  };
  for (const auto &f : cases)
    for (const unsigned int s : {1U, 4U}) {
      const Lumo<float> l = layer(12, 8, s);
      Lumo<float> count(12, 8, 1, 1, 0.f);
      double iterations = 0, c0r = 0, c0i = 0, opacity = 1;
      std::sscanf(std::strchr(f.line, ',') + 1, "%*lf,%*lf,%*lf,%lf,%lf,%lf,%*u,%lf", &iterations, &c0r, &c0i, &opacity);
      count.draw_mandelbrot(Lumo<float>(), 1, f.x0, f.y0, f.x1, f.y1, (unsigned int)iterations, true, f.is_julia, c0r,
                            c0i);
      Lumo<float> expected(l);
      const unsigned int colours = s - !(s % 2);
      for (unsigned int y = 0; y < 8; ++y)
        for (unsigned int x = 0; x < 12; ++x) {
          const float t = std::fmin(std::fmax(count(x, y) / (float)iterations, 0.f), 1.f);
          float rgb[3] = {fire(t, 0), fire(t, 1), fire(t, 2)};
          if (f.palette == 1) std::swap(rgb[0], rgb[2]);
          if (f.palette == 2) rgb[0] = rgb[1] = rgb[2] = 255 * t;
          for (unsigned int c = 0; c < colours; ++c) {
            const float q = colours < 3 ? 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2] : rgb[c];
            expected(x, y, 0, c) += (q - expected(x, y, 0, c)) * (float)opacity;
          }
        }
      expect_filter({f.line, {image_from(l)}, {image_from(expected)}}, 2e-2f);
    }
}

TEST(PatternFilters, GraphOfAFormula) {
  const float red[3] = {255, 0, 0};
  // Each plot as the library draws it from the same samples, one per column, Y Min on the bottom
  // row; formulas may hold blanks and commas.
  for (const unsigned int plot : {0U, 1U, 2U, 3U}) {
    const Lumo<float> g = layer(16, 9, 4);
    Lumo<double> xyzc(4, 16, 1, 1, 0.0);
    for (unsigned int i = 0; i < 16; ++i) xyzc(0, i) = -3 + i * 6.0 / 15;
    const Lumo<double> values = lumo_library::lumo::eval("max(sin(x),-0.5) * 2", xyzc);
    Lumo<float> mask(16, 9, 1, 1, 0.f);
    const float one = 1;
    mask.draw_graph(values, &one, 1, plot < 3 ? plot + 1 : 0, plot == 3, 2.5, -1.5);
    const std::string line =
        "fv_graph_formula \"max(sin(x),-0.5) * 2\",-3,3,-1.5,2.5," + std::to_string(plot) + ",255,0,0,0.5";
    expect_painted(line.c_str(), g, painted(g, red, 0.5f, [&](int x, int y) { return mask(x, y); }));
  }
  // A rising line ends on the top right corner and starts on the bottom left one.
  const line_result res = run_line("v - fv_graph_formula x,-1,1,-1,1,0,255,255,255,1", {image(5, 5, 1, 1)});
  ASSERT_FALSE(res.is_error) << res.error;
  EXPECT_EQ(res.images[0](4, 0), 255);
  EXPECT_EQ(res.images[0](0, 4), 255);
  EXPECT_EQ(res.images[0](0, 0), 0);
  EXPECT_EQ(res.images[0](4, 4), 0);
}
