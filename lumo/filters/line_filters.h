// Internal to lumo/filters: the lines of one axis of a float image, handed to line kernels in
// blocks of lanes (lane j of sample n at base[n * stride + j]), and the vector types they use.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include <emmintrin.h>
#include <omp.h>

#include "lumo/core/cpu_features.h"
#include "lumo/core/image.h"
#include "lumo/core/parallel.h"
#include "lumo/filters/byte_route.h"

namespace lumo_library {
namespace filters {

#define LUMO_LINE_INLINE __attribute__((always_inline)) inline
// The vector helpers are always inlined: their vectors never cross a call, whatever the ABI.
#pragma GCC diagnostic ignored "-Wpsabi"

// 'A' to 'Z' fold to lower case; 'x', 'y' and 'z' select those axes, any other letter the spectrum.
inline char line_axis(const char axis) {
  const char a = axis >= 'A' && axis <= 'Z' ? (char)(axis - 'A' + 'a') : axis;
  return a == 'x' || a == 'y' || a == 'z' ? a : 'c';
}

inline unsigned int axis_size(const Lumo<float> &img, const char a) {
  return a == 'x' ? img._width : a == 'y' ? img._height : a == 'z' ? img._depth : img._spectrum;
}

// The line filters share one test: from 256 columns and 16 rows (of all slices and channels) on.
inline bool lines_parallel(const Lumo<float> &img) {
  return lumo::is_parallel(img._width >= 256 && (std::uint64_t)img._height * img._depth * img._spectrum >= 16);
}

//----------------------------------------------------------------------
// Vector types: GCC vectors whose operations are the scalar IEEE operations lane by lane (the
// filters build without fused multiply-adds), so every width gives the values of the scalar code.
//----------------------------------------------------------------------
typedef float float2 __attribute__((vector_size(8)));
typedef float float4 __attribute__((vector_size(16)));
typedef float float8 __attribute__((vector_size(32)));
typedef double double2 __attribute__((vector_size(16)));
typedef double double4 __attribute__((vector_size(32)));

// Values of one lane type V (a scalar or a vector), element type E.
template<typename V, typename E> constexpr unsigned int lanes_of = (unsigned int)(sizeof(V) / sizeof(E));

template<typename V> LUMO_LINE_INLINE V load(const float *const p) {
  V v;
  std::memcpy(&v, p, sizeof(V));
  return v;
}
template<typename V> LUMO_LINE_INLINE void store(float *const p, const V &v) { std::memcpy(p, &v, sizeof(V)); }

// byte_of of four values: v + 1/2 capped at 255.5 and truncated, the packs' saturation clamping
// what is left (a NaN truncates to INT_MIN, so 0), which gives byte_of's bytes in fewer steps.
LUMO_LINE_INLINE __m128i byte_ints_of(const float4 &v) {
  return _mm_cvttps_epi32(_mm_min_ps(_mm_set1_ps(255.5f), (__m128)(v + 0.5f)));
}

// byte_of of Lanes floats, sixteen at a time.
template<unsigned int Lanes>
LUMO_LINE_INLINE void store_bytes(unsigned char *const p, const float *const v) {
  unsigned int j = 0;
  for (; j + 16 <= Lanes; j += 16) {
    const __m128i a = _mm_packs_epi32(byte_ints_of(load<float4>(v + j)), byte_ints_of(load<float4>(v + j + 4))),
                  b = _mm_packs_epi32(byte_ints_of(load<float4>(v + j + 8)), byte_ints_of(load<float4>(v + j + 12)));
    _mm_storeu_si128((__m128i *)(p + j), _mm_packus_epi16(a, b));
  }
  for (; j + 4 <= Lanes; j += 4) {
    const __m128i i = byte_ints_of(load<float4>(v + j)), h = _mm_packs_epi32(i, i);
    const int b = _mm_cvtsi128_si32(_mm_packus_epi16(h, h));
    std::memcpy(p + j, &b, 4);
  }
  for (; j < Lanes; ++j) p[j] = byte_of(v[j]);
}

// Where the rows of a group of Lanes lines get their results: straight into the lines (floats), or
// (the last pass of an 8-bit blur) staged in a row of floats in the first-level cache and stored
// as a layer's bytes into an image of the same layout once the row is done.
template<typename Out, unsigned int Lanes> struct result_rows;
template<unsigned int Lanes> struct result_rows<float, Lanes> {
  float *out;
  std::uint64_t stride;
  result_rows(float *const o, const std::uint64_t s) : out(o), stride(s) {}
  LUMO_LINE_INLINE float *row(const std::uint64_t n) { return out + n * stride; }
  LUMO_LINE_INLINE void done(std::uint64_t) {}
};
template<unsigned int Lanes> struct result_rows<unsigned char, Lanes> {
  unsigned char *out;
  std::uint64_t stride;
  alignas(32) float staged[Lanes];
  result_rows(unsigned char *const o, const std::uint64_t s) : out(o), stride(s) {}
  LUMO_LINE_INLINE float *row(std::uint64_t) { return staged; }
  // The rows come last to first; the lines a row's bytes go to are asked for 16 rows ahead, as
  // nothing else brings them in.
  LUMO_LINE_INLINE void done(const std::uint64_t n) {
    if (n >= 16) {
      const unsigned char *const ahead = out + (n - 16) * stride;
      __builtin_prefetch(ahead, 1);
      __builtin_prefetch(ahead + Lanes - 1, 1);
    }
    store_bytes<Lanes>(out + n * stride, staged);
  }
};

// Float lanes to double lanes and back, rounding to nearest as a scalar conversion does.
template<typename D, typename F> LUMO_LINE_INLINE D widen(const F &f) {
  if constexpr (std::is_same<D, double>::value) return (double)f;
  else return __builtin_convertvector(f, D);
}
template<typename F, typename D> LUMO_LINE_INLINE F narrow(const D &d) {
  if constexpr (std::is_same<F, float>::value) return (float)d;
  else return __builtin_convertvector(d, F);
}

// Asks for the lanes of sample n + 16 of a strided walk: rows that far apart lie on other pages,
// where the processor's own prefetch does not follow.
template<unsigned int Lanes>
LUMO_LINE_INLINE void prefetch_ahead(const float *const base, const std::uint64_t stride, const std::uint64_t n,
                                     const std::uint64_t N) {
  constexpr std::uint64_t distance = 16;
  if (Lanes < 8 || n + distance >= N) return;
  const float *const p = base + (n + distance) * stride;
  for (unsigned int j = 0; j < Lanes; j += 16) __builtin_prefetch(p + j);
}

// The processor's vector level, read once per call: the paths give the same values.
inline bool use_avx2() { return cpu::has_avx2(); }

//----------------------------------------------------------------------
// Transposition of row blocks into tiles: the lines along x become lanes, so that the x pass runs
// the kernels of the other axes. A tile holds `rows_in_tile` lanes per sample; lanes past the
// image's rows are zeros, computed like the others and never written back.
//----------------------------------------------------------------------
void rows_to_tile(const float *src, std::uint64_t row_stride, unsigned int rows, std::uint64_t N, float *tile,
                  unsigned int rows_in_tile);
// The same from rows of bytes, each value converted to float.
void rows_to_tile(const unsigned char *src, std::uint64_t row_stride, unsigned int rows, std::uint64_t N,
                  float *tile, unsigned int rows_in_tile);
void tile_to_rows(const float *tile, unsigned int rows_in_tile, std::uint64_t N, float *dst,
                  std::uint64_t row_stride, unsigned int rows);

// Scratch floats of a worker, kept from one block to the next of the same thread's chunk.
class scratch_floats {
 public:
  float *get(std::uint64_t n) {
    if (n > _size) {
      _data.reset(new float[n]);
      _size = n;
    }
    return _data.get();
  }

