// Complex numbers, reseeding and the integer and range functions.
#include "math_helpers.h"

#include <cfloat>
#include <limits>

using namespace math_test;

namespace {
// Checks the complex operators, the integer and range functions and the random draws, mostly from
// tables of expressions evaluated one by one. Exact results use equality, with NaN handled by
// same(), and rounded ones a tolerance. Record counts tell folded calls from those computed at
// evaluation. The random tests compare exact values only after a reseed in the same expression;
// otherwise they check bounds.
const double inf = std::numeric_limits<double>::infinity();

// A size mismatch must stop here, before the loop indexes b past its end. The assertion leaves
// only this helper, so the caller goes on with its next row.
void expect_near(const values &a, const values &b, const char *expr) {
  ASSERT_EQ(a.size(), b.size()) << expr;
  for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1e-12) << expr << " [" << k << "]";
}
}  // namespace

TEST(Complex, Functions) {
  const struct {
    const char *expr;
    double value;
  } scalars[] = {
    {"cabs([3,4])", 5}, {"cabs([3e300,4e300])", 5e300}, {"cabs([0,0])", 0}, {"cabs([-5,0])", 5},
    {"carg([0,1])", M_PI / 2}, {"carg([-1,0])", M_PI}, {"carg([1,-1])", -M_PI / 4},
  };
  // The row with 3e300 needs a modulus that avoids squaring its parts: 3e300 squared overflows to
  // infinity, while the result 5e300 fits a double.
  for (const auto &c : scalars) EXPECT_DOUBLE_EQ(eval(c.expr), c.value) << c.expr;
  const struct {
    const char *expr;
    values expected;
  } vectors[] = {
    {"cconj([1,2])", {1, -2}}, {"cexp([0,pi])", {-1, 0}}, {"clog([-1,0])", {0, M_PI}}, {"clog([0,1])", {0, M_PI / 2}},
    {"[1,2]**[3,4]", {-5, 10}}, {"[1,2]//[3,4]", {0.44, 0.08}}, {"2//[0,1]", {0, -2}}, {"[4,6]//2", {2, 3}},
    {"[0,1]^^2", {-1, 0}}, {"(-1)^^0.5", {0, 1}}, {"2^^3", {8, 0}}, {"[0,0]^^0", {1, 0}}, {"0^^0", {1, 0}},
    {"[0,0]^^2", {0, 0}}, {"[1e-16,0]^^2", {0, 0}}, {"[0,1]^^[0,1]", {std::exp(-M_PI / 2), 0}},
    {"z=[1,2];z**=[3,4];z", {-5, 10}}, {"z=[1,2];z^^=[2,0];z", {-3, 4}}, {"z=[1,2];z//=[1,0];z", {1, 2}},
  };
  // A scalar operand counts as a real number: 2//[0,1] is 2/i = -2i. For the product, [1,2]**[3,4]
  // is (1*3 - 2*4, 1*4 + 2*3) = (-5, 10).
  for (const auto &c : vectors) expect_near(eval_vector(c.expr), c.expected, c.expr);
  // Only the real part is read; the angle of zero is left unchecked.
  EXPECT_EQ(eval("clog([0,0])[0]"), -inf);
  // None of them is folded.
  EXPECT_EQ(records("cabs([3,4])"), 2U);
  EXPECT_EQ(error_of("cabs([1,2,3])"), "[frov_math_parser] Lumo<float>::fill(): Function 'cabs()': Argument has "
                                       "invalid type 'vector3' (should be 'vector2'), in expression 'cabs([1,2,3])'.");
  EXPECT_EQ(error_of("cexp(1)"), "[frov_math_parser] Lumo<float>::fill(): Function 'cexp()': Argument has invalid "
                                 "type 'scalar' (should be 'vector2'), in expression 'cexp(1)'.");
}

