// Matrix functions of vectors read row by row, and the geometric ones.
#include "math_helpers.h"

using namespace math_test;

// Evaluates the matrix functions on small row-by-row vectors and checks them in two ways.
// Products, rotations and refused calls are compared exactly with tables of values or whole
// messages. Decompositions are mostly checked through the equation they must satisfy, within a
// tolerance, because their rounding, and for eigenvectors and singular vectors also the sign, is
// not fixed by the mathematics. Record counts show which calls are folded at compile time.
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
  // The comparison is exact, rounding included: the cosine of 90 degrees leaves about -4.4e-8 in
  // the 2x2 form of rot() and 6.1e-17 in the form with an axis. The axis is normalized, so (0,0,2)
  // gives the same matrix as (0,0,1).
  for (const auto &c : cases) EXPECT_EQ(eval_vector(c.expr), c.expected) << c.expr;
  // A zero axis turns about z.
  const values about_zero = eval_vector("rot(0,0,0,30)"), about_z = eval_vector("rot(0,0,1,30)");
  EXPECT_EQ(about_zero, about_z);
  EXPECT_EQ(eval("trace([1,2,3,4])"), 5);
  EXPECT_EQ(eval("dot([1,2,3],[4,5,6])"), 32);
  // The first vector sets the length: 1*3 + 2*4 = 11, and the 5 is ignored. The opposite case, a
  // shorter second vector, is refused at compile time.
  EXPECT_EQ(eval("dot([1,2],[3,4,5])"), 11);
  // The operator and the function compute the same product; every function emits its record.
  EXPECT_EQ(eval_vector("[1,2,3,4]*[5,6]"), eval_vector("mul([1,2,3,4],[5,6])"));
  EXPECT_EQ(records("eye(2)"), 1U);
  // One record fills the vector and one computes the trace, even though all the values are
  // constants.
  EXPECT_EQ(records("trace([1,2,3,4])"), 2U);
  // diag() of nothing is a vector of no values: the constant NaN.
  EXPECT_TRUE(std::isnan(eval("diag()")));
}

// Sizes are checked at compile time, since the type of a vector carries its length: 6 values
// cannot be cut into rows of 4 or 7, nor 5 into rows of 2. The eye() check at the end uses
// 2147483647 because its square is 1 modulo 2^32: a product computed in 32 bits would pass for a
// matrix of one value.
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
  // The helper adds the shared prefix and compares the whole text, so rewording a message in the
  // parser means changing its row here.
  expect_compile_errors(cases);
  // Result sizes are computed in 64 bits: too large a product is refused, not wrapped.
  EXPECT_NE(error_of("eye(2147483647)").find("exceeds the slot memory"), std::string::npos);
}

