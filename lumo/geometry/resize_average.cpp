// Resizing by moving average: exact box averaging along each axis that changes.
#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LUMO_AVERAGE_VECTORS 1
#endif

#include "lumo/core/cpu_features.h"
#include "lumo/geometry/resize_common.h"

namespace lumo_library {

namespace {

using resize_internal::flat_table;

// The walk of one axis of old length l and new length n over l*n units, as a plan: for each new
// sample j, the old samples that overlap it (increasing) and the overlaps in units. All counters
// are 64-bit, so the walk covers an axis whatever l*n is.
template<typename A>
struct average_plan {
  Lumo<unsigned int> source;  // old sample of each step
  Lumo<A> units;              // overlap of each step, converted to the accumulator type
  Lumo<unsigned long> first;  // first step of each new sample; first[n] ends the last one
  A scale;                    // 1/l, rounded in the accumulator type

  average_plan(std::uint64_t l, std::uint64_t n)
      : source(flat_table<unsigned int>(l + n - 1)), units(flat_table<A>(l + n - 1)),
        first((unsigned int)n + 1, 1, 1, 1), scale((A)1 / (A)l) {
    unsigned int *const src = source.data();
    A *const u = units.data();
    unsigned long *const beg = first.data();
    std::uint64_t remaining = l * n, dst_left = l, src_left = n, i = 0, j = 0, step = 0;
    beg[0] = 0;
    for (;;) {
      const std::uint64_t d = std::min(dst_left, src_left);
      remaining -= d;
      dst_left -= d;
      src_left -= d;
      src[step] = (unsigned int)i;
      u[step] = (A)d;
      ++step;
      if (!dst_left) {
        beg[++j] = step;
        dst_left = l;
      }
      if (!src_left) {
        ++i;
        if (!remaining) break;
        src_left = n;
      } else if (!remaining) {
        break;
      }
    }
  }
};

using resize_internal::staged_t;

// Stores an accumulated mean: the accumulator itself for floating types; integers truncate toward
// zero after clamping to the type's range [lo, hi] (a mean of large values may round past its
// maximum).
template<typename T, typename A>
inline staged_t<T> stage_mean(A v, double lo, double hi) {
  if constexpr (std::is_same<T, A>::value) {
    (void)lo;
    (void)hi;
    return v;
  } else if constexpr (std::is_same<A, float>::value && std::is_same<staged_t<T>, int>::value && sizeof(T) <= 2) {
    // Bounds exact in float: clamping in float is clamping the same value in double.
    const float flo = (float)lo, fhi = (float)hi;
    v = v > flo ? v : flo;
    v = v < fhi ? v : fhi;
    return (int)v;
  } else {
    return resize_internal::clamp_stage<T>((double)v, lo, hi);
  }
}

// x pass, old length k*n: new sample j is the mean of old samples k*j ... k*j + k - 1, n units each.
template<int K, typename T, typename A>
LUMO_RESIZE_BODY void shrink_rows_body(const T *src, T *dst, std::uint64_t outer, unsigned int n, int k, A u, A r) {
  const resize_internal::value_bounds<T> bounds;
  const double lo = bounds.lo, hi = bounds.hi;
  const std::uint64_t l = (std::uint64_t)n * (K ? K : k);
  for (std::uint64_t o = 0; o < outer; ++o) {
    const T *const s = src + o * l;
    T *const d = dst + o * n;
    if constexpr (K > 0) {
#pragma omp simd
      for (unsigned int j = 0; j < n; ++j) {
        A acc = 0;
        for (int m = 0; m < K; ++m) acc = (A)s[(std::uint64_t)K * j + m] * u + acc;
        d[j] = (T)stage_mean<T>(acc * r, lo, hi);
      }
    } else {
      for (unsigned int j = 0; j < n; ++j) {
        A acc = 0;
        for (int m = 0; m < k; ++m) acc = (A)s[(std::uint64_t)k * j + m] * u + acc;
        d[j] = (T)stage_mean<T>(acc * r, lo, hi);
      }
    }
  }
}

// x pass, new length k*l: every old sample gives k equal new samples, (value * l + 0) * r.
template<int K, typename T, typename A>
LUMO_RESIZE_BODY void grow_rows_body(const T *src, T *dst, std::uint64_t outer, unsigned int l, int k, A u, A r) {
  const resize_internal::value_bounds<T> bounds;
  const double lo = bounds.lo, hi = bounds.hi;
  const int kk = K ? K : k;
  const std::uint64_t n = (std::uint64_t)l * kk;
  for (std::uint64_t o = 0; o < outer; ++o) {
    const T *const s = src + o * l;
    T *const d = dst + o * n;
    if constexpr (K > 0) {
#pragma omp simd
      for (unsigned int i = 0; i < l; ++i) {
        const T v = (T)stage_mean<T>(((A)s[i] * u + (A)0) * r, lo, hi);
        for (int m = 0; m < K; ++m) d[(std::uint64_t)K * i + m] = v;
      }
    } else {
      for (unsigned int i = 0; i < l; ++i) {
        const T v = (T)stage_mean<T>(((A)s[i] * u + (A)0) * r, lo, hi);
        for (int m = 0; m < kk; ++m) d[(std::uint64_t)kk * i + m] = v;
      }
    }
  }
}

// x pass, any lengths: rows in tiles held column by column (one lane per row), so that every
// step of the walk is one contiguous lane vector. col is scratch for l * lanes values of A.
constexpr unsigned int lanes = 8;

template<typename T, typename A>
LUMO_RESIZE_BODY void walk_rows_body(const average_plan<A> &plan, const T *src, T *dst, std::uint64_t outer,
                                    unsigned int l, unsigned int n, A *col) {
  const resize_internal::value_bounds<T> bounds;
  const double lo = bounds.lo, hi = bounds.hi;
  const unsigned int *const step_src = plan.source.data();
  const A *const step_units = plan.units.data();
  const unsigned long *const first = plan.first.data();
  const A r = plan.scale;
  for (std::uint64_t o0 = 0; o0 < outer; o0 += lanes) {
    const unsigned int rows = (unsigned int)std::min<std::uint64_t>(lanes, outer - o0);
    const T *s[lanes];
    for (unsigned int q = 0; q < lanes; ++q) s[q] = src + (o0 + std::min(q, rows - 1)) * l;  // spare lanes repeat
    for (unsigned int k = 0; k < l; ++k)
      for (unsigned int q = 0; q < lanes; ++q) col[(std::uint64_t)k * lanes + q] = (A)s[q][k];
    T *const d = dst + o0 * n;
    A acc[lanes];
    staged_t<T> out[lanes];
    for (unsigned int j = 0; j < n; ++j) {
      for (unsigned int q = 0; q < lanes; ++q) acc[q] = 0;
      for (unsigned long m = first[j], me = first[j + 1]; m < me; ++m) {
        const A *const c = col + (std::uint64_t)step_src[m] * lanes;
        const A u = step_units[m];
#pragma omp simd
        for (unsigned int q = 0; q < lanes; ++q) acc[q] = c[q] * u + acc[q];
      }
#pragma omp simd
      for (unsigned int q = 0; q < lanes; ++q) out[q] = stage_mean<T>(acc[q] * r, lo, hi);
      for (unsigned int q = 0; q < rows; ++q) d[(std::uint64_t)q * n + j] = (T)out[q];
    }
  }
}

// Whether the walk of new sample j > 0 takes the same steps as that of j - 1 (growth).
template<typename A>
bool repeats_previous(const average_plan<A> &plan, unsigned int j) {
  const unsigned int *const step_src = plan.source.data();
  const A *const step_units = plan.units.data();
  const unsigned long *const first = plan.first.data();
  const unsigned long mb = first[j], me = first[j + 1];
  if (me - mb != mb - first[j - 1]) return false;
  for (unsigned long m = mb, p = first[j - 1]; m < me; ++m, ++p)
    if (step_src[m] != step_src[p] || step_units[m] != step_units[p]) return false;
  return true;
}

// New layers [j0, j1) of one block along a later axis: layers of 'inner' contiguous values, of
// which the columns [q0, q0 + len) are done; source layer i is at src + (i - i0) * inner, new
// layer j at dst + (j - d0) * inner. A layer whose walk repeats the previous one (growth) is
// copied from it where dst holds that one.
template<typename T, typename A>
LUMO_RESIZE_BODY void walk_layers_body(const average_plan<A> &plan, const T *src, T *dst, std::uint64_t inner,
                                      std::uint64_t len, unsigned int j0, unsigned int j1, unsigned int i0,
                                      unsigned int d0, A *acc) {
  const resize_internal::value_bounds<T> bounds;
  const double lo = bounds.lo, hi = bounds.hi;
  const unsigned int *const step_src = plan.source.data();
  const A *const step_units = plan.units.data();
  const unsigned long *const first = plan.first.data();
  const A r = plan.scale;
  for (unsigned int j = j0; j < j1; ++j) {
    T *const d = dst + (std::uint64_t)(j - d0) * inner;
    const unsigned long mb = first[j], me = first[j + 1];
    if (j > d0 && repeats_previous(plan, j)) {
      std::memcpy((void *)d, (const void *)(d - inner), len * sizeof(T));
      continue;
    }
    const auto layer = [&](unsigned long m) { return src + (std::uint64_t)(step_src[m] - i0) * inner; };
    // Up to three steps in one sweep, in the order of the walk: ((0 + a) + b) + c.
    const unsigned long count = me - mb;
    if (count <= 3) {
      const T *const sa = layer(mb);
      const A ua = step_units[mb];
      if (count == 1) {
        for (std::uint64_t q = 0; q < len; ++q) d[q] = (T)stage_mean<T>(((A)sa[q] * ua + (A)0) * r, lo, hi);
      } else {
        const T *const sb = layer(mb + 1);
        const A ub = step_units[mb + 1];
        if (count == 2) {
          for (std::uint64_t q = 0; q < len; ++q)
            d[q] = (T)stage_mean<T>(((A)sb[q] * ub + ((A)sa[q] * ua + (A)0)) * r, lo, hi);
        } else {
          const T *const sc = layer(mb + 2);
          const A uc = step_units[mb + 2];
          for (std::uint64_t q = 0; q < len; ++q)
            d[q] = (T)stage_mean<T>(((A)sc[q] * uc + ((A)sb[q] * ub + ((A)sa[q] * ua + (A)0))) * r, lo, hi);
        }
      }
      continue;
    }
    for (std::uint64_t q = 0; q < len; ++q) acc[q] = 0;
    for (unsigned long m = mb; m < me; ++m) {
      const T *const s = layer(m);
      const A u = step_units[m];
      for (std::uint64_t q = 0; q < len; ++q) acc[q] = (A)s[q] * u + acc[q];
    }
    for (std::uint64_t q = 0; q < len; ++q) d[q] = (T)stage_mean<T>(acc[q] * r, lo, hi);
  }
}

// The passes above at the widest vector set LUMO_SIMD_LIMIT allows.
template<int K, typename T, typename A>
void shrink_rows(const T *src, T *dst, std::uint64_t outer, unsigned int n, int k, A u, A r) {
  cpu::run_widest<cpu::simd_avx512>([&]() LUMO_SIMD_BODY { shrink_rows_body<K>(src, dst, outer, n, k, u, r); });
}
template<int K, typename T, typename A>
void grow_rows(const T *src, T *dst, std::uint64_t outer, unsigned int l, int k, A u, A r) {
  cpu::run_widest<cpu::simd_avx512>([&]() LUMO_SIMD_BODY { grow_rows_body<K>(src, dst, outer, l, k, u, r); });
}
template<typename T, typename A>
void walk_rows(const average_plan<A> &plan, const T *src, T *dst, std::uint64_t outer, unsigned int l, unsigned int n,
               A *col) {
  cpu::run_widest<cpu::simd_avx512>([&]() LUMO_SIMD_BODY { walk_rows_body(plan, src, dst, outer, l, n, col); });
}
template<typename T, typename A>
void walk_layers(const average_plan<A> &plan, const T *src, T *dst, std::uint64_t inner, std::uint64_t len,
                 unsigned int j0, unsigned int j1, unsigned int i0, unsigned int d0, A *acc) {
  cpu::run_widest<cpu::simd_avx512>([&]() LUMO_SIMD_BODY {
    walk_layers_body(plan, src, dst, inner, len, j0, j1, i0, d0, acc);
  });
}

constexpr std::uint64_t layer_chunk = 2048;

// The x pass of rows of length l into rows of length n, by the fastest walk for the two lengths.
template<typename T>
struct row_resampler {
  typedef typename resize_internal::average_accumulator<T>::type A;
  unsigned int l, n;
  int k;  // whole shrinking (> 0) or growing (< 0) factor, 0 for any other ratio
  A u, r;
  average_plan<A> *plan;
  Lumo<A> col;

