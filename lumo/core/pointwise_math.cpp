// Pointwise mathematical functions of one value, in place and as get_ twins.
#include "lumo/core/pointwise_detail.h"

namespace lumo_library {

namespace {

// Precision of the functions evaluated "in the pixel type": single for float images, double
// for every other type (integer images are evaluated in double and converted back).
template<typename T> using working_t = typename std::conditional<std::is_same<T, float>::value, float, double>::type;

// Applies f to every value of src into dst, on the static schedule from `threshold` values on.
// In place (dst == src) and into a new image share this one loop: the vectoriser's overlap
// check lets dst == src through.
template<typename T, typename F>
void map_values(const T *const src, T *const dst, const std::uint64_t n, const std::uint64_t threshold, const F &f) {
  // Source and target are cut into the same ranges, and each value is read before its own slot is
  // written. The pointers carry no __restrict, unlike the image_pass kernels, because dst may
  // equal src.
  lumo::pointwise::unary_pass(src, dst, n, threshold, [&f](const T *const s, T *const d, const std::uint64_t m) {
    for (std::uint64_t i = 0; i < m; ++i) d[i] = f(s[i]);
  });
}

// Takes over only the dimensions, not the values, so the pass that follows has to write each
// pixel. An empty image gives an empty result.
template<typename T> Lumo<T> new_like(const Lumo<T> &img) {
  return img.is_empty() ? Lumo<T>() : Lumo<T>(img._width, img._height, img._depth, img._spectrum);
}

// The function of every member, as a value rule.
template<typename T> struct math_rules {
  typedef working_t<T> W;
  // For float images this rounds nothing further, as the rule already worked in float; double_ is
  // for rules that stay in double even there. For the other types W is double and the two helpers
  // agree.
  static T single_(const W r) { return lumo::value_cast<T>(r); }
  static T double_(const double r) { return lumo::value_cast<T>(r); }

  // Squaring in W avoids integer overflow in the product: an int 50000 gives 2500000000 in double,
  // and only the conversion back to T meets the limit of int.
  static T sqr(const T v) { return single_((W)v * (W)v); }
  // The std:: prefix matters in these rules, since an unqualified sqrt would find this member and
  // call itself. Integer images keep the truncated root, so 10 becomes 3.
  static T sqrt(const T v) { return single_(std::sqrt((W)v)); }
  static T exp(const T v) { return single_(std::exp((W)v)); }
  static T log(const T v) { return single_(std::log((W)v)); }
  static T log2(const T v) { return double_(std::log2((double)v)); }
  static T log10(const T v) { return single_(std::log10((W)v)); }
  static T cos(const T v) { return single_(std::cos((W)v)); }
  static T sin(const T v) { return single_(std::sin((W)v)); }
  static T tan(const T v) { return single_(std::tan((W)v)); }
  // For floating images an argument outside -1 to 1 gives NaN, here and in asin.
  static T acos(const T v) { return single_(std::acos((W)v)); }
  static T asin(const T v) { return single_(std::asin((W)v)); }
  static T atan(const T v) { return single_(std::atan((W)v)); }
  static T cosh(const T v) { return single_(std::cosh((W)v)); }
  static T sinh(const T v) { return single_(std::sinh((W)v)); }
  static T tanh(const T v) { return single_(std::tanh((W)v)); }
  static T acosh(const T v) { return double_(std::acosh((double)v)); }
  static T asinh(const T v) { return double_(std::asinh((double)v)); }
  static T atanh(const T v) { return double_(std::atanh((double)v)); }
  // Exact: the most negative integer is its own absolute value (two's complement).
  static T abs(const T v) {
    // fabs also turns -0.0 into 0.0, which a test for v < 0 would miss.
    if constexpr (std::is_floating_point<T>::value) return std::fabs(v);
    else if constexpr (std::is_signed<T>::value) {
      // The negation is done in unsigned arithmetic because negating the most negative int is
      // undefined: a short -32768 becomes 32768 in U and -32768 again in T. The constexpr branch
      // also keeps make_unsigned away from bool, for which it does not compile.
      typedef typename std::make_unsigned<T>::type U;
      return v < 0 ? (T)(U)(U(0) - (U)v) : v;
    } else return v;
  }
  static T sign(const T v) {
    // is_signed is true for floating types too, so they take the three-way branch, where a NaN
    // fails both tests and gives 0.
    if constexpr (std::is_signed<T>::value) return v > 0 ? T(1) : v < 0 ? T(-1) : T(0);
    else return v > 0 ? T(1) : T(0);
  }
  static T sinc(const T v) {
    const double x = (double)v;
    // The value at 0 is the limit of sin(x)/x, set by hand because the division would be 0/0 and
    // give NaN. The argument is in radians and not scaled by pi.
    return x == 0 ? T(1) : double_(std::sin(x) / x);
  }
};

// One pass per function, shared by the in-place member and its get_ twin.
template<typename T> struct math_pass {
// The qualified math_rules<T>::name picks the value rule; a bare name inside this struct would
// find the pass itself.
#define LUMO_POINTWISE_MATH_PASS_(name, threshold) \
  static void name(const T *const src, T *const dst, const std::uint64_t n) { \
    map_values(src, dst, n, threshold, [](const T v) { return math_rules<T>::name(v); }); \
  }
  // The second argument is the number of values from which the pass may go parallel, lower for
  // costly functions such as tan (2048) than for sqr (524288). Pixels are independent of each
  // other, so changing it affects speed and not results.
  LUMO_POINTWISE_MATH_PASS_(sqr, 524288)
  LUMO_POINTWISE_MATH_PASS_(sqrt, 8192)
  LUMO_POINTWISE_MATH_PASS_(exp, 4096)
  LUMO_POINTWISE_MATH_PASS_(log, 262144)
  LUMO_POINTWISE_MATH_PASS_(log2, 4096)
  LUMO_POINTWISE_MATH_PASS_(log10, 4096)
  LUMO_POINTWISE_MATH_PASS_(cos, 8192)
  LUMO_POINTWISE_MATH_PASS_(sin, 8192)
  LUMO_POINTWISE_MATH_PASS_(tan, 2048)
  LUMO_POINTWISE_MATH_PASS_(acos, 8192)
  LUMO_POINTWISE_MATH_PASS_(asin, 8192)
  LUMO_POINTWISE_MATH_PASS_(atan, 8192)
  LUMO_POINTWISE_MATH_PASS_(cosh, 2048)
  LUMO_POINTWISE_MATH_PASS_(sinh, 2048)
  LUMO_POINTWISE_MATH_PASS_(tanh, 2048)
  LUMO_POINTWISE_MATH_PASS_(acosh, 8192)
  LUMO_POINTWISE_MATH_PASS_(asinh, 8192)
  LUMO_POINTWISE_MATH_PASS_(atanh, 8192)
  LUMO_POINTWISE_MATH_PASS_(abs, 524288)
  LUMO_POINTWISE_MATH_PASS_(sign, 32768)
  LUMO_POINTWISE_MATH_PASS_(sinc, 2048)
#undef LUMO_POINTWISE_MATH_PASS_
};

// The exponents that reduce to products, reciprocals and square roots, then the general power
// function. The exponents 0, 0.25, 0.5, 1 and 2 are handled by the callers.
template<typename T>
void pow_values(const T *const src, T *const dst, const std::uint64_t n, const double p) {
  typedef working_t<T> W;
  // The exponent is matched exactly, so a value close to -4 takes the general route at the end. W
  // is floating, so a pixel of 0 yields infinity here instead of an integer division by zero; a
  // pixel of 2 yields 1/16, which an int image truncates to 0.
  if (p == -4) {
    map_values(src, dst, n, 32768, [](const T v) { const W x = (W)v; return lumo::value_cast<T>(W(1) / ((x * x) * (x * x))); });
  } else if (p == -3) {
    map_values(src, dst, n, 32768, [](const T v) { const W x = (W)v; return lumo::value_cast<T>(W(1) / (x * x * x)); });
  } else if (p == -2) {
    map_values(src, dst, n, 32768, [](const T v) { const W x = (W)v; return lumo::value_cast<T>(W(1) / (x * x)); });
  } else if (p == -1) {
    map_values(src, dst, n, 32768, [](const T v) { return lumo::value_cast<T>(W(1) / (W)v); });
  } else if (p == -0.5) {
    // Worked in double even for float images, unlike the product branches around it: 4 gives 0.5.
    map_values(src, dst, n, 8192, [](const T v) { return lumo::value_cast<T>(1.0 / std::sqrt((double)v)); });
  } else if (p == 3) {
    map_values(src, dst, n, 262144, [](const T v) { const W x = (W)v; return lumo::value_cast<T>(x * x * x); });
  } else if (p == 4) {
    map_values(src, dst, n, 131072, [](const T v) { const W x = (W)v; return lumo::value_cast<T>((x * x) * (x * x)); });
  } else {
    // A negative pixel with a fractional exponent gives NaN on floating images.
    map_values(src, dst, n, 1024, [p](const T v) { return lumo::value_cast<T>(std::pow((double)v, p)); });
  }
}

// One pass per rounding type, so the loop itself never tests the type.
template<typename T>
void round_values(const T *const src, T *const dst, const std::uint64_t n, const double y,
                  const unsigned int rounding_type) {
  typedef working_t<T> W;
  // The cast brings back a negative type passed through the unsigned parameter: -1 arrives as
  // 4294967295 and becomes -1 again, which selects rounding down.
  const int type = (int)rounding_type;
  if (y == 1) {
    // Halves go up rather than away from zero: 2.5 becomes 3 and -2.5 becomes -2.
    if (type == 0) map_values(src, dst, n, 8192, [](const T v) { return lumo::value_cast<T>(std::floor((W)v + W(0.5))); });
    else if (type == 1) map_values(src, dst, n, 8192, [](const T v) { return lumo::value_cast<T>(std::ceil((W)v)); });
    else map_values(src, dst, n, 8192, [](const T v) { return lumo::value_cast<T>(std::floor((W)v)); });
  } else if (type < 0) {
    // Rounds down to a multiple of y: with y = 5, the pixel -12 has quotient -2.4, floor -3, and
    // becomes -15.
    map_values(src, dst, n, 8192, [y](const T v) { return lumo::value_cast<T>(std::floor((double)v / y) * y); });
  } else if (type > 0) {
    map_values(src, dst, n, 8192, [y](const T v) { return lumo::value_cast<T>(std::ceil((double)v / y) * y); });
  } else {
    // Picks the nearest multiple of y, halves going up as in the y == 1 case. With y = 5, 12 has
    // quotient 2.4 and becomes 10, 13 has 2.6 and becomes 15, and -12.5 has -2.5 and becomes -10.
    map_values(src, dst, n, 8192, [y](const T v) {
      const double q = (double)v / y, f = std::floor(q);
      return lumo::value_cast<T>((q - f >= 0.5 ? std::ceil(q) : f) * y);
    });
  }
}

}  // namespace

// The in-place member passes the same buffer as source and target, while the twin writes into a
// fresh image. An empty instance passes a count of 0, on which unary_pass returns before touching
// a pointer.
#define LUMO_POINTWISE_MATH_(name) \
  template<typename T> \
  Lumo<T> &Lumo<T>::name() { \
    math_pass<T>::name(_data, _data, is_empty() ? 0 : size()); \
    return *this; \
  } \
  template<typename T> \
  Lumo<T> Lumo<T>::get_##name() const { \
    Lumo<T> res = new_like(*this); \
    math_pass<T>::name(_data, res._data, res.size()); \
    return res; \
  }
