// Smoothing along diffusion tensors derived from the image: a plain reference of the derivation,
// the exponents, percentages and the empty image.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// A bright disc (100 on 20) around (0.45 w, 0.55 h) with a slanted wave on top, so there are both
// strong edges and fine texture. The term 0.7 * z makes the disc shrink from slice to slice, and c
// shifts the wave and adds 3 per channel, so neither slices nor channels are equal.
Lumo<float> shapes(unsigned int w, unsigned int h, unsigned int d, unsigned int s) {
  Lumo<float> img(w, h, d, s);
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int z = 0; z < d; ++z)
      for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = 0; x < w; ++x) {
          const double r = std::hypot(x - 0.45 * w, y - 0.55 * h) + 0.7 * z;
          img(x, y, z, c) = (float)((r < 0.3 * w ? 100 : 20) + 10 * std::sin(0.9 * x + 0.4 * y + c) + 3 * c);
        }
  return img;
}

// The diffusion tensors, one pixel at a time as they are described, with the library's blur,
// normalisation, structure tensors and eigen decomposition.
Lumo<float> reference_tensors(const Lumo<float> &img, float sharpness, float anisotropy, float alpha, float sigma,
                              unsigned int interpolation) {
  const float largest = (float)std::max(std::max(img.width(), img.height()), img.depth());
  // A negative value is a percentage of the largest side: -5 on a side of 20 gives -5 * -0.01 * 20
  // = 1.
  if (alpha < 0) alpha = alpha * -0.01f * largest;
  if (sigma < 0) sigma = sigma * -0.01f * largest;
  // The false asks for a copy of its own, since the blur and normalisation below work in place and
  // must not reach img.
  Lumo<float> copy(img, false);
  copy.blur(alpha, alpha, alpha, true, false);
  // Fixing the range to 0..255 makes the eigenvalues, and so the powers below, independent of the
  // scale of the input.
  copy.normalize(0, 255);
  // The floor keeps the exponents above 0, and 1.0000001f keeps the divisor from being 0 when the
  // anisotropy is 1. Sharpness 0.7 and anisotropy 0.3 give p1 = 0.35 and p2 = 0.35 / 0.7 = 0.5.
  const float p1 = std::max(sharpness, 1e-5f) * (interpolation == 3 ? 1 : 0.5f), p2 = p1 / (1.0000001f - anisotropy);
  Lumo<float> T = copy.get_structure_tensors(false);
  T.blur(sigma, sigma, sigma, true, false);
  const bool is_3d = img.depth() >= 2;
  for (int z = 0; z < T.depth(); ++z)
    for (int y = 0; y < T.height(); ++y)
      for (int x = 0; x < T.width(); ++x) {
        const auto G = [&](int c) { return T(x, y, z, c); };
        // Unpacks the stored upper triangle into a full symmetric matrix. This copy has to come
        // before the writes below, which replace the same channels of T by the diffusion tensor.
        Lumo<float> tensor = is_3d ? values<float>(3, 3, 1, 1, {G(0), G(1), G(2), G(1), G(3), G(4), G(2), G(4), G(5)})
                                   : values<float>(2, 2, 1, 1, {G(0), G(1), G(1), G(2)});
        Lumo<float> l, e;
        tensor.symmetric_eigen(l, e);
        // e(j, r): component r of eigenvector j.
        if (!is_3d) {
          // Negative eigenvalues count as 0, so b is at least 1 and both powers lie between 0 and
          // 1. A flat area has b = 1 and g1 = g2 = 1, which smooths alike in all directions.
          const float b = 1 + std::max(l[0], 0.f) + std::max(l[1], 0.f), g1 = std::pow(b, -p1), g2 = std::pow(b, -p2);
          // The three channels are xx, xy and yy of g1 times the outer product of eigenvector 1
          // plus g2 times that of eigenvector 0.
          T(x, y, z, 0) = g1 * e(1, 0) * e(1, 0) + g2 * e(0, 0) * e(0, 0);
          T(x, y, z, 1) = g1 * e(1, 0) * e(1, 1) + g2 * e(0, 0) * e(0, 1);
          T(x, y, z, 2) = g1 * e(1, 1) * e(1, 1) + g2 * e(0, 1) * e(0, 1);
        } else {
          const float b = 1 + std::max(l[0], 0.f) + std::max(l[1], 0.f) + std::max(l[2], 0.f),
                      g1 = std::pow(b, -p1), g2 = std::pow(b, -p2);
          // Row and column of the matrix entry kept in channel k, the same order in which G was
          // unpacked above. In 3D, g1 weighs eigenvectors 0 and 1, and g2 eigenvector 2.
          const int pairs[6][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 2}};
          for (int k = 0; k < 6; ++k) {
            const int r = pairs[k][0], s = pairs[k][1];
            T(x, y, z, k) = g1 * (e(0, r) * e(0, s) + e(1, r) * e(1, s)) + g2 * e(2, r) * e(2, s);
          }
        }
      }
  return T;
}

// Filled by position in the tables below, so the order of the fields must not change without them.
struct arguments {
  float amplitude, sharpness, anisotropy, alpha, sigma, dl, da, precision;
  unsigned int interpolation;
  bool fast;
};

// Feeds the reference tensors to the overload that takes a tensor field. Only the derivation of
// the tensors is therefore under test; the smoothing itself is the library's on both sides.
Lumo<float> reference_smoothing(const Lumo<float> &img, const arguments &a) {
  Lumo<float> out(img, false);
  out.blur_anisotropic(reference_tensors(img, a.sharpness, a.anisotropy, a.alpha, a.sigma, a.interpolation),
                       a.amplitude, a.dl, a.da, a.precision, a.interpolation, a.fast);
  return out;
}

