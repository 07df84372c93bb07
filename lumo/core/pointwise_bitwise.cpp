// Pointwise bitwise AND, OR, XOR, shifts, rotations and complement.
#include "lumo/core/pointwise_detail.h"

namespace lumo_library {

namespace pw = lumo::pointwise;

// Integer values combine in their own arithmetic; as soon as one side is floating, both are
// read as unsigned 64-bit integers.
#define LUMO_POINTWISE_BITWISE_(name, op) \
  template<typename T> template<typename C> \
  Lumo<T> &Lumo<T>::_pointwise_##name(const C value) { \
    if constexpr (std::is_integral<C>::value) { \
      const C s = value; \
      pw::scalar_pass(*this, 32768, [s](T *const p, const std::uint64_t n) { \
        for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>((C)((C)p[i] op s)); \
      }); \
    } else { \
      const std::uint64_t s = pw::to_u64(value); \
      pw::scalar_pass(*this, 32768, [s](T *const p, const std::uint64_t n) { \
        for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>(pw::to_u64(p[i]) op s); \
      }); \
    } \
    return *this; \
  } \
  template<typename T> template<typename t> \
  Lumo<T> &Lumo<T>::operator op##=(const Lumo<t> &img) { \
    typedef pw::common_t<T, t> C; \
    return pw::image_pass(*this, img, [](T *__restrict const p, const t *__restrict const q, const std::uint64_t n) { \
      if constexpr (std::is_integral<C>::value) { \
        for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>((C)((C)p[i] op (C)q[i])); \
      } else { \
        for (std::uint64_t i = 0; i < n; ++i) \
          p[i] = lumo::value_cast<T>(pw::to_u64(p[i]) op pw::to_u64(q[i])); \
      } \
    }); \
  }
// The words and, or and xor are operator spellings in C++, but the macro only pastes them onto
// _pointwise_, which makes ordinary identifiers; the second argument is pasted to = to form the
// compound operator. On int pixels, 12 with 10 gives 8 for and, 14 for or, 6 for xor.
LUMO_POINTWISE_BITWISE_(and, &)
LUMO_POINTWISE_BITWISE_(or, |)
LUMO_POINTWISE_BITWISE_(xor, ^)
#undef LUMO_POINTWISE_BITWISE_

template<typename T>
Lumo<T> &Lumo<T>::_pointwise_shl(const unsigned int count) {
  // The count goes to the 64-bit shift as given, so callers must pass 0 to 63; only the
  // image-operand form reduces its counts.
  pw::scalar_pass(*this, 65536, [count](T *const p, const std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) p[i] = pw::shift_left<T>(p[i], count);
  });
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::_pointwise_shr(const unsigned int count) {
  pw::scalar_pass(*this, 65536, [count](T *const p, const std::uint64_t n) {
    // Signed and floating pixels shift arithmetically and so round toward minus infinity: -5
    // shifted by 1 gives -3, and -1 stays -1.
    for (std::uint64_t i = 0; i < n; ++i) p[i] = pw::shift_right<T>(p[i], count);
  });
  return *this;
}

template<typename T> template<typename t>
Lumo<T> &Lumo<T>::operator<<=(const Lumo<t> &img) {
  return pw::image_pass(*this, img, [](T *__restrict const p, const t *__restrict const q, const std::uint64_t n) {
    // Each pixel takes its own count, reduced modulo 64 by shift_count: an operand of 65 shifts by
    // 1, 64 leaves an integer pixel as it is, and -1 shifts by 63.
    for (std::uint64_t i = 0; i < n; ++i) p[i] = pw::shift_left<T>(p[i], pw::shift_count(q[i]));
  });
}

template<typename T> template<typename t>
Lumo<T> &Lumo<T>::operator>>=(const Lumo<t> &img) {
  return pw::image_pass(*this, img, [](T *__restrict const p, const t *__restrict const q, const std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) p[i] = pw::shift_right<T>(p[i], pw::shift_count(q[i]));
  });
}

template<typename T>
Lumo<T> &Lumo<T>::rol(const unsigned int count) {
  // rotate_left reduces the count itself, so no range is required here. An unsigned char 129
  // rotated by 1 gives 3, because the top bit re-enters at the bottom, and a count of 8 changes
  // nothing. A floating pixel loses its fraction even with a count of 0.
  pw::scalar_pass(*this, 32768, [count](T *const p, const std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) p[i] = pw::rotate_left<T>(p[i], count);
  });
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::ror(const unsigned int count) {
  // The mirror of rol: an unsigned char 129 rotated right by 1 gives 192, as the lowest bit
  // re-enters at the top.
  pw::scalar_pass(*this, 32768, [count](T *const p, const std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) p[i] = pw::rotate_right<T>(p[i], count);
  });
  return *this;
}

