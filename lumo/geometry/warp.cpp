// Warping by a displacement field: backward reads with interpolation and boundaries, forward
// moves onto the nearest pixel or by a linear splat.
#include "lumo/core/huge_pages.h"
#include "lumo/geometry/transform_common.h"
#include "lumo/geometry/transform_sampling.h"
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

using namespace transform_internal;

// Results of at least this many values are computed on all threads (in parallel mode 2).
constexpr std::uint64_t warp_parallel_values = 4096;
// Pixels of a row handled together by the float loops with two field components: positions
// first, then one run of reads for every channel.
constexpr unsigned int warp_run = 256;

// Backward warp: every result pixel (x, y, z) reads the instance at a position the field gives
// for it, the same position for every channel. K field components, relative or absolute.
template<unsigned int K, bool is_relative, unsigned int I, unsigned int B, typename T>
void warp_backward(const Lumo<T> &src, const Lumo<float> &field, Lumo<T> &res) {
  const std::int64_t W = src._width, H = src._height, D = src._depth;
  const std::uint64_t RW = res._width, RH = res._height, S = src._spectrum;
  const std::uint64_t rplane = RW * RH * res._depth, plane = (std::uint64_t)W * H * D;
  const float *const f = field._data;
  const T *const p = src._data;
  T *const r = res._data;
  // Real wraps: periodic through the reciprocal of the size, mirror by a true division by 2n.
  const double wrap_w = (double)W, wrap_h = (double)H, wrap_d = (double)D;
  const double inv_w = 1 / wrap_w, inv_h = 1 / wrap_h, inv_d = 1 / wrap_d;
  const float fw = (float)W, fh = (float)H, fd = (float)D;
  const double mirror_w = (double)(fw + fw), mirror_h = (double)(fh + fh), mirror_d = (double)(fd + fd);
  const auto wrap = [](const float v, const double n, const double inverse, const double twice, const float fn) {
    if constexpr (B == boundary_periodic) return wrap_real_reciprocal(v, n, inverse);
    else if constexpr (B == boundary_mirror) return fold_real(wrap_real(v, twice), fn);
    else return v;
  };
  const auto integer = [](const float v) {
    if constexpr (B == boundary_zero || B == boundary_neumann) return trunc_index(v);
    else return round_index(v);
  };

  const std::uint64_t rows = RH * res._depth;
  const bool parallel = lumo::is_parallel(res.size() >= warp_parallel_values);
  bool is_run = false;
  if constexpr (std::is_same<T, float>::value && K == 2)
    is_run = fits_sampling((std::uint64_t)W, (std::uint64_t)H) && RW < (1u << 28);
  // Rows in small chunks, handed to the threads as they come free (every row is computed alone).
  lumo::parallel_chunks(rows, 16, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    if constexpr (std::is_same<T, float>::value && K == 2) {
      if (is_run) {
        float X[warp_run], Y[warp_run];
        std::int32_t offsets[warp_run];
        const auto run = [&](const std::uint64_t row, const std::uint64_t x0) {
          const unsigned int n = (unsigned int)std::min<std::uint64_t>(warp_run, RW - x0);
          const std::int64_t y = (std::int64_t)(row % RH), z = (std::int64_t)(row / RH);
          const int fixed_z = is_relative ? (int)z : 0;
          const float *const f0 = f + row * RW, *const f1 = f0 + rplane;
          T *const out = r + row * RW;
          // The rows a run reads change along it with the field: the reads also ask for the
          // neighbours of the position 32 pixels further on, and for the rows the next row of
          // results will read.
          const float_plane planes = {p + (std::uint64_t)fixed_z * W * H, (std::int32_t)W, (std::int32_t)H, plane,
                                      rplane, (unsigned int)S, 32, 32, (std::int32_t)W};
          if constexpr (I == interpolation_nearest) {
            if constexpr (B == boundary_zero || B == boundary_neumann) {
              warp_offsets(f0 + x0, f1 + x0, x0, n, (std::int32_t)y, is_relative, (std::int32_t)W, (std::int32_t)H,
                           B == boundary_neumann, offsets);
            } else {
              for (unsigned int k = 0; k < n; ++k) {
                const std::uint64_t x = x0 + k;
                const std::int64_t xi = is_relative ? (std::int64_t)x - integer(f0[x]) : integer(f0[x]),
                                   yi = is_relative ? y - integer(f1[x]) : integer(f1[x]);
                offsets[k] = (std::int32_t)(bounded_index<B>(xi, W) + W * bounded_index<B>(yi, H));
              }
            }
            sample_offsets(planes, offsets, n, out + x0);
          } else {
            const float *Xs = f0 + x0, *Ys = f1 + x0;
            if (is_relative) warp_positions(Xs, Ys, x0, n, (std::int32_t)y, X, Y), Xs = X, Ys = Y;
            if constexpr (B == boundary_periodic || B == boundary_mirror) {
              for (unsigned int k = 0; k < n; ++k) {
                X[k] = wrap(Xs[k], wrap_w, inv_w, mirror_w, fw);
                Y[k] = wrap(Ys[k], wrap_h, inv_h, mirror_h, fh);
              }
              Xs = X, Ys = Y;
            }
            sample_interpolated<I, B>(planes, Xs, Ys, n, out + x0);
          }
        };
        // Interpolated reads go run by run down the chunk's rows: the source lines the runs of a
        // few rows read stay in the cache for the rows below, where whole rows of a wide image
        // would push them out. Nearest reads, a copy of one value, keep to whole rows.
        if constexpr (I == interpolation_nearest) {
          for (std::uint64_t row = begin; row < end; ++row)
            for (std::uint64_t x0 = 0; x0 < RW; x0 += warp_run) run(row, x0);
        } else {
          for (std::uint64_t x0 = 0; x0 < RW; x0 += warp_run)
            for (std::uint64_t row = begin; row < end; ++row) run(row, x0);
        }
        return;
      }
    }
    for (std::uint64_t row = begin; row < end; ++row) {
      const std::int64_t y = (std::int64_t)(row % RH), z = (std::int64_t)(row / RH);
      // The integer coordinates the table fixes: the pixel's own (relative) or 0 (absolute).
      const int fixed_y = is_relative ? (int)y : 0, fixed_z = is_relative ? (int)z : 0;
      const float *const f0 = f + row * RW, *const f1 = f0 + rplane, *const f2 = f1 + rplane;
      T *const out = r + row * RW;
      for (std::uint64_t x = 0; x < RW; ++x) {
        if constexpr (I == interpolation_nearest) {
          std::int64_t xi = integer(f0[x]), yi = fixed_y, zi = fixed_z;
          if (is_relative) xi = (std::int64_t)x - xi;
          if constexpr (K >= 2) yi = is_relative ? y - integer(f1[x]) : integer(f1[x]);
          if constexpr (K == 3) zi = is_relative ? z - integer(f2[x]) : integer(f2[x]);
          std::int64_t off;
          if constexpr (B == boundary_zero) {
            off = is_inside(xi, W) && is_inside(yi, H) && is_inside(zi, D) ? xi + W * (yi + H * zi) : -1;
          } else {
            xi = bounded_index<B>(xi, W);
            if constexpr (K >= 2) yi = bounded_index<B>(yi, H);
            if constexpr (K == 3) zi = bounded_index<B>(zi, D);
            off = xi + W * (yi + H * zi);
          }
          for (std::uint64_t c = 0; c < S; ++c) out[c * rplane + x] = off < 0 ? T(0) : p[c * plane + off];
        } else {
          float X = is_relative ? (float)x - f0[x] : f0[x], Y = 0, Z = 0;
          X = wrap(X, wrap_w, inv_w, mirror_w, fw);
          if constexpr (K >= 2) Y = wrap(is_relative ? (float)y - f1[x] : f1[x], wrap_h, inv_h, mirror_h, fh);
          if constexpr (K == 3) Z = wrap(is_relative ? (float)z - f2[x] : f2[x], wrap_d, inv_d, mirror_d, fd);
          for (std::uint64_t c = 0; c < S; ++c) {
            const int ch = (int)c;
            typename Lumo<T>::_access_float v;
            if constexpr (I == interpolation_linear && B == boundary_zero) {
              if constexpr (K == 1) v = src.linear_atX(X, fixed_y, fixed_z, ch, T(0));
              else if constexpr (K == 2) v = src.linear_atXY(X, Y, fixed_z, ch, T(0));
              else v = src.linear_atXYZ(X, Y, Z, ch, T(0));
            } else if constexpr (I == interpolation_linear) {
              if constexpr (K == 1) v = src._linear_atX(X, fixed_y, fixed_z, ch);
              else if constexpr (K == 2) v = src._linear_atXY(X, Y, fixed_z, ch);
              else v = src._linear_atXYZ(X, Y, Z, ch);
            } else if constexpr (B == boundary_zero) {
              if constexpr (K == 1) v = src.cubic_atX(X, fixed_y, fixed_z, ch, T(0));
              else if constexpr (K == 2) v = src.cubic_atXY(X, Y, fixed_z, ch, T(0));
              else v = src.cubic_atXYZ(X, Y, Z, ch, T(0));
            } else {
              if constexpr (K == 1) v = src._cubic_atX(X, fixed_y, fixed_z, ch);
              else if constexpr (K == 2) v = src._cubic_atXY(X, Y, fixed_z, ch);
              else v = src._cubic_atXYZ(X, Y, Z, ch);
            }
            out[c * rplane + x] = lumo::value_cast<T>(v);
          }
        }
      }
    }
  });
}

