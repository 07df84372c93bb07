// Guided filter: local linear models of the image in the guide, from box means.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>

namespace lumo_library {
namespace {

// Box means of size n along every axis of more than one sample, with the Neumann boundary.
Lumo<float> &box(Lumo<float> &img, const float n) {
  if (img._width > 1) img.boxfilter(n, 0, 'x', true, 1);
  if (img._height > 1) img.boxfilter(n, 0, 'y', true, 1);
  if (img._depth > 1) img.boxfilter(n, 0, 'z', true, 1);
  return img;
}

// Runs f(i, k) over the values of an image of n values against an operand of m values: k is i's
// value of the operand, which repeats over the image (or gives its leading values when longer), as
// in the library's value-by-value operations.
template<typename F> void cyclic_pass(const std::uint64_t n, const std::uint64_t m, F &&f) {
  lumo::parallel_pass<float>(n, [&](std::uint64_t begin, std::uint64_t end) {
    lumo::periodic_pieces(begin, end, m, [&](std::uint64_t i, std::uint64_t k, std::uint64_t length) {
      for (std::uint64_t e = i + length; i < e; ++i, ++k) f(i, k);
    });
  });
}

}  // namespace

template<typename T> template<typename t>
Lumo<T> Lumo<T>::_get_blur_guided(const Lumo<t> &guide_image, const float radius, const float regularization) const {
  if (guide_image._width != _width || guide_image._height != _height || guide_image._depth != _depth)
    throw LumoArgumentException(LUMO_INSTANCE "blur_guided(): Invalid size for specified guide image "
                                "(%u,%u,%u,%u,%p).",
                                lumo_instance, guide_image._width, guide_image._height, guide_image._depth,
                                guide_image._spectrum, (void *)guide_image._data);
  if (is_empty() || radius == 0) return Lumo<T>(*this, false);
  const unsigned int wh = std::max(_width, _height), whd = std::max(wh, _depth);
  const float resolved = radius >= 0 ? radius : radius * -0.01f * (float)whd;
  // Truncated toward zero; NaN gives 0.
  const std::int64_t r = resolved > 0 ? (resolved < 2147483647.f ? (std::int64_t)resolved : 2147483647) : 0;
  const float n = (float)(2 * r + 1);
  float epsilon = regularization;
  if (regularization < 0) {
    float M;
    const float m = (float)guide_image.min_max(M);
    if (m == M) return Lumo<T>(*this, false);
    epsilon = regularization * -0.01f * (M - m);
  }
  epsilon = std::max(epsilon, 0.01f);

  Lumo<float> converted;
  if constexpr (!std::is_same<t, float>::value) converted = Lumo<float>(guide_image);
  const Lumo<float> &I = *[&]() -> const Lumo<float> * {
    if constexpr (std::is_same<t, float>::value) return &guide_image;
    else return &converted;
  }();

  // The steps in the order they are written, each value computed as the value-by-value operations
  // compute it, but several steps to a pass: mean_p, mean_I (resized to the image's spectrum by
  // nearest channels), cov_Ip = box(p·I) - mean_p·mean_I, var_I = box(I²) - mean_I², then
  // a = cov_Ip / (var_I + ε) and b = mean_p - a·mean_I, both box-filtered, and a·I + b.
  const std::uint64_t np = size(), ng = I.size();
  // With the image as its own guide, mean_I is mean_p and var_I is cov_Ip + ε: the same values,
  // computed once.
  const bool is_own_guide = (const void *)I._data == (const void *)_data && I.is_sameXYZC(*this);
  Lumo<float> mean_p(*this, false);
  box(mean_p, n);
  Lumo<float> mean_I;
  if (!is_own_guide) {
    mean_I.assign(I);
    box(mean_I, n).resize(_width, _height, _depth, _spectrum, 1);
  }
  const float *const p = _data, *const g = I._data, *const mI = is_own_guide ? mean_p._data : mean_I._data;
  float *const mp = mean_p._data;

  Lumo<float> a(_width, _height, _depth, _spectrum);  // p·I, then cov_Ip, then a
  float *const A = a._data;
  cyclic_pass(np, ng, [=](std::uint64_t i, std::uint64_t k) { A[i] = p[i] * g[k]; });
  box(a, n);
  cyclic_pass(np, np, [=](std::uint64_t i, std::uint64_t) { A[i] = A[i] - mp[i] * mI[i]; });

  // mean_p becomes b.
  if (is_own_guide) {
    cyclic_pass(np, np, [=](std::uint64_t i, std::uint64_t) {
      A[i] = A[i] / (A[i] + epsilon);
      mp[i] = mp[i] - A[i] * mI[i];
    });
  } else {
    Lumo<float> var_I = I.get_sqr();
    box(var_I, n);
    float *const V = var_I._data;
    cyclic_pass(ng, np, [=](std::uint64_t i, std::uint64_t k) { V[i] = (V[i] - mI[k] * mI[k]) + epsilon; });
    cyclic_pass(np, ng, [=](std::uint64_t i, std::uint64_t k) {
      A[i] = A[i] / V[k];
      mp[i] = mp[i] - A[i] * mI[i];
    });
  }
  box(a, n);
  box(mean_p, n);
  cyclic_pass(np, ng, [=](std::uint64_t i, std::uint64_t k) { A[i] = A[i] * g[k] + mp[i]; });
  return a;
}

#define LUMO_INSTANTIATE_GUIDED_(T, t) \
  template Lumo<T> Lumo<T>::_get_blur_guided(const Lumo<t> &, float, float) const;
// Guides of every pixel type, so that any call links.
LUMO_FOR_EACH_PIXEL_TYPE_WITH(LUMO_INSTANTIATE_GUIDED_, float)
#undef LUMO_INSTANTIATE_GUIDED_

}  // namespace lumo_library
