// Sharpening: one explicit step of inverse diffusion or of a tensor-driven shock filter.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lumo/filters/stencil_common.h"
#include "lumo/filters/tensor_eigen.h"

namespace lumo_library {
namespace {

using filters_internal::each_of_row;
using filters_internal::largest_magnitude;

typedef Lumo<float> image;

// The rows around row (y, z) of one channel, clamped to the image (Neumann).
struct neighbour_rows {
  // Borrowed pointers into the plane, each at x = 0 of its row; m marks the previous row or slice,
  // p the next. The four diagonal rows serve only the mixed yz derivative in 3D.
  const float *c, *ym, *yp, *zm, *zp, *ymzm, *ypzp, *ymzp, *ypzm;
  neighbour_rows(const float *const plane, const std::int64_t W, const std::int64_t H, const std::int64_t D,
                 const std::int64_t y, const std::int64_t z) {
    // With H = 5, y = 0 gives y0 = 0, y1 = 1 and y = 4 gives y0 = 3, y1 = 4. A clamped row is the
    // centre row itself, so differences across the border vanish.
    const std::int64_t y0 = y ? y - 1 : 0, y1 = y + 1 < H ? y + 1 : y, z0 = z ? z - 1 : 0, z1 = z + 1 < D ? z + 1 : z;
    const auto row = [&](std::int64_t yy, std::int64_t zz) { return plane + (zz * H + yy) * W; };
    c = row(y, z), ym = row(y0, z), yp = row(y1, z), zm = row(y, z0), zp = row(y, z1);
    ymzm = row(y0, z0), ypzp = row(y1, z1), ymzp = row(y0, z1), ypzm = row(y1, z0);
  }
};


// Zero when a and b differ in sign (or one is 0), else the one of smaller magnitude.
inline float minmod(const float a, const float b) {
  // minmod(3, -1) is 0, minmod(3, 1) is 1 and minmod(-2, -5) is -2.
  if (a * b <= 0) return 0;
  return std::fabs(a) <= std::fabs(b) ? a : b;
}

inline float sign_of(const float v) { return v > 0 ? 1.f : v < 0 ? -1.f : 0.f; }

// Runs row(plane of channel c, its velocity plane, y, z) over every row of every channel, each
// row's largest |velocity| into row_max; rows go to the threads, so no order of channels matters.
template<typename F>
void velocity_rows(const image &img, float *const velocity, std::vector<float> &row_max, const bool parallel,
                   const F &row) {
  // Held in 64 bits so that the products below do not wrap in unsigned int. row_max needs one slot
  // for each of the rows * spectrum rows.
  const std::uint64_t W = img._width, H = img._height, rows = H * img._depth, whd = W * rows;
  lumo::parallel_ranges(rows * img._spectrum, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    for (std::uint64_t r = begin; r < end; ++r) {
      // With H = 4 and D = 2, rows is 8, so r = 13 splits into c = 1, yz = 5, hence y = 1, z = 1.
      const std::uint64_t c = r / rows, yz = r % rows;
      float *const out = velocity + c * whd + yz * W;
      row(img._data + c * whd, out, (std::int64_t)(yz % H), (std::int64_t)(yz / H));
      // Each row writes its own slot, so threads share no maximum; _sharpen reduces the slots
      // afterwards.
      row_max[r] = largest_magnitude(out, (std::int64_t)W);
    }
  });
}

// The velocity is the negated Laplacian, so adding it pushes a pixel away from its neighbours: in
// 2D a centre of 10 among four 8s gives 40 - 32 = 8 and rises.
void inverse_diffusion(const image &img, float *const velocity, std::vector<float> &row_max) {
  const std::int64_t W = img._width, H = img._height, D = img._depth;
  const bool is_3d = D >= 2;
  const bool parallel = lumo::is_parallel(img.size() >= 16384);
  velocity_rows(img, velocity, row_max, parallel, [=](const float *plane, float *out, std::int64_t y, std::int64_t z) {
    const neighbour_rows n(plane, W, H, D, y, z);
    if (!is_3d)
      each_of_row(W, out, [&](std::int64_t x, std::int64_t xm, std::int64_t xp) {
        return 4 * n.c[x] - n.c[xm] - n.c[xp] - n.ym[x] - n.yp[x];
      });
    else
      each_of_row(W, out, [&](std::int64_t x, std::int64_t xm, std::int64_t xp) {
        return 6 * n.c[x] - n.c[xm] - n.c[xp] - n.ym[x] - n.yp[x] - n.zm[x] - n.zp[x];
      });
  });
}

// Overwrites the structure tensors with the first eigenvector and the edge weight q.
void edge_directions(image &guide, const float k) {
  const bool is_3d = guide._spectrum == 6;
  const std::uint64_t W = guide._width, plane = W * guide._height * guide._depth;
  float *const g = guide._data;
  const bool parallel = lumo::is_parallel(W >= 32 && (std::uint64_t)guide._height * guide._depth >= 16);
  lumo::tensor_field::each_decomposed(guide, parallel, [=](std::uint64_t o, const float *values, const float *vectors) {
    // A structure tensor has no negative eigenvalues in exact arithmetic, but rounding can leave
    // one slightly below 0. Clamping keeps the base of the power below at 1 or more.
    const auto positive = [](float l) { return l < 0 ? 0.f : l; };
    if (!is_3d) {
      const float l1 = positive(values[0]), l2 = positive(values[1]);
      // Eigenvectors are columns, so components 0 and 2 of the 2 x 2 array form the first one,
      // that of the largest eigenvalue.
      g[o] = vectors[0];
      g[o + plane] = vectors[2];
      // For positive k, q runs from 0 on flat ground towards 1 on strong edges: l1 + l2 = 3 with k
      // = 0.5 gives 1 - 1/2 = 0.5.
      g[o + 2 * plane] = 1 - std::pow(1 + l1 + l2, -k);
    } else {
      const float l1 = positive(values[0]), l2 = positive(values[1]), l3 = positive(values[2]);
      g[o] = vectors[0];
      g[o + plane] = vectors[3];
      g[o + 2 * plane] = vectors[6];
      // In 3D q lands in channel 3; channels 4 and 5 keep old tensor terms, which shock_velocity
      // does not read.
      g[o + 3 * plane] = 1 - std::pow(1 + l1 + l2 + l3, -k);
    }
  });
}

// Expects a guide already rewritten by edge_directions, with the image's width, height and depth.
// The one guide steers every channel of the image.
void shock_velocity(const image &img, const image &guide, float *const velocity, std::vector<float> &row_max) {
  const std::int64_t W = img._width, H = img._height, D = img._depth;
  const std::uint64_t whd = (std::uint64_t)W * H * D;
  const bool is_3d = D >= 2;
  const float *const g = guide._data;
  const bool parallel = lumo::is_parallel(whd >= 512);
  velocity_rows(img, velocity, row_max, parallel, [=](const float *plane, float *out, std::int64_t y, std::int64_t z) {
    const neighbour_rows n(plane, W, H, D, y, z);
    const std::uint64_t o = ((std::uint64_t)z * H + y) * W;
    const float *const u = g + o, *const v = u + whd;
    if (!is_3d) {
      const float *const q = v + whd;
      each_of_row(W, out, [&](std::int64_t x, std::int64_t xm, std::int64_t xp) {
        const float i = n.c[x], ixm = n.c[xm], ixp = n.c[xp], iym = n.ym[x], iyp = n.yp[x];
        const float Ixx = ixm + ixp - 2 * i, Iyy = iym + iyp - 2 * i,
                    Ixy = (n.ym[xm] + n.yp[xp] - n.yp[xm] - n.ym[xp]) / 4;
        const float a = u[x], b = v[x];
        // Second derivative along the direction (a, b). Being quadratic, it is the same for (-a,
        // -b), and D1 is used by magnitude only, so the arbitrary sign of an eigenvector has no
        // effect.
        const float D2 = a * a * Ixx + b * b * Iyy + 2 * a * b * Ixy;
        // minmod drops an axis whose two one-sided slopes disagree, so a pixel that is an extremum
        // along both axes gets no velocity.
        const float D1 = a * minmod(ixp - i, i - ixm) + b * minmod(iyp - i, i - iym);
        // Where the profile is convex (D2 > 0) the value falls, where concave it rises, which
        // steepens the edge between: q = 0.5, D2 = 4, D1 = -3 gives -1.5.
        return -q[x] * sign_of(D2) * std::fabs(D1);
      });
    } else {
      const float *const w = v + whd, *const q = w + whd;
      each_of_row(W, out, [&](std::int64_t x, std::int64_t xm, std::int64_t xp) {
        const float i = n.c[x], ixm = n.c[xm], ixp = n.c[xp], iym = n.ym[x], iyp = n.yp[x], izm = n.zm[x],
                    izp = n.zp[x];
        const float Ixx = ixm + ixp - 2 * i, Iyy = iym + iyp - 2 * i, Izz = izm + izp - 2 * i,
                    Ixy = (n.ym[xm] + n.yp[xp] - n.yp[xm] - n.ym[xp]) / 4,
                    Ixz = (n.zm[xm] + n.zp[xp] - n.zp[xm] - n.zm[xp]) / 4,
                    Iyz = (n.ymzm[x] + n.ypzp[x] - n.ymzp[x] - n.ypzm[x]) / 4;
        const float a = u[x], b = v[x], c = w[x];
        // The 2D form extended by the z terms; each mixed derivative counts twice because the
        // second-derivative matrix is symmetric.
        const float D2 = a * a * Ixx + b * b * Iyy + 2 * a * b * Ixy + c * c * Izz + 2 * a * c * Ixz + 2 * b * c * Iyz;
        const float D1 = a * minmod(ixp - i, i - ixm) + b * minmod(iyp - i, i - iym) + c * minmod(izp - i, i - izm);
        return -q[x] * sign_of(D2) * std::fabs(D1);
      });
    }
  });
}

}  // namespace

