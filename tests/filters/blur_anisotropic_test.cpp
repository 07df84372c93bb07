// Smoothing along a tensor field: plain references of both methods, direction sets, messages,
// aborts, and non-finite fields.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "lumo/filters/blur_anisotropic_detail.h"
#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// Checks blur_anisotropic in its two modes: averages along lines that follow the tensors when da
// is positive, and repeated Laplacian steps when da is 0 or negative. unit_varied and swirl_field
// supply images and tensor fields, with 3 channels for a planar field and 6 for a spatial one. The
// two reference functions compute the expected results pixel by pixel, in floats. near_values is
// used where averaging over the directions may leave rounding. The abort tests share one flag,
// which abort_guard sets and clears again.
const float nan_f = std::numeric_limits<float>::quiet_NaN(), inf_f = std::numeric_limits<float>::infinity();

::testing::AssertionResult near_values(const Lumo<float> &a, const Lumo<float> &b, const float tolerance) {
  // Must come first, because the loop indexes b with the offsets of a.
  if (!a.is_sameXYZC(b)) return ::testing::AssertionFailure() << "sizes differ";
  // The test asks for a difference within the tolerance and negates it, so a NaN on either side
  // counts as a failure.
  for (std::uint64_t i = 0; i < a.size(); ++i)
    if (!(std::fabs(a[i] - b[i]) <= tolerance))
      return ::testing::AssertionFailure() << "offset " << i << ": " << a[i] << " vs " << b[i];
  return ::testing::AssertionSuccess();
}

// Values in [-1, 1] from a fixed seed.
Lumo<float> unit_varied(unsigned int w, unsigned int h, unsigned int d, unsigned int s, std::uint64_t seed) {
  Lumo<float> img = varied<float>(w, h, d, s, seed);
  for (float &v : img) v /= 1000;
  return img;
}

// A field of tensors turning with the position, strongly elongated, with varied strengths.
Lumo<float> swirl_field(unsigned int w, unsigned int h, unsigned int d, bool is_3d) {
  // Channels hold the upper triangle of the symmetric matrix: xx, xy, yy in the plane, and xx, xy,
  // xz, yy, yz, zz in space.
  Lumo<float> G(w, h, d, is_3d ? 6 : 3);
  for (unsigned int z = 0; z < d; ++z)
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x) {
        const double a = 0.37 * x + 0.21 * y + 0.5 * z, ca = std::cos(a), sa = std::sin(a);
        // The strength along the main direction stays between 0.5 and 1.5, well above the 0.05
        // across it, so the tensors remain positive and elongated.
        const double strong = 1 + 0.5 * std::sin(0.13 * x * y), weak = 0.05;
        if (!is_3d) {
          // The sum of strong times the main direction's outer product and weak times that of its
          // normal. At angle 0 it gives (strong, 0, weak).
          G(x, y, z, 0) = (float)(strong * ca * ca + weak * sa * sa);
          G(x, y, z, 1) = (float)((strong - weak) * ca * sa);
          G(x, y, z, 2) = (float)(strong * sa * sa + weak * ca * ca);
        } else {
          // A unit vector, as 0.64 + 0.36 = 1, with a constant tilt out of the plane.
          const double e[3] = {ca * 0.8, sa * 0.8, 0.6};
          // Starts as weak times the identity, whose diagonal sits in channels 0, 3 and 5. Adding
          // (strong - weak) times the outer product of e then gives strong along e and leaves weak
          // across it.
          double t[6] = {weak, 0, 0, weak, 0, weak};
          const int pairs[6][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 2}};
          for (int k = 0; k < 6; ++k) t[k] += (strong - weak) * e[pairs[k][0]] * e[pairs[k][1]];
          for (int k = 0; k < 6; ++k) G(x, y, z, k) = (float)t[k];
        }
      }
  return G;
}

//----------------------------------------------------------------------
// Plain references, written from the description of the methods, one pixel at a time.
//----------------------------------------------------------------------
float clamped_at(const Lumo<float> &img, int x, int y, int z, int c) {
  // Positions outside read the nearest border pixel: x = -1 gives column 0.
  x = std::min(std::max(x, 0), img.width() - 1);
  y = std::min(std::max(y, 0), img.height() - 1);
  z = std::min(std::max(z, 0), img.depth() - 1);
  return img(x, y, z, c);
}

// A negative amplitude is a percentage of the largest of the three sizes: -10 on 200 x 100 gives
// 20.
float resolved_amplitude(const Lumo<float> &img, float amplitude) {
  return amplitude >= 0 ? amplitude
                        : amplitude * -0.01f * (float)std::max(std::max(img.width(), img.height()), img.depth());
}

