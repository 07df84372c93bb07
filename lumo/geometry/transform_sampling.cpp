// Runs of interpolated reads of one float plane: the pixel reads' rules, eight lanes at a time.
#include "lumo/geometry/transform_sampling.h"

#include "lumo/geometry/transform_common.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LUMO_SAMPLING_AVX2 1
#endif

#include "lumo/core/cpu_features.h"
#include "lumo/lumo.h"

namespace lumo_library {
namespace transform_internal {

namespace {

// The reads themselves, for the lanes that do not fill a vector and for processors without AVX2.
struct plane_reads {
  const Lumo<float> img;
  plane_reads(const float_plane &p, unsigned int q)
      : img(p.data + q * p.stride, (unsigned int)p.W, (unsigned int)p.H, 1, 1, true) {}
};

#ifdef LUMO_SAMPLING_AVX2

#define LUMO_AVX2 __attribute__((target("avx2")))

struct lanes {
  __m256i i;
  __m256 d;
};

LUMO_AVX2 inline __m256 blend(const __m256 if_false, const __m256 if_true, const __m256 mask) {
  return _mm256_blendv_ps(if_false, if_true, mask);
}
LUMO_AVX2 inline __m256i blend(const __m256i if_false, const __m256i if_true, const __m256i mask) {
  return _mm256_castps_si256(
      _mm256_blendv_ps(_mm256_castsi256_ps(if_false), _mm256_castsi256_ps(if_true), _mm256_castsi256_ps(mask)));
}
// 0 <= i < n, lane by lane.
LUMO_AVX2 inline __m256i inside(const __m256i i, const __m256i n) {
  return _mm256_and_si256(_mm256_cmpgt_epi32(i, _mm256_set1_epi32(-1)), _mm256_cmpgt_epi32(n, i));
}
// The lanes (bits of a mask) whose span i + lo .. i + hi lies in [0, N), or meets it.
LUMO_AVX2 inline int span_inside(const __m256i i, const std::int32_t N, const std::int32_t lo, const std::int32_t hi) {
  return _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(
      _mm256_cmpgt_epi32(i, _mm256_set1_epi32(-1 - lo)), _mm256_cmpgt_epi32(_mm256_set1_epi32(N - hi), i))));
}
LUMO_AVX2 inline int span_touches(const __m256i i, const std::int32_t N, const std::int32_t lo, const std::int32_t hi) {
  return span_inside(i, N, hi, lo);
}

// Lanes outside the mask read 0. They are gathered from a valid place and cleared after: masked
// gathers are much slower on some processors.
LUMO_AVX2 inline __m256 gather(const float *const data, const __m256i index, const __m256i mask) {
  const __m256i safe = _mm256_and_si256(index, mask);
  return _mm256_and_ps(_mm256_i32gather_ps(data, safe, 4), _mm256_castsi256_ps(mask));
}
LUMO_AVX2 inline __m256 gather(const float *const data, const __m256i index) {
  return _mm256_i32gather_ps(data, index, 4);
}

// Pairs of neighbours in one row, read together: lo[k] = data[s[k]] and hi[k] = data[s[k] + 1]
// for the eight lanes, the pairs read as 64-bit elements (half the reads of single values).
struct pair_lanes {
  __m256 lo, hi;
};
LUMO_AVX2 inline pair_lanes gather_pairs(const float *const data, const __m256i s) {
  const double *const base = (const double *)(const void *)data;
  const __m256 v0 = _mm256_castpd_ps(_mm256_i32gather_pd(base, _mm256_castsi256_si128(s), 4)),
               v1 = _mm256_castpd_ps(_mm256_i32gather_pd(base, _mm256_extracti128_si256(s, 1), 4));
  const __m256 lo = _mm256_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 0, 2, 0)), hi = _mm256_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 1, 3, 1));
  return {_mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(lo), _MM_SHUFFLE(3, 1, 2, 0))),
          _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(hi), _MM_SHUFFLE(3, 1, 2, 0)))};
}
// The same pairs by a load of two values per lane, which costs less than the gathers: the lanes'
// offsets are stored once and serve every plane.
struct pair_starts {
  alignas(32) std::int32_t at[8];
};
LUMO_AVX2 inline pair_starts pair_offsets(const __m256i s) {
  pair_starts p;
  _mm256_store_si256((__m256i *)p.at, s);
  return p;
}
LUMO_AVX2 inline pair_lanes load_pairs(const float *const data, const pair_starts &s) {
  const auto two = [&](const int a, const int b) {
    return _mm_loadh_pi(_mm_castsi128_ps(_mm_loadu_si64(data + s.at[a])), (const __m64 *)(const void *)(data + s.at[b]));
  };
  const __m256 v0 = _mm256_insertf128_ps(_mm256_castps128_ps256(two(0, 1)), two(4, 5), 1),
               v1 = _mm256_insertf128_ps(_mm256_castps128_ps256(two(2, 3)), two(6, 7), 1);
  return {_mm256_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 0, 2, 0)), _mm256_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 1, 3, 1))};
}
// The value at index t of a pair read at s (t is s or s + 1).
LUMO_AVX2 inline __m256 pick(const pair_lanes &pair, const __m256i t, const __m256i s) {
  return blend(pair.hi, pair.lo, _mm256_castsi256_ps(_mm256_cmpeq_epi32(t, s)));
}
LUMO_AVX2 inline __m256i clamp_lanes(const __m256i i, const std::int32_t lo, const std::int32_t hi) {
  return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_set1_epi32(lo)), _mm256_set1_epi32(hi));
}

// Asks for the values `ahead` places from p; the address is only a hint, which never faults, so
// it may lie outside the plane.
inline void prefetch_ahead(const float *const p, const std::int32_t ahead) {
  __builtin_prefetch((const void *)((std::uintptr_t)p + (std::uintptr_t)((std::intptr_t)ahead * 4)));
}
// The row under the one at `row` (see float_plane::below).
inline void prefetch_row_below(const float_plane &p, const float *const row) { prefetch_ahead(row, p.below); }

// Asks for rows first_row .. first_row + rows - 1 about the run's position (X, Y), of every plane,
// before the reads get there (the rows a warp reads change along a run).
inline void prefetch_position(const float_plane &p, const float X, const float Y, const int first_row,
                              const int rows) {
  if (!(X >= 0 && Y >= 0 && X < (float)p.W && Y < (float)p.H)) return;
  const std::int64_t x = (std::int64_t)X, y = (std::int64_t)Y;
  for (int r = first_row; r < first_row + rows; ++r) {
    if (y + r < 0 || y + r >= p.H) continue;
    const float *const at = p.data + (y + r) * p.W + x;
    for (unsigned int q = 0; q < p.planes; ++q) __builtin_prefetch(at + q * p.stride);
  }
}

// The same for the rows of the first and last lanes of a gather's offsets (the gathers of small
// turns and smooth warps go through many rows at once too).
LUMO_AVX2 inline void prefetch_lane_ends(const float *const data, const __m256i offsets, const std::int32_t ahead) {
  prefetch_ahead(data + _mm256_extract_epi32(offsets, 0), ahead);
  prefetch_ahead(data + _mm256_extract_epi32(offsets, 7), ahead);
}

// The outside rule: floor-like integer part and fraction; positions too far out for a
// neighbour to be inside go to -16 with fraction 0.
LUMO_AVX2 inline lanes outside_coordinate(const __m256 f, const std::int32_t N) {
  const __m256 valid = _mm256_and_ps(_mm256_cmp_ps(f, _mm256_set1_ps(-1e9f), _CMP_GT_OQ),
                                     _mm256_cmp_ps(f, _mm256_set1_ps(1e9f), _CMP_LT_OQ));
  const __m256 fs = blend(_mm256_set1_ps(-16.f), f, valid);
  const __m256i negative = _mm256_castps_si256(_mm256_cmp_ps(fs, _mm256_setzero_ps(), _CMP_LT_OQ));
  __m256i i = _mm256_add_epi32(_mm256_cvttps_epi32(fs), negative);
  const __m256i in_range = _mm256_and_si256(
      _mm256_castps_si256(valid), _mm256_and_si256(_mm256_cmpgt_epi32(i, _mm256_set1_epi32(-5)),
                                                   _mm256_cmpgt_epi32(_mm256_set1_epi32(N + 5), i)));
  i = blend(_mm256_set1_epi32(-16), i, in_range);
  const __m256 d = blend(_mm256_setzero_ps(), _mm256_sub_ps(fs, _mm256_cvtepi32_ps(i)), _mm256_castsi256_ps(in_range));
  return {i, d};
}

