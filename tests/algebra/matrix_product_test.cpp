// Matrix products and rotation matrices.
#include <omp.h>

#include "algebra/matrix_test_util.h"
#include "support/test_helpers.h"

using namespace matrix_test;

namespace {

// The width of a product comes from the right operand and its height from the left. For A * column
// the inner dimension is 3, so row 0 is 1*1 + 2*0 + 3*(-1) = -2 and row 1 is 4 - 6 = -2.
TEST(MatrixProduct, ShapesOfTheResult) {
  const Lumo<float> A = rows<float>({{1, 2, 3}, {4, 5, 6}});
  const Lumo<float> column = rows<float>({{1}, {0}, {-1}});
  const Lumo<float> Ac = A * column;
  EXPECT_EQ(lumo_test::row(Ac), (std::vector<double>{-2, -2}));
  EXPECT_EQ(Ac.width(), 1);
  EXPECT_EQ(Ac.height(), 2);

  // With an inner dimension of 1 each element is a single term, so row 2 of the result is 3*1 and
  // 3*10.
  const Lumo<double> outer = rows<double>({{1}, {2}, {3}}) * rows<double>({{1, 10}});
  EXPECT_EQ(lumo_test::row(outer), (std::vector<double>{1, 10, 2, 20, 3, 30}));
  EXPECT_EQ(outer.width(), 2);
  EXPECT_EQ(outer.height(), 3);
}

// Near 1e8 neighbouring floats are 8 apart, so a float accumulator would lose the 1 and end at 0.
// A double holds 100000001 exactly and leaves 1.
TEST(MatrixProduct, TermsAreSummedInDouble) {
  const Lumo<float> r = rows<float>({{1, 1, 1}}) * rows<float>({{1e8}, {1}, {-1e8}});
  EXPECT_EQ(r[0], 1.0f);
}

// B holds 1 to 8 over two slices. The expected values use slice 0 alone, 1+3 and 2+4; the 5 to 8
// of slice 1 must not enter the sums.
TEST(MatrixProduct, RightOperandReadThroughItsFirstSliceAndChannel) {
  Lumo<float> B(2, 2, 2, 1);
  for (std::uint64_t k = 0; k < B.size(); ++k) B[k] = (float)(k + 1);  // slice 0: 1 2 / 3 4
  const Lumo<float> r = rows<float>({{1, 1}}) * B;
  EXPECT_EQ(lumo_test::row(r), (std::vector<double>{4, 6}));
}

// The inner dimensions 3 and 2 differ. The message starts with the left matrix and quotes the size
// and data pointer of the right one, so it has to be formatted at run time.
TEST(MatrixProduct, InvalidShapesThrowNamingBothMatrices) {
  const Lumo<float> A3 = identity<float>(3), B2 = identity<float>(2);
  EXPECT_EQ(lumo_test::message_of<LumoArgumentException>([&] { (void)(A3 * B2); }),
            prefix(A3) + lumo_test::format("operator*(): Invalid multiplication of instance by specified matrix "
                                           "(2,2,1,1,%p)",
                                           (void *)B2.data()));
  // Extra channels are refused on the left although width and height would fit; on the right they
  // are ignored. An empty matrix is refused on either side.
  Lumo<float> colour(3, 3, 1, 3, 1);
  EXPECT_FALSE(lumo_test::message_of<LumoArgumentException>([&] { (void)(colour * A3); }).empty());
  const Lumo<float> empty;
  EXPECT_FALSE(lumo_test::message_of<LumoArgumentException>([&] { (void)(empty * A3); }).empty());
  EXPECT_FALSE(lumo_test::message_of<LumoArgumentException>([&] { (void)(A3 * empty); }).empty());

  // The in-place form names the same method and leaves the instance as it was.
  Lumo<float> A = rows<float>({{1, 2}, {3, 4}});
  const std::vector<double> before = lumo_test::row(A);
  const std::string message = lumo_test::message_of<LumoArgumentException>([&] { A *= A3; });
  EXPECT_NE(message.find("operator*(): Invalid multiplication"), std::string::npos);
  EXPECT_EQ(lumo_test::row(A), before);
}

// The view's last argument makes it share the memory of storage. Multiplying by the exchange
// matrix swaps the two columns, and the result must show up in storage. A 2x2 by 3x2 product needs
// 6 values where the view has 4, so it is refused and storage keeps the earlier result.
TEST(MatrixProduct, InPlaceProductOfASharedImageKeepsItsBuffer) {
  Lumo<float> storage = rows<float>({{1, 2}, {3, 4}});
  Lumo<float> view(storage.data(), 2, 2, 1, 1, true);
  view *= rows<float>({{0, 1}, {1, 0}});
  EXPECT_EQ(lumo_test::row(storage), (std::vector<double>{2, 1, 4, 3}));
  // Another value count cannot go into the viewed memory.
  EXPECT_FALSE(lumo_test::message_of<LumoArgumentException>([&] { view *= rows<float>({{1, 2, 3}, {4, 5, 6}}); })
                   .empty());
  EXPECT_EQ(lumo_test::row(storage), (std::vector<double>{2, 1, 4, 3}));
}

// The types are checked at compile time. Neither operand type can hold both ranges for unsigned
// char with char, so the result widens to short; int with unsigned int widens to long, and long
// with unsigned long falls back to double.
TEST(MatrixProduct, MixedPixelTypesGiveTheTypeThatHoldsBoth) {
  static_assert(std::is_same<decltype(Lumo<float>() * Lumo<double>()), Lumo<double>>::value, "");
  static_assert(std::is_same<decltype(Lumo<int>() * Lumo<float>()), Lumo<float>>::value, "");
  static_assert(std::is_same<decltype(Lumo<unsigned char>() * Lumo<char>()), Lumo<short>>::value, "");
  static_assert(std::is_same<decltype(Lumo<int>() * Lumo<unsigned int>()), Lumo<long>>::value, "");
  static_assert(std::is_same<decltype(Lumo<long>() * Lumo<unsigned long>()), Lumo<double>>::value, "");
  static_assert(std::is_same<decltype(Lumo<bool>() * Lumo<unsigned char>()), Lumo<unsigned char>>::value, "");

  // 200*(-2) + 100*3 = -100; the 200 must be read as unsigned and the -2 as signed.
  const Lumo<short> s = rows<unsigned char>({{200, 100}}) * rows<char>({{-2}, {3}});
  EXPECT_EQ(s[0], -100);
  const Lumo<int> big = rows<int>({{65536}}) * rows<int>({{65536}});
  EXPECT_EQ(big[0], 0);  // the term is computed in int and wraps
  Lumo<unsigned char> bytes = rows<unsigned char>({{1, 2}});
  bytes *= rows<float>({{0.5f}, {0.75f}});  // 2.0 converted back to the instance's type
  EXPECT_EQ(bytes.size(), 1u);
  EXPECT_EQ(bytes[0], 2);
}

// Every split of the elements over threads gives the values of the plain product.
TEST(MatrixProduct, ParallelProductMatchesThePlainOne) {
  lumo_test::parallel_guard guard;
  struct Shape {
    unsigned int m, k, n;
  };
  // A is k wide and m high, B is n wide and k high. The shapes cover a single row, odd sizes, and
  // an inner dimension of 1 with long rows.
  const Shape shapes[] = {{1, 300, 700}, {37, 41, 43}, {130, 64, 515}, {9, 1, 2000}};
  for (const Shape &s : shapes) {
    const Lumo<double> A = random_matrix<double>(s.k, s.m, 1), B = random_matrix<double>(s.n, s.k, 2);
    const Lumo<float> Af(A), Bf(B);
    // The references are computed once, outside the mode and thread loops, so each setting is held
    // to the same bits. A split that added the terms of one element in another order could change
    // the rounding and fail here.
    const Lumo<double> ref = reference_product(A, B);
    const Lumo<float> reff = reference_product(Af, Bf);
    for (unsigned int mode : {0u, 1u, 2u})
      for (int threads : {1, 3, 8}) {
        lumo::_openmp_mode(mode, true);
        omp_set_num_threads(threads);
        EXPECT_TRUE(same_bits(A * B, ref)) << s.m << "x" << s.k << "x" << s.n << " mode " << mode;
        EXPECT_TRUE(same_bits(Af * Bf, reff)) << s.m << "x" << s.k << "x" << s.n << " mode " << mode;
      }
  }
}

// Without is_quaternion, (x, y, z) is the axis and w the angle in degrees; with it, the four
// values are the quaternion. The nine expected values are listed row by row.
struct RotationCase {
  float x, y, z, w;
  bool is_quaternion;
  std::vector<double> expected;
};

// The quaternion cases fix the order of the components: (1,0,0,0) is the identity, so x is the
// real part, and (0,0,0,1) is a half turn about z. A zero or NaN quaternion gives that same half
// turn.
TEST(RotationMatrix, AxisAngleAndQuaternions) {
  const std::vector<double> I = {1, 0, 0, 0, 1, 0, 0, 0, 1}, Z90 = {0, -1, 0, 1, 0, 0, 0, 0, 1},
                            flip = {-1, 0, 0, 0, -1, 0, 0, 0, 1};
  const RotationCase cases[] = {
      {0, 0, 1, 90, false, Z90},
      {0, 0, 0, 90, false, Z90},  // zero axis: the z axis
      {0, 0, NAN, 90, false, Z90},
      {3, -4, 5, 0, false, I},
      {1, 0, 0, 90, false, {1, 0, 0, 0, 0, -1, 0, 1, 0}},
      {1, 0, 0, 0, true, I},
      {2, 0, 0, 0, true, I},  // normalised
      {0, 0, 0, 0, true, flip},
      {0, 0, 0, 1, true, flip},
      {0, 0, 0, NAN, true, flip},
  };
  for (const RotationCase &c : cases) {
    const Lumo<float> R = Lumo<float>::rotation_matrix(c.x, c.y, c.z, c.w, c.is_quaternion);
    EXPECT_EQ(R.width(), 3);
    EXPECT_EQ(R.height(), 3);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(R[k], c.expected[k], 1e-7) << c.x << " " << c.y << " " << c.z << " " << c.w;
  }
  // The angle's negation is the transpose.
  const Lumo<float> P = Lumo<float>::rotation_matrix(1, 2, 3, 37), N = Lumo<float>::rotation_matrix(1, 2, 3, -37);
  EXPECT_TRUE(near(transpose(P), N, 1e-7));
  // The product sums already rounded floats, hence the wider tolerance than for the transpose.
  EXPECT_TRUE(near(P * N, identity<float>(3), 1e-6));
}

}  // namespace