// The image is taken by value, so the steps change a copy and the caller's image stays available
// for comparison.
Lumo<float> reference_laplacians(Lumo<float> img, const Lumo<float> &G, float amplitude, float dl) {
  // Rounds to the nearest count, halves upwards: 3.4 gives 3 steps and 2.5 also gives 3.
  const unsigned int iterations = (unsigned int)std::floor((double)resolved_amplitude(img, amplitude) + 0.5);
  const bool is_3d = G.spectrum() == 6;
  for (unsigned int it = 0; it < iterations; ++it) {
    // The velocities of the whole image are gathered before a pixel changes, so a step reads one
    // consistent state. The largest one is shared by all channels and slices.
    Lumo<float> velocity(img.width(), img.height(), img.depth(), img.spectrum());
    float vmax = 0;
    for (int c = 0; c < img.spectrum(); ++c)
      for (int z = 0; z < img.depth(); ++z)
        for (int y = 0; y < img.height(); ++y)
          for (int x = 0; x < img.width(); ++x) {
            const auto I = [&](int dx, int dy, int dz) { return clamped_at(img, x + dx, y + dy, z + dz, c); };
            const float i = I(0, 0, 0);
            float v;
            if (!is_3d) {
              // The tensor's product with the second derivatives. The four diagonal neighbours sum
              // to four times the mixed derivative, so the factor 0.5 yields twice the xy term, as
              // a symmetric matrix has that entry in two places.
              v = G(x, y, z, 0) * (I(1, 0, 0) + I(-1, 0, 0) - 2 * i) + G(x, y, z, 2) * (I(0, 1, 0) + I(0, -1, 0) - 2 * i) +
                  0.5f * G(x, y, z, 1) * (I(-1, -1, 0) + I(1, 1, 0) - I(1, -1, 0) - I(-1, 1, 0));
            } else {
              // The same in space: channels 0, 3 and 5 weigh the pure second differences, and
              // channels 1, 2 and 4 the mixed ones of xy, xz and yz.
              v = G(x, y, z, 0) * (I(1, 0, 0) + I(-1, 0, 0) - 2 * i) + G(x, y, z, 3) * (I(0, 1, 0) + I(0, -1, 0) - 2 * i) +
                  G(x, y, z, 5) * (I(0, 0, 1) + I(0, 0, -1) - 2 * i) +
                  0.5f * G(x, y, z, 1) * (I(-1, -1, 0) + I(1, 1, 0) - I(1, -1, 0) - I(-1, 1, 0)) +
                  0.5f * G(x, y, z, 2) * (I(-1, 0, -1) + I(1, 0, 1) - I(1, 0, -1) - I(-1, 0, 1)) +
                  0.5f * G(x, y, z, 4) * (I(0, -1, -1) + I(0, 1, 1) - I(0, 1, -1) - I(0, -1, 1));
            }
            velocity(x, y, z, c) = v;
            // Both comparisons are false for NaN, so a NaN velocity does not become the maximum.
            if (v > vmax) vmax = v;
            else if (-v > vmax) vmax = -v;
          }
    // Scaling by dl / vmax makes the fastest pixel move by dl: with a maximum of 4 and dl = 1 the
    // factor is 0.25. Without the test, an image at rest would divide by zero.
    if (vmax > 0) {
      velocity *= dl / vmax;
      img += velocity;
    }
  }
  return img;
}

