// Transposition of row blocks into the tiles of the line filters' x passes.
#include "lumo/filters/line_filters.h"

namespace lumo_library {
namespace filters {

namespace {

// An 8 x 8 block: row j of the source (at src + j * ss) becomes column j of the destination.
LUMO_LINE_INLINE void transpose8(const float *const src, const std::uint64_t ss, float *const dst,
                                 const std::uint64_t ds) {
  float8 r[8], t[8];
  for (int j = 0; j < 8; ++j) r[j] = load<float8>(src + j * ss);
  for (int j = 0; j < 8; j += 2) {
    t[j] = __builtin_shufflevector(r[j], r[j + 1], 0, 8, 1, 9, 4, 12, 5, 13);
    t[j + 1] = __builtin_shufflevector(r[j], r[j + 1], 2, 10, 3, 11, 6, 14, 7, 15);
  }
  for (int j = 0; j < 8; j += 4)
    for (int k = 0; k < 2; ++k) {
      r[j + k] = __builtin_shufflevector(t[j + k], t[j + k + 2], 0, 1, 8, 9, 4, 5, 12, 13);
      r[j + k + 2] = __builtin_shufflevector(t[j + k], t[j + k + 2], 2, 3, 10, 11, 6, 7, 14, 15);
    }
  // r[0..7] now hold, per 128-bit half, columns (0, 2, 1, 3) of rows 0-3 (low half) and 4-7.
  const int order[4] = {0, 2, 1, 3};
  for (int k = 0; k < 4; ++k) {
    store(dst + order[k] * ds, __builtin_shufflevector(r[k], r[k + 4], 0, 1, 2, 3, 8, 9, 10, 11));
    store(dst + (order[k] + 4) * ds, __builtin_shufflevector(r[k], r[k + 4], 4, 5, 6, 7, 12, 13, 14, 15));
  }
}

// The values the 8 x 8 blocks of a transposition leave: the last columns of their rows, then the
// last rows.
template<typename Source>
LUMO_LINE_INLINE void transpose_rest(const Source *const src, const std::uint64_t ss, float *const dst,
                                     const std::uint64_t ds, const std::uint64_t rows, const std::uint64_t columns) {
  const std::uint64_t rows8 = rows & ~(std::uint64_t)7, columns8 = columns & ~(std::uint64_t)7;
  if (columns8 < columns)
    for (std::uint64_t j = 0; j < rows8; ++j)
      for (std::uint64_t c = columns8; c < columns; ++c) dst[c * ds + j] = (float)src[j * ss + c];
  for (std::uint64_t j = rows8; j < rows; ++j)
    for (std::uint64_t c = 0; c < columns; ++c) dst[c * ds + j] = (float)src[j * ss + c];
}

// dst[c * ds + j] = src[j * ss + c] for the rows x columns block, by 8 x 8 blocks where it can.
LUMO_LINE_INLINE void transpose(const float *const src, const std::uint64_t ss, float *const dst, const std::uint64_t ds,
                                const std::uint64_t rows, const std::uint64_t columns) {
  const std::uint64_t rows8 = rows & ~(std::uint64_t)7, columns8 = columns & ~(std::uint64_t)7;
  for (std::uint64_t j = 0; j < rows8; j += 8)
    for (std::uint64_t c = 0; c < columns8; c += 8) transpose8(src + j * ss + c, ss, dst + c * ds + j, ds);
  transpose_rest(src, ss, dst, ds, rows, columns);
}

// Eight bytes as floats (by unpacking: the compiler converts 8-byte vectors value by value).
LUMO_LINE_INLINE float8 floats_of8(const unsigned char *const p) {
  const __m128i zero = _mm_setzero_si128(), w = _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i *)p), zero);
  const float4 lo = (float4)_mm_cvtepi32_ps(_mm_unpacklo_epi16(w, zero)),
               hi = (float4)_mm_cvtepi32_ps(_mm_unpackhi_epi16(w, zero));
  return __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7);
}