// Forward warp: every instance pixel goes to the position the field gives for it, in the order
// of the instance's values. Contributions of different channels never meet, nor, with one field
// component, those of different rows: these are the units split over threads, and each unit is
// visited in order, so the result is the serial one.
template<unsigned int K, bool is_relative, bool is_splat, typename T>
void warp_forward(const Lumo<T> &src, const Lumo<float> &field, Lumo<T> &res) {
  typedef typename Lumo<T>::_access_float F;
  const std::int64_t W = src._width, H = src._height, D = src._depth;
  const std::uint64_t plane = (std::uint64_t)W * H * D, rows = (std::uint64_t)H * D;
  const float *const f = field._data;
  const T *const p = src._data;
  T *const r = res._data;
  res.fill(T(0));
  const auto blend = [](T &target, const float w, const T value) {
    target = lumo::value_cast<T>((F)w * (F)value + (F)(1 - w) * (F)target);
  };
  // One unit: row `row` of channel c (K = 1), or every row of channel c.
  const auto run_rows = [&](const std::uint64_t c, const std::uint64_t row_begin, const std::uint64_t row_end) {
    for (std::uint64_t row = row_begin; row < row_end; ++row) {
      const std::int64_t y = (std::int64_t)(row % H), z = (std::int64_t)(row / H);
      const float *const f0 = f + row * W, *const f1 = f0 + plane, *const f2 = f1 + plane;
      const T *const in = p + c * plane + row * W;
      T *const out = r + c * plane;
      for (std::int64_t x = 0; x < W; ++x) {
        const T v = in[x];
        if constexpr (!is_splat) {
          const std::int64_t tx = is_relative ? x + round_index(f0[x]) : round_index(f0[x]);
          std::int64_t ty = y, tz = z;
          if constexpr (K >= 2) ty = is_relative ? y + round_index(f1[x]) : round_index(f1[x]);
          if constexpr (K == 3) tz = is_relative ? z + round_index(f2[x]) : round_index(f2[x]);
          if (is_inside(tx, W) && is_inside(ty, H) && is_inside(tz, D)) out[tx + W * (ty + H * tz)] = v;
        } else if constexpr (K == 3) {
          const float X = is_relative ? (float)x + f0[x] : f0[x], Y = is_relative ? (float)y + f1[x] : f1[x],
                      Z = is_relative ? (float)z + f2[x] : f2[x];
          res.set_linear_atXYZ(v, X, Y, Z, (int)c, false);
        } else {
          const typename Lumo<T>::_access_splat X = Lumo<T>::_access_splat_coord(is_relative ? (float)x + f0[x] : f0[x]);
          typename Lumo<T>::_access_splat Y = {y, 0};
          if constexpr (K == 2) Y = Lumo<T>::_access_splat_coord(is_relative ? (float)y + f1[x] : f1[x]);
          for (int j = 0; j < (K == 2 ? 2 : 1); ++j) {
            const std::int64_t ty = Y.i + j;
            if (!is_inside(ty, H)) continue;
            const float wy = j ? Y.d : 1 - Y.d;
            for (int i = 0; i < 2; ++i) {
              const std::int64_t tx = X.i + i;
              if (!is_inside(tx, W)) continue;
              const float wx = i ? X.d : 1 - X.d;
              blend(out[tx + W * (ty + H * z)], K == 2 ? wx * wy : wx, v);
            }
          }
        }
      }
    }
  };
  const bool parallel = lumo::is_parallel(res.size() >= warp_parallel_values);
  if constexpr (K == 1) {
    lumo::parallel_for(rows * src._spectrum, parallel,
                       [&](const std::uint64_t unit) { run_rows(unit / rows, unit % rows, unit % rows + 1); });
  } else {
    lumo::parallel_for(src._spectrum, parallel, [&](const std::uint64_t c) { run_rows(c, 0, rows); });
  }
}