template<typename T> template<typename t>
Lumo<T> &Lumo<T>::rol(const Lumo<t> &img) {
  return pw::image_pass(*this, img, [](T *__restrict const p, const t *__restrict const q, const std::uint64_t n) {
    // Cutting the count to 32 bits keeps it right modulo the width, since the widths of 8, 16, 32
    // and 64 bits divide 2^32. Negative counts therefore turn the other way: -1 on an unsigned
    // char becomes 4294967295, which is 7 modulo 8, the same as one step right.
    for (std::uint64_t i = 0; i < n; ++i) p[i] = pw::rotate_left<T>(p[i], pw::rotation_count(q[i]));
  });
}

template<typename T> template<typename t>
Lumo<T> &Lumo<T>::ror(const Lumo<t> &img) {
  return pw::image_pass(*this, img, [](T *__restrict const p, const t *__restrict const q, const std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) p[i] = pw::rotate_right<T>(p[i], pw::rotation_count(q[i]));
  });
}

// Builds a new image and leaves the instance unchanged. Floating types have no ~ operator, so this
// member is instantiated from its own list of bool and integer types instead of the general
// pixel-type list.
template<typename T>
Lumo<T> Lumo<T>::operator~() const {
  if (is_empty()) return Lumo<T>();
  Lumo<T> res(_width, _height, _depth, _spectrum);
  const T *const p = _data;
  T *const q = res._data;
  for (std::uint64_t i = 0, n = size(); i < n; ++i) {
    // A bool needs logical negation: ~ would promote it to int and give -1 or -2, both of which
    // convert back to true. Other types promote too, and the cast keeps the low bits, so an
    // unsigned char 5 gives -6 and then 250.
    if constexpr (std::is_same<T, bool>::value) q[i] = !p[i];
    else q[i] = (T)~p[i];
  }
  return res;
}

#define LUMO_INSTANTIATE_POINTWISE_BITWISE_SCALAR_(T, C) \
  template Lumo<T> &Lumo<T>::_pointwise_and(const C); \
  template Lumo<T> &Lumo<T>::_pointwise_or(const C); \
  template Lumo<T> &Lumo<T>::_pointwise_xor(const C);
// C is the type after promotion, so an unsigned int image with an int scalar uses the (unsigned
// int, unsigned int) entry. A pair outside the table would fail at link time, as the bodies exist
// only in this unit.
LUMO_POINTWISE_FOR_EACH_COMMON_TYPE(LUMO_INSTANTIATE_POINTWISE_BITWISE_SCALAR_)
#undef LUMO_INSTANTIATE_POINTWISE_BITWISE_SCALAR_

#define LUMO_INSTANTIATE_POINTWISE_BITWISE_IMAGE_(T, t) \
  template Lumo<T> &Lumo<T>::operator&=(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::operator|=(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::operator^=(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::operator<<=(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::operator>>=(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::rol(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::ror(const Lumo<t> &);
LUMO_POINTWISE_FOR_EACH_OPERAND_PAIR(LUMO_INSTANTIATE_POINTWISE_BITWISE_IMAGE_)
#undef LUMO_INSTANTIATE_POINTWISE_BITWISE_IMAGE_

#define LUMO_INSTANTIATE_POINTWISE_BITWISE_(T) \
  template Lumo<T> &Lumo<T>::_pointwise_shl(const unsigned int); \
  template Lumo<T> &Lumo<T>::_pointwise_shr(const unsigned int); \
  template Lumo<T> &Lumo<T>::rol(const unsigned int); \
  template Lumo<T> &Lumo<T>::ror(const unsigned int);
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_POINTWISE_BITWISE_)
#undef LUMO_INSTANTIATE_POINTWISE_BITWISE_

#define LUMO_INSTANTIATE_POINTWISE_COMPLEMENT_(T) template Lumo<T> Lumo<T>::operator~() const;
LUMO_INSTANTIATE_POINTWISE_COMPLEMENT_(bool)
LUMO_INSTANTIATE_POINTWISE_COMPLEMENT_(char)
LUMO_INSTANTIATE_POINTWISE_COMPLEMENT_(unsigned char)
LUMO_INSTANTIATE_POINTWISE_COMPLEMENT_(short)
LUMO_INSTANTIATE_POINTWISE_COMPLEMENT_(unsigned short)
LUMO_INSTANTIATE_POINTWISE_COMPLEMENT_(int)
LUMO_INSTANTIATE_POINTWISE_COMPLEMENT_(unsigned int)
LUMO_INSTANTIATE_POINTWISE_COMPLEMENT_(long)
LUMO_INSTANTIATE_POINTWISE_COMPLEMENT_(unsigned long)
#undef LUMO_INSTANTIATE_POINTWISE_COMPLEMENT_

}  // namespace lumo_library