Lumo<float> reference_line_integrals(const Lumo<float> &img, const Lumo<float> &G, float amplitude, float dl, float da,
                                     float precision, unsigned int interpolation, bool fast) {
  const int W = img.width(), H = img.height(), D = img.depth(), S = img.spectrum();
  const bool is_3d = G.spectrum() == 6;
  // The Gaussian's width before the tensor scales it: an amplitude of 2 gives 2, one of 20 gives
  // about 6.32.
  const float s = std::sqrt(2 * resolved_amplitude(img, amplitude));
  // The input's range, kept for clamping the averages at the end.
  float m, M = img.max_min(m);
  std::vector<std::vector<float>> dirs;
  // The angle is converted to radians in double and then narrowed to float, which fixes the
  // rounding of each direction.
  const auto cos_sin = [](float angle, float &c, float &sn) {
    c = std::cos((float)(angle * 0.017453292519943295));
    sn = std::sin((float)(angle * 0.017453292519943295));
  };
  if (!is_3d) {
    // Starts at half of what da leaves over in 360, so the gap is split around the circle: da = 50
    // fits 7 times, leaves 10 and starts at 5. 360 itself is excluded, being the same direction as
    // 0. A NaN da fails the first test and gives no direction.
    for (float t = 0.5f * (float)(360 - da * std::floor(360.0 / da)); t < 360; t += da) {
      float c, sn;
      cos_sin(t, c, sn);
      dirs.push_back({c, sn, 0});
    }
  } else {
    // Unlike the planar loop, this one includes its end, so latitude 180 gives a direction too.
    for (float phi = 0.5f * (float)(180 - da * std::floor(180.0 / da)); phi <= 180; phi += da) {
      float cp, sp;
      cos_sin(phi, cp, sp);
      // Circles shrink with latitude, so the longitude step grows: at 60 degrees, 30 / 0.5 gives
      // steps of 60 and six directions.
      float dt = da / cp;
      // From 90 degrees on the cosine is no longer usefully positive, and dt comes out negative.
      // One direction is taken there; with a negative step the loop below would not end.
      if (dt < 1) dt = 360;
      for (float t = 0; t < 360; t += dt) {
        float c, sn;
        cos_sin(t, c, sn);
        dirs.push_back({c * cp, sn * cp, sp});
      }
    }
  }
  // One channel for each step component, plus a last one for the length of the tensor's product
  // with the direction.
  Lumo<float> acc(W, H, D, S, 0.f), steps(W, H, D, is_3d ? 4 : 3);
  for (const std::vector<float> &d : dirs) {
    for (int z = 0; z < D; ++z)
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const auto g = [&](int k) { return G(x, y, z, k); };
          if (!is_3d) {
            const float u = g(0) * d[0] + g(1) * d[1], v = g(1) * d[0] + g(2) * d[1];
            // Products longer than 1e-5 are scaled to length dl. Shorter ones are divided by 1e-5
            // instead, so they give shorter steps and no division by zero. NaN fails the
            // comparison and takes the second branch as well.
            if (u * u + v * v > 1e-5f * 1e-5f) {
              const float n = std::sqrt(u * u + v * v);
              steps(x, y, z, 0) = u * dl / n, steps(x, y, z, 1) = v * dl / n, steps(x, y, z, 2) = n;
            } else {
              steps(x, y, z, 0) = u * dl * 100000, steps(x, y, z, 1) = v * dl * 100000, steps(x, y, z, 2) = 1e-5f;
            }
          } else {
            const float u = g(0) * d[0] + g(1) * d[1] + g(2) * d[2], v = g(1) * d[0] + g(3) * d[1] + g(4) * d[2],
                        w = g(2) * d[0] + g(4) * d[1] + g(5) * d[2];
            // The spatial case adds 1e-5 to the norm in place of a branch, so its steps are
            // slightly shorter than dl.
            const float n = std::sqrt(u * u + v * v + w * w) + 1e-5f;
            steps(x, y, z, 0) = u * dl / n, steps(x, y, z, 1) = v * dl / n, steps(x, y, z, 2) = w * dl / n;
            steps(x, y, z, 3) = n;
          }
        }
    // Serves both as the number of step components and as the index of the channel with the norm.
    const int nc = is_3d ? 3 : 2;
    // A step read: nearest or linear, within the pixel's slice for a 2D field.
    const auto step_at = [&](float X, float Y, float Z, int z, int k) {
      // Adding 0.5 and truncating rounds to the nearest pixel, which holds because positions
      // inside the image are not negative.
      if (interpolation == 0)
        return steps((int)(X + 0.5), (int)(Y + 0.5), is_3d ? (int)(Z + 0.5) : z, k);
      return is_3d ? steps._linear_atXYZ(X, Y, Z, k) : steps._linear_atXY(X, Y, z, k);
    };
    for (int z = 0; z < D; ++z)
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          // The line gets longer where the tensor is strong along the direction. With n = 1, s = 2
          // and precision 2, L is 4, so dl = 1 takes samples at 0, 1, 2 and 3.
          const float n = steps(x, y, z, nc), sigma = n * s, L = precision * sigma, k = 0.5f / (sigma * sigma);
          std::vector<float> q(S, 0.f);
          float sum = 0;
          // False for a zero, negative or NaN length. The sum then stays 0 and the pixel
          // contributes its own value below.
          if (L > 0) {
            float X = (float)x, Y = (float)y, Z = (float)z, l = 0;
            // Samples before it moves, so the first sample is the pixel itself and even the
            // shortest line has one.
            for (;;) {
              float st[3] = {0, 0, 0};
              if (interpolation == 0 || interpolation == 1) {
                for (int j = 0; j < nc; ++j) st[j] = step_at(X, Y, Z, z, j);
              } else {
                // Midpoint rule: go half a step, read the step there, and take that whole step
                // from the current position. Interpolation values above 2 end up here too.
                float h[3] = {0, 0, 0};
                for (int j = 0; j < nc; ++j) h[j] = 0.5f * step_at(X, Y, Z, z, j);
                for (int j = 0; j < nc; ++j) st[j] = step_at(X + h[0], Y + h[1], Z + h[2], z, j);
              }
              // The fast form weighs the samples equally, the other one by a Gaussian of the
              // distance travelled.
              const float omega = fast ? 1.f : std::exp(-(l * l) * k);
              for (int c = 0; c < S; ++c) {
                const float sample = interpolation == 0 ? img((int)(X + 0.5), (int)(Y + 0.5), is_3d ? (int)(Z + 0.5) : z, c)
                                     : is_3d            ? img._linear_atXYZ(X, Y, Z, c)
                                                        : img._linear_atXY(X, Y, z, c);
                q[c] += fast ? sample : omega * sample;
              }
              sum += omega;
              l += dl;
              // Besides the normal end, this stops lines that could not finish: with dl = 0 the
              // length l does not grow, and an infinite L is not reached.
              if (l >= L || !(dl > 0) || std::isinf(L)) break;
              X += st[0], Y += st[1], Z += st[2];
              // Phrased as being inside, so a NaN position makes it false and the line ends before
              // that position is turned into an index.
              const bool inside = X >= 0 && X <= W - 1 && Y >= 0 && Y <= H - 1 && (!is_3d || (Z >= 0 && Z <= D - 1));
              if (!inside) break;
            }
          }
          // Each direction is normalised on its own before it is added, so long lines count no
          // more than short ones.
          for (int c = 0; c < S; ++c) acc(x, y, z, c) += sum > 0 ? q[c] / sum : img(x, y, z, c);
        }
  }
  Lumo<float> out(img);
  const float inv = 1.f / (float)dirs.size();
  for (std::uint64_t i = 0; i < out.size(); ++i) {
    const float v = acc[i] * inv;
    // Keeps the average within the input's range. A NaN average passes through, since both
    // comparisons are false for it.
    out[i] = v < m ? m : std::min(v, M);
  }
  return out;
}

