// Extrema, the statistics vector and the variance estimators.
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "lumo/core/cpu_features.h"
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

// The statistics pass splits the values into blocks that depend on the count alone, and each
// block spreads its sums over a fixed number of lanes; the partial results are merged in
// block order. So the sums come out the same whatever the thread count or parallel mode, and
// the lanes keep the inner loop free of a single long dependency chain.
constexpr unsigned int stats_lanes = 8;
constexpr std::uint64_t stats_sub_block = 256;  // a multiple of stats_lanes
constexpr std::uint64_t stats_block_min = 65536;
constexpr std::uint64_t stats_blocks_max = 256;
constexpr std::uint64_t stats_parallel_min = 131072;

template<typename T>
struct stats_partial {
  T vmin, vmax;
  std::uint64_t omin, omax;
  double s, s2, p;
};

// The lane loop of stats_scan for float and double on processors with AVX2: the compiler does
// not combine the mixed float/double lanes by itself. Lane j still takes the values at
// positions j mod 8 and each lane adds and multiplies in the same order (no fused
// multiply-add), so the results are the same bits as the plain loop's. Returns the count done.
#if defined(__x86_64__) && defined(__GNUC__)
#define LUMO_STATS_AVX2 1

template<typename T>
__attribute__((target("avx2"))) std::uint64_t stats_lanes_avx2(const T *const q, const std::uint64_t len,
                                                               double *const s, double *const s2, double *const p,
                                                               T *const lmin, T *const lmax) {
  __m256d S0 = _mm256_loadu_pd(s), S1 = _mm256_loadu_pd(s + 4);
  __m256d Q0 = _mm256_loadu_pd(s2), Q1 = _mm256_loadu_pd(s2 + 4);
  __m256d P0 = _mm256_loadu_pd(p), P1 = _mm256_loadu_pd(p + 4);
  std::uint64_t k = 0;
  if constexpr (std::is_same<T, float>::value) {
    __m256 m = _mm256_loadu_ps(lmin), M = _mm256_loadu_ps(lmax);
    for (; k + 8 <= len; k += 8) {
      const __m256 v = _mm256_loadu_ps(q + k);
      m = _mm256_min_ps(v, m);  // v < m ? v : m, so a NaN keeps m
      M = _mm256_max_ps(v, M);
      const __m256d d0 = _mm256_cvtps_pd(_mm256_castps256_ps128(v)), d1 = _mm256_cvtps_pd(_mm256_extractf128_ps(v, 1));
      S0 = _mm256_add_pd(S0, d0);
      S1 = _mm256_add_pd(S1, d1);
      Q0 = _mm256_add_pd(Q0, _mm256_mul_pd(d0, d0));
      Q1 = _mm256_add_pd(Q1, _mm256_mul_pd(d1, d1));
      P0 = _mm256_mul_pd(P0, d0);
      P1 = _mm256_mul_pd(P1, d1);
    }
    _mm256_storeu_ps(lmin, m);
    _mm256_storeu_ps(lmax, M);
  } else {
    __m256d m0 = _mm256_loadu_pd(lmin), m1 = _mm256_loadu_pd(lmin + 4);
    __m256d M0 = _mm256_loadu_pd(lmax), M1 = _mm256_loadu_pd(lmax + 4);
    for (; k + 8 <= len; k += 8) {
      const __m256d d0 = _mm256_loadu_pd(q + k), d1 = _mm256_loadu_pd(q + k + 4);
      m0 = _mm256_min_pd(d0, m0);
      m1 = _mm256_min_pd(d1, m1);
      M0 = _mm256_max_pd(d0, M0);
      M1 = _mm256_max_pd(d1, M1);
      S0 = _mm256_add_pd(S0, d0);
      S1 = _mm256_add_pd(S1, d1);
      Q0 = _mm256_add_pd(Q0, _mm256_mul_pd(d0, d0));
      Q1 = _mm256_add_pd(Q1, _mm256_mul_pd(d1, d1));
      P0 = _mm256_mul_pd(P0, d0);
      P1 = _mm256_mul_pd(P1, d1);
    }
    _mm256_storeu_pd(lmin, m0);
    _mm256_storeu_pd(lmin + 4, m1);
    _mm256_storeu_pd(lmax, M0);
    _mm256_storeu_pd(lmax + 4, M1);
  }
  _mm256_storeu_pd(s, S0);
  _mm256_storeu_pd(s + 4, S1);
  _mm256_storeu_pd(s2, Q0);
  _mm256_storeu_pd(s2 + 4, Q1);
  _mm256_storeu_pd(p, P0);
  _mm256_storeu_pd(p + 4, P1);
  return k;
}

