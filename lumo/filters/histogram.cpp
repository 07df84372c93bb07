// Quantization to uniform levels, histograms over an interval, and equalization through them.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lumo_library {
namespace {

// Above this many values a histogram is counted per thread and the counts added; a histogram of
// more bins than this is counted on one thread, as each thread would need its own copy.
constexpr std::uint64_t parallel_histogram_values = 1048576;
constexpr unsigned int parallel_histogram_bins = 65536;

// Adds the bins of values [0, n) of p to counts: values in [lo, hi], hi in the last bin. A bin
// that rounding puts past the last one is the last one.
template<typename T>
void count_values(const T *const p, const std::uint64_t n, const unsigned int nb, const T lo, const T hi,
                  const double scale, unsigned long *const counts) {
  for (std::uint64_t i = 0; i < n; ++i) {
    const T v = p[i];
    if (!(v >= lo && v <= hi)) continue;
    unsigned int bin = nb - 1;
    if (v != hi) {
      const double x = ((double)v - (double)lo) * scale;
      if (x < (double)(nb - 1)) bin = (unsigned int)x;
    }
    ++counts[bin];
  }
}

}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::_quantize(const unsigned int nb_levels, const bool keep_range) {
  if (!nb_levels)
    throw LumoArgumentException(LUMO_INSTANCE "quantize(): Invalid quantization request with 0 values.",
                                lumo_instance);
  if (is_empty()) return *this;
  T M;
  const T m = min_max(M), range = M - m;
  if (!(range > 0)) return *this;
  const T scale = (T(1) / range) * (T)nb_levels, step = (T(1) / (T)nb_levels) * range;
  const unsigned int last = nb_levels - 1;
  T *const data = _data;
  const std::uint64_t n = size();
  lumo::parallel_ranges(n, lumo::is_parallel(n >= 32768), [=](std::uint64_t begin, std::uint64_t end) {
    for (T *p = data + begin, *const pe = data + end; p < pe; ++p) {
      // A NaN value takes level 0 (a NaN has no integer part).
      const unsigned int k = std::min(lumo::value_cast<unsigned int>((*p - m) * scale), last);
      *p = keep_range ? (T)k * step + m : (T)k;
    }
  });
  return *this;
}

template<typename T>
Lumo<unsigned long> Lumo<T>::_get_histogram(const unsigned int nb_levels, const T &min_value,
                                            const T &max_value) const {
  if (!nb_levels || is_empty()) return Lumo<unsigned long>();
  const T lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  const double scale = (double)nb_levels / ((double)hi - (double)lo);
  Lumo<unsigned long> res(nb_levels, 1, 1, 1, 0UL);
  const std::uint64_t n = size();
  const T *const data = _data;
  if (!lumo::is_parallel(n >= parallel_histogram_values && nb_levels <= parallel_histogram_bins)) {
    count_values(data, n, nb_levels, lo, hi, scale, res._data);
    return res;
  }
  // Counts add up the same in any order, so the per-thread histograms give the serial counts.
  const unsigned int threads = (unsigned int)omp_get_max_threads();
  std::vector<unsigned long> partial((std::size_t)threads * nb_levels, 0UL);
  lumo::parallel_ranges(n, true, [&](std::uint64_t begin, std::uint64_t end) {
    const unsigned int t = (unsigned int)omp_get_thread_num();
    count_values(data + begin, end - begin, nb_levels, lo, hi, scale, partial.data() + (std::size_t)t * nb_levels);
  });
  for (unsigned int t = 0; t < threads; ++t)
    for (unsigned int k = 0; k < nb_levels; ++k) res[k] += partial[(std::size_t)t * nb_levels + k];
  return res;
}

template<typename T>
Lumo<T> &Lumo<T>::_equalize(const unsigned int nb_levels, const T &min_value, const T &max_value) {
  if (!nb_levels || is_empty()) return *this;
  const T lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  Lumo<unsigned long> cumulative = _get_histogram(nb_levels, lo, hi);
  for (unsigned int k = 1; k < nb_levels; ++k) cumulative[k] += cumulative[k - 1];
  const unsigned long total = cumulative[nb_levels - 1] ? cumulative[nb_levels - 1] : 1UL;
  const T range = hi - lo, gain = range * (T(1) / (T)total);
  const double steps = (double)(nb_levels - 1), limit = (double)nb_levels;
  const unsigned long *const counts = cumulative._data;
  T *const data = _data;
  const std::uint64_t n = size();
  lumo::parallel_ranges(n, lumo::is_parallel(n >= 1048576), [=](std::uint64_t begin, std::uint64_t end) {
    for (T *p = data + begin, *const pe = data + end; p < pe; ++p) {
      const double q = (double)(*p - lo) * steps / (double)range;
      // Truncation toward zero: quotients in (-1, nb) give the indices 0 to nb - 1; any other
      // quotient, an infinite or undefined one included, leaves the value as it is.
      if (q > -1 && q < limit) *p = (T)counts[(unsigned int)q] * gain + lo;
    }
  });
  return *this;
}

template Lumo<float> &Lumo<float>::_quantize(unsigned int, bool);
template Lumo<unsigned long> Lumo<float>::_get_histogram(unsigned int, const float &, const float &) const;
template Lumo<float> &Lumo<float>::_equalize(unsigned int, const float &, const float &);

}  // namespace lumo_library
