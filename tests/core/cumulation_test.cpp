// Running sums along an axis and norms of the channel vectors.
#include "core/pointwise_support.h"

using namespace lumo_library;
using namespace pointwise_test;

namespace {

// Running sums along one axis (0 to 3), told with four nested loops and coordinates.
template<typename T> Lumo<T> reference_cumulate(const Lumo<T> &img, int axis) {
  Lumo<T> res(img, false);
  const int dims[4] = {img.width(), img.height(), img.depth(), img.spectrum()};
  // Collects the three remaining axes in ascending order, so axis 1 gives other = {0, 2, 3}.
  // Exactly one axis is skipped, which is why axis must lie in 0 to 3: anything else would write a
  // fourth entry past the array.
  int other[3], k = 0;
  for (int a = 0; a < 4; ++a)
    if (a != axis) other[k++] = a;
  // One position array serves all four loops. The summed axis runs innermost, so the other three
  // coordinates stay fixed while a line is added up and sum restarts at 0 for the next line.
  int pos[4];
  for (pos[other[2]] = 0; pos[other[2]] < dims[other[2]]; ++pos[other[2]])
    for (pos[other[1]] = 0; pos[other[1]] < dims[other[1]]; ++pos[other[1]])
      for (pos[other[0]] = 0; pos[other[0]] < dims[other[0]]; ++pos[other[0]]) {
        T sum = T(0);
        for (pos[axis] = 0; pos[axis] < dims[axis]; ++pos[axis]) {
          T &v = res(pos[0], pos[1], pos[2], pos[3]);
          // Each kind of type needs its own addition. For bool the sum is a logical or, so it
          // stays true after the first true value. Integers are added as unsigned 64-bit values
          // because signed overflow would be undefined; the cast back keeps the low bits, so 200 +
          // 100 in an unsigned char gives 44.
          if constexpr (std::is_same<T, bool>::value) sum = sum || v;
          else if constexpr (std::is_floating_point<T>::value) sum = sum + v;
          else sum = (T)((unsigned long long)sum + (unsigned long long)v);
          v = sum;
        }
      }
  return res;
}

// Sums over the whole buffer in storage order by treating it as a single row. Only the size fields
// change, and their product stays equal to the number of stored values, so the buffer still fits
// before and after.
template<typename T> Lumo<T> reference_cumulate_all(const Lumo<T> &img) {
  Lumo<T> flat(img, false);
  flat._width = (unsigned int)img.size();
  flat._height = flat._depth = flat._spectrum = 1;
  Lumo<T> res = reference_cumulate(flat, 0);
  // Puts the original shape back, so that the result can be compared with an image cumulated in
  // place.
  res._width = img._width; res._height = img._height; res._depth = img._depth; res._spectrum = img._spectrum;
  return res;
}

template<typename T> class CumulateAllTypes : public testing::Test {};
TYPED_TEST_SUITE(CumulateAllTypes, PixelTypes);

TYPED_TEST(CumulateAllTypes, MatchesNestedLoops) {
  typedef TypeParam T;
  Lumo<T> img = sample<T>(5, 4, 3, 2, sample_lo<T>(), sample_hi<T>(), 31);
  if constexpr (std::is_floating_point<T>::value) img[0] = -0.f;  // 0 + -0 is +0
  const char *const axes = "xyzc";
  for (int a = 0; a < 4; ++a) {
    SCOPED_TRACE(std::string("axis ") + axes[a]);
    const Lumo<T> expected = reference_cumulate(img, a);
    Lumo<T> lower(img, false), upper(img, false);
    // The in-place form has to return the instance itself, not a copy, or chained calls would work
    // on a temporary.
    EXPECT_EQ(&lower.cumulate(axes[a]), &lower);
    upper.cumulate((char)(axes[a] - 'a' + 'A'));
    EXPECT_TRUE(same_image(lower, expected));
    EXPECT_TRUE(same_image(upper, expected));
  }
  const Lumo<T> all = reference_cumulate_all(img);
  // Characters that name no axis select the sum over everything. 'w' sits just before 'x' and '['
  // just after 'Z' in ASCII, so a loose range test on the letter would show up here.
  for (const char other : {'w', '\0', '1', '['}) {
    Lumo<T> got(img, false);
    got.cumulate(other);
    // Printed as a number because '\0' would not be visible in the failure text.
    EXPECT_TRUE(same_image(got, all)) << (int)other;
  }
}

TEST(Cumulate, WorkedCases) {
  Lumo<float> row(4, 1, 1, 1);
  for (int i = 0; i < 4; ++i) row[i] = (float)(i + 1);
  const float running[4] = {1, 3, 6, 10};
  Lumo<float> x(row, false), X(row, false);
  x.cumulate('x');
  X.cumulate('X');
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(x[i], running[i]);
    EXPECT_EQ(X[i], running[i]);
  }
  // The same four values as two rows, {1, 2} above {3, 4}.
  Lumo<float> square(row.data(), 2, 2, 1, 1);
  Lumo<float> y(square, false), all(square, false);
  y.cumulate('y');
  all.cumulate();
  // Along y each column is summed on its own: 1, 2, then 1 + 3 = 4 and 2 + 4 = 6.
  const float ey[4] = {1, 2, 4, 6};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(y[i], ey[i]);
    EXPECT_EQ(all[i], running[i]);
  }
  const Lumo<float> xy = square.get_cumulate("xy");
  // The letters are applied one after another. The x pass gives {1, 3, 3, 7}, and the y pass over
  // that gives {1, 3, 3 + 1 = 4, 7 + 3 = 10}.
  const float exy[4] = {1, 3, 4, 10};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(xy[i], exy[i]);
  EXPECT_EQ(square[3], 4.f);  // unchanged
  // A text without letters, or a null one, means no pass at all. This differs from cumulate()
  // without an argument, which sums the whole buffer.
  EXPECT_TRUE(same_image(square.get_cumulate(""), square));
  EXPECT_TRUE(same_image(square.get_cumulate(nullptr), square));
  EXPECT_TRUE(Lumo<float>().cumulate('x').is_empty());
  EXPECT_TRUE(Lumo<float>().get_cumulate("xy").is_empty());

  // A shared view is cumulated in place; its get_ twin owns its buffer.
  float values[3] = {1, 1, 1};
  Lumo<float> view(values, 3, 1, 1, 1, true);
  const Lumo<float> twin = view.get_cumulate("x");
  EXPECT_FALSE(twin.is_shared());
  EXPECT_EQ(values[2], 1.f);
  view.cumulate('x');
  EXPECT_EQ(values[2], 3.f);
}