// The position brought into [0, N - 1], a position that is not a number reading as 0.
LUMO_AVX2 inline __m256 clamped_position(const __m256 f, const std::int32_t N) {
  const __m256 last = _mm256_set1_ps((float)(N - 1));
  const __m256 m = blend(last, f, _mm256_cmp_ps(f, last, _CMP_LT_OQ));
  return blend(_mm256_setzero_ps(), m, _mm256_cmp_ps(f, _mm256_setzero_ps(), _CMP_GT_OQ));
}

// The clamped linear rule: lower index, upper index (the lower one when the fraction is 0).
struct clamped_lanes {
  __m256i i, n;
  __m256 d;
};
LUMO_AVX2 inline clamped_lanes clamped_coordinate(const __m256 f, const std::int32_t N) {
  const __m256 g = clamped_position(f, N);
  const __m256i L = _mm256_set1_epi32(N - 1);
  __m256i i = _mm256_cvttps_epi32(g);
  const __m256i at_end = _mm256_cmpgt_epi32(i, _mm256_set1_epi32(N - 2));
  const __m256 d = blend(_mm256_sub_ps(g, _mm256_cvtepi32_ps(i)), _mm256_setzero_ps(), _mm256_castsi256_ps(at_end));
  i = blend(i, L, at_end);
  const __m256i up = _mm256_castps_si256(_mm256_cmp_ps(d, _mm256_setzero_ps(), _CMP_GT_OQ));
  return {i, blend(i, _mm256_add_epi32(i, _mm256_set1_epi32(1)), up), d};
}

// The clamped cubic rule: four taps and the fraction.
struct tap_lanes {
  __m256i t[4];
  __m256 d;
};
LUMO_AVX2 inline tap_lanes cubic_taps(const __m256 f, const std::int32_t N) {
  const __m256 g = clamped_position(f, N);
  const __m256i L = _mm256_set1_epi32(N - 1), one = _mm256_set1_epi32(1), zero = _mm256_setzero_si256();
  __m256i i = _mm256_cvttps_epi32(g);
  __m256 d = _mm256_sub_ps(g, _mm256_cvtepi32_ps(i));
  const __m256i at_end = _mm256_cmpgt_epi32(i, _mm256_set1_epi32(N - 2));
  i = blend(i, L, at_end);
  d = blend(d, _mm256_setzero_ps(), _mm256_castsi256_ps(at_end));
  const __m256i before = blend(zero, _mm256_sub_epi32(i, one), _mm256_cmpgt_epi32(i, zero));
  const __m256i after = blend(i, _mm256_add_epi32(i, one), _mm256_castps_si256(_mm256_cmp_ps(d, _mm256_setzero_ps(), _CMP_GT_OQ)));
  const __m256i two = _mm256_add_epi32(i, _mm256_set1_epi32(2));
  const __m256i last = blend(two, L, _mm256_cmpgt_epi32(two, L));
  return {{before, i, after, last}, d};
}

LUMO_AVX2 inline __m256 bilinear(const __m256 Icc, const __m256 Inc, const __m256 Icn, const __m256 Inn, const __m256 dx,
                                 const __m256 dy) {
  const __m256 cross = _mm256_sub_ps(_mm256_sub_ps(_mm256_add_ps(Icc, Inn), Icn), Inc);
  const __m256 inner = _mm256_add_ps(_mm256_sub_ps(Inc, Icc), _mm256_mul_ps(dy, cross));
  return _mm256_add_ps(_mm256_add_ps(Icc, _mm256_mul_ps(dx, inner)), _mm256_mul_ps(dy, _mm256_sub_ps(Icn, Icc)));
}

// I1 + 0.5*(d*(I2 - I0) + d^2*(2*I0 - 5*I1 + 4*I2 - I3) + d^3*(-I0 + 3*I1 - 3*I2 + I3)), in that order.
LUMO_AVX2 inline __m256 catmull_rom(const __m256 I0, const __m256 I1, const __m256 I2, const __m256 I3, const __m256 d) {
  const __m256 d2 = _mm256_mul_ps(d, d), d3 = _mm256_mul_ps(d2, d);
  const __m256 two = _mm256_set1_ps(2), three = _mm256_set1_ps(3), four = _mm256_set1_ps(4), five = _mm256_set1_ps(5);
  const __m256 a = _mm256_sub_ps(I2, I0);
  const __m256 b = _mm256_sub_ps(
      _mm256_add_ps(_mm256_sub_ps(_mm256_mul_ps(two, I0), _mm256_mul_ps(five, I1)), _mm256_mul_ps(four, I2)), I3);
  const __m256 minus_I0 = _mm256_xor_ps(I0, _mm256_set1_ps(-0.f));
  const __m256 c = _mm256_add_ps(
      _mm256_sub_ps(_mm256_add_ps(minus_I0, _mm256_mul_ps(three, I1)), _mm256_mul_ps(three, I2)), I3);
  const __m256 sum = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(d, a), _mm256_mul_ps(d2, b)), _mm256_mul_ps(d3, c));
  return _mm256_add_ps(I1, _mm256_mul_ps(_mm256_set1_ps(0.5f), sum));
}

// The cubic value of sixteen taps (row j, column t): each row along x, then the rows along y.
LUMO_AVX2 inline __m256 bicubic(const __m256 (&v)[4][4], const __m256 dx, const __m256 dy) {
  __m256 r[4];
  for (int j = 0; j < 4; ++j) r[j] = catmull_rom(v[j][0], v[j][1], v[j][2], v[j][3], dx);
  return catmull_rom(r[0], r[1], r[2], r[3], dy);
}

// Bilinear reads with the pairs of each row read together; the pair of a lane starts at its lower
// neighbour brought into [0, W - 2], so it never reads outside the plane (W >= 2). A group of
// eight lanes: positions, the masks of the neighbours inside, the pair's column and its rows.
struct bilinear_zero_group {
  lanes x, y;
  __m256i x1, mcc, mnc, mcn, mnn, sx, top_row, bottom_row;
};
LUMO_AVX2 inline bilinear_zero_group bilinear_zero_lanes(const float_plane &p, const float *X, const float *Y) {
  const __m256i W = _mm256_set1_epi32(p.W), H = _mm256_set1_epi32(p.H), one = _mm256_set1_epi32(1);
  bilinear_zero_group g;
  g.x = outside_coordinate(_mm256_loadu_ps(X), p.W);
  g.y = outside_coordinate(_mm256_loadu_ps(Y), p.H);
  g.x1 = _mm256_add_epi32(g.x.i, one);
  const __m256i y1 = _mm256_add_epi32(g.y.i, one);
  const __m256i xc = inside(g.x.i, W), xn = inside(g.x1, W), yc = inside(g.y.i, H), yn = inside(y1, H);
  g.mcc = _mm256_and_si256(xc, yc);
  g.mnc = _mm256_and_si256(xn, yc);
  g.mcn = _mm256_and_si256(xc, yn);
  g.mnn = _mm256_and_si256(xn, yn);
  g.sx = clamp_lanes(g.x.i, 0, p.W - 2);
  g.top_row = clamp_lanes(g.y.i, 0, p.H - 1);
  g.bottom_row = clamp_lanes(y1, 0, p.H - 1);
  return g;
}
// The value from the pairs of the top and bottom rows.
LUMO_AVX2 inline __m256 bilinear_zero_value(const bilinear_zero_group &g, const pair_lanes &a, const pair_lanes &b) {
  const __m256 Icc = _mm256_and_ps(pick(a, g.x.i, g.sx), _mm256_castsi256_ps(g.mcc)),
               Inc = _mm256_and_ps(pick(a, g.x1, g.sx), _mm256_castsi256_ps(g.mnc)),
               Icn = _mm256_and_ps(pick(b, g.x.i, g.sx), _mm256_castsi256_ps(g.mcn)),
               Inn = _mm256_and_ps(pick(b, g.x1, g.sx), _mm256_castsi256_ps(g.mnn));
  return bilinear(Icc, Inc, Icn, Inn, g.x.d, g.y.d);
}
LUMO_AVX2 inline __m256i plane_offsets(const __m256i column, const __m256i row, const std::int32_t W) {
  return _mm256_add_epi32(column, _mm256_mullo_epi32(row, _mm256_set1_epi32(W)));
}

