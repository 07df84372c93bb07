// Smoothing along a field of diffusion tensors: iterated oriented Laplacians and line integrals.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "lumo/filters/blur_anisotropic_detail.h"
#include "lumo/filters/stencil_common.h"

namespace lumo_library {
namespace {

using filters_internal::each_of_row;
using filters_internal::largest_magnitude;

typedef Lumo<float> image;

// Sizes of the instance as 64-bit counts; rows are the (y, z) pairs.
struct extent {
  std::int64_t W, H, D;
  std::uint64_t S, wh, whd, rows;
  explicit extent(const image &img)
      : W(img._width), H(img._height), D(img._depth), S(img._spectrum), wh((std::uint64_t)W * H),
        whd(wh * D), rows((std::uint64_t)H * D) {}
};

void abort_if_set(const bool *const flag) {
  if (lumo::load_flag(flag)) throw LumoAbortException();
}

//----------------------------------------------------------------------
// Oriented Laplacians.
//----------------------------------------------------------------------
// Velocities of channel c into vel, with the largest magnitude of each row into row_max. 2D
// tensors act within each slice, with that slice's tensors; 3D tensors across slices too.
void laplacian_velocity(const image &img, const image &G, const unsigned int c, const bool is_3d, float *const vel,
                        float *const row_max) {
  const extent e(img);
  const float *const I = img._data + c * e.whd;
  const float *const g = G._data;
  float *const V = vel + c * e.whd;
  const bool parallel = lumo::is_parallel(e.whd >= 16384 && e.rows >= 2);
  lumo::parallel_ranges(e.rows, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    for (std::uint64_t r = begin; r < end; ++r) {
      const std::int64_t y = (std::int64_t)(r % e.H), z = (std::int64_t)(r / e.H);
      const std::int64_t ym = y ? y - 1 : 0, yp = y + 1 < e.H ? y + 1 : y, zm = z ? z - 1 : 0,
                         zp = z + 1 < e.D ? z + 1 : z;
      const auto row = [&](std::int64_t yy, std::int64_t zz) { return I + zz * e.wh + yy * e.W; };
      const std::uint64_t o = (std::uint64_t)z * e.wh + (std::uint64_t)y * e.W;
      float *const out = V + o;
      const float *const r0 = row(y, z), *const rym = row(ym, z), *const ryp = row(yp, z);
      if (!is_3d) {
        const float *const gxx = g + o, *const gxy = gxx + e.whd, *const gyy = gxy + e.whd;
        each_of_row(e.W, out, [=](std::int64_t x, std::int64_t xm, std::int64_t xp) {
          const float i = r0[x];
          return gxx[x] * (r0[xp] + r0[xm] - 2 * i) + gyy[x] * (ryp[x] + rym[x] - 2 * i) +
                 0.5f * gxy[x] * (rym[xm] + ryp[xp] - rym[xp] - ryp[xm]);
        });
      } else {
        const float *const gxx = g + o, *const gxy = gxx + e.whd, *const gxz = gxy + e.whd, *const gyy = gxz + e.whd,
                    *const gyz = gyy + e.whd, *const gzz = gyz + e.whd;
        const float *const rzm = row(y, zm), *const rzp = row(y, zp), *const rmm = row(ym, zm),
                    *const rpp = row(yp, zp), *const rpm = row(yp, zm), *const rmp = row(ym, zp);
        each_of_row(e.W, out, [=](std::int64_t x, std::int64_t xm, std::int64_t xp) {
          const float i = r0[x];
          return gxx[x] * (r0[xp] + r0[xm] - 2 * i) + gyy[x] * (ryp[x] + rym[x] - 2 * i) +
                 gzz[x] * (rzp[x] + rzm[x] - 2 * i) + 0.5f * gxy[x] * (rym[xm] + ryp[xp] - rym[xp] - ryp[xm]) +
                 0.5f * gxz[x] * (rzm[xm] + rzp[xp] - rzm[xp] - rzp[xm]) +
                 0.5f * gyz[x] * (rmm[x] + rpp[x] - rpm[x] - rmp[x]);
        });
      }
      row_max[r] = largest_magnitude(out, e.W);
    }
  });
}

void oriented_laplacians(image &img, const image &G, const unsigned int iterations, const float dl,
                         const bool *const abort) {
  if (!iterations) return;
  const extent e(img);
  const bool is_3d = G._spectrum == 6;
  image velocity(img._width, img._height, img._depth, img._spectrum);
  std::vector<float> row_max(e.rows * e.S);
  float *const vel = velocity._data, *const data = img._data;
  for (unsigned int it = 0; it < iterations; ++it) {
    if (is_3d) abort_if_set(abort);
    for (unsigned int c = 0; c < e.S; ++c) {
      if (!is_3d) abort_if_set(abort);
      laplacian_velocity(img, G, c, is_3d, vel, row_max.data() + c * e.rows);
    }
    float vmax = 0;
    for (const float m : row_max)
      if (m > vmax) vmax = m;
    if (!(vmax > 0)) continue;
    // The velocities scaled as one pass and then added as another: two roundings per value.
    const float factor = dl / vmax;
    lumo::parallel_pass<float>(img.size(), [=](const std::uint64_t begin, const std::uint64_t end) {
      for (std::uint64_t i = begin; i < end; ++i) {
        const float change = vel[i] * factor;
        data[i] += change;
      }
    });
  }
}

//----------------------------------------------------------------------
// Line integrals.
//----------------------------------------------------------------------
// Steps of one direction per pixel, (x, y) or (x, y, z) side by side, and their norms.
void step_field(const image &G, const lumo::anisotropic::direction &d, const float dl, float *const steps,
                float *const norms) {
  const std::uint64_t whd = (std::uint64_t)G._width * G._height * G._depth;
  const float *const g = G._data;
  if (G._spectrum == 3) {
    const float ct = d.x, st = d.y;
    lumo::parallel_pass<float>(whd, [=](const std::uint64_t begin, const std::uint64_t end) {
      for (std::uint64_t p = begin; p < end; ++p) {
        const float gxx = g[p], gxy = g[p + whd], gyy = g[p + 2 * whd];
        const float u = gxx * ct + gxy * st, v = gxy * ct + gyy * st, n2 = u * u + v * v;
        if (n2 > 1e-5f * 1e-5f) {
          const float n = std::sqrt(n2);
          steps[2 * p] = u * dl / n;
          steps[2 * p + 1] = v * dl / n;
          norms[p] = n;
        } else {
          steps[2 * p] = u * dl * 100000;
          steps[2 * p + 1] = v * dl * 100000;
          norms[p] = 1e-5f;
        }
      }
    });
  } else {
    const float vx = d.x, vy = d.y, vz = d.z;
    lumo::parallel_pass<float>(whd, [=](const std::uint64_t begin, const std::uint64_t end) {
      for (std::uint64_t p = begin; p < end; ++p) {
        const float gxx = g[p], gxy = g[p + whd], gxz = g[p + 2 * whd], gyy = g[p + 3 * whd], gyz = g[p + 4 * whd],
                    gzz = g[p + 5 * whd];
        const float u = gxx * vx + gxy * vy + gxz * vz, v = gxy * vx + gyy * vy + gyz * vz,
                    w = gxz * vx + gyz * vy + gzz * vz;
        const float n = std::sqrt(u * u + v * v + w * w) + 1e-5f;
        steps[3 * p] = u * dl / n;
        steps[3 * p + 1] = v * dl / n;
        steps[3 * p + 2] = w * dl / n;
        norms[p] = n;
      }
    });
  }
}

// What one integration pass reads and writes.
struct line_pass {
  const float *img, *steps, *norms;
  float *acc;
  extent e;
  float s, dl, precision;
};

// The pixel index nearest to a coordinate already known to lie in [0, N - 1].
inline std::int64_t nearest(const float f, const std::int64_t N) {
  const std::int64_t i = (std::int64_t)((double)f + 0.5);
  return i < N ? i : N - 1;
}

// Lower and upper corner offsets along each axis and the fractions, as the clamped linear reads
// take them, so the values equal theirs bit for bit.
struct corners {
  std::int64_t x0, x1, y0, y1, z0, z1;
  float dx, dy, dz;
};

template<bool is_3d>
inline corners corners_at(const float X, const float Y, const float Z, const extent &e) {
  const image::_access_clamped cx = image::_access_linear_clamped(X, (unsigned int)e.W),
                               cy = image::_access_linear_clamped(Y, (unsigned int)e.H);
  corners k{cx.i, cx.n, cy.i * e.W, cy.n * e.W, 0, 0, cx.d, cy.d, 0};
  if (is_3d) {
    const image::_access_clamped cz = image::_access_linear_clamped(Z, (unsigned int)e.D);
    k.z0 = cz.i * (std::int64_t)e.wh;
    k.z1 = cz.n * (std::int64_t)e.wh;
    k.dz = cz.d;
  }
  return k;
}

// Linear value at the corners of values spaced `stride` apart from base (stride 1 for an image
// plane, the component count for the steps).
template<bool is_3d, int stride>
inline float linear(const float *const base, const corners &k) {
  const auto v = [&](std::int64_t x, std::int64_t y, std::int64_t z) { return base[(x + y + z) * stride]; };
  if (!is_3d) return image::_access_bilinear(v(k.x0, k.y0, 0), v(k.x1, k.y0, 0), v(k.x0, k.y1, 0), v(k.x1, k.y1, 0), k.dx, k.dy);
  return image::_access_trilinear(v(k.x0, k.y0, k.z0), v(k.x1, k.y0, k.z0), v(k.x0, k.y1, k.z0), v(k.x1, k.y1, k.z0),
                                  v(k.x0, k.y0, k.z1), v(k.x1, k.y0, k.z1), v(k.x0, k.y1, k.z1), v(k.x1, k.y1, k.z1),
                                  k.dx, k.dy, k.dz);
}

// Adds to the accumulator, for every pixel of rows [r0, r1), the weighted mean of the samples along
// its line. A 2D field keeps every line in its pixel's slice. mode: 0 nearest, 1 linear, 2
// Runge-Kutta. q holds one sum per channel.
template<bool is_3d, int mode, bool fast>
void integrate_rows(const line_pass &P, const std::uint64_t r0, const std::uint64_t r1, float *const q) {
  constexpr int K = is_3d ? 3 : 2;
  const extent &e = P.e;
  const float last_x = (float)(e.W - 1), last_y = (float)(e.H - 1), last_z = (float)(e.D - 1);
  const float s = P.s, dl = P.dl, precision = P.precision;
  for (std::uint64_t r = r0; r < r1; ++r) {
    const std::int64_t y = (std::int64_t)(r % e.H), z = (std::int64_t)(r / e.H);
    const std::uint64_t slice = (std::uint64_t)z * e.wh;
    // Offsets within a 2D field's lines are taken from their slice.
    const float *const img = is_3d ? P.img : P.img + slice, *const steps = is_3d ? P.steps : P.steps + K * slice;
    for (std::int64_t x = 0; x < e.W; ++x) {
      const std::uint64_t p = slice + (std::uint64_t)y * e.W + x;
      const float n = P.norms[p], sigma = n * s, L = precision * sigma, k = 0.5f / (sigma * sigma);
      std::fill(q, q + e.S, 0.f);
      float sum = 0;
      if (L > 0) {
        // A line of infinite length (tensors of infinite norm) takes its first sample only: it
        // could circle inside the image for ever.
        const float end = L < std::numeric_limits<float>::infinity() ? L : 0.f;
        float X = (float)x, Y = (float)y, Z = (float)z, l = 0;
        for (;;) {
          float u, v, w = 0;
          // The first sample, at the pixel itself, weighs 1 even when k overflows.
          const float omega = fast || l == 0 ? 1.f : std::exp(-(l * l) * k);
          if (mode == 0) {
            const std::int64_t o = (is_3d ? nearest(Z, e.D) * (std::int64_t)e.wh : 0) + nearest(Y, e.H) * e.W +
                                   nearest(X, e.W);
            u = steps[K * o];
            v = steps[K * o + 1];
            if (is_3d) w = steps[K * o + 2];
            for (std::uint64_t c = 0; c < e.S; ++c) q[c] += fast ? img[o + c * e.whd] : omega * img[o + c * e.whd];
          } else {
            const corners at = corners_at<is_3d>(X, Y, Z, e);
            u = linear<is_3d, K>(steps, at);
            v = linear<is_3d, K>(steps + 1, at);
            if (is_3d) w = linear<is_3d, K>(steps + 2, at);
            if (mode == 2) {
              const corners mid = corners_at<is_3d>(X + 0.5f * u, Y + 0.5f * v, Z + 0.5f * w, e);
              u = linear<is_3d, K>(steps, mid);
              v = linear<is_3d, K>(steps + 1, mid);
              if (is_3d) w = linear<is_3d, K>(steps + 2, mid);
            }
            for (std::uint64_t c = 0; c < e.S; ++c) {
              const float sample = linear<is_3d, 1>(img + c * e.whd, at);
              q[c] += fast ? sample : omega * sample;
            }
          }
          sum += omega;
          // A step that no longer lengthens the line (dl 0 or too small for float) ends it.
          const float next = l + dl;
          if (!(next < end) || next == l) break;
          l = next;
          X += u;
          Y += v;
          if (is_3d) Z += w;
          // Tested as inside, so a NaN or infinite position ends the line too.
          if (!(X >= 0 && X <= last_x && Y >= 0 && Y <= last_y && (!is_3d || (Z >= 0 && Z <= last_z)))) break;
        }
      }
      for (std::uint64_t c = 0; c < e.S; ++c) {
        const std::uint64_t o = p + c * e.whd;
        P.acc[o] += sum > 0 ? q[c] / sum : P.img[o];
      }
    }
  }
}

typedef void (*rows_kernel)(const line_pass &, std::uint64_t, std::uint64_t, float *);

template<bool is_3d>
rows_kernel kernel_of(const unsigned int interpolation, const bool fast) {
  switch (interpolation) {
    case 0: return fast ? integrate_rows<is_3d, 0, true> : integrate_rows<is_3d, 0, false>;
    case 1: return fast ? integrate_rows<is_3d, 1, true> : integrate_rows<is_3d, 1, false>;
    default: return fast ? integrate_rows<is_3d, 2, true> : integrate_rows<is_3d, 2, false>;
  }
}

void line_integrals(image &img, const image &G, const float A, const float dl, const float da, const float precision,
                    const unsigned int interpolation, const bool fast_approx, const float m, const float M,
                    const bool *const abort) {
  const bool is_3d = G._spectrum == 6;
  const std::vector<lumo::anisotropic::direction> directions =
      is_3d ? lumo::anisotropic::directions_3d(da) : lumo::anisotropic::directions_2d(da);
  if (directions.empty()) return;  // no direction to average over (da not a number)
  const extent e(img);
  image acc(img._width, img._height, img._depth, img._spectrum, 0.f);
  // The steps of a pixel side by side: a line reads them together.
  image steps(img._width, img._height, img._depth, is_3d ? 3 : 2), norms(img._width, img._height, img._depth);
  const line_pass pass{img._data, steps._data, norms._data, acc._data, e, std::sqrt(2 * A), dl, precision};
  const rows_kernel kernel = is_3d ? kernel_of<true>(interpolation, fast_approx)
                                   : kernel_of<false>(interpolation, fast_approx);
  const bool parallel = lumo::is_parallel(e.W >= 256 && e.rows >= 2);
  for (const lumo::anisotropic::direction &d : directions) {
    step_field(G, d, dl, steps._data, norms._data);
    abort_if_set(abort);
    // Every pixel's line is followed on its own, so any split of the rows gives the same sums.
    lumo::parallel_chunks_near(e.rows, 4, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
      std::vector<float> q(e.S);
      kernel(pass, begin, end, q.data());
    });
  }
  const float inv = 1.f / (float)directions.size();
  float *const data = img._data;
  const float *const sums = acc._data;
  lumo::parallel_pass<float>(img.size(), [=](const std::uint64_t begin, const std::uint64_t end) {
    for (std::uint64_t i = begin; i < end; ++i) {
      const float v = sums[i] * inv;
      data[i] = v < m ? m : v > M ? M : v;
    }
  });
}

}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::_blur_anisotropic_field(const Lumo<float> &G, const float amplitude, const float dl, const float da,
                                          const float precision, const unsigned int interpolation,
                                          const bool fast_approx) {
  if (G._width != _width || G._height != _height || G._depth != _depth || (G._spectrum != 3 && G._spectrum != 6))
    throw LumoArgumentException(LUMO_INSTANCE "blur_anisotropic(): Invalid specified diffusion tensor field "
                                "(%u,%u,%u,%u,%p).",
                                lumo_instance, G._width, G._height, G._depth, G._spectrum, (void *)G._data);
  if (is_empty() || dl < 0) return *this;
  const float A = amplitude >= 0 ? amplitude : amplitude * -0.01f * (float)std::max({_width, _height, _depth});
  float m;
  const float M = max_min(m);
  const bool *const abort = lumo::abort_flag();
  if (da <= 0) oriented_laplacians(*this, G, lumo::anisotropic::iteration_count(A), dl, abort);
  else line_integrals(*this, G, A, dl, da, precision, interpolation, fast_approx, m, M, abort);
  abort_if_set(abort);
  return *this;
}

template Lumo<float> &Lumo<float>::_blur_anisotropic_field(const Lumo<float> &, float, float, float, float,
                                                           unsigned int, bool);

}  // namespace lumo_library
