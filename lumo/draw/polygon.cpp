// Filled polygons by a table of row crossings, and outlined polygons as one dash sequence.
#include "lumo/draw/triangle_detail.h"

#include <vector>

namespace lumo_library {
using lumo::draw::clamp_int;

// Records for each visible row the x where edges cross it, sorts them and fills between pairs, so
// overlapping parts follow the even-odd rule. One to three points go to the simpler shapes first.
template<typename T>
template<typename tc>
auto Lumo<T>::draw_polygon(const Lumo<int> &points, const tc *color, float opacity)
    -> typename _drawing_float<tc>::type {
  if (is_empty() || !points._data) return *this;
  // Rows 0 and 1 are read: a one-row point set is refused as the outline refuses it.
  if (points._height < 2)
    throw LumoArgumentException(LUMO_INSTANCE "draw_polygon(): Invalid specified point set.", lumo_instance);
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_polygon(): Specified color is (null).", lumo_instance);
  const std::int64_t N = points._width;
  const int *const px = points._data, *const py = points._data + points._width;
  if (N == 1) return draw_point(px[0], py[0], 0, color, opacity);
  if (N == 2) return draw_line(px[0], py[0], px[1], py[1], color, opacity, ~0U, true);
  if (N == 3) return draw_triangle(px[0], py[0], px[1], py[1], px[2], py[2], color, opacity);
  const std::int64_t W = _width, H = _height;
  std::int64_t xmin = px[0], xmax = px[0], ymin = py[0], ymax = py[0];
  for (std::int64_t i = 1; i < N; ++i) {
    xmin = std::min<std::int64_t>(xmin, px[i]);
    xmax = std::max<std::int64_t>(xmax, px[i]);
    ymin = std::min<std::int64_t>(ymin, py[i]);
    ymax = std::max<std::int64_t>(ymax, py[i]);
  }
  if (xmax < 0 || xmin >= W || ymax < 0 || ymin >= H) return *this;
  // All vertices lie on one row. This case must leave here, because the loops below that look for
  // a vertex on another row would not end.
  if (ymin == ymax) return draw_line(clamp_int(xmin), clamp_int(ymin), clamp_int(xmax), clamp_int(ymin), color, opacity, ~0U, true);
  // Only visible rows get a place in the table: for ymin = -5, ymax = 20 and H = 10, y_first is 0
  // and R is 10.
  const std::int64_t y_first = std::max<std::int64_t>(ymin, 0), R = std::min(ymax, H - 1) - y_first + 1;
  // Crossings lie between their edge's two x, so they fit an int.
  std::vector<int> table((std::uint64_t)(N * R));
  std::vector<std::int64_t> counts((std::uint64_t)R, 0);
  auto at = [&](std::int64_t i) { return i % N; };
  std::int64_t n = 0, nn = 1;
  for (;;) {
    // n and nn are the ends of the current edge, and an is the vertex after it.
    std::int64_t an = at(nn + 1);
    const std::int64_t y0 = py[n], x0 = px[n];
    if (py[nn] == y0) {
      // Horizontal runs record no crossing; nn moves to the last vertex of the run, where the next
      // edge starts.
      while (py[an] == y0) {
        nn = at(nn + 1);
        an = at(an + 1);
      }
    } else {
      const std::int64_t x1 = px[nn], y1 = py[nn];
      std::int64_t look = an;
      while (py[look] == y1) look = at(look + 1);
      const std::int64_t y2 = py[look], dy = y1 - y0, step = dy > 0 ? 1 : -1, ady = dy > 0 ? dy : -dy;
      const bool turns = (y2 - y1 >= 0) != (dy >= 0);
      // Where the outline turns back, both edges record the shared row; where it goes on, only the
      // next edge does, which keeps the crossings in pairs. Vertices on rows 0, 4, 8 give row 4
      // one crossing, and rows 0, 4, 0 give it two.
      const std::int64_t t_last = turns ? ady : ady - 1;
      // Only the t whose rows lie in the table: r = y0 - y_first + t * step in [0, R).
      const std::int64_t r0 = y0 - y_first;
      // With r0 = -5 and R = 10, an edge of step 1 starts at t = 5, so the rows outside the image
      // cost nothing.
      std::int64_t t_begin, t_end;
      if (step > 0) {
        t_begin = std::max<std::int64_t>(0, -r0);
        t_end = std::min(t_last, R - 1 - r0);
      } else {
        t_begin = std::max<std::int64_t>(0, r0 - (R - 1));
        t_end = std::min(t_last, r0);
      }
      for (std::int64_t t = t_begin; t <= t_end; ++t) {
        const std::int64_t r = r0 + t * step;
        // Each row has N slots; one more crossing would land in the next row. The x is
        // interpolated: from 10 to 20 over 5 rows, t = 2 gives 14.
        if (counts[(std::uint64_t)r] < N)
          table[(std::uint64_t)(r * N + counts[(std::uint64_t)r]++)] =
              (int)(x0 + lumo::draw::mul_div(t, x1 - x0, ady));
      }
    }
    // nn at or before n means that the edge just handled closed the outline.
    if (nn <= n) break;
    n = nn;
    nn = an;
  }
  // Rows sorted first, so that the choice of threads rests on the values the spans write.
  std::uint64_t written = 0;
  for (std::uint64_t r = 0; r < (std::uint64_t)R; ++r) {
    int *const crossings = table.data() + r * (std::uint64_t)N;
    const std::int64_t count = counts[r];
    // Crossings were recorded in edge order; once sorted, 2 6 10 14 fill 2 to 6 and 10 to 14.
    std::sort(crossings, crossings + count);
    for (std::int64_t k = 0; k + 1 < count; k += 2) {
      const std::int64_t a = std::max<std::int64_t>(crossings[k], 0), b = std::min<std::int64_t>(crossings[k + 1], W - 1);
      if (b >= a) written += (std::uint64_t)(b - a + 1);
    }
  }
  // An opacity of 0.25 gives 0.25 and 0.75, while a negative one such as -1 gives 1 and 1.
  const float nopacity = std::fabs(opacity), copacity = 1 - std::max(opacity, 0.0f);
  const std::uint64_t whd = (std::uint64_t)_width * _height * _depth;
  const bool parallel = lumo::draw::is_parallel_shape(written * _spectrum * sizeof(T));
  // Each range has its own rows, so the threads do not write to the same pixels.
  lumo::parallel_ranges((std::uint64_t)R, parallel, [&](std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t r = begin; r < end; ++r) {
      const int *const crossings = table.data() + r * (std::uint64_t)N;
      const std::int64_t count = counts[r];
      // W stands for no previous span, since a span starting there is outside the image anyway.
      std::int64_t p = W;
      for (std::int64_t k = 0; k + 1 < count; k += 2) {
        std::int64_t a = crossings[k];
        const std::int64_t b = crossings[k + 1];
        if (a == p) ++a;  // the pixel the previous span ended on is not drawn twice
        if (b >= 0 && a < W)
          _draw_scanline(clamp_int(a), clamp_int(b), (int)(y_first + (std::int64_t)r), color, opacity, 1.0f, nopacity,
                         copacity, whd);
        p = b;
      }
    }
  });
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::draw_polygon(const Lumo<int> &points, const tc *color, float opacity, unsigned int pattern)
    -> typename _drawing_float<tc>::type {
  if (is_empty() || !points._data) return *this;
  if (points._height < 2)
    throw LumoArgumentException(LUMO_INSTANCE "draw_polygon(): Invalid specified point set.", lumo_instance);
  const bool is_3d = points._height >= 3;
  const std::uint64_t N = points._width;
  const int *const px = points._data, *const py = px + N, *const pz = is_3d ? py + N : nullptr;
  // One or two vertices draw what the filled form draws: the point or the segment.
  if (N <= 2) {
    const std::uint64_t e = N - 1;
    if (is_3d) return draw_line(px[0], py[0], pz[0], px[e], py[e], pz[e], color, opacity, pattern, true);
    return draw_line(px[0], py[0], px[e], py[e], color, opacity, pattern, true);
  }
  std::vector<std::uint64_t> kept;
  for (std::uint64_t i = 0; i < N; ++i) {
    // Skips a vertex equal to the one kept before it, so that no zero-length segment is drawn
    // between them.
    if (!kept.empty()) {
      const std::uint64_t k = kept.back();
      if (px[k] == px[i] && py[k] == py[i] && (!is_3d || pz[k] == pz[i])) continue;
    }
    kept.push_back(i);
  }
  auto segment = [&](std::uint64_t a, std::uint64_t b, bool init_hatch) {
    if (is_3d) draw_line(px[a], py[a], pz[a], px[b], py[b], pz[b], color, opacity, pattern, init_hatch);
    else draw_line(px[a], py[a], px[b], py[b], color, opacity, pattern, init_hatch);
  };
  if (kept.size() == 1) {
    segment(kept[0], kept[0], false);
    return *this;
  }
  // Only the first segment initialises the pattern; the others, with the closing one below, carry
  // it on.
  for (std::uint64_t k = 1; k < kept.size(); ++k) segment(kept[k - 1], kept[k], k == 1);
  segment(kept.back(), kept[0], false);
  return *this;
}

template Lumo<float> &Lumo<float>::draw_polygon<float>(const Lumo<int> &, const float *, float);
template Lumo<float> &Lumo<float>::draw_polygon<float>(const Lumo<int> &, const float *, float, unsigned int);

}  // namespace lumo_library
