// The 3D filters of the catalogue on small layers: the relief of planes lit from several
// directions against the Gouraud lightness worked out from their normals, and contour lines of
// ramps at the columns and rows where each level is crossed; the alpha channel kept.
#include "frov/stdlib/filter_cases.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace frov_test;

namespace {

constexpr double pi = 3.14159265358979323846;

// A layer whose every colour channel is offset + c*5 + slope_x*x + slope_y*y, so that its
// luminance is a plane of those slopes; alpha 255 when the channel count is even.
Lumo<float> plane(unsigned int w, unsigned int h, unsigned int s, float offset, float slope_x, float slope_y) {
  Lumo<float> img(w, h, 1, s);
  const unsigned int colours = s - !(s % 2);
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x)
        img(x, y, 0, c) = c < colours ? offset + 5.f * c + slope_x * x + slope_y * y : 255.f;
  return img;
}

// The value a face of normal n gets drawn with a byte colour 255 under the light from the
// direction of the angles (degrees), without highlight: the lightness as a level of 256, then
// the colour scaled by it in integers.
int shade(double nx, double ny, double nz, double azimuth, double elevation) {
  const double a = azimuth * pi / 180, e = elevation * pi / 180;
  const double ux = std::cos(e) * std::cos(a), uy = std::cos(e) * std::sin(a), uz = -std::sin(e);
  const double f = std::max(0.0, (ux * nx + uy * ny + uz * nz) / std::sqrt(nx * nx + ny * ny + nz * nz));
  const int level = (int)std::floor(std::min(f, 2.0) * 256);
  return level * 255 / 256;
}

// What the relief filter makes of a plane of luminance slopes (per pixel): each colour scaled by
// the plane's shading over a flat area's, at most 255.
Lumo<float> relit(const Lumo<float> &layer, double depth, double azimuth, double elevation, double slope_x,
                  double slope_y) {
  // Luminance 255 lifted by depth towards the viewer, who looks along +z.
  const double sx = -depth * slope_x / 255, sy = -depth * slope_y / 255;
  const double factor = (double)shade(sx, sy, -1, azimuth, elevation) / shade(0, 0, -1, azimuth, elevation);
  Lumo<float> res(layer);
  const unsigned int colours = layer._spectrum - !(layer._spectrum % 2);
  for (unsigned int c = 0; c < colours; ++c)
    for (unsigned int y = 0; y < layer._height; ++y)
      for (unsigned int x = 0; x < layer._width; ++x)
        res(x, y, 0, c) = (float)std::min(255.0, res(x, y, 0, c) * factor);
  return res;
}

// The layer painted with rgb at opacity where is_line(x, y); grey layers take the colour's
// luminance, alpha stays.
Lumo<float> lined(const Lumo<float> &layer, const float (&rgb)[3], float opacity,
                  const std::function<bool(int, int)> &is_line) {
  Lumo<float> res(layer);
  const unsigned int colours = layer._spectrum - !(layer._spectrum % 2);
  const float grey = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
  for (unsigned int c = 0; c < colours; ++c)
    for (unsigned int y = 0; y < layer._height; ++y)
      for (unsigned int x = 0; x < layer._width; ++x)
        if (is_line((int)x, (int)y)) {
          float &v = res(x, y, 0, c);
          v += ((colours < 3 ? grey : rgb[c]) - v) * opacity;
        }
  return res;
}

// The pixel positions, along a ramp of n pixels whose luminance goes from low by step, where
// each of the levels evenly spaced strictly between its ends is crossed: the pixel before the
// crossing.
std::vector<int> crossings(int n, double low, double step, int levels) {
  std::vector<int> res;
  const double high = low + step * (n - 1);
  for (int k = 1; k <= levels; ++k) {
    const double level = low + (high - low) * k / (levels + 1);
    res.push_back((int)std::floor((level - low) / step));
  }
  return res;
}

bool is_in(const std::vector<int> &positions, int v) {
  return std::find(positions.begin(), positions.end(), v) != positions.end();
}

}  // namespace

