// Guided filter: its parameters, the guides it accepts, and a plain reference in double.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

bool same_bits(const Lumo<float> &a, const Lumo<float> &b) {
  return a.is_sameXYZC(b) && !std::memcmp(a.data(), b.data(), a.size() * sizeof(float));
}

// Values in [0, 1]: a step between two smooth halves, with some noise.
Lumo<float> scene(unsigned int w, unsigned int h, unsigned int d, unsigned int s, std::uint64_t seed) {
  Lumo<float> img = varied<float>(w, h, d, s, seed);
  for (int c = 0; c < (int)s; ++c)
    for (int z = 0; z < (int)d; ++z)
      for (int y = 0; y < (int)h; ++y)
        for (int x = 0; x < (int)w; ++x) {
          float &v = img(x, y, z, c);
          v = (x < (int)w / 2 ? 0.2f : 0.7f) + 0.05f * c + v * 0.00001f;
        }
  return img;
}

// Values of the image in double, with the operand rule of the value-by-value operations: the
// operand's values repeat over the instance.
struct field {
  unsigned int w, h, d, s;
  std::vector<double> v;
  double at(std::size_t i) const { return v[i % v.size()]; }
};

field of(const Lumo<float> &img) {
  field f{(unsigned int)img.width(), (unsigned int)img.height(), (unsigned int)img.depth(),
          (unsigned int)img.spectrum(), std::vector<double>(img.begin(), img.end())};
  return f;
}

// Means over the window of 2r + 1 along each axis of more than one sample, positions outside
// reading the nearest end.
field box(field f, int r) {
  const int dims[3] = {(int)f.w, (int)f.h, (int)f.d};
  const std::size_t strides[3] = {1, f.w, (std::size_t)f.w * f.h};
  for (int a = 0; a < 3; ++a) {
    if (dims[a] <= 1) continue;
    std::vector<double> out(f.v.size());
    for (std::size_t i = 0; i < f.v.size(); ++i) {
      const int p = (int)(i / strides[a] % dims[a]);
      double sum = 0;
      for (int k = -r; k <= r; ++k) sum += f.v[i + (std::min(std::max(p + k, 0), dims[a] - 1) - p) * strides[a]];
      out[i] = sum / (2 * r + 1);
    }
    f.v = out;
  }
  return f;
}

template<typename F> field map2(const field &a, const field &b, F op) {
  field r = a;
  for (std::size_t i = 0; i < r.v.size(); ++i) r.v[i] = op(a.v[i], b.at(i));
  return r;
}

Lumo<float> reference_guided(const Lumo<float> &image, const Lumo<float> &guide, int r, double epsilon) {
  const field p = of(image), I = of(guide);
  const field mean_p = box(p, r);
  field mean_I = box(I, r);
  // Nearest channels for the image's spectrum.
  field resized = mean_p;
  const std::size_t plane = (std::size_t)p.w * p.h * p.d;
  for (std::size_t c = 0; c < p.s; ++c)
    for (std::size_t i = 0; i < plane; ++i) resized.v[c * plane + i] = mean_I.v[(c * I.s / p.s) * plane + i];
  mean_I = resized;
  const auto mul = [](double x, double y) { return x * y; };
  const auto sub = [](double x, double y) { return x - y; };
  const field cov = map2(box(map2(p, I, mul), r), map2(mean_p, mean_I, mul), sub);
  const field var = map2(box(map2(I, I, mul), r), map2(mean_I, mean_I, mul), sub);
  const field a = map2(cov, var, [epsilon](double x, double y) { return x / (y + epsilon); });
  const field b = map2(mean_p, map2(a, mean_I, mul), sub);
  const field result = map2(map2(box(a, r), I, mul), box(b, r), [](double x, double y) { return x + y; });
  Lumo<float> res(image.width(), image.height(), image.depth(), image.spectrum());
  for (std::size_t i = 0; i < res.size(); ++i) res[i] = (float)result.v[i];
  return res;
}

// The steps by the library's value-by-value operations and box filters, one after the other.
Lumo<float> stepwise_guided(const Lumo<float> &p, const Lumo<float> &I, float n, float epsilon) {
  const auto box = [n](Lumo<float> &X) -> Lumo<float> & {
    if (X.width() > 1) X.boxfilter(n, 0, 'x', true, 1);
    if (X.height() > 1) X.boxfilter(n, 0, 'y', true, 1);
    if (X.depth() > 1) X.boxfilter(n, 0, 'z', true, 1);
    return X;
  };
  Lumo<float> mean_p(p, false);
  box(mean_p);
  Lumo<float> mean_I(I, false);
  box(mean_I).resize(p.width(), p.height(), p.depth(), p.spectrum(), 1);
  Lumo<float> cov_Ip(p, false);
  box(cov_Ip.mul(I)) -= Lumo<float>(mean_p, false).mul(mean_I);
  Lumo<float> var_I = I.get_sqr();
  box(var_I) -= mean_I.get_sqr();
  Lumo<float> a(cov_Ip, false);
  a.div(var_I += epsilon);
  Lumo<float> b(mean_p, false);
  b -= Lumo<float>(a, false).mul(mean_I);
  box(a);
  box(b);
  a.mul(I) += b;
  return a;
}

