// Sharpening by inverse diffusion and by the shock filter: a plain reference, the examples, and
// non-finite values.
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

// Checks sharpening against a pixel-by-pixel reference built on the library's blur, structure
// tensors and eigen decomposition, then against small cases worked out by hand. The reference
// computes a velocity for every value from the unchanged image, using either the negative
// Laplacian or the shock filter. It then scales the velocities so the largest equals the
// amplitude, adds them and clamps to the input's range. For the shock filter, a guide image first
// holds the tensors and is then overwritten with a direction and a weight per pixel. The remaining
// tests cover inputs that must not change, the output range and non-finite values.
const float nan_f = std::numeric_limits<float>::quiet_NaN(), inf_f = std::numeric_limits<float>::infinity();

// Smooth shapes with sharp edges, so the shock filter has directions to follow.
Lumo<float> shapes(unsigned int w, unsigned int h, unsigned int d, unsigned int s) {
  Lumo<float> img(w, h, d, s);
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int z = 0; z < d; ++z)
      for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = 0; x < w; ++x) {
          // The disc's edge is a step of 80 at a radius of 0.3 * w, and the ripple adds gradients
          // elsewhere. The z term makes the disc shrink from slice to slice, so volumes also have
          // edges along z.
          const double r = std::hypot(x - 0.45 * w, y - 0.55 * h) + 0.7 * z;
          img(x, y, z, c) = (float)((r < 0.3 * w ? 100 : 20) + 10 * std::sin(0.9 * x + 0.4 * y + 0.8 * z + c) + 3 * c);
        }
  return img;
}

float clamped_at(const Lumo<float> &img, int x, int y, int z, int c) {
  // Neighbours outside the image repeat the nearest edge pixel, so a difference across the border
  // is 0. The channel is not clamped and must be valid.
  x = std::min(std::max(x, 0), img.width() - 1);
  y = std::min(std::max(y, 0), img.height() - 1);
  z = std::min(std::max(z, 0), img.depth() - 1);
  return img(x, y, z, c);
}

// Gives the smaller of two slopes of the same sign, otherwise 0: (3, 2) gives 2 and (3, -2) gives
// 0. With a NaN both comparisons fail and b is returned, so the argument order matters for
// non-finite pixels.
float minmod(float a, float b) { return a * b <= 0 ? 0.f : (std::fabs(a) <= std::fabs(b) ? a : b); }

