// Anisotropic smoothing along diffusion tensors derived from the image's own structure tensors.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>

#include "lumo/filters/tensor_eigen.h"

namespace lumo_library {
namespace {

typedef Lumo<float> image;

// Turns every structure tensor into a diffusion tensor: weight g1 = b^-p1 and g2 = b^-p2, b being
// 1 plus the positive eigenvalues. In 2D g1 goes with the smaller eigenvalue's vector (along the
// edge) and g2 with the larger; in 3D g1 with the two larger and g2 with the smallest.
void diffusion_tensors(image &T, const float p1, const float p2) {
  const bool is_3d = T._spectrum == 6;
  const std::uint64_t W = T._width, rows = (std::uint64_t)T._height * T._depth, plane = W * rows;
  float *const g = T._data;
  const bool parallel = lumo::is_parallel(W >= 256 && rows >= 256);
  lumo::tensor_field::each_decomposed(T, parallel, [=](std::uint64_t o, const float *l, const float *e) {
    if (!is_3d) {
      const float b = 1 + std::max(l[0], 0.f) + std::max(l[1], 0.f), g1 = std::pow(b, -p1), g2 = std::pow(b, -p2);
      // Column j of e is eigenvector j: e[r * 2 + j] is its component r.
      const float ux = e[0], uy = e[2], vx = e[1], vy = e[3];
      g[o] = g1 * vx * vx + g2 * ux * ux;
      g[o + plane] = g1 * vx * vy + g2 * ux * uy;
      g[o + 2 * plane] = g1 * vy * vy + g2 * uy * uy;
    } else {
      const float b = 1 + std::max(l[0], 0.f) + std::max(l[1], 0.f) + std::max(l[2], 0.f), g1 = std::pow(b, -p1),
                  g2 = std::pow(b, -p2);
      const auto at = [&](int r, int s) {
        return g1 * (e[r * 3] * e[s * 3] + e[r * 3 + 1] * e[s * 3 + 1]) + g2 * e[r * 3 + 2] * e[s * 3 + 2];
      };
      const float xx = at(0, 0), xy = at(0, 1), xz = at(0, 2), yy = at(1, 1), yz = at(1, 2), zz = at(2, 2);
      g[o] = xx, g[o + plane] = xy, g[o + 2 * plane] = xz;
      g[o + 3 * plane] = yy, g[o + 4 * plane] = yz, g[o + 5 * plane] = zz;
    }
  });
}

}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::_blur_anisotropic(const float amplitude, const float sharpness, const float anisotropy,
                                    const float alpha, const float sigma, const float dl, const float da,
                                    const float precision, const unsigned int interpolation, const bool fast_approx) {
  // Before anything else: an empty image has no tensors, and nothing to smooth.
  if (is_empty()) return *this;
  const float largest = (float)std::max({_width, _height, _depth});
  const float a = alpha >= 0 ? alpha : alpha * -0.01f * largest, s = sigma >= 0 ? sigma : sigma * -0.01f * largest;
  image tensors;
  {
    image copy(*this, false);
    copy.blur(a, a, a, true, false).normalize(0, 255);
    copy.get_structure_tensors(false).move_to(tensors);
  }
  tensors.blur(s, s, s, true, false);
  const float p1 = std::max(sharpness, 1e-5f) * (interpolation == 3 ? 1 : 0.5f),
              p2 = p1 / (1.0000001f - anisotropy);
  diffusion_tensors(tensors, p1, p2);
  return blur_anisotropic(tensors, amplitude, dl, da, precision, interpolation, fast_approx);
}

template Lumo<float> &Lumo<float>::_blur_anisotropic(float, float, float, float, float, float, float, float,
                                                     unsigned int, bool);

}  // namespace lumo_library
