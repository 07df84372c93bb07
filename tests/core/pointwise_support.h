// Helpers of the pointwise tests: deterministic samples, exact comparison, parallel settings.
#pragma once

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>

#include "lumo/lumo.h"
#include "support/test_helpers.h"

namespace pointwise_test {

using namespace lumo_library;

typedef testing::Types<bool, char, unsigned char, short, unsigned short, int, unsigned int, long, unsigned long,
                       float, double>
    PixelTypes;

// Values from a small linear congruential sequence, in [lo, hi]; floating values step by 1/8 so
// every sum and product of the tests is exact or plainly rounded.
template<typename T>
Lumo<T> sample(unsigned int w, unsigned int h, unsigned int d, unsigned int s, double lo, double hi,
               unsigned int seed = 1, bool nonzero = false) {
  Lumo<T> img(w, h, d, s);
  std::uint64_t state = seed * 2654435761ULL + 1;
  for (std::uint64_t i = 0; i < img.size(); ++i) {
    double v;
    do {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      const double u = (double)(state >> 11) / 9007199254740992.0;
      if (std::is_same<T, bool>::value) v = u < 0.5 ? 0 : 1;
      else if (std::is_floating_point<T>::value) v = lo + std::floor(u * (hi - lo) * 8) / 8;
      else v = std::floor(lo + u * (hi - lo + 1));
      if (v > hi) v = hi;
    } while (nonzero && v == 0);
    img[i] = (T)v;
  }
  return img;
}

// The range the samples of T are drawn from: small enough that no integer sum overflows.
template<typename T> double sample_lo() { return std::is_signed<T>::value ? -50 : 0; }
template<typename T> double sample_hi() { return std::is_same<T, bool>::value ? 1 : 50; }

// Equal bit for bit (so -0 differs from 0), any NaN matching any NaN.
template<typename T> bool same_bits(const T a, const T b) {
  if constexpr (std::is_floating_point<T>::value)
    if (std::isnan(a) && std::isnan(b)) return true;
  return !std::memcmp(&a, &b, sizeof(T));
}

template<typename T> bool same_image(const Lumo<T> &a, const Lumo<T> &b) {
  return a.is_sameXYZC(b) && (a.is_empty() || !std::memcmp(a.data(), b.data(), a.size() * sizeof(T)));
}

template<typename T> std::string show(const T v) {
  if constexpr (std::is_floating_point<T>::value) {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%.9g", (double)v);
    return buf;
  } else {
    return std::to_string((long long)v);
  }
}

// Expects got[i] == ref(i) bit for bit; reports the first difference only.
template<typename T, typename R>
void expect_values(const char *what, const Lumo<T> &got, const R &ref) {
  for (std::uint64_t i = 0; i < got.size(); ++i) {
    const T expected = ref(i);
    if (!same_bits(got[i], expected)) {
      ADD_FAILURE() << what << " on Lumo<" << Lumo<T>::pixel_type() << ">: value " << i << " is " << show(got[i])
                    << ", expected " << show(expected);
      return;
    }
  }
}

// Bit-by-bit rotation of the low `bits` bits of u, by one bit at a time.
inline std::uint64_t rotate_bits(std::uint64_t u, unsigned int n, unsigned int bits, bool left) {
  const std::uint64_t mask = bits == 64 ? ~0ULL : (1ULL << bits) - 1;
  u &= mask;
  for (unsigned int k = 0; k < n % bits; ++k)
    u = left ? ((u << 1) | (u >> (bits - 1))) & mask : ((u >> 1) | ((u & 1) << (bits - 1))) & mask;
  return u;
}

// What a shift or rotation of v gives, told with plain arithmetic on the truncated value.
template<typename T> T shifted(const T v, unsigned int n, bool left) {
  const double x = std::trunc((double)v), f = std::ldexp(1.0, (int)n);
  return lumo::value_cast<T>((left ? x * f : std::floor(x / f)) + 0.0);  // integers have no -0
}
template<typename T> T rotated(const T v, unsigned int n, bool left) {
  if constexpr (std::is_same<T, bool>::value) return v;
  else if constexpr (std::is_floating_point<T>::value)  // values of the sweep are in [0, 2^31)
    return (T)(std::int32_t)rotate_bits((std::uint64_t)v, n, 32, left);
  else return (T)rotate_bits((std::uint64_t)v, n, 8 * sizeof(T), left);
}

using lumo_test::parallel_settings;

// Under every parallel setting, op applied to a copy of img gives exactly `expected`.
template<typename T, typename Op>
void expect_same_in_every_setting(const Lumo<T> &img, const Lumo<T> &expected, const Op &op) {
  parallel_settings settings;
  settings.each([&] {
    Lumo<T> got(img, false);
    op(got);
    EXPECT_TRUE(same_image(got, expected));
  });
}

}  // namespace pointwise_test