  row_resampler(unsigned int old_size, unsigned int new_size)
      : l(old_size), n(new_size), k(0), u(0), r((A)1 / (A)old_size), plan(nullptr) {
    if (l % n == 0 && l / n <= 16) {
      k = (int)(l / n);
      u = (A)n;
    } else if (n % l == 0) {
      k = -(int)(n / l);
      u = (A)l;
    } else {
      plan = new average_plan<A>(l, n);
      col.assign(l, lanes, 1, 1);
    }
  }
  ~row_resampler() { delete plan; }
  row_resampler(const row_resampler &) = delete;
  row_resampler &operator=(const row_resampler &) = delete;

  void run(const T *src, T *dst, std::uint64_t rows) {
    switch (k) {
      case 0: return walk_rows(*plan, src, dst, rows, l, n, col.data());
      case 2: return shrink_rows<2>(src, dst, rows, n, k, u, r);
      case 3: return shrink_rows<3>(src, dst, rows, n, k, u, r);
      case 4: return shrink_rows<4>(src, dst, rows, n, k, u, r);
      case -2: return grow_rows<2>(src, dst, rows, l, -k, u, r);
      default:
        if (k > 0) return shrink_rows<0>(src, dst, rows, n, k, u, r);
        return grow_rows<0>(src, dst, rows, l, -k, u, r);
    }
  }
};

// One pass along a later axis: 'inner' contiguous values per layer, l layers per block, 'outer'
// blocks; the destination the same with n layers. Column chunks of the blocks split over threads.
template<typename T>
void layer_pass(const T *src, T *dst, std::uint64_t inner, std::uint64_t outer, unsigned int l, unsigned int n,
                bool parallel) {
  typedef typename resize_internal::average_accumulator<T>::type A;
  const average_plan<A> plan(l, n);
  const std::uint64_t chunks = (inner + layer_chunk - 1) / layer_chunk;
  lumo::parallel_ranges(outer * chunks, parallel, [&](std::uint64_t b, std::uint64_t e) {
    Lumo<A> acc((unsigned int)layer_chunk, 1, 1, 1);
    for (std::uint64_t t = b; t < e; ++t) {
      const std::uint64_t o = t / chunks, q0 = (t % chunks) * layer_chunk;
      walk_layers(plan, src + o * l * inner + q0, dst + o * n * inner + q0, inner, std::min(layer_chunk, inner - q0), 0,
                  n, 0, 0, acc.data());
    }
  });
}

// The x pass alone, rows split over threads (each share with its own scratch).
template<typename T>
void row_pass(const T *src, T *dst, std::uint64_t rows, unsigned int l, unsigned int n, bool parallel) {
  lumo::parallel_ranges(rows, parallel, [&](std::uint64_t b, std::uint64_t e) {
    row_resampler<T>(l, n).run(src + b * l, dst + b * n, e - b);
  });
}

// Halving both axes: new row j of a plane is the mean of old rows 2j and 2j + 1, each taken as
// the x pass stores it (means of pairs of columns). Both passes in one sweep of the two old rows,
// with the values and the order of operations of the separate passes: a pair (a, b) of a pass
// with units u and scale r stores ((b * u + (a * u + 0)) * r).
template<typename T, typename A>
inline staged_t<T> pair_mean(T a, T b, A u, A r, double lo, double hi) {
  return stage_mean<T>(((A)b * u + ((A)a * u + (A)0)) * r, lo, hi);
}

// The first old row goes through the x pass into tmp (sx values, held in L1), then the second
// row's pairs meet it: the rows are read one after the other, as the prefetchers like best.
template<typename T, typename A>
LUMO_RESIZE_BODY void halve_row_body(const T *r0, const T *r1, T *d, T *tmp, unsigned int n, A ux, A rx, A uy, A ry) {
  const resize_internal::value_bounds<T> bounds;
  const double lo = bounds.lo, hi = bounds.hi;
#pragma omp simd
  for (unsigned int j = 0; j < n; ++j) {
    const std::uint64_t i = 2 * (std::uint64_t)j;
    tmp[j] = (T)pair_mean<T>(r0[i], r0[i + 1], ux, rx, lo, hi);
  }
#pragma omp simd
  for (unsigned int j = 0; j < n; ++j) {
    const std::uint64_t i = 2 * (std::uint64_t)j;
    d[j] = (T)pair_mean<T>(tmp[j], (T)pair_mean<T>(r1[i], r1[i + 1], ux, rx, lo, hi), uy, ry, lo, hi);
  }
}

template<typename T, typename A>
void halve_row(const T *r0, const T *r1, T *d, T *tmp, unsigned int n, A ux, A rx, A uy, A ry) {
  cpu::run_widest<cpu::simd_avx512>([&]() LUMO_SIMD_BODY { halve_row_body(r0, r1, d, tmp, n, ux, rx, uy, ry); });
}

// For unsigned char the products and their sum are exact in float while 510 u < 2^24, so a pair
// stores a value of its sum s alone; for most lengths that value is s >> 1 for every s (for some,
// such as 41, the rounded scale makes a few even sums one lower). Checked with the passes' own
// expression, so the integer sweep below stores the same bytes.
inline bool pair_mean_is_shift(float u, float r) {
  if (!(u <= 32768)) return false;
  const resize_internal::value_bounds<unsigned char> bounds;
  for (int s = 0; s <= 510; ++s)
    if (pair_mean<unsigned char>((unsigned char)(s / 2), (unsigned char)(s - s / 2), u, r, bounds.lo, bounds.hi) !=
        s >> 1)
      return false;
  return true;
}

inline void halve_row_shifts(const unsigned char *r0, const unsigned char *r1, unsigned char *d, unsigned int j,
                             unsigned int n) {
  for (; j < n; ++j) {
    const std::uint64_t i = 2 * (std::uint64_t)j;
    d[j] = (unsigned char)((((r0[i] + r0[i + 1]) >> 1) + ((r1[i] + r1[i + 1]) >> 1)) >> 1);
  }
}

#ifdef LUMO_AVERAGE_VECTORS
// Sums of adjacent pairs of bytes in 16-bit lanes (multiply-add by ones), halved, then the two
// rows' halves added and halved.
#define LUMO_AVERAGE_AVX2 __attribute__((target("avx2")))
#define LUMO_AVERAGE_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))

LUMO_AVERAGE_AVX2 inline __m256i halves_avx2(const unsigned char *p0, const unsigned char *p1) {
  const __m256i ones = _mm256_set1_epi8(1);
  const __m256i a = _mm256_srli_epi16(_mm256_maddubs_epi16(_mm256_loadu_si256((const __m256i *)p0), ones), 1);
  const __m256i b = _mm256_srli_epi16(_mm256_maddubs_epi16(_mm256_loadu_si256((const __m256i *)p1), ones), 1);
  return _mm256_srli_epi16(_mm256_add_epi16(a, b), 1);
}

LUMO_AVERAGE_AVX2 void halve_row_shifts_avx2(const unsigned char *r0, const unsigned char *r1, unsigned char *d,
                                             unsigned int n) {
  unsigned int j = 0;
  for (; j + 32 <= n; j += 32) {
    const std::uint64_t i = 2 * (std::uint64_t)j;
    const __m256i lo = halves_avx2(r0 + i, r1 + i), hi = halves_avx2(r0 + i + 32, r1 + i + 32);
    _mm256_storeu_si256((__m256i *)(d + j), _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xd8));
  }
  halve_row_shifts(r0, r1, d, j, n);
}

LUMO_AVERAGE_AVX512 inline __m512i halves_avx512(const unsigned char *p0, const unsigned char *p1) {
  const __m512i ones = _mm512_set1_epi8(1);
  const __m512i a = _mm512_srli_epi16(_mm512_maddubs_epi16(_mm512_loadu_si512(p0), ones), 1);
  const __m512i b = _mm512_srli_epi16(_mm512_maddubs_epi16(_mm512_loadu_si512(p1), ones), 1);
  return _mm512_srli_epi16(_mm512_add_epi16(a, b), 1);
}

LUMO_AVERAGE_AVX512 void halve_row_shifts_avx512(const unsigned char *r0, const unsigned char *r1, unsigned char *d,
                                                 unsigned int n) {
  const __m512i order = _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0);
  unsigned int j = 0;
  for (; j + 64 <= n; j += 64) {
    const std::uint64_t i = 2 * (std::uint64_t)j;
    const __m512i lo = halves_avx512(r0 + i, r1 + i), hi = halves_avx512(r0 + i + 64, r1 + i + 64);
    _mm512_storeu_si512(d + j, _mm512_maskz_permutexvar_epi64(0xff, order, _mm512_packus_epi16(lo, hi)));
  }
  halve_row_shifts(r0, r1, d, j, n);
}
#endif