// A name listed here must also have a rule in math_rules, a pass in math_pass and a line in the
// instantiation macro below; without the last, callers compile but do not link.
LUMO_POINTWISE_MATH_(sqr)
LUMO_POINTWISE_MATH_(sqrt)
LUMO_POINTWISE_MATH_(exp)
LUMO_POINTWISE_MATH_(log)
LUMO_POINTWISE_MATH_(log2)
LUMO_POINTWISE_MATH_(log10)
LUMO_POINTWISE_MATH_(cos)
LUMO_POINTWISE_MATH_(sin)
LUMO_POINTWISE_MATH_(tan)
LUMO_POINTWISE_MATH_(acos)
LUMO_POINTWISE_MATH_(asin)
LUMO_POINTWISE_MATH_(atan)
LUMO_POINTWISE_MATH_(cosh)
LUMO_POINTWISE_MATH_(sinh)
LUMO_POINTWISE_MATH_(tanh)
LUMO_POINTWISE_MATH_(acosh)
LUMO_POINTWISE_MATH_(asinh)
LUMO_POINTWISE_MATH_(atanh)
LUMO_POINTWISE_MATH_(abs)
LUMO_POINTWISE_MATH_(sign)
LUMO_POINTWISE_MATH_(sinc)
#undef LUMO_POINTWISE_MATH_

