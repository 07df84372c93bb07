// Recursive Gaussian filters: plain line-by-line references (bit for bit), true Gaussians (within
// the approximations' error), the sigma rules, the orders and the edge lines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"
#include "filters/line_filters_support.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// Checks the recursive Gaussian filters by running a slow scalar copy of each recursion beside the
// library call and comparing the outputs, mostly bit for bit. Each image-level reference resolves
// the axis letter, turns a negative sigma into samples, applies the minimum sigma, and hands
// single lines to its line routine through for_each_line. The line routines overwrite their vector
// in place, so the order of reads and writes within a pass matters. Because bits are compared, the
// arithmetic order and the float or double type of each intermediate are part of what is tested.
// Other tests need no reference and check kernel shape, derivative gain, boundaries, error
// messages and non-finite input.
const float nan_f = std::numeric_limits<float>::quiet_NaN(), inf_f = std::numeric_limits<float>::infinity();

// Deriche's filter on one line, as the recursions are written (s already raised to 0.1).
void deriche_reference(std::vector<float> &x, const float s, const unsigned int order, const bool bc) {
  // The decay per sample is ema, and both recursions share the double pole it gives, so 1 + b1 +
  // b2 equals (1 - ema)^2. The formulas divide by s and, for derivatives, by ema, so s must be
  // positive and not tiny; the caller guarantees at least 0.1.
  const float alpha = 1.695f / s, ema = std::exp(-alpha), ema2 = std::exp(-2 * alpha), b1 = -2 * ema, b2 = ema2;
  float a0, a1, a2, a3;
  if (order == 0) {
    // k makes a0 + a1 + a2 + a3 equal to 1 + b1 + b2, so the two passes together have gain 1 on a
    // constant.
    const float k = (1 - ema) * (1 - ema) / (1 + 2 * alpha * ema - ema2);
    a0 = k; a1 = k * (alpha - 1) * ema; a2 = k * (alpha + 1) * ema; a3 = -k * ema2;
  } else if (order == 1) {
    const float k = -(1 - ema) * (1 - ema) * (1 - ema) / (2 * (ema + 1) * ema);
    // Since a2 is -a1, the two passes give opposite answers to a constant and cancel, as a first
    // derivative must.
    a0 = 0; a1 = k * ema; a2 = -a1; a3 = 0;
  } else {
    const float e2 = ema * ema, e3 = ema * ema * ema;
    // k is chosen so that 2 * k * alpha * ema is 1 - ema2. That makes the four coefficients sum to
    // 0, so a constant gives 0 up to rounding.
    const float kn = -2 * (-1 + 3 * ema - 3 * e2 + e3) / (1 + 3 * ema + 3 * e2 + e3), k = (1 - ema2) / (2 * alpha * ema);
    a0 = kn; a1 = -kn * (1 + k * alpha) * ema; a2 = kn * (1 - k * alpha) * ema; a3 = -kn * ema2;
  }
  // Steady outputs of the two recursions for a constant input of 1. They give the starting history
  // when the boundary flag is set.
  const float coefp = (a0 + a1) / (1 + b1 + b2), coefn = (a2 + a3) / (1 + b1 + b2);
  const int N = (int)x.size();
  std::vector<float> causal(N);
  // With bc the line is treated as if x[0] had been repeated forever before it, so the recursion
  // starts settled. Without it the past is all zeros. x[0] is read here, so the line must not be
  // empty.
  float xp = bc ? x[0] : 0, yp = bc ? coefp * xp : 0, yb = yp;
  for (int n = 0; n < N; ++n) {
    const float y = a0 * x[n] + a1 * xp - b1 * yp - b2 * yb;
    causal[n] = y;
    xp = x[n]; yb = yp; yp = y;
  }
  // The backward pass starts in the same way from the last sample. It must read the original
  // inputs, which is why the forward results wait in causal instead of going into x.
  float xn = bc ? x[N - 1] : 0, xa = xn, yn = bc ? coefn * xn : 0, ya = yn;
  for (int n = N - 1; n >= 0; --n) {
    // y uses only the samples after n, so the centre sample is counted once, by a0 in the forward
    // pass. x[n] is saved in xc first because the sum overwrites it below, and the next step still
    // needs the input.
    const float xc = x[n], y = a2 * xn + a3 * xa - b1 * yn - b2 * ya;
    xa = xn; xn = xc; ya = yn; yn = y;
    x[n] = causal[n] + y;
  }
}

