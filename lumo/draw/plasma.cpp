// Plasma textures by diamond-square subdivision on a wrapping grid.
#include "lumo/lumo.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

namespace lumo_library {

// Each level takes a grid of step s and sets the cell centres, then the edge midpoints, then the
// corners, each from the mean of four values around it plus a random amount, before s is halved.
// The first level starts from the pixels already in the image.
template<typename T>
Lumo<T> &Lumo<T>::_draw_plasma(const float alpha, const float beta, const unsigned int scale) {
  if (is_empty()) return *this;
  // 2^31 does not fit the signed step of the subdivision: such scales start from 2^30.
  const std::int64_t s0 = std::int64_t(1) << std::min(scale, 30U);
  if (s0 <= 1) return *this;
  const std::int64_t W = _width, H = _height;
  // Non-negative remainder, for the coordinates that start half a step before 0.
  const auto mod = [](std::int64_t a, std::int64_t n) { return ((a % n) + n) % n; };
  for (unsigned int c = 0; c < _spectrum; ++c)
    for (unsigned int z = 0; z < _depth; ++z) {
      T *const plane = data(0, 0, (int)z, (int)c);
      // No bounds check: coordinates must be wrapped into the plane before the call.
      const auto P = [&](std::int64_t x, std::int64_t y) -> T & { return plane[(std::uint64_t)x + (std::uint64_t)(y * W)]; };
      for (std::int64_t s = s0; s > 1; s /= 2) {
        const std::int64_t h = s / 2;
        // With alpha 1 and beta 2, the amplitude is 10 at step 8, 6 at step 4 and 4 at step 2.
        const float r = alpha * (float)s + beta;
        const auto set = [&](std::int64_t x, std::int64_t y, T a, T b, T c2, T d) {
          const float mean = (a + b + c2 + d) * 0.25f;
          const double u = 2.0 * lumo::_rand() / 16777215 - 1;
          double v = (double)mean + (double)r * u;
          // Keeps the value finite: an infinity stored here would spread through the later means.
          if (v > FLT_MAX) v = FLT_MAX;
          else if (v < -FLT_MAX) v = -FLT_MAX;
          P(x, y) = (T)v;
        };
        // Square centres.
        for (std::int64_t y0 = 0; y0 < H; y0 += s)
          for (std::int64_t x0 = 0; x0 < W; x0 += s) {
            // Positions past the border come back on the other side: for W = 5 and s = 4, x0 = 4
            // gives x1 = 3 and xc = 1.
            const std::int64_t x1 = (x0 + s) % W, y1 = (y0 + s) % H, xc = (x0 + h) % W, yc = (y0 + h) % H;
            set(xc, yc, P(x0, y0), P(x1, y0), P(x0, y1), P(x1, y1));
          }
        // Midpoints of horizontal edges.
        for (std::int64_t y = -h; y < H; y += s)
          for (std::int64_t x0 = 0; x0 < W; x0 += s) {
            // The loop starts at -h so that row 0 gets its midpoints: for H = 8 and s = 4, y = -2
            // gives y0 = 6, yc = 0 and y1 = 2. Rows y0 and y1 hold the centres set just before.
            const std::int64_t y0 = mod(y, H), x1 = (x0 + s) % W, y1 = mod(y + s, H), xc = (x0 + h) % W,
                               yc = mod(y + h, H);
            set(xc, yc, P(xc, y0), P(x0, yc), P(xc, y1), P(x1, yc));
          }
        // Midpoints of vertical edges.
        for (std::int64_t y0 = 0; y0 < H; y0 += s)
          for (std::int64_t x = -h; x < W; x += s) {
            const std::int64_t x0 = mod(x, W), x1 = mod(x + s, W), y1 = (y0 + s) % H, xc = mod(x + h, W),
                               yc = (y0 + h) % H;
            set(xc, yc, P(x0, yc), P(xc, y0), P(x1, yc), P(xc, y1));
          }
        // Grid corners, from the four edge midpoints around them.
        for (std::int64_t y = -h; y < H; y += s)
          for (std::int64_t x = -h; x < W; x += s) {
            // Corners come last because the midpoints above still need their old values.
            const std::int64_t x0 = mod(x, W), y0 = mod(y, H), x1 = mod(x + s, W), y1 = mod(y + s, H),
                               xc = mod(x + h, W), yc = mod(y + h, H);
            set(xc, yc, P(xc, y0), P(x0, yc), P(xc, y1), P(x1, yc));
          }
      }
    }
  return *this;
}

template Lumo<float> &Lumo<float>::_draw_plasma(float, float, unsigned int);

}  // namespace lumo_library
