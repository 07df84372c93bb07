// LU decomposition, determinant and tridiagonal systems.
#include "algebra/matrix_test_util.h"
#include "support/test_helpers.h"

using namespace matrix_test;

namespace {

template<typename T> class LUTyped : public ::testing::Test {};
typedef ::testing::Types<float, double> FloatTypes;
TYPED_TEST_SUITE(LUTyped, FloatTypes);

// The elimination runs panel by panel; every element must still get the updates of the plain
// column-by-column elimination, in the same order.
TYPED_TEST(LUTyped, FactorsAreThoseOfThePlainElimination) {
  using T = TypeParam;
  for (unsigned int n : {1u, 2u, 5u, 31u, 32u, 33u, 64u, 70u, 129u}) {
    Lumo<T> A = random_matrix<T>(n, n, n);
    if (n > 4) A(2, 3) = A(0, 0) = 0;  // exchanges and exact zeros
    Lumo<T> ref(A, false);
    std::vector<unsigned int> perm;
    bool ref_parity;
    reference_lu(ref, perm, ref_parity);
    Lumo<T> perm_image;
    bool parity;
    A._LU(perm_image, parity);
    EXPECT_TRUE(same_bits(A, ref)) << n;
    EXPECT_EQ(parity, ref_parity) << n;
    ASSERT_EQ(perm_image.width(), (int)n);
    ASSERT_EQ(perm_image.height(), 1);
    for (unsigned int j = 0; j < n; ++j) EXPECT_EQ(perm_image[j], (T)perm[j]);
  }
}

struct LUCase {
  const char *what;
  std::initializer_list<std::initializer_list<double>> matrix;
  std::vector<double> factors, permutation;
  bool parity;
};

TEST(LU, WorkedCases) {
  const LUCase cases[] = {
      {"exchange", {{0, 1}, {1, 0}}, {1, 0, 0, 1}, {1, 1}, false},
      // Column 1 is zero on and below the diagonal after step 0: the last row is picked, the
      // rows are exchanged (a second time, so the parity is even) and the zero pivot becomes 1e-20.
      {"zero pivot", {{1, 2, 3}, {2, 4, 5}, {1, 2, 7}}, {2, 4, 5, 0.5, 1e-20, 4.5, 0.5, 0, 0.5}, {1, 2, 2}, true},
      {"zero row", {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0}, true},
  };
  for (const LUCase &c : cases) {
    Lumo<double> A = rows<double>(c.matrix);
    Lumo<double> perm(5, 5, 1, 1, 9);  // replaced whatever it held
    bool parity = !c.parity;
    A._LU(perm, parity);
    EXPECT_EQ(lumo_test::row(A), c.factors) << c.what;
    EXPECT_EQ(lumo_test::row(perm), c.permutation) << c.what;
    EXPECT_EQ(parity, c.parity) << c.what;
  }
}

TEST(LU, ColumnOfNaNKeepsItsOwnRowAsPivot) {
  Lumo<float> A = rows<float>({{NAN, 1, 2}, {NAN, 3, 1}, {NAN, 2, 5}});
  Lumo<int> perm;
  bool parity;
  A._LU(perm, parity);
  EXPECT_EQ(perm[0], 0);
  for (int j = 0; j < 3; ++j) EXPECT_GE(perm[j], j);
  EXPECT_TRUE(parity || perm[1] != 1 || perm[2] != 2);
}

TEST(LU, EmptyAndUndersizedInstances) {
  Lumo<double> empty, perm(3, 1, 1, 1, 1);
  bool parity = false;
  empty._LU(perm, parity);
  EXPECT_TRUE(perm.is_empty());
  EXPECT_TRUE(parity);
  // Only the width is read; an image without the values for it is refused, not read past its end.
  Lumo<double> wide(4, 2, 1, 1, 1);
  EXPECT_EQ(lumo_test::message_of<LumoInstanceException>([&] { wide._LU(perm, parity); }),
            prefix(wide) + "_LU(): Instance is not a square matrix.");
}

TEST(Determinant, WorkedCases) {
  struct Case {
    Lumo<double> matrix;
    double det;
  };
  Lumo<double> swap4 = identity<double>(4);
  swap4(0, 0) = swap4(1, 1) = 0;
  swap4(1, 0) = swap4(0, 1) = 1;
  Lumo<double> zero_row = random_matrix<double>(4, 4, 3);
  for (int x = 0; x < 4; ++x) zero_row(x, 2) = 0;
  const Case cases[] = {
      {rows<double>({{2}}), 2},
      {rows<double>({{1, 2}, {3, 4}}), -2},
      {identity<double>(3), 1},
      {zero_row, 0},
      {swap4, -1},
      {rows<double>({{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 0, 0, 5}}), 120},
  };
  for (const Case &c : cases) EXPECT_EQ(c.matrix.det(), c.det);
  // The product rule on matrices factored with exchanges.
  const Lumo<double> A = random_matrix<double>(6, 6, 4), B = random_matrix<double>(6, 6, 5);
  EXPECT_NEAR((A * B).det(), A.det() * B.det(), 1e-12 * std::fabs(A.det() * B.det()));
  EXPECT_NE(A.det(), 0);
  // Integer matrices are factored in double.
  EXPECT_EQ(rows<int>({{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 0, 0, 5}}).det(), 120);
  EXPECT_EQ(rows<float>({{1, 2}, {3, 4}}).det(), -2);
}

TEST(Determinant, NonSquareInstancesThrow) {
  const Lumo<double> cases[] = {Lumo<double>(2, 3, 1, 1, 1), Lumo<double>(), Lumo<double>(2, 2, 2, 1, 1)};
  for (const Lumo<double> &m : cases)
    EXPECT_EQ(lumo_test::message_of<LumoInstanceException>([&] { (void)m.det(); }),
              prefix(m) + "det(): Instance is not a square matrix.");
}

TEST(Tridiagonal, SolvesAndKeepsTheShape) {
  // 2x + y = 3, x + 3y + z = 5, y + 2z = 3: x = y = z = 1.
  // A 2x2 image is one vector of 4 unknowns; the fourth is x3 = 7, uncoupled (c2 = a3 = 0).
  Lumo<float> b = rows<float>({{3, 5}, {3, 7}});
  const Lumo<float> tri = rows<float>({{0, 2, 1}, {1, 3, 1}, {1, 2, 0}, {0, 1, 0}});
  b.solve_tridiagonal(tri);
  EXPECT_EQ(b.width(), 2);
  EXPECT_EQ(b.height(), 2);
  EXPECT_TRUE(near(b, rows<float>({{1, 1}, {1, 7}}), 1e-6));

  struct Single {
    double b, diagonal, x;
  };
  for (const Single &s : {Single{6, 3, 2}, Single{2, 0, 20000}}) {
    Lumo<double> one(1, 1, 1, 1, s.b);
    one.solve_tridiagonal(rows<double>({{5, s.diagonal, 5}}));
    EXPECT_DOUBLE_EQ(one[0], s.x);
  }
}

TEST(Tridiagonal, ZeroPivotsAreReplaced) {
  // d0 = 0: the multiplier divides by 1e-4; the back substitution multiplies by 10000.
  Lumo<double> b = rows<double>({{1}, {1}});
  b.solve_tridiagonal(rows<double>({{0, 0, 1}, {1, 1, 0}}));
  const double m = 1 / 1e-4, d1 = 1 - m, x1 = (1 - m) / d1, x0 = (1 - x1) * 10000;
  EXPECT_DOUBLE_EQ(b[1], x1);
  EXPECT_DOUBLE_EQ(b[0], x0);
}

TEST(Tridiagonal, WrongSizesThrowAndLeaveTheInstance) {
  Lumo<float> b(2, 2, 1, 1, 1);
  for (const Lumo<float> &tri : {Lumo<float>(4, 4, 1, 1, 1), Lumo<float>(3, 3, 1, 1, 1)}) {
    EXPECT_EQ(lumo_test::message_of<LumoArgumentException>([&] { b.solve_tridiagonal(tri); }),
              prefix(b) + lumo_test::format("solve_tridiagonal(): Instance and tridiagonal matrix (%u,%u,1,1,%p) have "
                                            "incompatible dimensions.",
                                            tri._width, tri._height, (void *)tri.data()));
    EXPECT_EQ(lumo_test::row(b), (std::vector<double>{1, 1, 1, 1}));
  }
}

}  // namespace
