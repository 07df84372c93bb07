// Textured triangles with perspective correction: plain, z-buffered, Gouraud and z-buffered Gouraud.
#include "lumo/draw/triangle_detail.h"

namespace lumo_library {

namespace {
// The fill after the checks: 1/z, tx/z and ty/z walked along the sides and spans, the texel
// recovered per pixel through the reciprocal of its 1/z.
template<bool has_depth, bool has_levels, typename T, typename tc>
void texture_fill(Lumo<T> &img, Lumo<float> *zbuffer, const int (&x)[3], const int (&y)[3], const float (&z)[3],
                  const Lumo<tc> &texture, const int (&tx)[3], const int (&ty)[3], const float (&brightness)[3],
                  float opacity) {
  // One integer is carried only for Gouraud shading. The three floats are needed in every variant,
  // since the texel position comes from them.
  lumo::draw::tri_vertex<has_levels ? 1 : 0, 3> p[3];
  for (int i = 0; i < 3; ++i) {
    p[i] = lumo::draw::perspective_vertex<has_levels ? 1 : 0, 3>(x[i], y[i], z[i], tx[i], ty[i]);
    // The brightness becomes an integer level so that it can be walked by the integer steppers; it
    // is not divided by z, so its shading is linear on the screen.
    if constexpr (has_levels) p[i].iv[0] = lumo::draw::brightness_level(brightness[i]);
  }
  static const float maxval = lumo::draw::max_value<T, tc>();
  // Weights of the new and old values: 0.5 mixes them half and half, while -1 gives w = 1 and r =
  // 1 and so adds the texel to the untouched pixel.
  const float w = std::fabs(opacity), r = 1 - std::max(opacity, 0.0f);
  const bool is_opaque = opacity >= 1;
  // Flat brightness, held within 0 to 2. Reading the first entry is enough because the flat
  // overloads pass the same value three times; with levels, k is not used.
  const float k = std::max(std::min(brightness[0], 2.0f), 0.0f);
  const std::uint64_t whd = (std::uint64_t)img._width * img._height * img._depth;
  const unsigned int S = img._spectrum;
  lumo::draw::fill_triangle<has_depth>(img, zbuffer, p, [&](T *q, const std::int64_t *iv, const float *fv) {
    int u, v;
    // Done once per pixel, outside the channel loop, as all channels share the same texel
    // position.
    lumo::draw::perspective_texel(fv, u, v);
    for (unsigned int c = 0; c < S; ++c, q += whd) {
      const tc t = texture._atXY(u, v, 0, (int)c);
      if constexpr (has_levels) {
        // The shaded texel is cast to T before blending, so an opaque and a blended draw start
        // from the same value.
        const T e = lumo::value_cast<T>(lumo::draw::apply_level<T, tc>(iv[0], t));
        *q = is_opaque ? e : lumo::value_cast<T>((float)e * w + (float)*q * r);
      } else {
        const float tv = (float)t;
        // The exact comparison is sound: a brightness of 1 passes through the clamp unchanged.
        // Below 1, brightness and opacity merge into one weight: k = 0.5 with w = 0.5 takes a
        // quarter of the texel, so 200 adds 50 to the old pixel's share.
        if (k == 1) *q = is_opaque ? lumo::value_cast<T>(tv) : lumo::value_cast<T>(tv * w + (float)*q * r);
        else if (k < 1) *q = is_opaque ? lumo::value_cast<T>(tv * k) : lumo::value_cast<T>(tv * (k * w) + (float)*q * r);
        else {
          // Above 1 the texel fades toward maxval: with maxval at 255, k = 1.5 turns 100 into 50 +
          // 127.5 = 177.5, and k = 2 gives 255 for any texel. Unlike the two cases above, the
          // result is cast to T before it is blended.
          const float e = tv * (2 - k) + maxval * (k - 1);
          *q = is_opaque ? lumo::value_cast<T>(e) : lumo::value_cast<T>((float)lumo::value_cast<T>(e) * w + (float)*q * r);
        }
      }
    }
  });
}
}  // namespace

// Flat brightness without depth. Here opacity comes before brightness, whereas the Gouraud
// overloads take their three brightnesses first and opacity last; all are floats, so the compiler
// will not notice a swap.
template<typename T>
template<typename tc>
auto Lumo<T>::draw_triangle(int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2, float z2,
                            const Lumo<tc> &texture, int tx0, int ty0, int tx1, int ty1, int tx2, int ty2,
                            float opacity, float brightness) -> typename _drawing_pair<tc>::type {
  // A depth at or below 0 has no usable 1/z, so such a triangle is skipped whole and the image is
  // returned unchanged, even if the texture would fail its check.
  if (is_empty() || z0 <= 0 || z1 <= 0 || z2 <= 0) return *this;
  lumo::draw::check_texture(*this, texture, "texture");
  // When the texture is this image or part of it, texels could be painted over before they are
  // sampled. The repeat works from a separate copy and passes this test.
  if (lumo::draw::buffers_overlap(*this, texture))
    return draw_triangle(x0, y0, z0, x1, y1, z1, x2, y2, z2, Lumo<tc>(texture, false), tx0, ty0, tx1, ty1, tx2, ty2,
                         opacity, brightness);
  // Repeating the brightness lets flat and Gouraud shading share one fill; has_levels = false
  // makes it read the first entry alone.
  texture_fill<false, false>(*this, nullptr, {x0, x1, x2}, {y0, y1, y2}, {z0, z1, z2}, texture, {tx0, tx1, tx2},
                             {ty0, ty1, ty2}, {brightness, brightness, brightness}, opacity);
  return *this;
}

// Flat brightness with a depth test; the z-buffer goes on by reference through the repeat below,
// so the caller's own buffer is the one used.
template<typename T>
template<typename tc>
auto Lumo<T>::draw_triangle(Lumo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2,
                            float z2, const Lumo<tc> &texture, int tx0, int ty0, int tx1, int ty1, int tx2, int ty2,
                            float opacity, float brightness) -> typename _drawing_pair<tc>::type {
  if (is_empty() || z0 <= 0 || z1 <= 0 || z2 <= 0) return *this;
  lumo::draw::check_zbuffer(*this, zbuffer);
  lumo::draw::check_texture(*this, texture, "texture");
  if (lumo::draw::buffers_overlap(*this, texture))
    return draw_triangle(zbuffer, x0, y0, z0, x1, y1, z1, x2, y2, z2, Lumo<tc>(texture, false), tx0, ty0, tx1, ty1,
                         tx2, ty2, opacity, brightness);
  texture_fill<true, false>(*this, &zbuffer, {x0, x1, x2}, {y0, y1, y2}, {z0, z1, z2}, texture, {tx0, tx1, tx2},
                            {ty0, ty1, ty2}, {brightness, brightness, brightness}, opacity);
  return *this;
}

// Gouraud shading without depth: a brightness per vertex, told apart from the flat overload by its
// four trailing floats instead of two.
template<typename T>
template<typename tc>
auto Lumo<T>::draw_triangle(int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2, float z2,
                            const Lumo<tc> &texture, int tx0, int ty0, int tx1, int ty1, int tx2, int ty2,
                            float brightness0, float brightness1, float brightness2, float opacity)
    -> typename _drawing_pair<tc>::type {
  if (is_empty() || z0 <= 0 || z1 <= 0 || z2 <= 0) return *this;
  lumo::draw::check_texture(*this, texture, "texture");
  if (lumo::draw::buffers_overlap(*this, texture))
    return draw_triangle(x0, y0, z0, x1, y1, z1, x2, y2, z2, Lumo<tc>(texture, false), tx0, ty0, tx1, ty1, tx2, ty2,
                         brightness0, brightness1, brightness2, opacity);
  // With has_levels true, the three brightnesses become vertex levels and are interpolated, so the
  // flat factor k plays no part.
  texture_fill<false, true>(*this, nullptr, {x0, x1, x2}, {y0, y1, y2}, {z0, z1, z2}, texture, {tx0, tx1, tx2},
                            {ty0, ty1, ty2}, {brightness0, brightness1, brightness2}, opacity);
  return *this;
}

// Gouraud shading with a depth test. The checks run in the order of the flat z-buffered overload,
// and the texture is copied only after they have passed.
template<typename T>
template<typename tc>
auto Lumo<T>::draw_triangle(Lumo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2,
                            float z2, const Lumo<tc> &texture, int tx0, int ty0, int tx1, int ty1, int tx2, int ty2,
                            float brightness0, float brightness1, float brightness2, float opacity)
    -> typename _drawing_pair<tc>::type {
  if (is_empty() || z0 <= 0 || z1 <= 0 || z2 <= 0) return *this;
  lumo::draw::check_zbuffer(*this, zbuffer);
  lumo::draw::check_texture(*this, texture, "texture");
  if (lumo::draw::buffers_overlap(*this, texture))
    return draw_triangle(zbuffer, x0, y0, z0, x1, y1, z1, x2, y2, z2, Lumo<tc>(texture, false), tx0, ty0, tx1, ty1,
                         tx2, ty2, brightness0, brightness1, brightness2, opacity);
  texture_fill<true, true>(*this, &zbuffer, {x0, x1, x2}, {y0, y1, y2}, {z0, z1, z2}, texture, {tx0, tx1, tx2},
                           {ty0, ty1, ty2}, {brightness0, brightness1, brightness2}, opacity);
  return *this;
}

// Explicit instantiations of the four overloads, needed because their bodies are not in a header.
// The flat forms end in two floats and the Gouraud forms in four, which is how each line finds its
// overload.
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
// Expands the block for each pair of pixel and texture types in the shared list, so a pair added
// there is built for these overloads too.
LUMO_FOR_EACH_DRAWING_PAIR(LUMO_INSTANTIATE_TEXTURED_TRIANGLES_)
#undef LUMO_INSTANTIATE_TEXTURED_TRIANGLES_

}  // namespace lumo_library