template<typename T>
Lumo<T> &Lumo<T>::round(const double y, const unsigned int rounding_type) {
  // A step of zero or less leaves the values alone, which also keeps the division by y in
  // round_values away from 0.
  if (y <= 0 || is_empty()) return *this;
  round_values(_data, _data, size(), y, rounding_type);
  return *this;
}

template<typename T>
Lumo<T> Lumo<T>::get_round(const double y, const unsigned int rounding_type) const {
  if (y <= 0 || is_empty()) return Lumo<T>(*this, false);
  Lumo<T> res = new_like(*this);
  round_values(_data, res._data, size(), y, rounding_type);
  return res;
}

template<typename T>
Lumo<T> &Lumo<T>::pow(const double p) {
  if (is_empty()) return *this;
  // These exponents are taken here because pow_values has no branch for them and would run the
  // general power function. An exponent of 0 sets each pixel to 1, including those that are 0 or
  // NaN.
  if (p == 0) return fill(T(1));
  // The first root is converted back to T before the second: an int 17 gives 4 and then 2.
  if (p == 0.25) return sqrt().sqrt();
  if (p == 0.5) return sqrt();
  if (p == 1) return *this;
  if (p == 2) return sqr();
  pow_values(_data, _data, size(), p);
  return *this;
}

template<typename T>
Lumo<T> Lumo<T>::get_pow(const double p) const {
  // The special cases mirror those of pow and must change together with them, or the two forms
  // would disagree.
  if (is_empty()) return Lumo<T>();
  if (p == 0) return Lumo<T>(_width, _height, _depth, _spectrum, T(1));
  // Only the first root makes a new image; the second works in place on it, and the result is
  // constructed from the returned reference before that temporary is destroyed.
  if (p == 0.25) return get_sqrt().sqrt();
  if (p == 0.5) return get_sqrt();
  if (p == 1) return Lumo<T>(*this, false);
  if (p == 2) return get_sqr();
  Lumo<T> res = new_like(*this);
  pow_values(_data, res._data, size(), p);
  return res;
}

