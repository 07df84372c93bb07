// Joint bilateral filter: splatting into a bilateral grid, recursive blurs of the grid, slicing.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace lumo_library {
namespace {

// The range of the finite values (none when lo > hi), and whether every value is finite; over all
// threads, as extremes do not depend on the order they are met in.
void finite_range(const Lumo<float> &img, float &lo, float &hi, bool &is_all_finite) {
  const float *const data = img._data;
  const std::uint64_t n = img.size();
  const bool parallel = lumo::is_parallel_pass(n * sizeof(float));
  const unsigned int parts = parallel ? (unsigned int)std::max(1, omp_get_max_threads()) : 1;
  const float infinity = std::numeric_limits<float>::infinity();
  std::vector<float> los(parts, infinity), his(parts, -infinity);
  std::vector<unsigned char> any(parts, 0), all(parts, 1);
  lumo::parallel_ranges(parts, parallel, [&](std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t part = begin; part < end; ++part) {
      const lumo::static_range r = lumo::static_range::of(n, (unsigned int)part, parts);
      float l = infinity, h = -infinity;
      bool seen = false;
      for (std::uint64_t i = r.begin; i < r.end; ++i) {
        const float v = data[i];
        if (!std::isfinite(v)) {
          all[part] = 0;
          continue;
        }
        seen = true;
        l = v < l ? v : l;
        h = v > h ? v : h;
      }
      los[part] = l;
      his[part] = h;
      any[part] = seen;
    }
  });
  lo = infinity;
  hi = -infinity;
  is_all_finite = true;
  for (unsigned int p = 0; p < parts; ++p) {
    is_all_finite = is_all_finite && all[p];
    if (any[p]) {
      lo = std::min(lo, los[p]);
      hi = std::max(hi, his[p]);
    }
  }
}

// A grid extent or margin from its float value, truncated toward zero; NaN gives 0 and the largest
// values stop at the largest image size, whose allocation then fails.
std::int64_t cells_of(const float v) {
  if (!(v > 0)) return 0;
  return v < 4294967295.f ? (std::int64_t)v : (std::int64_t)4294967295U;
}

// The cell nearest to a coordinate, kept inside the grid whatever the parameters. Below 0 (or NaN)
// it is the first cell: there truncation and rounding down differ, but both end there.
inline std::int64_t nearest_cell(const float v, const std::int64_t size) {
  const float r = v + 0.5f;
  return r > 0 ? (r < (float)(size - 1) ? (std::int64_t)r : size - 1) : 0;
}

// The effective parameters of one grid axis.
struct grid_axis {
  float sampling, inverse, margin;  // samples per cell, its reciprocal, and the margin in cells
  float sigma;                      // the blur's sigma in cells
  std::int64_t size;                // cells
};

// sigma: the effective sigma; sampling: as passed (0 or another value that is not above 0 chooses
// it from the sigma: at least `least`); extent: the span of coordinates to cover.
grid_axis make_axis(const float sigma, const float sampling, const float least, const float extent) {
  grid_axis a;
  a.sampling = sampling > 0 ? sampling : std::max(least, sigma);
  if (!(a.sampling > 0)) a.sampling = 1;  // a range of one value: any sampling puts it in one cell
  a.sigma = sigma / a.sampling;
  const std::int64_t margin = cells_of(2 * a.sigma) + 1;
  a.margin = (float)margin;
  a.size = cells_of(extent / a.sampling + 1 + 2 * a.margin);
  a.inverse = 1 / a.sampling;
  return a;
}

// The grid of one channel and what places pixels in it.
struct bilateral_grid {
  float *values, *counts;                       // the value and count cells
  std::int64_t bx, by, bz, br;                  // cells along x, y, z (3D only) and the range
  bool is_3d;
  const std::int64_t *cell_x, *cell_y, *cell_z;  // nearest cells of the columns, rows and slices
  const Lumo<float>::_access_clamped *at_x, *at_y, *at_z;  // their interpolation places
  float edge_min, range_inverse, range_margin;
  std::uint64_t range_stride() const { return (std::uint64_t)bx * by * (is_3d ? bz : 1); }
  float range_coordinate(const float v) const { return (v - edge_min) * range_inverse + range_margin; }
};

