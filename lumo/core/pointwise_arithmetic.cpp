// Pointwise addition, subtraction, multiplication, division and modulo.
#include "lumo/core/pointwise_detail.h"

namespace lumo_library {

namespace pw = lumo::pointwise;

//----------------------------------------------------------------------
// Scalar forms.
//----------------------------------------------------------------------
template<typename T> template<typename C>
Lumo<T> &Lumo<T>::_pointwise_add(const C value) {
  // The sum is computed in C and only brought back to T by value_cast, so a result outside T's
  // range is settled at the store: with unsigned char pixels and C int, 250 + 10 gives 260, stored
  // as 4.
  const C s = value;
  // The kernel gets a run of n values without its place in the image, so each result may depend
  // only on its own pixel and s.
  pw::scalar_pass(*this, 524288, [s](T *const p, const std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>(pw::add<C>((C)p[i], s));
  });
  return *this;
}

template<typename T> template<typename C>
Lumo<T> &Lumo<T>::_pointwise_sub(const C value) {
  // With unsigned char pixels and C int, 3 - 5 gives -2 and is stored as 254.
  const C s = value;
  pw::scalar_pass(*this, 524288, [s](T *const p, const std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>(pw::sub<C>((C)p[i], s));
  });
  return *this;
}

template<typename T> template<typename C>
Lumo<T> &Lumo<T>::_pointwise_mul(const C value) {
  const C s = value;
  pw::scalar_pass(*this, 262144, [s](T *const p, const std::uint64_t n) {
    // A fractional product loses its fraction in an integer image: with C float, 3 * 0.5 gives
    // 1.5, stored as 1.
    for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>(pw::mul<C>((C)p[i], s));
  });
  return *this;
}

// Floating division multiplies by one reciprocal; integer division truncates toward zero.
template<typename T> template<typename C>
Lumo<T> &Lumo<T>::_pointwise_div(const C value) {
  // The branch follows C and not T, so an integer image with a floating divisor takes the
  // reciprocal path.
  if constexpr (std::is_floating_point<C>::value) {
    // A divisor of 0.0 makes r infinite: nonzero pixels become infinities and zeros become NaN. In
    // an unsigned char image value_cast then stores 5 as 255 and 0 as 0.
    const C r = C(1) / value;
    pw::scalar_pass(*this, 32768, [r](T *const p, const std::uint64_t n) {
      for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>((C)p[i] * r);
    });
  } else {
    const C s = value;
    // Integer division by zero is undefined in C++, so this divisor is caught once, before any
    // loop, and the whole image becomes 0.
    if (!s) {
      pw::scalar_pass(*this, 32768, [](T *const p, const std::uint64_t n) {
        for (std::uint64_t i = 0; i < n; ++i) p[i] = T(0);
      });
    } else if (pw::is_signed_integer<C>() && s == C(-1)) {
      // The lowest signed value divided by -1 does not fit in C, so the quotient is formed as 0 -
      // p. The signedness test matters: for an unsigned C, C(-1) is the largest value, an ordinary
      // divisor.
      pw::scalar_pass(*this, 32768, [](T *const p, const std::uint64_t n) {
        for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>(pw::sub<C>(C(0), (C)p[i]));
      });
    } else {
      pw::scalar_pass(*this, 32768, [s](T *const p, const std::uint64_t n) {
        for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>((C)((C)p[i] / s));
      });
    }
  }
  return *this;
}

// Floating modulo in double precision, with the quotient taken as v times one reciprocal.
template<typename T> template<typename C>
Lumo<T> &Lumo<T>::_pointwise_mod(const C value) {
  if constexpr (std::is_floating_point<C>::value) {
    const double m = (double)value, r = 1.0 / m;
    pw::scalar_pass(*this, 16384, [m, r](T *const p, const std::uint64_t n) {
      for (std::uint64_t i = 0; i < n; ++i) {
        // The pixel goes straight from T to double, not through C: with C float, an int pixel of
        // 16777217 would otherwise round to 16777216.
        const double v = (double)p[i];
        p[i] = lumo::value_cast<T>(pw::float_mod(v, m, v * r));
      }
    });
  } else {
    const C s = value;
    // Unlike in _pointwise_div, no divisor is singled out here; int_mod receives zero and -1 as
    // they are.
    pw::scalar_pass(*this, 16384, [s](T *const p, const std::uint64_t n) {
      for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>(pw::int_mod<C>((C)p[i], s));
    });
  }
  return *this;
}

//----------------------------------------------------------------------
// Image-operand forms.
//----------------------------------------------------------------------
template<typename T> template<typename t>
Lumo<T> &Lumo<T>::operator+=(const Lumo<t> &img) {
  typedef pw::common_t<T, t> C;
  // __restrict promises that the two runs do not overlap, so this kernel may only be called on
  // separate memory, even when an image is added to itself.
  return pw::image_pass(*this, img, [](T *__restrict const p, const t *__restrict const q, const std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>(pw::add<C>((C)p[i], (C)q[i]));
  });
}

template<typename T> template<typename t>
Lumo<T> &Lumo<T>::operator-=(const Lumo<t> &img) {
  typedef pw::common_t<T, t> C;
  return pw::image_pass(*this, img, [](T *__restrict const p, const t *__restrict const q, const std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>(pw::sub<C>((C)p[i], (C)q[i]));
  });
}

// Multiplies value by value; this is not a matrix product.
template<typename T> template<typename t>
Lumo<T> &Lumo<T>::mul(const Lumo<t> &img) {
  typedef pw::common_t<T, t> C;
  return pw::image_pass(*this, img, [](T *__restrict const p, const t *__restrict const q, const std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>(pw::mul<C>((C)p[i], (C)q[i]));
  });
}

template<typename T> template<typename t>
Lumo<T> &Lumo<T>::div(const Lumo<t> &img) {
  typedef pw::common_t<T, t> C;
  return pw::image_pass(*this, img, [](T *__restrict const p, const t *__restrict const q, const std::uint64_t n) {
    if constexpr (std::is_floating_point<C>::value) {
      // The divisor changes with each pixel, so there is no shared reciprocal, and results can
      // differ from _pointwise_div in the last bit.
      for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>((C)p[i] / (C)q[i]);
    } else {
      for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>(pw::int_div<C>((C)p[i], (C)q[i]));
    }
  });
}

template<typename T> template<typename t>
Lumo<T> &Lumo<T>::operator%=(const Lumo<t> &img) {
  typedef pw::common_t<T, t> C;
  return pw::image_pass(*this, img, [](T *__restrict const p, const t *__restrict const q, const std::uint64_t n) {
    if constexpr (std::is_floating_point<C>::value) {
      for (std::uint64_t i = 0; i < n; ++i) {
        // The operand passes through C before widening, which gives it the same rounding as the
        // scalar form's value, already a C.
        const double v = (double)p[i], m = (double)(C)q[i];
        p[i] = lumo::value_cast<T>(pw::float_mod(v, m, v / m));
      }
    } else {
      for (std::uint64_t i = 0; i < n; ++i) p[i] = lumo::value_cast<T>(pw::int_mod<C>((C)p[i], (C)q[i]));
    }
  });
}

// The member bodies live in this source file, so other files can link only to the type pairs
// instantiated here; a new operation needs its line in the matching macro.
#define LUMO_INSTANTIATE_POINTWISE_ARITHMETIC_SCALAR_(T, C) \
  template Lumo<T> &Lumo<T>::_pointwise_add(const C); \
  template Lumo<T> &Lumo<T>::_pointwise_sub(const C); \
  template Lumo<T> &Lumo<T>::_pointwise_mul(const C); \
  template Lumo<T> &Lumo<T>::_pointwise_div(const C); \
  template Lumo<T> &Lumo<T>::_pointwise_mod(const C);
LUMO_POINTWISE_FOR_EACH_COMMON_TYPE(LUMO_INSTANTIATE_POINTWISE_ARITHMETIC_SCALAR_)
#undef LUMO_INSTANTIATE_POINTWISE_ARITHMETIC_SCALAR_

#define LUMO_INSTANTIATE_POINTWISE_ARITHMETIC_IMAGE_(T, t) \
  template Lumo<T> &Lumo<T>::operator+=(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::operator-=(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::mul(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::div(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::operator%=(const Lumo<t> &);
LUMO_POINTWISE_FOR_EACH_OPERAND_PAIR(LUMO_INSTANTIATE_POINTWISE_ARITHMETIC_IMAGE_)
#undef LUMO_INSTANTIATE_POINTWISE_ARITHMETIC_IMAGE_

}  // namespace lumo_library
