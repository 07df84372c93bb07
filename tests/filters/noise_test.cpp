// Noise: the five types against a plain loop of single draws, the generator left after them, and the edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

const float nan_f = std::numeric_limits<float>::quiet_NaN(), inf_f = std::numeric_limits<float>::infinity();
const float max_f = std::numeric_limits<float>::max();

template<typename T> bool same_bits(const Lumo<T> &a, const Lumo<T> &b) {
  return a.is_sameXYZC(b) && !std::memcmp(a.data(), b.data(), a.size() * sizeof(T));
}

// A double in float, infinite beyond the float range.
float to_float(const double x) { return std::fabs(x) > max_f ? (float)std::copysign((double)inf_f, x) : (float)x; }

// The noise as described: every value from the last to the first, each draw a locked draw of the
// shared generator, in double where the description says so.
template<typename T>
void reference_noise(Lumo<T> &img, const double sigma, const unsigned int type) {
  if (img.is_empty()) return;
  float a = to_float(sigma);
  if ((a == 0 || std::isnan(a)) && type != 3) return;
  T m = 0, M = 0;
  if (a < 0 || type == 2) {
    m = img.min_max(M);
    if (a < 0) a = a * -0.01f * ((float)M - (float)m);
  }
  ASSERT_LE(type, 4U);
  T low = m, high = M;
  if (m == M) {
    low = std::is_same<T, float>::value ? (T)(m - 1) : (T)0;
    high = std::is_same<T, float>::value ? (T)(M + 1) : (T)255;
  }
  const auto additive = [](double x) -> T {
    if (std::is_same<T, float>::value) {
      if (std::isnan(x) || x < -max_f) return (T)-max_f;
      return x > max_f ? (T)max_f : (T)x;
    }
    float f = to_float(x);
    f = std::isnan(f) || f < 0 ? 0 : f > 255 ? 255 : f;
    return (T)(int)f;
  };
  for (std::uint64_t off = img.size(); off-- > 0;) {
    T &v = img[off];
    switch (type) {
      case 0: v = additive((double)v + (double)a * lumo::grand()); break;
      case 1: v = additive((double)v + (double)a * (2.0 * lumo::_rand() / 16777215 - 1)); break;
      case 2:
        if (100.0 * lumo::_rand() / 16777215 < std::fabs(a)) v = lumo::_rand() / 16777215.0 < 0.5 ? high : low;
        break;
      case 3: {
        const double z = (double)v;
        if (std::isnan(z)) break;
        double count = 0;
        if (z <= 1e-10) count = 0;
        else if (z > 100) {
          const double g = lumo::grand();
          count = std::isinf(z) ? 4294967295.0 : std::min(std::floor(z + std::sqrt(z) * g), 4294967295.0);
        }
        else {
          const double y = std::exp(-z);
          double p = 1;
          unsigned int k = 0;
          do {
            p = p * lumo::_rand() / 16777215;
            ++k;
          } while (p >= y);
          count = k - 1;
        }
        if (std::is_same<T, float>::value) v = (T)(float)count;
        else v = (T)((unsigned int)count & 255);
        break;
      }
      default: {
        const float h = (float)v * 0.70710677f;
        const double g1 = lumo::grand(), g2 = lumo::grand();
        const float re = to_float((double)h + (double)a * g1), im = to_float((double)h + (double)a * g2);
        const float n2 = re * re + im * im;
        if (std::is_same<T, float>::value) v = (T)std::sqrt(n2);
        else v = n2 > 65025 ? (T)255 : (T)(int)std::sqrt(n2);
      }
    }
  }
}

// Runs f from a fixed generator state; returns the next draw after it (which tells the state left).
template<typename F> unsigned int from_seed(const unsigned int seed, F &&f) {
  lumo::_rand(seed, true);
  f();
  return lumo::_rand();
}

