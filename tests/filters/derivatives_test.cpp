// Gradients and Hessians: per-pixel references in double, the schemes' edge values, axes texts and messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "filters/byte_route_support.h"
#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

const float nan_f = std::numeric_limits<float>::quiet_NaN(), inf_f = std::numeric_limits<float>::infinity();
// The f suffix rounds both weights to float before they widen to double, so the reference uses the
// float values of the kernel and not the longer decimals. With them 4a + 2b comes to about 1, the
// slope the kernel gives back on a unit ramp.
const double rot_a = 0.14644662f, rot_b = 0.20710677f;

// The shape test comes first because memcmp reads a.size() floats from both buffers. A comparison
// of bits is stricter than == for zeros, since 0 and -0 differ, and looser for NaN, since a NaN
// matches the same NaN.
bool same_bits(const Lumo<float> &a, const Lumo<float> &b) {
  return a.is_sameXYZC(b) && !std::memcmp(a.data(), b.data(), a.size() * sizeof(float));
}

// Reads of one channel with the missing neighbours beyond a border replaced by the pixel itself.
struct neumann {
  // Held by reference, so a neumann must not outlive the image it reads. It is built on the spot
  // for one pixel and one channel.
  const Lumo<float> &img;
  int c;
  double operator()(int x, int y, int z) const {
    // Clamping sends x = -1 to 0 and x = width to width - 1. On an axis of size 1 both neighbours
    // become the pixel itself, which is why derivatives along it vanish. The image must not be
    // empty, or the clamp would give -1.
    x = x < 0 ? 0 : x >= img.width() ? img.width() - 1 : x;
    y = y < 0 ? 0 : y >= img.height() ? img.height() - 1 : y;
    z = z < 0 ? 0 : z >= img.depth() ? img.depth() - 1 : z;
    return img(x, y, z, c);
  }
};

// The derivative along axis (0 x, 1 y, 2 z) by the scheme as written, in double.
double reference_gradient(const neumann &I, int axis, int scheme, int x, int y, int z) {
  // Exactly one of the three steps is 1, so one pair of reads below serves all three axes.
  const int dx = axis == 0, dy = axis == 1, dz = axis == 2;
  const double ip = I(x + dx, y + dy, z + dz), im = I(x - dx, y - dy, z - dz), i = I(x, y, z);
  // At x = 0 the clamped neighbour is the pixel itself, so the backward difference is 0 there; the
  // forward one is 0 at the far border for the same reason.
  if (scheme == -1) return i - im;
  if (scheme == 1) return ip - i;
  // Sobel weights 1, 2, 1 across the other axis, with no division: a unit ramp gives (1 + 2 + 1) *
  // 2 = 8. There is no branch for z, so axis 2 with scheme 2 or 3 falls through to the centred
  // difference at the end.
  if (scheme == 2 && axis == 0)
    return I(x + 1, y - 1, z) + 2 * I(x + 1, y, z) + I(x + 1, y + 1, z) - I(x - 1, y - 1, z) - 2 * I(x - 1, y, z) -
           I(x - 1, y + 1, z);
  // The x kernel with the roles of x and y exchanged.
  if (scheme == 2 && axis == 1)
    return I(x - 1, y + 1, z) + 2 * I(x, y + 1, z) + I(x + 1, y + 1, z) - I(x - 1, y - 1, z) - 2 * I(x, y - 1, z) -
           I(x + 1, y - 1, z);
  // Same layout as Sobel, with rot_a on the four corners and rot_b on the two direct neighbours.
  if (scheme == 3 && axis == 0)
    return rot_a * (I(x + 1, y - 1, z) + I(x + 1, y + 1, z) - I(x - 1, y - 1, z) - I(x - 1, y + 1, z)) +
           rot_b * (I(x + 1, y, z) - I(x - 1, y, z));
  if (scheme == 3 && axis == 1)
    return rot_a * (I(x - 1, y + 1, z) + I(x + 1, y + 1, z) - I(x - 1, y - 1, z) - I(x + 1, y - 1, z)) +
           rot_b * (I(x, y + 1, z) - I(x, y - 1, z));
  // Reached by scheme 0 and by any code without a branch above. At a border one neighbour is the
  // pixel itself, but the factor stays 0.5, so the result there is half of a one-sided difference.
  return (ip - im) * 0.5;
}