// Young and van Vliet's filter of a sigma s (at least 0.5), and its line pass with the Triggs-Sdika
// end state, as written.
void vanvliet_filter(const double s, double f[4]) {
  const double q = s < 3.556 ? 0.0561 * s * s + 0.5784 * s - 0.2568 : 2.5091 + 0.9804 * (s - 3.556);
  const double scale = (1.16680 + q) * (3.2037296485 + 2.21566 * q + q * q);
  // f[0] equals 1 - f[1] - f[2] - f[3], because scale expands to 3.738 + 5.789q + 3.382q^2 + q^3.
  // One pass therefore has gain 1 / f[0] on a constant, and multiplying by f[0] squared brings the
  // two passes back to 1.
  f[0] = 3.7381117538698008 / scale;
  f[1] = q * (5.7889617365 + 6.76492 * q + 3 * q * q) / scale;
  f[2] = -q * q * (3.38246 + 3 * q) / scale;
  f[3] = q * q * q / scale;
}

void vanvliet_reference(std::vector<float> &x, const double f[4], const unsigned int order, const bool bc) {
  const int N = (int)x.size();
  const double B = f[0], f1 = f[1], f2 = f[2], f3 = f[3], sum = B * B, S1 = 1 - f1 - f2 - f3;
  // M turns the last three forward outputs into the first three backward outputs, as if the line
  // went on past its end. Without it the backward pass would need many extra samples to settle.
  const double sM = 1 / ((1 + f1 - f2 + f3) * S1 * (1 + f2 + (f1 - f3) * f3));
  const double M[9] = {sM * (-f3 * f1 + 1 - f3 * f3 - f2),
                       sM * (f3 + f1) * (f2 + f3 * f1),
                       sM * f3 * (f1 + f3 * f2),
                       sM * (f1 + f3 * f2),
                       -sM * (f2 - 1) * (f2 + f3 * f1),
                       -sM * f3 * (f3 * f1 + f3 * f3 + f2 - 1),
                       sM * (f3 * f1 + f2 + f1 * f1 - f2 * f2),
                       sM * (f1 * f2 + f3 * f2 * f2 - f1 * f3 * f3 - f3 * f3 * f3 - f3 * f2 + f3),
                       sM * f3 * (f1 + f3 * f2)};
  double y1, y2, y3;
  // One step of the third-order recursion, shared by both directions. The history y1, y2, y3 stays
  // in double even though the samples are stored as float, so it must be set before each pass.
  const auto step = [&](const double in) {
    const double y0 = in + f1 * y1 + f2 * y2 + f3 * y3;
    y3 = y2; y2 = y1; y1 = y0;
    return y0;
  };
  if (order == 0) {
    const double iplus = bc ? x[N - 1] : 0;
    // A constant x[0] settles at x[0] / B after the forward pass, so this history removes any
    // start-up ramp when the boundary flag is set.
    y1 = y2 = y3 = bc ? x[0] / B : 0;
    for (int n = 0; n < N; ++n) x[n] = (float)step(x[n]);
    // M applies to deviations from the settled state. uplus is the forward output for a line
    // continued with iplus, and vplus is the backward output for that. Both are 0 without bc.
    // iplus was read before the forward pass because that pass overwrites x[N - 1].
    const double uplus = iplus / S1, vplus = uplus / S1, u1 = y1 - uplus, u2 = y2 - uplus, u3 = y3 - uplus;
    const double w0 = (M[0] * u1 + M[1] * u2 + M[2] * u3 + vplus) * sum, w1 = (M[3] * u1 + M[4] * u2 + M[5] * u3 + vplus) * sum,
                 w2 = (M[6] * u1 + M[7] * u2 + M[8] * u3 + vplus) * sum;
    x[N - 1] = (float)w0;
    // w0 belongs to position N - 1, while w1 and w2 belong to the two positions beyond the end.
    // They are exactly the history the backward step needs at N - 2.
    y1 = w0; y2 = w1; y3 = w2;
    for (int p = N - 2; p >= 0; --p) x[p] = (float)step(x[p] * sum);
    return;
  }
  if (order > 3) return;
  // The derivative passes difference the samples on the fly. back, centre and front keep the input
  // values, since x[n] is overwritten with the filtered result while its neighbours still need the
  // old one.
  double centre = bc ? x[0] : 0, back = centre, front;
  y1 = y2 = y3 = 0;
  for (int n = 0; n < N - 1; ++n) {
    front = x[n + 1];
    // The difference is split between the passes. Order 1 takes its central difference here, order
    // 2 takes one backward difference here and a forward one on the way back, and order 3 takes a
    // second difference here and a central one on the way back.
    x[n] = (float)step(order == 1 ? 0.5 * (front - back) : order == 2 ? centre - back : front - 2 * centre + back);
    back = centre; centre = front;
  }
  x[N - 1] = 0;
  const double w0 = (M[0] * y1 + M[1] * y2 + M[2] * y3) * sum, w1 = (M[3] * y1 + M[4] * y2 + M[5] * y3) * sum,
               w2 = (M[6] * y1 + M[7] * y2 + M[8] * y3) * sum;
  x[N - 1] = (float)w0;
  y1 = w0; y2 = w1; y3 = w2;
  // The loop stops at 1 because orders 2 and 3 read x[p - 1]. Going downward keeps that sample a
  // forward output that has not been overwritten yet.
  for (int p = N - 2; p >= 1; --p) {
    double in;
    if (order == 1) in = x[p] * sum;
    else {
      front = x[p - 1];
      in = order == 2 ? (back - centre) * sum : 0.5 * sum * (back - front);
      back = centre; centre = front;
    }
    x[p] = (float)step(in);
  }
  // Position 0 is outside the backward loop, so it is set explicitly. On a one-sample line this
  // also replaces the end state just stored there, so the result is exactly 0.
  x[0] = 0;
}