LUMO_AVX2 unsigned int linear_zero_avx2(const float_plane &p, const float *X, const float *Y, const unsigned int n,
                                        float *out) {
  if (p.W < 2) return 0;
  unsigned int k = 0;
  for (; k + 8 <= n; k += 8) {
    const bilinear_zero_group g = bilinear_zero_lanes(p, X + k, Y + k);
    if (p.lookahead && k + p.lookahead < n) prefetch_position(p, X[k + p.lookahead], Y[k + p.lookahead], 0, 2);
    // A group whose neighbours all lie outside is zero, as the reads of zeros give.
    if (!(span_touches(g.x.i, p.W, 0, 1) & span_touches(g.y.i, p.H, 0, 1))) {
      for (unsigned int q = 0; q < p.planes; ++q) _mm256_storeu_ps(out + q * p.out_stride + k, _mm256_setzero_ps());
      continue;
    }
    const __m256i top = plane_offsets(g.sx, g.top_row, p.W), bottom = plane_offsets(g.sx, g.bottom_row, p.W);
    const pair_starts top_at = pair_offsets(top), bottom_at = pair_offsets(bottom);
    for (unsigned int q = 0; q < p.planes; ++q) {
      const float *const data = p.data + q * p.stride;
      prefetch_lane_ends(data, top, p.ahead);
      prefetch_lane_ends(data, bottom, p.ahead);
      _mm256_storeu_ps(out + q * p.out_stride + k,
                       bilinear_zero_value(g, load_pairs(data, top_at), load_pairs(data, bottom_at)));
    }
  }
  return k;
}

// The same reads where the processor has AVX-512: a group of lanes whose pairs lie within 16
// values of at most four rows loads those rows and picks the pairs by permutes, which costs much
// less than gathers (the common case of rotations by small angles and smooth warps); other groups
// gather. Same values, same operations.
#define LUMO_AVX512 __attribute__((target("avx2,avx512f,avx512vl")))

LUMO_AVX512 inline std::int32_t lanes_min(const __m256i v) {
  __m256i m = _mm256_min_epi32(v, _mm256_permute2x128_si256(v, v, 1));
  m = _mm256_min_epi32(m, _mm256_shuffle_epi32(m, 0x4E));
  return _mm256_cvtsi256_si32(_mm256_min_epi32(m, _mm256_shuffle_epi32(m, 0xB1)));
}
LUMO_AVX512 inline std::int32_t lanes_max(const __m256i v) {
  __m256i m = _mm256_max_epi32(v, _mm256_permute2x128_si256(v, v, 1));
  m = _mm256_max_epi32(m, _mm256_shuffle_epi32(m, 0x4E));
  return _mm256_cvtsi256_si32(_mm256_max_epi32(m, _mm256_shuffle_epi32(m, 0xB1)));
}
// Cubic groups whose tap row j lies in row row_lo + j or the one below (below[j], 0 or 1) and
// whose tap columns lie within 16 values from column base (at[t]: column of tap t minus base):
// five rows of 16 values from there hold every tap, each one permute of a pair of them. Taps
// outside the image are zeroed by `zero` where given.
LUMO_AVX512 inline void bicubic_from_five_rows(const float_plane &p, const __m256i (&at)[4], const __m256i (&below)[4],
                                               const std::int32_t row_lo, const std::int32_t base,
                                               const __m256i (*const zero)[4], const __m256 dx, const __m256 dy,
                                               float *const out) {
  __m512i tap_at[4][4];
  for (int j = 0; j < 4; ++j)
    for (int t = 0; t < 4; ++t) tap_at[j][t] = _mm512_zextsi256_si512(_mm256_add_epi32(at[t], _mm256_slli_epi32(below[j], 4)));
  std::int64_t row_at[5];
  for (int r = 0; r < 5; ++r) row_at[r] = (std::int64_t)std::min(row_lo + r, p.H - 1) * p.W + base;
  for (unsigned int q = 0; q < p.planes; ++q) {
    const float *const data = p.data + q * p.stride;
    __m512 R[5];
    for (int r = 0; r < 5; ++r) {
      prefetch_ahead(data + row_at[r], p.ahead);
      R[r] = _mm512_loadu_ps(data + row_at[r]);
    }
    prefetch_row_below(p, data + row_at[4]);
    __m256 v[4][4];
    for (int j = 0; j < 4; ++j)
      for (int t = 0; t < 4; ++t) {
        v[j][t] = _mm512_castps512_ps256(_mm512_permutex2var_ps(R[j], tap_at[j][t], R[j + 1]));
        if (zero) v[j][t] = _mm256_and_ps(v[j][t], _mm256_castsi256_ps(zero[j][t]));
      }
    _mm256_storeu_ps(out + q * p.out_stride, bicubic(v, dx, dy));
  }
}

LUMO_AVX512 unsigned int linear_zero_avx512(const float_plane &p, const float *X, const float *Y, const unsigned int n,
                                            float *out) {
  if (p.W < 2) return 0;
  const __m256i one = _mm256_set1_epi32(1);
  unsigned int k = 0;
  for (; k + 8 <= n; k += 8) {
    const bilinear_zero_group g = bilinear_zero_lanes(p, X + k, Y + k);
    if (p.lookahead && k + p.lookahead < n) prefetch_position(p, X[k + p.lookahead], Y[k + p.lookahead], 0, 2);
    const __m256i sx = g.sx, ty = g.top_row, by = g.bottom_row;
    const std::int32_t x_lo = lanes_min(sx), x_hi = lanes_max(sx), row_lo = lanes_min(ty), row_hi = lanes_max(by);
    const bool is_local = p.W >= 16 && x_hi - x_lo <= 14 && row_hi - row_lo <= 3;
    const std::int32_t base = is_local ? std::min(x_lo, p.W - 16) : 0, rows = is_local ? row_hi - row_lo + 1 : 0;
    const __m256i at = _mm256_sub_epi32(sx, _mm256_set1_epi32(base)), next = _mm256_add_epi32(at, one);
    // Where the top rows are two neighbours and every bottom row is the one below its top row
    // (the common case), three rows of 16 values hold every neighbour: each of the four is one
    // permute of a pair of them, indexed by its column and by which row of the pair it is in.
    const __m256i x_at = _mm256_sub_epi32(g.x.i, _mm256_set1_epi32(base)),
                  top_at = _mm256_sub_epi32(ty, _mm256_set1_epi32(row_lo)),
                  bottom_at = _mm256_sub_epi32(by, _mm256_set1_epi32(row_lo + 1));
    const bool is_three_rows = is_local && rows <= 3 && _mm256_cmple_epu32_mask(top_at, one) == 0xFF &&
                               _mm256_cmple_epu32_mask(bottom_at, one) == 0xFF;
    if (is_three_rows) {
      const __m512i cc = _mm512_zextsi256_si512(_mm256_add_epi32(x_at, _mm256_slli_epi32(top_at, 4))),
                    cn = _mm512_zextsi256_si512(_mm256_add_epi32(x_at, _mm256_slli_epi32(bottom_at, 4)));
      const __m512i one16 = _mm512_set1_epi32(1), nc = _mm512_add_epi32(cc, one16), nn = _mm512_add_epi32(cn, one16);
      const std::int64_t r0 = (std::int64_t)row_lo * p.W + base, r1 = (std::int64_t)std::min(row_lo + 1, p.H - 1) * p.W + base,
                         r2 = (std::int64_t)std::min(row_lo + 2, p.H - 1) * p.W + base;
      for (unsigned int q = 0; q < p.planes; ++q) {
        const float *const data = p.data + q * p.stride;
        prefetch_ahead(data + r0, p.ahead);
        prefetch_ahead(data + r1, p.ahead);
        prefetch_ahead(data + r2, p.ahead);
        prefetch_row_below(p, data + r2);
        const __m512 R0 = _mm512_loadu_ps(data + r0), R1 = _mm512_loadu_ps(data + r1), R2 = _mm512_loadu_ps(data + r2);
        const __m256 Icc = _mm512_castps512_ps256(_mm512_permutex2var_ps(R0, cc, R1)),
                     Inc = _mm512_castps512_ps256(_mm512_permutex2var_ps(R0, nc, R1)),
                     Icn = _mm512_castps512_ps256(_mm512_permutex2var_ps(R1, cn, R2)),
                     Inn = _mm512_castps512_ps256(_mm512_permutex2var_ps(R1, nn, R2));
        _mm256_storeu_ps(out + q * p.out_stride + k,
                         bilinear(_mm256_and_ps(Icc, _mm256_castsi256_ps(g.mcc)), _mm256_and_ps(Inc, _mm256_castsi256_ps(g.mnc)),
                                  _mm256_and_ps(Icn, _mm256_castsi256_ps(g.mcn)), _mm256_and_ps(Inn, _mm256_castsi256_ps(g.mnn)),
                                  g.x.d, g.y.d));
      }
      continue;
    }
    __mmask8 in_top[4], in_bottom[4];
    for (std::int32_t r = 0; r < rows; ++r) {
      in_top[r] = _mm256_cmpeq_epi32_mask(ty, _mm256_set1_epi32(row_lo + r));
      in_bottom[r] = _mm256_cmpeq_epi32_mask(by, _mm256_set1_epi32(row_lo + r));
    }
    const __m256i top = plane_offsets(sx, ty, p.W), bottom = plane_offsets(sx, by, p.W);
    for (unsigned int q = 0; q < p.planes; ++q) {
      const float *const data = p.data + q * p.stride;
      pair_lanes a, b;
      if (is_local) {
        a.lo = a.hi = b.lo = b.hi = _mm256_setzero_ps();
        for (std::int32_t r = 0; r < rows; ++r) {
          const float *const row = data + (std::int64_t)(row_lo + r) * p.W + base;
          prefetch_ahead(row, p.ahead);
          const __m256 v0 = _mm256_loadu_ps(row), v1 = _mm256_loadu_ps(row + 8);
          const __m256 lo = _mm256_permutex2var_ps(v0, at, v1), hi = _mm256_permutex2var_ps(v0, next, v1);
          a.lo = _mm256_mask_mov_ps(a.lo, in_top[r], lo);
          a.hi = _mm256_mask_mov_ps(a.hi, in_top[r], hi);
          b.lo = _mm256_mask_mov_ps(b.lo, in_bottom[r], lo);
          b.hi = _mm256_mask_mov_ps(b.hi, in_bottom[r], hi);
        }
      } else {
        a = gather_pairs(data, top);
        b = gather_pairs(data, bottom);
      }
      _mm256_storeu_ps(out + q * p.out_stride + k, bilinear_zero_value(g, a, b));
    }
  }
  return k;
}

