// Resizing by separable passes: linear, cubic (Catmull-Rom) and Lanczos (window 2) on growing axes,
// moving average on shrinking ones, nearest on axes of size 1.
#include <algorithm>
#include <cmath>
#include <cstring>

// The vector runs rest on GCC's flatten, which inlines the set-free members of a pass into its
// set's entry; clang refuses vector arguments outside a set, so its builds take the plain loops.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#define LUMO_RESIZE_WINDOWS 1
#endif

#include "lumo/core/cpu_features.h"
#include "lumo/geometry/resize_common.h"

namespace lumo_library {

namespace {

using resize_internal::clamp_stage;
using resize_internal::linear_stage;
using resize_internal::clamp_store;
using resize_internal::staged_t;
using resize_internal::linear_store;

// Lanczos kernel of window 2, every operation in single precision.
inline float lanczos2(float x) {
  if (x <= -2 || x >= 2) return 0;
  if (x == 0) return 1;
  const float y = 3.1415927f * x, z = 0.5f * y;
  return std::sin(y) * std::sin(z) / (y * z);
}

// Where each output sample of a growing axis reads: the source index k and the fraction t of its
// position, accumulated by repeated addition of the step and held at old - 1.
struct kernel_plan {
  Lumo<unsigned int> index;  // k, then the clamped tap indices (row per tap)
  Lumo<double> weight;       // per-sample coefficients (row per coefficient)
  unsigned int n;
  // Every run of window_run samples reads taps within window_span values of its first sample's
  // first tap (always so on growing axes): a run then picks its taps from two vector loads.
  bool windowed;

  kernel_plan(int interpolation_type, unsigned int boundary_conditions, unsigned int old_size, unsigned int new_size)
      : index(new_size, 5, 1, 1), weight(new_size, 6, 1, 1), n(new_size), windowed(true) {
    const double step = boundary_conditions ? (double)old_size / (double)new_size
                                            : (double)(old_size - 1) / (double)(new_size - 1);
    const double last = (double)(old_size - 1);
    const unsigned int top = old_size - 1;
    double p = 0;
    for (unsigned int i = 0; i < new_size; ++i) {
      const double fp = std::floor(p), t = p - fp;
      const unsigned int k = (unsigned int)fp;
      p = std::min(p + step, last);
      const unsigned int km1 = k >= 1 ? k - 1 : k, kp1 = k < top ? k + 1 : k;
      const unsigned int kp2 = k + 1 < top ? k + 2 : kp1;
      switch (interpolation_type) {
        case 3:  // taps k, k+1
          index(i, 0) = k; index(i, 1) = kp1;
          weight(i, 0) = 1 - t; weight(i, 1) = t;
          break;
        case 5:  // taps k-1 .. k+2
          index(i, 0) = km1; index(i, 1) = k; index(i, 2) = kp1; index(i, 3) = kp2;
          weight(i, 0) = t; weight(i, 1) = t * t;
          break;
        default: {  // taps k-2 .. k+2; the weight of k-2 is always 0
          index(i, 0) = k >= 2 ? k - 2 : km1; index(i, 1) = km1; index(i, 2) = k; index(i, 3) = kp1;
          index(i, 4) = kp2;
          const double w[5] = {(double)lanczos2((float)(t + 2)), (double)lanczos2((float)(t + 1)),
                               (double)lanczos2((float)t), (double)lanczos2((float)(t - 1)),
                               (double)lanczos2((float)(t - 2))};
          for (int c = 0; c < 5; ++c) weight(i, c) = w[c];
          weight(i, 5) = ((w[1] + w[2]) + w[3]) + w[4];
        }
      }
    }
    const unsigned int taps = interpolation_type == 3 ? 2 : interpolation_type == 5 ? 4 : 5;
    for (unsigned int i0 = 0; i0 + window_run <= new_size; i0 += window_run)
      for (unsigned int i = i0; i < i0 + window_run; ++i)
        for (unsigned int c = 0; c < taps; ++c)
          windowed = windowed && index(i, c) >= index(i0, 0) && index(i, c) - index(i0, 0) < window_span;
  }
  static constexpr unsigned int window_run = 8, window_span = 16;
  const unsigned int *idx(int tap) const { return index.data() + (std::uint64_t)tap * n; }
  const double *wt(int c) const { return weight.data() + (std::uint64_t)c * n; }
};

inline double cubic_value(double t, double t2, double p0, double p1, double p2, double p3) {
  const double a = (2 * p0 - 5 * p1) + (4 * p2 - p3), b = ((3 * p1 - p0) - 3 * p2) + p3;
  return p1 + 0.5 * (t2 * a + t * (t2 * b + (p2 - p0)));
}

// The Lanczos sum: the tap at k-2 has weight 0, so it only matters to floating values (an
// infinity or NaN there propagates); integers skip it.
template<typename T>
inline double lanczos_value(double w0, double w1, double w2, double w3, double w4, double div, double v0, double v1,
                            double v2, double v3, double v4) {
  if constexpr (std::is_floating_point<T>::value) return ((((w0 * v0 + w1 * v1) + w2 * v2) + w3 * v3) + w4 * v4) / div;
  else return (((w1 * v1 + w2 * v2) + w3 * v3) + w4 * v4) / div;
}

// Rows handled together by the x pass: the tile is held column by column, one lane per row, so
// the taps of a sample are contiguous lane vectors whatever the source index.
constexpr unsigned int lanes = 8;

// Scratch of the plain x pass for rows of old_size values: a tile of lanes rows.
inline Lumo<double> column_scratch(unsigned int old_size) { return Lumo<double>(old_size + 2, lanes, 1, 1); }

#ifdef LUMO_RESIZE_WINDOWS
#define LUMO_RESIZE_AVX2 __attribute__((target("avx2")))
#define LUMO_RESIZE_AVX512 __attribute__((target("avx2,avx512f,avx512vl,avx512bw")))
// The members of growth_kernel take and return vectors without a vector set of their own: they
// are only ever inlined into the entry of their set (flatten), never called.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// The tables of a plan, held apart from it: the vector stores may alias anything, and local
// copies stay in registers across them.
struct plan_view {
  const unsigned int *idx[5];
  const double *wt[6];
  explicit plan_view(const kernel_plan &p)
      : idx{p.idx(0), p.idx(1), p.idx(2), p.idx(3), p.idx(4)}, wt{p.wt(0), p.wt(1), p.wt(2), p.wt(3), p.wt(4), p.wt(5)} {}
};

// Per run of 8 samples of a windowed plan, the positions of its taps among the 16 values from its
// first tap, 8 bytes per tap (for unsigned chars, byte shuffles of two taps each).
Lumo<unsigned char> run_positions(const kernel_plan &plan, int taps) {
  const unsigned int runs = plan.n / 8;
  Lumo<unsigned char> positions(runs ? runs * (unsigned int)taps * 8 : 1, 1, 1, 1);
  for (unsigned int r = 0; r < runs; ++r)
    for (int tap = 0; tap < taps; ++tap)
      for (unsigned int l = 0; l < 8; ++l)
        positions[((std::uint64_t)r * taps + tap) * 8 + l] = (unsigned char)(plan.idx(tap)[r * 8 + l] - plan.idx(0)[r * 8]);
  return positions;
}

// Eight doubles, the lanes of a run of 8 samples: two AVX registers (d8) or one AVX-512 register
// (z8). The min and max give the second operand where either is not a number, as the instructions do.
struct d8 {
  __m256d lo, hi;
};
LUMO_RESIZE_AVX2 inline d8 operator+(d8 a, d8 b) { return {_mm256_add_pd(a.lo, b.lo), _mm256_add_pd(a.hi, b.hi)}; }
LUMO_RESIZE_AVX2 inline d8 operator-(d8 a, d8 b) { return {_mm256_sub_pd(a.lo, b.lo), _mm256_sub_pd(a.hi, b.hi)}; }
LUMO_RESIZE_AVX2 inline d8 operator*(d8 a, d8 b) { return {_mm256_mul_pd(a.lo, b.lo), _mm256_mul_pd(a.hi, b.hi)}; }
LUMO_RESIZE_AVX2 inline d8 operator/(d8 a, d8 b) { return {_mm256_div_pd(a.lo, b.lo), _mm256_div_pd(a.hi, b.hi)}; }

struct z8 {
  __m512d v;
};
LUMO_RESIZE_AVX512 inline z8 operator+(z8 a, z8 b) { return {_mm512_add_pd(a.v, b.v)}; }
LUMO_RESIZE_AVX512 inline z8 operator-(z8 a, z8 b) { return {_mm512_sub_pd(a.v, b.v)}; }
LUMO_RESIZE_AVX512 inline z8 operator*(z8 a, z8 b) { return {_mm512_mul_pd(a.v, b.v)}; }
LUMO_RESIZE_AVX512 inline z8 operator/(z8 a, z8 b) { return {_mm512_div_pd(a.v, b.v)}; }

// The vector sets of the runs: their lanes, their entry (which inlines a whole pass, compiled for
// the set) and the few steps each does its own way, with the same values.
struct avx2_lanes {
  typedef d8 vec;
  static bool available() { return cpu::has_avx2(); }
  template<typename Pass>
  LUMO_RESIZE_AVX2 __attribute__((flatten)) static void run(const Pass &pass) { pass(); }