// The Hessian component of two axes (a <= b) as written, in double.
double reference_hessian(const neumann &I, int a, int b, int x, int y, int z) {
  // Row k is the unit step along axis k, so the sums and differences of two rows give the diagonal
  // steps of a mixed derivative.
  const int d[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // The second difference I(-1) + I(+1) - 2 I(0). On a border the missing neighbour equals the
  // pixel, which leaves I(1) - I(0) at the near end.
  if (a == b)
    return I(x - d[a][0], y - d[a][1], z - d[a][2]) + I(x + d[a][0], y + d[a][1], z + d[a][2]) - 2 * I(x, y, z);
  // For a = 0 and b = 1 this step is (1, 1, 0) and the next one (1, -1, 0). Going both ways along
  // each step reaches the four corners around the pixel.
  const int ax = d[a][0] + d[b][0], ay = d[a][1] + d[b][1], az = d[a][2] + d[b][2];  // (+a, +b)
  const int bx = d[a][0] - d[b][0], by = d[a][1] - d[b][1], bz = d[a][2] - d[b][2];  // (+a, -b)
  // The corners on the (+a, +b) diagonal count positively, the others negatively. For I = x*y
  // around (2, 2): (1*1 + 3*3 - 1*3 - 3*1) * 0.25 = 1.
  return (I(x - ax, y - ay, z - az) + I(x + ax, y + ay, z + az) - I(x - bx, y - by, z - bz) -
          I(x + bx, y + by, z + bz)) * 0.25;
}

// Calls expected(reader, x, y, z) for each pixel of each channel and stops at the first value out
// of tolerance, so a failure names one position and both values.
template<typename F>
::testing::AssertionResult near_everywhere(const Lumo<float> &got, const Lumo<float> &img, F &&expected) {
  // Without equal sizes the reads of got below could leave its buffer.
  if (!got.is_sameXYZC(img)) return ::testing::AssertionFailure() << "size differs";
  for (int c = 0; c < img.spectrum(); ++c)
    for (int z = 0; z < img.depth(); ++z)
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          const double e = expected(neumann{img, c}, x, y, z), g = got(x, y, z, c);
          // Written as a negated <= so that a NaN on either side fails instead of slipping
          // through. The margin is 1e-3 plus a millionth of the expected value: 0.002 when 1000 is
          // expected.
          if (!(std::fabs(g - e) <= 1e-3 + 1e-6 * std::fabs(e)))
            return ::testing::AssertionFailure() << "at " << x << "," << y << "," << z << "," << c << ": " << g
                                                 << " instead of " << e;
        }
  return ::testing::AssertionSuccess();
}

// Width, height, depth and number of channels.
struct shape {
  unsigned int w, h, d, s;
};
// Sizes of 1 on different axes make both neighbours clamp to the pixel, and a size of 2 makes
// every pixel a border pixel. The two shapes with both depth and several rows and columns exercise
// real 3D reads.
const shape shapes[] = {{1, 1, 1, 1}, {1, 6, 1, 1}, {7, 1, 1, 2}, {2, 2, 1, 1}, {16, 9, 1, 3},
                        {35, 20, 1, 1}, {6, 5, 2, 2}, {9, 4, 5, 1}, {1, 1, 4, 1}};