#endif

// Scans [begin, end). The extremes start from the value at offset 0, as the serial pass does,
// and follow the strict rule: only a smaller (larger) value replaces the running minimum
// (maximum), so ties keep the lowest offset and a NaN never takes over.
template<typename T>
void stats_scan(const T *const data, const std::uint64_t begin, const std::uint64_t end, stats_partial<T> &r) {
  constexpr unsigned int L = stats_lanes;
  double s[L], s2[L], p[L];
  for (unsigned int j = 0; j < L; ++j) { s[j] = 0; s2[j] = 0; p[j] = 1; }
  T vmin = data[0], vmax = data[0];
  std::uint64_t omin = 0, omax = 0;

  for (std::uint64_t sb = begin; sb < end; sb += stats_sub_block) {
    const std::uint64_t len = std::min(stats_sub_block, end - sb);
    const T *const q = data + sb;
    // Lane extremes only tell whether the sub-block holds a new extreme; the sub-block is then
    // rescanned in order to find its first occurrence.
    T lmin[L], lmax[L];
    for (unsigned int j = 0; j < L; ++j) { lmin[j] = vmin; lmax[j] = vmax; }
    std::uint64_t k = 0;
#ifdef LUMO_STATS_AVX2
    static_assert(stats_lanes == 8, "the vector loop holds eight lanes");
    if constexpr (std::is_same<T, float>::value || std::is_same<T, double>::value)
      if (cpu::has_avx2()) k = stats_lanes_avx2(q, len, s, s2, p, lmin, lmax);
#endif
    for (; k + L <= len; k += L)
      for (unsigned int j = 0; j < L; ++j) {
        const T v = q[k + j];
        const double d = (double)v;
        s[j] += d;
        s2[j] += d * d;
        p[j] *= d;
        lmin[j] = v < lmin[j] ? v : lmin[j];
        lmax[j] = v > lmax[j] ? v : lmax[j];
      }
    for (; k < len; ++k) {
      const unsigned int j = (unsigned int)(k % L);
      const T v = q[k];
      const double d = (double)v;
      s[j] += d;
      s2[j] += d * d;
      p[j] *= d;
      lmin[j] = v < lmin[j] ? v : lmin[j];
      lmax[j] = v > lmax[j] ? v : lmax[j];
    }
    T m = lmin[0], M = lmax[0];
    for (unsigned int j = 1; j < L; ++j) {
      if (lmin[j] < m) m = lmin[j];
      if (lmax[j] > M) M = lmax[j];
    }
    if (m < vmin)
      for (std::uint64_t i = 0; i < len; ++i)
        if (q[i] < vmin) { vmin = q[i]; omin = sb + i; }
    if (M > vmax)
      for (std::uint64_t i = 0; i < len; ++i)
        if (q[i] > vmax) { vmax = q[i]; omax = sb + i; }
  }
  r.vmin = vmin; r.vmax = vmax; r.omin = omin; r.omax = omax;
  r.s = 0; r.s2 = 0; r.p = 1;
  for (unsigned int j = 0; j < L; ++j) { r.s += s[j]; r.s2 += s2[j]; r.p *= p[j]; }
}

// The whole pass over n > 0 values.
template<typename T>
stats_partial<T> stats_pass(const T *const data, const std::uint64_t n, const bool parallel) {
  const std::uint64_t nb = std::max<std::uint64_t>(1, std::min(stats_blocks_max, n / stats_block_min));
  std::array<stats_partial<T>, stats_blocks_max> blocks;
  lumo::parallel_for(nb, parallel, [&](std::uint64_t b) {
    const lumo::static_range range = lumo::static_range::of(n, (unsigned int)b, (unsigned int)nb);
    stats_scan(data, range.begin, range.end, blocks[b]);
  });
  stats_partial<T> r = blocks[0];
  for (std::uint64_t b = 1; b < nb; ++b) {
    const stats_partial<T> &o = blocks[b];
    if (o.vmin < r.vmin) { r.vmin = o.vmin; r.omin = o.omin; }
    if (o.vmax > r.vmax) { r.vmax = o.vmax; r.omax = o.omax; }
    r.s += o.s;
    r.s2 += o.s2;
    r.p *= o.p;
  }
  return r;
}

