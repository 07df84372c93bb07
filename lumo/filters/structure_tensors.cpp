// Structure tensor fields: products of first derivatives summed over the channels, in 2D and 3D.
#include "lumo/lumo.h"

#include <cstring>

#include "lumo/filters/stencil_common.h"

namespace lumo_library {
namespace {

using filters_internal::after;
using filters_internal::before;

// The tensor rows of one image row, to which each channel adds its terms.
struct tensor_rows {
  // Pointers into the field being filled, in the channel order of the 3D layout. In 2D xz, yz and
  // zz are null and must not be dereferenced.
  float *xx, *xy, *xz, *yy, *yz, *zz;
};

// One channel's terms along one row of `width` pixels; a pixel's neighbours along x are xm and xp.
// Restricted parameters, so that the loop over x vectorizes.
template<bool is_fwbw, bool is_3d>
LUMO_FILTER_ROW_BODY void add_row_body(const float *__restrict row, const float *__restrict up,
                                       const float *__restrict down, const float *__restrict front,
                                       const float *__restrict back, float *__restrict xx, float *__restrict xy,
                                       float *__restrict xz, float *__restrict yy, float *__restrict yz,
                                       float *__restrict zz, const std::size_t width) {
  // Adds the terms of pixel x to what earlier channels left there; the caller passes xm and xp
  // already clamped.
  const auto terms = [&](const std::size_t xm, const std::size_t x, const std::size_t xp) {
    if (!is_fwbw) {
      // Central differences: a row 2, 5, 8 gives ix = 3 in the middle. At a border the clamped
      // neighbour is the pixel itself, so the first pixel gets (5 - 2) / 2 = 1.5.
      const float ix = (row[xp] - row[xm]) * 0.5f, iy = (down[x] - up[x]) * 0.5f;
      xx[x] += ix * ix;
      xy[x] += ix * iy;
      yy[x] += iy * iy;
      // A template constant, so the 2D instantiations never touch the null z rows.
      if (is_3d) {
        const float iz = (back[x] - front[x]) * 0.5f;
        xz[x] += ix * iz;
        yz[x] += iy * iz;
        zz[x] += iz * iz;
      }
    } else {
      const float i = row[x];
      // Forward and backward differences are squared separately, so a one-pixel peak still counts:
      // a row 0, 4, 0 gives -4 and 4, adding 16 to xx, where the central difference would add 0.
      const float ixf = row[xp] - i, ixb = i - row[xm], iyf = down[x] - i, iyb = i - up[x];
      xx[x] += (ixf * ixf + ixb * ixb) * 0.5f;
      // The product of the two sums over 4 is the mean of the four forward and backward pairings.
      xy[x] += (ixf + ixb) * (iyf + iyb) * 0.25f;
      yy[x] += (iyf * iyf + iyb * iyb) * 0.5f;
      if (is_3d) {
        const float izf = back[x] - i, izb = i - front[x];
        xz[x] += (ixf + ixb) * (izf + izb) * 0.25f;
        yz[x] += (iyf + iyb) * (izf + izb) * 0.25f;
        zz[x] += (izf * izf + izb * izb) * 0.5f;
      }
    }
  };
  // Needs a width of at least 1. The end pixels are done apart so that the loop between has no
  // clamping; width 1 passes index 0 three times, making the x differences zero.
  terms(0, 0, width > 1 ? 1 : 0);
  for (std::size_t x = 1; x + 1 < width; ++x) terms(x - 1, x, x + 1);
  if (width > 1) terms(width - 2, width - 1, width - 1);
}
template<bool is_fwbw, bool is_3d>
void add_row(const float *__restrict row, const float *__restrict up, const float *__restrict down,
             const float *__restrict front, const float *__restrict back, float *__restrict xx,
             float *__restrict xy, float *__restrict xz, float *__restrict yy, float *__restrict yz,
             float *__restrict zz, const std::size_t width) {
  // Capped at AVX2: the wider variant is not chosen even if widest_simd() allows it.
  cpu::run_widest<cpu::simd_avx2>([&]() LUMO_SIMD_BODY {
    add_row_body<is_fwbw, is_3d>(row, up, down, front, back, xx, xy, xz, yy, yz, zz, width);
  });
}

// The field must have the image's width, height and depth, with 6 channels when is_3d and 3
// otherwise.
template<bool is_fwbw, bool is_3d>
void fill_field(const Lumo<float> &img, Lumo<float> &field) {
  const unsigned int W = img._width, H = img._height, D = img._depth, S = img._spectrum;
  const std::uint64_t rows = (std::uint64_t)H * D;
  // Every tensor value is one row's business: the channels are added in order 0, 1, 2, ... at
  // every pixel whatever the split.
  lumo::parallel_chunks_near(
      rows, filters_internal::rows_per_chunk(W), filters_internal::is_parallel(img.size()),
      [&](std::uint64_t begin, std::uint64_t end) {
        for (std::uint64_t r = begin; r < end; ++r) {
          // Rows are numbered slice by slice, r = z * H + y: with H = 4, r = 6 is y = 2, z = 1.
          const unsigned int y = (unsigned int)(r % H), z = (unsigned int)(r / H);
          tensor_rows t;
          t.xx = field.data(0, y, z, 0);
          t.xy = field.data(0, y, z, 1);
          if (is_3d) {
            t.xz = field.data(0, y, z, 2);
            t.yy = field.data(0, y, z, 3);
            t.yz = field.data(0, y, z, 4);
            t.zz = field.data(0, y, z, 5);
          } else {
            t.xz = t.yz = t.zz = nullptr;
            t.yy = field.data(0, y, z, 2);
          }
          // add_row accumulates, so the row has to be zero before the first channel is added.
          for (unsigned int k = 0; k < (is_3d ? 6U : 3U); ++k) std::memset(field.data(0, y, z, k), 0, W * sizeof(float));
          for (unsigned int c = 0; c < S; ++c) {
            // At a border up or down is the same row as the centre. That is compatible with the
            // restricted parameters because these rows are only read.
            add_row<is_fwbw, is_3d>(img.data(0, y, z, c), img.data(0, before(y), z, c),
                                    img.data(0, after(y, H), z, c), img.data(0, y, before(z), c),
                                    img.data(0, y, after(z, D), c), t.xx, t.xy, t.xz, t.yy, t.yz, t.zz, W);
          }
        }
      });
}

}  // namespace

template<typename T>
Lumo<T> Lumo<T>::_get_structure_tensors(const bool is_fwbw_scheme) const {
  if (is_empty()) return Lumo<T>(*this, false);
  const bool is_3d = _depth >= 2;
  // One channel per distinct entry of a symmetric matrix: xx, xy, yy in 2D and xx, xy, xz, yy, yz,
  // zz in 3D, the order each_decomposed reads.
  Lumo<T> field(_width, _height, is_3d ? _depth : 1, is_3d ? 6 : 3);
  // Turns the run-time choices into template arguments, so the pixel loop carries no branch on
  // scheme or dimension.
  if (is_3d) {
    if (is_fwbw_scheme) fill_field<true, true>(*this, field);
    else fill_field<false, true>(*this, field);
  } else {
    if (is_fwbw_scheme) fill_field<true, false>(*this, field);
    else fill_field<false, false>(*this, field);
  }
  return field;
}

template Lumo<float> Lumo<float>::_get_structure_tensors(bool) const;

}  // namespace lumo_library