double largest_difference(const Lumo<float> &a, const Lumo<float> &b) {
  double m = 0;
  for (std::uint64_t i = 0; i < a.size(); ++i) m = std::max(m, std::fabs((double)a[i] - b[i]));
  return m;
}

}  // namespace

TEST(Guided, RefusesGuidesOfAnotherSize) {
  const Lumo<float> img = scene(12, 9, 1, 2, 1);
  const Lumo<float> guides[] = {Lumo<float>(11, 9, 1, 2, 0.f), Lumo<float>(12, 8, 1, 1, 0.f),
                                Lumo<float>(12, 9, 2, 1, 0.f), Lumo<float>()};
  for (const Lumo<float> &guide : guides) {
    Lumo<float> a(img, false);
    EXPECT_EQ(message_of<LumoArgumentException>([&] { a.blur_guided(guide, 2, 0.1f); }),
              format("[instance(12,9,1,2,%p,non-shared)] Lumo<float>::blur_guided(): Invalid size for specified "
                     "guide image (%u,%u,%u,%u,%p).",
                     (void *)a.data(), guide.width(), guide.height(), guide.depth(), guide.spectrum(),
                     (void *)guide.data()));
    EXPECT_TRUE(same_bits(a, img));
  }
  const Lumo<float> empty;
  const Lumo<int> guide(2, 2, 1, 1, 0);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { (void)empty.get_blur_guided(guide, 1, 1); }),
            format("[instance(0,0,0,0,%p,non-shared)] Lumo<float>::blur_guided(): Invalid size for specified "
                   "guide image (2,2,1,1,%p).",
                   (void *)nullptr, (void *)guide.data()));
  EXPECT_TRUE(empty.get_blur_guided(empty, 3, 1).is_empty());
}

TEST(Guided, MatchesReference) {
  const struct {
    unsigned int w, h, d, s, gs;
    float radius, regularization;
  } cases[] = {
    {30, 20, 1, 1, 1, 2, 0.1f},   {31, 17, 1, 3, 3, 3, 0.05f},  {25, 19, 1, 3, 1, 1, 0.2f},
    {20, 14, 1, 1, 3, 4, 0.1f},   {22, 16, 1, 4, 2, 2, 0.1f},   {12, 10, 6, 2, 2, 1, 0.1f},
    {1, 40, 1, 1, 1, 3, 0.1f},    {40, 1, 1, 2, 1, 5, 0.3f},    {16, 12, 1, 2, 2, -10, -20},
    {9, 7, 1, 1, 1, 30, 0.1f},    {18, 11, 1, 1, 1, 2.9f, 0},
  };
  for (const auto &t : cases) {
    SCOPED_TRACE(format("%ux%ux%ux%u guide %u: %g %g", t.w, t.h, t.d, t.s, t.gs, t.radius, t.regularization));
    const Lumo<float> img = scene(t.w, t.h, t.d, t.s, t.w + t.h), guide = scene(t.w, t.h, t.d, t.gs, t.d + 3);
    const unsigned int largest = std::max(t.w, std::max(t.h, t.d));
    const int r = (int)(t.radius >= 0 ? t.radius : t.radius * -0.01f * (float)largest);
    double epsilon = t.regularization;
    if (epsilon < 0) epsilon = t.regularization * -0.01f * (guide.max() - guide.min());
    epsilon = std::max(epsilon, 0.01);
    const Lumo<float> res = img.get_blur_guided(guide, t.radius, t.regularization);
    EXPECT_LT(largest_difference(res, reference_guided(img, guide, r, (float)epsilon)), 2e-5);
  }
}

// Several steps run in one pass: the values are those of the steps one after the other.
TEST(Guided, StepsGiveTheValuesOfTheOperations) {
  const struct {
    unsigned int w, h, d, s, gs;
    int r;
    float epsilon;
  } cases[] = {{37, 23, 1, 3, 3, 2, 0.05f}, {37, 23, 1, 3, 1, 3, 0.01f}, {30, 20, 1, 1, 3, 1, 0.2f},
               {26, 19, 1, 4, 2, 4, 0.1f},  {26, 19, 1, 2, 3, 2, 0.1f},  {14, 11, 5, 2, 1, 1, 0.02f}};
  for (const auto &t : cases) {
    SCOPED_TRACE(format("%ux%ux%ux%u guide %u", t.w, t.h, t.d, t.s, t.gs));
    const Lumo<float> img = varied<float>(t.w, t.h, t.d, t.s, t.w), guide = varied<float>(t.w, t.h, t.d, t.gs, t.h);
    EXPECT_TRUE(same_bits(img.get_blur_guided(guide, (float)t.r, t.epsilon),
                          stepwise_guided(img, guide, (float)(2 * t.r + 1), t.epsilon)));
    // The image as its own guide, and a copy of it.
    EXPECT_TRUE(same_bits(img.get_blur_guided(img, (float)t.r, t.epsilon),
                          stepwise_guided(img, img, (float)(2 * t.r + 1), t.epsilon)));
    EXPECT_TRUE(same_bits(img.get_blur_guided(img, (float)t.r, t.epsilon),
                          img.get_blur_guided(Lumo<float>(img, false), (float)t.r, t.epsilon)));
  }
}