// A value as the pixel type would hold it: floats round, integers are kept whole, so a square
// or a deviation too large for an integer type is not wrapped.
template<typename T>
inline double as_pixel_value(const double v) {
  if constexpr (std::is_floating_point<T>::value) return (double)lumo::value_cast<T>(v);
  else return v;
}

// The first smallest and the first largest of n >= 1 values.
template<typename T>
std::pair<const T *, const T *> first_extrema(const T *const data, const std::uint64_t n) {
  const T *ptr_min = data, *ptr_max = data;
  T min_value = *data, max_value = *data;
  for (const T *p = data + 1, *const pe = data + n; p < pe; ++p) {
    const T v = *p;
    if (v < min_value) min_value = *(ptr_min = p);
    if (v > max_value) max_value = *(ptr_max = p);
  }
  return {ptr_min, ptr_max};
}

}  // namespace

//--------------------------------------------------------------------
// Extrema.
//--------------------------------------------------------------------
template<typename T>
const T &Lumo<T>::min() const {
  if (is_empty()) throw LumoInstanceException(LUMO_INSTANCE "min(): Empty instance.", lumo_instance);
  const T *ptr_min = _data;
  T min_value = *ptr_min;
  for (const T *p = _data + 1, *const pe = _data + size(); p < pe; ++p)
    if (*p < min_value) min_value = *(ptr_min = p);
  return *ptr_min;
}

template<typename T>
const T &Lumo<T>::max() const {
  if (is_empty()) throw LumoInstanceException(LUMO_INSTANCE "max(): Empty instance.", lumo_instance);
  const T *ptr_max = _data;
  T max_value = *ptr_max;
  for (const T *p = _data + 1, *const pe = _data + size(); p < pe; ++p)
    if (*p > max_value) max_value = *(ptr_max = p);
  return *ptr_max;
}

template<typename T>
template<typename t>
const T &Lumo<T>::min_max(t &max_val) const {
  if (is_empty()) throw LumoInstanceException(LUMO_INSTANCE "min_max(): Empty instance.", lumo_instance);
  const auto extrema = first_extrema(_data, size());
  max_val = lumo::value_cast<t>(*extrema.second);
  return *extrema.first;
}

template<typename T>
template<typename t>
const T &Lumo<T>::max_min(t &min_val) const {
  if (is_empty()) throw LumoInstanceException(LUMO_INSTANCE "max_min(): Empty instance.", lumo_instance);
  const auto extrema = first_extrema(_data, size());
  min_val = lumo::value_cast<t>(*extrema.first);
  return *extrema.second;
}

template<typename T>
template<typename t>
const T &LumoList<T>::max_min(t &min_val) const {
  unsigned int first = 0;
  while (first < _count && _images[first].is_empty()) ++first;
  if (first >= _count)
    throw LumoInstanceException(LUMO_LIST_INSTANCE "max_min(): %s.", lumo_list_instance,
                                _images ? "List of empty images" : "Empty instance");
  const T *ptr_max = _images[first]._data;
  T max_value = *ptr_max, min_value = max_value;
  for (unsigned int l = first; l < _count; ++l) {
    const Lumo<T> &img = _images[l];
    if (img.is_empty()) continue;
    for (const T *p = img._data, *const pe = img._data + img.size(); p < pe; ++p) {
      const T v = *p;
      if (v > max_value) max_value = *(ptr_max = p);
      if (v < min_value) min_value = v;
    }
  }
  min_val = lumo::value_cast<t>(min_value);
  return *ptr_max;
}

