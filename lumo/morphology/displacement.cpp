// Variational displacement field: coarse-to-fine semi-implicit descent on intensity and smoothness.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace lumo_library {
namespace {

// What one sweep reads and writes at one scale.
struct sweep_frame {
  // The struct only borrows its pointers: they refer to objects local to one scale, so it is
  // filled again for each scale.
  Lumo<float> *field;
  // grad[j] is null for j >= k, and V is null when the guide has no channel after its k
  // components.
  const Lumo<float> *I1, *I2, *grad[3], *V;
  unsigned int W, H, D;     // the scale's size
  float fW, fH, fD;         // the full size, for the range limits
  unsigned int k;           // components: 2 in 2D, 3 in 3D
  // The sign of s selects the smoothness term: squared gradients for s >= 0, gradient norm
  // weighted by -s otherwise. dt may shrink between sweeps; f divides full-size vectors into this
  // scale's pixels.
  float s, dt, f;
  bool is_backward;
};

// Keeps the displaced point within [0, full]: p + U forward, p - U backward. With p = 3 and full =
// 10, U is held to [-3, 7] forward and to [-7, 3] backward. A NaN fails both tests and is returned
// as it is.
inline float limited(const float U, const float p, const float full, const bool is_backward) {
  if (!is_backward) {
    if (U < -p) return -p;
    if (U >= full - p) return full - p;
    return U;
  }
  if (U > p) return p;
  if (U <= p - full) return p - full;
  return U;
}

// Sweeps the lines [first, last) of the field in order: rows in 2D, slices in 3D. Neighbour lines
// outside the block are read from `before` (the line first - 1) and `after` (the line last) as
// they were when the sweep began, so blocks never read what another block writes. Returns the
// block's energy.
double sweep_block(const sweep_frame &fr, const unsigned int first, const unsigned int last,
                   const float *const before, const float *const after) {
  Lumo<float> &U = *fr.field;
  const bool is_3d = fr.k == 3;
  const unsigned int W = fr.W, H = fr.H, D = fr.D, lines = is_3d ? D : H;
  const std::uint64_t line_size = is_3d ? (std::uint64_t)W * H : W, plane = (std::uint64_t)W * H * D;
  const unsigned int S = fr.I1->_spectrum;
  const float s = fr.s, w = -s, dt = fr.dt;
  double energy = 0;
  for (unsigned int l = first; l < last; ++l) {
    // Component j of line l - 1 and l + 1 (the line itself at the border).
    const float *prev_line[3], *next_line[3];
    // The test for l == 0 comes first because the first block has a null `before`; likewise the
    // last line of the field is tested before `after` is used. Inside a block the previous line
    // already holds this sweep's values, while the next one still holds the old ones.
    for (unsigned int j = 0; j < fr.k; ++j) {
      float *const own = U._data + j * plane + l * line_size;
      prev_line[j] = l == 0 ? own : l == first ? before + j * line_size : own - line_size;
      next_line[j] = l + 1 == lines ? own : l + 1 == last ? after + j * line_size : own + line_size;
    }
    const unsigned int rows = is_3d ? H : 1;
    for (unsigned int r = 0; r < rows; ++r) {
      const unsigned int y = is_3d ? r : l, z = is_3d ? l : 0;
      const unsigned int yp = y ? y - 1 : y, yn = y + 1 < H ? y + 1 : y;
      for (unsigned int x = 0; x < W; ++x) {
        // Neighbour indices are clamped, so a border pixel acts as its own missing neighbour and
        // nothing outside the image is read.
        const unsigned int xp = x ? x - 1 : x, xn = x + 1 < W ? x + 1 : x;
        // The whole vector is read before any component is rewritten, so delta and every gradient
        // sample below use the same displaced point.
        const float u0 = U(x, y, z, 0), u1 = U(x, y, z, 1), u2 = is_3d ? U(x, y, z, 2) : 0.0f;
        const float sign = fr.is_backward ? -1.0f : 1.0f;
        const float X = (float)x + sign * u0, Y = (float)y + sign * u1, Z = (float)z + sign * u2;
        float delta = 0;
        // Forward compares I1 at the pixel with I2 at x + u; backward compares I2 at the pixel
        // with I1 at x - u. Channel differences are summed with their signs and squared only in
        // the energy.
        for (unsigned int c = 0; c < S; ++c) {
          if (!fr.is_backward)
            delta += is_3d ? (*fr.I1)(x, y, z, c) - (float)fr.I2->_linear_atXYZ(X, Y, Z, (int)c)
                           : (*fr.I1)(x, y, 0, c) - (float)fr.I2->_linear_atXY(X, Y, 0, (int)c);
          else
            delta += is_3d ? (float)fr.I1->_linear_atXYZ(X, Y, Z, (int)c) - (*fr.I2)(x, y, z, c)
                           : (float)fr.I1->_linear_atXY(X, Y, 0, (int)c) - (*fr.I2)(x, y, 0, c);
        }
        float smooth = 0;
        for (unsigned int j = 0; j < fr.k; ++j) {
          // Rows of component j: in 3D the rows of this slice and of the slices around it.
          float *const row = U._data + j * plane + (std::uint64_t)z * W * H + (std::uint64_t)y * W;
          // In 3D prev_line and next_line are whole slices and y * W selects the row within them;
          // in 2D they are the neighbour rows themselves. At a border y - yp or yn - y is 0, which
          // gives the row itself.
          const float *const row_p = is_3d ? row - (std::uint64_t)(y - yp) * W : prev_line[j];
          const float *const row_n = is_3d ? row + (std::uint64_t)(yn - y) * W : next_line[j];
          const float *const slice_p = is_3d ? prev_line[j] + (std::uint64_t)y * W : nullptr;
          const float *const slice_n = is_3d ? next_line[j] + (std::uint64_t)y * W : nullptr;
          const float G = is_3d ? (float)fr.grad[j]->_linear_atXYZ(X, Y, Z, 0) : (float)fr.grad[j]->_linear_atXY(X, Y, 0, 0);
          const float Uc = row[x];
          const float Sxx = row[xn] + row[xp], Syy = row_n[x] + row_p[x];
          const float Ux = 0.5f * (row[xn] - row[xp]), Uy = 0.5f * (row_n[x] - row_p[x]);
          const float Szz = is_3d ? slice_n[x] + slice_p[x] : 0.0f, Uz = is_3d ? 0.5f * (slice_n[x] - slice_p[x]) : 0.0f;
          float value;
          if (s >= 0) {
            if (!is_3d) {
              // The centre's share of the Laplacian, -4 * s * U, is taken at the new value and so
              // moves into the divisor. With Uc = 0, four neighbours at 1, s = 0.1, dt = 2 and no
              // data term, the result is 0.8 / 1.8 = 0.44: smoothing alone cannot overshoot the
              // neighbours, however large dt is.
              value = (Uc + dt * (delta * G + s * (Sxx + Syy))) / (1 + 4 * s * dt);
              smooth += Ux * Ux + Uy * Uy;
            } else {
              // Six neighbours instead of four, hence the 6 in the divisor.
              value = (Uc + dt * (delta * G + s * (Sxx + Syy + Szz))) / (1 + 6 * s * dt);
              smooth += Ux * Ux + Uy * Uy + Uz * Uz;
            }
          } else {
            const float Sxy = 0.25f * (row_n[xn] + row_p[xp] - row_p[xn] - row_n[xp]);
            if (!is_3d) {
              // The 1e-5 keeps the divisions finite where the field is flat; there a, b and c are
              // all 0 and only the data term moves the value.
              const float N2 = Ux * Ux + Uy * Uy, N = std::sqrt(N2), N3 = N2 * N + 1e-5f;
              // These weights smooth across the gradient's normal plane, not along the gradient.
              // With Ux = 1 and Uy = 0, a and b are 0 and c is about 1, so only the neighbours
              // above and below count and a vertical edge in the field stays sharp.
              const float a = Uy * Uy / N3, c = Ux * Ux / N3, b = -2 * Ux * Uy / N3;
              value = (Uc + dt * (delta * G + w * (a * Sxx + c * Syy + b * Sxy))) / (1 + 2 * w * dt * (a + c));
              smooth += N;
            } else {
              // Rows y - 1 and y + 1 of the slices around.
              const float *const sp_yp = slice_p - (std::uint64_t)(y - yp) * W, *const sp_yn = slice_p + (std::uint64_t)(yn - y) * W;
              const float *const sn_yp = slice_n - (std::uint64_t)(y - yp) * W, *const sn_yn = slice_n + (std::uint64_t)(yn - y) * W;
              const float Sxz = 0.25f * (slice_n[xn] + slice_p[xp] - slice_p[xn] - slice_n[xp]);
              // The four diagonal rows lie in the neighbour slices, which is why a saved border
              // must hold a complete slice and not just one row.
              const float Syz = 0.25f * (sn_yn[x] + sp_yp[x] - sp_yn[x] - sn_yp[x]);
              const float N2 = Ux * Ux + Uy * Uy + Uz * Uz, N = std::sqrt(N2), N3 = N2 * N + 1e-5f;
              const float ax = (N2 - Ux * Ux) / N3, ay = (N2 - Uy * Uy) / N3, az = (N2 - Uz * Uz) / N3;
              const float bxy = -2 * Ux * Uy / N3, bxz = -2 * Ux * Uz / N3, byz = -2 * Uy * Uz / N3;
              // Each of Sxx, Syy and Szz sums two neighbours, so the centre weighs 2 * (ax + ay +
              // az) in the divisor. The mixed terms do not involve the centre.
              value = (Uc + dt * (delta * G + w * (ax * Sxx + ay * Syy + az * Szz + bxy * Sxy + bxz * Sxz + byz * Syz))) /
                      (1 + 2 * w * dt * (ax + ay + az));
              smooth += N;
            }
          }
          // p is in this scale's pixels but full is the full-size extent, so on coarse scales the
          // limit is looser than the scale's own width.
          const float p = j == 0 ? (float)x : j == 1 ? (float)y : (float)z;
          const float full = j == 0 ? fr.fW : j == 1 ? fr.fH : fr.fD;
          // Stored in place: the next pixel of the row already reads this value as its left
          // neighbour. Components do not disturb each other, as each reads neighbours from its own
          // plane.
          row[x] = limited(value, p, full, fr.is_backward);
        }
        // w replaces a negative s, so the smoothness part never lowers the energy.
        energy += (double)(delta * delta + (s >= 0 ? s : w) * smooth);
      }
    }
    // Pinned points of the line just swept; a NaN flag does not pin.
    if (fr.V) {
      const Lumo<float> &V = *fr.V;
      const unsigned int flag = fr.k;
      for (unsigned int r = 0; r < rows; ++r) {
        const unsigned int y = is_3d ? r : l, z = is_3d ? l : 0;
        for (unsigned int x = 0; x < W; ++x) {
          const float v = V(x, y, z, flag);
          // Guide vectors are in full-size pixels: a pinned 9 becomes 4 at scale 2, where f is
          // 2.25.
          if (v != 0 && !std::isnan(v))
            for (unsigned int j = 0; j < fr.k; ++j) U(x, y, z, j) = V(x, y, z, j) / fr.f;
        }
      }
    }
  }
  return energy;
}

// Lines per block: fixed by the scale's size alone, so that the result is the same for every
// thread count; an image of few lines is one block, swept in the plain serial order.
unsigned int block_lines(const unsigned int lines, const std::uint64_t line_size) {
  // Enough lines for about 16384 pixels, but at least 8 and at most all of them. With 500 lines of
  // 1000 pixels a block has 17 lines, giving 30 blocks; lines of 5000 pixels would need 4 and get
  // 8. line_size must not be 0.
  const std::uint64_t by_size = (16384 + line_size - 1) / line_size;
  return (unsigned int)std::min<std::uint64_t>(lines, std::max<std::uint64_t>(8, by_size));
}

}  // namespace