// Float values for every type: negatives, tiny and zero means, small and large ones, huge ones.
Lumo<float> float_fixture(unsigned int w, unsigned int h, unsigned int d, unsigned int s) {
  Lumo<float> img = varied<float>(w, h, d, s, w * 31 + h);
  const float specials[] = {-5.f, 0.f, 1e-11f, 1e-10f, 2e-10f, 0.5f, 99.9f, 100.f, 100.5f, 255.f, 1e6f, 5e9f, 1e30f};
  for (std::uint64_t k = 0; k < img.size(); ++k) {
    if (k % 5 == 0) img[k] = specials[(k / 5) % 13];
    else if (k % 5 == 1) img[k] = std::fabs(img[k]) / 10;  // Poisson means up to 100 loop over draws
  }
  return img;
}

struct noise_case {
  double sigma;
  unsigned int type;
};
const noise_case noise_cases[] = {
    {10, 0}, {-10, 0}, {1e30, 0}, {7.5, 1}, {-3, 1}, {1e300, 1}, {5, 2},   {-2, 2},
    {150, 2}, {0, 3},  {40, 3},   {12, 4},  {-10, 4}, {0.25, 4}, {1e38, 4},
};

template<typename T>
void expect_as_reference(const Lumo<T> &input, const noise_case &c) {
  SCOPED_TRACE("sigma " + std::to_string(c.sigma) + ", type " + std::to_string(c.type) + ", " +
               std::to_string(input.width()) + "x" + std::to_string(input.height()) + "x" +
               std::to_string(input.depth()) + "x" + std::to_string(input.spectrum()));
  Lumo<T> ours(input, false), theirs(input, false);
  const unsigned int after_ours = from_seed(1234567, [&] { ours.noise(c.sigma, c.type); });
  const unsigned int after_theirs = from_seed(1234567, [&] { reference_noise(theirs, c.sigma, c.type); });
  EXPECT_TRUE(same_bits(ours, theirs));
  EXPECT_EQ(after_ours, after_theirs);
}

}  // namespace

TEST(Noise, EveryTypeMatchesSingleDrawsInVisitingOrder) {
  // Small odd and even sizes, 2D and 3D, every case.
  const unsigned int sizes[][4] = {{1, 1, 1, 1}, {7, 5, 1, 3}, {6, 4, 3, 2}, {16, 8, 1, 1}};
  for (const auto &z : sizes) {
    const Lumo<float> f = float_fixture(z[0], z[1], z[2], z[3]);
    const Lumo<unsigned char> u = varied<unsigned char>(z[0], z[1], z[2], z[3], 5);
    for (const noise_case &c : noise_cases) {
      expect_as_reference(f, c);
      expect_as_reference(u, c);
    }
  }
  // Sizes whose draws span many blocks, on several threads, one case per type and a percentage.
  const noise_case large_cases[] = {{10, 0}, {-3, 1}, {5, 2}, {150, 2}, {0, 3}, {12, 4}};
  const Lumo<float> f = float_fixture(331, 217, 1, 1);
  const Lumo<unsigned char> u = varied<unsigned char>(97, 61, 5, 3, 5);
  for (const noise_case &c : large_cases) {
    expect_as_reference(f, c);
    expect_as_reference(u, c);
  }
}

TEST(Noise, SameValuesAndGeneratorStateForEveryThreadCount) {
  const Lumo<float> f = float_fixture(403, 301, 1, 1);
  const Lumo<unsigned char> u = varied<unsigned char>(257, 129, 3, 1, 9);
  Lumo<float> f_ref[5];
  Lumo<unsigned char> u_ref[5];
  unsigned int f_after[5], u_after[5];
  for (unsigned int t = 0; t < 5; ++t) {
    f_ref[t].assign(f);
    u_ref[t].assign(u);
    f_after[t] = from_seed(77, [&] { reference_noise(f_ref[t], 9, t); });
    u_after[t] = from_seed(77, [&] { reference_noise(u_ref[t], 9, t); });
  }
  parallel_settings settings;
  settings.each([&] {
    for (unsigned int t = 0; t < 5; ++t) {
      Lumo<float> fo(f, false);
      Lumo<unsigned char> uo(u, false);
      EXPECT_EQ(from_seed(77, [&] { fo.noise(9, t); }), f_after[t]) << "type " << t;
      EXPECT_EQ(from_seed(77, [&] { uo.noise(9, t); }), u_after[t]) << "type " << t;
      EXPECT_TRUE(same_bits(fo, f_ref[t])) << "type " << t;
      EXPECT_TRUE(same_bits(uo, u_ref[t])) << "type " << t;
    }
  });
}