TEST(Gradient, MatchesTheReference) {
  for (const shape &sh : shapes) {
    const Lumo<float> img = varied<float>(sh.w, sh.h, sh.d, sh.s, sh.w + 7 * sh.h);
    // 9 and -7 stand for codes without a scheme of their own. Codes 4 and 5 are recursive filters,
    // which this local reference cannot describe; they have their own test below.
    for (const int scheme : {-1, 0, 1, 2, 3, 9, -7})
      for (const char *axes : {(const char *)nullptr, "xy", "xyz"}) {
        SCOPED_TRACE(testing::Message() << sh.w << "x" << sh.h << "x" << sh.d << "x" << sh.s << " scheme " << scheme
                                        << " axes " << (axes ? axes : "null"));
        const LumoList<float> g = img.get_gradient(axes, scheme);
        // A null text chooses by the depth, while a given text is 3D as soon as it holds a z, even
        // on a single slice.
        const bool is_3d = axes ? std::strchr(axes, 'z') != nullptr : sh.d > 1;
        ASSERT_EQ(g.size(), is_3d ? 3U : 2U);
        // Sobel and rotation-invariant schemes are centred in 3D; other codes are centred.
        const int used = scheme < -1 || scheme > 3 || (is_3d && scheme >= 2) ? 0 : scheme;
        // The texts used here list the axes in the order x, y, z, as the null text does, so the
        // position in the list is also the axis number.
        for (int axis = 0; axis < (int)g.size(); ++axis)
          EXPECT_TRUE(near_everywhere(g[axis], img, [&](const neumann &I, int x, int y, int z) {
            return reference_gradient(I, axis, used, x, y, z);
          })) << "axis " << axis;
      }
  }
}

TEST(Gradient, EdgeValues) {
  // Constant images: zero everywhere, by every scheme.
  for (const int scheme : {-1, 0, 1, 2, 3, 9})
    for (const unsigned int d : {1U, 3U})
      for (const Lumo<float> &g : Lumo<float>(5, 4, d, 2, 3.25f).get_gradient(nullptr, scheme))
        for (const float v : g) EXPECT_EQ(v, 0.f);

  // Along an axis of size 1 the derivative is exactly 0, Sobel and rotation-invariant included.
  for (const int scheme : {-1, 0, 1, 2, 3}) {
    // With one column, the left and right columns of the kernel both read that same column and
    // their weights cancel. The test asks for exactly 0, not for a small value.
    const LumoList<float> gx = varied<float>(1, 9, 1, 1, 3).get_gradient("x", scheme),
                          gy = varied<float>(8, 1, 1, 1, 4).get_gradient("y", scheme);
    for (const float v : gx[0]) EXPECT_EQ(v, 0.f) << scheme;
    for (const float v : gy[0]) EXPECT_EQ(v, 0.f) << scheme;
  }

  // Borders of a row: backward 0 at x = 0, forward 0 at x = W - 1, centred (I(1) - I(0))/2 at x = 0.
  const Lumo<float> r = line<float>({3, 7, 15, 4});
  // 7 - 3 = 4, 15 - 7 = 8, 4 - 15 = -11; the leading 0 is the pixel minus its own copy.
  EXPECT_EQ(row(r.get_gradient("x", -1)[0]), (std::vector<double>{0, 4, 8, -11}));
  EXPECT_EQ(row(r.get_gradient("x", 1)[0]), (std::vector<double>{4, 8, -11, 0}));
  // (7 - 3)/2 = 2, (15 - 3)/2 = 6, (4 - 7)/2 = -1.5, and at the last pixel (4 - 15)/2 = -5.5.
  EXPECT_EQ(row(r.get_gradient("x", 0)[0]), (std::vector<double>{2, 6, -1.5, -5.5}));

  // The ramp I = x: 1 inside by differences, 8 by Sobel, 4a + 2b by the rotation-invariant kernel.
  Lumo<float> ramp(6, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) ramp(x, y) = (float)x;
  // One step to each side spans a difference of 2 on this ramp. The rotation-invariant kernel
  // therefore gives (a + b + a) * 2 = 4a + 2b.
  const struct {
    int scheme;
    float inside;
  } ramps[] = {{-1, 1.f}, {0, 1.f}, {1, 1.f}, {2, 8.f}, {3, 4 * 0.14644662f + 2 * 0.20710677f}};
  for (const auto &k : ramps) {
    const LumoList<float> g = ramp.get_gradient(nullptr, k.scheme);
    // All rows count, because clamping in y repeats a row with the same values. Columns 0 and 5
    // are left out: the centred scheme gives only 0.5 there.
    for (int y = 0; y < 5; ++y)
      for (int x = 1; x < 5; ++x) {
        // The weighted sum may be off by a few float steps, whereas the y-derivative below
        // subtracts equal rows and must be exactly 0.
        EXPECT_FLOAT_EQ(g[0](x, y), k.inside) << k.scheme;
        EXPECT_EQ(g[1](x, y), 0.f) << k.scheme;
      }
  }
}

