// Drawing one image into another: the sprite paste that also serves as the block copy, and the paste through a mask.
#include "lumo/draw/masked_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace lumo_library {
namespace {

// True when the byte ranges of two buffers intersect (the pixel types may differ).
template<typename A, typename B>
bool buffers_overlap(const Lumo<A> &a, const Lumo<B> &b) {
  // A null buffer overlaps nothing, and returning here keeps null pointers out of the address
  // comparison.
  if (!a._data || !b._data) return false;
  const std::uintptr_t pa = (std::uintptr_t)a._data, pb = (std::uintptr_t)b._data;
  // The ranges are half open, so buffers that merely touch do not overlap: 16 bytes at address 100
  // and a buffer starting at 116 give false.
  return pb < pa + a.size() * sizeof(A) && pa < pb + b.size() * sizeof(B);
}

// One axis of the clipping: leading sprite elements skipped, count drawn, first canvas index.
// Worked out in 64 bits so that positions near the int limits cannot wrap.
struct clip_axis {
  // For p = -3, a sprite of 10 and a canvas of 5, skip is 3, count is min(10, 8) - 3 = 5 and start
  // is 0. A sprite wholly outside gets a count of 0 or less: p = 12 on a canvas of 10 gives at
  // most -2.
  std::int64_t skip, count, start;
  clip_axis(int p, unsigned int sprite_size, unsigned int canvas_size) {
    const std::int64_t P = p, S = sprite_size, C = canvas_size;
    skip = std::max<std::int64_t>(-P, 0);
    count = std::min(S, C - P) + std::min<std::int64_t>(P, 0);
    start = std::max<std::int64_t>(P, 0);
  }
};

}  // namespace