template<unsigned int K, typename T>
void warp_with_components(const Lumo<T> &src, const Lumo<float> &field, Lumo<T> &res, const unsigned int mode,
                          const unsigned int interpolation, const unsigned int boundary) {
  if (mode >= 2) {
    const bool is_splat = interpolation != 0;
    if (mode == 2) {
      if (is_splat) warp_forward<K, false, true>(src, field, res);
      else warp_forward<K, false, false>(src, field, res);
    } else {
      if (is_splat) warp_forward<K, true, true>(src, field, res);
      else warp_forward<K, true, false>(src, field, res);
    }
    return;
  }
  dispatch(interpolation, boundary, [&](auto I, auto B) {
    // Interpolating loops exist for floating images only (see Lumo<T>::_warp).
    if constexpr (std::is_floating_point<T>::value || decltype(I)::value == interpolation_nearest) {
      if (mode == 1) warp_backward<K, true, decltype(I)::value, decltype(B)::value>(src, field, res);
      else warp_backward<K, false, decltype(I)::value, decltype(B)::value>(src, field, res);
    }
  });
}

}  // namespace

template<typename T>
template<typename t>
Lumo<T> Lumo<T>::get_warp(const Lumo<t> &field, const unsigned int mode, const unsigned int interpolation,
                          const unsigned int boundary_conditions) const {
  if (is_empty() || !field._data) return Lumo<T>(*this);
  if (mode && (field._width != _width || field._height != _height || field._depth != _depth))
    throw LumoArgumentException(LUMO_INSTANCE "warp(): Instance and specified relative warping field "
                                "(%u,%u,%u,%u,%p) have different XYZ dimensions.",
                                lumo_instance, field._width, field._height, field._depth, field._spectrum,
                                (void *)field._data);
  // The field's values are used as floats.
  if constexpr (std::is_same<t, float>::value) return _warp(field, mode, interpolation, boundary_conditions);
  else return _warp(Lumo<float>(field), mode, interpolation, boundary_conditions);
}

