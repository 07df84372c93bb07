// Pointwise operators of every pixel type against plain reference loops: scalar forms.
#include "core/pointwise_support.h"

using namespace lumo_library;
using namespace pointwise_test;

namespace {

template<typename T> class PointwiseAllTypes : public testing::Test {};
TYPED_TEST_SUITE(PointwiseAllTypes, PixelTypes);

// Every scalar form against a plain loop, on an odd-sized image.
TYPED_TEST(PointwiseAllTypes, ScalarFormsMatchReferenceLoops) {
  typedef TypeParam T;
  // For bool, char and short this is int, so the references compute in the promoted type and
  // value_cast then brings the result back to T.
  typedef decltype(T() + T()) C;
  const double lo = sample_lo<T>(), hi = sample_hi<T>();
  const Lumo<T> img = sample<T>(7, 5, 3, 2, lo, hi, 1);
  const Lumo<T> nonneg = sample<T>(7, 5, 3, 2, 0, hi, 2);
  // Drawn with nonzero set, because the same s serves as the divisor of /= and %=.
  const T s = sample<T>(1, 1, 1, 1, lo, hi, 3, true)[0];
  const T count = (T)3;
  const std::uint64_t N = img.size();

  // Runs op on an unshared copy of the input, then compares each value bit for bit with ref of the
  // untouched input value. Since in stays unchanged, every form starts from the same samples.
  const auto scalar = [&](const char *what, const Lumo<T> &in, const auto &op, const auto &ref) {
    Lumo<T> got(in, false);
    op(got);
    expect_values(what, got, [&](std::uint64_t i) { return ref(in[i]); });
  };
  scalar("+= scalar", img, [&](Lumo<T> &a) { a += s; }, [&](T v) { return lumo::value_cast<T>((C)v + (C)s); });
  scalar("-= scalar", img, [&](Lumo<T> &a) { a -= s; }, [&](T v) { return lumo::value_cast<T>((C)v - (C)s); });
  scalar("*= scalar", img, [&](Lumo<T> &a) { a *= s; }, [&](T v) { return lumo::value_cast<T>((C)v * (C)s); });
  scalar("/= scalar", img, [&](Lumo<T> &a) { a /= s; }, [&](T v) {
    // The floating reference multiplies by the reciprocal. That can differ from v / s in the last
    // bit, and the comparison accepts no such difference.
    if constexpr (std::is_floating_point<T>::value) return lumo::value_cast<T>(v * (T(1) / s));
    else return lumo::value_cast<T>((C)v / (C)s);
  });
  // The remainder is floored, so its sign follows the divisor: for v = -7 and m = 3, floor(-7 / 3)
  // is -3 and the result is -7 + 9 = 2, where C++ % gives -1.
  scalar("%= scalar", img, [&](Lumo<T> &a) { a %= s; }, [&](T v) {
    const double m = (double)s;
    if constexpr (std::is_floating_point<T>::value) return lumo::value_cast<T>(v - m * std::floor(v * (1 / m)));
    else return lumo::value_cast<T>((double)v - m * std::floor((double)v / m));
  });
  scalar("&= scalar", img, [&](Lumo<T> &a) { a &= s; }, [&](T v) {
    // Floating types have no bitwise operators, so both operands pass through 64-bit integers and
    // the result is converted back to T.
    if constexpr (std::is_floating_point<T>::value)
      return (T)(lumo::value_cast<std::uint64_t>(v) & lumo::value_cast<std::uint64_t>(s));
    else return lumo::value_cast<T>((C)v & (C)s);
  });
  scalar("|= scalar", img, [&](Lumo<T> &a) { a |= s; }, [&](T v) {
    if constexpr (std::is_floating_point<T>::value)
      return (T)(lumo::value_cast<std::uint64_t>(v) | lumo::value_cast<std::uint64_t>(s));
    else return lumo::value_cast<T>((C)v | (C)s);
  });
  scalar("^= scalar", img, [&](Lumo<T> &a) { a ^= s; }, [&](T v) {
    if constexpr (std::is_floating_point<T>::value)
      return (T)(lumo::value_cast<std::uint64_t>(v) ^ lumo::value_cast<std::uint64_t>(s));
    else return lumo::value_cast<T>((C)v ^ (C)s);
  });
  // Converting 3 to bool gives true, so for bool images the shift count is 1.
  const unsigned int n = std::is_same<T, bool>::value ? 1 : 3;
  scalar("<<= scalar", img, [&](Lumo<T> &a) { a <<= count; }, [&](T v) { return shifted(v, n, true); });
  scalar(">>= scalar", img, [&](Lumo<T> &a) { a >>= count; }, [&](T v) { return shifted(v, n, false); });
  scalar("min scalar", img, [&](Lumo<T> &a) { a.min(s); }, [&](T v) { return std::min(v, s); });
  scalar("max scalar", img, [&](Lumo<T> &a) { a.max(s); }, [&](T v) { return std::max(v, s); });
  // Rotations use the non-negative samples, as the reference works on an unsigned bit pattern. For
  // an 8-bit 50 (0x32), five places left give 0x40 | 0x06 = 70.
  scalar("rol scalar", nonneg, [&](Lumo<T> &a) { a.rol(5); }, [&](T v) { return rotated(v, 5, true); });
  scalar("ror scalar", nonneg, [&](Lumo<T> &a) { a.ror(5); }, [&](T v) { return rotated(v, 5, false); });
  scalar("operator_eq scalar", img, [&](Lumo<T> &a) { a.operator_eq(s); }, [&](T v) { return T(v == s); });
  scalar("operator_neq scalar", img, [&](Lumo<T> &a) { a.operator_neq(s); }, [&](T v) { return T(v != s); });
  scalar("operator_gt scalar", img, [&](Lumo<T> &a) { a.operator_gt(s); }, [&](T v) { return T(v > s); });
  scalar("operator_ge scalar", img, [&](Lumo<T> &a) { a.operator_ge(s); }, [&](T v) { return T(v >= s); });
  scalar("operator_lt scalar", img, [&](Lumo<T> &a) { a.operator_lt(s); }, [&](T v) { return T(v < s); });
  scalar("operator_le scalar", img, [&](Lumo<T> &a) { a.operator_le(s); }, [&](T v) { return T(v <= s); });
}

}  // namespace
