// Textured triangles with perspective correction: plain, z-buffered, Gouraud and z-buffered Gouraud.
#include "lumo/draw/triangle_detail.h"

namespace lumo_library {
using lumo::draw::clamp_int;
using lumo::draw::trunc64;

namespace {
template<typename T, typename tc>
void check_triangle_texture(const Lumo<T> &img, const Lumo<tc> &texture) {
  if (texture._depth > 1 || texture._spectrum < img._spectrum)
    throw LumoArgumentException(LUMO_INSTANCE "draw_triangle(): Invalid specified texture (%u,%u,%u,%u,%p).",
                                img._width, img._height, img._depth, img._spectrum, (void *)img._data,
                                img._is_shared ? "" : "non-", Lumo<T>::pixel_type(), texture._width,
                                texture._height, texture._depth, texture._spectrum, (void *)texture._data);
}

template<typename T>
void check_triangle_zbuffer(const Lumo<T> &img, const Lumo<float> &zbuffer) {
  if (zbuffer._width != img._width || zbuffer._height != img._height)
    throw LumoArgumentException(LUMO_INSTANCE
                                "draw_triangle(): Instance and specified Z-buffer (%u,%u,%u,%u,%p) have different "
                                "dimensions.",
                                img._width, img._height, img._depth, img._spectrum, (void *)img._data,
                                img._is_shared ? "" : "non-", Lumo<T>::pixel_type(), zbuffer._width, zbuffer._height,
                                zbuffer._depth, zbuffer._spectrum, (void *)zbuffer._data);
}

// The fill after the checks: 1/z, tx/z and ty/z walked along the sides and spans, the texel
// recovered per pixel through the reciprocal of its 1/z.
template<bool has_depth, bool has_levels, typename T, typename tc>
void texture_fill(Lumo<T> &img, Lumo<float> *zbuffer, const int (&x)[3], const int (&y)[3], const float (&z)[3],
                  const Lumo<tc> &texture, const int (&tx)[3], const int (&ty)[3], const float (&brightness)[3],
                  float opacity) {
  typedef lumo::draw::tri_vertex<has_levels ? 1 : 0, 3> vertex;
  vertex p[3];
  for (int i = 0; i < 3; ++i) {
    p[i].x = x[i];
    p[i].y = y[i];
    p[i].iv[0] = has_levels ? lumo::draw::brightness_level(brightness[i]) : 0;
    p[i].fv[0] = 1 / z[i];
    p[i].fv[1] = (float)tx[i] * p[i].fv[0];
    p[i].fv[2] = (float)ty[i] * p[i].fv[0];
  }
  static const float maxval = lumo::draw::max_value<T, tc>();
  const float w = std::fabs(opacity), r = 1 - std::max(opacity, 0.0f);
  const bool is_opaque = opacity >= 1;
  const float k = std::max(std::min(brightness[0], 2.0f), 0.0f);
  const std::int64_t W = img._width;
  const std::uint64_t whd = (std::uint64_t)img._width * img._height * img._depth;
  const unsigned int S = img._spectrum;
  lumo::draw::walk_triangle(p, img._height, [&](std::int64_t row, const auto &lng, const auto &sht) {
    T *const line = img._data + (std::uint64_t)W * (std::uint64_t)row;
    float *const zline = has_depth ? zbuffer->_data + (std::uint64_t)W * (std::uint64_t)row : nullptr;
    lumo::draw::walk_span(lng, sht, W, [&](std::int64_t col, const std::int64_t *iv, const float *fv) {
      if constexpr (has_depth) {
        if (fv[0] < zline[col]) return;
        zline[col] = fv[0];
      }
      const float inverse = 1 / fv[0];
      const int u = clamp_int(trunc64(fv[1] * inverse)), v = clamp_int(trunc64(fv[2] * inverse));
      T *q = line + col;
      for (unsigned int c = 0; c < S; ++c, q += whd) {
        const tc t = texture._atXY(u, v, 0, (int)c);
        if constexpr (has_levels) {
          const T e = lumo::value_cast<T>(lumo::draw::apply_level<T, tc>(iv[0], t));
          *q = is_opaque ? e : lumo::value_cast<T>((float)e * w + (float)*q * r);
        } else {
          const float tv = (float)t;
          if (k == 1) *q = is_opaque ? lumo::value_cast<T>(tv) : lumo::value_cast<T>(tv * w + (float)*q * r);
          else if (k < 1) *q = is_opaque ? lumo::value_cast<T>(tv * k) : lumo::value_cast<T>(tv * (k * w) + (float)*q * r);
          else {
            const float e = tv * (2 - k) + maxval * (k - 1);
            *q = is_opaque ? lumo::value_cast<T>(e) : lumo::value_cast<T>((float)lumo::value_cast<T>(e) * w + (float)*q * r);
          }
        }
      }
    });
  });
}
}  // namespace

template<typename T>
template<typename tc>
auto Lumo<T>::draw_triangle(int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2, float z2,
                            const Lumo<tc> &texture, int tx0, int ty0, int tx1, int ty1, int tx2, int ty2,
                            float opacity, float brightness) -> typename _drawing_pair<tc>::type {
  if (is_empty() || z0 <= 0 || z1 <= 0 || z2 <= 0) return *this;
  check_triangle_texture(*this, texture);
  if (lumo::draw::buffers_overlap(*this, texture))
    return draw_triangle(x0, y0, z0, x1, y1, z1, x2, y2, z2, Lumo<tc>(texture, false), tx0, ty0, tx1, ty1, tx2, ty2,
                         opacity, brightness);
  texture_fill<false, false>(*this, nullptr, {x0, x1, x2}, {y0, y1, y2}, {z0, z1, z2}, texture, {tx0, tx1, tx2},
                             {ty0, ty1, ty2}, {brightness, brightness, brightness}, opacity);
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::draw_triangle(Lumo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2,
                            float z2, const Lumo<tc> &texture, int tx0, int ty0, int tx1, int ty1, int tx2, int ty2,
                            float opacity, float brightness) -> typename _drawing_pair<tc>::type {
  if (is_empty() || z0 <= 0 || z1 <= 0 || z2 <= 0) return *this;
  check_triangle_zbuffer(*this, zbuffer);
  check_triangle_texture(*this, texture);
  if (lumo::draw::buffers_overlap(*this, texture))
    return draw_triangle(zbuffer, x0, y0, z0, x1, y1, z1, x2, y2, z2, Lumo<tc>(texture, false), tx0, ty0, tx1, ty1,
                         tx2, ty2, opacity, brightness);
  texture_fill<true, false>(*this, &zbuffer, {x0, x1, x2}, {y0, y1, y2}, {z0, z1, z2}, texture, {tx0, tx1, tx2},
                            {ty0, ty1, ty2}, {brightness, brightness, brightness}, opacity);
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::draw_triangle(int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2, float z2,
                            const Lumo<tc> &texture, int tx0, int ty0, int tx1, int ty1, int tx2, int ty2,
                            float brightness0, float brightness1, float brightness2, float opacity)
    -> typename _drawing_pair<tc>::type {
  if (is_empty() || z0 <= 0 || z1 <= 0 || z2 <= 0) return *this;
  check_triangle_texture(*this, texture);
  if (lumo::draw::buffers_overlap(*this, texture))
    return draw_triangle(x0, y0, z0, x1, y1, z1, x2, y2, z2, Lumo<tc>(texture, false), tx0, ty0, tx1, ty1, tx2, ty2,
                         brightness0, brightness1, brightness2, opacity);
  texture_fill<false, true>(*this, nullptr, {x0, x1, x2}, {y0, y1, y2}, {z0, z1, z2}, texture, {tx0, tx1, tx2},
                            {ty0, ty1, ty2}, {brightness0, brightness1, brightness2}, opacity);
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::draw_triangle(Lumo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2,
                            float z2, const Lumo<tc> &texture, int tx0, int ty0, int tx1, int ty1, int tx2, int ty2,
                            float brightness0, float brightness1, float brightness2, float opacity)
    -> typename _drawing_pair<tc>::type {
  if (is_empty() || z0 <= 0 || z1 <= 0 || z2 <= 0) return *this;
  check_triangle_zbuffer(*this, zbuffer);
  check_triangle_texture(*this, texture);
  if (lumo::draw::buffers_overlap(*this, texture))
    return draw_triangle(zbuffer, x0, y0, z0, x1, y1, z1, x2, y2, z2, Lumo<tc>(texture, false), tx0, ty0, tx1, ty1,
                         tx2, ty2, brightness0, brightness1, brightness2, opacity);
  texture_fill<true, true>(*this, &zbuffer, {x0, x1, x2}, {y0, y1, y2}, {z0, z1, z2}, texture, {tx0, tx1, tx2},
                           {ty0, ty1, ty2}, {brightness0, brightness1, brightness2}, opacity);
  return *this;
}

#define LUMO_INSTANTIATE_TEXTURED_TRIANGLES_(T, tc)                                                               \
  template Lumo<T> &Lumo<T>::draw_triangle<tc>(int, int, float, int, int, float, int, int, float, const Lumo<tc> &, \
                                               int, int, int, int, int, int, float, float);                        \
  template Lumo<T> &Lumo<T>::draw_triangle<tc>(Lumo<float> &, int, int, float, int, int, float, int, int, float,    \
                                               const Lumo<tc> &, int, int, int, int, int, int, float, float);      \
  template Lumo<T> &Lumo<T>::draw_triangle<tc>(int, int, float, int, int, float, int, int, float, const Lumo<tc> &, \
                                               int, int, int, int, int, int, float, float, float, float);          \
  template Lumo<T> &Lumo<T>::draw_triangle<tc>(Lumo<float> &, int, int, float, int, int, float, int, int, float,    \
                                               const Lumo<tc> &, int, int, int, int, int, int, float, float, float, \
                                               float);
LUMO_FOR_EACH_DRAWING_PAIR(LUMO_INSTANTIATE_TEXTURED_TRIANGLES_)
#undef LUMO_INSTANTIATE_TEXTURED_TRIANGLES_

}  // namespace lumo_library