// Clips the sprite on all four axes, merges adjoining rows into longer runs, and shares the values
// of those runs between threads that each copy, convert or blend their part.
template<typename T>
template<typename t>
Lumo<T> &Lumo<T>::draw_image(int x0, int y0, int z0, int c0, const Lumo<t> &sprite, float opacity) {
  if (is_empty() || !sprite._data) return *this;
  // Restarts with a copy of the sprite, because writing the canvas would otherwise change sprite
  // values not yet read. The test covers whole buffers, so a copy is made even when the regions
  // drawn are apart.
  if (buffers_overlap(*this, sprite)) return draw_image(x0, y0, z0, c0, Lumo<t>(sprite, false), opacity);

  // Blending arithmetic: single precision unless a double is involved.
  typedef typename std::conditional<std::is_same<t, double>::value || std::is_same<T, double>::value, double,
                                    float>::type blend_t;
  const bool is_copy = opacity >= 1;
  // An opacity of 0.3 weighs sprite and canvas 0.3 and 0.7. A negative one adds to the canvas at
  // full weight: -0.3 gives 0.3 and 1.
  const blend_t nopacity = (blend_t)std::fabs(opacity), copacity = (blend_t)(1 - std::max(opacity, 0.0f));

  // A full replacement needs no clipping. A shared canvas is kept out of this shortcut and takes
  // the general path, which writes into the buffer it already refers to.
  if (is_copy && !x0 && !y0 && !z0 && !c0 && is_sameXYZC(sprite) && !_is_shared) {
    if constexpr (std::is_same<T, t>::value) {
      return assign(sprite._data, sprite._width, sprite._height, sprite._depth, sprite._spectrum);
    } else {
      _convert_values(_data, sprite._data, size());
      return *this;
    }
  }

  const clip_axis cx(x0, sprite._width, _width), cy(y0, sprite._height, _height), cz(z0, sprite._depth, _depth),
      cc(c0, sprite._spectrum, _spectrum);
  if (cx.count <= 0 || cy.count <= 0 || cz.count <= 0 || cc.count <= 0) return *this;

  const std::uint64_t lx = (std::uint64_t)cx.count;
  const std::uint64_t s_row = sprite._width, s_slice = s_row * sprite._height, s_plane = s_slice * sprite._depth;
  const std::uint64_t d_row = _width, d_slice = d_row * _height, d_plane = d_slice * _depth;

  // Rows that are whole in both images and follow each other in both are one run.
  std::uint64_t run = lx, rows = (std::uint64_t)cy.count, slices = (std::uint64_t)cz.count;
  // For a 4x3x2 sprite at the origin of a 4x3x5 canvas, the rows join into runs of 12 and then, as
  // the heights match too, into one run of 24 per channel. Channels are not merged with one
  // another.
  if (lx == s_row && lx == d_row) {
    run *= rows;
    rows = 1;
    if ((std::uint64_t)cy.count == sprite._height && (std::uint64_t)cy.count == _height) {
      run *= slices;
      slices = 1;
    }
  }

  // The rows drawn, channel slowest, are split over the threads as one flat run of values, so a
  // few long runs are shared as evenly as many short ones.
  const std::uint64_t n_rows = (std::uint64_t)cc.count * slices * rows;
  const t *const sprite_data = sprite._data;
  T *const data = _data;
  typedef typename std::conditional<(sizeof(T) > sizeof(t)), T, t>::type widest;
  lumo::parallel_pass<widest>(n_rows * run, [&](std::uint64_t begin, std::uint64_t end) {
    // Starts at the run that holds begin, which may belong partly to another thread's share.
    for (std::uint64_t r = begin / run; r < n_rows && r * run < end; ++r) {
      // Splits the flat run number into row, slice and channel: with 3 rows and 2 slices, r = 10
      // gives j = 1, k = 1 and m = 1.
      const std::uint64_t j = r % rows, k = (r / rows) % slices, m = r / rows / slices;
      // Limits the run to this thread's share. With runs of 10 and a share from 25 to 42, run 2
      // covers 5 to 10, run 3 is whole and run 4 covers 0 to 2.
      const std::uint64_t from = std::max(begin, r * run) - r * run, to = std::min(end, (r + 1) * run) - r * run;
      const t *const ps = sprite_data + (std::uint64_t)cx.skip + s_row * ((std::uint64_t)cy.skip + j) +
                          s_slice * ((std::uint64_t)cz.skip + k) + s_plane * ((std::uint64_t)cc.skip + m) + from;
      T *const pd = data + (std::uint64_t)cx.start + d_row * ((std::uint64_t)cy.start + j) +
                    d_slice * ((std::uint64_t)cz.start + k) + d_plane * ((std::uint64_t)cc.start + m) + from;
      const std::uint64_t length = to - from;
      if (is_copy) {
        // memcpy needs separate buffers, which the overlap test at the top ensures.
        if constexpr (std::is_same<T, t>::value) std::memcpy((void *)pd, (const void *)ps, length * sizeof(T));
        else _convert_values(pd, ps, length);
      } else {
        // At opacity 0.25, a sprite value of 200 over a canvas value of 100 gives 50 + 75 = 125.
        for (std::uint64_t i = 0; i < length; ++i)
          pd[i] = lumo::value_cast<T>(nopacity * (blend_t)ps[i] + (blend_t)pd[i] * copacity);
      }
    }
  });
  return *this;
}

#define LUMO_INSTANTIATE_DRAW_IMAGE_PAIR_(T, t) \
  template Lumo<T> &Lumo<T>::draw_image<t>(int, int, int, int, const Lumo<t> &, float);
LUMO_FOR_EACH_PIXEL_TYPE_PAIR(LUMO_INSTANTIATE_DRAW_IMAGE_PAIR_)
#undef LUMO_INSTANTIATE_DRAW_IMAGE_PAIR_