TEST(Gradient, AxesTexts) {
  const Lumo<float> img = varied<float>(7, 6, 1, 2, 8);
  // The x- and y-derivatives in that order; the comparisons below take them as xy[0] and xy[1].
  const LumoList<float> xy = img.get_gradient(nullptr, 0);
  const LumoList<float> yx = img.get_gradient("yx", 0);
  ASSERT_EQ(yx.size(), 2U);
  EXPECT_TRUE(same_bits(yx[0], xy[1]));
  EXPECT_TRUE(same_bits(yx[1], xy[0]));
  // Letters count in either case, and a repeated letter gives one more image instead of being
  // merged.
  const LumoList<float> xx = img.get_gradient("xXx", 0);
  ASSERT_EQ(xx.size(), 3U);
  for (const Lumo<float> &g : xx) EXPECT_TRUE(same_bits(g, xy[0]));
  // Equal values, yet separate buffers: writing to one result must not change another.
  EXPECT_NE(xx[0].data(), xx[1].data());
  EXPECT_NE(xx[1].data(), xx[2].data());
  EXPECT_TRUE(same_bits(img.get_gradient("Y", 0)[0], xy[1]));
  // An empty text is not the same as a null one: it asks for no axis and gives an empty list.
  EXPECT_EQ(img.get_gradient("", 0).size(), 0U);

  // A z computes in 3D on the single slice: the z-derivative is 0, and Sobel turns centred.
  const LumoList<float> z = img.get_gradient("z", 2);
  ASSERT_EQ(z.size(), 1U);
  for (const float v : z[0]) EXPECT_EQ(v, 0.f);
  // The z changes the scheme of the x-derivative too, so image 0 equals the centred one. The next
  // line shows that "x" alone still gets Sobel.
  EXPECT_TRUE(same_bits(img.get_gradient("xz", 2)[0], xy[0]));
  EXPECT_FALSE(same_bits(img.get_gradient("x", 2)[0], xy[0]));

  // A volume: Sobel with a null text is centred; with "xy" it works slice by slice.
  const Lumo<float> vol = varied<float>(6, 5, 3, 1, 2);
  // The null text takes all three axes because the depth is 3, and each Sobel request then matches
  // the centred result bit for bit.
  const LumoList<float> centred = vol.get_gradient(nullptr, 0), sobel = vol.get_gradient(nullptr, 2);
  ASSERT_EQ(sobel.size(), 3U);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(same_bits(sobel[k], centred[k]));
  EXPECT_FALSE(same_bits(vol.get_gradient("xy", 2)[0], centred[0]));

  // An unknown letter fails even after a valid x, a capital is reported in lower case, and a space
  // is an invalid axis, not a separator.
  for (const char *bad : {"xw", "xW", "x y"}) {
    const char shown = bad[1] == 'W' ? 'w' : bad[1];
    EXPECT_EQ(message_of<LumoArgumentException>([&] { img.get_gradient(bad, 0); }),
              prefix(img) + "get_gradient(): Invalid specified axis '" + shown + "'.");
  }
}

