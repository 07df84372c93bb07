// Pointwise operators of every pixel type against plain reference loops: image-operand forms.
#include "core/pointwise_support.h"

using namespace lumo_library;
using namespace pointwise_test;

namespace {

// The fixture holds no state; it exists so that the test below is instantiated once for each type
// in PixelTypes.
template<typename T> class PointwiseAllTypesImage : public testing::Test {};
TYPED_TEST_SUITE(PointwiseAllTypesImage, PixelTypes);

// Every image-operand form against a plain loop, on an odd-sized image, with operands shorter
// than, as long as, and longer than the image.
TYPED_TEST(PointwiseAllTypesImage, ImageFormsMatchReferenceLoops) {
  typedef TypeParam T;
  // C is the type that T + T has after promotion. For unsigned char it is int, so 200 + 100 is 300
  // before value_cast brings it back to T; for float it stays float.
  typedef decltype(T() + T()) C;
  const double lo = sample_lo<T>(), hi = sample_hi<T>();
  const Lumo<T> img = sample<T>(7, 5, 3, 2, lo, hi, 1);
  // Used for rol, ror and pow. With a floating type, a negative base and a fractional exponent
  // would make pow return NaN.
  const Lumo<T> nonneg = sample<T>(7, 5, 3, 2, 0, hi, 2);
  const std::uint64_t N = img.size();
  // The image has 210 values. With 13 the operand repeats 16 times and stops two values into the
  // next pass (16 * 13 = 208); with 251 its last 41 values go unused.
  for (const unsigned int M : {13U, (unsigned int)N, 251U}) {
    SCOPED_TRACE("operand of " + std::to_string(M) + " values");
    const Lumo<T> op = sample<T>(M, 1, 1, 1, lo, hi, 4, true);
    // Shift and rotation counts stay at 6 or below, less than the width of an 8-bit type, because
    // shifting by the full width or more is undefined in C++.
    const Lumo<T> counts = sample<T>(M, 1, 1, 1, 0, std::is_same<T, bool>::value ? 1 : 6, 5);
    // Applies the operator to a copy, so that in still holds the inputs for ref. The operand wraps
    // around: with M = 13, value 13 is paired with operand value 0 again.
    const auto image = [&](const char *what, const Lumo<T> &in, const Lumo<T> &operand, const auto &apply,
                           const auto &ref) {
      Lumo<T> got(in, false);
      apply(got, operand);
      expect_values(what, got, [&](std::uint64_t i) { return ref(in[i], operand[i % M]); });
    };
    image("+= image", img, op, [](Lumo<T> &a, const Lumo<T> &b) { a += b; },
          [](T v, T q) { return lumo::value_cast<T>((C)v + (C)q); });
    image("-= image", img, op, [](Lumo<T> &a, const Lumo<T> &b) { a -= b; },
          [](T v, T q) { return lumo::value_cast<T>((C)v - (C)q); });
    image("mul", img, op, [](Lumo<T> &a, const Lumo<T> &b) { a.mul(b); },
          [](T v, T q) { return lumo::value_cast<T>((C)v * (C)q); });
    image("div", img, op, [](Lumo<T> &a, const Lumo<T> &b) { a.div(b); },
          [](T v, T q) { return lumo::value_cast<T>((C)v / (C)q); });
    // The modulo is floored, so the result takes the sign of the divisor: -7 with 5 gives -7 - 5 *
    // floor(-1.4) = 3, where the built-in % gives -2.
    image("%= image", img, op, [](Lumo<T> &a, const Lumo<T> &b) { a %= b; },
          [](T v, T q) { return lumo::value_cast<T>((double)v - (double)q * std::floor((double)v / (double)q)); });
    // Floating types have no bitwise operators, so both sides go through a 64-bit integer and
    // back: 6.0 and 3.0 give 2.0. The if constexpr is required, since the other branch would not
    // compile for them.
    image("&= image", img, op, [](Lumo<T> &a, const Lumo<T> &b) { a &= b; }, [](T v, T q) {
      if constexpr (std::is_floating_point<T>::value)
        return (T)(lumo::value_cast<std::uint64_t>(v) & lumo::value_cast<std::uint64_t>(q));
      else return lumo::value_cast<T>((C)v & (C)q);
    });
    image("|= image", img, op, [](Lumo<T> &a, const Lumo<T> &b) { a |= b; }, [](T v, T q) {
      if constexpr (std::is_floating_point<T>::value)
        return (T)(lumo::value_cast<std::uint64_t>(v) | lumo::value_cast<std::uint64_t>(q));
      else return lumo::value_cast<T>((C)v | (C)q);
    });
    image("^= image", img, op, [](Lumo<T> &a, const Lumo<T> &b) { a ^= b; }, [](T v, T q) {
      if constexpr (std::is_floating_point<T>::value)
        return (T)(lumo::value_cast<std::uint64_t>(v) ^ lumo::value_cast<std::uint64_t>(q));
      else return lumo::value_cast<T>((C)v ^ (C)q);
    });
    // The count is read from the operand in pixel type T and cast to unsigned; the last argument
    // of shifted() and rotated() selects left when true and right when false.
    image("<<= image", img, counts, [](Lumo<T> &a, const Lumo<T> &b) { a <<= b; },
          [](T v, T q) { return shifted(v, (unsigned int)q, true); });
    image(">>= image", img, counts, [](Lumo<T> &a, const Lumo<T> &b) { a >>= b; },
          [](T v, T q) { return shifted(v, (unsigned int)q, false); });
    image("rol image", nonneg, counts, [](Lumo<T> &a, const Lumo<T> &b) { a.rol(b); },
          [](T v, T q) { return rotated(v, (unsigned int)q, true); });
    image("ror image", nonneg, counts, [](Lumo<T> &a, const Lumo<T> &b) { a.ror(b); },
          [](T v, T q) { return rotated(v, (unsigned int)q, false); });
    image("min image", img, op, [](Lumo<T> &a, const Lumo<T> &b) { a.min(b); }, [](T v, T q) { return std::min(v, q); });
    image("max image", img, op, [](Lumo<T> &a, const Lumo<T> &b) { a.max(b); }, [](T v, T q) { return std::max(v, q); });
    image("pow image", nonneg, counts, [](Lumo<T> &a, const Lumo<T> &b) { a.pow(b); },
          [](T v, T q) { return lumo::value_cast<T>(std::pow((double)v, (double)q)); });
    // The image value is the first argument of atan2 and the operand the second; swapping them
    // changes the angle.
    image("atan2 image", img, op, [](Lumo<T> &a, const Lumo<T> &b) { a.atan2(b); },
          [](T v, T q) { return lumo::value_cast<T>(std::atan2((double)v, (double)q)); });
    // The comparison forms overwrite each pixel with the outcome as 0 or 1 in type T, so the image
    // keeps its pixel type.
    image("operator_eq image", img, op, [](Lumo<T> &a, const Lumo<T> &b) { a.operator_eq(b); },
          [](T v, T q) { return T(v == q); });
    image("operator_neq image", img, op, [](Lumo<T> &a, const Lumo<T> &b) { a.operator_neq(b); },
          [](T v, T q) { return T(v != q); });
    image("operator_gt image", img, op, [](Lumo<T> &a, const Lumo<T> &b) { a.operator_gt(b); },
          [](T v, T q) { return T(v > q); });
    image("operator_ge image", img, op, [](Lumo<T> &a, const Lumo<T> &b) { a.operator_ge(b); },
          [](T v, T q) { return T(v >= q); });
    image("operator_lt image", img, op, [](Lumo<T> &a, const Lumo<T> &b) { a.operator_lt(b); },
          [](T v, T q) { return T(v < q); });
    image("operator_le image", img, op, [](Lumo<T> &a, const Lumo<T> &b) { a.operator_le(b); },
          [](T v, T q) { return T(v <= q); });
  }
}

}  // namespace