bool aborting = false;
bool *abort_hook(bool *) { return &aborting; }

// Installs the abort hook for the lifetime of a test. The destructor clears the flag and removes
// the hook even when the test leaves early, so later tests do not run aborted.
struct abort_guard {
  explicit abort_guard(bool set) {
    aborting = set;
    lumo::set_abort_flag_hook(&abort_hook);
  }
  ~abort_guard() {
    aborting = false;
    lumo::set_abort_flag_hook(nullptr);
  }
};

}  // namespace

TEST(BlurAnisotropicField, FieldOfAnotherShapeIsRefusedFirst) {
  struct row {
    unsigned int w, h, d, s;
    unsigned int fw, fh, fd, fs;
    float dl;
  };
  // The rows vary the field's width, height, depth and channels one at a time, then pair an empty
  // image or field with a filled one. The last two also have a negative step, which by itself
  // would return quietly, so the shape must be tested first.
  const row rows[] = {
      {5, 4, 1, 2, 5, 4, 1, 4, 0.8f},  {5, 4, 1, 2, 4, 4, 1, 3, 0.8f},  {5, 4, 1, 2, 5, 5, 1, 3, 0.8f},
      {5, 4, 3, 1, 5, 4, 1, 6, 0.8f},  {5, 4, 1, 1, 5, 4, 1, 1, 0.8f},  {5, 4, 1, 1, 0, 0, 0, 0, 0.8f},
      {0, 0, 0, 0, 5, 4, 1, 3, 0.8f},  {5, 4, 1, 1, 5, 4, 1, 2, -1.f},  {0, 0, 0, 0, 0, 0, 0, 0, -1.f},
  };
  for (const row &r : rows) {
    Lumo<float> img = unit_varied(r.w, r.h, r.d, r.s, 3);
    const Lumo<float> G(r.fw, r.fh, r.fd, r.fs, 0.5f), before(img);
    // The refusal must be the same for both modes.
    for (const float da : {0.f, 30.f}) {
      const std::string expected =
          prefix(img) + format("blur_anisotropic(): Invalid specified diffusion tensor field (%u,%u,%u,%u,%p).",
                               r.fw, r.fh, r.fd, r.fs, (void *)G._data);
      EXPECT_EQ(message_of<LumoArgumentException>([&] { img.blur_anisotropic(G, 5, r.dl, da); }), expected);
      EXPECT_TRUE(same_values(img, before));
    }
  }
}

TEST(BlurAnisotropicField, EmptyImageOrNegativeStepIsUnchanged) {
  Lumo<float> empty;
  const Lumo<float> no_field;
  // An empty image takes an empty field: the sizes agree, but no spectrum of 3 or 6.
  EXPECT_THROW(empty.blur_anisotropic(no_field, 5), LumoArgumentException);
  Lumo<float> img = unit_varied(9, 7, 1, 2, 4);
  const Lumo<float> before(img), G = swirl_field(9, 7, 1, false);
  for (const float da : {0.f, 30.f}) {
    // The field fits here, so the negative step alone is what leaves the image unchanged.
    img.blur_anisotropic(G, 5, -0.5f, da);
    EXPECT_TRUE(same_values(img, before));
  }
}

