// Mandelbrot and Julia sets: escape counts, fractional counts and colour maps.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lumo_library {
namespace {
// Pixels per chunk of the parallel split: small against a thread's share, large against the cost
// of taking one.
constexpr std::uint64_t mandelbrot_chunk = 1024;
}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::_draw_mandelbrot(const Lumo<float> &colormap, const float opacity, const double z0r,
                                   const double z0i, const double z1r, const double z1i,
                                   const unsigned int iteration_max, const bool is_normalized_count,
                                   const bool is_julia, const double c0r, const double c0i) {
  if (is_empty()) return *this;
  Lumo<float> palette;
  if (colormap) {
    if (colormap._spectrum != _spectrum)
      throw LumoArgumentException(LUMO_INSTANCE "draw_mandelbrot(): Instance and specified colormap (%u,%u,%u,%u,%p) "
                                  "have incompatible dimensions.",
                                  lumo_instance, colormap._width, colormap._height, colormap._depth,
                                  colormap._spectrum, (void *)colormap._data);
    // A view of the entries as one row per channel.
    const std::uint64_t n = (std::uint64_t)colormap._width * colormap._height * colormap._depth;
    palette.assign(colormap._data, (unsigned int)n, 1, 1, colormap._spectrum, true);
  }
  const std::uint64_t N = palette._width;
  const float nopacity = std::fabs(opacity), copacity = 1 - std::max(opacity, 0.0f);
  const std::uint64_t W = _width, H = _height, whd = W * H * _depth, n = W * H;
  const float ln2 = std::log(2.0f);
  T *const data = _data;
  // The set's interior costs the full count and lies in a few rows: chunks handed out as threads
  // come free keep them all busy, and each pixel is computed on its own, so any split gives the
  // same values.
  lumo::parallel_chunks(n, mandelbrot_chunk, lumo::is_parallel(n >= 2048), [&](std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t off = begin; off < end; ++off) {
      const std::uint64_t p = off % W, q = off / W;
      const double x = z0r + (double)p * (z1r - z0r) / (double)W, y = z0i + (double)q * (z1i - z0i) / (double)H;
      double zr, zi, cr, ci;
      if (is_julia) zr = x, zi = y, cr = c0r, ci = c0i;
      else zr = c0r, zi = c0i, cr = x, ci = y;
      // 64 bits: with the largest limit the count still passes it.
      std::uint64_t k = 1;
      double m = zr * zr + zi * zi;
      while (m <= 4 && k <= iteration_max) {
        const double nzr = zr * zr - zi * zi + cr;
        zi = 2 * zr * zi + ci;
        zr = nzr;
        m = zr * zr + zi * zi;
        ++k;
      }
      const bool is_bounded = k > iteration_max;
      float nu = 0;
      if (!is_bounded && is_normalized_count) nu = (float)(k + 1) - std::log(std::log((float)m)) / ln2;
      T *ptrd = data + off;
      for (unsigned int c = 0; c < _spectrum; ++c, ptrd += whd) {
        float v;
        if (is_bounded) v = N ? palette(0, 0, 0, c) : 0.0f;
        else if (is_normalized_count) v = N ? (float)palette._linear_atX(nu, 0, 0, (int)c) : nu;
        else v = N ? palette((unsigned int)std::min<std::uint64_t>(k, N - 1), 0, 0, c) : (float)k;
        *ptrd = opacity >= 1 ? (T)v : (T)(*ptrd * copacity + v * nopacity);
      }
    }
  });
  return *this;
}

template Lumo<float> &Lumo<float>::_draw_mandelbrot(const Lumo<float> &, float, double, double, double, double,
                                                     unsigned int, bool, bool, double, double);

}  // namespace lumo_library