//--------------------------------------------------------------------
// Statistics and variance.
//--------------------------------------------------------------------
template<typename T>
double Lumo<T>::variance_mean(const unsigned int variance_method, double &mean) const {
  if (is_empty()) throw LumoInstanceException(LUMO_INSTANCE "variance_mean(): Empty instance.", lumo_instance);
  const std::uint64_t n = size();
  // Same sums as the statistics vector, so both report the same mean and variance.
  const stats_partial<T> pass = stats_pass(_data, n, false);
  const double S = pass.s, S2 = pass.s2;
  double variance = 0;
  switch (variance_method) {
    case 0:
      variance = (S2 - S * S / n) / n;
      break;
    case 1:
      variance = n > 1 ? (S2 - S * S / n) / (n - 1) : 0;
      break;
    case 2: {  // median absolute deviation
      Lumo<double> work(_width, _height, _depth, _spectrum);
      for (std::uint64_t k = 0; k < n; ++k) work._data[k] = (double)_data[k];
      work.sort();
      const double med = work._data[n / 2];
      for (std::uint64_t k = 0; k < n; ++k) work._data[k] = as_pixel_value<T>(std::fabs(work._data[k] - med));
      work.sort();
      const double sig = 1.4828 * work._data[n / 2];
      variance = sig * sig;
      break;
    }
    default: {  // least trimmed squares
      const std::uint64_t h = n / 2;
      if (!h) break;
      Lumo<double> work(_width, _height, _depth, _spectrum);
      for (std::uint64_t k = 0; k < n; ++k) {
        const double v = (double)_data[k];
        work._data[k] = as_pixel_value<T>(v * v);
      }
      work.sort();
      double a = 0;
      for (std::uint64_t k = 0; k < h; ++k) a += work._data[k];
      const double sig = 2.6477 * std::sqrt(a / h);
      variance = sig * sig;
    }
  }
  mean = S / n;
  return variance > 0 ? variance : 0;
}

template<typename T>
Lumo<double> Lumo<T>::get_stats(const unsigned int variance_method) const {
  if (is_empty()) return Lumo<double>();
  const std::uint64_t n = size();
  const stats_partial<T> pass = stats_pass(_data, n, lumo::is_parallel(n >= stats_parallel_min));
  const double S = pass.s, S2 = pass.s2;
  double variance;
  if (variance_method == 0) variance = (S2 - S * S / n) / n;
  else if (variance_method == 1) variance = n > 1 ? (S2 - S * S / n) / (n - 1) : 0;
  else {
    double mean;
    variance = variance_mean(variance_method, mean);
  }
  if (!(variance > 0)) variance = 0;

  const std::uint64_t whd = (std::uint64_t)_width * _height * _depth, wh = (std::uint64_t)_width * _height;
  double pos[8];
  const std::uint64_t offs[2] = {pass.omin, pass.omax};
  for (int e = 0; e < 2; ++e) {
    std::uint64_t r = offs[e];
    const std::uint64_t c = r / whd;
    r %= whd;
    const std::uint64_t z = r / wh;
    r %= wh;
    pos[4 * e + 0] = (double)(r % _width);
    pos[4 * e + 1] = (double)(r / _width);
    pos[4 * e + 2] = (double)z;
    pos[4 * e + 3] = (double)c;
  }
  Lumo<double> res(1, 14);
  double *const d = res._data;
  d[0] = (double)pass.vmin;
  d[1] = (double)pass.vmax;
  d[2] = S / n;
  d[3] = variance;
  for (int k = 0; k < 8; ++k) d[4 + k] = pos[k];
  d[12] = S;
  d[13] = pass.p;
  return res;
}

#define LUMO_INSTANTIATE_EXTREMA_PAIR_(T, t) \
  template const T &Lumo<T>::min_max(t &) const; \
  template const T &Lumo<T>::max_min(t &) const; \
  template const T &LumoList<T>::max_min(t &) const;
#define LUMO_INSTANTIATE_STATS_(T) \
  template const T &Lumo<T>::min() const; \
  template const T &Lumo<T>::max() const; \
  template Lumo<double> Lumo<T>::get_stats(unsigned int) const; \
  template double Lumo<T>::variance_mean(unsigned int, double &) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_STATS_)
LUMO_FOR_EACH_PIXEL_TYPE_PAIR(LUMO_INSTANTIATE_EXTREMA_PAIR_)
#undef LUMO_INSTANTIATE_STATS_
#undef LUMO_INSTANTIATE_EXTREMA_PAIR_

}  // namespace lumo_library