TEST(Filters3d, ReliefOfPlanes) {
  for (const unsigned int s : {1U, 2U, 3U, 4U}) {
    // A flat layer keeps its colours, whatever the light and the depth.
    const Lumo<float> flat = plane(6, 5, s, 90, 0, 0);
    for (const char *line : {"fv_relief", "fv_relief 40,0,10", "fv_relief 0,90,80"})
      expect_filter({line, {image_from(flat)}, {image_from(flat)}});
    // Ramps along x and y (luminance slopes 7 and 6 per pixel), lit from the side they face, the
    // side they turn away from, and at a grazing angle that brightens past 255.
    const Lumo<float> along_x = plane(8, 6, s, 60, 7, 0), along_y = plane(5, 9, s, 50, 0, 6);
    const filter_case cases[] = {
        {"fv_relief", {image_from(along_x)}, {image_from(relit(along_x, 16, 225, 45, 7, 0))}},
        {"fv_relief 16,180,45", {image_from(along_x)}, {image_from(relit(along_x, 16, 180, 45, 7, 0))}},
        {"fv_relief 16,0,45", {image_from(along_x)}, {image_from(relit(along_x, 16, 0, 45, 7, 0))}},
        {"fv_relief 60,180,10", {image_from(along_x)}, {image_from(relit(along_x, 60, 180, 10, 7, 0))}},
        {"fv_relief 24,0,60", {image_from(along_y)}, {image_from(relit(along_y, 24, 0, 60, 0, 6))}},
        {"fv_relief 24,270,60", {image_from(along_y)}, {image_from(relit(along_y, 24, 270, 60, 0, 6))}},
        {"fv_relief 24,90,60", {image_from(along_y)}, {image_from(relit(along_y, 24, 90, 60, 0, 6))}},
        {"fv_relief 0,90,60", {image_from(along_y)}, {image_from(along_y)}},
    };
    for (const filter_case &c : cases) expect_filter(c);
  }
  // Layers of several tiles across or down are shaded as one surface.
  const Lumo<float> wide = plane(530, 3, 3, 20, 0.4f, 0), tall = plane(3, 300, 2, 20, 0, 0.7f);
  expect_filter({"fv_relief 60,180,45", {image_from(wide)}, {image_from(relit(wide, 60, 180, 45, 0.4, 0))}});
  expect_filter({"fv_relief 30,90,45", {image_from(tall)}, {image_from(relit(tall, 30, 90, 45, 0, 0.7))}});
  // A ridge lying on the border of two tiles is shaded as the same ridge inside one tile.
  for (const bool is_down : {false, true}) {
    const auto ridge = [is_down](unsigned int length, int at) {
      Lumo<float> img(is_down ? 3 : length, is_down ? length : 3, 1, 1);
      for (int y = 0; y < (int)img._height; ++y)
        for (int x = 0; x < (int)img._width; ++x) img(x, y) = (float)(100 + 3 * std::abs((is_down ? y : x) - at));
      return img;
    };
    const Lumo<float> across = ridge(300, 256), inside = ridge(40, 20);
    const char *const line = is_down ? "v - fv_relief 30,60,40" : "v - fv_relief 30,200,40";
    const line_result a = run_line(line, {image_from(across)}), b = run_line(line, {image_from(inside)});
    ASSERT_FALSE(a.is_error || b.is_error) << a.error << b.error;
    for (int k = -10; k <= 10; ++k)
      for (int j = 0; j < 3; ++j) {
        const float va = is_down ? a.images[0](j, 256 + k) : a.images[0](256 + k, j),
                    vb = is_down ? b.images[0](j, 20 + k) : b.images[0](20 + k, j);
        EXPECT_EQ(va, vb) << (is_down ? "down" : "across") << " at " << k << "," << j;
      }
    // The two sides of the ridge are lit differently.
    const float before = is_down ? a.images[0](1, 250) / across(1, 250) : a.images[0](250, 1) / across(250, 1),
                after = is_down ? a.images[0](1, 262) / across(1, 262) : a.images[0](262, 1) / across(262, 1);
    EXPECT_GT(std::fabs(before - after), 0.05f);
  }
  // A slope facing the light is brighter than one turned away from it.
  const Lumo<float> ramp = plane(8, 6, 3, 60, 7, 0);
  const line_result towards = run_line("v - fv_relief 16,180,45", {image_from(ramp)}),
                    away = run_line("v - fv_relief 16,0,45", {image_from(ramp)});
  ASSERT_FALSE(towards.is_error || away.is_error) << towards.error << away.error;
  EXPECT_GT(towards.images[0](3, 2, 0, 0), ramp(3, 2, 0, 0));
  EXPECT_LT(away.images[0](3, 2, 0, 0), ramp(3, 2, 0, 0));
  // A single row or column has no surface: it stays as it is.
  const Lumo<float> row = plane(6, 1, 3, 60, 7, 0), column = plane(1, 6, 4, 60, 0, 7);
  expect_filter({"fv_relief", {image_from(row)}, {image_from(row)}});
  expect_filter({"fv_relief", {image_from(column)}, {image_from(column)}});
  for (const char *line : {"fv_relief -1", "fv_relief 16,225,0", "fv_relief 16,225,91"}) expect_refused(line);
}

