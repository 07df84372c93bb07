// Resizing without interpolation: the image placed unscaled by the centering, the rest of the frame
// filled by the boundary condition (zeros, nearest border value, periodic repetition, mirror).
#include <algorithm>
#include <climits>
#include <cmath>

#include "lumo/geometry/resize_common.h"

namespace lumo_library {

namespace {

// Mirror index of p on an axis of n values: the image alternates with its reflection.
inline std::uint64_t mirror_index(std::int64_t p, std::int64_t n) {
  const std::int64_t n2 = 2 * n;
  std::int64_t m = p % n2;
  if (m < 0) m += n2;
  return (std::uint64_t)(m < n ? m : n2 - 1 - m);
}

}  // namespace

template<typename T>
Lumo<T> Lumo<T>::_get_resize_none(unsigned int sx, unsigned int sy, unsigned int sz, unsigned int sc,
                                  unsigned int boundary_conditions, float cx, float cy, float cz, float cc) const {
  const unsigned int old_sizes[4] = {_width, _height, _depth, _spectrum}, new_sizes[4] = {sx, sy, sz, sc};
  const float centering[4] = {cx, cy, cz, cc};
  // Offsets from the size differences in single precision, truncated toward zero; positions are
  // passed on as ints, so an instance beyond that range cannot be placed.
  int off[4];
  for (int a = 0; a < 4; ++a) {
    if (old_sizes[a] > (unsigned int)INT_MAX)
      throw LumoArgumentException(LUMO_INSTANCE "resize(): Specified size (%u,%u,%u,%u) gives a dimension "
                                  "beyond the 32-bit range.",
                                  lumo_instance, sx, sy, sz, sc);
    off[a] = (int)std::trunc((float)((std::int64_t)new_sizes[a] - (std::int64_t)old_sizes[a]) * centering[a]);
  }
  const int w = (int)_width, h = (int)_height, d = (int)_depth, s = (int)_spectrum;
  const int ox = off[0], oy = off[1], oz = off[2], oc = off[3];
  Lumo<T> res = lumo::memory::new_image<T>(sx, sy, sz, sc);

  switch (boundary_conditions) {
    case 1: {  // Neumann: place, then replicate the edge slices outward, axis by axis
      res.draw_image(ox, oy, oz, oc, *this);
      const int y0 = std::max(oy, 0),
                y1 = std::min(oy + h, (int)sy) - 1, z0 = std::max(oz, 0), z1 = std::min(oz + d, (int)sz) - 1,
                c0 = std::max(oc, 0), c1 = std::min(oc + s, (int)sc) - 1;
      const int X = (int)sx - 1, Y = (int)sy - 1, Z = (int)sz - 1, C = (int)sc - 1;
      if (ox > 0) {
        const Lumo<T> slice = res.get_crop(ox, y0, z0, c0, ox, y1, z1, c1, 0);
        for (int x = ox - 1; x >= 0; --x) res.draw_image(x, y0, z0, c0, slice);
      }
      if (ox + w < (int)sx) {
        const Lumo<T> slice = res.get_crop(ox + w - 1, y0, z0, c0, ox + w - 1, y1, z1, c1, 0);
        for (int x = ox + w; x <= X; ++x) res.draw_image(x, y0, z0, c0, slice);
      }
      if (oy > 0) {
        const Lumo<T> slice = res.get_crop(0, oy, z0, c0, X, oy, z1, c1, 0);
        for (int y = oy - 1; y >= 0; --y) res.draw_image(0, y, z0, c0, slice);
      }
      if (oy + h < (int)sy) {
        const Lumo<T> slice = res.get_crop(0, oy + h - 1, z0, c0, X, oy + h - 1, z1, c1, 0);
        for (int y = oy + h; y <= Y; ++y) res.draw_image(0, y, z0, c0, slice);
      }
      if (oz > 0) {
        const Lumo<T> slice = res.get_crop(0, 0, oz, c0, X, Y, oz, c1, 0);
        for (int z = oz - 1; z >= 0; --z) res.draw_image(0, 0, z, c0, slice);
      }
      if (oz + d < (int)sz) {
        const Lumo<T> slice = res.get_crop(0, 0, oz + d - 1, c0, X, Y, oz + d - 1, c1, 0);
        for (int z = oz + d; z <= Z; ++z) res.draw_image(0, 0, z, c0, slice);
      }
      if (oc > 0) {
        const Lumo<T> slice = res.get_crop(0, 0, 0, oc, X, Y, Z, oc, 0);
        for (int c = oc - 1; c >= 0; --c) res.draw_image(0, 0, 0, c, slice);
      }
      if (oc + s < (int)sc) {
        const Lumo<T> slice = res.get_crop(0, 0, 0, oc + s - 1, X, Y, Z, oc + s - 1, 0);
        for (int c = oc + s; c <= C; ++c) res.draw_image(0, 0, 0, c, slice);
      }
      break;
    }
    case 2: {  // periodic: whole tiles from an origin at most one tile before the frame
      const int tx = ox % w - w, ty = oy % h - h, tz = oz % d - d, tc = oc % s - s;
      // Tiles that end before the frame draw nothing and are skipped.
      const int fx = tx + w > 0 ? tx : tx + w, fy = ty + h > 0 ? ty : ty + h, fz = tz + d > 0 ? tz : tz + d,
                fc = tc + s > 0 ? tc : tc + s;
      const std::uint64_t nx = ((std::int64_t)sx - fx + w - 1) / w, ny = ((std::int64_t)sy - fy + h - 1) / h,
                          nz = ((std::int64_t)sz - fz + d - 1) / d, nc = ((std::int64_t)sc - fc + s - 1) / s;
      lumo::parallel_for(ny * nz * nc, resize_internal::is_parallel(res.size()), [&](std::uint64_t tile) {
        const int py = (int)(fy + (std::int64_t)(tile % ny) * h), pz = (int)(fz + (std::int64_t)(tile / ny % nz) * d),
                  pc = (int)(fc + (std::int64_t)(tile / ny / nz) * s);
        for (std::uint64_t i = 0; i < nx; ++i) res.draw_image((int)(fx + (std::int64_t)i * w), py, pz, pc, *this);
      });
      break;
    }
    case 3: {  // mirror: every value by the rule, rows split over the threads
      Lumo<unsigned long> tables[4];
      for (int a = 0; a < 4; ++a) {
        tables[a].assign(new_sizes[a], 1, 1, 1);
        for (unsigned int i = 0; i < new_sizes[a]; ++i)
          tables[a][i] = mirror_index((std::int64_t)i - off[a], old_sizes[a]);
      }
      const unsigned long *const mx = tables[0].data(), *const my = tables[1].data(), *const mz = tables[2].data(),
                          *const mc = tables[3].data();
      const std::uint64_t W = _width, WH = W * _height, WHD = WH * _depth;
      lumo::parallel_ranges((std::uint64_t)sy * sz * sc, resize_internal::is_parallel(res.size()),
                            [&](std::uint64_t b, std::uint64_t e) {
                              std::uint64_t y = b % sy, z = b / sy % sz, c = b / sy / sz;
                              T *dst = res._data + b * sx;
                              for (std::uint64_t r = b; r < e; ++r, dst += sx) {
                                const T *const src = _data + my[y] * W + mz[z] * WH + mc[c] * WHD;
                                for (unsigned int x = 0; x < sx; ++x) dst[x] = src[mx[x]];
                                if (++y == sy) {
                                  y = 0;
                                  if (++z == sz) {
                                    z = 0;
                                    ++c;
                                  }
                                }
                              }
                            });
      break;
    }
    default:  // Dirichlet: zeros around the placed image
      res.fill((T)0);
      res.draw_image(ox, oy, oz, oc, *this);
  }
  return res;
}

#define LUMO_INSTANTIATE_RESIZE_NONE_(T) \
  template Lumo<T> Lumo<T>::_get_resize_none(unsigned int, unsigned int, unsigned int, unsigned int, unsigned int, \
                                             float, float, float, float) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_RESIZE_NONE_)
#undef LUMO_INSTANTIATE_RESIZE_NONE_

}  // namespace lumo_library