TEST(Gradient, RecursiveFilterSchemes) {
  // Schemes 4 and 5: the first-derivative Deriche and Van Vliet filters along each axis, with the
  // least sigma and Neumann borders; a 2D computation has no z.
  for (const shape &sh : {shape{17, 9, 1, 2}, shape{8, 7, 4, 1}})
    for (const int scheme : {4, 5}) {
      const Lumo<float> img = varied<float>(sh.w, sh.h, sh.d, sh.s, 4 + sh.d);
      // Calls the matching filter directly. The gradient must give the same bits, so any change of
      // its sigma, order or border setting shows up here.
      const auto expected = [&](const char axis) {
        return scheme == 4 ? img.get_deriche(0, 1, axis, true) : img.get_vanvliet(0, 1, axis, true);
      };
      const LumoList<float> g = img.get_gradient(nullptr, scheme);
      ASSERT_EQ(g.size(), sh.d > 1 ? 3U : 2U);
      // Position k maps to the letter 'x' + k, which relies on the null text giving x, y, z in
      // order.
      for (unsigned int k = 0; k < g.size(); ++k) EXPECT_TRUE(same_bits(g[k], expected((char)('x' + k)))) << scheme;
      // On the shape of depth 1 this text still asks for z, so three images are expected where the
      // null text gave two. Mixed case and reversed order are covered as well.
      const LumoList<float> zyx = img.get_gradient("zYx", scheme);
      ASSERT_EQ(zyx.size(), 3U);
      EXPECT_TRUE(same_bits(zyx[0], expected('z')));
      EXPECT_TRUE(same_bits(zyx[1], expected('y')));
      EXPECT_TRUE(same_bits(zyx[2], expected('x')));
      // Recursive filters add up rounding along a line, so a constant image gives values near 0
      // and not exactly 0 as the difference schemes do.
      for (const Lumo<float> &d : Lumo<float>(sh.w, sh.h, sh.d, sh.s, 2.f).get_gradient(nullptr, scheme))
        for (const float v : d) EXPECT_NEAR(v, 0.f, 1e-5f) << scheme;
    }
}

TEST(Gradient, EmptyImages) {
  const Lumo<float> empty;
  // An empty image has depth 0, so a null text counts as 2D and gives two images. Otherwise the
  // count is the number of letters, and each image is empty.
  const struct {
    const char *axes;
    unsigned int count;
  } cases[] = {{nullptr, 2}, {"x", 1}, {"zyx", 3}, {"", 0}};
  for (const auto &k : cases)
    for (const int scheme : {1, 2, 4, 5}) {
      const LumoList<float> g = empty.get_gradient(k.axes, scheme);
      ASSERT_EQ(g.size(), k.count);
      for (const Lumo<float> &img : g) EXPECT_TRUE(img.is_empty());
    }
}