// One group of eight lanes of the clamped bilinear reads, by gathers.
LUMO_AVX2 inline void linear_clamped_gathers(const float_plane &p, const clamped_lanes &x, const clamped_lanes &y,
                                             float *const out) {
  const __m256i W = _mm256_set1_epi32(p.W);
  const __m256i sx = clamp_lanes(x.i, 0, p.W - 2);
  const __m256i top = _mm256_add_epi32(sx, _mm256_mullo_epi32(y.i, W)),
                bottom = _mm256_add_epi32(sx, _mm256_mullo_epi32(y.n, W));
  const pair_starts top_at = pair_offsets(top), bottom_at = pair_offsets(bottom);
  for (unsigned int q = 0; q < p.planes; ++q) {
    const float *const data = p.data + q * p.stride;
    prefetch_lane_ends(data, top, p.ahead);
    prefetch_lane_ends(data, bottom, p.ahead);
    const pair_lanes a = load_pairs(data, top_at), b = load_pairs(data, bottom_at);
    _mm256_storeu_ps(out + q * p.out_stride,
                     bilinear(pick(a, x.i, sx), pick(a, x.n, sx), pick(b, x.i, sx), pick(b, x.n, sx), x.d, y.d));
  }
}

LUMO_AVX2 unsigned int linear_clamped_avx2(const float_plane &p, const float *X, const float *Y, const unsigned int n,
                                           float *out) {
  if (p.W < 2) return 0;
  unsigned int k = 0;
  for (; k + 8 <= n; k += 8)
    linear_clamped_gathers(p, clamped_coordinate(_mm256_loadu_ps(X + k), p.W),
                           clamped_coordinate(_mm256_loadu_ps(Y + k), p.H), out + k);
  return k;
}

// The clamped reads by permutes where the processor has AVX-512, as linear_zero_avx512 does: a
// group whose columns lie within 16 values, its top rows in two neighbours and its bottom rows in
// the same two or in the next two, takes each neighbour from one permute of two rows.
LUMO_AVX512 unsigned int linear_clamped_avx512(const float_plane &p, const float *X, const float *Y,
                                               const unsigned int n, float *out) {
  if (p.W < 16) return linear_clamped_avx2(p, X, Y, n, out);
  const __m256i one = _mm256_set1_epi32(1);
  unsigned int k = 0;
  for (; k + 8 <= n; k += 8) {
    const clamped_lanes x = clamped_coordinate(_mm256_loadu_ps(X + k), p.W),
                        y = clamped_coordinate(_mm256_loadu_ps(Y + k), p.H);
    if (p.lookahead && k + p.lookahead < n) prefetch_position(p, X[k + p.lookahead], Y[k + p.lookahead], 0, 2);
    const std::int32_t x_lo = lanes_min(x.i), x_hi = lanes_max(x.n), row_lo = lanes_min(y.i);
    const std::int32_t base = std::min(x_lo, p.W - 16);
    const __m256i top_at = _mm256_sub_epi32(y.i, _mm256_set1_epi32(row_lo)),
                  bottom_at = _mm256_sub_epi32(y.n, _mm256_set1_epi32(row_lo));
    const bool is_two_rows = _mm256_cmple_epu32_mask(bottom_at, one) == 0xFF;
    const __m256i bottom_pair_at = is_two_rows ? bottom_at : _mm256_sub_epi32(bottom_at, one);
    if (x_hi - x_lo > 15 || _mm256_cmple_epu32_mask(top_at, one) != 0xFF ||
        _mm256_cmple_epu32_mask(bottom_pair_at, one) != 0xFF) {
      linear_clamped_gathers(p, x, y, out + k);
      continue;
    }
    const __m256i xc = _mm256_sub_epi32(x.i, _mm256_set1_epi32(base)), xn = _mm256_sub_epi32(x.n, _mm256_set1_epi32(base));
    const __m512i cc = _mm512_zextsi256_si512(_mm256_add_epi32(xc, _mm256_slli_epi32(top_at, 4))),
                  nc = _mm512_zextsi256_si512(_mm256_add_epi32(xn, _mm256_slli_epi32(top_at, 4))),
                  cn = _mm512_zextsi256_si512(_mm256_add_epi32(xc, _mm256_slli_epi32(bottom_pair_at, 4))),
                  nn = _mm512_zextsi256_si512(_mm256_add_epi32(xn, _mm256_slli_epi32(bottom_pair_at, 4)));
    const std::int64_t r0 = (std::int64_t)row_lo * p.W + base,
                       r1 = (std::int64_t)std::min(row_lo + 1, p.H - 1) * p.W + base,
                       r2 = (std::int64_t)std::min(row_lo + 2, p.H - 1) * p.W + base;
    for (unsigned int q = 0; q < p.planes; ++q) {
      const float *const data = p.data + q * p.stride;
      prefetch_ahead(data + r0, p.ahead);
      prefetch_ahead(data + r1, p.ahead);
      const __m512 R0 = _mm512_loadu_ps(data + r0), R1 = _mm512_loadu_ps(data + r1);
      __m512 B0 = R0, B1 = R1;
      if (!is_two_rows) {
        prefetch_ahead(data + r2, p.ahead);
        B0 = R1, B1 = _mm512_loadu_ps(data + r2);
      }
      prefetch_row_below(p, data + (is_two_rows ? r1 : r2));
      const __m256 Icc = _mm512_castps512_ps256(_mm512_permutex2var_ps(R0, cc, R1)),
                   Inc = _mm512_castps512_ps256(_mm512_permutex2var_ps(R0, nc, R1)),
                   Icn = _mm512_castps512_ps256(_mm512_permutex2var_ps(B0, cn, B1)),
                   Inn = _mm512_castps512_ps256(_mm512_permutex2var_ps(B0, nn, B1));
      _mm256_storeu_ps(out + q * p.out_stride + k, bilinear(Icc, Inc, Icn, Inn, x.d, y.d));
    }
  }
  return k;
}

