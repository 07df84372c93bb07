// Inversion, pseudo-inverse, linear systems and matrix division.
#include "algebra/matrix_test_util.h"
#include "support/test_helpers.h"

using namespace matrix_test;

namespace {

// `tolerance` applies to the LU path; the SVD path is checked with a fixed 1e-14. A tolerance of 0
// asks for the exact values.
struct InverseCase {
  const char *what;
  Lumo<double> matrix, inverse;
  double tolerance;
};

TEST(Invert, ClosedFormsAndTheLUPath) {
  // The first inverse is {{6, -7}, {-2, 4}} / 10, as 4 * 6 - 7 * 2 = 10. In the singular case row
  // {2, 4} is the pivot row and 2 - 0.5 * 4 = 0 becomes 1e-20. Solving for the first unit vector
  // then gives 1 / 1e-20 = 1e20 below and -4e20 / 2 = -2e20 above. The tolerance 1e14 is a
  // millionth of such values.
  const InverseCase cases[] = {
      {"2x2", rows<double>({{4, 7}, {2, 6}}), rows<double>({{0.6, -0.7}, {-0.2, 0.4}}), 1e-15},
      {"3x3 diagonal", rows<double>({{2, 0, 0}, {0, 4, 0}, {0, 0, 8}}),
       rows<double>({{0.5, 0, 0}, {0, 0.25, 0}, {0, 0, 0.125}}), 0},
      {"1x1", rows<double>({{4}}), rows<double>({{0.25}}), 0},
      // Singular: the LU path's zero pivot becomes 1e-20.
      {"singular 2x2", rows<double>({{1, 2}, {2, 4}}), rows<double>({{-2e20, 1e20}, {1e20, -5e19}}), 1e14},
      {"4x4", rows<double>({{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 1}}),
       rows<double>({{0.5, 0, 0, 0}, {0, 0.25, 0, 0}, {0, 0, 1, -1}, {0, 0, 0, 1}}), 0},
  };
  for (const InverseCase &c : cases)
    for (bool by_lu : {true, false}) {
      // The expected values of this case come from the replaced pivot of the LU path, so they
      // don't apply to SVD.
      if (!by_lu && !std::strcmp(c.what, "singular 2x2")) continue;
      // invert() works in place, so each path gets its own copy of the matrix.
      Lumo<double> m(c.matrix, false);
      m.invert(by_lu);
      EXPECT_TRUE(near(m, c.inverse, by_lu ? c.tolerance : 1e-14)) << c.what << (by_lu ? " LU" : " SVD");
    }
  // A 1x1 zero gives a non-finite value, unlike the singular 2x2 matrix with its large finite
  // ones.
  Lumo<float> zero = rows<float>({{0}});
  zero.invert();
  EXPECT_FALSE(std::isfinite(zero[0]));
}

template<typename T> class InvertTyped : public ::testing::Test {};
typedef ::testing::Types<float, double> FloatTypes;
TYPED_TEST_SUITE(InvertTyped, FloatTypes);
TYPED_TEST(InvertTyped, LargeMatricesInvertByEitherPath) {
  using T = TypeParam;
  const double tolerance = std::is_same<T, float>::value ? 2e-3 : 1e-9;
  for (unsigned int n : {4u, 17u, 65u, 130u}) {
    Lumo<T> A = random_matrix<T>(n, n, n);
    for (unsigned int i = 0; i < n; ++i) A(i, i) += 2;  // well conditioned
    for (bool by_lu : {true, false}) {
      Lumo<T> inv(A, false);
      inv.invert(by_lu);
      EXPECT_TRUE(near(A * inv, identity<T>(n), tolerance)) << n << (by_lu ? " LU" : " SVD");
    }
  }
}

TEST(Invert, TheLUPathSolvesEachColumnAsAlone) {
  Lumo<double> A = random_matrix<double>(70, 70, 9);
  A(3, 0) = 0;
  Lumo<double> lu(A, false);
  std::vector<unsigned int> perm;
  bool parity;
  // The copy is overwritten by its factors, and the row order goes to `perm`; both feed each
  // substitution below. `parity` is not needed for solving.
  reference_lu(lu, perm, parity);
  Lumo<double> inv(A, false);
  inv.invert();
  for (int c = 0; c < 70; ++c) {
    std::vector<double> b(70, 0.0);
    // The solution for unit vector c is column c of the inverse, read as inv(c, r). Equality is
    // exact, so solving several columns together must round just as solving them singly does.
    b[c] = 1;
    reference_substitute(lu, perm, b);
    for (int r = 0; r < 70; ++r) ASSERT_EQ(inv(c, r), b[r]) << c << " " << r;
  }
}

TEST(Invert, NonSquareInstancesThrowAndStayUnchanged) {
  // Three ways to fail: unequal sides, a square with depth 2, and an empty image. The expected
  // prefix is built from the loop's own copy, since the message describes the instance that
  // throws.
  for (Lumo<float> m : {Lumo<float>(3, 2, 1, 1, 1), Lumo<float>(2, 2, 2, 1, 1), Lumo<float>()}) {
    const std::string expected = prefix(m) + "invert(): Instance is not a square matrix.";
    EXPECT_EQ(lumo_test::message_of<LumoInstanceException>([&] { m.invert(); }), expected);
    // The empty image has no pixel to read, so it is tested first.
    EXPECT_TRUE(m.is_empty() || m[0] == 1);
  }
}

TEST(PseudoInverse, WorkedCases) {
  const Lumo<double> tall = rows<double>({{1, 2}, {3, 4}, {5, 7}});
  const Lumo<double> P = tall.get_pseudoinvert();
  EXPECT_EQ(P.width(), 3);
  EXPECT_EQ(P.height(), 2);
  // The columns of the 3-row matrix are independent, so the pseudo-inverse is a left inverse. The
  // product in the other order is 3x3 with rank 2 and can't be the identity.
  EXPECT_TRUE(near(P * tall, identity<double>(2), 1e-13));

  // A zero singular value contributes 0 rather than its reciprocal, so this matrix is its own
  // pseudo-inverse. A zero matrix likewise gives zeros, with width and height exchanged.
  EXPECT_TRUE(near(rows<double>({{1, 0}, {0, 0}}).get_pseudoinvert(), rows<double>({{1, 0}, {0, 0}}), 1e-15));
  EXPECT_TRUE(near(Lumo<double>(3, 2, 1, 1, 0).get_pseudoinvert(), Lumo<double>(2, 3, 1, 1, 0), 0));

  const Lumo<double> square = rows<double>({{4, 7}, {2, 6}});
  Lumo<double> inverse(square, false);
  inverse.invert();
  EXPECT_TRUE(near(square.get_pseudoinvert(), inverse, 1e-14));

  const Lumo<float> tall_float(tall);
  EXPECT_TRUE(near(tall_float.get_pseudoinvert() * tall_float, identity<float>(2), 1e-5));
}

TEST(PseudoInverse, EmptyInstanceThrowsTheEmptySingularValues) {
  const Lumo<double> empty;
  // The message names max(), because the failure comes from looking for the largest of no singular
  // values.
  EXPECT_EQ(lumo_test::message_of<LumoInstanceException>([&] { (void)empty.get_pseudoinvert(); }),
            "[instance(0,0,0,0,(nil),non-shared)] Lumo<double>::max(): Empty instance.");
}

TEST(Solve, SquareSystemsColumnByColumn) {
  const Lumo<double> A = random_matrix<double>(5, 5, 11);
  const Lumo<double> B = random_matrix<double>(3, 5, 12);
  // solve() takes the right-hand sides from the instance and replaces them by the solutions: three
  // systems, one per column.
  Lumo<double> X(B, false);
  X.solve(A);
  EXPECT_EQ(X.width(), 3);
  EXPECT_EQ(X.height(), 5);
  EXPECT_TRUE(near(A * X, B, 1e-12));
  for (int c = 0; c < 3; ++c) {
    // The crop bounds are inclusive: column c, rows 0 to 4. Solving it alone must give exactly the
    // same numbers as solving it with the others.
    Lumo<double> column = B.get_crop(c, 0, 0, 0, c, 4, 0, 0);
    column.solve(A);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(column[r], X(c, r));
  }
  // Mixed types: the instance's precision is used.
  Lumo<float> xf(B);
  xf.solve(A);
  EXPECT_TRUE(near(xf, X, 1e-4));
}

TEST(Solve, NonSquareSystemsInTheInstancesPrecision) {
  // Least squares: the line through (0,1), (1,3), (2,5) + noise-free, exactly y = 2x + 1.
  const Lumo<double> A = rows<double>({{0, 1}, {1, 1}, {2, 1}});
  Lumo<double> b = rows<double>({{1}, {3}, {5}});
  b.solve(A);
  EXPECT_EQ(b.width(), 1);
  EXPECT_EQ(b.height(), 2);
  EXPECT_NEAR(b[0], 2, 1e-14);  // double precision, not single
  EXPECT_NEAR(b[1], 1, 1e-14);
  // Smallest norm: x + y = 2 gives (1, 1).
  Lumo<double> w = rows<double>({{2}});
  // One equation with two unknowns: the instance grows from one row to two. Of the points with x +
  // y = 2, (1, 1) is closest to the origin.
  w.solve(rows<double>({{1, 1}}));
  EXPECT_TRUE(near(w, rows<double>({{1}, {1}}), 1e-15));
}

TEST(Solve, IncompatibleSizesThrowAndLeaveTheInstance) {
  Lumo<float> b = rows<float>({{1}, {2}});
  // The first matrix has 3 rows against the 2 of b; the second has matching rows but a depth of 2.
  const Lumo<float> cases[] = {Lumo<float>(3, 3, 1, 1, 1), Lumo<float>(2, 2, 2, 1, 1)};
  for (const Lumo<float> &A : cases) {
    EXPECT_EQ(lumo_test::message_of<LumoArgumentException>([&] { b.solve(A); }),
              prefix(b) + lumo_test::format("solve(): Instance and specified matrix (%u,%u,%u,1,%p) have incompatible "
                                            "dimensions.",
                                            A._width, A._height, A._depth, (void *)A.data()));
    EXPECT_EQ(lumo_test::row(b), (std::vector<double>{1, 2}));
  }
  Lumo<float> empty;
  // The text isn't compared here; a non-empty message is enough to show that the exception was
  // thrown.
  EXPECT_FALSE(lumo_test::message_of<LumoArgumentException>([&] { empty.solve(Lumo<float>(1, 1, 1, 1, 1)); }).empty());
}

TEST(Solve, SingularMatricesGiveNonFiniteOrHugeValues) {
  Lumo<double> b = rows<double>({{1}, {1}});
  b.solve(rows<double>({{1, 2}, {0, 0}}));
  // One non-finite component is enough to pass.
  EXPECT_FALSE(std::isfinite(b[0]) && std::isfinite(b[1]));
  Lumo<double> c = rows<double>({{1}, {1}});
  // The second row is twice the first, but the right-hand sides are equal, so no exact solution
  // exists. An infinite sum passes the check below, a NaN doesn't.
  c.solve(rows<double>({{1, 2}, {2, 4}}));
  EXPECT_GT(std::fabs(c[0]) + std::fabs(c[1]), 1e15);
}

TEST(MatrixDivision, MultipliesByTheInverse) {
  Lumo<float> A = rows<float>({{1, 2}, {3, 4}, {5, 6}});
  const Lumo<float> before(A, false);
  A /= identity<float>(2);
  EXPECT_TRUE(same_bits(A, before));
  // The inverse is the diagonal 0.5, 0.25, applied from the right: it scales the columns, so the
  // row {1, 2} becomes {0.5, 0.5}.
  A /= rows<float>({{2, 0}, {0, 4}});
  EXPECT_TRUE(near(A, rows<float>({{0.5, 0.5}, {1.5, 1}, {2.5, 1.5}}), 1e-7));

  Lumo<float> B(A, false);
  // Division first inverts the divisor, then multiplies. A 3x2 divisor fails in the first step,
  // before B changes.
  const std::string message = lumo_test::message_of<LumoInstanceException>([&] { B /= Lumo<float>(3, 2, 1, 1, 1); });
  EXPECT_NE(message.find("invert(): Instance is not a square matrix."), std::string::npos);
  EXPECT_TRUE(same_bits(A, B));
  // This divisor can be inverted, so the error comes from the second step: B has 2 columns and the
  // inverse 3 rows.
  const std::string product = lumo_test::message_of<LumoArgumentException>([&] { B /= identity<float>(3); });
  EXPECT_NE(product.find("operator*(): Invalid multiplication of instance by specified matrix (3,3,1,1,"),
            std::string::npos);

  Lumo<float> S = rows<float>({{1, 0}, {0, 1}});
  // Dividing the identity by a matrix leaves its inverse. The divisor is double, yet the result
  // must match an inversion done in float bit for bit.
  S /= rows<double>({{1, 2}, {2, 4}});  // whatever the inverse of a singular matrix is
  Lumo<float> inv = rows<float>({{1, 2}, {2, 4}});
  inv.invert();
  EXPECT_TRUE(same_bits(S, inv));
}

}  // namespace