// The splatting and slicing loops compiled for AVX2 too, where the processor has it; the units build
// without fused multiply-adds, so every path gives the same values.
// Not under ThreadSanitizer: it instruments the clones' resolvers, which run before its runtime.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define LUMO_BILATERAL_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define LUMO_BILATERAL_CLONES
#endif

// Adds rows [y0, y1) of every slice, z first, then y, then x.
LUMO_BILATERAL_CLONES void splat_rows(const bilateral_grid &G, const float *const img, const float *const guide,
                                      const std::int64_t W, const std::int64_t H, const std::int64_t D,
                                      const std::int64_t y0, const std::int64_t y1) {
  const std::uint64_t range_stride = G.range_stride();
  for (std::int64_t z = 0; z < D; ++z)
    for (std::int64_t y = y0; y < y1; ++y) {
      const std::uint64_t row = (std::uint64_t)(z * H + y) * W;
      const std::uint64_t base = (std::uint64_t)G.bx * (G.cell_y[y] + (G.is_3d ? G.by * G.cell_z[z] : 0));
      for (std::int64_t x = 0; x < W; ++x) {
        const float v = guide[row + x];
        if (!std::isfinite(v)) continue;
        const std::uint64_t cell = base + G.cell_x[x] + range_stride * nearest_cell(G.range_coordinate(v), G.br);
        G.values[cell] += img[row + x];
        G.counts[cell] += 1;
      }
    }
}

// Reads rows [r0, r1) (counted over all slices) back from the blurred grid, each pixel at its own
// place: the interpolations of the library's clamped linear reads, the places along x, y and z
// worked out once.
LUMO_BILATERAL_CLONES void slice_rows(const bilateral_grid &G, float *const img, const float *const guide,
                                      const std::int64_t W, const std::int64_t H, const std::uint64_t r0,
                                      const std::uint64_t r1) {
  typedef Lumo<float> F;
  const std::uint64_t sx = (std::uint64_t)G.bx, sxy = sx * (std::uint64_t)G.by;
  for (std::uint64_t zy = r0; zy < r1; ++zy) {
    const std::int64_t z = (std::int64_t)zy / H, y = (std::int64_t)zy % H;
    const std::uint64_t row = zy * W;
    const F::_access_clamped &Y = G.at_y[y];
    for (std::int64_t x = 0; x < W; ++x) {
      const float v = guide[row + x];
      if (!std::isfinite(v)) continue;
      const F::_access_clamped &X = G.at_x[x];
      float value, count;
      if (!G.is_3d) {
        const F::_access_clamped R = F::_access_linear_clamped(G.range_coordinate(v), (unsigned int)G.br);
        const std::uint64_t yc = sx * Y.i, yn = sx * Y.n, zc = sxy * R.i, zn = sxy * R.n;
        const float *const p = G.values, *const q = G.counts;
        value = F::_access_trilinear(p[X.i + yc + zc], p[X.n + yc + zc], p[X.i + yn + zc], p[X.n + yn + zc],
                                     p[X.i + yc + zn], p[X.n + yc + zn], p[X.i + yn + zn], p[X.n + yn + zn], X.d,
                                     Y.d, R.d);
        count = F::_access_trilinear(q[X.i + yc + zc], q[X.n + yc + zc], q[X.i + yn + zc], q[X.n + yn + zc],
                                     q[X.i + yc + zn], q[X.n + yc + zn], q[X.i + yn + zn], q[X.n + yn + zn], X.d,
                                     Y.d, R.d);
      } else {
        const F::_access_clamped &Z = G.at_z[z];
        const F::_access_clamped C = F::_access_linear_clamped(G.range_coordinate(v), (unsigned int)G.br);
        const std::uint64_t sxyz = sxy * (std::uint64_t)G.bz;
        const std::uint64_t ox[2] = {(std::uint64_t)X.i, (std::uint64_t)X.n}, oy[2] = {sx * Y.i, sx * Y.n},
                            oz[2] = {sxy * Z.i, sxy * Z.n}, oc[2] = {sxyz * C.i, sxyz * C.n};
        float I[16], J[16];
        for (int m = 0; m < 16; ++m) {
          const std::uint64_t o = ox[m & 1] + oy[(m >> 1) & 1] + oz[(m >> 2) & 1] + oc[m >> 3];
          I[m] = G.values[o];
          J[m] = G.counts[o];
        }
        value = F::_access_quadrilinear(I, X.d, Y.d, Z.d, C.d);
        count = F::_access_quadrilinear(J, X.d, Y.d, Z.d, C.d);
      }
      img[row + x] = value / count;
    }
  }
}

}  // namespace

