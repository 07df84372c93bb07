// Eigen decompositions of general 2x2, symmetric matrices, and tensor fields.
#include <omp.h>

#include "algebra/matrix_test_util.h"
#include "support/test_helpers.h"

using namespace matrix_test;

namespace {

// One worked decomposition. `values` lists the expected eigenvalues in decreasing order and
// `vectors` the matrix of eigenvectors row after row, one vector per column: {0, -1, 1, 0} holds
// the column (0, 1) for the value 2 and (-1, 0) for the value 1.
struct EigenCase {
  const char *what;
  std::initializer_list<std::initializer_list<double>> matrix;
  std::vector<double> values, vectors;
};

// Results are compared without a tolerance, which works because these small whole numbers are
// exact in float. For the 2x2 zero matrix any orthonormal basis would do mathematically; the test
// pins the identity.
TEST(SymmetricEigen, WorkedCases) {
  const EigenCase cases[] = {
      {"1x1", {{5}}, {5}, {1}},
      {"diagonal", {{2, 0}, {0, 1}}, {2, 1}, {1, 0, 0, 1}},
      {"diagonal swapped", {{1, 0}, {0, 2}}, {2, 1}, {0, -1, 1, 0}},
      {"zeros 2x2", {{0, 0}, {0, 0}}, {0, 0}, {1, 0, 0, 1}},
  };
  for (const EigenCase &c : cases) {
    Lumo<float> values, vectors;
    rows<float>(c.matrix).symmetric_eigen(values, vectors);
    EXPECT_EQ(lumo_test::row(values), c.values) << c.what;
    EXPECT_EQ(lumo_test::row(vectors), c.vectors) << c.what;
  }
}

TEST(SymmetricEigen, LargerMatricesThroughTheSingularValues) {
  struct Case {
    const char *what;
    Lumo<double> matrix;
    std::vector<double> values;
  };
  // The order is by signed value, not by magnitude: singular values of the first matrix are 3, 2,
  // 1, yet -2 must come last. In the second, the block {{0, 3}, {3, 0}} gives 3 and -3, which
  // share one singular value, so magnitudes alone can't tell their vectors apart.
  const Case cases[] = {
      {"signs from the vectors", rows<double>({{1, 0, 0}, {0, -2, 0}, {0, 0, 3}}), {3, 1, -2}},
      {"ambiguous, shifted retry", rows<double>({{0, 3, 0}, {3, 0, 0}, {0, 0, 1}}), {3, 1, -3}},
      {"zeros", Lumo<double>(3, 3, 1, 1, 0), {0, 0, 0}},
  };
  for (const Case &c : cases) {
    Lumo<double> values, vectors;
    c.matrix.symmetric_eigen(values, vectors);
    // An ASSERT leaves the test here, before the loops index values that may not exist.
    ASSERT_EQ(values.size(), 3u) << c.what;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(values[i], c.values[i], 1e-12) << c.what;
    // A v = lambda v, column by column.
    for (int j = 0; j < 3; ++j)
      for (int r = 0; r < 3; ++r) {
        double s = 0;
        // Access is (column, row), so this is row r of the matrix times column j of the vectors.
        // Flipping the sign of a vector changes both sides of the comparison alike, so either sign
        // passes.
        for (int k = 0; k < 3; ++k) s += c.matrix(k, r) * vectors(j, k);
        EXPECT_NEAR(s, values[j] * vectors(j, r), 1e-12) << c.what;
      }
  }
  // With a zero matrix the equation above holds for any vectors, so the basis itself is checked
  // here.
  Lumo<double> values, vectors;
  Lumo<double>(3, 3, 1, 1, 0).symmetric_eigen(values, vectors);
  EXPECT_EQ(lumo_test::row(vectors), lumo_test::row(identity<double>(3)));

  // A random symmetric matrix in float: decreasing values and orthonormal vectors.
  Lumo<float> R = random_matrix<float>(12, 12, 5);
  // Entries (i, j) and (j, i) become the same float sum, so R is exactly symmetric.
  R += transpose(R);
  Lumo<float> fv, fw;
  R.symmetric_eigen(fv, fw);
  for (int i = 0; i < 11; ++i) EXPECT_GE(fv[i], fv[i + 1]);
  // The product holds the dot products of the columns: ones on the diagonal mean unit length,
  // zeros elsewhere mean perpendicular columns.
  EXPECT_TRUE(near(transpose(fw) * fw, identity<float>(12), 1e-5));
  // R V = V D for the whole matrix at once: multiplying by the diagonal D on the right scales
  // column i of fw by fv[i].
  EXPECT_TRUE(near(R * fw, fw * [&] {
    Lumo<float> D(12, 12, 1, 1, 0);
    for (int i = 0; i < 12; ++i) D(i, i) = fv[i];
    return D;
  }(), 1e-4));
}

TEST(SymmetricEigen, NonSymmetricTwoByTwoWarnsAndGivesNaN) {
  lumo_test::exception_mode_guard mode(1);
  lumo_test::ConsoleCapture console;
  // Trace 0 and determinant 1 give lambda^2 + 1 = 0, whose roots are i and -i.
  const Lumo<float> A = rows<float>({{0, 1}, {-1, 0}});
  Lumo<float> values, vectors;
  A.symmetric_eigen(values, vectors);
  EXPECT_NE(console.text().find(prefix(A) + "eigen(): Complex eigenvalues found."), std::string::npos);
  // NaN compares unequal even to itself, so an equality check can't be used. The vectors still
  // come back as the identity.
  EXPECT_TRUE(std::isnan(values[0]) && std::isnan(values[1]));
  EXPECT_EQ(lumo_test::row(vectors), (std::vector<double>{1, 0, 0, 1}));
}

TEST(SymmetricEigen, ShapesAndMessages) {
  // The outputs start with content, so finding them empty afterwards shows that the call cleared
  // them.
  Lumo<float> values(2, 2, 1, 1, 1), vectors(2, 2, 1, 1, 1);
  Lumo<float>().symmetric_eigen(values, vectors);
  EXPECT_TRUE(values.is_empty() && vectors.is_empty());
  const Lumo<float> tall(2, 3, 1, 1, 1);
  EXPECT_EQ(lumo_test::message_of<LumoInstanceException>([&] { tall.symmetric_eigen(values, vectors); }),
            prefix(tall) + "eigen(): Instance is not a square matrix.");
  // The identity is symmetric, yet eigen() must refuse it: the size decides, not the symmetry.
  const Lumo<float> big = identity<float>(3);
  EXPECT_EQ(lumo_test::message_of<LumoInstanceException>([&] { big.eigen(values, vectors); }),
            prefix(big) + "eigen(): Eigenvalues computation of general matrices is limited to 2x2 matrices.");
}

TEST(TensorEigen, FieldsOfTwoAndThreeDimensionalTensors) {
  Lumo<float> values, vectors;
  Lumo<float> t2(1, 1, 1, 3);
  // The channels are the upper triangle of {{2, 0}, {0, 1}}. The vectors image gets two channels,
  // the first eigenvector alone; the second is perpendicular to it.
  t2[0] = 2, t2[1] = 0, t2[2] = 1;
  t2.frov_symmetric_eigen(values, vectors);
  EXPECT_EQ(lumo_test::row(values), (std::vector<double>{2, 1}));
  EXPECT_EQ(lumo_test::row(vectors), (std::vector<double>{1, 0}));

  // 3D tensors: each pixel as its own matrix would give.
  Lumo<float> t3 = lumo_test::varied<float>(5, 4, 2, 6);
  // The outputs still have the 1x1 shape of the previous call and must be resized to the new
  // field.
  t3.frov_symmetric_eigen(values, vectors);
  ASSERT_EQ(values.spectrum(), 3);
  ASSERT_EQ(vectors.spectrum(), 6);
  EXPECT_EQ(values.width(), 5);
  EXPECT_EQ(vectors.depth(), 2);
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        const float c[6] = {t3(x, y, z, 0), t3(x, y, z, 1), t3(x, y, z, 2), t3(x, y, z, 3), t3(x, y, z, 4), t3(x, y, z, 5)};
        // Six channels fill the upper triangle row by row (0 1 2, then 3 4, then 5) and are
        // mirrored below the diagonal.
        const Lumo<float> m = rows<float>({{c[0], c[1], c[2]}, {c[1], c[3], c[4]}, {c[2], c[4], c[5]}});
        Lumo<float> v, w;
        m.symmetric_eigen(v, w);
        for (int k = 0; k < 3; ++k) ASSERT_EQ(values(x, y, z, k), v[k]);
        // Two of the three eigenvectors are stored, one after the other: channel 3 is the first
        // component of the second vector.
        const float expected[6] = {w(0, 0), w(0, 1), w(0, 2), w(1, 0), w(1, 1), w(1, 2)};
        for (int k = 0; k < 6; ++k) ASSERT_EQ(vectors(x, y, z, k), expected[k]);
      }
}

