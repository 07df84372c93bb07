// Pointwise mathematical functions of Lumo<T> and their get_ twins.
#include "core/pointwise_support.h"

using namespace lumo_library;
using namespace pointwise_test;

namespace {

// One function: its in-place member, its get_ twin, its rule for float images (in the
// precision the function is evaluated in), its rule in double, and its size threshold.
struct MathFunction {
  // The name is also the lookup key: apply() and get() compare it with their own lists, and rule()
  // tests it for abs and sign, so renaming a row means changing those places as well.
  const char *name;
  // Counted in pixel values, not bytes. The parallel test below runs sizes threshold - 1 and
  // threshold to land on both sides of it.
  std::uint64_t threshold;
  // Plain function pointers are enough because the table's lambdas capture nothing. Rows such as
  // log2 and acosh compute in double and round to float once at the end.
  float (*single)(float);
  double (*dbl)(double);
};

// Row order matters: SameResultAtTheThresholds picks rows by index, so 1, 2, 8, 19 and 20 must
// remain sqrt, exp, tan, sign and sinc. Append new rows at the end, or adjust those indices.
const MathFunction functions[] = {
  {"sqr", 524288, [](float v) { return v * v; }, [](double v) { return v * v; }},
  {"sqrt", 8192, [](float v) { return std::sqrt(v); }, [](double v) { return std::sqrt(v); }},
  {"exp", 4096, [](float v) { return std::exp(v); }, [](double v) { return std::exp(v); }},
  {"log", 262144, [](float v) { return std::log(v); }, [](double v) { return std::log(v); }},
  {"log2", 4096, [](float v) { return (float)std::log2((double)v); }, [](double v) { return std::log2(v); }},
  {"log10", 4096, [](float v) { return std::log10(v); }, [](double v) { return std::log10(v); }},
  {"cos", 8192, [](float v) { return std::cos(v); }, [](double v) { return std::cos(v); }},
  {"sin", 8192, [](float v) { return std::sin(v); }, [](double v) { return std::sin(v); }},
  {"tan", 2048, [](float v) { return std::tan(v); }, [](double v) { return std::tan(v); }},
  {"acos", 8192, [](float v) { return std::acos(v); }, [](double v) { return std::acos(v); }},
  {"asin", 8192, [](float v) { return std::asin(v); }, [](double v) { return std::asin(v); }},
  {"atan", 8192, [](float v) { return std::atan(v); }, [](double v) { return std::atan(v); }},
  {"cosh", 2048, [](float v) { return std::cosh(v); }, [](double v) { return std::cosh(v); }},
  {"sinh", 2048, [](float v) { return std::sinh(v); }, [](double v) { return std::sinh(v); }},
  {"tanh", 2048, [](float v) { return std::tanh(v); }, [](double v) { return std::tanh(v); }},
  {"acosh", 8192, [](float v) { return (float)std::acosh((double)v); }, [](double v) { return std::acosh(v); }},
  {"asinh", 8192, [](float v) { return (float)std::asinh((double)v); }, [](double v) { return std::asinh(v); }},
  {"atanh", 8192, [](float v) { return (float)std::atanh((double)v); }, [](double v) { return std::atanh(v); }},
  {"abs", 524288, [](float v) { return std::fabs(v); }, [](double v) { return std::fabs(v); }},
  {"sign", 32768, [](float v) { return v > 0 ? 1.f : v < 0 ? -1.f : 0.f; },
   [](double v) { return v > 0 ? 1. : v < 0 ? -1. : 0.; }},
  {"sinc", 2048, [](float v) { return v == 0 ? 1.f : (float)(std::sin((double)v) / (double)v); },
   [](double v) { return v == 0 ? 1. : std::sin(v) / v; }},
};

// Hands back the very reference the member returned, not img, so a caller can check that the
// in-place form returns its own image.
template<typename T> Lumo<T> &apply(const char *name, Lumo<T> &img) {
  const std::string n = name;
  if (n == "sqr") return img.sqr();
  if (n == "sqrt") return img.sqrt();
  if (n == "exp") return img.exp();
  if (n == "log") return img.log();
  if (n == "log2") return img.log2();
  if (n == "log10") return img.log10();
  if (n == "cos") return img.cos();
  if (n == "sin") return img.sin();
  if (n == "tan") return img.tan();
  if (n == "acos") return img.acos();
  if (n == "asin") return img.asin();
  if (n == "atan") return img.atan();
  if (n == "cosh") return img.cosh();
  if (n == "sinh") return img.sinh();
  if (n == "tanh") return img.tanh();
  if (n == "acosh") return img.acosh();
  if (n == "asinh") return img.asinh();
  if (n == "atanh") return img.atanh();
  if (n == "abs") return img.abs();
  if (n == "sign") return img.sign();
  if (n == "sinc") return img.sinc();
  // ADD_FAILURE records the failure and carries on, which a function with a return value needs;
  // the fatal assertions return void. The image then comes back unchanged.
  ADD_FAILURE() << "unknown function " << n;
  return img;
}

// Takes the image as const, so only the get_ forms can be called here, and returns the new image
// by value. A function added to the table needs a line here and in apply().
template<typename T> Lumo<T> get(const char *name, const Lumo<T> &img) {
  const std::string n = name;
  if (n == "sqr") return img.get_sqr();
  if (n == "sqrt") return img.get_sqrt();
  if (n == "exp") return img.get_exp();
  if (n == "log") return img.get_log();
  if (n == "log2") return img.get_log2();
  if (n == "log10") return img.get_log10();
  if (n == "cos") return img.get_cos();
  if (n == "sin") return img.get_sin();
  if (n == "tan") return img.get_tan();
  if (n == "acos") return img.get_acos();
  if (n == "asin") return img.get_asin();
  if (n == "atan") return img.get_atan();
  if (n == "cosh") return img.get_cosh();
  if (n == "sinh") return img.get_sinh();
  if (n == "tanh") return img.get_tanh();
  if (n == "acosh") return img.get_acosh();
  if (n == "asinh") return img.get_asinh();
  if (n == "atanh") return img.get_atanh();
  if (n == "abs") return img.get_abs();
  if (n == "sign") return img.get_sign();
  if (n == "sinc") return img.get_sinc();
  ADD_FAILURE() << "unknown function " << n;
  return img;
}

// The rule of a function for pixel type T: the float rule for float images, the double rule
// (converted back) for every other type; abs and sign are exact on integers.
template<typename T> T rule(const MathFunction &f, const T v) {
  // The branch is chosen at compile time, so float never passes through the double rule, whose
  // last digit could differ.
  if constexpr (std::is_same<T, float>::value) return f.single(v);
  else if constexpr (std::is_integral<T>::value && !std::is_same<T, bool>::value) {
    // Integers skip double for abs and sign because a 64-bit value above 2^53 may not survive the
    // round trip. bool is left out and takes the double rule.
    const std::string n = f.name;
    // For unsigned types v < 0 is false, so the value comes back as it is. Small types are
    // promoted to int for the subtraction, hence the cast back to T.
    if (n == "abs") return v < 0 ? (T)(0 - v) : v;
    if (n == "sign") return v > 0 ? T(1) : v < 0 ? (T)-1 : T(0);
  }
  return lumo::value_cast<T>(f.dbl((double)v));
}

template<typename T> class PointwiseMathAllTypes : public testing::Test {};
TYPED_TEST_SUITE(PointwiseMathAllTypes, PixelTypes);

TYPED_TEST(PointwiseMathAllTypes, MatchReferenceAndGetTwins) {
  typedef TypeParam T;
  // For floating types the range 4 passes the domain limits of functions such as acos and atanh,
  // so NaN results can take part in the comparison.
  const double range = std::is_floating_point<T>::value ? 4 : 50;
  // Unsigned types and bool start at 0, and bool ends at 1. The image has 7 * 5 * 3 * 2 = 210
  // values, below the smallest threshold in the table, 2048.
  const Lumo<T> img = sample<T>(7, 5, 3, 2, std::is_signed<T>::value ? -range : 0,
                                std::is_same<T, bool>::value ? 1 : range, 21);
  for (const MathFunction &f : functions) {
    SCOPED_TRACE(f.name);
    // Works on a separate copy, since img must keep the inputs that rule() reads for the expected
    // values and that the get_ twin starts from.
    Lumo<T> in_place(img, false);
    // Comparing addresses shows that the member returned the image itself and not a copy, which
    // chained calls depend on.
    EXPECT_EQ(&apply(f.name, in_place), &in_place);
    expect_values(f.name, in_place, [&](std::uint64_t i) { return rule<T>(f, img[i]); });
    const Lumo<T> twin = get(f.name, img);
    EXPECT_TRUE(same_image(twin, in_place));
    EXPECT_NE(twin.data(), img.data());
  }
  const Lumo<T> before(img, false);
  EXPECT_TRUE(same_image(img, before));
}

TEST(PointwiseMath, EmptyImagesAndSharedTwins) {
  for (const MathFunction &f : functions) {
    Lumo<float> empty;
    EXPECT_EQ(&apply(f.name, empty), &empty);
    EXPECT_TRUE(empty.is_empty());
    EXPECT_TRUE(get(f.name, empty).is_empty()) << f.name;
  }
  // pow and round take arguments and so are not in the table. pow(0) turns values into 1, but on
  // an empty image it must not create any.
  Lumo<float> empty;
  EXPECT_TRUE(empty.pow(0).is_empty());
  EXPECT_TRUE(empty.get_pow(0).is_empty());
  EXPECT_TRUE(empty.round(1, 0).is_empty());
  EXPECT_TRUE(empty.get_round(0.5, 0).is_empty());

  // The get_ twin of a shared image owns its buffer and leaves the shared values alone.
  float values[4] = {4, 9, 16, 25};
  // The last argument makes the image share the values array, so the array has to outlive view.
  const Lumo<float> view(values, 4, 1, 1, 1, true);
  const Lumo<float> roots = view.get_sqrt();
  EXPECT_FALSE(roots.is_shared());
  EXPECT_NE(roots.data(), values);
  EXPECT_EQ(roots[3], 5.f);
  EXPECT_EQ(values[0], 4.f);
  // An exponent of 1 changes no value, so this is the case where handing back the shared buffer
  // would go unnoticed by a value check; ownership is checked directly.
  const Lumo<float> same = view.get_pow(1);
  EXPECT_FALSE(same.is_shared());
  EXPECT_NE(same.data(), values);
}

TEST(PointwiseMath, SincSignAndPowCases) {
  Lumo<float> s(2, 1, 1, 1);
  // The float nearest to pi is not pi itself, so its sinc is a tiny nonzero number, and the check
  // allows 1e-6. The value at 0 must be exactly 1, with no division by zero.
  s[0] = 0; s[1] = 3.14159265358979f;
  s.sinc();
  EXPECT_EQ(s[0], 1.f);
  EXPECT_NEAR(s[1], 0.f, 1e-6f);
  Lumo<float> g(3, 1, 1, 1);
  // Negative zero compares equal to zero, so EXPECT_EQ could not tell them apart. The bit
  // comparison requires sign() to return positive zero for both.
  g[0] = 0; g[1] = -0.f; g[2] = -7;
  g.sign();
  EXPECT_TRUE(same_bits(g[0], 0.f));
  EXPECT_TRUE(same_bits(g[1], 0.f));
  EXPECT_EQ(g[2], -1.f);

  // An exponent of 0 gives 1 for zero and infinity too.
  Lumo<float> zero(3, 1, 1, 1, 0.f);
  zero[1] = std::numeric_limits<float>::infinity();
  zero.pow(0);
  expect_values("pow(0)", zero, [](std::uint64_t) { return 1.f; });
  Lumo<float> keep = sample<float>(9, 1, 1, 1, -9, 9, 22);
  // NaN is unequal to itself, so the buffers are compared as bytes. The copy is taken before
  // pow(1), which must leave each bit as it was.
  keep[0] = std::numeric_limits<float>::quiet_NaN();
  const Lumo<float> kept(keep, false);
  keep.pow(1);
  EXPECT_EQ(std::memcmp(keep.data(), kept.data(), 9 * sizeof(float)), 0);
  EXPECT_EQ(Lumo<float>(1, 1, 1, 1, 16.f).pow(0.25)[0], 2.f);
  EXPECT_EQ(Lumo<float>(1, 1, 1, 1, 4.f).pow(-0.5)[0], 0.5f);

  // Every exponent against its rule, in place and as get_pow.
  const Lumo<float> img = sample<float>(7, 5, 3, 1, -4, 4, 23);
  struct Exponent {
    double p;
    float (*rule)(float);
  };
  // Float products round after each step, so the grouping is part of the rule: (v * v) * (v * v)
  // can differ in the last bit from multiplying left to right. Exponent -0.5 is computed in double
  // and rounded once, while 0.5 stays in float. The last two rows go through std::pow.
  const Exponent exponents[] = {
    {-4, [](float v) { return 1 / ((v * v) * (v * v)); }},
    {-3, [](float v) { return 1 / (v * v * v); }},
    {-2, [](float v) { return 1 / (v * v); }},
    {-1, [](float v) { return 1 / v; }},
    {-0.5, [](float v) { return (float)(1 / std::sqrt((double)v)); }},
    {0, [](float) { return 1.f; }},
    {0.25, [](float v) { return std::sqrt(std::sqrt(v)); }},
    {0.5, [](float v) { return std::sqrt(v); }},
    {1, [](float v) { return v; }},
    {2, [](float v) { return v * v; }},
    {3, [](float v) { return v * v * v; }},
    {4, [](float v) { return (v * v) * (v * v); }},
    {2.5, [](float v) { return (float)std::pow((double)v, 2.5); }},
    {-1.75, [](float v) { return (float)std::pow((double)v, -1.75); }},
  };
  for (const Exponent &e : exponents) {
    SCOPED_TRACE("pow(" + std::to_string(e.p) + ")");
    Lumo<float> a(img, false);
    a.pow(e.p);
    expect_values("pow", a, [&](std::uint64_t i) { return e.rule(img[i]); });
    EXPECT_TRUE(same_image(img.get_pow(e.p), a));
  }
}

TEST(PointwiseMath, RoundingCases) {
  struct Case {
    double y;
    // Unsigned, so rounding down is written ~0U; the failure message casts it to int and prints
    // -1.
    unsigned int type;
    float v, expected;
  };
  // Type 0 takes the nearest multiple of y with halves going up: 1.25 / 0.5 = 2.5 becomes 3,
  // giving 1.5, and -2.5 gives -2. Type 1 goes up and ~0U down. Type 2 goes down at step 1 but up
  // at step 0.5. A step of zero or less leaves the value alone.
  const Case cases[] = {
    {1, 0, 2.5f, 3}, {1, 0, -2.5f, -2}, {1, 1, 2.1f, 3}, {1, ~0U, -2.1f, -3},
    {1, 2, 2.7f, 2}, {0.5, 2, 2.2f, 2.5f}, {0.5, 0, 1.25f, 1.5f}, {0.5, 0, 1.2f, 1.f},
    {0.5, ~0U, 1.45f, 1.f}, {0.25, 1, 1.1f, 1.25f}, {0, 0, 2.7f, 2.7f}, {-1, 1, 2.7f, 2.7f},
  };
  for (const Case &c : cases) {
    Lumo<float> a(1, 1, 1, 1, c.v);
    a.round(c.y, c.type);
    EXPECT_EQ(a[0], c.expected) << "round(" << c.y << ", " << (int)c.type << ") of " << c.v;
    EXPECT_EQ(Lumo<float>(1, 1, 1, 1, c.v).get_round(c.y, c.type)[0], c.expected);
  }
  Lumo<int> i(2, 1, 1, 1);
  // 7 / 5 = 1.4 and -7 / 5 = -1.4 round to 1 and -1, so the results are 5 and -5.
  i[0] = 7; i[1] = -7;
  i.round(5, 0);
  EXPECT_EQ(i[0], 5);
  EXPECT_EQ(i[1], -5);
}

// Every member gives the same values on one thread and on many, on both sides of its threshold.
TEST(PointwiseMathParallel, SameResultAtTheThresholds) {
  for (const MathFunction &f : {functions[1], functions[2], functions[8], functions[19], functions[20]}) {
    for (const std::uint64_t n : {f.threshold - 1, f.threshold}) {
      SCOPED_TRACE(std::string(f.name) + " on " + std::to_string(n) + " values");
      const Lumo<float> img = sample<float>((unsigned int)n, 1, 1, 1, -3, 3, 24);
      Lumo<float> expected(img, false);
      // The expected image is first checked against the rule, and only then serves as the baseline
      // for the threaded runs.
      expect_values(f.name, apply(f.name, expected), [&](std::uint64_t i) { return rule<float>(f, img[i]); });
      expect_same_in_every_setting(img, expected, [&](Lumo<float> &a) { apply(f.name, a); });
      expect_same_in_every_setting(img, expected, [&](Lumo<float> &a) { a = get(f.name, a); });
    }
  }
  // The range starts at 0 because a negative base with exponent 1.3 would give NaN. Here the
  // baseline is the get_ result itself, so these lines compare settings with each other, not with
  // a rule.
  const Lumo<float> img = sample<float>(1024, 1, 1, 1, 0, 3, 25);
  const Lumo<float> expected = img.get_pow(1.3);
  expect_same_in_every_setting(img, expected, [](Lumo<float> &a) { a.pow(1.3); });
  const Lumo<float> rounded = img.get_round(0.3, 0);
  expect_same_in_every_setting(img, rounded, [](Lumo<float> &a) { a.round(0.3, 0); });
}

}  // namespace