// The integer sweep for this processor: AVX-512, AVX2, or plain.
using halve_row_shifts_fn = void (*)(const unsigned char *, const unsigned char *, unsigned char *, unsigned int);

inline halve_row_shifts_fn pick_halve_row_shifts() {
#ifdef LUMO_AVERAGE_VECTORS
  if (cpu::has_avx512()) return &halve_row_shifts_avx512;
  if (cpu::has_avx2()) return &halve_row_shifts_avx2;
#endif
  return [](const unsigned char *r0, const unsigned char *r1, unsigned char *d, unsigned int n) {
    halve_row_shifts(r0, r1, d, 0, n);
  };
}

// Old rows of 2 sx values into new rows of sx, planes * sy new rows in all (old height 2 sy). The
// rows go to the threads in chunks, each thread keeping to its own share of the image until it
// helps the others; each row is computed alone.
template<typename T>
void halve_xy(const row_resampler<T> &rows, const average_plan<typename row_resampler<T>::A> &plan, const T *src,
              T *dst, unsigned int sx, std::uint64_t new_rows, bool parallel) {
  typedef typename row_resampler<T>::A A;
  const A ux = rows.u, rx = rows.r, uy = plan.units.data()[0], ry = plan.scale;
  const std::uint64_t w = 2 * (std::uint64_t)sx;
  halve_row_shifts_fn shifts = nullptr;
  if constexpr (std::is_same<T, unsigned char>::value)
    if (pair_mean_is_shift(ux, rx) && pair_mean_is_shift(uy, ry)) shifts = pick_halve_row_shifts();
  lumo::parallel_chunks_near(new_rows, 16, parallel, [&](std::uint64_t b, std::uint64_t e) {
    Lumo<T> tmp(shifts ? 1 : sx, 1, 1, 1);
    for (std::uint64_t j = b; j < e; ++j) {
      const T *const r0 = src + 2 * j * w;
      T *const d = dst + j * sx;
      if constexpr (std::is_same<T, unsigned char>::value)
        if (shifts) {
          shifts(r0, r0 + w, d, sx);
          continue;
        }
      halve_row(r0, r0 + w, d, tmp._data, sx, ux, rx, uy, ry);
    }
  });
}