TEST(Filters3d, ContourLinesOfRamps) {
  const float black[3] = {0, 0, 0}, warm[3] = {200, 100, 50};
  for (const unsigned int s : {1U, 2U, 3U, 4U}) {
    // Luminance from 60 (plus the channels' offsets) by 7 per column, or by 9 per row.
    const Lumo<float> along_x = plane(12, 5, s, 60, 7, 0), along_y = plane(4, 10, s, 40, 0, 9);
    const double low_x = along_x.get_channels(0, 0).min() + (s >= 3 ? 0.587 * 5 + 0.114 * 10 : 0),
                 low_y = along_y.get_channels(0, 0).min() + (s >= 3 ? 0.587 * 5 + 0.114 * 10 : 0);
    const std::vector<int> columns1 = crossings(12, low_x, 7, 1), columns4 = crossings(12, low_x, 7, 4),
                           rows3 = crossings(10, low_y, 9, 3);
    const filter_case cases[] = {
        {"fv_contour_lines 1", {image_from(along_x)},
         {image_from(lined(along_x, black, 1, [&](int x, int) { return is_in(columns1, x); }))}},
        {"fv_contour_lines 4,200,100,50,1", {image_from(along_x)},
         {image_from(lined(along_x, warm, 1, [&](int x, int) { return is_in(columns4, x); }))}},
        {"fv_contour_lines 4,200,100,50,0.5", {image_from(along_x)},
         {image_from(lined(along_x, warm, 0.5f, [&](int x, int) { return is_in(columns4, x); }))}},
        {"fv_contour_lines 3,200,100,50,1", {image_from(along_y)},
         {image_from(lined(along_y, warm, 1, [&](int, int y) { return is_in(rows3, y); }))}},
        {"fv_contour_lines 3,200,100,50,0", {image_from(along_y)}, {image_from(along_y)}},
    };
    for (const filter_case &c : cases) expect_filter(c);
    // A flat layer has no lines.
    const Lumo<float> flat = plane(6, 5, s, 90, 0, 0);
    expect_filter({"fv_contour_lines 5,255,0,0,1", {image_from(flat)}, {image_from(flat)}});
  }
  // More levels than the ramp has steps: every column between its ends holds a line.
  const Lumo<float> short_ramp = plane(5, 3, 3, 60, 7, 0);
  expect_filter({"fv_contour_lines 64,200,100,50,1", {image_from(short_ramp)},
                 {image_from(lined(short_ramp, warm, 1, [](int x, int) { return x < 4; }))}});
  const Lumo<float> row = plane(6, 1, 3, 60, 7, 0);
  expect_filter({"fv_contour_lines 3,255,0,0,1", {image_from(row)}, {image_from(row)}});
  for (const char *line : {"fv_contour_lines 0", "fv_contour_lines 4,0,0,0,-0.5", "fv_contour_lines 4,0,0,0,2"})
    expect_refused(line);
}