// Lines of 511 values run on one thread, 512 values with 16 lines in parallel: same values.
TEST(Cumulate, SameResultAtTheThresholds) {
  // The number of lines is the product of the other three sizes: 5x512x1x3 along y has 15 lines,
  // 7x3x512 along z has 21, and 4x4x1x512 along c has exactly 16.
  const struct {
    unsigned int w, h, d, s;
    char axis;
  } cases[] = {
    {511, 20, 1, 1, 'x'}, {512, 16, 1, 1, 'x'}, {512, 15, 1, 1, 'x'},
    {16, 512, 1, 1, 'y'}, {5, 512, 1, 3, 'y'}, {7, 3, 512, 1, 'z'}, {4, 4, 1, 512, 'c'}, {9, 7, 3, 2, 'y'},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string("axis ") + c.axis + " on " + std::to_string(c.w) + "x" + std::to_string(c.h) + "x" +
                 std::to_string(c.d) + "x" + std::to_string(c.s));
    const Lumo<float> img = sample<float>(c.w, c.h, c.d, c.s, -10, 10, 32);
    const Lumo<float> expected = reference_cumulate(img, c.axis == 'x' ? 0 : c.axis == 'y' ? 1 : c.axis == 'z' ? 2 : 3);
    const char axis = c.axis;
    expect_same_in_every_setting(img, expected, [axis](Lumo<float> &a) { a.cumulate(axis); });
  }
}

// The norm of one pixel's channels, told directly in single precision.
float reference_norm(const float *v, int n, int type) {
  float r = 0;
  for (int c = 0; c < n; ++c) {
    const float a = std::fabs(v[c]);
    if (type == 0) r += v[c] != 0 ? 1.f : 0.f;
    else if (type == 1) r += a;
    else if (type == 2) r += a * a;
    else if (type == -1) r = std::max(r, a);
    else r += std::pow(a, (float)type);
  }
  // Only type 2 and the general powers take a root; the count, the plain sum and the maximum are
  // already final. Type 0 must stay out of the general branch, where 1 / type would divide by
  // zero.
  if (type == 2) return std::sqrt(r);
  if (type != 0 && type != 1 && type != -1) return std::pow(r, 1.f / (float)type);
  return r;
}