TEST(Hessian, MatchesTheReference) {
  // The reference wants a <= b, so "yx" uses the numbers of "xy": the order of the two axes does
  // not change a mixed derivative.
  const struct {
    const char *axes;
    int a, b;
  } components[] = {{"xx", 0, 0}, {"xy", 0, 1}, {"yx", 0, 1}, {"xz", 0, 2}, {"zx", 0, 2},
                    {"yy", 1, 1}, {"yz", 1, 2}, {"zy", 1, 2}, {"zz", 2, 2}};
  for (const shape &sh : shapes) {
    const Lumo<float> img = varied<float>(sh.w, sh.h, sh.d, sh.s, 3 * sh.w + sh.h);
    for (const auto &k : components) {
      SCOPED_TRACE(testing::Message() << sh.w << "x" << sh.h << "x" << sh.d << "x" << sh.s << " " << k.axes);
      const LumoList<float> h = img.get_hessian(k.axes);
      ASSERT_EQ(h.size(), 1U);
      EXPECT_TRUE(near_everywhere(h[0], img, [&](const neumann &I, int x, int y, int z) {
        return reference_hessian(I, k.a, k.b, x, y, z);
      }));
    }
    // The full texts give the same components as the pairs, in their order.
    for (const char *full : {"xxxyyy", "XXXYYY", "xxxyxzyyyzzz", "XxXyXzYyYzZz"}) {
      const LumoList<float> h = img.get_hessian(full);
      // Each two letters name one component, so six letters give three images and twelve give six.
      ASSERT_EQ(h.size(), std::strlen(full) / 2);
      for (unsigned int k = 0; k < h.size(); ++k) {
        // The pair is put in lower case because a two-letter text is refused in capitals, although
        // the full texts accept them.
        const char pair[3] = {(char)std::tolower(full[2 * k]), (char)std::tolower(full[2 * k + 1]), 0};
        EXPECT_TRUE(same_bits(h[k], img.get_hessian(pair)[0])) << full << " " << pair;
      }
    }
  }
}

TEST(Hessian, EdgeValuesAndTexts) {
  // I = x*y: Ixy = 1 inside, Ixx = Iyy = 0.
  Lumo<float> xy(6, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) xy(x, y) = (float)(x * y);
  // The null text on one slice gives xx, xy, yy, in this order.
  const LumoList<float> h = xy.get_hessian(nullptr);
  ASSERT_EQ(h.size(), 3U);
  // The border is skipped because clamping breaks the formula there: at (0, 2), Ixx is I(1, 2) -
  // I(0, 2) = 2 and not 0.
  for (int y = 1; y < 4; ++y)
    for (int x = 1; x < 5; ++x) {
      EXPECT_EQ(h[0](x, y), 0.f);
      EXPECT_EQ(h[1](x, y), 1.f);
      EXPECT_EQ(h[2](x, y), 0.f);
    }

  // The 3D text on a flat image: the z components are exactly 0.
  const Lumo<float> flat = varied<float>(7, 6, 1, 2, 4);
  const LumoList<float> full = flat.get_hessian("xxxyxzyyyzzz");
  ASSERT_EQ(full.size(), 6U);
  // In the order xx, xy, xz, yy, yz, zz the ones with z are 2, 4 and 5. With a single slice their
  // reads cancel in pairs.
  for (const int k : {2, 4, 5})
    for (const float v : full[k]) EXPECT_EQ(v, 0.f) << k;
  // Null texts follow the depth.
  EXPECT_EQ(flat.get_hessian(nullptr).size(), 3U);
  EXPECT_EQ(varied<float>(4, 4, 2, 1).get_hessian(nullptr).size(), 6U);

  // A repeated pair: two equal images with their own buffers.
  const LumoList<float> twice = flat.get_hessian("xyyx");
  // The text is read two letters at a time, as xy then yx, not as overlapping pairs.
  ASSERT_EQ(twice.size(), 2U);
  EXPECT_TRUE(same_bits(twice[0], twice[1]));
  EXPECT_NE(twice[0].data(), twice[1].data());

  // Covers a pair in capitals, odd lengths and unknown letters after a valid pair. The message
  // quotes the whole text as it was given.
  for (const char *bad : {"XY", "xxx", "x", "xxab", "xxxyy"})
    EXPECT_EQ(message_of<LumoArgumentException>([&] { flat.get_hessian(bad); }),
              prefix(flat) + "get_hessian(): Invalid specified axes '" + bad + "'.");

  const Lumo<float> empty;
  for (const char *axes : {(const char *)nullptr, "xy", "xxyyzz", ""}) {
    const LumoList<float> e = empty.get_hessian(axes);
    // The null text gives three images because the depth is 0. The others give half their length:
    // 1, 3 and 0.
    EXPECT_EQ(e.size(), axes ? std::strlen(axes) / 2 : 3U);
    for (const Lumo<float> &img : e) EXPECT_TRUE(img.is_empty());
  }
}