  LUMO_RESIZE_AVX2 static vec set(double v) { return {_mm256_set1_pd(v), _mm256_set1_pd(v)}; }
  LUMO_RESIZE_AVX2 static vec load(const double *p) { return {_mm256_loadu_pd(p), _mm256_loadu_pd(p + 4)}; }
  LUMO_RESIZE_AVX2 static vec load(const float *p) {
    return {_mm256_cvtps_pd(_mm_loadu_ps(p)), _mm256_cvtps_pd(_mm_loadu_ps(p + 4))};
  }
  LUMO_RESIZE_AVX2 static vec min(vec a, vec b) { return {_mm256_min_pd(a.lo, b.lo), _mm256_min_pd(a.hi, b.hi)}; }
  LUMO_RESIZE_AVX2 static vec max(vec a, vec b) { return {_mm256_max_pd(a.lo, b.lo), _mm256_max_pd(a.hi, b.hi)}; }
  LUMO_RESIZE_AVX2 static vec truncated(vec v) {
    return {_mm256_round_pd(v.lo, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC),
            _mm256_round_pd(v.hi, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC)};
  }
  LUMO_RESIZE_AVX2 static void store(double *d, vec v) {
    _mm256_storeu_pd(d, v.lo);
    _mm256_storeu_pd(d + 4, v.hi);
  }
  LUMO_RESIZE_AVX2 static void store_floats(float *d, vec v) {
    _mm256_storeu_ps(d, _mm256_set_m128(_mm256_cvtpd_ps(v.hi), _mm256_cvtpd_ps(v.lo)));
  }
  // Around the caches, at 16-byte aligned d.
  LUMO_RESIZE_AVX2 static void stream_floats(float *d, vec v) {
    _mm_stream_ps(d, _mm256_cvtpd_ps(v.lo));
    _mm_stream_ps(d + 4, _mm256_cvtpd_ps(v.hi));
  }
  // Truncated toward zero, as 32-bit integers (INT_MIN for a NaN or a value out of range).
  LUMO_RESIZE_AVX2 static __m256i ints_of(vec v) {
    return _mm256_set_m128i(_mm256_cvttpd_epi32(v.hi), _mm256_cvttpd_epi32(v.lo));
  }
  // The low 8 bytes of eight values within [0, 255].
  LUMO_RESIZE_AVX2 static __m128i bytes8(vec v) {
    const __m128i w = _mm_packs_epi32(_mm256_cvttpd_epi32(v.lo), _mm256_cvttpd_epi32(v.hi));
    return _mm_packus_epi16(w, w);
  }
  // The 8 doubles of two taps of a run, from the bytes of a row starting at its first tap.
  LUMO_RESIZE_AVX2 static void byte_pair(__m128i window, const unsigned char *shuffle, vec &a, vec &b) {
    const __m128i v = _mm_shuffle_epi8(window, _mm_loadu_si128((const __m128i *)shuffle));
    a = {_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(v)), _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(v, 4)))};
    b = {_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(v, 8))),
         _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(v, 12)))};
  }
  // The doubles of a tap of a float run from the 16 values from its first tap: two in-lane
  // permutes and a blend (positions 8 to 15 have bit 3 set, which moved to the sign bit picks
  // the upper window).
  LUMO_RESIZE_AVX2 static vec float_tap(__m256 lo, __m256 hi, const unsigned char *at) {
    const __m256i k = _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i *)at));
    const __m256 v = _mm256_blendv_ps(_mm256_permutevar8x32_ps(lo, k), _mm256_permutevar8x32_ps(hi, k),
                                      _mm256_castsi256_ps(_mm256_slli_epi32(k, 28)));
    return {_mm256_cvtps_pd(_mm256_castps256_ps128(v)), _mm256_cvtps_pd(_mm256_extractf128_ps(v, 1))};
  }
  LUMO_RESIZE_AVX2 static void float_window(const float *p, __m256 &lo, __m256 &hi) {
    lo = _mm256_loadu_ps(p);
    hi = _mm256_loadu_ps(p + 8);
  }
  // 32 unsigned char values of doubles whose magnitude stays far below 2^31 (sums of weighted
  // bytes): the truncation then the saturating packs give what clamping first gives, and a NaN
  // (converted to INT_MIN) gives 0 as the clamp does. The packs work within 128-bit lanes, which
  // the permute puts back in order.
  LUMO_RESIZE_AVX2 static void store_bytes32(unsigned char *d, vec v0, vec v1, vec v2, vec v3) {
    const __m256i w01 = _mm256_packs_epi32(ints_of(v0), ints_of(v1)), w23 = _mm256_packs_epi32(ints_of(v2), ints_of(v3));
    _mm256_storeu_si256((__m256i *)d,
                        _mm256_permutevar8x32_epi32(_mm256_packus_epi16(w01, w23), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
  }
};

struct avx512_lanes {
  typedef z8 vec;
  static bool available() { return cpu::has_avx512(); }
  template<typename Pass>
  LUMO_RESIZE_AVX512 __attribute__((flatten)) static void run(const Pass &pass) { pass(); }

  LUMO_RESIZE_AVX512 static vec set(double v) { return {_mm512_set1_pd(v)}; }
  LUMO_RESIZE_AVX512 static vec load(const double *p) { return {_mm512_loadu_pd(p)}; }
  LUMO_RESIZE_AVX512 static vec load(const float *p) { return {_mm512_cvtps_pd(_mm256_loadu_ps(p))}; }
  LUMO_RESIZE_AVX512 static vec min(vec a, vec b) { return {_mm512_min_pd(a.v, b.v)}; }
  LUMO_RESIZE_AVX512 static vec max(vec a, vec b) { return {_mm512_max_pd(a.v, b.v)}; }
  LUMO_RESIZE_AVX512 static vec truncated(vec v) { return {_mm512_roundscale_pd(v.v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC)}; }
  LUMO_RESIZE_AVX512 static void store(double *d, vec v) { _mm512_storeu_pd(d, v.v); }
  LUMO_RESIZE_AVX512 static void store_floats(float *d, vec v) { _mm256_storeu_ps(d, _mm512_cvtpd_ps(v.v)); }
  LUMO_RESIZE_AVX512 static void stream_floats(float *d, vec v) {
    const __m256 f = _mm512_cvtpd_ps(v.v);
    _mm_stream_ps(d, _mm256_castps256_ps128(f));
    _mm_stream_ps(d + 4, _mm256_extractf128_ps(f, 1));
  }
  LUMO_RESIZE_AVX512 static __m128i bytes8(vec v) { return _mm256_cvtepi32_epi8(_mm512_cvttpd_epi32(v.v)); }
  // Bytes to doubles without a conversion instruction: 2^52 + v has v in its low mantissa bits.
  LUMO_RESIZE_AVX512 static void byte_pair(__m128i window, const unsigned char *shuffle, vec &a, vec &b) {
    const __m128i v = _mm_shuffle_epi8(window, _mm_loadu_si128((const __m128i *)shuffle));
    const __m512i magic = _mm512_set1_epi64(0x4330000000000000LL);
    const __m512d m = _mm512_castsi512_pd(magic);
    a = {_mm512_sub_pd(_mm512_castsi512_pd(_mm512_or_si512(_mm512_cvtepu8_epi64(v), magic)), m)};
    b = {_mm512_sub_pd(_mm512_castsi512_pd(_mm512_or_si512(_mm512_cvtepu8_epi64(_mm_unpackhi_epi64(v, v)), magic)), m)};
  }
  LUMO_RESIZE_AVX512 static vec float_tap(__m256 lo, __m256 hi, const unsigned char *at) {
    return {_mm512_cvtps_pd(_mm256_permutex2var_ps(lo, _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i *)at)), hi))};
  }
  LUMO_RESIZE_AVX512 static void float_window(const float *p, __m256 &lo, __m256 &hi) {
    lo = _mm256_loadu_ps(p);
    hi = _mm256_loadu_ps(p + 8);
  }
  LUMO_RESIZE_AVX512 static void store_bytes32(unsigned char *d, vec v0, vec v1, vec v2, vec v3) {
    const __m256i w01 = _mm256_packs_epi32(_mm512_cvttpd_epi32(v0.v), _mm512_cvttpd_epi32(v1.v)),
                  w23 = _mm256_packs_epi32(_mm512_cvttpd_epi32(v2.v), _mm512_cvttpd_epi32(v3.v));
    _mm256_storeu_si256((__m256i *)d,
                        _mm256_permutevar8x32_epi32(_mm256_packus_epi16(w01, w23), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
  }
};

// Linear, cubic and Lanczos passes of float and unsigned char values in runs of 8 samples, for
// windowed x plans, over the lanes V: each run picks its taps from the 16 values that start at its
// first tap. The operations and their order are those of the scalar formulas, so the values are
// the same at every vector set.
template<typename T, typename V>
struct growth_kernel {
  typedef typename V::vec vec;
  static constexpr bool applies_to_type = std::is_same<T, float>::value || std::is_same<T, unsigned char>::value;
  const int type;  // 3 linear, 5 cubic, 6 Lanczos
  const double lo, hi;

  growth_kernel(int interpolation_type, double lo_, double hi_) : type(interpolation_type), lo(lo_), hi(hi_) {}

  static bool applies(int interpolation_type, const kernel_plan &px) {
    return applies_to_type && (interpolation_type == 3 || interpolation_type == 5 || interpolation_type == 6) &&
           px.windowed && V::available();
  }

  static vec cubic(vec t, vec t2, vec p0, vec p1, vec p2, vec p3) {
    const vec a = (V::set(2) * p0 - V::set(5) * p1) + (V::set(4) * p2 - p3);
    const vec b = ((V::set(3) * p1 - p0) - V::set(3) * p2) + p3;
    return p1 + V::set(0.5) * (t2 * a + t * (t2 * b + (p2 - p0)));
  }
  // The Lanczos sum of lanczos_value: w holds the five weights and the divisor.
  static vec lanczos(const vec *w, vec v0, vec v1, vec v2, vec v3, vec v4) {
    if constexpr (std::is_floating_point<T>::value) return ((((w[0] * v0 + w[1] * v1) + w[2] * v2) + w[3] * v3) + w[4] * v4) / w[5];
    else return (((w[1] * v1 + w[2] * v2) + w[3] * v3) + w[4] * v4) / w[5];
  }
  static void lanczos_weights(const plan_view &p, unsigned int i, vec *w) {
    for (int c = 0; c < 6; ++c) w[c] = V::load(p.wt[c] + i);
  }

  // The same for one sample, as the scalar code computes it.
  template<typename R>
  double x_value(const plan_view &px, const R *row, unsigned int i) const {
    const auto at = [&](int tap) { return (double)row[px.idx[tap][i]]; };
    if (type == 3) return px.wt[0][i] * at(0) + px.wt[1][i] * at(1);
    if (type == 6)
      return lanczos_value<T>(px.wt[0][i], px.wt[1][i], px.wt[2][i], px.wt[3][i], px.wt[4][i], px.wt[5][i], at(0), at(1),
                              at(2), at(3), at(4));
    return cubic_value(px.wt[0][i], px.wt[1][i], at(0), at(1), at(2), at(3));
  }
  T stored(double v) const {
    if (type == 3) return (T)linear_stage<T>(v, lo, hi);
    return (T)clamp_stage<T>(v, lo, hi);
  }

  // The values a pass stores, as doubles: floats round (clamped first, but for linear ones),
  // unsigned chars clamp and truncate (a NaN gives lo).
  vec bounded(vec v) const {
    if constexpr (std::is_same<T, float>::value) {
      if (type != 3) v = V::min(V::set(hi), V::max(V::set(lo), v));
      return v;
    } else {
      return V::min(V::max(v, V::set(lo)), V::set(hi));
    }
  }
  void store(T *d, vec v) const {
    v = bounded(v);
    if constexpr (std::is_same<T, float>::value) V::store_floats(d, v);
    else _mm_storel_epi64((__m128i *)d, V::bytes8(v));
  }
  // The same around the caches, for floats at 16-byte aligned d.
  void put(T *d, bool streamed, vec v) const {
    if constexpr (std::is_same<T, float>::value)
      if (streamed) return V::stream_floats(d, bounded(v));
    store(d, v);
  }

  // What the fused passes keep between x and y: unsigned chars as doubles (the x pass truncates
  // in doubles, the y pass loads them as they are), floats as floats.
  typedef typename std::conditional<std::is_same<T, unsigned char>::value, double, float>::type strip_value;

  // x pass value of the unsigned char run at i (run index i / 8 of shuffles); window holds the
  // 16 bytes from its first tap.
  template<int Type>
  static vec x_run_bytes(const plan_view &px, const unsigned char *shuffles, __m128i window, unsigned int i) {
    vec a, b;
    if (Type == 3) {
      V::byte_pair(window, shuffles + (std::uint64_t)i * 2, a, b);
      return V::load(px.wt[0] + i) * a + V::load(px.wt[1] + i) * b;
    }
    vec c, d;
    if (Type == 6) {  // the first tap has weight 0 for integers
      vec w[6];
      lanczos_weights(px, i, w);
      V::byte_pair(window, shuffles + (std::uint64_t)i * 5 + 8, a, b);
      V::byte_pair(window, shuffles + (std::uint64_t)i * 5 + 24, c, d);
      return lanczos(w, a, a, b, c, d);
    }
    V::byte_pair(window, shuffles + (std::uint64_t)i * 4, a, b);
    V::byte_pair(window, shuffles + (std::uint64_t)i * 4 + 16, c, d);
    return cubic(V::load(px.wt[0] + i), V::load(px.wt[1] + i), a, b, c, d);
  }

  // Columns [c0, c0 + len) of the x pass of an unsigned char row of w values: into st as the
  // doubles of the values it stores (Out double), or into the row st of results. Each run asks
  // for the source bytes ahead of its window, which the next chunk reads.
  template<int Type, typename Out>
  void x_row_bytes(const plan_view &px, const unsigned char *shuffles, const unsigned char *row, unsigned int w,
                   unsigned int c0, unsigned int len, Out *st, std::ptrdiff_t ahead) const {
    const unsigned int runs = len / 8 * 8;
    for (unsigned int i = 0; i < runs; i += 8) {
      const unsigned int b = px.idx[0][c0 + i];
      _mm_prefetch((const char *)row + (b + ahead), _MM_HINT_T0);
      __m128i window;
      if (b + 16 <= w) {
        window = _mm_loadu_si128((const __m128i *)(row + b));
      } else {  // the last runs of the row: no read past its end
        alignas(16) unsigned char tail[16] = {};
        std::memcpy(tail, row + b, w - b);
        window = _mm_load_si128((const __m128i *)tail);
      }
      const vec v = bounded(x_run_bytes<Type>(px, shuffles, window, c0 + i));
      if constexpr (std::is_same<Out, double>::value) V::store(st + i, V::truncated(v));
      else _mm_storel_epi64((__m128i *)(st + i), V::bytes8(v));
    }
    for (unsigned int i = runs; i < len; ++i) st[i] = (Out)stored(x_value(px, row, c0 + i));
  }

  // Columns [c0, c0 + len) of the x pass of a float row of w values into st, as x_row_bytes.
  template<int Type>
  void x_row_floats(const plan_view &px, const unsigned char *positions, const float *row, unsigned int w,
                    unsigned int c0, unsigned int len, float *st, std::ptrdiff_t ahead) const {
    const unsigned int runs = len / 8 * 8;
    for (unsigned int i = 0; i < runs; i += 8) {
      const unsigned int b = px.idx[0][c0 + i];
      _mm_prefetch((const char *)(row + (b + ahead)), _MM_HINT_T0);
      __m256 lo, hi;
      if (b + 16 <= w) {
        V::float_window(row + b, lo, hi);
      } else {
        alignas(32) float tail[16] = {};
        std::memcpy(tail, row + b, (w - b) * sizeof(float));
        V::float_window(tail, lo, hi);
      }
      vec v;
      if (Type == 3) {
        const unsigned char *const at = positions + (std::uint64_t)(c0 + i) * 2;
        v = V::load(px.wt[0] + c0 + i) * V::float_tap(lo, hi, at) + V::load(px.wt[1] + c0 + i) * V::float_tap(lo, hi, at + 8);
      } else if (Type == 6) {
        const unsigned char *const at = positions + (std::uint64_t)(c0 + i) * 5;
        vec wv[6];
        lanczos_weights(px, c0 + i, wv);
        v = lanczos(wv, V::float_tap(lo, hi, at), V::float_tap(lo, hi, at + 8), V::float_tap(lo, hi, at + 16),
                    V::float_tap(lo, hi, at + 24), V::float_tap(lo, hi, at + 32));
      } else {
        const unsigned char *const at = positions + (std::uint64_t)(c0 + i) * 4;
        v = cubic(V::load(px.wt[0] + c0 + i), V::load(px.wt[1] + c0 + i), V::float_tap(lo, hi, at),
                  V::float_tap(lo, hi, at + 8), V::float_tap(lo, hi, at + 16), V::float_tap(lo, hi, at + 24));
      }
      V::store_floats(st + i, bounded(v));
    }
    for (unsigned int i = runs; i < len; ++i) st[i] = (float)stored(x_value(px, row, c0 + i));
  }

  // Columns [c0, c0 + len) of the x pass of a row of w values into st.
  template<int Type, typename Out>
  void x_row(const plan_view &px, const unsigned char *positions, const T *row, unsigned int w, unsigned int c0,
             unsigned int len, Out *st, std::ptrdiff_t ahead) const {
    if constexpr (std::is_same<T, unsigned char>::value) x_row_bytes<Type>(px, positions, row, w, c0, len, st, ahead);
    else if constexpr (std::is_same<T, float>::value) x_row_floats<Type>(px, positions, row, w, c0, len, st, ahead);
  }

  // Rows [row_begin, row_end) of the x pass alone, row by row of results; positions holds the
  // run_positions of the plan.
  void rows(const kernel_plan &plan, const unsigned char *positions, const T *src, T *dst, unsigned int old_size,
            std::uint64_t row_begin, std::uint64_t row_end) const {
    const growth_kernel k = *this;
    const plan_view px(plan);
    const unsigned int n = plan.n;
    for (std::uint64_t o = row_begin; o < row_end; ++o) {
      const T *const row = src + o * old_size;
      T *const d = dst + o * n;
      // The next row, which the processor's prefetch does not see coming from the last runs.
      const std::ptrdiff_t ahead = o + 1 < row_end ? (std::ptrdiff_t)old_size : 0;
      if (type == 3) k.x_row<3>(px, positions, row, old_size, 0, n, d, ahead);
      else if (type == 5) k.x_row<5>(px, positions, row, old_size, 0, n, d, ahead);
      else k.x_row<6>(px, positions, row, old_size, 0, n, d, ahead);
    }
  }

  // The y pass values of the 8 columns from q of the rows of weights v and, if Pair, x.
  template<int Type, bool Pair>
  static void y_run(const double *const *s, unsigned int q, const vec *v, const vec *x, vec &vd, vec &ve) {
    if (Type == 6) {
      const vec a = V::load(s[1] + q);  // the first tap has weight 0 for integers
      const vec b = V::load(s[2] + q), c = V::load(s[3] + q), f = V::load(s[4] + q);
      vd = lanczos(v, a, a, b, c, f);
      if (Pair) ve = lanczos(x, a, a, b, c, f);
    } else if (Type == 3) {
      const vec a = V::load(s[0] + q), b = V::load(s[1] + q);
      vd = v[0] * a + v[1] * b;
      if (Pair) ve = x[0] * a + x[1] * b;
    } else {
      const vec a = V::load(s[0] + q), b = V::load(s[1] + q), c = V::load(s[2] + q), f = V::load(s[3] + q);
      vd = cubic(v[0], v[1], a, b, c, f);
      if (Pair) ve = cubic(x[0], x[1], a, b, c, f);
    }
  }

  // Columns [0, len) of output row d (weights w) and, if Pair, of row e (weights u), from the
  // tap rows s of the strip.
  template<int Type, bool Pair>
  void y_rows_bytes(const double *const *s, const double *w, const double *u, unsigned char *d, unsigned char *e,
                    unsigned int len) const {
    vec v[6], x[6];
    for (int c = 0; c < 6; ++c) v[c] = V::set(w[c]), x[c] = V::set(u[c]);
    unsigned int q = 0;
    for (; q + 32 <= len; q += 32) {
      vec vd[4], ve[4];
      for (int j = 0; j < 4; ++j) y_run<Type, Pair>(s, q + 8 * j, v, x, vd[j], ve[j]);
      V::store_bytes32(d + q, vd[0], vd[1], vd[2], vd[3]);
      if (Pair) V::store_bytes32(e + q, ve[0], ve[1], ve[2], ve[3]);
    }
    for (; q + 8 <= len; q += 8) {
      vec vd, ve;
      y_run<Type, Pair>(s, q, v, x, vd, ve);
      store(d + q, vd);
      if (Pair) store(e + q, ve);
    }
    for (; q < len; ++q) {
      if (Type == 6) {
        d[q] = clamp_store<T>(lanczos_value<T>(w[0], w[1], w[2], w[3], w[4], w[5], s[1][q], s[1][q], s[2][q], s[3][q],
                                               s[4][q]), lo, hi);
        if (Pair)
          e[q] = clamp_store<T>(lanczos_value<T>(u[0], u[1], u[2], u[3], u[4], u[5], s[1][q], s[1][q], s[2][q], s[3][q],
                                                 s[4][q]), lo, hi);
      } else if (Type == 3) {
        d[q] = linear_store<T>(w[0] * (double)s[0][q] + w[1] * (double)s[1][q], lo, hi);
        if (Pair) e[q] = linear_store<T>(u[0] * (double)s[0][q] + u[1] * (double)s[1][q], lo, hi);
      } else {
        const double a = s[0][q], b = s[1][q], c = s[2][q], f = s[3][q];
        d[q] = clamp_store<T>(cubic_value(w[0], w[1], a, b, c, f), lo, hi);
        if (Pair) e[q] = clamp_store<T>(cubic_value(u[0], u[1], a, b, c, f), lo, hi);
      }
    }
  }

  // Columns [0, len) of output rows d and, if pair, e of floats, from the tap rows s of the strip.
  template<int Type>
  void y_rows_floats(const float *const *s, const double *w, const double *u, bool pair, float *d, float *e,
                     unsigned int len, bool streamed) const {
    vec v[6], x[6];
    for (int c = 0; c < 6; ++c) v[c] = V::set(w[c]), x[c] = V::set(u[c]);
    const unsigned int runs = len / 8 * 8;
    for (unsigned int q = 0; q < runs; q += 8) {
      if (Type == 6) {
        const vec a = V::load(s[0] + q), b = V::load(s[1] + q), c = V::load(s[2] + q), f = V::load(s[3] + q),
                  g = V::load(s[4] + q);
        put(d + q, streamed, lanczos(v, a, b, c, f, g));
        if (pair) put(e + q, streamed, lanczos(x, a, b, c, f, g));
      } else if (Type == 3) {
        const vec a = V::load(s[0] + q), b = V::load(s[1] + q);
        put(d + q, streamed, v[0] * a + v[1] * b);
        if (pair) put(e + q, streamed, x[0] * a + x[1] * b);
      } else {
        const vec a = V::load(s[0] + q), b = V::load(s[1] + q), c = V::load(s[2] + q), f = V::load(s[3] + q);
        put(d + q, streamed, cubic(v[0], v[1], a, b, c, f));
        if (pair) put(e + q, streamed, cubic(x[0], x[1], a, b, c, f));
      }
    }
    for (unsigned int q = runs; q < len; ++q) {
      if (Type == 6) {
        d[q] = clamp_store<T>(lanczos_value<T>(w[0], w[1], w[2], w[3], w[4], w[5], s[0][q], s[1][q], s[2][q], s[3][q],
                                               s[4][q]), lo, hi);
        if (pair)
          e[q] = clamp_store<T>(lanczos_value<T>(u[0], u[1], u[2], u[3], u[4], u[5], s[0][q], s[1][q], s[2][q], s[3][q],
                                                 s[4][q]), lo, hi);
      } else if (Type == 3) {
        d[q] = linear_store<T>(w[0] * (double)s[0][q] + w[1] * (double)s[1][q], lo, hi);
        if (pair) e[q] = linear_store<T>(u[0] * (double)s[0][q] + u[1] * (double)s[1][q], lo, hi);
      } else {
        const double a = s[0][q], b = s[1][q], c = s[2][q], f = s[3][q];
        d[q] = clamp_store<T>(cubic_value(w[0], w[1], a, b, c, f), lo, hi);
        if (pair) e[q] = clamp_store<T>(cubic_value(u[0], u[1], a, b, c, f), lo, hi);
      }
    }
  }

  // Output columns per chunk of band().
  static constexpr unsigned int chunk = 1024;

  // Output rows [i0, i1) of a plane growing along x and y, reading source rows [r0, r1], chunk by
  // chunk of columns: the x pass of each source row goes to a ring of `ring` rows of strip (as the
  // values it stores) just before the first output row that reads it, and the y pass reads them
  // back from cache. The output rows' taps only move down, a ring row is taken again once no later
  // output row reads it. The plane has h rows of w values; strip holds ring * chunk values,
  // positions the run_positions of plan_x.
  void band(const kernel_plan &plan_x, const kernel_plan &plan_y, const T *src, T *dst, unsigned int w, unsigned int h,
            unsigned int i0, unsigned int i1, unsigned int r0, unsigned int r1, strip_value *strip, unsigned int ring,
            const unsigned char *positions, bool streaming) const {
    const growth_kernel k = *this;
    const plan_view px(plan_x), py(plan_y);
    const unsigned int sx = plan_x.n, last_tap = type == 3 ? 1 : type == 5 ? 3 : 4;
    // The rows of a large float result go around the caches (each is written once, and an
    // ordinary store that misses first reads the line it replaces); whole runs of 8 only, whose
    // 16-byte halves stay aligned when the rows are.
    const bool streamed = streaming && std::is_same<T, float>::value && ((std::uintptr_t)dst & 15) == 0 && sx % 4 == 0;
    for (unsigned int c0 = 0; c0 < sx; c0 += chunk) {
      const unsigned int c1 = std::min(sx, c0 + chunk), len = c1 - c0;
      // Where the next chunk reads, from the same place in this one: the next columns of the
      // rows, after the last chunk the rows of the next band (or nothing at the plane's end). The
      // rows are read in short pieces that the processor does not see coming.
      const std::ptrdiff_t span = r1 - r0;
      const std::ptrdiff_t ahead = c1 < sx ? (std::ptrdiff_t)px.idx[0][c1] - px.idx[0][c0]
                                   : r1 + span < h ? span * w - px.idx[0][c0] : 0;
      const auto ring_row = [&](unsigned int r) { return strip + (std::uint64_t)((r - r0) % ring) * chunk; };
      unsigned int next = r0;  // the next source row of the x pass
      // Two rows that read the same source rows (most pairs when growing by 2 or more) share the
      // loads and conversions.
      const auto pairs = [&](unsigned int i) {
        bool pair = i + 1 < i1;
        for (unsigned int tap = 0; tap <= last_tap && pair; ++tap) pair = py.idx[tap][i + 1] == py.idx[tap][i];
        return pair;
      };
      for (unsigned int i = i0; i < i1;) {
        const bool pair = pairs(i);
        unsigned int last = py.idx[0][i];
        for (unsigned int tap = 1; tap <= last_tap; ++tap) last = std::max(last, py.idx[tap][i]);
        for (; next <= last; ++next) {
          strip_value *const st = ring_row(next);
          const T *const row = src + (std::uint64_t)next * w;
          if (type == 3) k.x_row<3>(px, positions, row, w, c0, len, st, ahead);
          else if (type == 5) k.x_row<5>(px, positions, row, w, c0, len, st, ahead);
          else k.x_row<6>(px, positions, row, w, c0, len, st, ahead);
        }
        const strip_value *s[5];
        for (unsigned int tap = 0; tap <= last_tap; ++tap) s[tap] = ring_row(py.idx[tap][i]);
        double wi[6], wj[6];
        for (int c = 0; c < 6; ++c) wi[c] = py.wt[c][i], wj[c] = py.wt[c][i + pair];
        T *const d = dst + (std::uint64_t)i * sx + c0, *const e = pair ? d + sx : d;
        if constexpr (std::is_same<T, unsigned char>::value) {
          if (type == 3) {
            if (pair) k.y_rows_bytes<3, true>(s, wi, wj, d, e, len);
            else k.y_rows_bytes<3, false>(s, wi, wj, d, e, len);
          } else if (type == 5) {
            if (pair) k.y_rows_bytes<5, true>(s, wi, wj, d, e, len);
            else k.y_rows_bytes<5, false>(s, wi, wj, d, e, len);
          } else {
            if (pair) k.y_rows_bytes<6, true>(s, wi, wj, d, e, len);
            else k.y_rows_bytes<6, false>(s, wi, wj, d, e, len);
          }
        } else if constexpr (std::is_same<T, float>::value) {
          if (type == 3) k.y_rows_floats<3>(s, wi, wj, pair, d, e, len, streamed);
          else if (type == 5) k.y_rows_floats<5>(s, wi, wj, pair, d, e, len, streamed);
          else k.y_rows_floats<6>(s, wi, wj, pair, d, e, len, streamed);
        }
        i += pair ? 2 : 1;
      }
    }
    if (streamed) _mm_sfence();
  }
};
#pragma GCC diagnostic pop
#endif

// The taps of the plan's method.
inline int tap_count(int interpolation_type) { return interpolation_type == 3 ? 2 : interpolation_type == 5 ? 4 : 5; }

// Output rows [row_begin, row_end) of the x pass; col is scratch for column_scratch(old_size) doubles.
template<typename T>
LUMO_RESIZE_BODY void plain_kernel_rows_body(int interpolation_type, const kernel_plan &plan, const T *src, T *dst,
                                             unsigned int old_size, std::uint64_t row_begin, std::uint64_t row_end,
                                             double *col) {
  const resize_internal::value_bounds<T> bounds;
  const double lo = bounds.lo, hi = bounds.hi;
  const unsigned int n = plan.n;
  for (std::uint64_t o0 = row_begin; o0 < row_end; o0 += lanes) {
    const unsigned int rows = (unsigned int)std::min<std::uint64_t>(lanes, row_end - o0);
    const T *s[lanes];
    for (unsigned int r = 0; r < lanes; ++r) s[r] = src + (o0 + std::min(r, rows - 1)) * old_size;  // spare lanes repeat
    for (unsigned int k = 0; k < old_size; ++k)
      for (unsigned int r = 0; r < lanes; ++r) col[(std::uint64_t)k * lanes + r] = (double)s[r][k];
    T *const d = dst + o0 * n;
    staged_t<T> out[lanes];
    double v[lanes];
    if (interpolation_type == 3) {
      const unsigned int *const i0 = plan.idx(0), *const i1 = plan.idx(1);
      const double *const w0 = plan.wt(0), *const w1 = plan.wt(1);
      for (unsigned int i = 0; i < n; ++i) {
        const double *const c0 = col + (std::uint64_t)i0[i] * lanes, *const c1 = col + (std::uint64_t)i1[i] * lanes;
        const double a = w0[i], b = w1[i];
#pragma omp simd
        for (unsigned int r = 0; r < lanes; ++r) v[r] = a * c0[r] + b * c1[r];
#pragma omp simd
        for (unsigned int r = 0; r < lanes; ++r) out[r] = linear_stage<T>(v[r], lo, hi);
        for (unsigned int r = 0; r < rows; ++r) d[(std::uint64_t)r * n + i] = (T)out[r];
      }
    } else if (interpolation_type == 5) {
      const unsigned int *const i0 = plan.idx(0), *const i1 = plan.idx(1), *const i2 = plan.idx(2),
                         *const i3 = plan.idx(3);
      const double *const tt = plan.wt(0), *const tt2 = plan.wt(1);
      for (unsigned int i = 0; i < n; ++i) {
        const double *const c0 = col + (std::uint64_t)i0[i] * lanes, *const c1 = col + (std::uint64_t)i1[i] * lanes,
                     *const c2 = col + (std::uint64_t)i2[i] * lanes, *const c3 = col + (std::uint64_t)i3[i] * lanes;
        const double t = tt[i], t2 = tt2[i];
#pragma omp simd
        for (unsigned int r = 0; r < lanes; ++r) v[r] = cubic_value(t, t2, c0[r], c1[r], c2[r], c3[r]);
#pragma omp simd
        for (unsigned int r = 0; r < lanes; ++r) out[r] = clamp_stage<T>(v[r], lo, hi);
        for (unsigned int r = 0; r < rows; ++r) d[(std::uint64_t)r * n + i] = (T)out[r];
      }
    } else {
      const unsigned int *const i0 = plan.idx(0), *const i1 = plan.idx(1), *const i2 = plan.idx(2),
                         *const i3 = plan.idx(3), *const i4 = plan.idx(4);
      for (unsigned int i = 0; i < n; ++i) {
        const double *const c0 = col + (std::uint64_t)i0[i] * lanes, *const c1 = col + (std::uint64_t)i1[i] * lanes,
                     *const c2 = col + (std::uint64_t)i2[i] * lanes, *const c3 = col + (std::uint64_t)i3[i] * lanes,
                     *const c4 = col + (std::uint64_t)i4[i] * lanes;
        const double w0 = plan.wt(0)[i], w1 = plan.wt(1)[i], w2 = plan.wt(2)[i], w3 = plan.wt(3)[i],
                     w4 = plan.wt(4)[i], div = plan.wt(5)[i];
#pragma omp simd
        for (unsigned int r = 0; r < lanes; ++r) v[r] = lanczos_value<T>(w0, w1, w2, w3, w4, div, c0[r], c1[r], c2[r], c3[r], c4[r]);
#pragma omp simd
        for (unsigned int r = 0; r < lanes; ++r) out[r] = clamp_stage<T>(v[r], lo, hi);
        for (unsigned int r = 0; r < rows; ++r) d[(std::uint64_t)r * n + i] = (T)out[r];
      }
    }
  }
}

// The x pass by the hand-written runs where the plan and the processor allow them.
template<typename T>
void kernel_rows(int interpolation_type, const kernel_plan &plan, const T *src, T *dst, unsigned int old_size,
                 std::uint64_t row_begin, std::uint64_t row_end, double *col) {
#ifdef LUMO_RESIZE_WINDOWS
  const auto by_runs = [&](auto set) {
    typedef growth_kernel<T, decltype(set)> kernel;
    if constexpr (kernel::applies_to_type) {
      if (!kernel::applies(interpolation_type, plan)) return false;
      const resize_internal::value_bounds<T> bounds;
      const kernel k(interpolation_type, bounds.lo, bounds.hi);
      const Lumo<unsigned char> positions = run_positions(plan, tap_count(interpolation_type));
      decltype(set)::run([&] { k.rows(plan, positions.data(), src, dst, old_size, row_begin, row_end); });
      return true;
    }
    return false;
  };
  if (by_runs(avx512_lanes()) || by_runs(avx2_lanes())) return;
#endif
  cpu::run_widest<cpu::simd_avx512>([&]() LUMO_SIMD_BODY {
    plain_kernel_rows_body(interpolation_type, plan, src, dst, old_size, row_begin, row_end, col);
  });
}

// Output layers [i0, i1) of one block along a later axis, columns [0, len): each output layer
// combines whole source layers, so the inner loop runs over contiguous values. src is source
// layer layer0 and dst output layer 0, both at the first column, layers 'inner' values apart.
// Columns go in blocks that stay in cache while the taps move down the layers.
template<typename T>
LUMO_RESIZE_BODY void kernel_layers_body(int interpolation_type, const kernel_plan &plan, const T *src, T *dst,
                                         std::uint64_t inner, unsigned int i0, unsigned int i1, unsigned int layer0,
                                         std::uint64_t len) {
  const resize_internal::value_bounds<T> bounds;
  const double lo = bounds.lo, hi = bounds.hi;
  const std::uint64_t block = 4096;
  const auto layer = [&](int tap, unsigned int i) { return src + (std::uint64_t)(plan.idx(tap)[i] - layer0) * inner; };
  for (std::uint64_t qb = 0; qb < len; qb += block) {
    const std::uint64_t n = std::min(block, len - qb);
    for (unsigned int i = i0; i < i1; ++i) {
      T *const d = dst + (std::uint64_t)i * inner + qb;
      if (interpolation_type == 3) {
        const T *const s0 = layer(0, i) + qb, *const s1 = layer(1, i) + qb;
        const double w0 = plan.wt(0)[i], w1 = plan.wt(1)[i];
        for (std::uint64_t q = 0; q < n; ++q)
          d[q] = linear_store<T>(w0 * (double)s0[q] + w1 * (double)s1[q], lo, hi);
      } else if (interpolation_type == 5) {
        const T *const s0 = layer(0, i) + qb, *const s1 = layer(1, i) + qb, *const s2 = layer(2, i) + qb,
                *const s3 = layer(3, i) + qb;
        const double t = plan.wt(0)[i], t2 = plan.wt(1)[i];
        for (std::uint64_t q = 0; q < n; ++q)
          d[q] = clamp_store<T>(cubic_value(t, t2, (double)s0[q], (double)s1[q], (double)s2[q], (double)s3[q]), lo,
                                hi);
      } else {
        const T *const s0 = layer(0, i) + qb, *const s1 = layer(1, i) + qb, *const s2 = layer(2, i) + qb,
                *const s3 = layer(3, i) + qb, *const s4 = layer(4, i) + qb;
        const double w0 = plan.wt(0)[i], w1 = plan.wt(1)[i], w2 = plan.wt(2)[i], w3 = plan.wt(3)[i],
                     w4 = plan.wt(4)[i], div = plan.wt(5)[i];
        for (std::uint64_t q = 0; q < n; ++q)
          d[q] = clamp_store<T>(lanczos_value<T>(w0, w1, w2, w3, w4, div, (double)s0[q], (double)s1[q], (double)s2[q],
                                                 (double)s3[q], (double)s4[q]),
                                lo, hi);
      }
    }
  }
}

template<typename T>
void kernel_layers(int interpolation_type, const kernel_plan &plan, const T *src, T *dst, std::uint64_t inner,
                   unsigned int i0, unsigned int i1, unsigned int layer0, std::uint64_t len) {
  cpu::run_widest<cpu::simd_avx512>([&]() LUMO_SIMD_BODY {
    kernel_layers_body(interpolation_type, plan, src, dst, inner, i0, i1, layer0, len);
  });
}

// Growing x and y together, band by band of output rows: the x pass of the source rows a band
// reads goes to a strip that the y pass reads back from cache. The strip holds the values the x
// pass would store, so the result is that of the two passes one after the other; the bands
// depend on the sizes alone and split over threads.
template<typename T>
void kernel_xy(int interpolation_type, const kernel_plan &px, const kernel_plan &py, const T *src, T *dst,
               unsigned int w, unsigned int h, std::uint64_t planes, bool parallel) {
  const unsigned int sx = px.n, sy = py.n, taps = (unsigned int)tap_count(interpolation_type);
  const unsigned int band = 32;  // output rows per band
  const std::uint64_t bands = (sy + band - 1) / band;
  const auto first_row = [&](unsigned int i) {
    unsigned int r = py.idx(0)[i];
    for (unsigned int k = 1; k < taps; ++k) r = std::min(r, py.idx((int)k)[i]);
    return r;
  };
  const auto last_row = [&](unsigned int i) {
    unsigned int r = py.idx(0)[i];
    for (unsigned int k = 1; k < taps; ++k) r = std::max(r, py.idx((int)k)[i]);
    return r;
  };
  unsigned int strip_rows = 1;
  for (std::uint64_t b = 0; b < bands; ++b) {
    const unsigned int i0 = (unsigned int)(b * band), i1 = std::min(sy, i0 + band);
    unsigned int r0 = h, r1 = 0;
    for (unsigned int i = i0; i < i1; ++i) r0 = std::min(r0, first_row(i)), r1 = std::max(r1, last_row(i));
    strip_rows = std::max(strip_rows, r1 - r0 + 1);
  }
#ifdef LUMO_RESIZE_WINDOWS
  // The runs keep only the source rows that the output rows still read, in a ring of as many rows
  // as one output row reads, so their bands are taller: a band computes the x pass of the rows it
  // shares with the band before it again. Should the rows read not only move down (when growing
  // they always do), the ring holds a whole band.
  const unsigned int run_band = 128;
  const std::uint64_t run_bands = (sy + run_band - 1) / run_band;
  unsigned int ring = 1;
  bool moves_down = true;
  for (unsigned int i = 0; i < sy; ++i) {
    ring = std::max(ring, last_row(i) - first_row(i) + 1);
    if (i) moves_down = moves_down && first_row(i) >= first_row(i - 1) && last_row(i) >= last_row(i - 1);
  }
  if (!moves_down)
    for (std::uint64_t b = 0; b < run_bands; ++b) {
      const unsigned int i0 = (unsigned int)(b * run_band), i1 = std::min(sy, i0 + run_band);
      unsigned int r0 = h, r1 = 0;
      for (unsigned int i = i0; i < i1; ++i) r0 = std::min(r0, first_row(i)), r1 = std::max(r1, last_row(i));
      ring = std::max(ring, r1 - r0 + 1);
    }
  // Bands go to the threads as they come free: a thread held up by other work on its core leaves
  // its bands to the others. The scratch is small enough to take per band.
  const auto by_runs = [&](auto set) {
    typedef growth_kernel<T, decltype(set)> kernel;
    if constexpr (kernel::applies_to_type) {
      if (!kernel::applies(interpolation_type, px)) return false;
      const resize_internal::value_bounds<T> bounds;
      const kernel k(interpolation_type, bounds.lo, bounds.hi);
      const bool streaming = planes * sx * sy * sizeof(T) >= lumo::memory::streaming_bytes;
      const Lumo<unsigned char> positions = run_positions(px, (int)taps);
      lumo::parallel_chunks(planes * run_bands, 1, parallel, [&](std::uint64_t b, std::uint64_t e) {
        Lumo<typename kernel::strip_value> strip(kernel::chunk, ring, 1, 1);
        for (std::uint64_t t = b; t < e; ++t) {
          const std::uint64_t p = t / run_bands;
          const unsigned int i0 = (unsigned int)((t % run_bands) * run_band), i1 = std::min(sy, i0 + run_band);
          unsigned int r0 = h, r1 = 0;
          for (unsigned int i = i0; i < i1; ++i) r0 = std::min(r0, first_row(i)), r1 = std::max(r1, last_row(i));
          decltype(set)::run([&] {
            k.band(px, py, src + p * h * w, dst + p * sx * sy, w, h, i0, i1, r0, r1, strip.data(), ring,
                   positions.data(), streaming);
          });
        }
      });
      return true;
    }
    return false;
  };
  if (by_runs(avx512_lanes()) || by_runs(avx2_lanes())) return;
#endif
  lumo::parallel_ranges(planes * bands, parallel, [&](std::uint64_t b, std::uint64_t e) {
    Lumo<double> col = column_scratch(w);
    Lumo<T> strip(sx, strip_rows, 1, 1);
    for (std::uint64_t t = b; t < e; ++t) {
      const std::uint64_t p = t / bands;
      const unsigned int i0 = (unsigned int)((t % bands) * band), i1 = std::min(sy, i0 + band);
      unsigned int r0 = h, r1 = 0;
      for (unsigned int i = i0; i < i1; ++i) r0 = std::min(r0, first_row(i)), r1 = std::max(r1, last_row(i));
      kernel_rows(interpolation_type, px, src + (p * h + r0) * w, strip._data, w, 0, r1 - r0 + 1, col.data());
      kernel_layers(interpolation_type, py, strip._data, dst + p * sx * sy, sx, i0, i1, r0, sx);
    }
  });
}

}  // namespace

