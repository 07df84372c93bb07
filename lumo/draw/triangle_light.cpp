// Light-textured (Phong) triangles: a colour or a perspective-correct texel scaled by a light texture.
#include "lumo/draw/triangle_detail.h"

namespace lumo_library {
using lumo::draw::clamp_int;
using lumo::draw::trunc64;

namespace {
// The fill after the checks: light positions walked by integer steppers (never perspective
// corrected), 1/z and the texel positions by their float increments.
template<bool has_depth, bool has_texture, typename T, typename tc>
void light_fill(Lumo<T> &img, Lumo<float> *zbuffer, const int (&x)[3], const int (&y)[3], const float (&z)[3],
                const tc *color, const Lumo<tc> *texture, const int (&tx)[3], const int (&ty)[3],
                const Lumo<float> &light, const int (&lx)[3], const int (&ly)[3], float opacity) {
  // The float values carried per vertex: 1/z, tx/z and ty/z with a texture, 1/z alone for a depth
  // test without one, and none for a flat colour without depth. The two integers beside them are
  // the light position.
  constexpr unsigned int NF = has_texture ? 3 : has_depth ? 1 : 0;
  lumo::draw::tri_vertex<2, NF> p[3];
  for (int i = 0; i < 3; ++i) {
    p[i] = lumo::draw::perspective_vertex<2, NF>(x[i], y[i], z[i], tx[i], ty[i]);
    // The light position goes in as plain integers, not divided by z, so it runs linearly across
    // the screen even where the texel position is perspective-correct.
    p[i].iv[0] = lx[i];
    p[i].iv[1] = ly[i];
  }
  // Static inside a template, so it is computed once for each combination of template arguments.
  static const float maxval = lumo::draw::max_value<T, tc>();
  // An opacity of 0.25 gives w = 0.25 and r = 0.75, a usual blend. A negative one adds to the
  // pixel instead: -0.5 gives w = 0.5 and r = 1, so the old value is kept whole and half the new
  // one goes on top.
  const float w = std::fabs(opacity), r = 1 - std::max(opacity, 0.0f);
  const bool is_opaque = opacity >= 1;
  // Distance between two channels of the same pixel, as channels are stored one whole volume after
  // another. The cast comes first so that the product is made in 64 bits.
  const std::uint64_t whd = (std::uint64_t)img._width * img._height * img._depth;
  const unsigned int S = img._spectrum;
  // Two channels beyond those of the image act as a bump map: for a 3-channel image, a texture of
  // 5 or more uses channels 3 and 4 to shift the light position. has_texture is tested first
  // because texture is null in the colour fills.
  const bool is_displaced = has_texture && texture->_spectrum >= S + 2;
  lumo::draw::fill_triangle<has_depth>(img, zbuffer, p, [&](T *q, const std::int64_t *iv, const float *fv) {
    int u = 0, v = 0;
    std::int64_t px = iv[0], py = iv[1];
    if constexpr (has_texture) {
      lumo::draw::perspective_texel(fv, u, v);
      if (is_displaced) {
        // 128 is the neutral value: a texel of 138 moves the light position by -10, one of 118 by
        // +10. The texel must be known by now, so this follows perspective_texel.
        px += 128 - trunc64(texture->_atXY(u, v, 0, (int)S));
        py += 128 - trunc64(texture->_atXY(u, v, 0, (int)S + 1));
      }
    }
    // Narrowed to int after the displacement, so the sums above are made in 64 bits.
    const int lu = clamp_int(px), lv = clamp_int(py);
    for (unsigned int c = 0; c < S; ++c, q += whd) {
      const float l = light._atXY(lu, lv, 0, (int)c);
      float k;
      if constexpr (has_texture) k = (float)texture->_atXY(u, v, 0, (int)c);
      else k = (float)color[c];
      // Light below 1 darkens: l = 0.5 turns 200 into 100. From 1 to 2 it fades toward maxval:
      // with maxval at 255, l = 1.5 turns 100 into 50 + 127.5 = 177.5, and l = 2 gives 255
      // whatever k is. Both formulas give k at l = 1, so there is no step between them.
      const float shaded = l < 1 ? l * k : (2 - l) * k + (l - 1) * maxval;
      if (is_opaque) *q = lumo::value_cast<T>(shaded);
      else if constexpr (std::is_same<T, unsigned char>::value)
        *q = lumo::value_cast<T>((float)lumo::value_cast<T>(shaded) * w + (float)*q * r);
      else *q = lumo::value_cast<T>(shaded * w + (float)*q * r);
    }
  });
}
}  // namespace

// Flat colour without depth. An empty image returns before the null check, so a null colour throws
// only when there is something to draw on.
template<typename T>
template<typename tc>
auto Lumo<T>::draw_triangle(int x0, int y0, int x1, int y1, int x2, int y2, const tc *color, const Lumo<float> &light,
                            int lx0, int ly0, int lx1, int ly1, int lx2, int ly2, float opacity)
    -> typename _drawing_pair<tc>::type {
  if (is_empty()) return *this;
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_triangle(): Specified color is (null).", lumo_instance);
  lumo::draw::check_texture(*this, light, "light texture");
  // Light that shares memory with this image would be read back after pixels had been painted over
  // it. The call is repeated with a copy that owns its data, which no longer overlaps, so the
  // recursion stops there.
  if (lumo::draw::buffers_overlap(*this, light))
    return draw_triangle(x0, y0, x1, y1, x2, y2, color, Lumo<float>(light, false), lx0, ly0, lx1, ly1, lx2, ly2,
                         opacity);
  // The z values of 1 and the zero texel positions are fillers: with both flags false, NF is 0 and
  // no float is walked.
  light_fill<false, false>(*this, nullptr, {x0, x1, x2}, {y0, y1, y2}, {1.0f, 1.0f, 1.0f}, color,
                           (const Lumo<tc> *)nullptr, {0, 0, 0}, {0, 0, 0}, light, {lx0, lx1, lx2}, {ly0, ly1, ly2},
                           opacity);
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::draw_triangle(Lumo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2,
                            float z2, const tc *color, const Lumo<float> &light, int lx0, int ly0, int lx1, int ly1,
                            int lx2, int ly2, float opacity) -> typename _drawing_pair<tc>::type {
  // Depths must be above 0 because the fill works on 1/z. One vertex at or behind 0 drops the
  // whole triangle, without clipping and before any argument is checked.
  if (is_empty() || z0 <= 0 || z1 <= 0 || z2 <= 0) return *this;
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_triangle(): Specified color is (null).", lumo_instance);
  lumo::draw::check_texture(*this, light, "light texture");
  lumo::draw::check_zbuffer(*this, zbuffer);
  if (lumo::draw::buffers_overlap(*this, light))
    return draw_triangle(zbuffer, x0, y0, z0, x1, y1, z1, x2, y2, z2, color, Lumo<float>(light, false), lx0, ly0, lx1,
                         ly1, lx2, ly2, opacity);
  light_fill<true, false>(*this, &zbuffer, {x0, x1, x2}, {y0, y1, y2}, {z0, z1, z2}, color, (const Lumo<tc> *)nullptr,
                          {0, 0, 0}, {0, 0, 0}, light, {lx0, lx1, lx2}, {ly0, ly1, ly2}, opacity);
  return *this;
}

// Textured without a z-buffer. The depths are still required, as they drive the perspective
// correction.
template<typename T>
template<typename tc>
auto Lumo<T>::draw_triangle(int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2, float z2,
                            const Lumo<tc> &texture, int tx0, int ty0, int tx1, int ty1, int tx2, int ty2,
                            const Lumo<float> &light, int lx0, int ly0, int lx1, int ly1, int lx2, int ly2,
                            float opacity) -> typename _drawing_pair<tc>::type {
  if (is_empty() || z0 <= 0 || z1 <= 0 || z2 <= 0) return *this;
  lumo::draw::check_texture(*this, texture, "texture");
  lumo::draw::check_texture(*this, light, "light texture");
  // The two overlaps are resolved one at a time. If both images share memory with this one, the
  // first repeat owns its texture and then copies the light in a second repeat.
  if (lumo::draw::buffers_overlap(*this, texture))
    return draw_triangle(x0, y0, z0, x1, y1, z1, x2, y2, z2, Lumo<tc>(texture, false), tx0, ty0, tx1, ty1, tx2, ty2,
                         light, lx0, ly0, lx1, ly1, lx2, ly2, opacity);
  if (lumo::draw::buffers_overlap(*this, light))
    return draw_triangle(x0, y0, z0, x1, y1, z1, x2, y2, z2, texture, tx0, ty0, tx1, ty1, tx2, ty2,
                         Lumo<float>(light, false), lx0, ly0, lx1, ly1, lx2, ly2, opacity);
  light_fill<false, true>(*this, nullptr, {x0, x1, x2}, {y0, y1, y2}, {z0, z1, z2}, (const tc *)nullptr, &texture,
                          {tx0, tx1, tx2}, {ty0, ty1, ty2}, light, {lx0, lx1, lx2}, {ly0, ly1, ly2}, opacity);
  return *this;
}

// Textured and depth-tested: the same steps as the overload above, with the z-buffer checked
// before either texture is looked at or copied.
template<typename T>
template<typename tc>
auto Lumo<T>::draw_triangle(Lumo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2,
                            float z2, const Lumo<tc> &texture, int tx0, int ty0, int tx1, int ty1, int tx2, int ty2,
                            const Lumo<float> &light, int lx0, int ly0, int lx1, int ly1, int lx2, int ly2,
                            float opacity) -> typename _drawing_pair<tc>::type {
  if (is_empty() || z0 <= 0 || z1 <= 0 || z2 <= 0) return *this;
  lumo::draw::check_zbuffer(*this, zbuffer);
  lumo::draw::check_texture(*this, texture, "texture");
  lumo::draw::check_texture(*this, light, "light texture");
  if (lumo::draw::buffers_overlap(*this, texture))
    return draw_triangle(zbuffer, x0, y0, z0, x1, y1, z1, x2, y2, z2, Lumo<tc>(texture, false), tx0, ty0, tx1, ty1,
                         tx2, ty2, light, lx0, ly0, lx1, ly1, lx2, ly2, opacity);
  if (lumo::draw::buffers_overlap(*this, light))
    return draw_triangle(zbuffer, x0, y0, z0, x1, y1, z1, x2, y2, z2, texture, tx0, ty0, tx1, ty1, tx2, ty2,
                         Lumo<float>(light, false), lx0, ly0, lx1, ly1, lx2, ly2, opacity);
  light_fill<true, true>(*this, &zbuffer, {x0, x1, x2}, {y0, y1, y2}, {z0, z1, z2}, (const tc *)nullptr, &texture,
                         {tx0, tx1, tx2}, {ty0, ty1, ty2}, light, {lx0, lx1, lx2}, {ly0, ly1, ly2}, opacity);
  return *this;
}

// The template bodies live in this source file, so other units can link only to what is
// instantiated here. The four signatures must match the four overloads above; a changed parameter
// list has to be changed here too.
#define LUMO_INSTANTIATE_LIGHT_TRIANGLES_(T, tc)                                                                  \
  template Lumo<T> &Lumo<T>::draw_triangle<tc>(int, int, int, int, int, int, const tc *, const Lumo<float> &, int, \
                                               int, int, int, int, int, float);                                    \
  template Lumo<T> &Lumo<T>::draw_triangle<tc>(Lumo<float> &, int, int, float, int, int, float, int, int, float,    \
                                               const tc *, const Lumo<float> &, int, int, int, int, int, int, float); \
  template Lumo<T> &Lumo<T>::draw_triangle<tc>(int, int, float, int, int, float, int, int, float, const Lumo<tc> &, \
                                               int, int, int, int, int, int, const Lumo<float> &, int, int, int,   \
                                               int, int, int, float);                                              \
  template Lumo<T> &Lumo<T>::draw_triangle<tc>(Lumo<float> &, int, int, float, int, int, float, int, int, float,    \
                                               const Lumo<tc> &, int, int, int, int, int, int,                     \
                                               const Lumo<float> &, int, int, int, int, int, int, float);
LUMO_FOR_EACH_DRAWING_PAIR(LUMO_INSTANTIATE_LIGHT_TRIANGLES_)
#undef LUMO_INSTANTIATE_LIGHT_TRIANGLES_

}  // namespace lumo_library