TEST(BlurAnisotropicField, LineIntegralsMatchThePlainReference) {
  struct row {
    unsigned int w, h, d, s;
    bool is_3d;
    float amplitude, dl, da, precision;
    unsigned int interpolation;
    bool fast;
  };
  // Beyond ordinary cases, the rows hold a planar field on a volume, a spatial field on a single
  // slice, an image one pixel high, an interpolation of 3 and a negative amplitude: -20 on 11 x 12
  // gives 2.4.
  const row rows[] = {
      {13, 11, 1, 1, false, 3, 0.8f, 30, 2, 0, true},    {13, 11, 1, 3, false, 3, 0.8f, 30, 2, 0, false},
      {12, 10, 1, 2, false, 4, 0.6f, 45, 2, 1, true},    {12, 10, 1, 2, false, 4, 0.6f, 50, 2.5f, 1, false},
      {11, 12, 1, 1, false, 2, 0.7f, 30, 2, 2, false},   {11, 12, 1, 2, false, -20, 0.9f, 72, 1.5f, 3, true},
      {9, 8, 4, 1, false, 3, 0.8f, 60, 2, 1, false},     {7, 6, 5, 2, true, 2, 0.8f, 30, 2, 0, true},
      {8, 7, 6, 1, true, 2, 0.7f, 45, 2, 1, false},      {7, 8, 5, 2, true, 1.5f, 0.8f, 90, 2, 2, false},
      {9, 7, 1, 1, true, 2, 0.8f, 30, 2, 1, true},       {6, 1, 1, 1, false, 3, 0.5f, 30, 2, 1, false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(format("%ux%ux%ux%u %s amplitude %g dl %g da %g precision %g interpolation %u fast %d", r.w, r.h, r.d,
                        r.s, r.is_3d ? "3D" : "2D", r.amplitude, r.dl, r.da, r.precision, r.interpolation, r.fast));
    const Lumo<float> img = unit_varied(r.w, r.h, r.d, r.s, r.w + r.s), G = swirl_field(r.w, r.h, r.d, r.is_3d);
    Lumo<float> out(img);
    out.blur_anisotropic(G, r.amplitude, r.dl, r.da, r.precision, r.interpolation, r.fast);
    EXPECT_TRUE(same_values(out, reference_line_integrals(img, G, r.amplitude, r.dl, r.da, r.precision,
                                                          r.interpolation, r.fast)));
  }
}

TEST(BlurAnisotropicField, LaplaciansMatchThePlainReference) {
  struct row {
    unsigned int w, h, d, s;
    bool is_3d;
    float amplitude, dl;
  };
  // The amplitudes 3.4 and 2.5 both round to 3 steps, and -20 on 10 x 10 gives 2. One image is a
  // single pixel wide, so its x neighbours are both clamped to the pixel itself.
  const row rows[] = {
      {13, 11, 1, 1, false, 1, 0.5f}, {12, 10, 1, 3, false, 3.4f, 0.8f}, {1, 9, 1, 2, false, 2, 1},
      {9, 8, 4, 2, false, 2.5f, 0.7f}, {7, 6, 5, 2, true, 3, 0.8f},      {8, 7, 1, 1, true, 2, 0.6f},
      {10, 10, 1, 1, false, -20, 0.3f},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(format("%ux%ux%ux%u %s amplitude %g dl %g", r.w, r.h, r.d, r.s, r.is_3d ? "3D" : "2D", r.amplitude,
                        r.dl));
    const Lumo<float> img = unit_varied(r.w, r.h, r.d, r.s, 7 + r.h), G = swirl_field(r.w, r.h, r.d, r.is_3d);
    // Zero and a negative da select the same steps.
    for (const float da : {0.f, -3.f}) {
      Lumo<float> out(img);
      out.blur_anisotropic(G, r.amplitude, r.dl, da);
      EXPECT_TRUE(same_values(out, reference_laplacians(img, G, r.amplitude, r.dl)));
    }
  }
}

TEST(BlurAnisotropicField, DirectionSets) {
  using lumo::anisotropic::directions_2d;
  using lumo::anisotropic::directions_3d;
  struct row {
    float da;
    std::vector<double> angles;
  };
  // A da of 400 does not fit into the circle at all: the whole 360 is left over, so the one
  // direction sits at 180.
  const row planar[] = {
      {30, {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330}},
      {50, {5, 55, 105, 155, 205, 255, 305, 355}},
      {400, {180}},
  };
  for (const row &r : planar) {
    const auto set = directions_2d(r.da);
    ASSERT_EQ(set.size(), r.angles.size()) << "da " << r.da;
    for (std::size_t i = 0; i < set.size(); ++i) {
      EXPECT_NEAR(set[i].x, std::cos(r.angles[i] * M_PI / 180), 1e-6) << "da " << r.da << ", direction " << i;
      EXPECT_NEAR(set[i].y, std::sin(r.angles[i] * M_PI / 180), 1e-6) << "da " << r.da << ", direction " << i;
      EXPECT_EQ(set[i].z, 0);
    }
  }
  // 12 directions at latitude 0, 11 at 30, 6 at 60 and one at each of 90, 120, 150 and 180.
  const auto sphere = directions_3d(30);
  // At latitude 30 the longitude step is 30 / 0.866, about 34.6, which gives 11 directions, the
  // last near 346. The total is 12 + 11 + 6 + 4 = 33.
  ASSERT_EQ(sphere.size(), 33u);
  const int per_latitude[] = {12, 11, 6, 1, 1, 1, 1};
  std::size_t i = 0;
  // The index i runs on across latitudes, so this also checks that the directions are ordered by
  // latitude.
  for (int k = 0; k < 7; ++k)
    for (int j = 0; j < per_latitude[k]; ++j, ++i) EXPECT_NEAR(sphere[i].z, std::sin(30 * k * M_PI / 180), 1e-6);
  for (const auto &d : sphere) EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1, 1e-6);
  // Latitude 0 gives four longitudes, 90 and 180 one each.
  EXPECT_EQ(directions_3d(90).size(), 6u);
  // da not a number gives no direction, and the smoothing then leaves the image as it is.
  EXPECT_TRUE(directions_2d(nan_f).empty());
  EXPECT_TRUE(directions_3d(nan_f).empty());
  Lumo<float> img = unit_varied(9, 8, 1, 2, 1);
  const Lumo<float> before(img);
  img.blur_anisotropic(swirl_field(9, 8, 1, false), 3, 0.8f, nan_f);
  EXPECT_TRUE(same_values(img, before));
}

