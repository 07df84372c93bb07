// Graphs of one-dimensional data: segments, splines and bars with markers.
#include "lumo/lumo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace lumo_library {
namespace {

// Rows and columns far outside the canvas are held within a margin of the int range, so the
// marker offsets and the clipping of the lines stay defined; a NaN reads as row 0.
int clamped_coordinate(const double v) {
  constexpr double limit = 1073741824.0;  // 2^30
  if (std::isnan(v)) return 0;
  return (int)std::trunc(std::max(-limit, std::min(limit, v)));
}

}  // namespace

template<typename T>
template<typename t>
Lumo<T> &Lumo<T>::_draw_graph(const Lumo<t> &data, const T *const color, const float opacity,
                              const unsigned int plot_type, const int vertex_type, const double ymin,
                              const double ymax, const unsigned int pattern) {
  if (is_empty() || _height < 2) return *this;
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_graph(): Specified color is (null).", lumo_instance);

  double a = ymin, b = ymax;
  // Both comparisons fail when the bounds are equal or one is NaN, and the range is then taken
  // from the data.
  if (!(a < b) && !(a > b)) {
    t vmin;
    // The maximum goes to a, which maps to row 0, so larger values appear higher up. A caller's
    // ymin likewise lands on row 0 and ymax on the last row.
    a = (double)data.max_min(vmin);  // "Empty instance." for empty data
    b = (double)vmin;
    // Constant data would make the scale 0. Values all equal to 5 get the range 4 to 6 and are
    // drawn halfway down.
    if (!(a < b) && !(a > b)) --a, ++b;
  }
  const std::uint64_t N = data.size();
  if (!N) return *this;
  // Types beyond 3 draw as their remainder modulo 4.
  const unsigned int type = plot_type % 4;
  // N samples joined by lines span N - 1 intervals, but N bars need N cells, so bars subtract
  // nothing.
  const std::uint64_t e = type == 3 ? 0 : 1;
  const std::uint64_t N1 = N - e ? N - e : 1, W1 = _width - e ? _width - e : 1;
  const int W = (int)_width, H = (int)_height;
  // Signed data units per row; the height check above keeps the divisor nonzero. With a = 10, b =
  // 0 and H = 11, ca is -1 and the value 7 falls on row 3.
  const float ca = (float)(b - a) / (float)(H - 1);
  const auto row = [&](double v) { return clamped_coordinate((v - a) / ca); };
  const t *const d = data._data;

  switch (type) {
    case 1:
      if (N == 1) {
        draw_line(0, row(d[0]), W - 1, row(d[0]), color, opacity, pattern, true);
      } else {
        // With W = 100 and N = 5 the step is 25, and the segments end at columns 24, 49, 74 and
        // 99, the last one on the canvas edge.
        const float step = (float)W / (float)N1;
        int px = 0, py = row(d[0]);
        for (std::uint64_t k = 1; k < N; ++k) {
          const int x = (int)((float)k * step) - 1, y = row(d[k]);
          draw_line(px, py, x, y, color, opacity, pattern, k == 1);
          px = x, py = y;
        }
      }
      break;
    case 2: {
      // The sample count becomes an unsigned int image width, so longer data gets no curve; its
      // markers are still drawn below.
      if (N > UINT_MAX) break;
      const Lumo<t> samples(d, (unsigned int)N, 1, 1, 1, true);
      int py = row((double)samples._cubic_atX(0));
      for (int x = 1; x < W; ++x) {
        // Maps columns 0 to W - 1 onto samples 0 to N - 1: with W = 101 and N = 5, column 25 reads
        // sample 1.
        const float p = (float)x * (float)N1 / (float)W1;
        const int y = row((double)samples._cubic_atX(p));
        draw_line(x - 1, py, x, y, color, opacity, pattern, x == 1);
        py = y;
      }
    } break;
    case 3: {
      // The lit and the shaded edges of the bars.
      std::vector<T> light(_spectrum), dark(_spectrum);
      for (unsigned int c = 0; c < _spectrum; ++c) {
        const double v = (double)color[c];
        // Capped before conversion: an unsigned char 250 would become 300 and is held at 255.
        light[c] = lumo::value_cast<T>(std::min((double)std::numeric_limits<T>::max(), v * 1.2));
        dark[c] = lumo::value_cast<T>(v * 0.4);
      }
      const T *const lp = light.data(), *const dp = dark.data();
      // The row of the value 0, from which the bars rise or hang; it may lie outside the canvas.
      const int Y0 = clamped_coordinate(-a / ca);
      const float step = (float)W / (float)N;
      for (std::uint64_t k = 0; k < N; ++k) {
        // R stops one column short of the next bar's L: with W = 100 and N = 4, bar 1 covers
        // columns 25 to 49.
        const int L = (int)((float)k * step), R = (int)((float)(k + 1) * step) - 1, Yk = row(d[k]);
        draw_rectangle(L, Y0, R, Yk, color, opacity);
        draw_line(L, Yk, L, Y0, dp, opacity, ~0U, true);
        // Y0 < Yk means the bar hangs below the zero row. The tones of the base and the tip swap
        // with that, so the upper edge is light and the lower one dark either way.
        draw_line(L, Y0, R, Y0, Y0 < Yk ? lp : dp, opacity, ~0U, true);
        draw_line(R, Yk, R, Y0, lp, opacity, ~0U, true);
        draw_line(L, Yk, R, Yk, Y0 < Yk ? dp : lp, opacity, ~0U, true);
      }
    } break;
    default: break;
  }

  if (vertex_type < 0) return *this;
  const unsigned int marker = (unsigned int)vertex_type % 8;
  if (!marker) return *this;
  // h moves a marker to the middle of its bar: with W = 100 and N = 4, h is 12 and the markers sit
  // at columns 12, 37, 62 and 87. For the other types h is 0 and the markers run from column 0 to
  // W - 1.
  const float h = type == 3 ? std::floor((float)W / (2.0f * (float)N)) : 0.0f, step = (float)W1 / (float)N1;
  for (std::uint64_t k = 0; k < N; ++k) {
    const int X = (int)((float)k * step + h), Y = row(d[k]);
    switch (marker) {
      case 1: draw_point(X, Y, 0, color, opacity); break;
      case 2:
        draw_line(X - 3, Y, X + 3, Y, color, opacity, ~0U, true);
        draw_line(X, Y - 3, X, Y + 3, color, opacity, ~0U, true);
        break;
      case 3:
        draw_line(X - 3, Y - 3, X + 3, Y + 3, color, opacity, ~0U, true);
        draw_line(X - 3, Y + 3, X + 3, Y - 3, color, opacity, ~0U, true);
        break;
      case 4: draw_circle(X, Y, 3, color, opacity); break;
      case 5: draw_circle(X, Y, 3, color, opacity, ~0U); break;
      case 6: draw_rectangle(X - 3, Y - 3, X + 3, Y + 3, color, opacity, ~0U); break;
      case 7:
        draw_line(X, Y - 4, X + 4, Y, color, opacity, ~0U, true);
        draw_line(X + 4, Y, X, Y + 4, color, opacity, ~0U, true);
        draw_line(X, Y + 4, X - 4, Y, color, opacity, ~0U, true);
        draw_line(X - 4, Y, X, Y - 4, color, opacity, ~0U, true);
        break;
    }
  }
  return *this;
}

// The template is defined in this file, so a further pair of pixel and data types needs its own
// line here.
#define LUMO_INSTANTIATE_GRAPH_(T, t) \
  template Lumo<T> &Lumo<T>::_draw_graph(const Lumo<t> &, const T *, float, unsigned int, int, double, double, \
                                         unsigned int);
LUMO_INSTANTIATE_GRAPH_(float, float)
LUMO_INSTANTIATE_GRAPH_(float, double)
LUMO_INSTANTIATE_GRAPH_(unsigned char, float)
LUMO_INSTANTIATE_GRAPH_(unsigned char, double)
#undef LUMO_INSTANTIATE_GRAPH_

}  // namespace lumo_library
