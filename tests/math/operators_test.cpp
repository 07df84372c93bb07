// Operators: precedence and grouping, folding, vector forms, fused records, short circuits.
#include "math_helpers.h"

#include <limits>

using namespace math_test;

namespace {
// One row of a table: expression text and the value it must give. NaN cannot stand here because it
// never compares equal, so the NaN cases are checked one by one with std::isnan.
struct value_case {
  const char *expr;
  double value;
};
}  // namespace

TEST(Operators, PrecedenceAndGrouping) {
  // Each step of the ladder binds more loosely than the next; steps sharing a level elsewhere
  // do not group here.
  const value_case cases[] = {
    {"1-2+3", 2}, {"8/4*2", 4}, {"2*5%3", 4}, {"2^3^2", 64}, {"-2^2", -4}, {"2^-1", 0.5}, {"2*-3", -6},
    {"3 - -1", 4}, {"-8>>1", -4}, {"1e-3+1", 1.001}, {"50%", 0.5}, {"50%+1", 0}, {"10-4-3", 3}, {"2**3*4", 24},
    {"1+2*3", 7}, {"(1+2)*3", 9}, {"((1+2))*3", 9}, {"1<2==1", 1}, {"3>2>1", 0}, {"1?2:0?3:4", 2},
    {"0?2:0?3:4", 4}, {"1|2&3", 3}, {"6&3|8", 10}, {"1<<2>>1", 2}, {"8>>2<<1", 4}, {"2+3<<1", 10},
    {"5%3^2", 5 - 9 * std::floor(5.0 / 9)}, {"!0+1", 2}, {"!!5", 1}, {"~0", 4294967295.0}, {"~-1", 0},
    {"1<<64", 1}, {"1<<65", 2}, {"++5", 5}, {"+3", 3}, {"--5", 5},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the streamed text
  // names the row that failed. Worked rows: 2*5%3 is 2*(5%3) = 4, 2^3^2 is (2^3)^2 = 64, -2^2 is
  // -(2^2) = -4, 3>2>1 is (3>2)>1 = 0, and 1<<65 wraps its count at 64 and gives 2.
  for (const auto &c : cases) EXPECT_DOUBLE_EQ(eval(c.expr), c.value) << c.expr;
  // The sign of an exponent is no operator, a name ending in 'e' followed by '-' subtracts.
  EXPECT_DOUBLE_EQ(eval("ve=3;ve-1"), 2);
  EXPECT_DOUBLE_EQ(eval("x%", Lumo<float>::const_empty(), 50), 0.5);
  // A '%' with no operand after it divides by 100, so this is (50/100)^2. Since '+' can start an
  // operand, 50%+1 in the table above is a modulo by 1 and gives 0.
  EXPECT_DOUBLE_EQ(eval("x%^2", Lumo<float>::const_empty(), 50), 0.25);
}

// The modulo takes the sign of its divisor: -7%3 is -7 - 3*floor(-7/3) = -7 + 9 = 2, and 7%-3 is 7
// - 9 = -2. Bitwise operators drop fractions first, so 6.9&3.2 is 6&3 = 2. Without coordinates x
// is 0, yet 0/x must be 0 and not NaN.
TEST(Operators, ArithmeticRules) {
  const double inf = std::numeric_limits<double>::infinity();
  const value_case cases[] = {
    {"-7%3", 2}, {"7%-3", -2}, {"5.5%2", 1.5}, {"1/0", inf}, {"-1/0", -inf}, {"6.9&3.2", 2}, {"5|2", 7},
    {"2^0.5", std::sqrt(2.0)}, {"16^0.25", 2}, {"x^0", 1}, {"x*0", 0}, {"0/x", 0}, {"x^1", 0},
  };
  for (const auto &c : cases) EXPECT_DOUBLE_EQ(eval(c.expr), c.value) << c.expr;
  EXPECT_TRUE(std::isnan(eval("5%0")));
  EXPECT_TRUE(std::isnan(eval("x%0", Lumo<float>::const_empty(), 3)));
  // Absorbing operands win over run-time values (x is infinite here).
  EXPECT_EQ(eval("x*0", Lumo<float>::const_empty(), inf), 0);
  EXPECT_EQ(eval("x^0", Lumo<float>::const_empty(), std::nan("")), 1);
  // Run-time results equal the folded ones.
  const char *const pairs[][2] = {{"x%3", "-7%3"}, {"x>>1", "-7>>1"}, {"x<<2", "-7<<2"}, {"~x", "~-7"},
                                  {"x&5", "-7&5"}, {"x^3", "(-7)^3"}, {"x^4", "(-7)^4"}, {"x^2.5", "(-7)^2.5"}};
  // The folded texts put -7 in parentheses before '^' because the sign binds more loosely: -7^4
  // would be -2401 where x^4 is 2401. A negative base with exponent 2.5 has no real result, and a
  // plain == would reject two matching NaNs.
  for (const auto &p : pairs) EXPECT_TRUE(same(eval(p[0], Lumo<float>::const_empty(), -7), eval(p[1]))) << p[0];
}

TEST(Operators, BitwiseOfValuesOutsideTheIntegerRange) {
  // NaN converts to 0 and values beyond the 64-bit range saturate, in folding and at run time alike.
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  // A bare x|0 folds to x and would return the NaN itself. Here 0+x folds to x and leaves x|x, so
  // the conversion really runs: 0|0 = 0.
  EXPECT_EQ(eval("x|0+x", Lumo<float>::const_empty(), nan), 0);
  EXPECT_EQ(eval("nan|1"), 1);
  // Infinity saturates to 2^63-1, which is odd, so its lowest bit is 1; the shift by 62 below
  // leaves the single top value bit.
  EXPECT_EQ(eval("x&1", Lumo<float>::const_empty(), inf), 1);
  EXPECT_EQ(eval("(inf)>>62"), 1);
  EXPECT_EQ(eval("~x", Lumo<float>::const_empty(), nan), 4294967295.0);
  // 1e300 saturates to 2^63-1; shifting left by one in 64 bits drops the top bit and leaves
  // ...1110, which is -2.
  EXPECT_EQ(eval("x<<1", Lumo<float>::const_empty(), 1e300), -2.0);
}

TEST(Operators, FoldingAndFusionKeepTheCodeShort) {
  const struct {
    const char *expr;
    // Expected number of code records. 0 means the answer already sits in a slot, either a
    // constant or the variable itself, as with x+0.
    unsigned int records;
  } cases[] = {
    {"1+2*3", 0}, {"sqrt(4)+pi", 0}, {"x+0", 0}, {"0+x", 0}, {"x*1", 0}, {"x/1", 0}, {"x^1", 0}, {"x|0", 0},
    {"x<<0", 0}, {"x*0", 0}, {"x&0", 0}, {"0/x", 0}, {"0<<x", 0}, {"x==x", 0}, {"x<x", 0}, {"x!=x", 0},
    {"x*y+z", 1}, {"z+x*y", 1}, {"x*y-3", 1}, {"3-x*y", 1}, {"x*y*z", 1}, {"x*y+x*y", 2}, {"x+1", 1},
    {"1+x", 1}, {"x-1", 1}, {"x^2", 1}, {"x^3", 1}, {"x^0.5", 1}, {"0-x", 1}, {"1||x", 0}, {"0&&x", 0},
    {"1?2:x", 0}, {"0||x", 0}, {"1&&x", 0},
  };
  for (const auto &c : cases) EXPECT_EQ(records(c.expr), c.records) << c.expr;
  // The fused records compute the product, rounded, then the second operation.
  EXPECT_DOUBLE_EQ(eval("x*y+z", Lumo<float>::const_empty(), 3, 4, 5), 17);
  EXPECT_DOUBLE_EQ(eval("z+x*y", Lumo<float>::const_empty(), 3, 4, 5), 17);
  EXPECT_DOUBLE_EQ(eval("x*y-z", Lumo<float>::const_empty(), 3, 4, 5), 7);
  // The product is the subtrahend here: 5 - 3*4 = -7. The previous case has it the other way
  // round, so mixing up the two fused forms flips the sign.
  EXPECT_DOUBLE_EQ(eval("z-x*y", Lumo<float>::const_empty(), 3, 4, 5), -7);
  EXPECT_DOUBLE_EQ(eval("x*y*z", Lumo<float>::const_empty(), 3, 4, 5), 60);
  EXPECT_DOUBLE_EQ(eval("x*y+x*y", Lumo<float>::const_empty(), 3, 4), 24);
  const double a = 0.1, b = 0.3, c = 1e-17;
  // The comparison is exact on purpose. c is only about three units in the last place of a*b, so a
  // multiply-add that rounds once could differ in the last bit, which EXPECT_DOUBLE_EQ would let
  // pass.
  EXPECT_EQ(eval("x*y+z", Lumo<float>::const_empty(), a, b, c), a * b + c);
  // The operands that return themselves are the very slot: 0||x yields x's value, not 1.
  EXPECT_EQ(eval("0||x", Lumo<float>::const_empty(), 5), 5);
  EXPECT_EQ(eval("1&&x", Lumo<float>::const_empty(), 5), 5);
  // With the constant on the right the operand is not handed through: the result is the truth
  // value 1, so '||' is not symmetric in what it returns.
  EXPECT_EQ(eval("x||0", Lumo<float>::const_empty(), 5), 1);
}

TEST(Operators, ShortCircuitsSkipTheUnneededOperand) {
  // The operand that is not needed is never compiled, so it may be anything.
  EXPECT_EQ(eval("1||undefined_name"), 1);
  EXPECT_EQ(eval("0&&undefined_name"), 0);
  EXPECT_EQ(eval("1?2:undefined_name"), 2);
  // A false constant on the left makes the right operand necessary, so it is compiled and the
  // unknown name is reported.
  EXPECT_NE(error_of("0||undefined_name"), "");
  // At run time the right block runs only when needed.
  EXPECT_EQ(eval("a=0;x||(a=5);a", Lumo<float>::const_empty(), 1), 0);
  // a starts at 0 and is read last, so its final value tells whether the assignment in the right
  // block ran.
  EXPECT_EQ(eval("a=0;x||(a=5);a", Lumo<float>::const_empty(), 0), 5);
  EXPECT_EQ(eval("a=0;x&&(a=5);a", Lumo<float>::const_empty(), 0), 0);
  EXPECT_EQ(eval("a=0;x&&(a=5);a", Lumo<float>::const_empty(), 2), 5);
  // Both branches assign to a, so 2 shows that only the second one ran.
  EXPECT_EQ(eval("a=0;x?(a=1):(a=2);a", Lumo<float>::const_empty(), 0), 2);
  EXPECT_EQ(eval("x>1&&y>1||z", Lumo<float>::const_empty(), 2, 2, 0), 1);
}

TEST(Operators, VectorForms) {
  EXPECT_EQ(eval_vector("[1,2,3]+[1,1,1]"), (std::vector<double>{2, 3, 4}));
  EXPECT_EQ(eval_vector("[1,2]*[3,4]"), (std::vector<double>{3, 8}));
  // Four values times two is a matrix product with the matrix stored row by row: 1*1+2*2 = 5 and
  // 3*1+4*2 = 11. Equal sizes, as in the line above, multiply value by value.
  EXPECT_EQ(eval_vector("[1,2,3,4]*[1,2]"), (std::vector<double>{5, 11}));
  EXPECT_EQ(eval_vector("2*[1,2]"), (std::vector<double>{2, 4}));
  EXPECT_EQ(eval_vector("[1,2]-1"), (std::vector<double>{0, 1}));
  EXPECT_EQ(eval_vector("1-[1,2]"), (std::vector<double>{0, -1}));
  EXPECT_EQ(eval_vector("0-[1,2]"), (std::vector<double>{-1, -2}));
  EXPECT_EQ(eval_vector("-[1,2]"), (std::vector<double>{-1, -2}));
  EXPECT_EQ(eval_vector("![0,2]"), (std::vector<double>{1, 0}));
  EXPECT_EQ(eval_vector("[2,3]^2"), (std::vector<double>{4, 9}));
  // Without a ':' part, a false condition gives zeros in the size of the vector operand.
  EXPECT_EQ(eval_vector("x?[1,2]", Lumo<float>::const_empty(), 0), (std::vector<double>{0, 0}));
  EXPECT_EQ(eval_vector("x?[1,2]", Lumo<float>::const_empty(), 1), (std::vector<double>{1, 2}));
  // Vectors of different sizes compare as unequal instead of raising a type error.
  EXPECT_EQ(eval("[1,2]==[1,2,3]"), 0);
  EXPECT_EQ(eval("[1,2]!=[1,2,3]"), 1);
  EXPECT_EQ(eval("[1,1]==1"), 1);
  EXPECT_EQ(eval("[1,2]==[1,2]"), 1);
  EXPECT_EQ(eval("[1,2]!=[1,3]"), 1);
  // Long vectors take one mapping record; results are the same.
  std::string longer = "[";
  for (int k = 0; k < 30; ++k) longer += std::to_string(k) + (k < 29 ? "," : "]");
  const std::string expr = longer + "*2+x";
  const std::vector<double> v = eval_vector(expr.c_str(), Lumo<float>::const_empty(), 1);
  ASSERT_EQ(v.size(), 30U);
  // Value k of the list is k, and x is 1, so k*2+x is 2k+1.
  for (int k = 0; k < 30; ++k) EXPECT_EQ(v[k], 2 * k + 1);
}

TEST(Operators, VectorCodeShape) {
  // 24 values: one record per value; 25: one mapping record.
  std::string v24 = "[", v25 = "[";
  for (int k = 0; k < 24; ++k) v24 += "x,";
  v25 = v24 + "x]";
  // v25 must be built before this line, while v24 still ends in a comma; afterwards that comma
  // becomes the closing bracket.
  v24.back() = ']';
  // One record builds the vector, then each of the 24 products has its own; with one more value a
  // single mapping record replaces them all.
  EXPECT_EQ(records((v24 + "*y").c_str()), 1U + 24U);
  EXPECT_EQ(records((v25 + "*y").c_str()), 1U + 1U);
}

TEST(Operators, TypeErrors) {
  // The list of accepted types depends on the other operand: a vector3 on the left takes a scalar
  // or another vector3 on the right.
  EXPECT_EQ(error_of("[1,2,3]+[1,2]"),
            "[frov_math_parser] Lumo<float>::fill(): Operator '+': Right-hand operand has invalid type 'vector2' "
            "(should be 'scalar' or 'vector3'), in expression '[1,2,3]+[1,2]'.");
  EXPECT_EQ(error_of("x?1:[1,2]"),
            "[frov_math_parser] Lumo<float>::fill(): Operator '?:': Right-hand operand has invalid type 'vector2' "
            "(should be 'scalar'), in expression 'x?1:[1,2]'.");
  EXPECT_EQ(error_of("[1,2]?1:0"),
            "[frov_math_parser] Lumo<float>::fill(): Operator '?:': Left-hand operand has invalid type 'vector2' "
            "(should be 'scalar'), in expression '[1,2]?1:0'.");
  EXPECT_EQ(error_of("x||[1,2]"),
            "[frov_math_parser] Lumo<float>::fill(): Operator '||': Right-hand operand has invalid type 'vector2' "
            "(should be 'scalar'), in expression 'x||[1,2]'.");
  EXPECT_EQ(error_of("[1,2,3]**2"),
            "[frov_math_parser] Lumo<float>::fill(): Operator '**': Left-hand operand has invalid type 'vector3' "
            "(should be 'scalar' or 'vector2'), in expression '[1,2,3]**2'.");
  EXPECT_EQ(error_of("x?1:"), "[frov_math_parser] Lumo<float>::fill(): Operator '?:': Missing item, in expression "
                              "'x?1:'.");
  // Equality accepts any pair.
  EXPECT_EQ(error_of("[1,2]==[1,2,3]"), "");
}

TEST(Operators, ComplexOperators) {
  // A vector2 is a complex number, real part first: (1+2i)^2 = 1-4+4i, hence [-3,4].
  EXPECT_EQ(eval_vector("[1,2]**[1,2]"), (std::vector<double>{-3, 4}));
  EXPECT_EQ(eval_vector("[1,2]**2"), (std::vector<double>{2, 4}));
  EXPECT_EQ(eval_vector("[2,4]//2"), (std::vector<double>{1, 2}));
  EXPECT_EQ(eval_vector("[-3,4]//[1,2]"), (std::vector<double>{1, 2}));
  const std::vector<double> inv = eval_vector("1//[0,1]");
  EXPECT_EQ(inv, (std::vector<double>{0, -1}));
  const std::vector<double> p = eval_vector("[0,1]^^2");
  // A complex power of i may carry rounding error, so both parts get a tolerance where the
  // products and quotients above are exact.
  EXPECT_NEAR(p[0], -1, 1e-15);
  EXPECT_NEAR(p[1], 0, 1e-15);
  EXPECT_EQ(eval_vector("2^^2"), (std::vector<double>{4, 0}));
  EXPECT_EQ(eval_vector("0^^0"), (std::vector<double>{1, 0}));
  EXPECT_EQ(eval("3^^1"), 3);
  // Between two scalars '**' and '//' are the ordinary product and quotient, and the result is a
  // scalar.
  EXPECT_EQ(eval("2**3"), 6);
  EXPECT_EQ(eval("6//3"), 2);
}