TEST(IntegerFunctions, Values) {
  // NaN differs from itself, so these rows are compared with same() and not with EXPECT_EQ.
  const double nan = std::nan("");
  const struct {
    const char *expr;
    double value;
  } cases[] = {
    {"gauss(0)", 1 / std::sqrt(2 * M_PI)}, {"gauss(0,2,0)", 1}, {"gauss(1,1,0)", std::exp(-0.5)},
    {"fact(0)", 1}, {"fact(1)", 1}, {"fact(5)", 120}, {"fact(-1)", nan}, {"fact(3.9)", 6},
    {"fact(171)", inf}, {"fact(2147483647)", inf}, {"fact(1e300)", inf},
    {"fibo(0)", 1}, {"fibo(1)", 1}, {"fibo(2)", 1}, {"fibo(10)", 55}, {"fibo(11)", 89}, {"fibo(74)", 1304969544928657},
    {"fibo(-1)", nan}, {"gcd(12,18)", 6}, {"gcd(-12,18)", 6}, {"gcd(12,-18)", -6}, {"gcd(0,7)", 7}, {"gcd(7,0)", 7},
    {"gcd(0,0)", 0}, {"gcd(7.9,2)", 1}, {"gcd(-1,-1e19)", -1}, {"gcd(-1e19,-1)", -1}, {"gcd(-1e19,-1e19)", -9223372036854775808.0},
    {"permut(2,5,1)", 20}, {"permut(2,5,0)", 10}, {"permut(0,5,0)", 1}, {"permut(6,5,1)", 0}, {"permut(-1,5,1)", nan},
    {"permut(171,171,0)", 1}, {"permut(170,171,0)", 171}, {"permut(1,300,0)", 300}, {"permut(200,2147483647,1)", inf},
    {"permut(1000,2000,0)", inf}, {"permut(2147483647,2147483647,0)", 1}, {"permut(2147483646,2147483647,0)", 2147483647},
    {"cut(5,0,3)", 3}, {"cut(-1,0,3)", 0}, {"cut(2,0,3)", 2}, {"cut(3,0,3)", 3}, {"cut(2,3,0)", 3},
  };
  // Arguments are truncated to integers: fact(3.9) is 3! = 6 and gcd(7.9,2) is gcd(7,2) = 1. The
  // gcd rows with -1e19 go below the 64-bit range and still need a defined result.
  // permut(170,171,0) must give 171 although 171! is infinite as a double, so dividing factorials
  // would not do.
  for (const auto &c : cases) {
    EXPECT_TRUE(same(eval(c.expr), c.value)) << c.expr << " = " << eval(c.expr);
    // Constant arguments fold; the same computation runs for a variable.
    EXPECT_EQ(records(c.expr), 0U) << c.expr;
  }
  EXPECT_DOUBLE_EQ(eval("gauss(x,2,1)", Lumo<float>::const_empty(), 1), eval("gauss(1,2,1)"));
  EXPECT_EQ(eval("fact(x)", Lumo<float>::const_empty(), 5), 120);
  double product = 1;
  // 170! is the largest factorial a double can hold. It is rounded along the way, so the exact
  // comparison below relies on multiplying in this order.
  for (int k = 2; k <= 170; ++k) product *= k;
  EXPECT_EQ(eval("fact(170)"), product);
  EXPECT_EQ(eval("permut(x,5,0)", Lumo<float>::const_empty(), 2), 10);
  EXPECT_EQ(records("fact(x)"), 1U);
  // A vector in the first argument is handled value by value; the bounds of cut() and the
  // parameters of gauss() stay scalars shared by all values.
  EXPECT_EQ(eval_vector("fact([3,4])"), (values{6, 24}));
  EXPECT_EQ(eval_vector("fibo([10,11])"), (values{55, 89}));
  EXPECT_EQ(eval_vector("cut([-1,5],0,3)"), (values{0, 3}));
  EXPECT_EQ(eval_vector("gauss([0,1],1,0)"), (values{1, std::exp(-0.5)}));
}

// A vector of one value is not a scalar: [2] has type 'vector1' and is refused wherever a scalar
// is required.
TEST(IntegerFunctions, Errors) {
  const char *const cases[][2] = {
    {"gauss(0,[1,2])", "Function 'gauss()': Second argument has invalid type 'vector2' (should be 'scalar'), in "
                       "expression 'gauss(0,[1,2])'."},
    {"gcd(1)", "Function 'gcd()': Missing argument, in expression 'gcd(1)'."},
    {"gcd(1,[2])", "Function 'gcd()': Second argument has invalid type 'vector1' (should be 'scalar'), in expression "
                   "'gcd(1,[2])'."},
    {"permut(1,2)", "Function 'permut()': Missing argument, in expression 'permut(1,2)'."},
    {"cut(1,[0],2)", "Function 'cut()': Second argument has invalid type 'vector1' (should be 'scalar'), in "
                     "expression 'cut(1,[0],2)'."},
    {"srand([1])", "Function 'srand()': First argument has invalid type 'vector1' (should be 'scalar'), in "
                   "expression 'srand([1])'."},
    {"u([0,0],[1,2,3])", "Function 'u()': Second argument has invalid type 'vector3' (should be 'scalar' or "
                         "'vector2'), in expression 'u([0,0],[1,2,3])'."},
  };
  expect_compile_errors(cases);
}

TEST(RandomNumbers, Reseeding) {
  EXPECT_EQ(eval("srand(5)"), 5);
  // One generator step from seed 5: 5 * 1103515245 + 12345 = 5517588570, whose low 24 bits are
  // 14661722; divided by 16777215 this gives about 0.874.
  const double expected = (double)(((5ULL * 1103515245ULL + 12345ULL)) & 0xFFFFFF) / 16777215;
  EXPECT_DOUBLE_EQ(eval("srand(5);u()"), expected);
  // srand() returns the seed it keeps, the low 24 bits: 2^24 + 5 becomes 5, and -1 becomes 2^24 -
  // 1.
  EXPECT_EQ(eval("srand(16777216+5)"), 5);
  EXPECT_EQ(eval("srand(-1)"), 16777215);
  EXPECT_EQ(eval("srand(1);u()"), eval("srand(1);u()"));
  // Without an argument the expression does not fix the seed, so only its range can be checked.
  const double clock_seeded = eval("srand()");
  EXPECT_GE(clock_seeded, 0);
  EXPECT_LE(clock_seeded, 16777215);
  // Draws are never folded.
  EXPECT_EQ(records("u(0,1)"), 1U);
  lumo::_rand(3, true);
  // Each value has its own lower bound and shares the scalar upper one: 1 to 3, then 2 to 3.
  const values pair = eval_vector("u([1,2],3)");
  ASSERT_EQ(pair.size(), 2U);
  EXPECT_GE(pair[0], 1);
  EXPECT_LE(pair[0], 3);
  EXPECT_GE(pair[1], 2);
  EXPECT_LE(pair[1], 3);
  // The bounds are given in decreasing order and the draws must still lie between them.
  for (int k = 0; k < 100; ++k) {
    const double v = eval("u(5,2)");
    EXPECT_GE(v, 2);
    EXPECT_LE(v, 5);
  }
}