// Upper case folds to lower case, and any letter other than x, y or z selects the channels.
char reference_axis(char a) {
  if (a >= 'A' && a <= 'Z') a = (char)(a - 'A' + 'a');
  return a == 'x' || a == 'y' || a == 'z' ? a : 'c';
}
unsigned int size_along(const Lumo<float> &img, const char a) {
  return a == 'x' ? img._width : a == 'y' ? img._height : a == 'z' ? img._depth : img._spectrum;
}

Lumo<float> deriche_of(Lumo<float> img, float sigma, const unsigned int order, const char axis, const bool bc) {
  const char a = reference_axis(axis);
  // Keep this order of float operations: bit comparisons depend on how the percentage is rounded.
  // For example, -50 on 9 samples gives 4.5.
  if (sigma < 0) sigma = sigma * -0.01f * (float)size_along(img, a);
  if (sigma < 0.1f && !order) return img;
  // Reached with a small sigma only for derivatives, because smoothing has already returned the
  // image unchanged.
  const float s = sigma < 0.1f ? 0.1f : sigma;
  for_each_line(img, a, [&](std::vector<float> &x) { deriche_reference(x, s, order, bc); });
  return img;
}

Lumo<float> vanvliet_of(Lumo<float> img, float sigma, const unsigned int order, const char axis, const bool bc) {
  const char a = reference_axis(axis);
  if (sigma < 0) sigma = sigma * -0.01f * (float)size_along(img, a);
  // Same rules as for Deriche with a minimum of 0.5. The comparison is strict, so exactly 0.5 does
  // filter.
  if (sigma < 0.5f && !order) return img;
  double f[4];
  vanvliet_filter(sigma < 0.5f ? 0.5f : sigma, f);
  for_each_line(img, a, [&](std::vector<float> &x) { vanvliet_reference(x, f, order, bc); });
  return img;
}

}  // namespace