TEST(Matrices, Decompositions) {
  EXPECT_EQ(eval("inv(4)"), 0.25);
  // A constant scalar is inverted at compile time and leaves no record; with the variable x below,
  // the division runs at evaluation and takes one.
  EXPECT_EQ(records("inv(4)"), 0U);
  EXPECT_EQ(eval("inv(x)", Lumo<float>::const_empty(), 8), 0.125);
  EXPECT_EQ(records("inv(x)"), 1U);
  const values inverse = eval_vector("inv([1,2,3,4])");
  // The determinant is 1*4 - 2*3 = -2, so the inverse is [4,-2,-3,1] / -2.
  const values expected_inverse = {-2, 1, 1.5, -0.5};
  for (unsigned int k = 0; k < 4; ++k) EXPECT_NEAR(inverse[k], expected_inverse[k], 1e-12);
  const values big = eval_vector("mul(inv([4,1,0,0,1,3,1,0,0,1,2,1,0,0,1,5]),[4,1,0,0,1,3,1,0,0,1,2,1,0,0,1,5],4)");
  // In a 4x4 matrix stored row by row the diagonal is at 0, 5, 10 and 15, the multiples of 5; the
  // product of the inverse and the matrix must be 1 there and 0 elsewhere.
  for (unsigned int k = 0; k < 16; ++k) EXPECT_NEAR(big[k], k % 5 ? 0 : 1, 1e-12) << k;
  EXPECT_DOUBLE_EQ(eval("det([1,2,3,4])"), -2);
  EXPECT_NEAR(eval("det([2,0,0,0,3,0,0,0,4])"), 24, 1e-12);
  // The eigenvalues first, then one eigenvector per row.
  EXPECT_EQ(eval_vector("eig([2,0,0,3])"), (values{3, 2, 0, 1, -1, 0}));
  EXPECT_EQ(eval_vector("eig([5])"), (values{5, 1}));
  // The same values as in the expression below, kept here to multiply the eigenvectors by; change
  // both together.
  const double A[9] = {2, 1, 0, 1, 3, 1, 0, 1, 4};
  const values e = eval_vector("eig([2,1,0,1,3,1,0,1,4])");
  ASSERT_EQ(e.size(), 12U);
  // Eigenvalues come in decreasing order, and eigenvector j belongs to e[j].
  EXPECT_GE(e[0], e[1]);
  EXPECT_GE(e[1], e[2]);
  for (unsigned int j = 0; j < 3; ++j) {
    // Skips the 3 eigenvalues, then 3 values per vector: vector 1 starts at 6.
    const double *const v = e.data() + 3 + 3 * j;
    EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1, 1e-9);
    // Checks A*v = e[j]*v one row at a time. This holds for v and for -v, so the test does not
    // depend on the sign the solver picks.
    for (unsigned int r = 0; r < 3; ++r)
      EXPECT_NEAR(A[3 * r] * v[0] + A[3 * r + 1] * v[1] + A[3 * r + 2] * v[2], e[j] * v[r], 1e-9) << j << "," << r;
  }
  // A of 2 columns and 3 rows: U (6 values), S (2), V (4), with A = U diag(S) V^T.
  const values svd = eval_vector("svd([1,2,3,4,5,6],2)");
  ASSERT_EQ(svd.size(), 12U);
  // The two singular values follow the 6 values of U and come in decreasing order.
  EXPECT_GE(svd[6], svd[7]);
  for (unsigned int r = 0; r < 3; ++r)
    for (unsigned int c = 0; c < 2; ++c) {
      double sum = 0;
      // Rebuilds A(r,c) from U(r,t), S(t) and V(c,t); V is stored untransposed, so c picks its
      // row. The expected 1 + r*2 + c is the input itself: r=2, c=1 gives 6. Flipping the sign of
      // a column in both U and V changes nothing.
      for (unsigned int t = 0; t < 2; ++t) sum += svd[r * 2 + t] * svd[6 + t] * svd[8 + c * 2 + t];
      EXPECT_NEAR(sum, 1 + r * 2 + c, 1e-9) << r << "," << c;
    }
  // The pseudo-inverse of 3 rows and 2 columns has 2 rows and 3 columns: P * A is the identity.
  const values P = eval_vector("mul(pseudoinv([1,2,3,4,5,6],2),[1,2,3,4,5,6],2)");
  const values identity = {1, 0, 0, 1};
  // P * A, not A * P: with 3 rows and 2 columns only the 2x2 product can be the identity.
  for (unsigned int k = 0; k < 4; ++k) EXPECT_NEAR(P[k], identity[k], 1e-9);
  // Rows and columns swap, so the number of values stays that of the argument; only this count is
  // checked.
  EXPECT_EQ(eval_vector("pseudoinv([2,0])").size(), 2U);
  // A diagonal system: 2*X0 = 2 and 4*X1 = 8.
  const values X = eval_vector("solve([2,0,0,4],[2,8])");
  EXPECT_NEAR(X[0], 1, 1e-12);
  EXPECT_NEAR(X[1], 2, 1e-12);
  // More rows than columns: the least-squares solution (the mean here).
  EXPECT_NEAR(eval_vector("solve([1,1,1],[1,2,6])")[0], 3, 1e-9);
  // The third argument is the number of columns of the right-hand side, so two systems are solved
  // at once. X is stored row by row: [-3,-4] then [4,5], and the first value of the product is
  // 1*-3 + 2*4 = 5.
  const values X2 = eval_vector("solve([1,2,3,4],[5,6,7,8],2)");
  EXPECT_NEAR(X2[0], -3, 1e-9);
  EXPECT_NEAR(X2[1], -4, 1e-9);
  EXPECT_NEAR(X2[2], 4, 1e-9);
  EXPECT_NEAR(X2[3], 5, 1e-9);
}

// Covers the shape checks made before any decomposition runs: square matrices for inv() and det(),
// whole rows for the functions that take a column count. A scalar is refused by eig(), although
// inv() accepts one.
TEST(Matrices, DecompositionErrors) {
  const char *const cases[][2] = {
    {"inv([1,2,3])", "Function 'inv()': First argument (of type 'vector3') cannot be considered as a square matrix, "
                     "in expression 'inv([1,2,3])'."},
    {"det([1,2])", "Function 'det()': First argument (of type 'vector2') cannot be considered as a square matrix, in "
                   "expression 'det([1,2])'."},
    {"eig(3)", "Function 'eig()': First argument has invalid type 'scalar' (should be 'vector'), in expression "
               "'eig(3)'."},
    {"svd([1,2,3,4,5],2)", "Function 'svd()': Type of first argument ('vector5') does not match with second argument "
                           "'nb_colsA=2', in expression 'svd([1,2,3,4,5],2)'."},
    {"pseudoinv([1,2,3],2)", "Function 'pseudoinv()': Type of first argument ('vector3') does not match with second "
                             "argument 'nb_colsA=2', in expression 'pseudoinv([1,2,3],2)'."},
    {"solve([1,2,3],[1,2,3],2)", "Function 'solve()': Types of first and second arguments ('vector3' and 'vector3') "
                                 "do not match with third argument 'nb_colsB=2', in expression "
                                 "'solve([1,2,3],[1,2,3],2)'."},
  };
  expect_compile_errors(cases);
}