TEST(Guided, ParametersResolveAsStated) {
  const Lumo<float> img = scene(40, 25, 1, 2, 4), guide = scene(40, 25, 1, 1, 5);
  // A radius of 0 copies; a percentage that truncates to 0 filters with windows of one value.
  const Lumo<float> copy = img.get_blur_guided(guide, 0, 0.1f);
  EXPECT_TRUE(same_bits(copy, img));
  EXPECT_NE(copy.data(), img.data());
  EXPECT_TRUE(same_bits(img.get_blur_guided(guide, -1, 0.1f), img.get_blur_guided(guide, 0.5f, 0.1f)));
  // Radii truncate; percentages are of the largest size (-50 · -0.01 · 40 is 20 in single precision).
  EXPECT_TRUE(same_bits(img.get_blur_guided(guide, 2.9f, 0.1f), img.get_blur_guided(guide, 2, 0.1f)));
  EXPECT_TRUE(same_bits(img.get_blur_guided(guide, -50, 0.1f), img.get_blur_guided(guide, 20, 0.1f)));
  // -10 · -0.01 · 40 falls just short of 4 in single precision, and truncates to 3.
  EXPECT_TRUE(same_bits(img.get_blur_guided(guide, -10, 0.1f), img.get_blur_guided(guide, 3, 0.1f)));
  // The regularization is at least 0.01; a negative one is a percentage of the guide's range.
  EXPECT_TRUE(same_bits(img.get_blur_guided(guide, 2, 0), img.get_blur_guided(guide, 2, 0.01f)));
  EXPECT_TRUE(same_bits(img.get_blur_guided(guide, 2, 0.001f), img.get_blur_guided(guide, 2, 0.01f)));
  const float range = guide.max() - guide.min();
  EXPECT_TRUE(same_bits(img.get_blur_guided(guide, 2, -30), img.get_blur_guided(guide, 2, -30 * -0.01f * range)));
  // In place, also into a shared image.
  Lumo<float> a(img, false);
  a.blur_guided(guide, 3, 0.1f);
  EXPECT_TRUE(same_bits(a, img.get_blur_guided(guide, 3, 0.1f)));
  std::vector<float> values(img.begin(), img.end());
  Lumo<float> view(values.data(), 40, 25, 1, 2, true);
  view.blur_guided(view, 2, 0.1f);
  EXPECT_EQ(view.data(), values.data());
  EXPECT_TRUE(same_bits(view, img.get_blur_guided(img, 2, 0.1f)));
}

TEST(Guided, ConstantGuides) {
  const Lumo<float> img = scene(33, 21, 1, 2, 6), flat(33, 21, 1, 1, 0.4f);
  // A percentage regularization leaves the image as it is.
  EXPECT_TRUE(same_bits(img.get_blur_guided(flat, 3, -5), img));
  // Otherwise a is 0 and b the box mean: the image box-filtered twice.
  Lumo<float> twice(img, false);
  for (int k = 0; k < 2; ++k) twice.boxfilter(7, 0, 'x', true, 1).boxfilter(7, 0, 'y', true, 1);
  EXPECT_LT(largest_difference(img.get_blur_guided(flat, 3, 0), twice), 1e-5);
}

TEST(Guided, KeepsEdgesOfTheGuide) {
  // The image as its own guide, a step of 10 with noise of 0.01: across the step the variance is far
  // above the regularization, so each pixel keeps about its value; inside a flat half the result is
  // about the local mean.
  Lumo<float> img = varied<float>(40, 20, 1, 1, 7);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) img(x, y) = (x < 20 ? 0.f : 10.f) + img(x, y) * 0.00001f;
  const Lumo<float> res = img.get_blur_guided(img, 3, 0.01f);
  for (int y = 0; y < 20; ++y) {
    EXPECT_NEAR(res(19, y), img(19, y), 0.02);
    EXPECT_NEAR(res(20, y), img(20, y), 0.02);
    EXPECT_NEAR(res(8, y), 0.f, 0.005);
    EXPECT_NEAR(res(30, y), 10.f, 0.005);
  }
}

TEST(Guided, GuidesOfOtherTypes) {
  const Lumo<float> img = scene(20, 15, 1, 3, 8);
  Lumo<unsigned char> bytes(20, 15, 1, 1);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) bytes(x, y) = (unsigned char)(x < 10 ? 20 : 200);
  EXPECT_TRUE(same_bits(img.get_blur_guided(bytes, 2, 5), img.get_blur_guided(Lumo<float>(bytes), 2, 5)));
}
