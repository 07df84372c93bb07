// Points, boxes in one value or a colour, filled and outlined rectangles.
#include "lumo/draw/draw_detail.h"

#include <cstring>

namespace lumo_library {
using lumo::draw::opacity_rule;

namespace {
// One axis of a box: the first position and the count, from two corners in any order, clipped.
struct box_axis {
  // count is zero or negative when the box misses the axis. With size 10, corners 12 and -3 give
  // first 0 and count 10, while 12 and 15 give first 12 and count -2.
  std::int64_t first, count;
  box_axis(int a, int b, unsigned int size) {
    // 64 bits keep hi + 1 from overflowing when a corner is the largest int.
    const std::int64_t lo = std::min(a, b), hi = std::max(a, b);
    first = std::max<std::int64_t>(lo, 0);
    count = std::min<std::int64_t>(hi + 1, size) - first;
  }
};
}  // namespace

// Writes one value per channel, so color must hold _spectrum values. Points outside the image are
// skipped, and an empty image returns before the null check on color.
template<typename T>
template<typename tc>
auto Lumo<T>::draw_point(int x0, int y0, int z0, const tc *color, float opacity) -> typename _drawing_pair<tc>::type {
  if (is_empty()) return *this;
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_point(): Specified color is (null).", lumo_instance);
  if (x0 < 0 || y0 < 0 || z0 < 0 || x0 >= (int)_width || y0 >= (int)_height || z0 >= (int)_depth) return *this;
  const opacity_rule rule(opacity);
  const std::uint64_t whd = (std::uint64_t)_width * _height * _depth;
  // Offset in channel 0: in a 10 x 5 x 2 image, point (3,2,1) is at 3 + 10 * (2 + 5 * 1) = 73.
  T *p = _data + (std::uint64_t)x0 + (std::uint64_t)_width * ((std::uint64_t)y0 + (std::uint64_t)_height * z0);
  for (unsigned int c = 0; c < _spectrum; ++c, p += whd) rule.put(*p, color[c]);
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::_draw_box(int x0, int y0, int z0, int c0, int x1, int y1, int z1, int c1, const T value,
                            float opacity) {
  if (is_empty()) return *this;
  const box_axis bx(x0, x1, _width), by(y0, y1, _height), bz(z0, z1, _depth), bc(c0, c1, _spectrum);
  // After this test the first positions and counts lie within the image, so the loops need no
  // clipping.
  if (bx.count <= 0 || by.count <= 0 || bz.count <= 0 || bc.count <= 0) return *this;
  const opacity_rule rule(opacity);
  const std::uint64_t w = _width, wh = w * _height, whd = wh * _depth;
  for (std::int64_t c = 0; c < bc.count; ++c)
    for (std::int64_t z = 0; z < bz.count; ++z)
      for (std::int64_t y = 0; y < by.count; ++y) {
        T *const row = _data + (std::uint64_t)bx.first + w * (std::uint64_t)(by.first + y) +
                       wh * (std::uint64_t)(bz.first + z) + whd * (std::uint64_t)(bc.first + c);
        const std::uint64_t n = (std::uint64_t)bx.count;
        // A plain copy can fill the row at once; memset repeats a single byte and so serves only
        // one-byte types. Otherwise each pixel goes through the opacity rule.
        if (rule.is_copy) {
          if constexpr (sizeof(T) == 1) std::memset((void *)row, (int)value, n);
          else std::fill(row, row + n, value);
        } else {
          for (std::uint64_t i = 0; i < n; ++i) rule.put(row[i], value);
        }
      }
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::draw_rectangle(int x0, int y0, int z0, int x1, int y1, int z1, const tc *color, float opacity)
    -> typename _drawing_pair<tc>::type {
  if (is_empty()) return *this;
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_rectangle(): Specified color is (null).", lumo_instance);
  // One box per channel, with c as both channel bounds, because each channel has its own value.
  for (unsigned int c = 0; c < _spectrum; ++c)
    draw_rectangle(x0, y0, z0, (int)c, x1, y1, z1, (int)c, lumo::value_cast<T>(color[c]), opacity);
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::draw_rectangle(int x0, int y0, int x1, int y1, const tc *color, float opacity)
    -> typename _drawing_pair<tc>::type {
  if (is_empty()) return *this;
  return draw_rectangle(x0, y0, 0, x1, y1, lumo::draw::clamp_int((std::int64_t)_depth - 1), color, opacity);
}

template<typename T>
template<typename tc>
auto Lumo<T>::draw_rectangle(int x0, int y0, int x1, int y1, const tc *color, float opacity, unsigned int pattern)
    -> typename _drawing_pair<tc>::type {
  if (is_empty()) return *this;
  // With equal x or y the rectangle is a single segment; drawing four sides would cover its pixels
  // more than once.
  if (y0 == y1 || x0 == x1) return draw_line(x0, y0, x1, y1, color, opacity, pattern, true);
  const int nx0 = std::min(x0, x1), nx1 = std::max(x0, x1), ny0 = std::min(y0, y1), ny1 = std::max(y0, y1);
  // Two rows leave nothing between them: the vertical sides would run from ny0 + 1 back to ny1 - 1
  // and draw on both rows again.
  if (ny1 == ny0 + 1)
    return draw_line(nx0, ny0, nx1, ny0, color, opacity, pattern, true)
        .draw_line(nx1, ny1, nx0, ny1, color, opacity, pattern, false);
  // The vertical sides leave out the corner rows, so a corner is not blended twice: for rows 2 to
  // 6 they cover 3 to 5. The sides follow the outline in one direction, and only the first
  // restarts the pattern, so the dashes run on round the corners.
  return draw_line(nx0, ny0, nx1, ny0, color, opacity, pattern, true)
      .draw_line(nx1, ny0 + 1, nx1, ny1 - 1, color, opacity, pattern, false)
      .draw_line(nx1, ny1, nx0, ny1, color, opacity, pattern, false)
      .draw_line(nx0, ny1 - 1, nx0, ny0 + 1, color, opacity, pattern, false);
}

#define LUMO_INSTANTIATE_POINTS_(T, tc)                                                                  \
  template Lumo<T> &Lumo<T>::draw_point<tc>(int, int, int, const tc *, float);                          \
  template Lumo<T> &Lumo<T>::draw_rectangle<tc>(int, int, int, int, int, int, const tc *, float);       \
  template Lumo<T> &Lumo<T>::draw_rectangle<tc>(int, int, int, int, const tc *, float);                 \
  template Lumo<T> &Lumo<T>::draw_rectangle<tc>(int, int, int, int, const tc *, float, unsigned int);
LUMO_FOR_EACH_DRAWING_PAIR(LUMO_INSTANTIATE_POINTS_)
#undef LUMO_INSTANTIATE_POINTS_
template Lumo<float> &Lumo<float>::_draw_box(int, int, int, int, int, int, int, int, const float, float);
template Lumo<unsigned char> &Lumo<unsigned char>::_draw_box(int, int, int, int, int, int, int, int,
                                                             const unsigned char, float);

}  // namespace lumo_library