// One pixel at a time, as the two schemes are described, with the library's blur, structure
// tensors, eigen decomposition and pointwise operators.
Lumo<float> reference_sharpen(Lumo<float> img, float amplitude, bool use_shock, float edge, float alpha,
                              float sigma) {
  if (img.is_empty()) return img;
  // The range is taken before anything changes, because the final clamp must use the input's
  // extremes.
  float m, M = img.max_min(m);
  const float k = edge * 0.5f;
  const bool is_3d = img.depth() >= 2;
  Lumo<float> velocity(img.width(), img.height(), img.depth(), img.spectrum());
  Lumo<float> guide;
  if (use_shock) {
    // alpha smooths the image before the tensors are built, and sigma smooths the tensors
    // themselves. Zero or negative values skip the step, so a negative value is not taken as a
    // percentage here.
    guide = alpha > 0 ? img.get_blur(alpha, true, false).get_structure_tensors(false) : img.get_structure_tensors(false);
    if (sigma > 0) guide.blur(sigma, true, false);
    for (int z = 0; z < guide.depth(); ++z)
      for (int y = 0; y < guide.height(); ++y)
        for (int x = 0; x < guide.width(); ++x) {
          const auto G = [&](int c) { return guide(x, y, z, c); };
          // The guide stores each symmetric tensor once, as six values in a volume and three in a
          // plane. The full matrix is copied out before the same channels are overwritten below.
          Lumo<float> tensor = is_3d ? values<float>(3, 3, 1, 1, {G(0), G(1), G(2), G(1), G(3), G(4), G(2), G(4), G(5)})
                                     : values<float>(2, 2, 1, 1, {G(0), G(1), G(1), G(2)});
          Lumo<float> val, vec;
          tensor.symmetric_eigen(val, vec);
          // Negative eigenvalues are raised to 0, so for finite tensors sum is at least 1 and the
          // weight stays between 0 and 1 when edge is not negative.
          for (float &l : val)
            if (l < 0) l = 0;
          const int n = is_3d ? 3 : 2;
          float sum = 1;
          for (int i = 0; i < n; ++i) sum += val[i];
          for (int i = 0; i < n; ++i) guide(x, y, z, i) = vec(0, i);
          // The weight is 1 - (1 + eigenvalues)^(-edge / 2). Eigenvalues adding up to 3 with edge
          // 1 give 1 - 4^-0.5 = 0.5, and flat areas give 0. It goes in the channel after the
          // direction: 2 in a plane, 3 in a volume.
          guide(x, y, z, n) = 1 - std::pow(sum, -k);
        }
  }
  for (int c = 0; c < img.spectrum(); ++c)
    for (int z = 0; z < img.depth(); ++z)
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          const auto I = [&](int dx, int dy, int dz) { return clamped_at(img, x + dx, y + dy, z + dz, c); };
          const float i = I(0, 0, 0);
          float v;
          if (!use_shock) {
            // This is minus the Laplacian, so adding it pushes a pixel away from the mean of its
            // neighbours.
            v = is_3d ? 6 * i - I(-1, 0, 0) - I(1, 0, 0) - I(0, -1, 0) - I(0, 1, 0) - I(0, 0, -1) - I(0, 0, 1)
                      : 4 * i - I(-1, 0, 0) - I(1, 0, 0) - I(0, -1, 0) - I(0, 1, 0);
          } else {
            const float u = guide(x, y, z, 0), w = guide(x, y, z, 1);
            const float Ixx = I(-1, 0, 0) + I(1, 0, 0) - 2 * i, Iyy = I(0, -1, 0) + I(0, 1, 0) - 2 * i,
                        Ixy = (I(-1, -1, 0) + I(1, 1, 0) - I(-1, 1, 0) - I(1, -1, 0)) / 4;
            // D2 is the second derivative along the guide direction and only its sign is used. D1
            // is the limited slope along the same direction and sets the speed.
            float D2 = u * u * Ixx + w * w * Iyy + 2 * u * w * Ixy;
            float D1 = u * minmod(I(1, 0, 0) - i, i - I(-1, 0, 0)) + w * minmod(I(0, 1, 0) - i, i - I(0, -1, 0));
            float q = guide(x, y, z, 2);
            if (is_3d) {
              const float t = guide(x, y, z, 2);
              q = guide(x, y, z, 3);
              const float Izz = I(0, 0, -1) + I(0, 0, 1) - 2 * i,
                          Ixz = (I(-1, 0, -1) + I(1, 0, 1) - I(-1, 0, 1) - I(1, 0, -1)) / 4,
                          Iyz = (I(0, -1, -1) + I(0, 1, 1) - I(0, -1, 1) - I(0, 1, -1)) / 4;
              D2 = D2 + t * t * Izz + 2 * u * t * Ixz + 2 * w * t * Iyz;
              D1 = D1 + t * minmod(I(0, 0, 1) - i, i - I(0, 0, -1));
            }
            // Where the profile curves upward the value moves down, and where it curves downward
            // the value moves up, which steepens the edge between them. A NaN in D2 fails both
            // comparisons and counts as 0.
            const float sign = D2 > 0 ? 1.f : D2 < 0 ? -1.f : 0.f;
            v = -q * sign * std::fabs(D1);
          }
          // Results go to a separate image, since later pixels still need the old neighbours.
          velocity(x, y, z, c) = v;
        }
  float vmax = 0;
  // A NaN never replaces vmax, because std::max keeps its first argument when the comparison
  // fails. An infinity does, and the scale then becomes 0.
  for (const float v : velocity) vmax = std::max(vmax, std::fabs(v));
  // With no movement at all the image is returned as it is, which also avoids dividing by 0.
  if (vmax > 0) {
    // The largest change equals the amplitude: with amplitude 10 and vmax 40, every velocity is
    // multiplied by 0.25. The clamp comes after the sum, so it limits the result and not the step.
    velocity *= amplitude / vmax;
    velocity += img;
    velocity.cut(m, M);
    velocity.move_to(img);
  }
  return img;
}

}  // namespace