TEST(BlurAnisotropicField, NothingToSmoothLeavesTheImage) {
  const Lumo<float> img = unit_varied(12, 9, 1, 2, 5), G2 = swirl_field(12, 9, 1, false);
  const Lumo<float> vol = unit_varied(6, 5, 4, 1, 6), G3 = swirl_field(6, 5, 4, true);
  for (const unsigned int interpolation : {0U, 1U, 2U})
    for (const bool fast : {true, false}) {
      // Amplitude 0: no Laplacian step runs; every line is its own pixel, up to the division by N.
      for (const auto &pair : {std::make_pair(&img, &G2), std::make_pair(&vol, &G3)}) {
        Lumo<float> out(*pair.first);
        out.blur_anisotropic(*pair.second, 0, 0.8f, 0);
        EXPECT_TRUE(same_values(out, *pair.first));
        // A precision of 2 goes with amplitude 0. The other two go with amplitude 5, where the
        // precision alone makes the line length zero or negative.
        for (const float precision : {2.f, 0.f, -1.f}) {
          out = *pair.first;
          out.blur_anisotropic(*pair.second, precision == 2 ? 0.f : 5.f, 0.8f, 30, precision, interpolation, fast);
          // Averaging equal values over the directions multiplies by a rounded 1/N, hence the
          // tolerance.
          EXPECT_TRUE(near_values(out, *pair.first, 1e-6f));
        }
      }
    }
  // A constant image stays constant: its velocities are 0 and its lines clamp to its one value.
  const Lumo<float> flat(11, 10, 1, 3, 0.3f);
  // For the lines, minimum and maximum of a constant image coincide, so the final clamp removes
  // the rounding and an exact result can be expected.
  for (const float da : {0.f, 30.f}) {
    Lumo<float> out(flat);
    out.blur_anisotropic(swirl_field(11, 10, 1, false), 6, 0.8f, da, 2, 1, false);
    EXPECT_TRUE(same_values(out, flat));
  }
}

TEST(BlurAnisotropicField, OneLaplacianStepAndZeroVelocity) {
  // A spike under the identity tensor: velocity -4 at the spike and 1 at its four neighbours, so
  // one step of dl 1 moves the spike by exactly 1 and its neighbours by 1/4.
  Lumo<float> img(5, 5, 1, 1, 0.f);
  img(2, 2) = 1;
  // One tensor with channels (1, 0, 1), spread unchanged over the image's size.
  const Lumo<float> identity = values<float>(1, 1, 1, 3, {1, 0, 1}).get_resize(5, 5, 1, 3, 1);
  Lumo<float> out(img);
  out.blur_anisotropic(identity, 1, 1, 0);
  EXPECT_EQ(out(2, 2), 0);
  EXPECT_EQ(out(1, 2), 0.25f);
  EXPECT_EQ(out(2, 3), 0.25f);
  // Diagonal neighbours are weighed only by the xy channel, which is 0 here.
  EXPECT_EQ(out(1, 1), 0);
  // A sum of a function of x and one of y has no cross second difference, borders included.
  Lumo<float> ramp(7, 6, 1, 1);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 7; ++x) ramp(x, y) = (float)(x * x + 3 * y);
  const Lumo<float> cross = values<float>(1, 1, 1, 3, {0, 1, 0}).get_resize(7, 6, 1, 3, 1);
  // The four diagonal terms of f(x) + g(y) cancel pairwise, so the largest velocity is 0 and no
  // update is applied.
  out = ramp;
  out.blur_anisotropic(cross, 4, 1, 0);
  EXPECT_TRUE(same_values(out, ramp));
}

