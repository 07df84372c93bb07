// Pointwise comparisons: every value becomes 1 or 0.
#include "lumo/core/pointwise_detail.h"

namespace lumo_library {

namespace pw = lumo::pointwise;

// Comparing in C rather than T keeps the scalar's fraction: an unsigned char pixel 200 is not
// equal to 200.5f, though the scalar cut to T would match. Mixed signs follow C as well, so an int
// -1 is greater than an unsigned int 1. The results replace the pixels, so a caller that still
// needs the values must copy them first.
#define LUMO_POINTWISE_COMPARE_(name, op) \
  template<typename T> template<typename C> \
  Lumo<T> &Lumo<T>::_pointwise_##name(const C value) { \
    const C s = value; \
    pw::scalar_pass(*this, 131072, [s](T *const p, const std::uint64_t n) { \
      for (std::uint64_t i = 0; i < n; ++i) p[i] = (C)p[i] op s ? T(1) : T(0); \
    }); \
    return *this; \
  } \
  template<typename T> template<typename t> \
  Lumo<T> &Lumo<T>::operator_##name(const Lumo<t> &img) { \
    typedef pw::common_t<T, t> C; \
    return pw::image_pass(*this, img, [](T *__restrict const p, const t *__restrict const q, const std::uint64_t n) { \
      for (std::uint64_t i = 0; i < n; ++i) p[i] = (C)p[i] op (C)q[i] ? T(1) : T(0); \
    }); \
  }
// With a NaN on either side neq gives 1 and the other five give 0. An image compared with itself
// is copied by image_pass first, so eq then gives 1 except where a pixel is NaN.
LUMO_POINTWISE_COMPARE_(eq, ==)
LUMO_POINTWISE_COMPARE_(neq, !=)
LUMO_POINTWISE_COMPARE_(gt, >)
LUMO_POINTWISE_COMPARE_(ge, >=)
LUMO_POINTWISE_COMPARE_(lt, <)
LUMO_POINTWISE_COMPARE_(le, <=)
#undef LUMO_POINTWISE_COMPARE_

#define LUMO_INSTANTIATE_POINTWISE_COMPARE_SCALAR_(T, C) \
  template Lumo<T> &Lumo<T>::_pointwise_eq(const C); \
  template Lumo<T> &Lumo<T>::_pointwise_neq(const C); \
  template Lumo<T> &Lumo<T>::_pointwise_gt(const C); \
  template Lumo<T> &Lumo<T>::_pointwise_ge(const C); \
  template Lumo<T> &Lumo<T>::_pointwise_lt(const C); \
  template Lumo<T> &Lumo<T>::_pointwise_le(const C);
LUMO_POINTWISE_FOR_EACH_COMMON_TYPE(LUMO_INSTANTIATE_POINTWISE_COMPARE_SCALAR_)
#undef LUMO_INSTANTIATE_POINTWISE_COMPARE_SCALAR_

#define LUMO_INSTANTIATE_POINTWISE_COMPARE_IMAGE_(T, t) \
  template Lumo<T> &Lumo<T>::operator_eq(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::operator_neq(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::operator_gt(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::operator_ge(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::operator_lt(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::operator_le(const Lumo<t> &);
LUMO_POINTWISE_FOR_EACH_OPERAND_PAIR(LUMO_INSTANTIATE_POINTWISE_COMPARE_IMAGE_)
#undef LUMO_INSTANTIATE_POINTWISE_COMPARE_IMAGE_

}  // namespace lumo_library
