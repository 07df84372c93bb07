// Lines coloured from a texture: screen-space, perspective-correct and z-buffered texel positions.
#include "lumo/draw/triangle_detail.h"

namespace lumo_library {
using lumo::draw::clamp_int;
using lumo::draw::hatch_start;
using lumo::draw::next_hatch;
using lumo::draw::trunc64;

namespace {
// Draws line segments whose pixels take their colour from a texture. Each draw_line form leaves
// early on an empty image, checks its buffers, replaces a texture that overlaps the image by a
// copy, and hands over to textured_segment, with one of these kinds as template argument to pick
// the arithmetic. That function clips the ends, moves the texel positions along with them, and
// steps through the pixels. The dash position outlives a call in a static thread_local mask held
// by each form.
enum texture_kind { screen_space, perspective, z_buffered };

// A texture may have more channels than the image, and the extra ones are not read. Fewer would
// leave the channel loop of textured_segment reading past the last one, so that case throws.
template<typename T, typename tc>
void check_texture(const Lumo<T> &img, const Lumo<tc> &texture) {
  if (texture._depth > 1 || texture._spectrum < img._spectrum)
    throw LumoArgumentException(LUMO_INSTANCE "draw_line(): Invalid specified texture (%u,%u,%u,%u,%p).",
                                img._width, img._height, img._depth, img._spectrum, (void *)img._data,
                                img._is_shared ? "" : "non-", Lumo<T>::pixel_type(), texture._width,
                                texture._height, texture._depth, texture._spectrum, (void *)texture._data);
}

// One offset indexes both the image and the depth buffer in textured_segment, so the row widths
// must agree as well as the heights.
template<typename T>
void check_line_zbuffer(const Lumo<T> &img, const Lumo<float> &zbuffer) {
  if (zbuffer._width != img._width || zbuffer._height != img._height)
    throw LumoArgumentException(LUMO_INSTANCE
                                "draw_line(): Instance and specified Z-buffer (%u,%u,%u,%u,%p) have different "
                                "dimensions.",
                                img._width, img._height, img._depth, img._spectrum, (void *)img._data,
                                img._is_shared ? "" : "non-", Lumo<T>::pixel_type(), zbuffer._width, zbuffer._height,
                                zbuffer._depth, zbuffer._spectrum, (void *)zbuffer._data);
}

// The segment after the checks: clipping with the carried texel positions (and inverse depths),
// then the stepping of the plain line with each pixel's texel.
template<texture_kind kind, typename T, typename tc>
void textured_segment(Lumo<T> &img, Lumo<float> *zbuffer, int x0, int y0, float z0, int x1, int y1, float z1,
                      const Lumo<tc> &texture, int tx0, int ty0, int tx1, int ty1, float opacity,
                      unsigned int pattern, unsigned int &hatch) {
  // Ends are held in 64 bits because the difference of two int coordinates can exceed the int
  // range.
  std::int64_t x[2] = {x0, x1}, y[2] = {y0, y1};
  std::int64_t tx[2] = {tx0, tx1}, ty[2] = {ty0, ty1};
  float iz[2] = {0, 0}, txz[2] = {0, 0}, tyz[2] = {0, 0};
  // Across the screen 1/z, tx/z and ty/z change linearly while tx and ty do not, so the quotients
  // are interpolated. The callers have already turned away depths of zero or less, which these
  // divisions rely on.
  if (kind != screen_space) {
    iz[0] = 1 / z0;
    iz[1] = 1 / z1;
    txz[0] = (float)tx0 * iz[0];
    txz[1] = (float)tx1 * iz[1];
    tyz[0] = (float)ty0 * iz[0];
    tyz[1] = (float)ty1 * iz[1];
  }
  // Moves the values of end e toward the other end by num/den, in place, so a later cut starts
  // from values already cut. With tx running from 10 to 50 and a fraction of 1/4, tx[0] becomes
  // 20.
  const bool inside = lumo::draw::clip_ends(x, y, img._width, img._height, [&](int e, float num, float den) {
    const int o = 1 - e;
    if (kind == screen_space) {
      tx[e] += trunc64((float)(tx[o] - tx[e]) * num / den);
      ty[e] += trunc64((float)(ty[o] - ty[e]) * num / den);
    } else {
      iz[e] += (iz[o] - iz[e]) * num / den;
      txz[e] += (txz[o] - txz[e]) * num / den;
      tyz[e] += (tyz[o] - tyz[e]) * num / den;
    }
  });
  // Leaving here skips the write to hatch below, so a line wholly off the image does not advance
  // the dashes.
  if (!inside) return;
  // M1 is at least 1, so a segment of length zero does not divide by zero.
  const std::int64_t M = lumo::draw::segment_length(x[0], y[0], x[1], y[1]), M1 = std::max<std::int64_t>(M, 1);
  const float r = 1.0f / (float)M1, diz = (iz[1] - iz[0]) * r, dtxz = (txz[1] - txz[0]) * r,
              dtyz = (tyz[1] - tyz[0]) * r;
  const lumo::draw::opacity_rule rule(opacity);
  const std::uint64_t whd = (std::uint64_t)img._width * img._height * img._depth;
  const unsigned int S = img._spectrum;
  // A solid line never moves the mask, so it leaves the dash position as it found it.
  const bool is_solid = pattern == ~0U;
  unsigned int h = hatch;
  lumo::draw::walk_segment(x[0], y[0], x[1], y[1], img._width, [&](std::int64_t i, std::int64_t offset) {
    const bool drawn = is_solid || (pattern & h);
    // The mask moves before either early return, so gaps and pixels hidden by depth use up their
    // place in the pattern. Moving it later would make the dashes shift with whatever covers the
    // line.
    if (!is_solid) h = next_hatch(h);
    if (!drawn) return;
    std::int64_t u, v;
    if (kind == screen_space) {
      // Each texel is worked out from i and not from the previous pixel, so truncation does not
      // accumulate. For tx from 0 to 10 over M1 = 4, the steps give 0, 2, 5, 7, 10.
      u = tx[0] + lumo::draw::mul_div(i, tx[1] - tx[0], M1);
      v = ty[0] + lumo::draw::mul_div(i, ty[1] - ty[0], M1);
    } else {
      // Dividing the interpolated quotients by the interpolated 1/z recovers the texel. With z
      // from 1 to 3 and tx from 0 to 30, halfway gives 5 / (2/3) = 7.5, so texel 7 and not 15.
      const float izi = (float)i * diz + iz[0];
      if (kind == z_buffered) {
        float &zb = zbuffer->_data[offset];
        // The buffer holds 1/z, so larger means nearer and an equal depth draws again. Written as
        // a negation, the test also skips the pixel when either side is NaN.
        if (!(zb <= izi)) return;
        zb = izi;
      }
      u = trunc64(((float)i * dtxz + txz[0]) / izi);
      v = trunc64(((float)i * dtyz + tyz[0]) / izi);
    }
    T *p = img._data + offset;
    for (unsigned int c = 0; c < S; ++c, p += whd) rule.put(*p, texture._atXY(clamp_int(u), clamp_int(v), 0, (int)c));
  });
  hatch = h;
}
}  // namespace

template<typename T>
template<typename tc>
auto Lumo<T>::draw_line(int x0, int y0, int x1, int y1, const Lumo<tc> &texture, int tx0, int ty0, int tx1, int ty1,
                        float opacity, unsigned int pattern, bool init_hatch) -> typename _drawing_pair<tc>::type {
  // Every form has its own mask for each pair of T and tc and each thread. Dashes carry on from
  // one call to the next only when the same form is called with the same types on the same thread.
  static thread_local unsigned int hatch = hatch_start;
  if (is_empty()) return *this;
  check_texture(*this, texture);
  // Pixels written into shared memory could change texels still to be read. The call is repeated
  // with the copy before the mask is reset, so init_hatch is passed on unchanged.
  if (lumo::draw::buffers_overlap(*this, texture))
    return draw_line(x0, y0, x1, y1, Lumo<tc>(texture, false), tx0, ty0, tx1, ty1, opacity, pattern, init_hatch);
  if (init_hatch) hatch = hatch_start;
  textured_segment<screen_space>(*this, nullptr, x0, y0, 1, x1, y1, 1, texture, tx0, ty0, tx1, ty1, opacity, pattern,
                                 hatch);
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::draw_line(int x0, int y0, float z0, int x1, int y1, float z1, const Lumo<tc> &texture, int tx0, int ty0,
                        int tx1, int ty1, float opacity, unsigned int pattern, bool init_hatch)
    -> typename _drawing_pair<tc>::type {
  static thread_local unsigned int hatch = hatch_start;
  // A depth of zero or less at either end drops the whole line silently, before the texture is
  // checked or the mask reset.
  if (is_empty() || z0 <= 0 || z1 <= 0) return *this;
  check_texture(*this, texture);
  if (lumo::draw::buffers_overlap(*this, texture))
    return draw_line(x0, y0, z0, x1, y1, z1, Lumo<tc>(texture, false), tx0, ty0, tx1, ty1, opacity, pattern,
                     init_hatch);
  if (init_hatch) hatch = hatch_start;
  textured_segment<perspective>(*this, nullptr, x0, y0, z0, x1, y1, z1, texture, tx0, ty0, tx1, ty1, opacity, pattern,
                                hatch);
  return *this;
}

template<typename T>
template<typename tc>
auto Lumo<T>::draw_line(Lumo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1,
                        const Lumo<tc> &texture, int tx0, int ty0, int tx1, int ty1, float opacity,
                        unsigned int pattern, bool init_hatch) -> typename _drawing_pair<tc>::type {
  static thread_local unsigned int hatch = hatch_start;
  if (is_empty() || z0 <= 0 || z1 <= 0) return *this;
  check_line_zbuffer(*this, zbuffer);
  check_texture(*this, texture);
  // Only the texture is copied. The depth buffer goes on by reference, so the new depths still
  // reach the caller's buffer.
  if (lumo::draw::buffers_overlap(*this, texture))
    return draw_line(zbuffer, x0, y0, z0, x1, y1, z1, Lumo<tc>(texture, false), tx0, ty0, tx1, ty1, opacity, pattern,
                     init_hatch);
  if (init_hatch) hatch = hatch_start;
  textured_segment<z_buffered>(*this, &zbuffer, x0, y0, z0, x1, y1, z1, texture, tx0, ty0, tx1, ty1, opacity, pattern,
                               hatch);
  return *this;
}

// The templates are defined in this source file, so each form needs an explicit instantiation here
// for other units to link against it.
#define LUMO_INSTANTIATE_TEXTURED_LINES_(T, tc)                                                                   \
  template Lumo<T> &Lumo<T>::draw_line<tc>(int, int, int, int, const Lumo<tc> &, int, int, int, int, float,        \
                                           unsigned int, bool);                                                    \
  template Lumo<T> &Lumo<T>::draw_line<tc>(int, int, float, int, int, float, const Lumo<tc> &, int, int, int, int, \
                                           float, unsigned int, bool);                                             \
  template Lumo<T> &Lumo<T>::draw_line<tc>(Lumo<float> &, int, int, float, int, int, float, const Lumo<tc> &, int, \
                                           int, int, int, float, unsigned int, bool);
LUMO_FOR_EACH_DRAWING_PAIR(LUMO_INSTANTIATE_TEXTURED_LINES_)
#undef LUMO_INSTANTIATE_TEXTURED_LINES_

}  // namespace lumo_library