// The x and y passes together, band by band of new rows, so the x pass output of a band is read
// back from cache: the values (stored in T after the x pass) and their order are those of two
// separate passes. The bands depend on the sizes alone; they split over threads.
template<typename T>
void xy_pass(const T *src, T *dst, unsigned int w, unsigned int h, std::uint64_t planes, unsigned int sx,
             unsigned int sy, bool parallel) {
  typedef typename resize_internal::average_accumulator<T>::type A;
  const average_plan<A> plan(h, sy);
  if (w == 2 * (std::uint64_t)sx && h == 2 * (std::uint64_t)sy)
    return halve_xy(row_resampler<T>(w, sx), plan, src, dst, sx, planes * sy, parallel);
  const unsigned int *const step_src = plan.source.data();
  const unsigned long *const first = plan.first.data();
  const unsigned int band_rows = 64;  // source rows per band, at least the rows of one new row
  unsigned int max_rows = 1;
  for (unsigned int j = 0; j < sy; ++j)
    max_rows = std::max(max_rows, step_src[first[j + 1] - 1] - step_src[first[j]] + 1);
  const unsigned int strip_rows = std::max(band_rows, max_rows);
  std::vector<unsigned int> band_start;  // first new row of each band, then sy
  for (unsigned int j0 = 0; j0 < sy;) {
    band_start.push_back(j0);
    const unsigned int i0 = step_src[first[j0]];
    unsigned int j1 = j0 + 1;
    while (j1 < sy && step_src[first[j1 + 1] - 1] - i0 + 1 <= strip_rows) ++j1;
    j0 = j1;
  }
  band_start.push_back(sy);
  const std::uint64_t bands = band_start.size() - 1;
  // A result larger than the caches goes around them: each new row is made in a row that stays in
  // them and streamed out, again for the rows that repeat it (growth), which spares the reads of
  // the lines that plain stores would replace.
  const bool streamed = planes * sx * sy * sizeof(T) >= lumo::memory::streaming_bytes;
  struct scratch {
    row_resampler<T> rows;
    Lumo<T> strip, made;
    Lumo<A> acc;
    scratch(unsigned int w, unsigned int sx, unsigned int strip_rows, bool streamed)
        : rows(w, sx), strip(sx, strip_rows, 1, 1), made(streamed ? sx : 1, 1, 1, 1),
          acc((unsigned int)layer_chunk, 1, 1, 1) {}
  };
  resize_internal::thread_scratch<scratch> scratches(parallel);
  // Bands go to the threads as they come free, so one held-up thread does not hold up the rest.
  lumo::parallel_chunks(planes * bands, 2, parallel, [&](std::uint64_t b, std::uint64_t e) {
    scratch &own = scratches.get([&] { return new scratch(w, sx, strip_rows, streamed); });
    row_resampler<T> &rows = own.rows;
    Lumo<T> &strip = own.strip;
    Lumo<A> &acc = own.acc;
    T *const made = own.made._data;
    for (std::uint64_t t = b; t < e; ++t) {
      const std::uint64_t p = t / bands, band = t % bands;
      const T *const s = src + p * w * h;
      T *const d = dst + p * sx * sy;
      const unsigned int j0 = band_start[band], j1 = band_start[band + 1];
      const unsigned int i0 = step_src[first[j0]], i1 = step_src[first[j1] - 1];
      rows.run(s + (std::uint64_t)i0 * w, strip._data, i1 - i0 + 1);
      if (streamed) {
        for (unsigned int j = j0; j < j1; ++j) {
          if (j == j0 || !repeats_previous(plan, j))
            for (std::uint64_t q0 = 0; q0 < sx; q0 += layer_chunk)
              walk_layers(plan, strip._data + q0, made + q0, sx, std::min<std::uint64_t>(layer_chunk, sx - q0), j,
                          j + 1, i0, j, acc.data());
          resize_internal::stream_copy(d + (std::uint64_t)j * sx, made, (std::uint64_t)sx * sizeof(T));
        }
        continue;
      }
      for (std::uint64_t q0 = 0; q0 < sx; q0 += layer_chunk)
        walk_layers(plan, strip._data + q0, d + q0, sx, std::min<std::uint64_t>(layer_chunk, sx - q0), j0, j1, i0, 0,
                    acc.data());
    }
    if (streamed) resize_internal::stream_fence();
  });
}

}  // namespace