 private:
  std::unique_ptr<float[]> _data;
  std::uint64_t _size = 0;
};

// Runs a line kernel over every line of axis a of img. make_worker() gives, once per chunk of
// blocks (so per thread), a callable worker(base, stride, N, lanes) that filters `lanes` lines in
// place: sample n of lane j at base[n * stride + j]. Along y, z and c the lanes are neighbouring
// lines of the image itself, at most strip_lanes of them; along x they are tile_rows rows copied
// into a tile (stride tile_rows). Every line is filtered the same way whatever the block it falls
// in, so the split over threads changes no value. Along x, the rows may be read from `source`
// (the values of an image of img's size, floats or bytes) instead of img itself: a filtered copy
// then needs no copy first.
template<typename MakeWorker, typename Source = float>
void for_each_line_block(Lumo<float> &img, const char a, const unsigned int tile_rows, const unsigned int strip_lanes,
                         const MakeWorker &make_worker, const Source *const source = nullptr) {
  const std::uint64_t W = img._width, H = img._height, D = img._depth, S = img._spectrum;
  float *const data = img._data;
  const bool parallel = lines_parallel(img);
  const std::uint64_t threads = parallel ? (std::uint64_t)std::max(1, omp_get_max_threads()) : 1;
  if (a == 'x') {
    const std::uint64_t rows = H * D * S, blocks = (rows + tile_rows - 1) / tile_rows;
    lumo::parallel_chunks_near(blocks, std::max<std::uint64_t>(1, blocks / (8 * threads)), parallel,
                               [&](const std::uint64_t begin, const std::uint64_t end) {
      auto worker = make_worker();
      scratch_floats tile_buffer;
      float *const tile = tile_buffer.get(W * tile_rows);
      for (std::uint64_t b = begin; b < end; ++b) {
        const std::uint64_t r0 = b * tile_rows;
        const unsigned int n_rows = (unsigned int)std::min<std::uint64_t>(tile_rows, rows - r0);
        if (source) rows_to_tile(source + r0 * W, W, n_rows, W, tile, tile_rows);
        else rows_to_tile(data + r0 * W, W, n_rows, W, tile, tile_rows);
        worker(tile, (std::uint64_t)tile_rows, W, tile_rows);
        tile_to_rows(tile, tile_rows, W, data + r0 * W, W, n_rows);
      }
    });
    return;
  }
  // Planes of contiguous lanes: along y a plane is one slice of one channel (W lanes), along z one
  // channel (W*H lanes), along c the whole image.
  const std::uint64_t N = a == 'y' ? H : a == 'z' ? D : S, stride = a == 'y' ? W : a == 'z' ? W * H : W * H * D,
                      planes = a == 'y' ? D * S : a == 'z' ? S : 1, per_plane = (stride + strip_lanes - 1) / strip_lanes,
                      blocks = planes * per_plane;
  lumo::parallel_chunks_near(blocks, std::max<std::uint64_t>(1, blocks / (8 * threads)), parallel,
                             [&](const std::uint64_t begin, const std::uint64_t end) {
    auto worker = make_worker();
    for (std::uint64_t b = begin; b < end; ++b) {
      const std::uint64_t plane = b / per_plane, lane0 = (b % per_plane) * strip_lanes;
      const unsigned int lanes = (unsigned int)std::min<std::uint64_t>(strip_lanes, stride - lane0);
      worker(data + plane * N * stride + lane0, stride, N, lanes);
    }
  });
}

// The recursive Gaussian smoothing of img along x (Young-van Vliet's when is_gaussian, else
// Deriche's), its lines read from source, an image of img's size; where the sigma smooths nothing,
// img gets source's values.
void recursive_smoothing_along_x(Lumo<float> &img, const float *source, float sigma, bool boundary_conditions,
                                 bool is_gaussian);

// The same smoothing along x, then y, of a 2D byte image (of fewer than 2^32 rows of all channels)
// into res, of its size, with a sigma resolved for both: the values of the float route, as a
// layer's bytes.
void recursive_smoothing_of_bytes(const Lumo<unsigned char> &img, Lumo<unsigned char> &res, float sigma,
                                  bool boundary_conditions, bool is_gaussian);

}  // namespace filters
}  // namespace lumo_library