TEST(RecursiveGaussian, MatchPlainLinesBitForBit) {
  // Sizes: odd and even, tiles of rows not filled, strips narrower than a vector.
  const unsigned int sizes[][4] = {{1, 1, 1, 1}, {7, 5, 3, 2}, {37, 19, 4, 3}, {300, 21, 2, 2}, {5, 300, 1, 1}, {16, 16, 16, 1}};
  for (const auto &sz : sizes) {
    const Lumo<float> img = varied<float>(sz[0], sz[1], sz[2], sz[3], sz[0] + sz[1]);
    // A sigma of 25 is longer than many of these lines, so their results depend mostly on the
    // start and end states, where the boundary flag matters.
    for (const char axis : {'x', 'y', 'z', 'c'})
      for (const bool bc : {false, true})
        for (const float sigma : {0.7f, 3.f, 25.f}) {
          SCOPED_TRACE(testing::Message() << sz[0] << "x" << sz[1] << "x" << sz[2] << "x" << sz[3] << " axis " << axis
                                          << " bc " << bc << " sigma " << sigma);
          // Deriche stops at order 2 because order 3 is an error, while van Vliet also has a third
          // derivative.
          for (unsigned int order = 0; order <= 2; ++order)
            EXPECT_TRUE(same_bits(img.get_deriche(sigma, order, axis, bc), deriche_of(img, sigma, order, axis, bc)))
                << "deriche order " << order;
          for (unsigned int order = 0; order <= 3; ++order)
            EXPECT_TRUE(same_bits(img.get_vanvliet(sigma, order, axis, bc), vanvliet_of(img, sigma, order, axis, bc)))
                << "vanvliet order " << order;
        }
  }
}

TEST(RecursiveGaussian, SmoothImpulsesIntoNormalisedBells) {
  // The filtered impulse sums to 1, is symmetric and falls away from its centre. Deriche's kernel
  // is (1 + a|t|) exp(-a|t|) with a = 1.695 / sigma, of variance 4 / a^2; Young and van Vliet's
  // is close to the Gaussian of sigma around its centre, with somewhat heavier tails.
  for (const bool vanvliet : {false, true})
    for (const float sigma : {3.f, 8.f, 20.f}) {
      SCOPED_TRACE(testing::Message() << (vanvliet ? "vanvliet" : "deriche") << " sigma " << sigma);
      // The impulse sits 300 samples from either end, 15 sigmas for the widest filter, so the ends
      // cut off nothing that the tolerances could notice.
      const int n = 601, centre = 300;
      Lumo<float> img(n, 1, 1, 1, 0.f);
      img[centre] = 1;
      if (vanvliet) img.vanvliet(sigma, 0, 'x', true);
      else img.deriche(sigma, 0, 'x', true);
      double total = 0, variance = 0;
      for (int i = 0; i < n; ++i) {
        total += img[i];
        variance += img[i] * (double)(i - centre) * (i - centre);
      }
      EXPECT_NEAR(total, 1, 1e-4);
      for (int t = 1; t < 3 * sigma; ++t) {
        EXPECT_NEAR(img[centre + t], img[centre - t], 1e-6) << "at " << t;
        EXPECT_LT(img[centre + t], img[centre + t - 1]) << "at " << t;
      }
      // For sigma 3, a is 0.565 and the variance 4 / a^2 is about 12.5, clearly more than the 9 of
      // a true Gaussian. That is why Deriche is held to its own kernel and not to the bell.
      const double a = 1.695 / sigma;
      if (vanvliet) {
        EXPECT_GT(variance, 1.1 * sigma * sigma);
        EXPECT_LT(variance, 1.3 * sigma * sigma);
        const double peak = 1 / (std::sqrt(2 * M_PI) * sigma);
        for (int t = 0; t < 3 * sigma; ++t)
          EXPECT_NEAR(img[centre + t], peak * std::exp(-t * t / (2.0 * sigma * sigma)), 0.05 * peak) << "at " << t;
      } else {
        // The kernel (1 + a|t|) exp(-a|t|) has area 4 / a, hence the factor a / 4 below. The
        // pointwise tolerance shrinks with sigma as the peak does and stays near 0.5% of it.
        EXPECT_NEAR(variance, 4 / (a * a), 0.01 * 4 / (a * a));
        for (int t = 0; t < 3 * sigma; ++t)
          EXPECT_NEAR(img[centre + t], a / 4 * (1 + a * t) * std::exp(-a * t), 2e-3 / sigma);
      }
    }
}