Lumo<float> smoothed(const Lumo<float> &img, const arguments &a) {
  return img.get_blur_anisotropic(a.amplitude, a.sharpness, a.anisotropy, a.alpha, a.sigma, a.dl, a.da, a.precision,
                                  a.interpolation, a.fast);
}

}  // namespace

TEST(BlurAnisotropicDerived, MatchesThePlainReference) {
  struct row {
    unsigned int w, h, d, s;
    arguments a;
  };
  // The rows cover 2D and 3D, interpolations 0 to 3, both values of fast and an angle step da of
  // 0. The row with -5 and -8 on a side of 16 means alpha 0.8 and sigma 1.28; the last one has a
  // negative sharpness and no blurs.
  const row rows[] = {
      {17, 13, 1, 1, {5, 0.7f, 0.3f, 0.6f, 1.1f, 0.8f, 30, 2, 0, true}},
      {16, 12, 1, 3, {8, 0.9f, 0.6f, 1, 1.5f, 0.8f, 45, 2, 1, false}},
      {15, 14, 1, 2, {4, 0.5f, 0.2f, 0.6f, 1.1f, 0.7f, 30, 2, 2, false}},
      {15, 14, 1, 2, {4, 0.5f, 0.2f, 0.6f, 1.1f, 0.7f, 30, 2, 3, false}},
      {13, 12, 1, 1, {3, 0.7f, 0.3f, 0.6f, 1.1f, 0.5f, 0, 2, 0, true}},
      {9, 8, 4, 2, {3, 0.7f, 0.3f, 0.6f, 1.1f, 0.8f, 60, 2, 1, true}},
      {8, 9, 3, 1, {2, 0.7f, 0.5f, 0.5f, 0.9f, 0.8f, 0, 2, 0, true}},
      {16, 12, 1, 1, {-10, 0.7f, 0.3f, -5, -8, 0.8f, 30, 2, 0, true}},
      {14, 13, 1, 1, {5, -3, 0, 0, 0, 0.8f, 30, 2, 1, false}},
  };
  for (const row &r : rows) {
    const arguments &a = r.a;
    SCOPED_TRACE(format("%ux%ux%ux%u amplitude %g sharpness %g anisotropy %g alpha %g sigma %g dl %g da %g "
                        "interpolation %u fast %d",
                        r.w, r.h, r.d, r.s, a.amplitude, a.sharpness, a.anisotropy, a.alpha, a.sigma, a.dl, a.da,
                        a.interpolation, a.fast));
    // The second image keeps the values from before the call, to show that the get_ form leaves
    // its input alone.
    const Lumo<float> img = shapes(r.w, r.h, r.d, r.s), before(img);
    const Lumo<float> out = smoothed(img, a);
    EXPECT_TRUE(same_values(out, reference_smoothing(img, a)));
    EXPECT_TRUE(same_values(img, before));
    Lumo<float> in_place(img);
    // The in-place form must end with the same values as the one that returns a new image.
    in_place.blur_anisotropic(a.amplitude, a.sharpness, a.anisotropy, a.alpha, a.sigma, a.dl, a.da, a.precision,
                              a.interpolation, a.fast);
    EXPECT_TRUE(same_values(in_place, out));
  }
}

TEST(BlurAnisotropicDerived, ExponentsAndPercentages) {
  const Lumo<float> img = shapes(20, 16, 1, 2);
  const arguments base{6, 0.7f, 0.3f, 0.6f, 1.1f, 0.8f, 30, 2, 1, false};
  // Sharpness 0 or below acts as 1e-5.
  arguments a = base, b = base;
  // 0 and -4 are both raised to the floor of 1e-5, so the exponents are equal.
  a.sharpness = 0, b.sharpness = 1e-5f;
  EXPECT_TRUE(same_values(smoothed(img, a), smoothed(img, b)));
  a.sharpness = -4;
  EXPECT_TRUE(same_values(smoothed(img, a), smoothed(img, b)));
  // Interpolation 3 integrates as 2 but takes the whole sharpness as the exponent.
  a = base, b = base;
  // The exponent p1 is 0.35 * 1 in one case and 0.7 * 0.5 in the other, both 0.35.
  a.interpolation = 3, a.sharpness = 0.35f;
  b.interpolation = 2, b.sharpness = 0.7f;
  EXPECT_TRUE(same_values(smoothed(img, a), smoothed(img, b)));
  // Negative alpha and sigma are percentages of max(width, height, depth) = 20.
  a = base, b = base;
  a.alpha = -5, a.sigma = -10;
  // These come to 1 and 2, written with the same float factors as the conversion so that rounding
  // cannot make the two results differ.
  b.alpha = -5 * -0.01f * 20, b.sigma = -10 * -0.01f * 20;
  EXPECT_TRUE(same_values(smoothed(img, a), smoothed(img, b)));
  // The smoothing does something on this fixture.
  EXPECT_FALSE(same_values(smoothed(img, base), img));
}

TEST(BlurAnisotropicDerived, EmptyImageIsReturnedUnchanged) {
  Lumo<float> empty;
  empty.blur_anisotropic(5);
  EXPECT_TRUE(empty.is_empty());
  // The last argument sets da to 0, so the empty image is tried with this setting too.
  EXPECT_TRUE(Lumo<float>().get_blur_anisotropic(5, 0.7f, 0.3f, 0.6f, 1.1f, 0.8f, 0).is_empty());
}
