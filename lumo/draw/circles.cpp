// Filled and outlined midpoint circles, rotated ellipses by row spans, arrows.
#include "lumo/draw/draw_detail.h"

namespace lumo_library {
using lumo::draw::clamp_int;
using lumo::draw::trunc64;

namespace {
// Rows of an image at offsets from a centre row: the nearest and farthest distances that can be
// seen, so a midpoint walk stops once every later offset lies beyond them.
struct visible_offsets {
  // With H = 100, a centre row of -5 gives 5 and 104, a row of 30 gives 0 and 69, and a row of 120
  // gives 21 and 120.
  std::int64_t nearest, farthest;
  visible_offsets(std::int64_t y0, std::int64_t H) {
    nearest = y0 < 0 ? -y0 : y0 >= H ? y0 - (H - 1) : 0;
    farthest = std::max(y0 < 0 ? -y0 : y0, (H - 1) - y0 < 0 ? y0 - (H - 1) : (H - 1) - y0);
  }
};
}  // namespace

// Fills the disc as horizontal spans, touching each row once; a row drawn twice would be blended
// twice at partial opacity.
template<typename T>
template<typename tc>
auto Lumo<T>::draw_circle(int x0, int y0, int radius, const tc *color, float opacity)
    -> typename _drawing_pair<tc>::type {
  // The empty test comes first, so a null colour throws only when there are pixels to draw on.
  if (is_empty()) return *this;
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_circle(): Specified color is (null).", lumo_instance);
  const std::int64_t W = _width, H = _height, X = x0, Y = y0, r = radius;
  if (r < 0 || X - r >= W || Y + r < 0 || Y - r >= H) return *this;
  const float nopacity = std::fabs(opacity), copacity = 1 - std::max(opacity, 0.0f);
  const std::uint64_t whd = (std::uint64_t)_width * _height * _depth;
  // The row is range-checked before it is narrowed to int; the columns are only clamped to int and
  // may still extend past the image sides.
  auto span = [&](std::int64_t a, std::int64_t b, std::int64_t y) {
    if (y >= 0 && y < H && b >= 0 && a < W)
      _draw_scanline(clamp_int(a), clamp_int(b), (int)y, color, opacity, 1.0f, nopacity, copacity, whd);
  };
  // The centre row is drawn here because the loop raises x before it draws rows Y - x and Y + x,
  // which at x = 0 would coincide.
  span(X - r, X + r, Y);
  if (!r) return *this;
  const visible_offsets rows(Y, H);
  // At the top of each pass f equals (x + 1)^2 + y^2 - y - r^2, so its sign tells whether y must
  // shrink before x advances. For r = 3 the half widths of rows 0 to 3 come out as 3, 3, 2, 1.
  std::int64_t f = 1 - r, ddFy = -2 * r, x = 0, y = r;
  for (;;) {
    if (y < rows.nearest || x > rows.farthest) break;  // every later row lies outside
    if (f >= 0) {
      span(X - x, X + x, Y - y);
      span(X - x, X + x, Y + y);
      --y;
      ddFy += 2;
      f += ddFy;
      // Row offset x was already drawn by the previous pass, so going on would repeat it.
      if (y == x) break;
    }
    ++x;
    f += 2 * x + 1;
    span(X - y, X + y, Y - x);
    span(X - y, X + y, Y + x);
    if (x >= y) break;
  }
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::draw_circle(int x0, int y0, int radius, const tc *color, float opacity, unsigned int pattern)
    -> typename _drawing_pair<tc>::type {
  (void)pattern;  // every point of the outline is drawn
  if (is_empty()) return *this;
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_circle(): Specified color is (null).", lumo_instance);
  const std::int64_t W = _width, H = _height, X = x0, Y = y0, r = radius;
  if (r < 0 || X - r >= W || Y + r < 0 || Y - r >= H) return *this;
  auto point = [&](std::int64_t x, std::int64_t y) {
    if (x >= 0 && x < W && y >= 0 && y < H) draw_point((int)x, (int)y, 0, color, opacity);
  };
  // With radius 0 the four axis points below would all be the same pixel, blended four times.
  if (!r) {
    point(X, Y);
    return *this;
  }
  point(X - r, Y);
  point(X + r, Y);
  point(X, Y - r);
  point(X, Y + r);
  if (r == 1) return *this;
  const visible_offsets rows(Y, H);
  std::int64_t f = 1 - r, ddFy = -2 * r, x = 0, y = r;
  while (x < y) {
    if (y < rows.nearest || x > rows.farthest) break;
    if (f >= 0) {
      --y;
      ddFy += 2;
      f += ddFy;
    }
    ++x;
    f += 2 * x + 1;
    // When y drops just below the new x, the points mirror those of the previous pass. For r = 2,
    // (1, 2) is followed by (2, 1), which is already drawn.
    if (x != y + 1) {
      point(X - y, Y - x);
      point(X - y, Y + x);
      point(X + y, Y - x);
      point(X + y, Y + x);
      // On the diagonal, swapping x and y gives the same four points, so the second set is
      // skipped.
      if (x != y) {
        point(X - x, Y - y);
        point(X + x, Y + y);
        point(X + x, Y - y);
        point(X - x, Y + y);
      }
    }
  }
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::_draw_ellipse(int x0, int y0, float r1, float r2, float angle, const tc *color, float opacity,
                            unsigned int pattern) -> typename _drawing_pair<tc>::type {
  if (is_empty()) return *this;
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_ellipse(): Specified color is (null).", lumo_instance);
  if (r1 <= 0 || r2 <= 0) return draw_point(x0, y0, 0, color, opacity);
  // Rotation has no effect on equal radii, so whole ones take the integer circle; equal fractional
  // radii such as 2.5 go on below. Here pattern only chooses between filling (0) and outlining.
  if (r1 == r2 && r1 == std::floor(r1)) {
    const int radius = clamp_int(trunc64(std::floor(r1 + 0.5f)));
    return pattern ? draw_circle(x0, y0, radius, color, opacity, pattern) : draw_circle(x0, y0, radius, color, opacity);
  }
  const float theta = (float)(angle * 3.141592653589793 / 180), c = std::cos(theta), s = std::sin(theta);
  const float a1 = std::fabs(r1), a2 = std::fabs(r2), k1 = a1 - 0.5f, k2 = a2 - 0.5f, m = std::max(k1, k2);
  // A radius of 0.5 or less leaves no positive half axis, so a tiny divisor stands in for it.
  const double q1 = (double)m / (a1 > 0.5f ? (double)k1 : 0.000001), q2 = (double)m / (a2 > 0.5f ? (double)k2 : 0.000001);
  const float l1 = (float)(q1 * q1), l2 = (float)(q2 * q2);
  // The boundary is A x^2 + 2 C x y + B y^2 = m^2 around the centre, and yb is its largest y,
  // rounded. Radii 10.5 and 5.5 at angle 0 give m = 10, A = 1, B = 4, C = 0 and yb = 5.
  const float A = c * c * l1 + s * s * l2, B = s * s * l1 + c * c * l2, C = c * s * (l1 - l2);
  const std::int64_t yb = trunc64(std::sqrt(A * m * m / (A * B - C * C)) + 0.5f);
  const std::int64_t H = _height, Y0 = y0, X0 = x0;
  const std::int64_t first = std::max<std::int64_t>(Y0 - yb - 1, 0), last = std::min<std::int64_t>(Y0 + yb + 1, H - 1);
  if (first > last) return *this;
  const float nopacity = std::fabs(opacity), copacity = 1 - std::max(opacity, 0.0f);
  const std::uint64_t whd = (std::uint64_t)_width * _height * _depth;
  auto span = [&](std::int64_t a, std::int64_t b, std::int64_t y) {
    if (b >= 0 && a < (std::int64_t)_width)
      _draw_scanline(clamp_int(a), clamp_int(b), (int)y, color, opacity, 1.0f, nopacity, copacity, whd);
  };
  // Ends of the previous row, which the outline needs to join its edges; the first row takes
  // another branch and never reads these zeros.
  std::int64_t pl = 0, pr = 0;
  for (std::int64_t y = first; y <= last; ++y) {
    // Offsets are pulled half a pixel toward the centre row. D is the discriminant of the boundary
    // equation solved for x; where it is not positive, the span collapses around the slanted
    // centre line xc.
    const float Y = y < Y0 ? (float)(y - Y0) + 0.5f : (float)(y - Y0) - 0.5f;
    const float D = A * (m * m - Y * Y * B) + Y * Y * C * C, U = D > 0 ? std::sqrt(D) / A : 0.0f;
    const float xc = (float)X0 - Y * C / A;
    const std::int64_t xl = trunc64(std::floor(xc - U)), xr = trunc64(std::floor(xc + 1 + U));
    if (!pattern) {
      span(xl, xr, y);
    } else if (y == first) {
      // A visible top is closed with a full span; if the image edge cuts the ellipse, only its two
      // sides are drawn.
      if (Y0 - yb >= 0) span(xl, xr, y);
      else {
        span(xl, xl, y);
        span(xr, xr, y);
      }
    } else {
      // Each side covers the columns it moved across since the previous row, without the old
      // column, so flat parts stay connected. From pl = 10 to xl = 7 it draws 7 to 9.
      if (xl < pl) span(xl, pl - 1, y);
      else if (xl != pl) span(pl + 1, xl, y);
      else span(pl, pl, y);
      if (xr > pr) span(pr + 1, xr, y);
      else if (xr != pr) span(xr, pr - 1, y);
      else span(pr, pr, y);
      // Closes the bottom between the two sides; this row is not reached when the image ends above
      // it.
      if (y == Y0 + yb + 1) span(xl + 1, xr - 1, y);
    }
    pl = xl;
    pr = xr;
  }
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::draw_arrow(int x0, int y0, int x1, int y1, const tc *color, float opacity, float angle, float length,
                         unsigned int pattern) -> typename _drawing_byte<tc>::type {
  if (is_empty()) return *this;
  // The vector points from the tip (x1, y1) back to the tail, and is subtracted in 64 bits so that
  // distant ends cannot overflow int.
  const float u = (float)((std::int64_t)x0 - x1), v = (float)((std::int64_t)y0 - y1), q = u * u + v * v;
  if (!(q > 0)) return draw_point(x0, y0, 0, color, opacity);
  const float d = std::atan2(v, u);
  // A negative length is a percentage of the arrow's own length: -10 on a 200 pixel arrow gives a
  // head side of 20.
  const float L = length >= 0 ? length : -length * 0.01f * std::sqrt(q);
  // The angle lies on either side of the shaft, so the head opens by twice its value.
  const float a = (float)(angle * 3.141592653589793 / 180);
  const float cl = std::cos(d - a), sl = std::sin(d - a), cr = std::cos(d + a), sr = std::sin(d + a);
  const int hl = clamp_int(x1 + trunc64(L * cl)), vl = clamp_int(y1 + trunc64(L * sl)),
            hr = clamp_int(x1 + trunc64(L * cr)), vr = clamp_int(y1 + trunc64(L * sr));
  // The shaft stops near the middle of the head's base, computed with L + 1 so it ends slightly
  // behind it and barely blends under the head. For a tip at x = 100 pointing right, L = 10 and 30
  // degrees, the base is at 92 and the shaft ends at 91.
  const int xs = clamp_int(x1 + trunc64((L + 1) * (cl + cr)) / 2), ys = clamp_int(y1 + trunc64((L + 1) * (sl + sr)) / 2);
  return draw_line(x0, y0, xs, ys, color, opacity, pattern, true).draw_triangle(x1, y1, hl, vl, hr, vr, color, opacity);
}

#define LUMO_INSTANTIATE_CIRCLES_(T, tc)                                                                       \
  template Lumo<T> &Lumo<T>::draw_circle<tc>(int, int, int, const tc *, float);                               \
  template Lumo<T> &Lumo<T>::draw_circle<tc>(int, int, int, const tc *, float, unsigned int);                 \
  template Lumo<T> &Lumo<T>::_draw_ellipse<tc>(int, int, float, float, float, const tc *, float, unsigned int);
// The template bodies live in this source file, so a type pair not instantiated here fails at link
// time when used elsewhere.
LUMO_FOR_EACH_DRAWING_PAIR(LUMO_INSTANTIATE_CIRCLES_)
#undef LUMO_INSTANTIATE_CIRCLES_
template Lumo<unsigned char> &Lumo<unsigned char>::draw_arrow<unsigned char>(int, int, int, int, const unsigned char *,
                                                                             float, float, float, unsigned int);

}  // namespace lumo_library