// The offsets of the first taps of the four tap rows of each lane, row j at rows[j][lane].
struct tap_row_starts {
  alignas(32) std::int32_t rows[4][8];
};
// ... for tap rows y + lo + j and first tap column x + lo.
LUMO_AVX2 inline tap_row_starts row_starts(const __m256i x, const __m256i y, const std::int32_t W, const std::int32_t lo) {
  tap_row_starts s;
  const __m256i Wv = _mm256_set1_epi32(W), first = _mm256_add_epi32(x, _mm256_set1_epi32(lo));
  for (int j = 0; j < 4; ++j)
    _mm256_store_si256((__m256i *)s.rows[j],
                       _mm256_add_epi32(_mm256_mullo_epi32(_mm256_add_epi32(y, _mm256_set1_epi32(lo + j)), Wv), first));
  return s;
}
// The same for clamped tap rows (any rows of the plane).
LUMO_AVX2 inline tap_row_starts row_starts(const __m256i x, const __m256i (&rows)[4], const std::int32_t W) {
  tap_row_starts s;
  const __m256i Wv = _mm256_set1_epi32(W);
  for (int j = 0; j < 4; ++j) _mm256_store_si256((__m256i *)s.rows[j], _mm256_add_epi32(_mm256_mullo_epi32(rows[j], Wv), x));
  return s;
}

// The sixteen taps of eight lanes whose four taps of each row are the four values from the row's
// start: v[j][t] = data[rows[j][lane] + t], by a load of four values per lane and row and a
// transpose.
LUMO_AVX2 inline void load_tap_rows(const float *const data, const tap_row_starts &s, __m256 (&v)[4][4]) {
  for (int j = 0; j < 4; ++j) {
    __m256 a[4];
    for (int l = 0; l < 4; ++l)
      a[l] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(data + s.rows[j][l])),
                                  _mm_loadu_ps(data + s.rows[j][l + 4]), 1);
    const __m256 t0 = _mm256_unpacklo_ps(a[0], a[1]), t1 = _mm256_unpackhi_ps(a[0], a[1]),
                 t2 = _mm256_unpacklo_ps(a[2], a[3]), t3 = _mm256_unpackhi_ps(a[2], a[3]);
    v[j][0] = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    v[j][1] = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    v[j][2] = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    v[j][3] = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
  }
}
// The cubic values of such lanes, where the third tap is the second in the lanes of `still` if given.
LUMO_AVX2 inline void bicubic_from_tap_rows(const float_plane &p, const tap_row_starts &s, const __m256 *const still,
                                            const __m256 dx, const __m256 dy, float *const out) {
  for (unsigned int q = 0; q < p.planes; ++q) {
    const float *const data = p.data + q * p.stride;
    for (int j = 0; j < 4; ++j) {
      prefetch_ahead(data + s.rows[j][0], p.ahead);
      prefetch_ahead(data + s.rows[j][7], p.ahead);
    }
    __m256 v[4][4];
    load_tap_rows(data, s, v);
    if (still)
      for (int j = 0; j < 4; ++j) v[j][2] = blend(v[j][2], v[j][1], *still);
    _mm256_storeu_ps(out + q * p.out_stride, bicubic(v, dx, dy));
  }
}

// A group of eight lanes of the cubic reads with zero outside: positions, the offsets of the
// sixteen taps (row j, column t), whether each is inside, and the taps' columns and rows brought
// into the plane.
struct cubic_zero_group {
  lanes x, y;
  __m256i index[4][4], mask[4][4], column[4], row[4];
};
LUMO_AVX2 inline cubic_zero_group cubic_zero_lanes(const float_plane &p, const lanes &x, const lanes &y) {
  const __m256i W = _mm256_set1_epi32(p.W), H = _mm256_set1_epi32(p.H);
  cubic_zero_group g;
  g.x = x;
  g.y = y;
  __m256i xi[4], xin[4];
  for (int t = 0; t < 4; ++t) {
    xi[t] = _mm256_add_epi32(g.x.i, _mm256_set1_epi32(t - 1));
    xin[t] = inside(xi[t], W);
    g.column[t] = clamp_lanes(xi[t], 0, p.W - 1);
  }
  for (int j = 0; j < 4; ++j) {
    const __m256i yj = _mm256_add_epi32(g.y.i, _mm256_set1_epi32(j - 1)), yin = inside(yj, H);
    const __m256i row = _mm256_mullo_epi32(yj, W);
    g.row[j] = clamp_lanes(yj, 0, p.H - 1);
    for (int t = 0; t < 4; ++t) {
      g.index[j][t] = _mm256_add_epi32(row, xi[t]);
      g.mask[j][t] = _mm256_and_si256(xin[t], yin);
    }
  }
  return g;
}
LUMO_AVX2 inline void gather_taps(const float *const data, const cubic_zero_group &g, __m256 (&v)[4][4]) {
  for (int j = 0; j < 4; ++j)
    for (int t = 0; t < 4; ++t) v[j][t] = gather(data, g.index[j][t], g.mask[j][t]);
}

// Groups whose sixteen taps all lie inside the plane read the four taps of each lane and row as
// one load and transpose them, which costs a fraction of sixteen gathers; groups whose taps all
// lie outside are zero (the corners of a grown frame), as the reads of zeros give.
LUMO_AVX2 unsigned int cubic_zero_avx2(const float_plane &p, const float *X, const float *Y, const unsigned int n,
                                       float *out) {
  unsigned int k = 0;
  for (; k + 8 <= n; k += 8) {
    const lanes x = outside_coordinate(_mm256_loadu_ps(X + k), p.W), y = outside_coordinate(_mm256_loadu_ps(Y + k), p.H);
    if (p.lookahead && k + p.lookahead < n) prefetch_position(p, X[k + p.lookahead], Y[k + p.lookahead], -1, 4);
    const int taps_inside = span_inside(x.i, p.W, -1, 2) & span_inside(y.i, p.H, -1, 2);
    if (taps_inside == 0xFF) {
      bicubic_from_tap_rows(p, row_starts(x.i, y.i, p.W, -1), nullptr, x.d, y.d, out + k);
      continue;
    }
    if (!(span_touches(x.i, p.W, -1, 2) & span_touches(y.i, p.H, -1, 2))) {
      for (unsigned int q = 0; q < p.planes; ++q) _mm256_storeu_ps(out + q * p.out_stride + k, _mm256_setzero_ps());
      continue;
    }
    const cubic_zero_group g = cubic_zero_lanes(p, x, y);
    for (unsigned int q = 0; q < p.planes; ++q) {
      for (int j = 0; j < 4; ++j) prefetch_lane_ends(p.data + q * p.stride, g.index[j][0], p.ahead);
      __m256 v[4][4];
      gather_taps(p.data + q * p.stride, g, v);
      _mm256_storeu_ps(out + q * p.out_stride + k, bicubic(v, g.x.d, g.y.d));
    }
  }
  return k;
}