TEST(TensorEigen, SameResultsOnEveryThreadCount) {
  lumo_test::parallel_guard guard;
  const Lumo<float> field = lumo_test::varied<float>(70, 64, 1, 3);
  Lumo<float> v1, w1, v8, w8;
  omp_set_num_threads(1);
  field.frov_symmetric_eigen(v1, w1);
  omp_set_num_threads(8);
  lumo::_openmp_mode(1, true);
  field.frov_symmetric_eigen(v8, w8);
  // The comparison is bitwise, so how pixels are shared among threads must not change even the
  // last digit.
  EXPECT_TRUE(same_bits(v1, v8));
  EXPECT_TRUE(same_bits(w1, w8));
}

TEST(TensorEigen, OtherSpectraAreOneMatrix) {
  Lumo<float> values, vectors;
  // One channel is neither the 3 of a 2D tensor nor the 6 of a 3D one, so the image is decomposed
  // as a single 4x4 matrix.
  identity<float>(4).frov_symmetric_eigen(values, vectors);
  EXPECT_EQ(values.height(), 4);
  EXPECT_EQ(vectors.width(), 4);
  const Lumo<float> four(2, 2, 1, 4, 1);
  EXPECT_EQ(lumo_test::message_of<LumoInstanceException>([&] { four.frov_symmetric_eigen(values, vectors); }),
            prefix(four) + "eigen(): Instance is not a square matrix.");
}

}  // namespace