TEST(Derivatives, NonFiniteValuesStayLocal) {
  for (const float bad : {nan_f, inf_f, -inf_f}) {
    Lumo<float> img = varied<float>(9, 8, 3, 1, 5);
    img(4, 4, 1) = bad;
    // These cover the centred gradient in 3D, Sobel slice by slice and the six components of the
    // 3D Hessian. None of them reads further than one step along an axis.
    const LumoList<float> all[] = {img.get_gradient(nullptr, 0), img.get_gradient("xy", 2), img.get_hessian(nullptr)};
    // Only voxels more than one step from (4, 4, 1) along some axis are checked. The 3x3x3 block
    // around it may hold anything.
    for (const LumoList<float> &list : all)
      for (const Lumo<float> &g : list)
        for (int z = 0; z < 3; ++z)
          for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 9; ++x)
              if (std::abs(x - 4) > 1 || std::abs(y - 4) > 1 || std::abs(z - 1) > 1)
                EXPECT_TRUE(std::isfinite(g(x, y, z))) << x << "," << y << "," << z;
  }
}

}  // namespace

// 8-bit images get the float route's derivatives as bytes (negative ones 0, those above 255 255):
// the Sobel scheme's own byte route in 2D at every size, in every channel count and thread split,
// for each axes text; the other schemes and 3D through floats.
TEST(Gradient, BytesAsTheFloatRouteRoundsThem) {
  parallel_settings settings;
  // The lambda returns void because ASSERT_EQ needs that. A failed assertion leaves only the
  // lambda, so the loops around it go on with the next case.
  const auto expect_same = [](const LumoList<unsigned char> &got, const LumoList<float> &floats) {
    ASSERT_EQ(got.size(), floats.size());
    for (unsigned int k = 0; k < got.size(); ++k) EXPECT_TRUE(same_bytes(got[k], layer_bytes(floats[k]))) << "image " << k;
  };
  for (const byte_size &sz : byte_sizes) {
    const Lumo<unsigned char> img = test_bytes(sz.w, sz.h, 1, sz.s, sz.w * 5 + sz.h);
    // None of these texts holds a z, so the computation stays 2D. "yxx" adds reversed order and a
    // repeated axis, "" the empty list.
    for (const char *const axes : {(const char *)nullptr, "xy", "y", "yxx", ""}) {
      SCOPED_TRACE(format("%ux%ux%u axes %s", sz.w, sz.h, sz.s, axes ? axes : "null"));
      // Computed once, outside settings.each, from a float copy of the image. Every run inside is
      // held against this one result.
      const LumoList<float> expected = Lumo<float>(img).get_gradient(axes, 2);
      settings.each([&] { expect_same(img.get_gradient(axes, 2), expected); });
    }
  }
  const Lumo<unsigned char> img = test_bytes(40, 30, 1, 2, 3), volume = test_bytes(9, 8, 5, 2, 4);
  // Scheme 2 is left out here because the loops above already cover it in 2D.
  for (const int scheme : {-1, 0, 1, 3, 4, 5}) {
    SCOPED_TRACE(scheme);
    expect_same(img.get_gradient("xy", scheme), Lumo<float>(img).get_gradient("xy", scheme));
  }
  // With depth 5 the null text is 3D, so Sobel turns centred. The "yx" call on the next line keeps
  // Sobel, applied to each slice.
  expect_same(volume.get_gradient(nullptr, 2), Lumo<float>(volume).get_gradient(nullptr, 2));
  expect_same(volume.get_gradient("yx", 2), Lumo<float>(volume).get_gradient("yx", 2));
  // The empty image must give as many images on both routes, not just no pixels.
  expect_same(Lumo<unsigned char>().get_gradient(nullptr, 2), Lumo<float>().get_gradient(nullptr, 2));
}
