// Box filters: running means over windows of any size along one axis, iterated, and first or
// second differences of the smoothed lines.
#include "lumo/lumo.h"

#include <cmath>

#include "lumo/filters/line_filters.h"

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
  if (_width > 1) boxfilter(nboxsize, (int)order, 'x', boundary_conditions, nb_iter);
  if (_height > 1) boxfilter(nboxsize, (int)order, 'y', boundary_conditions, nb_iter);
  if (_depth > 1) boxfilter(nboxsize, (int)order, 'z', boundary_conditions, nb_iter);
  return *this;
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
template void Lumo<float>::_blur_box_line(float *, float, int, std::uint64_t, int, bool, unsigned int);

}  // namespace lumo_library