template<typename T> template<typename t>
Lumo<T> &Lumo<T>::_blur_bilateral(const Lumo<t> &guide_image, float sigma_x, float sigma_y, float sigma_z,
                                  float sigma_r, float sampling_x, float sampling_y, float sampling_z,
                                  float sampling_r) {
  if (guide_image._width != _width || guide_image._height != _height || guide_image._depth != _depth)
    throw LumoArgumentException(LUMO_INSTANCE "blur_bilateral(): Invalid size for specified guide image "
                                "(%u,%u,%u,%u,%p).",
                                lumo_instance, guide_image._width, guide_image._height, guide_image._depth,
                                guide_image._spectrum, (void *)guide_image._data);
  if (is_empty() || (sigma_x == 0 && sigma_y == 0 && sigma_z == 0)) return *this;
  // The guide as floats; a float guide is read where it is, even when it is this image.
  Lumo<float> converted;
  if constexpr (!std::is_same<t, float>::value) converted = Lumo<float>(guide_image);
  const Lumo<float> &guide = *[&]() -> const Lumo<float> * {
    if constexpr (std::is_same<t, float>::value) return &guide_image;
    else return &converted;
  }();

  float edge_min, edge_max;
  bool is_all_finite;
  finite_range(guide, edge_min, edge_max, is_all_finite);
  if (edge_min > edge_max) return *this;  // no pixel has a finite guide value
  const float edge_delta = edge_max - edge_min;
  if (edge_delta == 0 && is_all_finite) return blur(sigma_x, sigma_y, sigma_z, true, false);

  const float sx = sigma_x >= 0 ? sigma_x : sigma_x * -0.01f * _width,
              sy = sigma_y >= 0 ? sigma_y : sigma_y * -0.01f * _height,
              sz = sigma_z >= 0 ? sigma_z : sigma_z * -0.01f * _depth,
              sr = sigma_r >= 0 ? sigma_r : sigma_r * -0.01f * edge_delta;
  const grid_axis X = make_axis(sx, sampling_x, 1, (float)(_width - 1)),
                  Y = make_axis(sy, sampling_y, 1, (float)(_height - 1)),
                  Z = make_axis(sz, sampling_z, 1, (float)(_depth - 1)),
                  R = make_axis(sr, sampling_r, edge_delta / 256, edge_delta);
  if (!X.size && !Y.size && !Z.size && !R.size) return *this;
  const std::int64_t bx = std::max<std::int64_t>(1, X.size), by = std::max<std::int64_t>(1, Y.size),
                     bz = std::max<std::int64_t>(1, Z.size), br = std::max<std::int64_t>(1, R.size);
  const bool is_3d = _depth > 1;
  // 2D: values and counts as the two channels of one grid whose z axis is the range; 3D: two grids
  // whose channels are the range.
  Lumo<float> grid = is_3d ? Lumo<float>((unsigned int)bx, (unsigned int)by, (unsigned int)bz, (unsigned int)br)
                            : Lumo<float>((unsigned int)bx, (unsigned int)by, (unsigned int)br, 2);
  Lumo<float> counts = is_3d ? Lumo<float>((unsigned int)bx, (unsigned int)by, (unsigned int)bz, (unsigned int)br)
                             : Lumo<float>();
  const std::int64_t W = _width, H = _height, D = _depth;
  std::vector<std::int64_t> cell_x(W), cell_y(H), cell_z(D);
  std::vector<_access_clamped> at_x(W), at_y(H), at_z(D);
  const auto place = [](const grid_axis &a, std::int64_t size, std::int64_t n, std::int64_t *cells,
                        _access_clamped *at) {
    for (std::int64_t i = 0; i < n; ++i) {
      const float coordinate = (float)i * a.inverse + a.margin;
      cells[i] = nearest_cell(coordinate, size);
      at[i] = _access_linear_clamped(coordinate, (unsigned int)size);
    }
  };
  place(X, bx, W, cell_x.data(), at_x.data());
  place(Y, by, H, cell_y.data(), at_y.data());
  place(Z, bz, D, cell_z.data(), at_z.data());
  bilateral_grid G;
  G.values = grid._data;
  G.counts = is_3d ? counts._data : grid._data + (std::uint64_t)bx * by * br;
  G.bx = bx;
  G.by = by;
  G.bz = bz;
  G.br = br;
  G.is_3d = is_3d;
  G.cell_x = cell_x.data();
  G.cell_y = cell_y.data();
  G.cell_z = cell_z.data();
  G.at_x = at_x.data();
  G.at_y = at_y.data();
  G.at_z = at_z.data();
  G.edge_min = edge_min;
  G.range_inverse = R.inverse;
  G.range_margin = R.margin;
  // Rows of one grid row go to one thread, in their order: each cell adds its values in the order
  // of the pixels (z, then y, then x), whatever the split.
  std::vector<std::int64_t> groups(1, 0);
  for (std::int64_t y = 1; y < H; ++y)
    if (cell_y[y] != cell_y[y - 1]) groups.push_back(y);
  groups.push_back(H);
  const std::uint64_t plane = (std::uint64_t)W * H * D;
  const bool is_parallel = lumo::is_parallel(size() >= 4096);

  for (unsigned int c = 0; c < _spectrum; ++c) {
    float *const img = _data + c * plane;
    const float *const g = guide._data + (c % guide._spectrum) * plane;
    grid.fill(0);
    if (is_3d) counts.fill(0);
    lumo::parallel_ranges(groups.size() - 1, is_parallel, [&](std::uint64_t begin, std::uint64_t end) {
      splat_rows(G, img, g, W, H, D, groups[begin], groups[end]);
    });
    if (is_3d) {
      grid.blur(X.sigma, Y.sigma, Z.sigma, true, false).deriche(R.sigma, 0, 'c', false);
      counts.blur(X.sigma, Y.sigma, Z.sigma, true, false).deriche(R.sigma, 0, 'c', false);
    } else {
      grid.blur(X.sigma, Y.sigma, 0, true, false).blur(0, 0, R.sigma, false, false);
    }
    // Each pixel reads its guide value before writing itself, so the guide may be this image.
    lumo::parallel_ranges((std::uint64_t)(D * H), is_parallel, [&](std::uint64_t begin, std::uint64_t end) {
      slice_rows(G, img, g, W, H, begin, end);
    });
  }
  return *this;
}

#define LUMO_INSTANTIATE_BILATERAL_(T, t) \
  template Lumo<T> &Lumo<T>::_blur_bilateral(const Lumo<t> &, float, float, float, float, float, float, float, float);
// Guides of every pixel type, so that any call links.
LUMO_FOR_EACH_PIXEL_TYPE_WITH(LUMO_INSTANTIATE_BILATERAL_, float)
#undef LUMO_INSTANTIATE_BILATERAL_

}  // namespace lumo_library