TEST(RecursiveGaussian, DerivativesOfPolynomialsHaveUnitGain) {
  // The k-th derivative of t^k / k! is 1 everywhere: far from the ends the filters give it, but for
  // Deriche's second order, whose coefficients give minus the second derivative.
  for (const bool vanvliet : {false, true})
    for (unsigned int order = 1; order <= (vanvliet ? 3U : 2U); ++order) {
      // The order stops at 2 for Deriche, which rejects 3.
      SCOPED_TRACE(testing::Message() << (vanvliet ? "vanvliet" : "deriche") << " order " << order);
      const int n = 301;
      Lumo<float> img(n);
      for (int i = 0; i < n; ++i) {
        const double t = (i - 150) / 10.0;
        img[i] = (float)(order == 1 ? t : order == 2 ? t * t / 2 : t * t * t / 6);
      }
      // Samples 0.1 apart: the derivative along x in samples is 10^-order.
      if (vanvliet) img.vanvliet(4, order, 'x', true);
      else img.deriche(4, order, 'x', true);
      const double expected = !vanvliet && order == 2 ? -1 : 1;
      // Only samples 120 to 180 are checked. They lie at least 120 samples, or 30 sigmas, from the
      // ends, where the repeated edge value breaks the polynomial.
      for (int i = 120; i <= 180; ++i) EXPECT_NEAR(img[i] * std::pow(10.0, order), expected, 1e-3) << "at " << i;
    }
}

