// Helpers shared by the extrema, statistics and sorting tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

#include "lumo/lumo.h"

namespace stats_test {

using namespace lumo_library;

using PixelTypes = ::testing::Types<bool, char, unsigned char, short, unsigned short, int, unsigned int, long,
                                    unsigned long, float, double>;

// Values spread over a good part of the type's range; `spread` small gives many ties.
template<typename T>
T random_value(std::mt19937_64 &rng, double spread = 1) {
  if constexpr (std::is_same<T, bool>::value) {
    return (rng() & 1) != 0;
  } else if constexpr (std::is_floating_point<T>::value) {
    std::uniform_real_distribution<double> d(-1000 * spread, 1000 * spread);
    return (T)d(rng);
  } else {
    const double lo = std::is_signed<T>::value ? (double)std::numeric_limits<T>::min() : 0.0;
    const double hi = (double)std::numeric_limits<T>::max();
    // Keep 64-bit values where a double holds them exactly.
    const double span = std::min(hi - lo, 9.0e15) * std::min(spread, 1.0);
    const double base = std::is_signed<T>::value ? -span / 2 : 0.0;
    std::uniform_real_distribution<double> d(base, base + span);
    return (T)(std::int64_t)d(rng);
  }
}

template<typename T>
Lumo<T> random_image(unsigned int w, unsigned int h, unsigned int d, unsigned int s, std::uint64_t seed,
                     double spread = 1) {
  std::mt19937_64 rng(seed);
  Lumo<T> img(w, h, d, s);
  for (T &v : img) v = random_value<T>(rng, spread);
  return img;
}

// Runs f and returns the message of the exception of type E it throws ("" if none).
template<typename E>
std::string message_of(const std::function<void()> &f) {
  lumo::silent_exceptions quiet;
  try {
    f();
  } catch (const E &e) {
    return e.what();
  }
  return "";
}

// Runs f under 1, 3 and 8 threads and parallel modes 0, 1 and 2; returns the results in that order.
template<typename R>
std::vector<R> under_every_parallel_setting(const std::function<R()> &f) {
  std::vector<R> out;
  const int saved_threads = omp_get_max_threads();
  for (int threads : {1, 3, 8})
    for (unsigned int mode : {0u, 1u, 2u}) {
      omp_set_num_threads(threads);
      lumo::_openmp_mode(mode, true);
      out.push_back(f());
    }
  lumo::_openmp_mode(2, true);
  omp_set_num_threads(saved_threads);
  return out;
}

}  // namespace stats_test