// The cubic reads with zero outside, by the same rule as linear_zero_avx512: the sixteen taps of a
// group of lanes come from whole rows where they lie within 16 values of at most six rows.
LUMO_AVX512 unsigned int cubic_zero_avx512(const float_plane &p, const float *X, const float *Y, const unsigned int n,
                                           float *out) {
  unsigned int k = 0;
  for (; k + 8 <= n; k += 8) {
    const cubic_zero_group g = cubic_zero_lanes(p, outside_coordinate(_mm256_loadu_ps(X + k), p.W),
                                                outside_coordinate(_mm256_loadu_ps(Y + k), p.H));
    if (p.lookahead && k + p.lookahead < n) prefetch_position(p, X[k + p.lookahead], Y[k + p.lookahead], -1, 4);
    const auto &mask = g.mask;
    const auto &cx = g.column, &cy = g.row;
    const std::int32_t x_lo = lanes_min(cx[0]), x_hi = lanes_max(cx[3]), row_lo = lanes_min(cy[0]),
                       row_hi = lanes_max(cy[3]);
    const bool is_local = p.W >= 16 && x_hi - x_lo <= 15 && row_hi - row_lo <= 5;
    const std::int32_t base = is_local ? std::min(x_lo, p.W - 16) : 0, rows = is_local ? row_hi - row_lo + 1 : 0;
    __m256i at[4];
    for (int q = 0; q < 4; ++q) at[q] = _mm256_sub_epi32(cx[q], _mm256_set1_epi32(base));
    // Where the rows of each tap row j are two neighbours, row_lo + j and the one below (the
    // common case), five rows of 16 values hold every tap: each is one permute of a pair of them.
    __m256i below[4];
    bool is_five_rows = is_local && rows <= 5;
    for (int j = 0; j < 4; ++j) {
      below[j] = _mm256_sub_epi32(cy[j], _mm256_set1_epi32(row_lo + j));
      is_five_rows = is_five_rows && _mm256_cmple_epu32_mask(below[j], _mm256_set1_epi32(1)) == 0xFF;
    }
    if (is_five_rows) {
      bicubic_from_five_rows(p, at, below, row_lo, base, g.mask, g.x.d, g.y.d, out + k);
      continue;
    }
    __mmask8 in_row[6][4];
    for (std::int32_t r = 0; r < rows; ++r)
      for (int j = 0; j < 4; ++j) in_row[r][j] = _mm256_cmpeq_epi32_mask(cy[j], _mm256_set1_epi32(row_lo + r));
    for (unsigned int q = 0; q < p.planes; ++q) {
      const float *const data = p.data + q * p.stride;
      __m256 v[4][4];
      if (is_local) {
        for (int j = 0; j < 4; ++j)
          for (int t = 0; t < 4; ++t) v[j][t] = _mm256_setzero_ps();
        for (std::int32_t r = 0; r < rows; ++r) {
          const float *const row = data + (std::int64_t)(row_lo + r) * p.W + base;
          prefetch_ahead(row, p.ahead);
          const __m256 v0 = _mm256_loadu_ps(row), v1 = _mm256_loadu_ps(row + 8);
          __m256 tap[4];
          for (int t = 0; t < 4; ++t) tap[t] = _mm256_permutex2var_ps(v0, at[t], v1);
          for (int j = 0; j < 4; ++j)
            if (in_row[r][j])
              for (int t = 0; t < 4; ++t) v[j][t] = _mm256_mask_mov_ps(v[j][t], in_row[r][j], tap[t]);
        }
        for (int j = 0; j < 4; ++j)
          for (int t = 0; t < 4; ++t) v[j][t] = _mm256_and_ps(v[j][t], _mm256_castsi256_ps(mask[j][t]));
      } else {
        gather_taps(data, g, v);
      }
      _mm256_storeu_ps(out + q * p.out_stride + k, bicubic(v, g.x.d, g.y.d));
    }
  }
  return k;
}

// One group of eight lanes of the clamped cubic reads, by gathers.
LUMO_AVX2 inline void cubic_clamped_gathers(const float_plane &p, const tap_lanes &x, const tap_lanes &y,
                                            float *const out) {
  const __m256i W = _mm256_set1_epi32(p.W);
  __m256i index[4][4];
  for (int j = 0; j < 4; ++j) {
    const __m256i row = _mm256_mullo_epi32(y.t[j], W);
    for (int q = 0; q < 4; ++q) index[j][q] = _mm256_add_epi32(row, x.t[q]);
  }
  for (unsigned int q = 0; q < p.planes; ++q) {
    const float *const data = p.data + q * p.stride;
    for (int j = 0; j < 4; ++j) prefetch_lane_ends(data, index[j][0], p.ahead);
    __m256 v[4][4];
    for (int j = 0; j < 4; ++j)
      for (int t = 0; t < 4; ++t) v[j][t] = gather(data, index[j][t]);
    _mm256_storeu_ps(out + q * p.out_stride, bicubic(v, x.d, y.d));
  }
}

// Groups whose tap columns are four neighbours but for the third, which is the second where the
// fraction is 0, read by loads and a transpose as cubic_zero_avx2 does; the rows are any rows.
LUMO_AVX2 unsigned int cubic_clamped_avx2(const float_plane &p, const float *X, const float *Y, const unsigned int n,
                                          float *out) {
  unsigned int k = 0;
  for (; k + 8 <= n; k += 8) {
    const tap_lanes x = cubic_taps(_mm256_loadu_ps(X + k), p.W), y = cubic_taps(_mm256_loadu_ps(Y + k), p.H);
    if (span_inside(x.t[1], p.W, -1, 2) != 0xFF) {
      cubic_clamped_gathers(p, x, y, out + k);
      continue;
    }
    const __m256 x_still = _mm256_castsi256_ps(_mm256_cmpeq_epi32(x.t[2], x.t[1]));
    bicubic_from_tap_rows(p, row_starts(x.t[0], y.t, p.W), &x_still, x.d, y.d, out + k);
  }
  return k;
}

// The clamped cubic reads by permutes where the processor has AVX-512, as cubic_zero_avx512
// does: where the taps' columns lie within 16 values and tap row j in rows row_lo + j or the one
// below, five rows of 16 values hold every tap.
LUMO_AVX512 unsigned int cubic_clamped_avx512(const float_plane &p, const float *X, const float *Y,
                                              const unsigned int n, float *out) {
  if (p.W < 16) return cubic_clamped_avx2(p, X, Y, n, out);
  unsigned int k = 0;
  for (; k + 8 <= n; k += 8) {
    const tap_lanes x = cubic_taps(_mm256_loadu_ps(X + k), p.W), y = cubic_taps(_mm256_loadu_ps(Y + k), p.H);
    if (p.lookahead && k + p.lookahead < n) prefetch_position(p, X[k + p.lookahead], Y[k + p.lookahead], -1, 4);
    const std::int32_t x_lo = lanes_min(x.t[0]), x_hi = lanes_max(x.t[3]), row_lo = lanes_min(y.t[0]);
    bool is_five_rows = x_hi - x_lo <= 15;
    __m256i below[4];
    for (int j = 0; j < 4; ++j) {
      below[j] = _mm256_sub_epi32(y.t[j], _mm256_set1_epi32(row_lo + j));
      is_five_rows = is_five_rows && _mm256_cmple_epu32_mask(below[j], _mm256_set1_epi32(1)) == 0xFF;
    }
    if (!is_five_rows) {
      cubic_clamped_gathers(p, x, y, out + k);
      continue;
    }
    const std::int32_t base = std::min(x_lo, p.W - 16);
    __m256i at[4];
    for (int t = 0; t < 4; ++t) at[t] = _mm256_sub_epi32(x.t[t], _mm256_set1_epi32(base));
    bicubic_from_five_rows(p, at, below, row_lo, base, nullptr, x.d, y.d, out + k);
  }
  return k;
}

LUMO_AVX2 unsigned int rotation_positions_avx2(const rotation_row &r, const std::uint64_t x0, const unsigned int n,
                                               float *const X, float *const Y) {
  const __m256 rw2 = _mm256_set1_ps(r.rw2), c = _mm256_set1_ps(r.c), s = _mm256_set1_ps(r.s),
               ycs = _mm256_set1_ps(r.ycs), ycc = _mm256_set1_ps(r.ycc), w2 = _mm256_set1_ps(r.w2),
               h2 = _mm256_set1_ps(r.h2);
  const __m256i step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  unsigned int k = 0;
  for (; k + 8 <= n; k += 8) {
    const __m256 xc = _mm256_sub_ps(
        _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32((std::int32_t)(x0 + k)), step)), rw2);
    _mm256_storeu_ps(X + k, _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(xc, c), ycs), w2));
    _mm256_storeu_ps(Y + k, _mm256_add_ps(_mm256_sub_ps(ycc, _mm256_mul_ps(xc, s)), h2));
  }
  return k;
}

