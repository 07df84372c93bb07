// Value operators: clamping to a range, hard and soft thresholding, linear stretching to a range.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>

namespace lumo_library {
namespace {

// Runs kernel(p, n) over contiguous ranges of the values, on all threads from `threshold` values on.
template<typename T, typename K>
void value_pass(Lumo<T> &img, const std::uint64_t threshold, const K &kernel) {
  T *const data = img._data;
  const std::uint64_t n = img.size();
  lumo::parallel_ranges(n, lumo::is_parallel(n >= threshold),
                        [data, &kernel](std::uint64_t begin, std::uint64_t end) { kernel(data + begin, end - begin); });
}

}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::_cut(const T &value_min, const T &value_max) {
  if (is_empty()) return *this;
  // The bounds may be values of this image: both are read before any value changes.
  const T a = std::min(value_min, value_max), b = std::max(value_min, value_max);
  value_pass(*this, 32768, [a, b](T *const p, const std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) {
      const T v = p[i];
      p[i] = !(a <= v) ? a : v > b ? b : v;
    }
  });
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::_threshold(const T &value, const bool soft_threshold, const bool strict_threshold) {
  if (is_empty()) return *this;
  const T t = value;
  if (soft_threshold) {
    if (strict_threshold)
      value_pass(*this, 32768, [t](T *const p, const std::uint64_t n) {
        for (std::uint64_t i = 0; i < n; ++i) {
          const T v = p[i];
          p[i] = v > t ? v - t : v < -t ? v + t : T(0);
        }
      });
    else
      value_pass(*this, 32768, [t](T *const p, const std::uint64_t n) {
        for (std::uint64_t i = 0; i < n; ++i) {
          const T v = p[i];
          p[i] = v >= t ? v - t : v <= -t ? v + t : T(0);
        }
      });
  } else {
    if (strict_threshold)
      value_pass(*this, 65536, [t](T *const p, const std::uint64_t n) {
        for (std::uint64_t i = 0; i < n; ++i) p[i] = p[i] > t ? T(1) : T(0);
      });
    else
      value_pass(*this, 65536, [t](T *const p, const std::uint64_t n) {
        for (std::uint64_t i = 0; i < n; ++i) p[i] = p[i] >= t ? T(1) : T(0);
      });
  }
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::_normalize(const T &min_value, const T &max_value) {
  if (is_empty()) return *this;
  const T first = min_value, second = max_value;
  T M;
  const T m = min_max(M);
  if (m == M || std::isnan(m) || std::isnan(M)) return fill(first);
  const T a = std::min(first, second), b = std::max(first, second);
  if (m == a && M == b) return *this;
  const T gain = (T(1) / (M - m)) * (b - a);
  // Every value on its own: the split over threads cannot change a result.
  T *const data = _data;
  lumo::parallel_pass<T>(size(), [data, m, gain, a](std::uint64_t begin, std::uint64_t end) {
    for (T *p = data + begin, *const pe = data + end; p < pe; ++p) *p = (*p - m) * gain + a;
  });
  return *this;
}

template Lumo<float> &Lumo<float>::_cut(const float &, const float &);
template Lumo<float> &Lumo<float>::_threshold(const float &, bool, bool);
template Lumo<float> &Lumo<float>::_normalize(const float &, const float &);
template Lumo<double> &Lumo<double>::_normalize(const double &, const double &);

}  // namespace lumo_library
