// Flood fill: a scanline fill with an explicit stack of seeds, one per run of joinable neighbours.
#include "lumo/draw/draw_detail.h"

#include <vector>

namespace lumo_library {

template<typename T>
template<typename tc>
auto Lumo<T>::draw_fill(int x0, int y0, int z0, const tc *color, float opacity, Lumo<unsigned char> &region,
                        float tolerance, bool is_high_connectivity) -> typename _drawing_float<tc>::type {
  if (is_empty() || x0 < 0 || y0 < 0 || z0 < 0 || x0 >= (int)_width || y0 >= (int)_height || z0 >= (int)_depth)
    return *this;
  // The one drawing operation without a colour check of its own gets the common one.
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_fill(): Specified color is (null).", lumo_instance);
  const float nopacity = std::fabs(opacity), copacity = 1 - std::max(opacity, 0.0f), t2 = tolerance * tolerance;
  const std::int64_t W = _width, H = _height, D = _depth;
  const std::uint64_t wh = (std::uint64_t)W * H, whd = wh * D;
  std::vector<float> reference(_spectrum);
  for (unsigned int c = 0; c < _spectrum; ++c) reference[c] = (*this)(x0, y0, z0, c);
  Lumo<unsigned char> mask(_width, _height, _depth, 1, (unsigned char)0);
  struct seed {
    std::uint32_t x, y, z;
  };
  std::vector<seed> stack;
  stack.reserve(256);
  auto push = [&](std::int64_t x, std::int64_t y, std::int64_t z) {
    if (stack.size() == stack.capacity()) stack.reserve(2 * stack.size() + 1);
    stack.push_back({(std::uint32_t)x, (std::uint32_t)y, (std::uint32_t)z});
  };
  auto joins = [&](std::int64_t x, std::int64_t y, std::int64_t z) {
    const std::uint64_t o = (std::uint64_t)x + (std::uint64_t)W * (std::uint64_t)y + wh * (std::uint64_t)z;
    if (mask._data[o]) return false;
    float d = 0;
    const T *p = _data + o;
    for (unsigned int c = 0; c < _spectrum; ++c, p += whd) {
      const float e = (float)*p - reference[c];
      d += e * e;
    }
    return d <= t2;
  };
  push(x0, y0, z0);
  while (!stack.empty()) {
    const seed s = stack.back();
    stack.pop_back();
    const std::int64_t y = s.y, z = s.z;
    if (mask._data[(std::uint64_t)s.x + (std::uint64_t)W * (std::uint64_t)y + wh * (std::uint64_t)z]) continue;
    const std::int64_t yp = y - 1, yn = y + 1, zp = z - 1, zn = z + 1;
    std::int64_t xl = s.x, xr = s.x;
    for (int pass = 0; pass < 2; ++pass) {
      const std::int64_t step = pass ? 1 : -1;
      bool above = false, below = false, front = false, back = false;
      // One push per run of joinable neighbours: the flag stays set along the run.
      auto neighbour = [&](bool is_inside, std::int64_t x, std::int64_t ny, std::int64_t nz, bool &flag) {
        if (is_inside && joins(x, ny, nz)) {
          if (!flag) push(x, ny, nz);
          flag = true;
        } else {
          flag = false;
        }
      };
      std::int64_t x = pass ? (std::int64_t)s.x + 1 : (std::int64_t)s.x;
      for (; x >= 0 && x < W && joins(x, y, z); x += step) {
        neighbour(yp >= 0, x, yp, z, above);
        neighbour(yn < H, x, yn, z, below);
        if (D > 1) {
          neighbour(zp >= 0, x, y, zp, front);
          neighbour(zn < D, x, y, zn, back);
        }
        if (is_high_connectivity) {
          const std::int64_t xp = x - 1, xn = x + 1;
          auto diagonals = [&](std::int64_t ny, std::int64_t nz, bool &flag) {
            if (xp >= 0 && joins(xp, ny, nz)) {
              push(xp, ny, nz);
              if (step < 0) flag = true;
            }
            if (xn < W && joins(xn, ny, nz)) {
              push(xn, ny, nz);
              if (step > 0) flag = true;
            }
          };
          if (yp >= 0 && !above) diagonals(yp, z, above);
          if (yn < H && !below) diagonals(yn, z, below);
          auto slice_diagonals = [&](std::int64_t nz, bool &flag) {
            diagonals(y, nz, flag);
            if (!above && yp >= 0) {
              if (joins(x, yp, nz)) push(x, yp, nz);
              if (xp >= 0 && joins(xp, yp, nz)) push(xp, yp, nz);
              if (xn < W && joins(xn, yp, nz)) push(xn, yp, nz);
            }
            if (yn < H && !below) {
              if (joins(x, yn, nz)) push(x, yn, nz);
              if (xp >= 0 && joins(xp, yn, nz)) push(xp, yn, nz);
              if (xn < W && joins(xn, yn, nz)) push(xn, yn, nz);
            }
          };
          if (D > 1 && zp >= 0 && !front) slice_diagonals(zp, front);
          if (D > 1 && zn < D && !back) slice_diagonals(zn, back);
        }
      }
      if (pass) xr = x - 1;
      else xl = x + 1;
    }
    unsigned char *const m = mask._data + (std::uint64_t)W * (std::uint64_t)y + wh * (std::uint64_t)z;
    for (std::int64_t x = xl; x <= xr; ++x) m[x] = 1;
    T *p = _data + (std::uint64_t)W * (std::uint64_t)y + wh * (std::uint64_t)z;
    for (unsigned int c = 0; c < _spectrum; ++c, p += whd)
      for (std::int64_t x = xl; x <= xr; ++x)
        p[x] = opacity == 1 ? (float)color[c] : p[x] * copacity + (float)color[c] * nopacity;
  }
  mask.move_to(region);
  return *this;
}

template Lumo<float> &Lumo<float>::draw_fill<float>(int, int, int, const float *, float, Lumo<unsigned char> &, float,
                                                    bool);

}  // namespace lumo_library