#define LUMO_INSTANTIATE_POINTWISE_MATH_(T) \
  template Lumo<T> &Lumo<T>::sqr(); template Lumo<T> Lumo<T>::get_sqr() const; \
  template Lumo<T> &Lumo<T>::sqrt(); template Lumo<T> Lumo<T>::get_sqrt() const; \
  template Lumo<T> &Lumo<T>::exp(); template Lumo<T> Lumo<T>::get_exp() const; \
  template Lumo<T> &Lumo<T>::log(); template Lumo<T> Lumo<T>::get_log() const; \
  template Lumo<T> &Lumo<T>::log2(); template Lumo<T> Lumo<T>::get_log2() const; \
  template Lumo<T> &Lumo<T>::log10(); template Lumo<T> Lumo<T>::get_log10() const; \
  template Lumo<T> &Lumo<T>::cos(); template Lumo<T> Lumo<T>::get_cos() const; \
  template Lumo<T> &Lumo<T>::sin(); template Lumo<T> Lumo<T>::get_sin() const; \
  template Lumo<T> &Lumo<T>::tan(); template Lumo<T> Lumo<T>::get_tan() const; \
  template Lumo<T> &Lumo<T>::acos(); template Lumo<T> Lumo<T>::get_acos() const; \
  template Lumo<T> &Lumo<T>::asin(); template Lumo<T> Lumo<T>::get_asin() const; \
  template Lumo<T> &Lumo<T>::atan(); template Lumo<T> Lumo<T>::get_atan() const; \
  template Lumo<T> &Lumo<T>::cosh(); template Lumo<T> Lumo<T>::get_cosh() const; \
  template Lumo<T> &Lumo<T>::sinh(); template Lumo<T> Lumo<T>::get_sinh() const; \
  template Lumo<T> &Lumo<T>::tanh(); template Lumo<T> Lumo<T>::get_tanh() const; \
  template Lumo<T> &Lumo<T>::acosh(); template Lumo<T> Lumo<T>::get_acosh() const; \
  template Lumo<T> &Lumo<T>::asinh(); template Lumo<T> Lumo<T>::get_asinh() const; \
  template Lumo<T> &Lumo<T>::atanh(); template Lumo<T> Lumo<T>::get_atanh() const; \
  template Lumo<T> &Lumo<T>::abs(); template Lumo<T> Lumo<T>::get_abs() const; \
  template Lumo<T> &Lumo<T>::sign(); template Lumo<T> Lumo<T>::get_sign() const; \
  template Lumo<T> &Lumo<T>::sinc(); template Lumo<T> Lumo<T>::get_sinc() const; \
  template Lumo<T> &Lumo<T>::round(const double, const unsigned int); \
  template Lumo<T> Lumo<T>::get_round(const double, const unsigned int) const; \
  template Lumo<T> &Lumo<T>::pow(const double); \
  template Lumo<T> Lumo<T>::get_pow(const double) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_POINTWISE_MATH_)
#undef LUMO_INSTANTIATE_POINTWISE_MATH_

}  // namespace lumo_library