// The field's two planes are read as two plain streams, yet the reads of the image between them
// keep the processor's own prefetch from running far enough ahead: ask for the field values a
// few runs further on (a hint only, harmless past the field's end).
constexpr std::int32_t field_ahead = 1024;
inline void prefetch_field(const float *const f0, const float *const f1) {
  prefetch_ahead(f0, field_ahead);
  prefetch_ahead(f1, field_ahead);
}

LUMO_AVX2 unsigned int warp_positions_avx2(const float *const f0, const float *const f1, const std::uint64_t x0,
                                           const unsigned int n, const std::int32_t y, float *const X,
                                           float *const Y) {
  const __m256i step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256 yv = _mm256_set1_ps((float)y);
  unsigned int k = 0;
  for (; k + 8 <= n; k += 8) {
    prefetch_field(f0 + k, f1 + k);
    const __m256 x = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32((std::int32_t)(x0 + k)), step));
    _mm256_storeu_ps(X + k, _mm256_sub_ps(x, _mm256_loadu_ps(f0 + k)));
    _mm256_storeu_ps(Y + k, _mm256_sub_ps(yv, _mm256_loadu_ps(f1 + k)));
  }
  return k;
}

// floor (Rounding _MM_FROUND_TO_NEG_INF) or trunc (_MM_FROUND_TO_ZERO), saturated at +-2^30 (a
// value that is not a number at -2^30), as a 32-bit integer.
template<int Rounding>
LUMO_AVX2 inline __m256i saturated_lanes(const __m256 f) {
  const __m256 lo = _mm256_set1_ps(-1073741824.f), hi = _mm256_set1_ps(1073741824.f);
  return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_round_ps(f, Rounding | _MM_FROUND_NO_EXC), lo), hi));
}
LUMO_AVX2 inline __m256i floor_lanes(const __m256 f) { return saturated_lanes<_MM_FROUND_TO_NEG_INF>(f); }
LUMO_AVX2 inline __m256i trunc_lanes(const __m256 f) { return saturated_lanes<_MM_FROUND_TO_ZERO>(f); }

// The offsets of integer positions in a W x H plane: clamped into it, or -1 outside.
LUMO_AVX2 inline __m256i offset_lanes(__m256i xi, __m256i yi, const std::int32_t W, const std::int32_t H,
                                      const bool is_clamped) {
  const __m256i Wv = _mm256_set1_epi32(W), zero = _mm256_setzero_si256();
  if (is_clamped) {
    xi = _mm256_min_epi32(_mm256_max_epi32(xi, zero), _mm256_set1_epi32(W - 1));
    yi = _mm256_min_epi32(_mm256_max_epi32(yi, zero), _mm256_set1_epi32(H - 1));
    return _mm256_add_epi32(xi, _mm256_mullo_epi32(yi, Wv));
  }
  const __m256i in = _mm256_and_si256(inside(xi, Wv), inside(yi, _mm256_set1_epi32(H)));
  return blend(_mm256_set1_epi32(-1), _mm256_add_epi32(xi, _mm256_mullo_epi32(yi, Wv)), in);
}

LUMO_AVX2 unsigned int rotation_offsets_avx2(const rotation_row &r, const std::uint64_t x0, const unsigned int n,
                                             const std::int32_t W, const std::int32_t H, const bool is_clamped,
                                             std::int32_t *const offsets) {
  const __m256 rw2 = _mm256_set1_ps(r.rw2), c = _mm256_set1_ps(r.c), s = _mm256_set1_ps(r.s),
               ycs = _mm256_set1_ps(r.ycs), ycc = _mm256_set1_ps(r.ycc), w2 = _mm256_set1_ps(r.w2 + 0.5f),
               h2 = _mm256_set1_ps(r.h2 + 0.5f);
  const __m256i step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  unsigned int k = 0;
  for (; k + 8 <= n; k += 8) {
    const __m256 xc = _mm256_sub_ps(
        _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32((std::int32_t)(x0 + k)), step)), rw2);
    const __m256i xi = floor_lanes(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(xc, c), ycs), w2)),
                  yi = floor_lanes(_mm256_add_ps(_mm256_sub_ps(ycc, _mm256_mul_ps(xc, s)), h2));
    _mm256_storeu_si256((__m256i *)(offsets + k), offset_lanes(xi, yi, W, H, is_clamped));
  }
  return k;
}

LUMO_AVX2 unsigned int warp_offsets_avx2(const float *f0, const float *f1, const std::uint64_t x0, const unsigned int n,
                                         const std::int32_t y, const bool is_relative, const std::int32_t W,
                                         const std::int32_t H, const bool is_clamped, std::int32_t *const offsets) {
  const __m256i step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), yv = _mm256_set1_epi32(y);
  unsigned int k = 0;
  for (; k + 8 <= n; k += 8) {
    prefetch_field(f0 + k, f1 + k);
    __m256i xi = trunc_lanes(_mm256_loadu_ps(f0 + k)), yi = trunc_lanes(_mm256_loadu_ps(f1 + k));
    if (is_relative) {
      xi = _mm256_sub_epi32(_mm256_add_epi32(_mm256_set1_epi32((std::int32_t)(x0 + k)), step), xi);
      yi = _mm256_sub_epi32(yv, yi);
    }
    _mm256_storeu_si256((__m256i *)(offsets + k), offset_lanes(xi, yi, W, H, is_clamped));
  }
  return k;
}

// Eight single loads and inserts cost less than a gather where gathers are microcoded (AMD's
// processors); lanes outside read the plane's first value and are cleared.
LUMO_AVX2 unsigned int offsets_avx2(const float_plane &p, const std::int32_t *const offsets, const unsigned int n,
                                    float *const out) {
  unsigned int k = 0;
  for (; k + 8 <= n; k += 8) {
    const __m256i o = _mm256_loadu_si256((const __m256i *)(offsets + k)),
                  mask = _mm256_cmpgt_epi32(o, _mm256_set1_epi32(-1));
    alignas(32) std::int32_t at[8];
    _mm256_store_si256((__m256i *)at, _mm256_and_si256(o, mask));
    for (unsigned int q = 0; q < p.planes; ++q) {
      const float *const data = p.data + q * p.stride;
      prefetch_lane_ends(data, o, p.ahead);
      const __m256 v = _mm256_setr_ps(data[at[0]], data[at[1]], data[at[2]], data[at[3]], data[at[4]], data[at[5]],
                                      data[at[6]], data[at[7]]);
      _mm256_storeu_ps(out + q * p.out_stride + k, _mm256_and_ps(v, _mm256_castsi256_ps(mask)));
    }
  }
  return k;
}

// The same reads where the processor has AVX-512: a group whose offsets lie within two windows
// of 16 values (one row, or the ends of two rows) loads the windows and picks by permutes.
LUMO_AVX512 unsigned int offsets_avx512(const float_plane &p, const std::int32_t *const offsets, const unsigned int n,
                                        float *const out) {
  const std::int64_t size = (std::int64_t)p.W * p.H;
  if (size < 16) return offsets_avx2(p, offsets, n, out);
  const __m256i fifteen = _mm256_set1_epi32(15);
  unsigned int k = 0;
  for (; k + 8 <= n; k += 8) {
    const __m256i o = _mm256_loadu_si256((const __m256i *)(offsets + k)),
                  mask = _mm256_cmpgt_epi32(o, _mm256_set1_epi32(-1));
    const __mmask8 valid = _mm256_cmpgt_epi32_mask(o, _mm256_set1_epi32(-1));
    if (p.lookahead && k + p.lookahead < n && offsets[k + p.lookahead] >= 0)
      for (unsigned int q = 0; q < p.planes; ++q) __builtin_prefetch(p.data + q * p.stride + offsets[k + p.lookahead]);
    const std::int32_t lo = lanes_min(blend(_mm256_set1_epi32(INT32_MAX), o, mask)), hi = lanes_max(o);
    const std::int32_t a0 = (std::int32_t)std::min<std::int64_t>(lo, size - 16), b0 = std::max(hi - 15, 0);
    const __m256i at_a = _mm256_sub_epi32(o, _mm256_set1_epi32(a0)), at_b = _mm256_sub_epi32(o, _mm256_set1_epi32(b0));
    const __mmask8 in_a = valid & _mm256_cmple_epu32_mask(at_a, fifteen),
                   in_b = valid & _mm256_cmple_epu32_mask(at_b, fifteen);
    const bool is_local = valid && (in_a | in_b) == valid;
    for (unsigned int q = 0; q < p.planes; ++q) {
      const float *const data = p.data + q * p.stride;
      __m256 v;
      if (!valid) {
        v = _mm256_setzero_ps();  // a group all outside (the corners of a grown frame)
      } else if (is_local) {
        prefetch_ahead(data + a0, p.ahead);
        prefetch_ahead(data + b0, p.ahead);
        const __m256 a = _mm256_permutex2var_ps(_mm256_loadu_ps(data + a0), at_a, _mm256_loadu_ps(data + a0 + 8)),
                     b = _mm256_permutex2var_ps(_mm256_loadu_ps(data + b0), at_b, _mm256_loadu_ps(data + b0 + 8));
        v = _mm256_mask_mov_ps(_mm256_maskz_mov_ps(in_b, b), in_a, a);
      } else {
        v = gather(data, o, mask);
      }
      _mm256_storeu_ps(out + q * p.out_stride + k, v);
    }
  }
  return k;
}
#endif

}  // namespace