// Works in place: a full velocity field is computed from the unchanged pixels, then scaled so that
// its largest magnitude becomes amplitude, and added. Without use_shock, the parameters edge,
// alpha and sigma have no effect.
template<typename T>
Lumo<T> &Lumo<T>::_sharpen(const float amplitude, const bool use_shock, const float edge, const float alpha,
                           const float sigma) {
  if (is_empty()) return *this;
  float m;
  // Taken before any pixel changes, since m and M are the clamp bounds of the final pass.
  const float M = max_min(m);
  // Halving makes the power act on a square root: (1 + l1 + l2)^(-edge/2) equals 1 / sqrt(1 + l1 +
  // l2)^edge.
  const float k = edge * 0.5f;
  image velocity(_width, _height, _depth, _spectrum);
  std::vector<float> row_max((std::uint64_t)_height * _depth * _spectrum);
  if (!use_shock) {
    inverse_diffusion(*this, velocity._data, row_max);
  } else {
    image guide = alpha > 0 ? get_blur(alpha, true, false).get_structure_tensors(false) : get_structure_tensors(false);
    // The tensors must be smoothed before edge_directions. Afterwards the channels hold
    // eigenvectors, where v and -v mean the same direction yet would cancel when averaged.
    if (sigma > 0) guide.blur(sigma, true, false);
    edge_directions(guide, k);
    shock_velocity(*this, guide, velocity._data, row_max);
  }
  float vmax = 0;
  for (const float r : row_max)
    if (r > vmax) vmax = r;
  // A constant image has zero velocity everywhere; leaving here avoids dividing by zero.
  if (!(vmax > 0)) return *this;
  // Scaled, added and clamped value by value, as the three passes would, with cut's rule (a NaN
  // takes the lower bound).
  const float factor = amplitude / vmax;
  float *const data = _data;
  const float *const vel = velocity._data;
  lumo::parallel_pass<float>(size(), [=](const std::uint64_t begin, const std::uint64_t end) {
    for (std::uint64_t i = begin; i < end; ++i) {
      // With amplitude 20 and vmax 80 the factor is 0.25, so a velocity of -40 lowers the value by
      // 10 before clamping.
      const float change = vel[i] * factor, v = change + data[i];
      data[i] = !(m <= v) ? m : v > M ? M : v;
    }
  });
  return *this;
}

template Lumo<float> &Lumo<float>::_sharpen(float, bool, float, float, float);

}  // namespace lumo_library
