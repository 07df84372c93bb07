// Matrix functions of vectors read row by row, and the geometric ones.
#include "math_helpers.h"

using namespace math_test;

TEST(Matrices, Values) {
  const struct {
    const char *expr;
    values expected;
  } cases[] = {
    {"mul([1,2,3,4],[5,6])", {17, 39}},
    {"mul([1,2,3,4],[5,6,7,8],2)", {19, 22, 43, 50}},
    {"mul([1,2,3],[4,5,6],3)", {4, 5, 6, 8, 10, 12, 12, 15, 18}},
    {"mul([1,2,3],[4,5,6])", {32}},
    {"transp([1,2,3,4,5,6],3)", {1, 4, 2, 5, 3, 6}},
    {"transp([1,2,3,4,5,6],1)", {1, 2, 3, 4, 5, 6}},
    {"diag(1,[2,3])", {1, 0, 0, 0, 2, 0, 0, 0, 3}},
    {"eye(1)", {1}},
    {"eye(2)", {1, 0, 0, 1}},
    {"cross([1,0,0],[0,1,0])", {0, 0, 1}},
    {"cross([1,2,3],[4,5,6])", {-3, 6, -3}},
    {"rot(90)", {-4.371138828673793e-08, -1, 1, -4.371138828673793e-08}},
    {"rot(0,0,1,90)", {6.123233995736766e-17, -1, 0, 1, 6.123233995736766e-17, 0, 0, 0, 1}},
    {"rot([0,0,1],90)", {6.123233995736766e-17, -1, 0, 1, 6.123233995736766e-17, 0, 0, 0, 1}},
    {"rot(0,0,2,90)", {6.123233995736766e-17, -1, 0, 1, 6.123233995736766e-17, 0, 0, 0, 1}},
  };
  for (const auto &c : cases) EXPECT_EQ(eval_vector(c.expr), c.expected) << c.expr;
  // A zero axis turns about z.
  const values about_zero = eval_vector("rot(0,0,0,30)"), about_z = eval_vector("rot(0,0,1,30)");
  EXPECT_EQ(about_zero, about_z);
  EXPECT_EQ(eval("trace([1,2,3,4])"), 5);
  EXPECT_EQ(eval("dot([1,2,3],[4,5,6])"), 32);
  EXPECT_EQ(eval("dot([1,2],[3,4,5])"), 11);
  // The operator and the function compute the same product; every function emits its record.
  EXPECT_EQ(eval_vector("[1,2,3,4]*[5,6]"), eval_vector("mul([1,2,3,4],[5,6])"));
  EXPECT_EQ(records("eye(2)"), 1U);
  EXPECT_EQ(records("trace([1,2,3,4])"), 2U);
  // diag() of nothing is a vector of no values: the constant NaN.
  EXPECT_TRUE(std::isnan(eval("diag()")));
}

TEST(Matrices, Errors) {
  const char *const cases[][2] = {
    {"mul([1,2,3,4,5,6],[1,2,3,4,5,6],4)", "Function 'mul()': Types of first and second arguments ('vector6' and "
                                           "'vector6') do not match with third argument 'nb_colsB=4', in expression "
                                           "'mul([1,2,3,4,5,6],[1,2,3,4,5,6],4)'."},
    {"mul([1,2,3,4,5,6],[1,2,3,4,5,6],7)", "Function 'mul()': Types of first and second arguments ('vector6' and "
                                           "'vector6') do not match with third argument 'nb_colsB=7', in expression "
                                           "'mul([1,2,3,4,5,6],[1,2,3,4,5,6],7)'."},
    {"mul([1,2],[1,2],0)", "Function 'mul()': Third argument (of type 'scalar') is not a strictly positive integer "
                           "constant, in expression 'mul([1,2],[1,2],0)'."},
    {"mul(1,[1,2])", "Function 'mul()': First argument has invalid type 'scalar' (should be 'vector'), in expression "
                     "'mul(1,[1,2])'."},
    {"transp([1,2,3,4,5],2)", "Function 'transp()': Size of first argument ('vector5') does not match second argument "
                              "'nb_cols=2', in expression 'transp([1,2,3,4,5],2)'."},
    {"transp([1,2,3,4])", "Function 'transp()': Missing argument, in expression 'transp([1,2,3,4])'."},
    {"trace([1,2,3])", "Function 'trace()': First argument (of type 'vector3') cannot be considered as a square "
                       "matrix, in expression 'trace([1,2,3])'."},
    {"eye(0)", "Function 'eye()': First argument (of type 'scalar') is not a strictly positive integer constant, in "
               "expression 'eye(0)'."},
    {"cross([1,0],[0,1])", "Function 'cross()': First argument has invalid type 'vector2' (should be 'vector3'), in "
                           "expression 'cross([1,0],[0,1])'."},
    {"dot(1,2)", "Function 'dot()': First argument has invalid type 'scalar' (should be 'vector'), in expression "
                 "'dot(1,2)'."},
    // dot() would read past a shorter second vector.
    {"dot([1,2,3],[4,5])", "Function 'dot()': Second argument has invalid type 'vector2' (should be 'vector3'), in "
                           "expression 'dot([1,2,3],[4,5])'."},
    {"rot([1,2])", "Function 'rot()': First argument has invalid type 'vector2' (should be 'scalar'), in expression "
                   "'rot([1,2])'."},
    {"rot([1,2],3)", "Function 'rot()': First argument has invalid type 'vector2' (should be 'scalar' or "
                     "'vector3'), in expression 'rot([1,2],3)'."},
    {"rot(1,2,3)", "Function 'rot()': Missing argument, in expression 'rot(1,2,3)'."},
  };
  expect_compile_errors(cases);
  // Result sizes are computed in 64 bits: too large a product is refused, not wrapped.
  EXPECT_NE(error_of("eye(2147483647)").find("exceeds the slot memory"), std::string::npos);
}