TEST(BlurAnisotropicField, PercentageAmplitude) {
  // -10 on a 200 x 100 image is 20: twenty Laplacian steps, or s = sqrt(40) for the lines.
  const Lumo<float> img = unit_varied(200, 100, 1, 1, 8), G = swirl_field(200, 100, 1, false);
  for (const float da : {0.f, 45.f}) {
    Lumo<float> a(img), b(img);
    a.blur_anisotropic(G, -10, 0.8f, da, 1);
    b.blur_anisotropic(G, 20, 0.8f, da, 1);
    EXPECT_TRUE(same_values(a, b));
  }
}

TEST(BlurAnisotropicField, LinesThroughNonFiniteTensorsStop) {
  // Steps of NaN or infinite length end the lines that take them, and lines of infinite length
  // (tensors of infinite norm) their first sample; the result is the reference's, and nothing is
  // read outside the images (the sanitizer build checks that).
  for (const bool is_3d : {false, true}) {
    // More than one slice in the spatial case lets bad steps also point along z.
    const unsigned int d = is_3d ? 4 : 1;
    const Lumo<float> img = unit_varied(11, 9, d, 2, 2);
    Lumo<float> G = swirl_field(11, 9, d, is_3d);
    const float specials[] = {nan_f, inf_f, -inf_f, 1e30f, -1e30f};
    // Dividing by 17 before the remainder takes the five special values in turn. The finite 1e30
    // matters as well: its square overflows a float, so the norm becomes infinite although the
    // tensor is not.
    for (std::uint64_t k = 3; k < G.size(); k += 17) G[k] = specials[(k / 17) % 5];
    for (const unsigned int interpolation : {0U, 1U, 2U})
      for (const bool fast : {true, false}) {
        SCOPED_TRACE(format("%s, interpolation %u, fast %d", is_3d ? "3D" : "2D", interpolation, fast));
        Lumo<float> out(img);
        out.blur_anisotropic(G, 3, 0.8f, 45, 2, interpolation, fast);
        EXPECT_TRUE(same_values(out, reference_line_integrals(img, G, 3, 0.8f, 45, 2, interpolation, fast)));
      }
    Lumo<float> out(img);
    out.blur_anisotropic(G, 2, 0.5f, 0);  // the Laplacian steps read no position from the field
    EXPECT_TRUE(same_values(out, reference_laplacians(img, G, 2, 0.5f)));
  }
}

TEST(BlurAnisotropicField, NonFiniteValuesAndTinyAmplitudes) {
  Lumo<float> img = unit_varied(10, 9, 1, 1, 3);
  img(4, 4) = nan_f;
  img(7, 2) = inf_f;
  const Lumo<float> G = swirl_field(10, 9, 1, false);
  // The bad pixels are in the image here and the field is finite, so they spread through the
  // samples, not through the positions.
  for (const unsigned int interpolation : {0U, 1U}) {
    Lumo<float> out(img);
    out.blur_anisotropic(G, 2, 0.8f, 30, 2, interpolation, false);
    EXPECT_TRUE(same_values(out, reference_line_integrals(img, G, 2, 0.8f, 30, 2, interpolation, false)));
  }
  // An amplitude so small that 1/(2 sigma^2) overflows: each pixel's own sample still weighs 1.
  const Lumo<float> clean = unit_varied(10, 9, 1, 2, 4);
  Lumo<float> out(clean);
  // Sigma squared is about 2e-40 at full tensor strength, so 0.5 divided by it exceeds the float
  // range. At distance 0 the exponent would be 0 times infinity, which is NaN, so the first weight
  // cannot come from that product alone.
  out.blur_anisotropic(G, 1e-40f, 0.8f, 30, 2, 1, false);
  EXPECT_TRUE(near_values(out, clean, 1e-6f));
}

TEST(BlurAnisotropicField, ZeroStepTakesTheFirstSampleOnly) {
  // Neither the arc length nor the position moves: each line is its pixel's own sample.
  for (const bool is_3d : {false, true}) {
    const unsigned int d = is_3d ? 3 : 1;
    const Lumo<float> img = unit_varied(9, 8, d, 2, 9), G = swirl_field(9, 8, d, is_3d);
    for (const unsigned int interpolation : {0U, 1U, 2U}) {
      Lumo<float> out(img);
      // The amplitude of 10 asks for long lines, so it is the zero step that ends them.
      out.blur_anisotropic(G, 10, 0, 30, 2, interpolation, false);
      EXPECT_TRUE(near_values(out, img, 1e-6f));
    }
  }
}

