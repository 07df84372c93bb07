// Box filters: running means over windows of any size along one axis, iterated, and first or
// second differences of the smoothed lines.
#include "lumo/lumo.h"

#include <emmintrin.h>

#include <cmath>
#include <vector>

#include "lumo/filters/byte_route.h"
#include "lumo/filters/line_filters.h"
#include "lumo/filters/simd_variants.h"

namespace lumo_library {
namespace filters {
namespace {

// A window of winsize = 2 * half + 1 whole samples weighed 1/s each, and the two samples just
// outside it frac/s each.
struct box_window {
  std::int64_t half;
  double frac, inv;
  bool smooths;
  // Polled between iterations: counts can reach billions.
  const bool *abort = nullptr;
};

box_window box_window_of(const float s, const unsigned int nb_iter) {
  box_window w{0, 0, 1, s > 1 && nb_iter};
  if (!w.smooths) return w;
  // Sizes beyond any line's reach saturate instead of overflowing the conversion.
  const float whole = s - 1;
  w.half = (whole < 4611686018427387904.0f ? (std::int64_t)whole : (std::int64_t)1 << 62) / 2;
  w.frac = ((double)s - (double)(2 * w.half + 1)) / 2;
  w.inv = 1 / (double)s;
  return w;
}

// G vectors of L lanes each: double lanes D for the sums, float lanes F in memory. A window reads
// samples behind the one it writes, so each iteration keeps the line's samples from the oldest one
// the window still needs on in `ring` (ring_mask + 1 rows of G lanes, at least min(half + 2, N)
// rows, a power of two), small enough to stay in the first-level cache; the samples ahead are read
// from the line itself, not yet written. `zeros` holds G lanes of 0.
template<typename D, typename F, int G>
LUMO_LINE_INLINE void box_group(float *const base, const std::uint64_t stride, const std::uint64_t N,
                                const box_window &w, const int order, const bool bc, const unsigned int nb_iter,
                                float *const ring, const std::uint64_t ring_mask, const float *const zeros) {
  constexpr unsigned int L = lanes_of<D, double>, GL = G * L;
  static_assert(lanes_of<F, float> == L, "as many float lanes as double lanes");
  const std::int64_t n_samples = (std::int64_t)N, half = w.half;
  if (w.smooths)
    for (unsigned int iteration = 0; iteration < nb_iter; ++iteration) {
      if (w.abort && lumo::load_flag(w.abort)) break;
      // What lies beyond the line's ends: copies of its end samples, or zeros.
      float ends[2 * GL];
      for (int g = 0; g < G; ++g) {
        store(ends + g * L, load<F>(base + g * L));
        store(ends + GL + g * L, load<F>(base + (N - 1) * stride + g * L));
      }
      const float *const first = bc ? ends : zeros, *const last = bc ? ends + GL : zeros;
      // Sample k, behind or at the one written next (from the ring), or ahead of it (the line).
      const auto behind = [&](const std::int64_t k) -> const float * {
        return k < 0 ? first : ring + ((std::uint64_t)k & ring_mask) * GL;
      };
      const auto ahead = [&](const std::int64_t k) -> const float * {
        return k >= n_samples ? last : base + (std::uint64_t)k * stride;
      };
      // The first window's total: the copies before the line (a product equal to their sum, one
      // by one), the samples inside, the copies after.
      D sum[G];
      const std::int64_t last_inside = std::min(half, n_samples - 1), after = half - last_inside;
      for (int g = 0; g < G; ++g) {
        sum[g] = D{};
        if (half) sum[g] = sum[g] + (double)half * widen<D>(load<F>(first + g * L));
        for (std::int64_t k = 0; k <= last_inside; ++k) sum[g] += widen<D>(load<F>(ahead(k) + g * L));
        if (after) sum[g] += (double)after * widen<D>(load<F>(last + g * L));
      }
      for (std::int64_t i = 0; i < n_samples; ++i) {
        float *const out = base + (std::uint64_t)i * stride;
        float *const kept = ring + ((std::uint64_t)i & ring_mask) * GL;
        for (int g = 0; g < G; ++g) store(kept + g * L, load<F>(out + g * L));
        const float *const before = behind(i - half - 1), *const oldest = behind(i - half), *const next = ahead(i + half + 1);
        for (int g = 0; g < G; ++g) {
          const F v_next = load<F>(next + g * L);
          const F v_edges = load<F>(before + g * L) + v_next;
          store(out + g * L, narrow<F>((sum[g] + w.frac * widen<D>(v_edges)) * w.inv));
          sum[g] = sum[g] - widen<D>(load<F>(oldest + g * L)) + widen<D>(v_next);
        }
      }
    }
  if (order != 1 && order != 2) return;
  // Differences of the line as it now is; p, c, n slide along it ahead of the writes.
  F p[G], last[G];
  for (int g = 0; g < G; ++g) {
    p[g] = bc ? load<F>(base + g * L) : F{};
    last[g] = bc ? load<F>(base + (N - 1) * stride + g * L) : F{};
  }
  for (std::uint64_t i = 0; i < N; ++i) {
    float *const at = base + i * stride;
    for (int g = 0; g < G; ++g) {
      const F c = load<F>(at + g * L), n = i + 1 < N ? load<F>(at + stride + g * L) : last[g];
      store(at + g * L, order == 1 ? (n - p[g]) * 0.5f : p[g] + (n - 2.0f * c));
      p[g] = c;
    }
  }
}

constexpr unsigned int box_group_lanes = 16;
template<typename D, typename F, int G>
LUMO_LINE_INLINE void box_block(float *const base, const std::uint64_t stride, const std::uint64_t N,
                                const unsigned int lanes, const box_window &w, const int order, const bool bc,
                                const unsigned int nb_iter, float *const ring, const std::uint64_t ring_mask,
                                const float *const zeros) {
  constexpr unsigned int L = lanes_of<D, double>, GL = G * L;
  static_assert(GL <= box_group_lanes, "the scratch holds box_group_lanes lanes");
  unsigned int j = 0;
  for (; j + GL <= lanes; j += GL) box_group<D, F, G>(base + j, stride, N, w, order, bc, nb_iter, ring, ring_mask, zeros);
  for (; j + L <= lanes; j += L) box_group<D, F, 1>(base + j, stride, N, w, order, bc, nb_iter, ring, ring_mask, zeros);
  for (; j < lanes; ++j) box_group<double, float, 1>(base + j, stride, N, w, order, bc, nb_iter, ring, ring_mask, zeros);
}

__attribute__((target("avx2"))) void box_block_avx2(float *const base, const std::uint64_t stride,
                                                    const std::uint64_t N, const unsigned int lanes,
                                                    const box_window &w, const int order, const bool bc,
                                                    const unsigned int nb_iter, float *const ring,
                                                    const std::uint64_t ring_mask, const float *const zeros) {
  // Four vectors: the sixteen lanes of a cache line, and latency enough to hide the sums' chains.
  box_block<double4, float4, 4>(base, stride, N, lanes, w, order, bc, nb_iter, ring, ring_mask, zeros);
}
void box_block_baseline(float *const base, const std::uint64_t stride, const std::uint64_t N,
                        const unsigned int lanes, const box_window &w, const int order, const bool bc,
                        const unsigned int nb_iter, float *const ring, const std::uint64_t ring_mask,
                        const float *const zeros) {
  box_block<double2, float2, 4>(base, stride, N, lanes, w, order, bc, nb_iter, ring, ring_mask, zeros);
}

// The rows of a line's ring: a power of two of at least min(half + 2, N).
std::uint64_t ring_rows(const box_window &w, const std::uint64_t N) {
  const std::uint64_t needed = std::min<std::uint64_t>((std::uint64_t)w.half + 2, N);
  std::uint64_t rows = 1;
  while (rows < needed) rows *= 2;
  return rows;
}

struct box_worker {
  const box_window &w;
  int order;
  bool bc;
  unsigned int nb_iter;
  bool avx2;
  scratch_floats ring;
  void operator()(float *const base, const std::uint64_t stride, const std::uint64_t N, const unsigned int lanes) {
    static const float zeros[box_group_lanes] = {};
    const std::uint64_t rows = ring_rows(w, N);
    (avx2 ? box_block_avx2 : box_block_baseline)(base, stride, N, lanes, w, order, bc, nb_iter,
                                                 ring.get(rows * box_group_lanes), rows - 1, zeros);
  }
};

//----------------------------------------------------------------------
// 8-bit images, plain box blur (order 0, one iteration) of an odd whole size n in 2D. There the
// float route gives, within 3·2^-17, the exact mean P/D of the window's whole values (P their
// sum, D = n along one axis, n² along two) plus the 1/2 of its rounding to bytes: each pass
// rounds its mean once to float, its double sums of floats being exact, and so does that
// addition. P/D + 1/2 is never whole (D is odd) and lies at least 1/(2D) from a whole number, so
// for D below 2^17/6 the float route rounds P/D half up, as these integer sums do. Their own
// division, in float, is exact for D < 2^14: hence n <= 127.
//----------------------------------------------------------------------
constexpr float largest_byte_box = 127;

bool box_bytes_apply(const float s) { return s >= 3 && s <= largest_byte_box && s == std::floor(s) && std::fmod(s, 2.0f) == 1; }

typedef short v16s __attribute__((vector_size(32)));
typedef unsigned char v16b __attribute__((vector_size(16)));
typedef int v8i __attribute__((vector_size(32)));
typedef float v8f __attribute__((vector_size(32)));

// The window sums along a row of W bytes into sums (W values), window half-size h, from `padded`
// (W + 2h + 1 + 16 bytes: the row with h + 1 values before it and h after, by the boundary rule).
// A running sum, sixteen steps at once by prefix sums of the differences in 16-bit lanes (the
// sums reach at most 127 * 255).
LUMO_LINE_INLINE void box_row_sums(const unsigned char *const padded, std::uint16_t *const sums, const std::int64_t W,
                                   const std::int64_t h) {
  std::int32_t R = 0;  // the window before column 0
  for (std::int64_t k = 0; k < 2 * h + 1; ++k) R += padded[k];
  const unsigned char *const ahead = padded + 2 * h + 1;
  v16s carried = v16s{} + (short)R;
  const v16s z = {};
  std::int64_t x = 0;
  for (; x + 16 <= W; x += 16) {
    v16b a, b;
    std::memcpy(&a, ahead + x, sizeof a);
    std::memcpy(&b, padded + x, sizeof b);
    v16s d = __builtin_convertvector(a, v16s) - __builtin_convertvector(b, v16s);
    // Prefix sums within each half, then the lower half's total into the upper half.
    d += __builtin_shufflevector(z, d, 0, 16, 17, 18, 19, 20, 21, 22, 0, 24, 25, 26, 27, 28, 29, 30);
    d += __builtin_shufflevector(z, d, 0, 0, 16, 17, 18, 19, 20, 21, 0, 0, 24, 25, 26, 27, 28, 29);
    d += __builtin_shufflevector(z, d, 0, 0, 0, 0, 16, 17, 18, 19, 0, 0, 0, 0, 24, 25, 26, 27);
    d += __builtin_shufflevector(z, d, 0, 0, 0, 0, 0, 0, 0, 0, 23, 23, 23, 23, 23, 23, 23, 23);
    const v16s r = d + carried;
    carried += __builtin_shufflevector(d, d, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15);
    std::memcpy(sums + x, &r, sizeof r);
  }
  R = (std::uint16_t)carried[0];
  for (; x < W; ++x) {
    R += ahead[x] - padded[x];
    sums[x] = (std::uint16_t)R;
  }
}

// Rows [y0, y1) of one W x H byte plane, window half-size h: the window sums along each row
// (box_row_sums) kept in a ring of 2h + 2 rows, and down each column a running sum of them, of
// which each output is the rounded mean.
LUMO_LINE_INLINE void box_bytes_rows_body(const unsigned char *const plane, unsigned char *const out,
                                          const std::int64_t W, const std::int64_t H, const std::int64_t h,
                                          const bool bc, const std::int64_t y0, const std::int64_t y1,
                                          unsigned char *const padded, std::uint16_t *const ring,
                                          std::int32_t *const columns) {
  const std::int64_t hy = H > 1 ? h : 0, hx = W > 1 ? h : 0, rows = 2 * hy + 2;
  const float divisor = (float)((2 * hy + 1) * (2 * hx + 1)), half = (divisor - 1) / 2 + 0.5f, inverse = 1 / divisor;
  const std::uint16_t *const none = ring + rows * W;  // a row of zeros
  // The window sums of the row at vertical position k (the clamped row, or zeros), into the ring.
  const auto row_sums = [&](const std::int64_t k) -> const std::uint16_t * {
    if ((k < 0 || k >= H) && !bc) return none;
    const unsigned char *const row = plane + std::min(std::max<std::int64_t>(k, 0), H - 1) * W;
    std::memset(padded, bc ? row[0] : 0, (std::size_t)(hx + 1));
    std::memcpy(padded + hx + 1, row, (std::size_t)W);
    std::memset(padded + hx + 1 + W, bc ? row[W - 1] : 0, (std::size_t)hx);
    std::uint16_t *const sums = ring + ((k - y0 + hy + 1) % rows) * W;
    box_row_sums(padded, sums, W, hx);
    return sums;
  };
  for (std::int64_t x = 0; x < W; ++x) columns[x] = 0;
  for (std::int64_t k = y0 - hy; k <= y0 + hy; ++k) {
    const std::uint16_t *__restrict const r = row_sums(k);
    for (std::int64_t x = 0; x < W; ++x) columns[x] += r[x];
  }
  for (std::int64_t y = y0; y < y1; ++y) {
    std::int64_t x = 0;
    unsigned char *const o = out + (y - y0) * W;
    if (y > y0) {
      const std::uint16_t *const in = row_sums(y + hy),
                          *const gone = (y - hy - 1 < 0 || y - hy - 1 >= H) && !bc ? none : ring + ((y - y0) % rows) * W;
      // Sixteen columns: their sums move by the difference of two window sums, then divide.
      for (; x + 16 <= W; x += 16) {
        v16s a, b;
        std::memcpy(&a, in + x, sizeof a);
        std::memcpy(&b, gone + x, sizeof b);
        const v16s d = a - b;
        v8i lo, hi;
        std::memcpy(&lo, columns + x, sizeof lo);
        std::memcpy(&hi, columns + x + 8, sizeof hi);
        lo += __builtin_convertvector(__builtin_shufflevector(d, d, 0, 1, 2, 3, 4, 5, 6, 7), v8i);
        hi += __builtin_convertvector(__builtin_shufflevector(d, d, 8, 9, 10, 11, 12, 13, 14, 15), v8i);
        std::memcpy(columns + x, &lo, sizeof lo);
        std::memcpy(columns + x + 8, &hi, sizeof hi);
        const v8i ql = __builtin_convertvector((__builtin_convertvector(lo, v8f) + half) * inverse, v8i),
                  qh = __builtin_convertvector((__builtin_convertvector(hi, v8f) + half) * inverse, v8i);
        const __m128i wl = _mm_packs_epi32((__m128i)__builtin_shufflevector(ql, ql, 0, 1, 2, 3),
                                           (__m128i)__builtin_shufflevector(ql, ql, 4, 5, 6, 7)),
                      wh = _mm_packs_epi32((__m128i)__builtin_shufflevector(qh, qh, 0, 1, 2, 3),
                                           (__m128i)__builtin_shufflevector(qh, qh, 4, 5, 6, 7));
        _mm_storeu_si128((__m128i *)(o + x), _mm_packus_epi16(wl, wh));
      }
      for (std::int64_t t = x; t < W; ++t) columns[t] += in[t] - gone[t];
    }
    for (; x < W; ++x) o[x] = (unsigned char)(int)(((float)columns[x] + half) * inverse);
  }
}

void box_bytes_rows(const unsigned char *const plane, unsigned char *const out, const std::int64_t W,
                    const std::int64_t H, const std::int64_t h, const bool bc, const std::int64_t y0,
                    const std::int64_t y1, unsigned char *const padded, std::uint16_t *const ring,
                    std::int32_t *const columns) {
  cpu::run_widest<cpu::simd_avx2>(
      [&]() LUMO_SIMD_BODY { box_bytes_rows_body(plane, out, W, H, h, bc, y0, y1, padded, ring, columns); });
}

// The box blur of size n (box_bytes_apply) of a 2D byte image into res, by bands of rows.
void box_bytes(const Lumo<unsigned char> &img, Lumo<unsigned char> &res, const unsigned int n, const bool bc) {
  const std::int64_t W = img._width, H = img._height, h = n / 2;
  // A band starts with the sums of n rows: bands as long as four per thread allow (the values are
  // whole, so the split changes none).
  const bool parallel = lumo::is_parallel(img._width >= 256 && (std::uint64_t)img._height * img._spectrum >= 16);
  const std::int64_t threads = parallel ? std::max(1, omp_get_max_threads()) : 1,
                     per_channel = (4 * threads + img._spectrum - 1) / img._spectrum,
                     band = std::min<std::int64_t>(H, std::max<std::int64_t>(4 * (std::int64_t)n, (H + per_channel - 1) / per_channel)),
                     bands = (H + band - 1) / band;
  lumo::parallel_chunks_near((std::uint64_t)bands * img._spectrum, 1, parallel,
                             [&](const std::uint64_t begin, const std::uint64_t end) {
    std::vector<unsigned char> padded((std::size_t)(W + 2 * h + 1 + 16));
    std::vector<std::uint16_t> ring((std::size_t)((2 * h + 3) * W));
    std::vector<std::int32_t> columns((std::size_t)W);
    for (std::uint64_t t = begin; t < end; ++t) {
      const std::int64_t c = (std::int64_t)t / bands, y0 = ((std::int64_t)t % bands) * band,
                         y1 = std::min(H, y0 + band);
      box_bytes_rows(img._data + c * W * H, res._data + c * W * H + y0 * W, W, H, h, bc, y0, y1, padded.data(),
                     ring.data(), columns.data());
    }
  });
}

}  // namespace
}  // namespace filters

template<typename T>
Lumo<T> &Lumo<T>::_boxfilter(const float boxsize, const int order, const char axis, const bool boundary_conditions,
                             const unsigned int nb_iter) {
  // The size as passed decides: a negative size (a percentage) does not smooth alone.
  if (is_empty() || !boxsize || std::isnan(boxsize) || (boxsize <= 1 && !order)) return *this;
  const char a = filters::line_axis(axis);
  const float s = boxsize < 0 ? boxsize * -0.01f * (float)filters::axis_size(*this, a) : boxsize;
  filters::box_window w = filters::box_window_of(s, nb_iter);
  if (!w.smooths && order != 1 && order != 2) return *this;
  w.abort = lumo::abort_flag();
  const bool avx2 = filters::use_avx2();
  filters::for_each_line_block(*this, a, filters::box_group_lanes, 4 * filters::box_group_lanes, [&] {
    return filters::box_worker{w, order, boundary_conditions, nb_iter, avx2, {}};
  });
  if (w.abort && lumo::load_flag(w.abort)) throw LumoAbortException();
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::_frov_blur_box(const float boxsize, const unsigned int order, const bool boundary_conditions,
                                 const unsigned int nb_iter) {
  const float nboxsize =
      boxsize < 0 ? boxsize * -0.01f * (float)std::max(std::max(_width, _height), _depth) : boxsize;
  if (is_empty()) return *this;
  if constexpr (std::is_same<T, unsigned char>::value) {
    if (order || nb_iter != 1 || _depth > 1 || !filters::box_bytes_apply(nboxsize))
      return filters::through_floats(*this, [&](Lumo<float> &img) {
               img._frov_blur_box(boxsize, order, boundary_conditions, nb_iter);
             }).move_to(*this);
    Lumo<T> res(_width, _height, _depth, _spectrum);
    filters::box_bytes(*this, res, (unsigned int)nboxsize, boundary_conditions);
    return res.move_to(*this);
  } else {
    if (_width > 1) boxfilter(nboxsize, (int)order, 'x', boundary_conditions, nb_iter);
    if (_height > 1) boxfilter(nboxsize, (int)order, 'y', boundary_conditions, nb_iter);
    if (_depth > 1) boxfilter(nboxsize, (int)order, 'z', boundary_conditions, nb_iter);
    return *this;
  }
}

template<typename T>
void Lumo<T>::_blur_box_line(T *const ptr, const float boxsize, const int N, const std::uint64_t off, const int order,
                             const bool boundary_conditions, const unsigned int nb_iter) {
  if (N <= 0) return;
  const filters::box_window w = filters::box_window_of(boxsize, nb_iter);
  filters::scratch_floats ring;
  static const float zeros[1] = {};
  const std::uint64_t rows = filters::ring_rows(w, (std::uint64_t)N);
  filters::box_group<double, float, 1>(ptr, off, (std::uint64_t)N, w, order, boundary_conditions, nb_iter,
                                       w.smooths ? ring.get(rows) : nullptr, rows - 1, zeros);
}

template Lumo<float> &Lumo<float>::_boxfilter(float, int, char, bool, unsigned int);
template Lumo<float> &Lumo<float>::_frov_blur_box(float, unsigned int, bool, unsigned int);
template Lumo<unsigned char> &Lumo<unsigned char>::_frov_blur_box(float, unsigned int, bool, unsigned int);
template void Lumo<float>::_blur_box_line(float *, float, int, std::uint64_t, int, bool, unsigned int);

}  // namespace lumo_library
