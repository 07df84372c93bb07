// Image operands and permutations of another pixel type than the instance's: every pair of the
// library's pixel types links, and computes in the usual arithmetic of the two types.
#include <gtest/gtest.h>

#include <string>

#include "lumo/lumo.h"

using namespace lumo_library;

namespace {

template<typename... Ts> struct type_list {};
typedef type_list<bool, char, unsigned char, short, unsigned short, int, unsigned int, long, unsigned long, float,
                  double>
    pixel_types;

template<typename T> Lumo<T> values_of(std::initializer_list<double> values) {
  Lumo<T> img((unsigned int)values.size(), 1, 1, 1);
  unsigned int k = 0;
  for (const double v : values) img[k++] = lumo::value_cast<T>(v);
  return img;
}

template<typename T, typename t> void check_pair() {
  typedef decltype(T() + t()) C;
  const std::string pair = std::string(lumo::type<T>::string()) + " with " + lumo::type<t>::string();
  const Lumo<T> a = values_of<T>({3, 5, 2, 7});
  const Lumo<t> b = values_of<t>({2, 1, 4, 2});
  const auto expect = [&](const char *what, const Lumo<T> &got, auto ref) {
    for (unsigned int k = 0; k < a.size(); ++k) {
      const T expected = lumo::value_cast<T>(ref((C)a[k], (C)b[k]));
      EXPECT_TRUE(got[k] == expected) << what << " of " << pair << " at " << k << ": " << (double)got[k] << ", not "
                                      << (double)expected;
    }
  };
  expect("+=", Lumo<T>(a, false) += b, [](C v, C q) { return v + q; });
  expect("-=", Lumo<T>(a, false) -= b, [](C v, C q) { return v - q; });
  expect("mul", Lumo<T>(a, false).mul(b), [](C v, C q) { return v * q; });
  expect("div", Lumo<T>(a, false).div(b), [](C v, C q) { return v / q; });
  expect("min", Lumo<T>(a, false).min(b), [](C v, C q) { return q < v ? q : v; });
  expect("max", Lumo<T>(a, false).max(b), [](C v, C q) { return q > v ? q : v; });
  expect("operator_lt", Lumo<T>(a, false).operator_lt(b), [](C v, C q) { return (C)(v < q); });
  // Links: the bitwise, power and angle forms.
  Lumo<T> c(a, false);
  c &= b;
  c |= b;
  c.pow(b);
  c.atan2(b);
  // The permutations of a sort, as values of t.
  Lumo<t> permutations;
  Lumo<T> sorted = Lumo<T>(a, false).sort(permutations, false);
  ASSERT_EQ(permutations.size(), a.size()) << pair;
  for (unsigned int k = 0; k < a.size(); ++k)
    EXPECT_TRUE((std::is_same<t, bool>::value || sorted[k] == a[lumo::value_cast<unsigned int>(permutations[k])]))
        << "sort of " << pair << " at " << k;
}

template<typename T, typename... ts> void check_row(type_list<ts...>) { (check_pair<T, ts>(), ...); }
template<typename... Ts> void check_all(type_list<Ts...>) { (check_row<Ts>(pixel_types()), ...); }

}  // namespace

TEST(OperandPairs, EveryPairLinksAndComputesInTheCommonType) { check_all(pixel_types()); }

// The common type decides: an unsigned char image times an int operand is computed in int and
// wraps back (400 -> 144, -30 -> 226); short divided by unsigned char truncates in int.
TEST(OperandPairs, WorkedValues) {
  Lumo<unsigned char> u = values_of<unsigned char>({200, 10});
  u.mul(values_of<int>({2, -3}));
  EXPECT_EQ(u[0], 144);
  EXPECT_EQ(u[1], 226);
  Lumo<short> s = values_of<short>({-7, 9});
  s.div(values_of<unsigned char>({2, 4}));
  EXPECT_EQ(s[0], -3);
  EXPECT_EQ(s[1], 2);
  Lumo<long> l = values_of<long>({-5, 6});
  l.max(values_of<unsigned short>({3, 2}));
  EXPECT_EQ(l[0], 3);
  EXPECT_EQ(l[1], 6);
}