namespace {

// The offset of an integer position in a W x H plane: clamped into it, or -1 outside.
inline std::int32_t plane_offset(const std::int64_t xi, const std::int64_t yi, const std::int32_t W,
                                 const std::int32_t H, const bool is_clamped) {
  if (is_clamped) return (std::int32_t)(clamp_index(xi, W) + (std::int64_t)W * clamp_index(yi, H));
  return is_inside(xi, W) && is_inside(yi, H) ? (std::int32_t)(xi + (std::int64_t)W * yi) : -1;
}

}  // namespace

bool fits_sampling(const std::uint64_t W, const std::uint64_t H) {
  return W < (1u << 28) && H < (1u << 28) && W * (H + 8) < ((std::uint64_t)1 << 31);
}

namespace {

// The vector kernel of a read, when the processor runs it: it handles the first lanes of the run.
typedef unsigned int (*vector_reads)(const float_plane &, const float *, const float *, unsigned int, float *);
#ifdef LUMO_SAMPLING_AVX2
#define LUMO_SAMPLING_VECTOR_(kernel) (cpu::has_avx2() ? &kernel : nullptr)
#define LUMO_SAMPLING_WIDE_VECTOR_(wide, kernel) (cpu::has_avx512() ? &wide : LUMO_SAMPLING_VECTOR_(kernel))
#else
#define LUMO_SAMPLING_VECTOR_(kernel) nullptr
#define LUMO_SAMPLING_WIDE_VECTOR_(wide, kernel) nullptr
#endif

// The run's reads: the vector kernel's lanes, then read(image, x, y) for the rest of each plane.
template<typename Read>
void sample_run(const float_plane &p, const float *X, const float *Y, const unsigned int n, float *out,
                const vector_reads vector, Read &&read) {
  const unsigned int k = vector ? vector(p, X, Y, n, out) : 0;
  if (k == n) return;
  for (unsigned int q = 0; q < p.planes; ++q) {
    const plane_reads r(p, q);
    for (unsigned int j = k; j < n; ++j) out[q * p.out_stride + j] = read(r.img, X[j], Y[j]);
  }
}

}  // namespace

void sample_linear_zero(const float_plane &p, const float *X, const float *Y, const unsigned int n, float *out) {
  sample_run(p, X, Y, n, out, LUMO_SAMPLING_WIDE_VECTOR_(linear_zero_avx512, linear_zero_avx2),
             [](const Lumo<float> &img, float x, float y) { return img.linear_atXY(x, y, 0, 0, 0.f); });
}

void sample_linear_clamped(const float_plane &p, const float *X, const float *Y, const unsigned int n, float *out) {
  sample_run(p, X, Y, n, out, LUMO_SAMPLING_WIDE_VECTOR_(linear_clamped_avx512, linear_clamped_avx2),
             [](const Lumo<float> &img, float x, float y) { return img._linear_atXY(x, y, 0, 0); });
}

void sample_cubic_zero(const float_plane &p, const float *X, const float *Y, const unsigned int n, float *out) {
  sample_run(p, X, Y, n, out, LUMO_SAMPLING_WIDE_VECTOR_(cubic_zero_avx512, cubic_zero_avx2),
             [](const Lumo<float> &img, float x, float y) { return img.cubic_atXY(x, y, 0, 0, 0.f); });
}

void sample_cubic_clamped(const float_plane &p, const float *X, const float *Y, const unsigned int n, float *out) {
  sample_run(p, X, Y, n, out, LUMO_SAMPLING_WIDE_VECTOR_(cubic_clamped_avx512, cubic_clamped_avx2),
             [](const Lumo<float> &img, float x, float y) { return img._cubic_atXY(x, y, 0, 0); });
}
#undef LUMO_SAMPLING_VECTOR_
#undef LUMO_SAMPLING_WIDE_VECTOR_

void rotation_positions(const rotation_row &r, const std::uint64_t x0, const unsigned int n, float *const X,
                        float *const Y) {
  unsigned int k = 0;
#ifdef LUMO_SAMPLING_AVX2
  if (cpu::has_avx2()) k = rotation_positions_avx2(r, x0, n, X, Y);
#endif
  for (; k < n; ++k) {
    const float xc = (float)(x0 + k) - r.rw2;
    X[k] = xc * r.c + r.ycs + r.w2;
    Y[k] = r.ycc - xc * r.s + r.h2;
  }
}

void warp_positions(const float *const f0, const float *const f1, const std::uint64_t x0, const unsigned int n,
                    const std::int32_t y, float *const X, float *const Y) {
  unsigned int k = 0;
#ifdef LUMO_SAMPLING_AVX2
  if (cpu::has_avx2()) k = warp_positions_avx2(f0, f1, x0, n, y, X, Y);
#endif
  for (; k < n; ++k) {
    X[k] = (float)(x0 + k) - f0[k];
    Y[k] = (float)y - f1[k];
  }
}

void rotation_offsets(const rotation_row &r, const std::uint64_t x0, const unsigned int n, const std::int32_t W,
                      const std::int32_t H, const bool is_clamped, std::int32_t *const offsets) {
  unsigned int k = 0;
#ifdef LUMO_SAMPLING_AVX2
  if (cpu::has_avx2()) k = rotation_offsets_avx2(r, x0, n, W, H, is_clamped, offsets);
#endif
  for (; k < n; ++k) {
    const float xc = (float)(x0 + k) - r.rw2;
    offsets[k] = plane_offset(floor_index(xc * r.c + r.ycs + (r.w2 + 0.5f)),
                              floor_index(r.ycc - xc * r.s + (r.h2 + 0.5f)), W, H, is_clamped);
  }
}

void warp_offsets(const float *const f0, const float *const f1, const std::uint64_t x0, const unsigned int n,
                  const std::int32_t y, const bool is_relative, const std::int32_t W, const std::int32_t H,
                  const bool is_clamped, std::int32_t *const offsets) {
  unsigned int k = 0;
#ifdef LUMO_SAMPLING_AVX2
  if (cpu::has_avx2()) k = warp_offsets_avx2(f0, f1, x0, n, y, is_relative, W, H, is_clamped, offsets);
#endif
  for (; k < n; ++k) {
    std::int64_t xi = trunc_index(f0[k]), yi = trunc_index(f1[k]);
    if (is_relative) xi = (std::int64_t)(x0 + k) - xi, yi = y - yi;
    offsets[k] = plane_offset(xi, yi, W, H, is_clamped);
  }
}

void sample_offsets(const float_plane &p, const std::int32_t *const offsets, const unsigned int n, float *const out) {
  unsigned int k = 0;
#ifdef LUMO_SAMPLING_AVX2
  if (cpu::has_avx512()) k = offsets_avx512(p, offsets, n, out);
  else if (cpu::has_avx2()) k = offsets_avx2(p, offsets, n, out);
#endif
  for (unsigned int q = 0; q < p.planes; ++q) {
    const float *const data = p.data + q * p.stride;
    for (unsigned int j = k; j < n; ++j) out[q * p.out_stride + j] = offsets[j] < 0 ? 0.f : data[offsets[j]];
  }
}

}  // namespace transform_internal
}  // namespace lumo_library