template<typename T>
Lumo<T> Lumo<T>::_warp(const Lumo<float> &field, const unsigned int mode, const unsigned int interpolation,
                       const unsigned int boundary_conditions) const {
  // Other pixel types interpolate as floats, which is what their reads do value by value: a
  // float copy warped and converted back gives the same values with one loop per case.
  if constexpr (!std::is_floating_point<T>::value) {
    if (mode < 2 && interpolation_of(interpolation) != interpolation_nearest)
      return Lumo<T>(Lumo<float>(*this)._warp(field, mode, interpolation, boundary_conditions));
  }
  Lumo<T> res = !mode ? lumo::memory::new_image<T>(field._width, field._height, field._depth, _spectrum)
                      : lumo::memory::new_image<T>(_width, _height, _depth, _spectrum);
  const unsigned int m = mode > 3 ? 3 : mode;
  switch (field._spectrum) {
    case 1: warp_with_components<1>(*this, field, res, m, interpolation, boundary_conditions); break;
    case 2: warp_with_components<2>(*this, field, res, m, interpolation, boundary_conditions); break;
    default: warp_with_components<3>(*this, field, res, m, interpolation, boundary_conditions);
  }
  return res;
}

#define LUMO_INSTANTIATE_WARP_FIELD_(T, t) \
  template Lumo<T> Lumo<T>::get_warp(const Lumo<t> &, unsigned int, unsigned int, unsigned int) const;
LUMO_FOR_EACH_PIXEL_TYPE_PAIR(LUMO_INSTANTIATE_WARP_FIELD_)
#undef LUMO_INSTANTIATE_WARP_FIELD_

#define LUMO_INSTANTIATE_WARP_(T) \
  template Lumo<T> Lumo<T>::_warp(const Lumo<float> &, unsigned int, unsigned int, unsigned int) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_WARP_)
#undef LUMO_INSTANTIATE_WARP_

}  // namespace lumo_library