TEST(RecursiveGaussian, SigmaRules) {
  const Lumo<float> img = varied<float>(200, 9, 2, 2, 5);
  // Below the minimum, smoothing changes nothing.
  EXPECT_TRUE(same_bits(img.get_deriche(0.05f, 0, 'x', true), img));
  EXPECT_TRUE(same_bits(img.get_vanvliet(0.4f, 0, 'y', true), img));
  // The minimum itself already filters, so the limits are exclusive.
  EXPECT_FALSE(same_bits(img.get_deriche(0.1f, 0, 'x', true), img));
  EXPECT_FALSE(same_bits(img.get_vanvliet(0.5f, 0, 'y', true), img));
  // A derivative is always taken, with sigma raised to the minimum.
  EXPECT_TRUE(same_bits(img.get_deriche(0, 1, 'x', true), img.get_deriche(0.1f, 1, 'x', true)));
  // -0.01% of 9 rows is 0.0009, so a percentage is converted first and then raised to the minimum
  // like any small sigma.
  EXPECT_TRUE(same_bits(img.get_deriche(-0.01f, 2, 'y', false), img.get_deriche(0.1f, 2, 'y', false)));
  EXPECT_TRUE(same_bits(img.get_vanvliet(0, 1, 'x', true), img.get_vanvliet(0.5f, 1, 'x', true)));
  EXPECT_TRUE(same_bits(img.get_vanvliet(0.2f, 3, 'y', true), img.get_vanvliet(0.5f, 3, 'y', true)));
  // A negative sigma is a percentage of the filtered axis.
  // A negative sigma is a percentage of the filtered axis, in float: -10 of 200 is 20 to float precision.
  const float twenty = -10 * -0.01f * 200.f;
  EXPECT_NEAR(twenty, 20, 1e-5);
  EXPECT_TRUE(same_bits(img.get_deriche(-10, 0, 'x', true), img.get_deriche(twenty, 0, 'x', true)));
  EXPECT_TRUE(same_bits(img.get_vanvliet(-10, 1, 'x', true), img.get_vanvliet(twenty, 1, 'x', true)));
  // The expected sigma is written as the same float expression, not as 4.5, so both sides round
  // alike.
  EXPECT_TRUE(same_bits(img.get_deriche(-50, 0, 'y', false), img.get_deriche(-50 * -0.01f * 9.f, 0, 'y', false)));
  EXPECT_TRUE(same_bits(img.get_vanvliet(-100, 0, 'c', true), img.get_vanvliet(-100 * -0.01f * 2.f, 0, 'c', true)));
  // A percentage below the minimum smooths nothing.
  EXPECT_TRUE(same_bits(img.get_deriche(-0.04f, 0, 'x', true), img));
}

TEST(RecursiveGaussian, AxisLetters) {
  // All four sizes differ, so a letter sent to the wrong axis would filter lines of another
  // length.
  const Lumo<float> img = varied<float>(11, 9, 5, 4, 2);
  struct row {
    char letter, axis;
  } rows[] = {{'X', 'x'}, {'Y', 'y'}, {'Z', 'z'}, {'C', 'c'}, {'q', 'c'}, {'v', 'c'}, {'0', 'c'}, {'\0', 'c'}};
  for (const row &r : rows) {
    // Printed as a number because the zero character has no visible form.
    SCOPED_TRACE(testing::Message() << "letter " << (int)r.letter);
    EXPECT_TRUE(same_bits(img.get_deriche(2, 1, r.letter, true), img.get_deriche(2, 1, r.axis, true)));
    EXPECT_TRUE(same_bits(img.get_vanvliet(2, 0, r.letter, false), img.get_vanvliet(2, 0, r.axis, false)));
  }
}

TEST(RecursiveGaussian, ConstantLines) {
  // With the boundary flag a constant stays (to float precision); without it the ends fall toward 0.
  for (const bool vanvliet : {false, true}) {
    SCOPED_TRACE(vanvliet ? "vanvliet" : "deriche");
    Lumo<float> with(64, 3, 1, 1, 5.f), without(64, 3, 1, 1, 5.f);
    if (vanvliet) {
      with.vanvliet(6, 0, 'x', true);
      without.vanvliet(6, 0, 'x', false);
    } else {
      with.deriche(6, 0, 'x', true);
      without.deriche(6, 0, 'x', false);
    }
    for (const float v : with) EXPECT_NEAR(v, 5, 5e-4);
    // At an end about half of the bell covers zeros, so 5 drops to a little over half. The middle,
    // more than 5 sigmas from both ends, keeps its value.
    EXPECT_LT(without(0, 1), 3.5f);
    EXPECT_LT(without(63, 1), 3.5f);
    EXPECT_NEAR(without(32, 1), 5, 0.05);
  }
}