TEST(Sharpen, MatchesThePlainReference) {
  struct row {
    unsigned int w, h, d, s;
    float amplitude;
    bool shock;
    float edge, alpha, sigma;
  };
  // The rows mix planes and volumes, with and without each blur. Depth 2 is the smallest volume,
  // and its row also has a negative amplitude, alpha and sigma. The last two rows have a side of
  // one pixel, where both neighbours are the pixel itself.
  const row rows[] = {
      {17, 13, 1, 1, 10, false, 1, 0, 0},   {16, 12, 1, 3, 5, false, 1, 0, 0},     {9, 8, 4, 2, 7, false, 1, 0, 0},
      {17, 13, 1, 1, 10, true, 1, 0, 0},    {16, 14, 1, 3, 30, true, 0.8f, 1, 0},   {15, 12, 1, 2, 20, true, 2, 0, 1.5f},
      {12, 11, 1, 1, 20, true, 1.5f, 0.8f, 0.6f}, {9, 8, 4, 2, 15, true, 1, 0, 0}, {10, 9, 3, 1, 15, true, 1, 0.7f, 0.8f},
      {8, 7, 2, 1, -5, true, 1, -1, -1},    {1, 9, 1, 1, 5, false, 1, 0, 0},       {13, 1, 1, 2, 5, true, 1, 0, 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(format("%ux%ux%ux%u amplitude %g %s edge %g alpha %g sigma %g", r.w, r.h, r.d, r.s, r.amplitude,
                        r.shock ? "shock" : "inverse diffusion", r.edge, r.alpha, r.sigma));
    // Shapes with edges to follow, and noise whose second derivatives change sign everywhere.
    for (const Lumo<float> &img : {shapes(r.w, r.h, r.d, r.s), varied<float>(r.w, r.h, r.d, r.s, r.w + r.d)}) {
      Lumo<float> out(img);
      out.sharpen(r.amplitude, r.shock, r.edge, r.alpha, r.sigma);
      EXPECT_TRUE(same_values(out, reference_sharpen(img, r.amplitude, r.shock, r.edge, r.alpha, r.sigma)));
    }
  }
  // The results are not the inputs: the fixture has edges to steepen.
  Lumo<float> out = shapes(17, 13, 1, 1);
  // Without this check, a filter and a reference that both did nothing would pass.
  out.sharpen(10, true, 1, 0, 0);
  EXPECT_FALSE(same_values(out, shapes(17, 13, 1, 1)));
}

TEST(Sharpen, SpikeVelocities) {
  // Inverse diffusion of a lone 1: velocity 4 there and -1 at its four neighbours. In a volume of
  // depth 2 the 3D formula runs: 5 there (its own value stands for the missing slice before) and -1
  // at its five neighbours. A positive amplitude clamps everything back to [0, 1]; a negative one
  // smooths.
  struct row {
    unsigned int d;
    float amplitude;
    float centre, side, diagonal, other_slice;
  };
  // Amplitude -1 in a plane scales by -1 / 4: the centre becomes 1 - 1 = 0 and each side 0.25. In
  // depth 2 the factor is -1 / 5, giving 0.2 at the sides and in the other slice. Diagonals are
  // outside the stencil, so they stay 0.
  const row rows[] = {
      {1, 3, 1, 0, 0, 0},
      {1, -1, 0, 0.25f, 0, 0},
      {1, -0.5f, 0.5f, 0.125f, 0, 0},
      {2, 2, 1, 0, 0, 0},
      {2, -1, 0, 0.2f, 0, 0.2f},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(format("depth %u, amplitude %g", r.d, r.amplitude));
    Lumo<float> img(5, 5, r.d, 1, 0.f);
    img(2, 2, 0) = 1;
    // Only the amplitude is passed, so the defaults must select inverse diffusion.
    img.sharpen(r.amplitude);
    EXPECT_EQ(img(2, 2, 0), r.centre);
    EXPECT_EQ(img(1, 2, 0), r.side);
    EXPECT_EQ(img(2, 3, 0), r.side);
    EXPECT_EQ(img(1, 1, 0), r.diagonal);
    if (r.d == 2) EXPECT_EQ(img(2, 2, 1), r.other_slice);
  }
}

TEST(Sharpen, UnchangedImages) {
  struct row {
    const char *what;
    Lumo<float> img;
    float amplitude;
    bool shock;
    float edge;
  };
  // Constant images and an edge of 0 give no velocity, since any sum to the power 0 is 1 and the
  // weight becomes 0. Amplitude 0 gives velocities but scales them to 0, and the clamp cannot
  // alter values already in range.
  const row rows[] = {
      {"constant, inverse diffusion", Lumo<float>(9, 8, 1, 2, 3.f), 10, false, 1},
      {"constant, shock filter", Lumo<float>(9, 8, 1, 2, 3.f), 10, true, 1},
      {"constant volume, shock filter", Lumo<float>(6, 5, 3, 1, -2.f), 10, true, 1},
      {"amplitude 0, inverse diffusion", shapes(12, 10, 1, 2), 0, false, 1},
      {"amplitude 0, shock filter", shapes(12, 10, 1, 2), 0, true, 1},
      {"edge 0: every weight is 0", shapes(12, 10, 1, 2), 10, true, 0},
      {"edge 0 in a volume", shapes(8, 7, 3, 1), 10, true, 0},
      {"empty", Lumo<float>(), 10, true, 1},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    Lumo<float> out(r.img);
    out.sharpen(r.amplitude, r.shock, r.edge, 0.5f, 0.5f);
    EXPECT_TRUE(same_values(out, r.img));
  }
}

TEST(Sharpen, StaysWithinTheInputRange) {
  for (const bool shock : {false, true})
    for (const float amplitude : {50.f, -50.f}) {
      Lumo<float> img = varied<float>(14, 11, 1, 3, 4), out(img);
      float m, M = img.max_min(m);
      out.sharpen(amplitude, shock, 1, 0.5f, 0.5f);
      float om, oM = out.max_min(om);
      EXPECT_GE(om, m);
      EXPECT_LE(oM, M);
    }
}

TEST(Sharpen, NonFiniteValues) {
  // A NaN or an infinity makes velocities that are not finite: nothing crashes, and the result
  // is the reference's.
  for (const bool shock : {false, true})
    for (const unsigned int d : {1U, 3U}) {
      Lumo<float> img = shapes(11, 10, d, 2);
      img(4, 5, 0, 0) = nan_f;
      img(7, 2, 0, 1) = inf_f;
      // d - 1 puts this value in the last slice, so in the volume the bad values lie at both ends
      // of z.
      img(1, 1, d - 1, 0) = -inf_f;
      Lumo<float> out(img);
      out.sharpen(5, shock, 1, 0, 0);
      EXPECT_TRUE(same_values(out, reference_sharpen(img, 5, shock, 1, 0, 0)));
    }
}
