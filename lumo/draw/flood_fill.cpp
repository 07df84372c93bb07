// Flood fill: a scanline fill with an explicit stack of seeds, one per run of joinable neighbours.
#include "lumo/draw/draw_detail.h"

#include <cstring>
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
  // A seed that does not join itself (a NaN or infinite value, a NaN tolerance) fills nothing; the
  // runs below grow from seeds already known to join.
  if (!joins(x0, y0, z0)) {
    mask.move_to(region);
    return *this;
  }
  push(x0, y0, z0);
  if (!is_high_connectivity) {
    // Faces only: a run of the seed's row, then the runs of joinable voxels beside it in the rows
    // above and below and the slices in front and behind, one seed each. Which voxels join is
    // judged a block at a time; the region does not depend on the order of the seeds.
    constexpr std::int64_t block = 256;
    unsigned char joinable[block];
    float distance[block];
    // joinable[i] for the voxels a .. b (at most one block) of row y of slice z.
    auto judge = [&](std::int64_t y, std::int64_t z, std::int64_t a, std::int64_t b) {
      const std::uint64_t o = (std::uint64_t)W * (std::uint64_t)y + wh * (std::uint64_t)z + (std::uint64_t)a;
      const std::int64_t n = b - a + 1;
      for (std::int64_t i = 0; i < n; ++i) distance[i] = 0;
      const T *p = _data + o;
      for (unsigned int c = 0; c < _spectrum; ++c, p += whd) {
        const float r = reference[c];
        for (std::int64_t i = 0; i < n; ++i) {
          const float e = (float)p[i] - r;
          distance[i] += e * e;
        }
      }
      const unsigned char *const m = mask._data + o;
      for (std::int64_t i = 0; i < n; ++i) joinable[i] = !m[i] & (distance[i] <= t2);
    };
    // One push per run of joinable voxels of row (y, z) within xl .. xr.
    auto push_runs = [&](std::int64_t y, std::int64_t z, std::int64_t xl, std::int64_t xr) {
      bool previous = false;
      for (std::int64_t a = xl; a <= xr; a += block) {
        const std::int64_t b = std::min(a + block - 1, xr);
        judge(y, z, a, b);
        // Runs found by searching for their ends.
        const unsigned char *const first = joinable, *const last = joinable + (b - a + 1);
        for (const unsigned char *i = first; i < last;) {
          if (!previous) {
            const void *const start = std::memchr(i, 1, (std::size_t)(last - i));
            if (!start) break;
            i = (const unsigned char *)start;
            push(a + (i - first), y, z);
            previous = true;
          }
          const void *const end = std::memchr(i, 0, (std::size_t)(last - i));
          if (!end) break;
          i = (const unsigned char *)end;
          previous = false;
        }
      }
    };
    while (!stack.empty()) {
      const seed s = stack.back();
      stack.pop_back();
      const std::int64_t y = s.y, z = s.z;
      if (mask._data[(std::uint64_t)s.x + (std::uint64_t)W * (std::uint64_t)y + wh * (std::uint64_t)z]) continue;
      std::int64_t xr = s.x, xl = s.x;
      for (bool open = true; open && xr + 1 < W;) {
        const std::int64_t a = xr + 1, b = std::min(a + block - 1, W - 1);
        judge(y, z, a, b);
        std::int64_t i = 0;
        while (i <= b - a && joinable[i]) ++i;
        xr = a + i - 1;
        open = i > b - a;
      }
      for (bool open = true; open && xl > 0;) {
        const std::int64_t b = xl - 1, a = std::max<std::int64_t>(b - block + 1, 0);
        judge(y, z, a, b);
        std::int64_t i = b - a;
        while (i >= 0 && joinable[i]) --i;
        xl = a + i + 1;
        open = i < 0;
      }
      if (y > 0) push_runs(y - 1, z, xl, xr);
      if (y + 1 < H) push_runs(y + 1, z, xl, xr);
      if (z > 0) push_runs(y, z - 1, xl, xr);
      if (z + 1 < D) push_runs(y, z + 1, xl, xr);
      unsigned char *const m = mask._data + (std::uint64_t)W * (std::uint64_t)y + wh * (std::uint64_t)z;
      std::fill(m + xl, m + xr + 1, (unsigned char)1);
      T *p = _data + (std::uint64_t)W * (std::uint64_t)y + wh * (std::uint64_t)z;
      for (unsigned int c = 0; c < _spectrum; ++c, p += whd) {
        const float v = (float)color[c];
        if (opacity == 1) std::fill(p + xl, p + xr + 1, v);
        else
          for (std::int64_t x = xl; x <= xr; ++x) p[x] = p[x] * copacity + v * nopacity;
      }
    }
    mask.move_to(region);
    return *this;
  }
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