// Each changed axis is one pass, the next pass reading the stored values; every value is computed
// alone, so splitting a pass over threads changes nothing.
template<typename T>
Lumo<T> Lumo<T>::_get_resize_average(unsigned int sx, unsigned int sy, unsigned int sz, unsigned int sc) const {
  const unsigned int new_sizes[4] = {sx, sy, sz, sc};
  unsigned int dims[4] = {_width, _height, _depth, _spectrum};
  Lumo<T> current;  // output of the last pass; empty while the instance is still the source
  for (int axis = 0; axis < 4; ++axis) {
    const unsigned int l = dims[axis], n = new_sizes[axis];
    if (l == n) continue;
    const T *const src = current._data ? current._data : _data;
    const std::uint64_t src_size = current._data ? current.size() : size();
    if (axis == 0 && sy != _height) {
      Lumo<T> next = lumo::memory::new_image<T>(sx, sy, _depth, _spectrum);
      const resize_internal::pass_team team((src_size + next.size()) * sizeof(T));
      xy_pass(src, next._data, _width, _height, (std::uint64_t)_depth * _spectrum, sx, sy,
              resize_internal::is_parallel(next.size()));
      dims[0] = sx;
      dims[1] = sy;
      ++axis;
      current.swap(next);
      continue;
    }
    std::uint64_t inner = 1, outer = 1;
    for (int a = 0; a < axis; ++a) inner *= dims[a];
    for (int a = axis + 1; a < 4; ++a) outer *= dims[a];
    dims[axis] = n;
    Lumo<T> next = lumo::memory::new_image<T>(dims[0], dims[1], dims[2], dims[3]);
    const bool parallel = resize_internal::is_parallel(next.size());
    const resize_internal::pass_team team((src_size + next.size()) * sizeof(T));
    if (axis == 0) row_pass(src, next._data, outer, l, n, parallel);
    else layer_pass(src, next._data, inner, outer, l, n, parallel);
    current.swap(next);
  }
  return current;
}

#define LUMO_INSTANTIATE_RESIZE_AVERAGE_(T) \
  template Lumo<T> Lumo<T>::_get_resize_average(unsigned int, unsigned int, unsigned int, unsigned int) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_RESIZE_AVERAGE_)
#undef LUMO_INSTANTIATE_RESIZE_AVERAGE_

}  // namespace lumo_library
