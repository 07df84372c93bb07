// Pointwise minimum, maximum, power and two-argument arc tangent.
#include "lumo/core/pointwise_detail.h"

namespace lumo_library {

namespace pw = lumo::pointwise;

// A NaN on either side keeps the instance's value.
template<typename T>
Lumo<T> &Lumo<T>::min(const T &value) {
  // The local copy lets the kernel capture the scalar by value, so no thread reads it through the
  // caller's reference while pixels, perhaps the referred one too, are being written.
  const T s = value;
  pw::scalar_pass(*this, 65536, [s](T *const p, const std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) p[i] = s < p[i] ? s : p[i];
  });
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::max(const T &value) {
  const T s = value;
  pw::scalar_pass(*this, 65536, [s](T *const p, const std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) p[i] = s > p[i] ? s : p[i];
  });
  return *this;
}

template<typename T> template<typename t>
Lumo<T> &Lumo<T>::min(const Lumo<t> &img) {
  // The comparison happens in C, so an int pixel of -1 against an unsigned int operand reads as
  // 4294967295 and is replaced by an operand of 5.
  typedef pw::common_t<T, t> C;
  return pw::image_pass(*this, img, [](T *__restrict const p, const t *__restrict const q, const std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) {
      const C a = (C)p[i], b = (C)q[i];
      // Only a smaller operand is converted to T; otherwise the pixel is stored back without a
      // trip through C. An int 16777217 compared in float thus stays exact instead of becoming
      // 16777216.
      p[i] = b < a ? lumo::value_cast<T>(b) : p[i];
    }
  });
}

template<typename T> template<typename t>
Lumo<T> &Lumo<T>::max(const Lumo<t> &img) {
  typedef pw::common_t<T, t> C;
  return pw::image_pass(*this, img, [](T *__restrict const p, const t *__restrict const q, const std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) {
      const C a = (C)p[i], b = (C)q[i];
      p[i] = b > a ? lumo::value_cast<T>(b) : p[i];
    }
  });
}

template<typename T> template<typename t>
Lumo<T> &Lumo<T>::pow(const Lumo<t> &img) {
  // The pixel is the base and the operand the exponent, both in double: an int pixel 2 with
  // operand 10 becomes 1024.
  return pw::image_pass(*this, img, [](T *__restrict const p, const t *__restrict const q, const std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>(std::pow((double)p[i], (double)q[i]));
  });
}

template<typename T> template<typename t>
Lumo<T> &Lumo<T>::atan2(const Lumo<t> &img) {
  // The pixel is the y argument and the operand is x, so on a float image 1 with operand 0 gives
  // about 1.5708.
  return pw::image_pass(*this, img, [](T *__restrict const p, const t *__restrict const q, const std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>(std::atan2((double)p[i], (double)q[i]));
  });
}

#define LUMO_INSTANTIATE_POINTWISE_BINARY_IMAGE_(T, t) \
  template Lumo<T> &Lumo<T>::min(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::max(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::pow(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::atan2(const Lumo<t> &);
LUMO_POINTWISE_FOR_EACH_OPERAND_PAIR(LUMO_INSTANTIATE_POINTWISE_BINARY_IMAGE_)
#undef LUMO_INSTANTIATE_POINTWISE_BINARY_IMAGE_

#define LUMO_INSTANTIATE_POINTWISE_BINARY_(T) \
  template Lumo<T> &Lumo<T>::min(const T &); \
  template Lumo<T> &Lumo<T>::max(const T &);
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_POINTWISE_BINARY_)
#undef LUMO_INSTANTIATE_POINTWISE_BINARY_

}  // namespace lumo_library