TEST(BlurAnisotropicField, PlanarFieldOnVolumeSmoothsEachSliceWithItsOwnTensors) {
  const unsigned int W = 10, H = 9, D = 3;
  Lumo<float> vol = unit_varied(W, H, D, 2, 5);
  // Every slice holds the volume's extremes, so a slice alone clamps its lines to the same range.
  for (unsigned int z = 0; z < D; ++z)
    for (unsigned int c = 0; c < 2; ++c) vol(0, 0, z, c) = -1, vol(W - 1, H - 1, z, c) = 1;
  // The tensors turn with z, so reading a neighbouring slice's tensors would change the result.
  const Lumo<float> G = swirl_field(W, H, D, false);
  for (const unsigned int interpolation : {0U, 1U, 2U}) {
    SCOPED_TRACE(format("interpolation %u", interpolation));
    Lumo<float> out(vol);
    out.blur_anisotropic(G, 3, 0.8f, 30, 2, interpolation, false);
    for (unsigned int z = 0; z < D; ++z) {
      Lumo<float> slice = vol.get_crop(0, 0, z, 0, W - 1, H - 1, z, 1, 0);
      // The slice's field is cropped at the same z with its channels 0 to 2. The slice alone must
      // give what the volume gave there.
      slice.blur_anisotropic(G.get_crop(0, 0, z, 0, W - 1, H - 1, z, 2, 0), 3, 0.8f, 30, 2, interpolation, false);
      EXPECT_TRUE(same_values(out.get_crop(0, 0, z, 0, W - 1, H - 1, z, 1, 0), slice)) << "slice " << z;
    }
  }
  // The Laplacian steps share one largest velocity over the volume: each slice reads its own
  // tensors in the reference.
  Lumo<float> out(vol);
  out.blur_anisotropic(G, 3, 0.8f, 0);
  EXPECT_TRUE(same_values(out, reference_laplacians(vol, G, 3, 0.8f)));
  // Volumes of one slice repeated take the same steps in every slice.
  Lumo<float> repeated = vol.get_crop(0, 0, 0, 0, W - 1, H - 1, 0, 1, 0), single(repeated);
  // The crop reaches to z = 2 from an image of one slice, and the last argument of 1 repeats that
  // slice in the added depth.
  repeated = repeated.get_crop(0, 0, 0, 0, W - 1, H - 1, 2, 1, 1);
  const Lumo<float> field = G.get_crop(0, 0, 0, 0, W - 1, H - 1, 0, 2, 0);
  // Identical slices have the same largest velocity as one slice alone, so the scaling of the
  // steps agrees too.
  repeated.blur_anisotropic(field.get_crop(0, 0, 0, 0, W - 1, H - 1, 2, 2, 1), 3, 0.8f, 0);
  single.blur_anisotropic(field, 3, 0.8f, 0);
  for (unsigned int z = 0; z < 3; ++z)
    EXPECT_TRUE(same_values(repeated.get_crop(0, 0, z, 0, W - 1, H - 1, z, 1, 0), single)) << "slice " << z;
}

TEST(BlurAnisotropicField, IterationCountSaturates) {
  using lumo::anisotropic::iteration_count;
  // 4294967040 is the largest float below 2^32 and is still converted exactly. The next float is
  // 2^32 itself, which saturates. NaN and negative infinity count as no steps.
  const std::pair<float, unsigned int> rows[] = {
      {0, 0},          {0.49f, 0},        {0.5f, 1},        {2.5f, 3},    {1e9f, 1000000000U},
      {4294967040.f, 4294967040U}, {4294967296.f, UINT_MAX}, {1e30f, UINT_MAX}, {inf_f, UINT_MAX}, {nan_f, 0},
      {-inf_f, 0},
  };
  for (const auto &r : rows) EXPECT_EQ(iteration_count(r.first), r.second) << r.first;
  // A count beyond 32 bits runs (until the abort), never converted out of range.
  abort_guard aborted(true);
  Lumo<float> img = unit_varied(6, 5, 1, 1, 2);
  const Lumo<float> before(img);
  // As a percentage of 6 pixels, -1e30 still resolves to about 6e28, far beyond 32 bits.
  for (const float amplitude : {1e30f, -1e30f, inf_f}) {
    EXPECT_THROW(img.blur_anisotropic(swirl_field(6, 5, 1, false), amplitude, 0.5f, 0), LumoAbortException);
    // The exception must leave no partial step behind.
    EXPECT_TRUE(same_values(img, before));
  }
}

TEST(BlurAnisotropicField, AbortLeavesTheImageUnchanged) {
  abort_guard aborted(true);
  for (const bool is_3d : {false, true}) {
    const unsigned int d = is_3d ? 3 : 1;
    Lumo<float> img = unit_varied(8, 7, d, 2, 3);
    const Lumo<float> before(img), G = swirl_field(8, 7, d, is_3d);
    // Both modes have to notice the flag and throw before the image is changed.
    for (const float da : {0.f, 30.f}) {
      EXPECT_THROW(img.blur_anisotropic(G, 3, 0.8f, da), LumoAbortException);
      EXPECT_TRUE(same_values(img, before));
    }
    // Nothing to do still ends with the abort test.
    EXPECT_THROW(img.blur_anisotropic(G, 0, 0.8f, 0), LumoAbortException);
  }
}