TEST(Noise, ZeroAmplitudeChangesNothingAndDrawsNothingExceptPoisson) {
  const Lumo<float> input = float_fixture(9, 4, 1, 2);
  for (const unsigned int type : {0U, 1U, 2U, 4U, 9U}) {
    for (const double sigma : {0.0, -0.0, (double)nan_f, 1e-60}) {  // 1e-60 is 0 in float
      Lumo<float> img(input, false);
      lumo::_rand(42, true);
      img.noise(sigma, type);
      const unsigned int after = lumo::_rand();
      EXPECT_TRUE(same_bits(img, input)) << "type " << type;
      EXPECT_EQ(after, from_seed(42, [] {})) << "type " << type;
    }
  }
  // Poisson ignores the amplitude and always applies.
  Lumo<float> poisson(input, false), expected(input, false);
  const unsigned int after = from_seed(42, [&] { poisson.noise(0, 3); });
  EXPECT_EQ(after, from_seed(42, [&] { reference_noise(expected, 0, 3); }));
  EXPECT_TRUE(same_bits(poisson, expected));
  EXPECT_FALSE(same_bits(poisson, input));
}

TEST(Noise, NegativeAmplitudeIsAPercentageOfTheValueRange) {
  Lumo<float> img(40, 30, 1, 1);
  for (std::uint64_t k = 0; k < img.size(); ++k) img[k] = (float)(k % 201);  // 0 to 200
  Lumo<unsigned char> bytes(img);
  // -10 % of 200, in float.
  const float a = -10.f * -0.01f * 200.f;
  EXPECT_NEAR(a, 20, 1e-5);
  for (const unsigned int type : {0U, 1U, 2U, 4U}) {
    Lumo<float> percent(img, false), absolute(img, false);
    Lumo<unsigned char> bpercent(bytes, false), babsolute(bytes, false);
    from_seed(5, [&] { percent.noise(-10, type); });
    from_seed(5, [&] { absolute.noise(a, type); });
    from_seed(5, [&] { bpercent.noise(-10, type); });
    from_seed(5, [&] { babsolute.noise(a, type); });
    EXPECT_TRUE(same_bits(percent, absolute)) << "type " << type;
    EXPECT_TRUE(same_bits(bpercent, babsolute)) << "type " << type;
    EXPECT_FALSE(same_bits(percent, img)) << "type " << type;
  }
}

TEST(Noise, SaltAndPepperLevels) {
  Lumo<float> img(100, 80, 1, 1);
  for (std::uint64_t k = 0; k < img.size(); ++k) img[k] = (float)(k % 50) + 10;  // 10 to 59
  {
    // Above 100 every value becomes one of the extremes.
    Lumo<float> all(img, false);
    all.noise(150, 2);
    for (const float v : all) EXPECT_TRUE(v == 10 || v == 59) << v;
  }
  {
    // About 5 % replaced.
    Lumo<float> some(img, false);
    some.noise(5, 2);
    std::uint64_t changed = 0;
    for (std::uint64_t k = 0; k < img.size(); ++k) changed += some[k] != img[k];
    EXPECT_GT(changed, img.size() * 3 / 100);
    EXPECT_LT(changed, img.size() * 7 / 100);
  }
  // A constant image: one beyond each side for floats, the type's extremes for bytes.
  Lumo<float> flat(30, 20, 1, 1, 7.f);
  flat.noise(200, 2);
  bool low = false, high = false;
  for (const float v : flat) {
    EXPECT_TRUE(v == 6.f || v == 8.f) << v;
    low |= v == 6.f;
    high |= v == 8.f;
  }
  EXPECT_TRUE(low && high);
  Lumo<unsigned char> bflat(30, 20, 1, 1, (unsigned char)7);
  bflat.noise(200, 2);
  for (const unsigned char v : bflat) EXPECT_TRUE(v == 0 || v == 255) << (int)v;
}