TEST(RecursiveGaussian, Orders) {
  const Lumo<float> img = varied<float>(30, 4, 1, 1, 9);
  Lumo<float> work(img);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { work.deriche(2, 3, 'x', true); }),
            prefix(work) + "deriche(): Invalid specified filter order 3 (should be { 0=smoothing | 1=1st-derivative | "
                           "2=2nd-derivative }).");
  // The order is checked before any pixel is written, so a failed call leaves the image as it was.
  EXPECT_TRUE(same_bits(work, img));
  // This order does not fit in a signed int, so the message must print it as unsigned. The sigma
  // below the minimum must not hide the error.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { work.deriche(0.01f, 4000000000U, 'y', false); }),
            prefix(work) + "deriche(): Invalid specified filter order 4000000000 (should be { 0=smoothing | "
                           "1=1st-derivative | 2=2nd-derivative }).");
  // Van Vliet's third derivative is computed; higher orders change nothing.
  EXPECT_FALSE(same_bits(img.get_vanvliet(2, 3, 'x', true), img));
  // Unlike Deriche, van Vliet throws nothing for an unknown order; it returns the line untouched.
  EXPECT_TRUE(same_bits(img.get_vanvliet(2, 4, 'x', true), img));
  EXPECT_TRUE(same_bits(img.get_vanvliet(2, 100, 'y', false), img));
}

TEST(RecursiveGaussian, VanVlietDerivativeEnds) {
  // Position 0 is always 0, position N - 1 holds the end state; a one-sample line becomes 0.
  const Lumo<float> img = varied<float>(12, 3, 1, 1, 4);
  for (unsigned int order = 1; order <= 3; ++order) {
    const Lumo<float> res = img.get_vanvliet(3, order, 'x', true);
    for (int y = 0; y < 3; ++y) {
      EXPECT_EQ(res(0, y), 0.f);
      EXPECT_NE(res(11, y), 0.f);
    }
    const Lumo<float> one = Lumo<float>(1, 1, 1, 1, 7.f).get_vanvliet(3, order, 'x', true);
    EXPECT_EQ(one[0], 0.f);
  }
}

TEST(RecursiveGaussian, LinesOfOneSample) {
  const Lumo<float> img = varied<float>(1, 6, 1, 3, 8);
  for (const float sigma : {0.5f, 2.f, 30.f}) {
    // Order 0 with the boundary flag keeps the values and Deriche's derivatives give 0, to float
    // precision (the values reach 1000).
    EXPECT_LT(max_difference(img.get_deriche(sigma, 0, 'x', true), img), 0.05);
    EXPECT_LT(max_difference(img.get_vanvliet(sigma, 0, 'x', true), img), 0.05);
    const Lumo<float> zero(1, 6, 1, 3, 0.f);
    // Deriche's zeros come from two passes cancelling, so rounding may leave a remainder. Van
    // Vliet writes 0 outright, so its derivatives are compared by bits.
    EXPECT_LT(max_difference(img.get_deriche(sigma, 1, 'x', true), zero), 0.05);
    EXPECT_LT(max_difference(img.get_deriche(sigma, 2, 'x', true), zero), 0.05);
    for (unsigned int order = 1; order <= 3; ++order) EXPECT_TRUE(same_bits(img.get_vanvliet(sigma, order, 'x', true), zero));
  }
  // Along y and the channels too.
  const Lumo<float> flat = varied<float>(5, 1, 1, 1, 8);
  // This image has one row and one channel, so lines along y and c hold a single sample.
  EXPECT_LT(max_difference(flat.get_deriche(3, 0, 'y', true), flat), 0.05);
  EXPECT_LT(max_difference(flat.get_vanvliet(3, 0, 'c', true), flat), 0.05);
}

TEST(RecursiveGaussian, EmptyImages) {
  Lumo<float> empty;
  // Orders above 2 make Deriche throw on an image with pixels. Here they must not, so the empty
  // case has to be handled before the order is checked.
  for (unsigned int order = 0; order <= 5; ++order) {
    EXPECT_TRUE(empty.deriche(2, order, 'x', true).is_empty());
    EXPECT_TRUE(empty.vanvliet(2, order, 'y', false).is_empty());
    EXPECT_TRUE(empty.get_deriche(-5, order, 'z', true).is_empty());
    EXPECT_TRUE(empty.get_vanvliet(-5, order, 'c', true).is_empty());
  }
}