template<typename T>
template<typename ts, typename tm>
auto Lumo<T>::draw_image(int x0, int y0, int z0, int c0, const Lumo<ts> &sprite, const Lumo<tm> &mask, float opacity,
                         float max_opacity_mask) -> typename _masked_sprite<ts, tm>::type {
  // An empty canvas, sprite or mask returns before the size check, so it draws nothing and raises
  // no error.
  if (is_empty() || !sprite._data || !mask._data) return *this;
  if (buffers_overlap(*this, sprite))
    return draw_image(x0, y0, z0, c0, Lumo<ts>(sprite, false), mask, opacity, max_opacity_mask);
  // Reached once the sprite is known to be apart from the canvas. If both inputs overlap it, the
  // first nested call copies the sprite and the second the mask.
  if (buffers_overlap(*this, mask))
    return draw_image(x0, y0, z0, c0, sprite, Lumo<tm>(mask, false), opacity, max_opacity_mask);
  // Width, height and depth must agree because one offset indexes both images; the channel count
  // may differ.
  if (mask._width != sprite._width || mask._height != sprite._height || mask._depth != sprite._depth)
    throw LumoArgumentException(LUMO_INSTANCE
                                "draw_image(): Sprite (%u,%u,%u,%u,%p) and mask (%u,%u,%u,%u,%p) have incompatible "
                                "dimensions.",
                                lumo_instance, sprite._width, sprite._height, sprite._depth, sprite._spectrum,
                                (void *)sprite._data, mask._width, mask._height, mask._depth, mask._spectrum,
                                (void *)mask._data);
  // Every value would be divided by 0: nothing is drawn.
  if (max_opacity_mask == 0) return *this;
  const clip_axis cx(x0, sprite._width, _width), cy(y0, sprite._height, _height), cz(z0, sprite._depth, _depth),
      cc(c0, sprite._spectrum, _spectrum);
  if (cx.count <= 0 || cy.count <= 0 || cz.count <= 0 || cc.count <= 0) return *this;
  typedef typename std::conditional<std::is_same<ts, double>::value, double, float>::type value_t;
  // Sprite values and mask weights choose their precision separately, so a double mask does not
  // force a float sprite into double arithmetic.
  typedef typename std::conditional<std::is_same<tm, double>::value, double, float>::type weight_t;
  const value_t maximum = (value_t)max_opacity_mask;
  const std::uint64_t s_row = sprite._width, s_slice = s_row * sprite._height, s_plane = s_slice * sprite._depth;
  const std::uint64_t d_row = _width, d_slice = d_row * _height, d_plane = d_slice * _depth;
  for (std::int64_t m = 0; m < cc.count; ++m) {
    // The sprite's own channel number, counted from its first channel even when a negative c0
    // clips some away, so that the mask channel chosen below stays matched to it.
    const std::uint64_t k = (std::uint64_t)(cc.skip + m);
    for (std::int64_t z = 0; z < cz.count; ++z)
      for (std::int64_t j = 0; j < cy.count; ++j) {
        // Offset inside one channel, used for both sprite and mask.
        const std::uint64_t within = (std::uint64_t)cx.skip + s_row * (std::uint64_t)(cy.skip + j) +
                                     s_slice * (std::uint64_t)(cz.skip + z);
        const ts *const ps = sprite._data + within + s_plane * k;
        // Mask channels repeat when the sprite has more: a single one serves every sprite channel,
        // and with two, sprite channels 0, 1 and 2 use 0, 1 and 0.
        const tm *const pm = mask._data + within + s_plane * (k % mask._spectrum);
        // The canvas has its own strides and start positions, so its address is worked out apart
        // from the offset shared by sprite and mask.
        T *const pd = _data + (std::uint64_t)cx.start + d_row * (std::uint64_t)(cy.start + j) +
                      d_slice * (std::uint64_t)(cz.start + z) + d_plane * (std::uint64_t)(cc.start + m);
        lumo::draw::masked_row<T, ts, tm, value_t, weight_t>(pd, ps, pm, (std::uint64_t)cx.count, opacity, maximum);
      }
  }
  return *this;
}

#define LUMO_INSTANTIATE_MASKED_SPRITE_(T, ts, tm)                                                      \
  template Lumo<T> &Lumo<T>::draw_image<ts, tm>(int, int, int, int, const Lumo<ts> &, const Lumo<tm> &, float, \
                                                float);
// Unlike the unmasked paste, which is instantiated for the pixel type pairs of a shared macro, the
// masked one is listed by hand; a new combination of canvas, sprite and mask types needs a line
// here.
LUMO_INSTANTIATE_MASKED_SPRITE_(float, float, float)
LUMO_INSTANTIATE_MASKED_SPRITE_(float, float, unsigned char)
LUMO_INSTANTIATE_MASKED_SPRITE_(float, unsigned char, float)
LUMO_INSTANTIATE_MASKED_SPRITE_(unsigned char, unsigned char, float)
LUMO_INSTANTIATE_MASKED_SPRITE_(unsigned char, unsigned char, unsigned char)
LUMO_INSTANTIATE_MASKED_SPRITE_(float, double, double)
#undef LUMO_INSTANTIATE_MASKED_SPRITE_

}  // namespace lumo_library