template<typename T>
Lumo<T> Lumo<T>::_get_resize_kernel(unsigned int sx, unsigned int sy, unsigned int sz, unsigned int sc,
                                    int interpolation_type, unsigned int boundary_conditions) const {
  const unsigned int new_sizes[4] = {sx, sy, sz, sc};
  unsigned int dims[4] = {_width, _height, _depth, _spectrum};
  Lumo<T> current(*this, true);  // input of the next pass; a view of the instance until an axis changes
  for (int axis = 0; axis < 4; ++axis) {
    const unsigned int old_size = dims[axis], new_size = new_sizes[axis];
    if (old_size == new_size) continue;
    std::uint64_t inner = 1, outer = 1;
    for (int a = 0; a < axis; ++a) inner *= dims[a];
    for (int a = axis + 1; a < 4; ++a) outer *= dims[a];
    dims[axis] = new_size;
    Lumo<T> next;
    if (old_size == 1) {
      next = current._get_resize_nearest(dims[0], dims[1], dims[2], dims[3]);
    } else if (old_size > new_size) {
      // The shrinking axes right after this one average in the same call: the same passes, which
      // may then share their memory traffic.
      while (axis < 3 && new_sizes[axis + 1] < dims[axis + 1]) {
        ++axis;
        dims[axis] = new_sizes[axis];
      }
      next = current._get_resize_average(dims[0], dims[1], dims[2], dims[3]);
    } else if (axis == 0 && dims[1] > 1 && new_sizes[1] > dims[1]) {
      const kernel_plan px(interpolation_type, boundary_conditions, old_size, new_size),
          py(interpolation_type, boundary_conditions, dims[1], new_sizes[1]);
      next = lumo::memory::new_image<T>(new_size, new_sizes[1], dims[2], dims[3]);
      kernel_xy(interpolation_type, px, py, current._data, next._data, old_size, dims[1], outer / dims[1],
                resize_internal::is_parallel(next.size()));
      axis = 1;
      dims[1] = new_sizes[1];
    } else {
      const kernel_plan plan(interpolation_type, boundary_conditions, old_size, new_size);
      next = lumo::memory::new_image<T>(dims[0], dims[1], dims[2], dims[3]);
      const T *const src = current._data;
      T *const dst = next._data;
      const bool parallel = resize_internal::is_parallel(next.size());
      if (inner == 1)
        lumo::parallel_ranges(outer, parallel, [&](std::uint64_t b, std::uint64_t e) {
          Lumo<double> col = column_scratch(old_size);
          kernel_rows(interpolation_type, plan, src, dst, old_size, b, e, col.data());
        });
      else
        // Lines numbered with the first remaining axis fastest: a block of lines is a run of
        // contiguous segments, one per block of the later axes.
        lumo::parallel_ranges(inner * outer, parallel, [&](std::uint64_t b, std::uint64_t e) {
          while (b < e) {
            const std::uint64_t o = b / inner, end = std::min(e, (o + 1) * inner), q0 = b - o * inner;
            kernel_layers(interpolation_type, plan, src + o * old_size * inner + q0, dst + o * new_size * inner + q0,
                          inner, 0, new_size, 0, end - b);
            b = end;
          }
        });
    }
    current.swap(next);
  }
  return current;
}

#define LUMO_INSTANTIATE_RESIZE_KERNEL_(T) \
  template Lumo<T> Lumo<T>::_get_resize_kernel(unsigned int, unsigned int, unsigned int, unsigned int, int, \
                                               unsigned int) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_RESIZE_KERNEL_)
#undef LUMO_INSTANTIATE_RESIZE_KERNEL_

}  // namespace lumo_library