TEST(RecursiveGaussian, NonFiniteValuesStayInTheirLines) {
  // A NaN or an infinity spoils its own line only; nothing is read or written outside the image.
  const Lumo<float> clean = varied<float>(40, 17, 3, 2, 6);
  Lumo<float> img(clean);
  // The three positions share no line along any axis, so at most three lines can be spoiled in
  // each run.
  img(5, 3, 1, 1) = nan_f;
  img(20, 9, 2, 0) = inf_f;
  img(33, 0, 0, 1) = -inf_f;
  for (const char axis : {'x', 'y', 'z', 'c'})
    for (unsigned int order = 0; order <= 2; ++order) {
      SCOPED_TRACE(testing::Message() << "axis " << axis << " order " << order);
      EXPECT_TRUE(same_bits(img.get_deriche(3, order, axis, true), deriche_of(img, 3, order, axis, true)));
      EXPECT_TRUE(same_bits(img.get_vanvliet(3, order, axis, true), vanvliet_of(img, 3, order, axis, true)));
      // Lines without the special values give what they give in the clean image.
      const Lumo<float> a = img.get_deriche(3, order, axis, true), b = clean.get_deriche(3, order, axis, true);
      std::uint64_t same = 0;
      for (std::uint64_t i = 0; i < a.size(); ++i) same += !std::memcmp(&a[i], &b[i], sizeof(float));
      const std::uint64_t line = size_along(img, axis);
      // Along x, for example, 4080 values minus 3 lines of 40 leaves at least 3960 that must be
      // identical to the clean result.
      EXPECT_GE(same, a.size() - 3 * line);
    }
}

TEST(RecursiveGaussian, CopiesLeaveTheInstance) {
  const Lumo<float> img = varied<float>(20, 7, 2, 3, 1);
  const Lumo<float> saved(img);
  Lumo<float> in_place(img);
  EXPECT_TRUE(same_bits(img.get_deriche(2.5f, 1, 'y', false), in_place.deriche(2.5f, 1, 'y', false)));
  // Starts again from the source, since in_place now holds the first filter's output.
  in_place = img;
  EXPECT_TRUE(same_bits(img.get_vanvliet(2.5f, 2, 'z', true), in_place.vanvliet(2.5f, 2, 'z', true)));
  EXPECT_TRUE(same_bits(img, saved));
}

TEST(RecursiveGaussian, LineRoutineStaysOnItsLine) {
  // One strided line filtered in place; the values between its samples are untouched.
  const int N = 23;
  const std::uint64_t off = 3;
  for (unsigned int order = 0; order <= 4; ++order)
    for (const bool bc : {false, true}) {
      // The samples sit at 0, 3, up to 66 in a buffer of 71 values. The gaps and the four values
      // after the last sample hold -7, so a stray write shows.
      std::vector<float> buffer(N * off + 2, -7.f), line(N);
      for (int n = 0; n < N; ++n) buffer[n * off] = line[n] = (float)std::sin(n * 0.7) * 10;
      double f[4];
      vanvliet_filter(2.5, f);
      // The routine takes finished coefficients, so neither the sigma rules nor the axis letters
      // play a part. Order 4 must leave the line as it is.
      Lumo<float>::_lumo_recursive_apply(buffer.data(), f, N, off, order, bc);
      vanvliet_reference(line, f, order, bc);
      for (std::uint64_t i = 0; i < buffer.size(); ++i)
        if (i % off || i / off >= (std::uint64_t)N) EXPECT_EQ(buffer[i], -7.f) << "at " << i;
        else EXPECT_EQ(std::memcmp(&buffer[i], &line[i / off], sizeof(float)), 0) << "order " << order << " at " << i;
    }
}
