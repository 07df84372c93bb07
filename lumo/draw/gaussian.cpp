// Gaussian spots: slice 0 weighted by the quadratic form of an isotropic tensor.
#include "lumo/draw/draw_detail.h"

namespace lumo_library {

// Paints an isotropic Gaussian spot over every pixel of slice 0, scaling the colour by exp(-r^2 /
// (2 sigma^2)) around (xc, yc). The 2x2 matrix with sigma on its diagonal is inverted, squared and
// multiplied by -1/2 to give the coefficients of the exponent, which each pixel then evaluates
// from its offsets dx and dy. An empty image returns before the colour is checked.
template<typename T>
template<typename tc>
auto Lumo<T>::draw_gaussian(float xc, float yc, float sigma, const tc *color, float opacity)
    -> typename _drawing_float<tc>::type {
  Lumo<float> tensor(2, 2, 1, 1, 0.0f);
  tensor(0, 0) = tensor(1, 1) = sigma;
  if (is_empty()) return *this;
  if (tensor._width != 2 || tensor._height != 2 || tensor._depth != 1 || tensor._spectrum != 1)
    throw LumoArgumentException(LUMO_INSTANCE "draw_gaussian(): Specified tensor (%u,%u,%u,%u,%p) is not a 2x2 matrix.",
                                lumo_instance, tensor._width, tensor._height, tensor._depth, tensor._spectrum,
                                (void *)tensor._data);
  if (!color) throw LumoArgumentException(LUMO_INSTANCE "draw_gaussian(): Specified color is (null).", lumo_instance);
  Lumo<float> inverse(tensor);
  inverse.invert();
  Lumo<float> Q = inverse * inverse;
  for (std::uint64_t i = 0; i < Q.size(); ++i) Q[i] = (float)((double)Q[i] / -2.0);
  // For sigma = 2, a = c = -0.125 and b = 0, so a pixel 2 away from the centre gets w = exp(-0.5),
  // about 0.61.
  const float a = Q(0, 0), b = 2 * Q(1, 0), c = Q(1, 1);
  const lumo::draw::opacity_rule rule(opacity);
  const std::uint64_t whd = (std::uint64_t)_width * _height * _depth;
  float dy = -yc;
  T *row = _data;
  for (unsigned int y = 0; y < _height; ++y, dy += 1, row += _width) {
    float dx = -xc;
    for (unsigned int x = 0; x < _width; ++x, dx += 1) {
      const float w = std::exp(a * dx * dx + (b * dx + c * dy) * dy);
      T *p = row + x;
      // In copy mode the old value is replaced even where w is close to 0, so the whole slice
      // changes, not just the spot.
      for (unsigned int k = 0; k < _spectrum; ++k, p += whd)
        *p = rule.is_copy ? w * (float)color[k] : *p * rule.copacity + w * rule.nopacity * (float)color[k];
    }
  }
  return *this;
}

template Lumo<float> &Lumo<float>::draw_gaussian<float>(float, float, float, const float *, float);

}  // namespace lumo_library
