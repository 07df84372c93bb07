// Spans and the flat, depth-buffered and Gouraud triangles.
#include "lumo/draw/triangle_detail.h"

#include <cstring>

namespace lumo_library {
using lumo::draw::tri_side;
using lumo::draw::tri_vertex;

// Fills triangles with a single colour, optionally shaded by brightness and tested against a depth
// buffer. The public draw_triangle forms check their arguments, then the plain one goes to
// _draw_triangle, which walks the rows and fills each span itself or through _draw_scanline. The
// others go to shaded_triangle, which sets up vertices with the values they carry and lets
// fill_triangle visit the pixels one at a time. Both routes rest on walk_triangle, which sorts the
// vertices, clips the rows and obeys the calling thread's row window.
template<typename T>
template<typename tc>
auto Lumo<T>::_draw_scanline(int x0, int x1, int y, const tc *color, float opacity, float brightness,
                             float nopacity, float copacity, std::uint64_t whd) -> typename _drawing_pair<tc>::type {
  // Only the columns are clipped, so y must already be a row of the image. With a width of 100,
  // the ends -5 and 12 become 0 and 12, which is 13 pixels.
  const int first = std::max(x0, 0), last = std::min<std::int64_t>(x1, (std::int64_t)_width - 1);
  if (last < first) return *this;
  static const float maxval = lumo::draw::max_value<T, tc>();
  const std::uint64_t n = (std::uint64_t)(last - first + 1);
  T *p = _data + (std::uint64_t)first + (std::uint64_t)_width * (std::uint64_t)y;
  for (unsigned int c = 0; c < _spectrum; ++c, p += whd) {
    const float v = (float)color[c];
    // Below 1 the brightness scales the colour toward zero, and above 1 it mixes it with maxval:
    // 100 at 1.5 with a maxval of 255 gives 50 + 127.5 = 177.5. The formula expects 0 to 2, a
    // range _draw_triangle enforces before calling.
    const float value = brightness == 1 ? v : brightness < 1 ? v * brightness
                                                             : (2 - brightness) * v + (brightness - 1) * maxval;
    if (opacity >= 1) {
      const T t = lumo::value_cast<T>(value);
      // memset repeats a single byte, so it can stand in for the fill only where T is one byte
      // wide.
      if constexpr (sizeof(T) == 1) std::memset((void *)p, (int)t, n);
      else std::fill(p, p + n, t);
    } else {
      // The colour's share is the same along the span, so it is multiplied once per channel. At
      // opacity 0.25, a pixel of 200 under a value of 100 becomes 150 + 25 = 175.
      const float a = value * nopacity;
      for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>((float)p[i] * copacity + a);
    }
  }
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::_draw_triangle(int x0, int y0, int x1, int y1, int x2, int y2, const tc *color, float opacity,
                             float brightness) -> typename _drawing_pair<tc>::type {
  tri_vertex<0, 0> p[3] = {{x0, y0, {0}, {0}}, {x1, y1, {0}, {0}}, {x2, y2, {0}, {0}}};
  const float b = std::max(std::min(brightness, 2.0f), 0.0f);
  // A negative opacity adds instead of blending: -0.5 gives nopacity 0.5 and copacity 1, so the
  // pixel keeps its full value and gains half the colour.
  const float nopacity = std::fabs(opacity), copacity = 1 - std::max(opacity, 0.0f);
  const std::uint64_t whd = (std::uint64_t)_width * _height * _depth;
  // Opaque triangles of few channels store the same value all along each span: it is worked out
  // once per triangle, as the span would, and the spans are filled here without a call each (most
  // faces of a fine mesh are a few pixels wide).
  constexpr unsigned int few_channels = 4;
  static const float maxval = lumo::draw::max_value<T, tc>();
  // The channel limit also keeps the loop below within the bounds of plain, whose entries are set
  // and read only when this flag holds.
  const bool is_plain_fill = opacity >= 1 && _spectrum <= few_channels;
  T plain[few_channels];
  if (is_plain_fill)
    for (unsigned int c = 0; c < _spectrum; ++c) {
      const float v = (float)color[c];
      // This must stay the same formula as in _draw_scanline, or the shade of an opaque triangle
      // would depend on whether the image has more than four channels.
      plain[c] = lumo::value_cast<T>(b == 1 ? v : b < 1 ? v * b : (2 - b) * v + (b - 1) * maxval);
    }
  // The orientation has to wait for the first callback because walk_triangle sorts p in place, and
  // the product below is meant for the sorted order.
  bool is_negative = false, has_orientation = false;
  lumo::draw::walk_triangle(p, _height, [&](std::int64_t y, const tri_side<0, 0> &lng, const tri_side<0, 0> &sht) {
    // On the first row drawn, which a row window may place below the first row walked.
    if (!has_orientation) {
      has_orientation = true;
      // Orientation of the sorted vertices, in 128 bits: which side is each row's first end.
      const lumo::draw::wide_int o = (lumo::draw::wide_int)(p[1].x - p[0].x) * (p[2].y - p[0].y) -
                                     (lumo::draw::wide_int)(p[2].x - p[0].x) * (p[1].y - p[0].y);
      // For sorted vertices (0,0), (10,5), (0,10) the product is 100, so the long side is on the
      // left. With the middle vertex at (-10,5) it is -100 and the short side comes first.
      is_negative = o < 0;
    }
    const std::int64_t a = is_negative ? sht.x : lng.x, e = is_negative ? lng.x : sht.x;
    // The side order is fixed once per triangle, so a row whose rounded sides cross has a > e and
    // draws nothing, unlike walk_span, which orders the ends on each row. Passing this test also
    // guarantees that the clipped span below holds at least one pixel.
    if (a > e || e < 0 || a >= (std::int64_t)_width) return;
    if (is_plain_fill) {
      const std::int64_t first = std::max<std::int64_t>(a, 0), last = std::min<std::int64_t>(e, (std::int64_t)_width - 1);
      T *q = _data + (std::uint64_t)first + (std::uint64_t)_width * (std::uint64_t)y;
      for (unsigned int c = 0; c < _spectrum; ++c, q += whd)
        for (std::int64_t i = 0; i <= last - first; ++i) q[i] = plain[c];
      return;
    }
    _draw_scanline(lumo::draw::clamp_int(a), lumo::draw::clamp_int(e), (int)y, color, opacity, b, nopacity,
                   copacity, whd);
  });
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::draw_triangle(int x0, int y0, int x1, int y1, int x2, int y2, const tc *color, float opacity)
    -> typename _drawing_pair<tc>::type {
  // The empty test comes first, so a null colour throws only when there is something to draw on.
  if (is_empty()) return *this;
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_triangle(): Specified color is (null).", lumo_instance);
  return _draw_triangle(x0, y0, x1, y1, x2, y2, color, opacity, 1.0f);
}

namespace {
// The depth-buffered and Gouraud forms: per pixel depth test and level, ends ordered by x.
template<bool has_depth, bool has_levels, typename T, typename tc>
void shaded_triangle(Lumo<T> &img, Lumo<float> *zbuffer, const int (&x)[3], const int (&y)[3], const float (&z)[3],
                     const tc *color, const float (&brightness)[3], float opacity) {
  tri_vertex<has_levels ? 1 : 0, has_depth ? 1 : 0> p[3];
  for (int i = 0; i < 3; ++i) {
    // This call zeroes the integer values, so the level must be stored after it. Without depth,
    // the single float slot is just a placeholder set to 0.
    p[i] = lumo::draw::perspective_vertex<has_levels ? 1 : 0, has_depth ? 1 : 0>(x[i], y[i], z[i]);
    // Levels are integers from 0 to 512 with 256 as neutral, so a brightness of 0.5 becomes 128
    // and 1.5 becomes 384. They are then stepped linearly along the sides and spans.
    if constexpr (has_levels) p[i].iv[0] = lumo::draw::brightness_level(brightness[i]);
  }
  static const float maxval = lumo::draw::max_value<T, tc>();
  const float nopacity = std::fabs(opacity), copacity = 1 - std::max(opacity, 0.0f);
  const bool is_opaque = opacity >= 1;
  // Only the form without levels uses k, and its caller passes the same brightness for all three
  // vertices, so the first one is enough.
  const float k = std::max(std::min(brightness[0], 2.0f), 0.0f);
  const std::uint64_t whd = (std::uint64_t)img._width * img._height * img._depth;
  const unsigned int S = img._spectrum;
  // By the time this callback runs, fill_triangle has clipped the pixel and, with has_depth,
  // passed the depth test and stored the new 1/z. The depth is therefore replaced whatever the
  // opacity.
  lumo::draw::fill_triangle<has_depth>(img, zbuffer, p, [&](T *q, const std::int64_t *iv, const float *) {
    for (unsigned int c = 0; c < S; ++c, q += whd) {
      if constexpr (has_levels) {
        // With unsigned char for both types, level 384 on a colour of 100 gives (128 * 100 + 128 *
        // 255) / 256 = 177, the fraction being cut by integer division.
        const float e = lumo::draw::apply_level<T, tc>(iv[0], color[c]);
        if (is_opaque) *q = lumo::value_cast<T>(e);
        else if constexpr (std::is_same<T, unsigned char>::value)
          *q = lumo::value_cast<T>((float)lumo::value_cast<T>(e) * nopacity + (float)*q * copacity);
        else *q = lumo::value_cast<T>(e * nopacity + (float)*q * copacity);
      } else {
        const float v = (float)color[c];
        const float value = k == 1 ? v : k < 1 ? v * k : (2 - k) * v + (k - 1) * maxval;
        if (is_opaque) *q = lumo::value_cast<T>(value);
        else if (std::is_same<T, unsigned char>::value && k > 1)
          *q = lumo::value_cast<T>((float)*q * copacity + (float)lumo::value_cast<T>(value) * nopacity);
        else *q = lumo::value_cast<T>((float)*q * copacity + value * nopacity);
      }
    }
  });
}

}  // namespace

template<typename T>
template<typename tc>
auto Lumo<T>::draw_triangle(Lumo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2,
                            float z2, const tc *color, float opacity, float brightness)
    -> typename _drawing_pair<tc>::type {
  // One vertex with a depth of zero or less drops the whole triangle, since nothing here cuts it
  // at the viewer's plane. This also keeps 1/z positive at every vertex.
  if (is_empty() || z0 <= 0 || z1 <= 0 || z2 <= 0) return *this;
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_triangle(): Specified color is (null).", lumo_instance);
  lumo::draw::check_zbuffer(*this, zbuffer);
  const float b[3] = {brightness, brightness, brightness};
  shaded_triangle<true, false>(*this, &zbuffer, {x0, x1, x2}, {y0, y1, y2}, {z0, z1, z2}, color, b, opacity);
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::draw_triangle(int x0, int y0, int x1, int y1, int x2, int y2, const tc *color, float brightness0,
                            float brightness1, float brightness2, float opacity) -> typename _drawing_pair<tc>::type {
  if (is_empty()) return *this;
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_triangle(): Specified color is (null).", lumo_instance);
  // The depths of 1 are fillers: with has_depth false no 1/z is carried and the null depth buffer
  // is never dereferenced.
  shaded_triangle<false, true>(*this, nullptr, {x0, x1, x2}, {y0, y1, y2}, {1.0f, 1.0f, 1.0f}, color,
                               {brightness0, brightness1, brightness2}, opacity);
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::draw_triangle(Lumo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2,
                            float z2, const tc *color, float brightness0, float brightness1, float brightness2,
                            float opacity) -> typename _drawing_pair<tc>::type {
  if (is_empty() || z0 <= 0 || z1 <= 0 || z2 <= 0) return *this;
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_triangle(): Specified color is (null).", lumo_instance);
  lumo::draw::check_zbuffer(*this, zbuffer);
  // Both kinds of value travel together here, but the levels are interpolated linearly on screen
  // and are not corrected by 1/z.
  shaded_triangle<true, true>(*this, &zbuffer, {x0, x1, x2}, {y0, y1, y2}, {z0, z1, z2}, color,
                              {brightness0, brightness1, brightness2}, opacity);
  return *this;
}

// The two underscore helpers are instantiated along with the public forms, so other units can link
// to them as well. A new form needs its own entry here.
#define LUMO_INSTANTIATE_TRIANGLES_(T, tc)                                                                         \
  template Lumo<T> &Lumo<T>::_draw_scanline<tc>(int, int, int, const tc *, float, float, float, float,             \
                                                std::uint64_t);                                                    \
  template Lumo<T> &Lumo<T>::_draw_triangle<tc>(int, int, int, int, int, int, const tc *, float, float);           \
  template Lumo<T> &Lumo<T>::draw_triangle<tc>(int, int, int, int, int, int, const tc *, float);                   \
  template Lumo<T> &Lumo<T>::draw_triangle<tc>(Lumo<float> &, int, int, float, int, int, float, int, int, float,   \
                                               const tc *, float, float);                                          \
  template Lumo<T> &Lumo<T>::draw_triangle<tc>(int, int, int, int, int, int, const tc *, float, float, float,      \
                                               float);                                                             \
  template Lumo<T> &Lumo<T>::draw_triangle<tc>(Lumo<float> &, int, int, float, int, int, float, int, int, float,   \
                                               const tc *, float, float, float, float);
LUMO_FOR_EACH_DRAWING_PAIR(LUMO_INSTANTIATE_TRIANGLES_)
#undef LUMO_INSTANTIATE_TRIANGLES_

}  // namespace lumo_library
