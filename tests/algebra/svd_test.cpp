// Singular value decomposition.
#include "algebra/matrix_test_util.h"
#include "support/test_helpers.h"

using namespace matrix_test;

namespace {

// U * diag(S) * V^T.
template<typename T>
Lumo<T> recompose(const Lumo<T> &U, const Lumo<T> &S, const Lumo<T> &V) {
  // V is square with one column per column of the input, so its width gives the size of the
  // diagonal matrix, also when the input has fewer rows than columns.
  Lumo<T> D(V.width(), V.width(), 1, 1, T(0));
  for (int i = 0; i < V.width(); ++i) D(i, i) = S[i];
  return (U * D) * transpose(V);
}

// One input matrix with the options passed to SVD(), and the expected factors as flat lists.
struct SVDCase {
  const char *what;
  std::initializer_list<std::initializer_list<double>> matrix;
  bool sort_values;
  unsigned int sweeps;
  float shift;
  std::vector<double> S, U, V;
};

TEST(SVD, WorkedCases) {
  // The signs are part of the expectation: for the 1x1 matrix -3, U = -1 and V = 1 give -1 * 3 * 1
  // = -3 with S positive. Sorting must reorder the columns of U and V along with S. A shift of 2
  // turns the singular values 1 into 3 and leaves U and V alone.
  const SVDCase cases[] = {
      {"1x1 positive", {{3}}, true, 40, 0, {3}, {-1}, {-1}},
      {"1x1 negative", {{-3}}, true, 40, 0, {3}, {-1}, {1}},
      {"identity", {{1, 0}, {0, 1}}, true, 40, 0, {1, 1}, {-1, 0, 0, -1}, {-1, 0, 0, -1}},
      {"unsorted", {{1, 0}, {0, 3}}, false, 40, 0, {1, 3}, {-1, 0, 0, -1}, {-1, 0, 0, -1}},
      {"sorted", {{1, 0}, {0, 3}}, true, 40, 0, {3, 1}, {0, -1, -1, 0}, {0, -1, -1, 0}},
      {"zeros", {{0, 0}, {0, 0}}, true, 40, 0, {0, 0}, {1, 0, 0, 1}, {1, 0, 0, 1}},
      {"shifted identity", {{1, 0}, {0, 1}}, true, 40, 2, {3, 3}, {-1, 0, 0, -1}, {-1, 0, 0, -1}},
  };
  for (const SVDCase &c : cases) {
    const Lumo<double> A = rows<double>(c.matrix);
    Lumo<double> U, S, V;
    A.SVD(U, S, V, c.sort_values, c.sweeps, c.shift);
    // The comparisons are exact, without a tolerance.
    EXPECT_EQ(lumo_test::row(S), c.S) << c.what;
    EXPECT_EQ(lumo_test::row(U), c.U) << c.what;
    EXPECT_EQ(lumo_test::row(V), c.V) << c.what;
    EXPECT_EQ(S.width(), 1) << c.what;
  }
}

TEST(SVD, SingularValuesOfSmallMatrices) {
  Lumo<double> U, S, V;
  rows<double>({{1, 2}, {3, 4}}).SVD(U, S, V);
  // The squares of both values add up to 30, the sum of the squared entries, and their product is
  // 2, the magnitude of the determinant.
  EXPECT_NEAR(S[0], 5.464986, 1e-6);
  EXPECT_NEAR(S[1], 0.365966, 1e-6);
  // Without sweeps the diagonal of the bidiagonal form stands, signs unfixed.
  rows<double>({{1, 2}, {3, 4}}).SVD(U, S, V, false, 0);
  // This is minus the square root of 10, the length of the first column (1, 3).
  EXPECT_NEAR(S[0], -3.162278, 1e-6);
  EXPECT_NEAR(S[1], -0.632456, 1e-6);
  // recompose() places only S on the diagonal, so the entry beside the diagonal is lost and the
  // product differs from the input.
  EXPECT_FALSE(near(recompose(U, S, V), rows<double>({{1, 2}, {3, 4}}), 1e-3));

  const Lumo<double> tall = rows<double>({{1, 2}, {3, 4}, {5, 6}});
  // The results still hold the 2x2 factors of the previous call and must be resized.
  tall.SVD(U, S, V);
  EXPECT_EQ(U.width(), 2);
  EXPECT_EQ(U.height(), 3);
  EXPECT_EQ(S.size(), 2u);
  EXPECT_EQ(V.width(), 2);
  EXPECT_EQ(V.height(), 2);
  EXPECT_NEAR(S[0], 9.525518, 1e-6);
  EXPECT_NEAR(S[1], 0.514301, 1e-6);
  EXPECT_TRUE(near(recompose(U, S, V), tall, 1e-14));

  const Lumo<double> wide = rows<double>({{1, 2, 3}, {4, 5, 6}});
  wide.SVD(U, S, V);
  EXPECT_EQ(U.width(), 3);
  EXPECT_EQ(U.height(), 2);
  EXPECT_EQ(V.width(), 3);
  EXPECT_EQ(V.height(), 3);
  // S has one value per column, but two rows allow a rank of at most 2, so the third value
  // vanishes and its column in U is 0.
  EXPECT_NEAR(S[2], 0, 1e-14);
  for (int r = 0; r < 2; ++r) EXPECT_EQ(U(2, r), 0);
  EXPECT_TRUE(near(recompose(U, S, V), wide, 1e-14));
}

TEST(SVD, EmptyInstanceEmptiesTheResults) {
  // The results start out filled, so that leaving them untouched would fail.
  Lumo<float> U(2, 2, 1, 1, 1), S(3, 1, 1, 1, 1), V(2, 2, 1, 1, 1);
  Lumo<float>().SVD(U, S, V);
  EXPECT_TRUE(U.is_empty() && S.is_empty() && V.is_empty());
}

template<typename T> class SVDTyped : public ::testing::Test {};
typedef ::testing::Types<float, double> FloatTypes;
TYPED_TEST_SUITE(SVDTyped, FloatTypes);

// Random tall, square and wide matrices, across the sizes where the blocked loops change.
TYPED_TEST(SVDTyped, FactorsReproduceTheMatrixAndAreOrthogonal) {
  using T = TypeParam;
  // The bound grows with the number of columns: at 100 columns it is 5e-3 for float and 1e-10 for
  // double.
  const double tolerance = std::is_same<T, float>::value ? 5e-5 : 1e-12;
  struct Shape {
    unsigned int rows, cols;
  };
  for (const Shape s : {Shape{7, 7}, Shape{40, 9}, Shape{9, 40}, Shape{100, 100}, Shape{3, 1}, Shape{1, 3}}) {
    // The width comes first here, while Shape lists the rows first. The seed differs for each
    // shape, such as 4009 for 40x9 and 940 for 9x40.
    const Lumo<T> A = random_matrix<T>(s.cols, s.rows, s.rows * 100 + s.cols);
    Lumo<T> U, S, V;
    A.SVD(U, S, V);
    EXPECT_TRUE(near(recompose(U, S, V), A, tolerance * s.cols)) << s.rows << "x" << s.cols;
    // Only V is tested for orthogonality: for a wide matrix U has more columns than rows, so its
    // columns cannot all be orthonormal.
    EXPECT_TRUE(near(transpose(V) * V, identity<T>(s.cols), tolerance * s.cols)) << s.rows << "x" << s.cols;
    // Writing i + 1 < s.cols keeps S[i + 1] in range and skips the loop for a single column.
    for (unsigned int i = 0; i + 1 < s.cols; ++i) EXPECT_GE(S[i], S[i + 1]);
    for (unsigned int i = 0; i < s.cols; ++i) EXPECT_GE(S[i], 0);
  }
}

TEST(SVD, InstanceOfAnotherTypeAndNaNValues) {
  const Lumo<int> A = rows<int>({{3, 0}, {0, -2}});
  Lumo<double> U, S, V;
  A.SVD(U, S, V);
  // The value -2 appears as 2, since singular values carry no sign.
  EXPECT_EQ(lumo_test::row(S), (std::vector<double>{3, 2}));
  // Values that are not numbers give values that are not numbers, never a write out of place.
  Lumo<float> N = random_matrix<float>(5, 5, 3);
  N(2, 2) = NAN;
  N(0, 4) = INFINITY;
  Lumo<float> Uf, Sf, Vf;
  N.SVD(Uf, Sf, Vf);
  // Only sizes are checked, as NaN does not compare equal to itself.
  EXPECT_EQ(Sf.size(), 5u);
  const Lumo<float> nans(3, 3, 1, 1, NAN);
  nans.SVD(Uf, Sf, Vf);
  EXPECT_EQ(Uf.size(), 9u);
}

}  // namespace