Lumo<float> reference_norms(const Lumo<float> &img, int type) {
  Lumo<float> res(img.width(), img.height(), img.depth(), 1);
  for (int z = 0; z < img.depth(); ++z)
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        // Room for 16 channels, with no check, so callers must not pass an image with more. The
        // tests here use 3 or 4.
        float v[16];
        for (int c = 0; c < img.spectrum(); ++c) v[c] = img(x, y, z, c);
        res(x, y, z) = reference_norm(v, img.spectrum(), type);
      }
  return res;
}

TEST(Norm, MatchesPerPixelReference) {
  Lumo<float> img = sample<float>(7, 5, 3, 4, -6, 6, 33);
  // A channel holds 7 * 5 * 3 = 105 values, so these two entries are channels 0 and 1 of the same
  // pixel (1, 0, 0). Type 0 must not count them, and type -2 meets infinite terms there.
  img[1] = 0; img[1 + 105] = 0;
  for (const int type : {0, 1, 2, -1, 3, 5, -2}) {
    SCOPED_TRACE("norm type " + std::to_string(type));
    const Lumo<float> got = img.get_norm(type);
    EXPECT_EQ(got.width(), 7);
    EXPECT_EQ(got.height(), 5);
    EXPECT_EQ(got.depth(), 3);
    EXPECT_EQ(got.spectrum(), 1);
    // The init-capture computes the reference image once, not again for each compared value.
    expect_values("get_norm", got, [&, r = reference_norms(img, type)](std::uint64_t i) { return r[i]; });
  }
}

TEST(Norm, WorkedCases) {
  Lumo<float> pixel(1, 1, 1, 3);
  pixel[0] = 3; pixel[1] = 4; pixel[2] = 0;
  EXPECT_EQ(pixel.get_norm(0)[0], 2.f);
  EXPECT_EQ(pixel.get_norm(1)[0], 7.f);
  EXPECT_EQ(pixel.get_norm(2)[0], 5.f);
  EXPECT_EQ(pixel.get_norm()[0], 5.f);
  EXPECT_EQ(pixel.get_norm(-1)[0], 4.f);
  EXPECT_EQ(pixel.get_norm(-3)[0], 0.f);  // the 0 channel gives an infinite term

  Lumo<float> one(2, 1, 1, 1);
  one[0] = -2; one[1] = 0;
  const Lumo<float> l0 = one.get_norm(0);
  EXPECT_EQ(l0[0], 1.f);
  EXPECT_EQ(l0[1], 0.f);
  // With a single channel these norms all reduce to the absolute value: type 5 gives 2^5 = 32,
  // whose fifth root is 2. Type 0 above differs, as it counts and gives 1.
  for (const int type : {1, 2, -1, 5}) {
    const Lumo<float> n = one.get_norm(type);
    EXPECT_EQ(n[0], 2.f) << type;
    EXPECT_EQ(n[1], 0.f) << type;
  }
  EXPECT_EQ(one[0], -2.f);
  EXPECT_TRUE(Lumo<float>().get_norm(2).is_empty());

  Lumo<unsigned char> bytes(1, 1, 1, 2);
  bytes[0] = 3; bytes[1] = 4;
  EXPECT_EQ(bytes.get_norm(2)[0], 5);
  Lumo<int> ints(1, 1, 1, 3);
  ints[0] = -3; ints[1] = 4; ints[2] = 0;
  EXPECT_EQ(ints.get_norm(-1)[0], 4);
  EXPECT_EQ(ints.get_norm(0)[0], 2);
  // The expected value is the double square root, so a norm computed in single precision would
  // fail here.
  Lumo<double> d(1, 1, 1, 2);
  d[0] = 1; d[1] = 1;
  EXPECT_EQ(d.get_norm(2)[0], std::sqrt(2.0));
}

TEST(Norm, SameResultAtTheThresholds) {
  // Rows are height times depth: 512x3x5 has 15 of them, one short of the 16 in 512x16x1.
  const unsigned int sizes[][3] = {{511, 16, 1}, {512, 16, 1}, {512, 3, 5}, {512, 15, 1}};
  for (const auto &s : sizes)
    for (const int type : {0, 2, -1, 3}) {
      SCOPED_TRACE("width " + std::to_string(s[0]) + ", norm type " + std::to_string(type));
      const Lumo<float> img = sample<float>(s[0], s[1], s[2], 3, -5, 5, 34);
      const Lumo<float> expected = reference_norms(img, type);
      expect_same_in_every_setting(img, expected, [type](Lumo<float> &a) { a = a.get_norm(type); });
    }
}

}  // namespace
