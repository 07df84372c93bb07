// The Gaussian blur family: a recursive filter of order 0 along each axis in turn.
#include "lumo/lumo.h"

#include <algorithm>

#include "lumo/filters/byte_route.h"
#include "lumo/filters/line_filters.h"

namespace lumo_library {

// Blurs an image by running a recursive filter along x, y, z and then c, each pass working on the
// result of the one before. The in-place and copying entry points turn one sigma into per-axis
// sigmas and meet in the same axis loop. Byte images go through a float image, except where the
// copying path can filter plain 2D bytes directly.
template<typename T>
Lumo<T> &Lumo<T>::_frov_blur(const float sigma_x, const float sigma_y, const float sigma_z, const float sigma_c,
                             const bool boundary_conditions, const bool is_gaussian) {
  if (is_empty()) return *this;
  if constexpr (std::is_same<T, unsigned char>::value) {
    return filters::through_floats(*this, [&](Lumo<float> &img) {
             // The callback gets a float image, so this call takes the other branch and cannot
             // recurse again.
             img._frov_blur(sigma_x, sigma_y, sigma_z, sigma_c, boundary_conditions, is_gaussian);
           }).move_to(*this);
  } else {
    const float sigmas[4] = {sigma_x, sigma_y, sigma_z, sigma_c};
    const unsigned int sizes[4] = {_width, _height, _depth, _spectrum};
    const char axes[4] = {'x', 'y', 'z', 'c'};
    for (int k = 0; k < 4; ++k) {
      // An axis of one sample has no neighbours to mix, so its pass is skipped.
      if (sizes[k] <= 1) continue;
      if (is_gaussian) vanvliet(sigmas[k], 0, axes[k], boundary_conditions);
      else deriche(sigmas[k], 0, axes[k], boundary_conditions);
    }
    return *this;
  }
}

template<typename T>
Lumo<T> &Lumo<T>::_blur(const float sigma, const bool boundary_conditions, const bool is_gaussian) {
  if constexpr (std::is_same<T, unsigned char>::value) {
    // Sigma goes on unconverted because the callee resolves negative values itself.
    return _get_blur(sigma, boundary_conditions, is_gaussian).move_to(*this);
  } else {
    // A negative sigma is a percentage of the largest spatial side: -2 on a 400x300 image gives 8.
    const float nsigma = sigma < 0 ? sigma * -0.01f * (float)std::max(std::max(_width, _height), _depth) : sigma;
    return _frov_blur(nsigma, nsigma, nsigma, 0, boundary_conditions, is_gaussian);
  }
}

template<typename T>
Lumo<T> Lumo<T>::_get_blur(const float sigma, const bool boundary_conditions, const bool is_gaussian) const {
  const float nsigma = sigma < 0 ? sigma * -0.01f * (float)std::max(std::max(_width, _height), _depth) : sigma;
  if constexpr (std::is_same<T, unsigned char>::value) {
    // An image of rows and columns: the x pass reads the bytes, the y pass writes them.
    if (is_empty() || _width <= 1 || _height <= 1 || _depth > 1 || (std::uint64_t)_height * _spectrum > ~0U)
      return filters::through_floats(*this, [&](Lumo<float> &img) {
        img._frov_blur(nsigma, nsigma, nsigma, 0, boundary_conditions, is_gaussian);
      });
    // Reached only with one slice, at least two columns and rows, and a height times channels that
    // fits 32 bits.
    Lumo<T> res(_width, _height, _depth, _spectrum);
    filters::recursive_smoothing_of_bytes(*this, res, nsigma, boundary_conditions, is_gaussian);
    return res;
  } else {
    if (is_empty() || _width <= 1)
      return Lumo<T>(*this, false)._frov_blur(nsigma, nsigma, nsigma, 0, boundary_conditions, is_gaussian);
    // The pass along x reads this image and writes the result: the copy costs no pass of its own.
    Lumo<T> res(_width, _height, _depth, _spectrum);
    filters::recursive_smoothing_along_x(res, _data, nsigma, boundary_conditions, is_gaussian);
    // Sigma is 0 for x because that axis is already smoothed; y and z follow in place on the
    // result.
    res._frov_blur(0, nsigma, nsigma, 0, boundary_conditions, is_gaussian);
    return res;
  }
}

// The templates are defined in this source file, so other units can link only to the pixel types
// instantiated here.
template Lumo<float> &Lumo<float>::_frov_blur(float, float, float, float, bool, bool);
template Lumo<float> Lumo<float>::_get_blur(float, bool, bool) const;
template Lumo<float> &Lumo<float>::_blur(float, bool, bool);
template Lumo<unsigned char> &Lumo<unsigned char>::_frov_blur(float, float, float, float, bool, bool);
template Lumo<unsigned char> Lumo<unsigned char>::_get_blur(float, bool, bool) const;
template Lumo<unsigned char> &Lumo<unsigned char>::_blur(float, bool, bool);

}  // namespace lumo_library