// Solves for the field from the coarsest scale to the finest, each scale starting from the
// enlarged result of the one before. The returned field has k channels, in pixels of the full
// image once scale 0 is done.
template<typename T>
Lumo<float> Lumo<T>::_get_displacement(const Lumo<float> &source, const float smoothness, const float precision,
                                       const unsigned int nb_scales, const unsigned int iteration_max,
                                       const bool is_backward, const Lumo<float> &guide) const {
  // This comes before the size check, so an empty source raises no exception.
  if (is_empty() || !source._data) return Lumo<float>(*this, false);
  if (!source.is_sameXYZC(*this))
    throw LumoArgumentException(LUMO_INSTANCE "displacement(): Instance and source image (%u,%u,%u,%u,%p) have "
                                "different dimensions.",
                                lumo_instance, source._width, source._height, source._depth, source._spectrum,
                                (void *)source._data);
  if (precision < 0)
    throw LumoArgumentException(LUMO_INSTANCE "displacement(): Invalid specified precision %g (should be >=0)",
                                lumo_instance, (double)precision);
  const bool is_3d = _depth > 1;
  const unsigned int k = is_3d ? 3 : 2;
  const bool has_guide = guide._data != nullptr;
  if (has_guide && (guide._width != _width || guide._height != _height || guide._depth != _depth || guide._spectrum < k))
    throw LumoArgumentException(LUMO_INSTANCE "displacement(): Specified guide (%u,%u,%u,%u,%p) has invalid "
                                "dimensions.",
                                lumo_instance, guide._width, guide._height, guide._depth, guide._spectrum,
                                (void *)guide._data);

  unsigned int m = std::min(_width, _height);
  if (is_3d) m = std::min(m, _depth);
  // The factor is 1 / log(1.5), so this counts the reductions by 1.5 that bring the shortest side
  // to about 8. For m = 256 it gives 9 scales, the coarsest 9 pixels wide on that side. For m of 8
  // or less the count is not positive and the field is returned empty.
  const unsigned int n =
      nb_scales ? nb_scales : (unsigned int)(int)std::ceil(std::log(m * 0.125) * 2.4663034623764317);
  // A count of 0 or less, read as a signed 32-bit value, processes no scale.
  const int last_scale = (int)(n - 1U);
  float sm, tm;
  const float sM = source.max_min(sm), tM = max_min(tm);
  // A constant image gets a range of 1 to avoid dividing by zero. Ranges come from the full-size
  // images, so every scale is normalized alike.
  const float source_range = sM == sm ? 1.0f : sM - sm, target_range = tM == tm ? 1.0f : tM - tm;
  const float threshold = (float)std::pow(10.0, -(double)precision);
  const bool is_parallel_image = is_3d ? _width >= 16 && (std::uint64_t)_height * _depth >= 8 : _width >= 16 && _height >= 8;
  const bool parallel = lumo::is_parallel(is_parallel_image);
  bool *const abort = lumo::abort_flag();

  Lumo<float> U;
  // Past 1.5^64 every scale is below a pixel on every axis, so those scales are all skipped.
  for (int scale = std::min(last_scale, 64); scale >= 0; --scale) {
    const float f = (float)std::pow(1.5, (double)scale), inv = 1.0f / f;
    unsigned int sw = (unsigned int)((float)_width * inv), sh = (unsigned int)((float)_height * inv),
                 sd = (unsigned int)((float)_depth * inv);
    if (!sw) sw = 1;
    if (!sh) sh = 1;
    if (!sd) sd = 1;
    // A skipped scale leaves U empty. Sizes only grow as scale falls, so once one scale has run
    // all the finer ones run too, and the single factor of 1.5 between them holds.
    if (sw < 5 && sh < 5 && (!is_3d || sd < 5)) continue;

    Lumo<float> I1 = source.get_resize((int)sw, (int)sh, (int)sd, -100, 2);
    I1 -= sm;
    I1 /= source_range;
    Lumo<float> I2 = get_resize((int)I1._width, (int)I1._height, (int)I1._depth, -100, 2);
    I2 -= tm;
    I2 /= target_range;
    Lumo<float> V;
    if (guide._spectrum > k) V = guide.get_resize((int)sw, (int)sh, (int)sd, -100, 1);
    if (U._data) {
      // Vectors are in pixels of their scale, so they grow along with the image.
      U *= 1.5f;
      U.resize((int)sw, (int)sh, (int)sd, -100, 3);
    } else if (has_guide) {
      U = guide.get_shared_channels(0, k - 1).get_resize((int)sw, (int)sh, (int)sd, -100, 2);
      U /= f;
    } else {
      U.assign(sw, sh, sd, k).fill(0.0f);
    }
    // With no iterations the field is still initialized and enlarged from scale to scale, but
    // never swept.
    if (!iteration_max) continue;
    // The gradient belongs to the image that is sampled at displaced points.
    const LumoList<float> grad = (is_backward ? I1 : I2).get_gradient(is_3d ? "xyz" : "xy", 3);
    if (lumo::load_flag(abort)) throw LumoAbortException();

    sweep_frame fr;
    fr.field = &U;
    fr.I1 = &I1; fr.I2 = &I2;
    for (unsigned int j = 0; j < 3; ++j) fr.grad[j] = j < k ? &grad[j] : nullptr;
    fr.V = V._data ? &V : nullptr;
    fr.W = U._width; fr.H = U._height; fr.D = U._depth;
    fr.fW = (float)_width; fr.fH = (float)_height; fr.fD = (float)_depth;
    fr.k = k; fr.s = smoothness; fr.f = f; fr.is_backward = is_backward;
    const unsigned int lines = is_3d ? fr.D : fr.H;
    const std::uint64_t line_size = is_3d ? (std::uint64_t)fr.W * fr.H : fr.W, plane = U._width * (std::uint64_t)U._height * U._depth;
    const unsigned int per_block = block_lines(lines, line_size);
    const unsigned int blocks = (lines + per_block - 1) / per_block;
    // Per boundary between blocks b and b + 1: the last line of b and the first of b + 1, each with
    // all components, as they were when the sweep began.
    std::vector<float> borders((std::uint64_t)(blocks ? blocks - 1 : 0) * 2 * k * line_size);
    std::vector<double> energies(blocks);
    const float pixels = (float)sw * (float)sh * (float)sd;

    float dt = 2;
    // The huge start value makes the first change strongly negative, so the first sweep can
    // neither pass for converged nor halve dt.
    double previous = std::numeric_limits<float>::max();
    for (unsigned int iteration = 0;; ) {
      fr.dt = dt;
      if (is_3d && fr.V) {
        // Pinned voxels hold their values from the start of every sweep.
        for (unsigned int z = 0; z < fr.D; ++z)
          for (unsigned int y = 0; y < fr.H; ++y)
            for (unsigned int x = 0; x < fr.W; ++x) {
              const float v = V(x, y, z, 3);
              if (v != 0 && !std::isnan(v))
                for (unsigned int j = 0; j < 3; ++j) U(x, y, z, j) = V(x, y, z, j) / f;
            }
      }
      // Must follow the pinning above and finish before any block runs, since blocks overwrite
      // these lines in place.
      for (unsigned int b = 0; b + 1 < blocks; ++b) {
        const std::uint64_t e = (std::uint64_t)(b + 1) * per_block;
        float *const dst = borders.data() + (std::uint64_t)b * 2 * k * line_size;
        for (unsigned int j = 0; j < k; ++j) {
          const float *const src = U._data + j * plane;
          std::memcpy(dst + j * line_size, src + (e - 1) * line_size, line_size * sizeof(float));
          std::memcpy(dst + (k + j) * line_size, src + e * line_size, line_size * sizeof(float));
        }
      }
      lumo::parallel_chunks(blocks, 1, parallel && blocks > 1, [&](std::uint64_t b0, std::uint64_t b1) {
        for (std::uint64_t b = b0; b < b1; ++b) {
          const unsigned int first = (unsigned int)b * per_block, last = std::min(lines, first + per_block);
          const float *const before = b ? borders.data() + (b - 1) * 2 * k * line_size : nullptr;
          // The second half of a boundary's record holds the line after it. With k = 2 and lines
          // of 100 values, boundary 1 starts at 400 and its following line at 600.
          const float *const after = b + 1 < blocks ? borders.data() + b * 2 * k * line_size + k * line_size : nullptr;
          energies[b] = sweep_block(fr, first, last, before, after);
        }
      });
      // Added in block order, so rounding does not depend on which thread finished first.
      double E = 0;
      for (const double e : energies) E += e;
      const double d = (E - previous) / pixels;
      // Stops on a small fall in energy per pixel. Going from 100 to 99.9 over 500 pixels gives d
      // = -0.0002, which ends the scale at precision 3 but not at 5. A rise instead halves dt, and
      // the field is kept as swept.
      if (d <= 0 && -d < threshold) break;
      if (d > 0) dt *= 0.5f;
      if (++iteration >= iteration_max) break;
      previous = E;
      if (lumo::load_flag(abort)) throw LumoAbortException();
    }
  }
  return U;
}

// The template is defined in this source file, so other units can link only against the pixel
// types instantiated here.
template Lumo<float> Lumo<float>::_get_displacement(const Lumo<float> &, float, float, unsigned int, unsigned int, bool,
                                                    const Lumo<float> &) const;

}  // namespace lumo_library