// The same from bytes: each 8 x 8 block converted to floats first.
LUMO_LINE_INLINE void transpose(const unsigned char *const src, const std::uint64_t ss, float *const dst,
                                const std::uint64_t ds, const std::uint64_t rows, const std::uint64_t columns) {
  const std::uint64_t rows8 = rows & ~(std::uint64_t)7, columns8 = columns & ~(std::uint64_t)7;
  float block[64];
  for (std::uint64_t j = 0; j < rows8; j += 8)
    for (std::uint64_t c = 0; c < columns8; c += 8) {
      for (int k = 0; k < 8; ++k) store(block + 8 * k, floats_of8(src + (j + k) * ss + c));
      transpose8(block, 8, dst + c * ds + j, ds);
    }
  transpose_rest(src, ss, dst, ds, rows, columns);
}

__attribute__((target("avx2"))) void transpose_avx2(const float *const src, const std::uint64_t ss, float *const dst,
                                                    const std::uint64_t ds, const std::uint64_t rows,
                                                    const std::uint64_t columns) {
  transpose(src, ss, dst, ds, rows, columns);
}
void transpose_baseline(const float *const src, const std::uint64_t ss, float *const dst, const std::uint64_t ds,
                        const std::uint64_t rows, const std::uint64_t columns) {
  transpose(src, ss, dst, ds, rows, columns);
}
__attribute__((target("avx2"))) void transpose_avx2(const unsigned char *const src, const std::uint64_t ss,
                                                    float *const dst, const std::uint64_t ds,
                                                    const std::uint64_t rows, const std::uint64_t columns) {
  transpose(src, ss, dst, ds, rows, columns);
}
void transpose_baseline(const unsigned char *const src, const std::uint64_t ss, float *const dst,
                        const std::uint64_t ds, const std::uint64_t rows, const std::uint64_t columns) {
  transpose(src, ss, dst, ds, rows, columns);
}

// A transposition at the widest vector set, from rows of floats or bytes.
template<typename Source>
void transpose_widest(const Source *const src, const std::uint64_t ss, float *const dst, const std::uint64_t ds,
                      const std::uint64_t rows, const std::uint64_t columns) {
  if (use_avx2()) transpose_avx2(src, ss, dst, ds, rows, columns);
  else transpose_baseline(src, ss, dst, ds, rows, columns);
}

}  // namespace

template<typename Source>
void rows_into_tile(const Source *const src, const std::uint64_t row_stride, const unsigned int rows,
                    const std::uint64_t N, float *const tile, const unsigned int rows_in_tile) {
  transpose_widest(src, row_stride, tile, rows_in_tile, rows, N);
  if (rows < rows_in_tile)
    for (std::uint64_t n = 0; n < N; ++n) std::memset(tile + n * rows_in_tile + rows, 0, (rows_in_tile - rows) * sizeof(float));
}

void rows_to_tile(const float *const src, const std::uint64_t row_stride, const unsigned int rows,
                  const std::uint64_t N, float *const tile, const unsigned int rows_in_tile) {
  rows_into_tile(src, row_stride, rows, N, tile, rows_in_tile);
}

void rows_to_tile(const unsigned char *const src, const std::uint64_t row_stride, const unsigned int rows,
                  const std::uint64_t N, float *const tile, const unsigned int rows_in_tile) {
  rows_into_tile(src, row_stride, rows, N, tile, rows_in_tile);
}

void tile_to_rows(const float *const tile, const unsigned int rows_in_tile, const std::uint64_t N, float *const dst,
                  const std::uint64_t row_stride, const unsigned int rows) {
  // Only the tile's first `rows` lanes go back: the source block is N samples by `rows` lanes.
  transpose_widest(tile, rows_in_tile, dst, row_stride, N, rows);
}

}  // namespace filters
}  // namespace lumo_library