TEST(Noise, PoissonCounts) {
  const Lumo<float> input = values<float>(10, 1, 1, 1, {-3, 0, 1e-10, 3, 50.5, 99, 150, 1e7, 1e12, inf_f});
  Lumo<float> img(input, false);
  img.noise(0, 3);
  for (std::uint64_t k = 0; k < 3; ++k) EXPECT_EQ(img[k], 0.f) << k;
  for (const float v : img) EXPECT_EQ(v, std::floor(v));
  // Near the mean above 100 (the Gaussian approximation), saturated beyond the 32-bit range.
  EXPECT_NEAR(img[6], 150, 10 * std::sqrt(150.));
  EXPECT_NEAR(img[7], 1e7, 10 * std::sqrt(1e7));
  EXPECT_EQ(img[8], 4294967295.f);
  EXPECT_EQ(img[9], 4294967295.f);
  // Bytes keep the count's low 8 bits: means near 255 give counts above it as well.
  Lumo<unsigned char> bytes(400, 1, 1, 1, (unsigned char)255), expected(bytes, false);
  const unsigned int after = from_seed(3, [&] { bytes.noise(0, 3); });
  EXPECT_EQ(after, from_seed(3, [&] { reference_noise(expected, 0, 3); }));
  EXPECT_TRUE(same_bits(bytes, expected));
  bool wrapped = false;
  for (const unsigned char v : bytes) wrapped |= v < 100;
  EXPECT_TRUE(wrapped);
}

TEST(Noise, PoissonKeepsNaNAndEnds) {
  Lumo<float> img = values<float>(4, 1, 1, 1, {2, nan_f, 5, nan_f});
  lumo::_rand(8, true);
  img.noise(0, 3);
  EXPECT_TRUE(std::isnan(img[1]));
  EXPECT_TRUE(std::isnan(img[3]));
  EXPECT_EQ(img[0], std::floor(img[0]));
  EXPECT_EQ(img[2], std::floor(img[2]));
}

TEST(Noise, NonFiniteValuesAndHugeAmplitudes) {
  const Lumo<float> input = values<float>(6, 1, 1, 1, {nan_f, inf_f, -inf_f, 1, -1, 0});
  for (const unsigned int type : {0U, 1U}) {
    Lumo<float> img(input, false);
    img.noise(3, type);
    EXPECT_EQ(img[0], -max_f);
    EXPECT_EQ(img[1], max_f);
    EXPECT_EQ(img[2], -max_f);
    Lumo<float> huge(input, false);
    huge.noise(1e300, type);  // an infinite amplitude: every value clamped to the float range
    for (std::uint64_t k = 0; k < huge.size(); ++k) EXPECT_EQ(std::fabs(huge[k]), max_f) << type << " " << k;
  }
  // Rician: never negative on floats, saturated on bytes.
  Lumo<float> rice = varied<float>(50, 40, 1, 1);
  rice.noise(30, 4);
  for (const float v : rice) EXPECT_GE(v, 0.f);
  Lumo<unsigned char> brice(50, 40, 1, 1, (unsigned char)250);
  brice.noise(1e6, 4);
  for (const unsigned char v : brice) EXPECT_EQ(v, 255);
}

TEST(Noise, EmptyImagesAndTheTypeError) {
  Lumo<float> empty;
  EXPECT_NO_THROW(empty.noise(10, 7));
  EXPECT_TRUE(empty.is_empty());

  Lumo<float> img = values<float>(3, 2, 1, 1, {0, 1, 2, 3, 4, 5});
  const Lumo<float> before(img, false);
  for (const double sigma : {10.0, -10.0}) {
    EXPECT_EQ(message_of<LumoArgumentException>([&] { img.noise(sigma, 5); }),
              prefix(img) + "noise(): Invalid specified noise type 5 (should be { 0=gaussian | 1=uniform | "
                            "2=salt&Pepper | 3=poisson }).");
    EXPECT_TRUE(same_bits(img, before));
  }
  Lumo<unsigned char> bytes(2, 2, 1, 1, (unsigned char)1);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { bytes.noise(1, 4294967295U); }),
            prefix(bytes) + "noise(): Invalid specified noise type -1 (should be { 0=gaussian | 1=uniform | "
                            "2=salt&Pepper | 3=poisson }).");
}
