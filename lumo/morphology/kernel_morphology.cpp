// Erosion and dilation by a structuring element: binary or grey-level, zero or clamped borders.
#include "lumo/lumo.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

#include "lumo/morphology/box_morphology_lanes.h"

namespace lumo_library {
namespace {

using namespace morphology_internal;

// The kernel positions a channel takes, as offsets from the pixel and the value they add.
struct element_position {
  long dx, dy, dz;
  float value;
};

template<bool is_dilation>
struct extremum {
  static constexpr float start = is_dilation ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
  // NaN never replaces the running value.
  static float take(const float acc, const float v) { return (is_dilation ? v > acc : v < acc) ? v : acc; }
  static float shifted(const float v, const float k) { return is_dilation ? v + k : v - k; }
};

// Row r of one channel of the result. Rows are computed on their own, so any split gives the same
// values; the pixels whose neighbours all lie inside run over whole row segments without boundary
// tests.
template<bool is_dilation>
void element_row(const float *const src, float *const out, const long W, const long H, const long D,
                 const std::vector<element_position> &positions, const long (&reach)[3][2],
                 const bool boundary_conditions, const bool is_real, const std::uint64_t r) {
  typedef extremum<is_dilation> E;
  const long x0 = std::min(W, -reach[0][0]), x1 = std::max(x0, W - reach[0][1]);
  const long y = (long)(r % H), z = (long)(r / H);
  float *const line = out + r * W;
  const bool row_inside = y + reach[1][0] >= 0 && y + reach[1][1] < H && z + reach[2][0] >= 0 && z + reach[2][1] < D;
  long first = W, last = W;
  if (row_inside && x0 < x1) {
    first = x0;
    last = x1;
    for (long x = first; x < last; ++x) line[x] = E::start;
    for (const element_position &p : positions) {
      const float *const from = src + ((z + p.dz) * H + y + p.dy) * W + first + p.dx;
      const long n = last - first;
      float *const to = line + first;
      if (is_real) {
        const float k = p.value;
        for (long x = 0; x < n; ++x) to[x] = E::take(to[x], E::shifted(from[x], k));
      } else {
        for (long x = 0; x < n; ++x) to[x] = E::take(to[x], from[x]);
      }
    }
  }
  for (long x = 0; x < W; ++x) {
    if (x == first) {
      x = last - 1;
      continue;
    }
    float acc = E::start;
    for (const element_position &p : positions) {
      long nx = x + p.dx, ny = y + p.dy, nz = z + p.dz;
      float v;
      if (nx >= 0 && ny >= 0 && nz >= 0 && nx < W && ny < H && nz < D) {
        v = src[(std::uint64_t)(nz * H + ny) * W + nx];
      } else if (boundary_conditions) {
        nx = std::clamp(nx, 0L, W - 1);
        ny = std::clamp(ny, 0L, H - 1);
        nz = std::clamp(nz, 0L, D - 1);
        v = src[(std::uint64_t)(nz * H + ny) * W + nx];
      } else {
        v = 0;
      }
      acc = E::take(acc, is_real ? E::shifted(v, p.value) : v);
    }
    line[x] = acc;
  }
}

template<bool is_dilation>
void element_channel(const float *const src, float *const out, const long W, const long H, const long D,
                     const std::vector<element_position> &positions, const long (&reach)[3][2],
                     const bool boundary_conditions, const bool is_real, const bool parallel) {
  lumo::parallel_ranges((std::uint64_t)H * D, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    for (std::uint64_t r = begin; r < end; ++r)
      element_row<is_dilation>(src, out, W, H, D, positions, reach, boundary_conditions, is_real, r);
  });
}

// A flat kernel as runs of consecutive positions along x: the extremum over a run is a box window
// of the source row, computed once per source row and run length, so a pixel takes one operation
// per run instead of one per position. Exact, whatever the order, on rows without NaN or -0.
struct position_run {
  long dx, dy, dz;      // the run's first position
  unsigned int length;  // index into the run lengths
};

struct flat_runs {
  std::vector<position_run> runs;
  std::vector<std::uint64_t> lengths;  // distinct, increasing
};

flat_runs runs_of(std::vector<element_position> positions) {
  flat_runs res;
  std::sort(positions.begin(), positions.end(), [](const element_position &a, const element_position &b) {
    return a.dz != b.dz ? a.dz < b.dz : a.dy != b.dy ? a.dy < b.dy : a.dx < b.dx;
  });
  std::vector<std::pair<position_run, std::uint64_t>> found;
  for (std::size_t i = 0; i < positions.size();) {
    std::size_t j = i + 1;
    while (j < positions.size() && positions[j].dz == positions[i].dz && positions[j].dy == positions[i].dy &&
           positions[j].dx == positions[j - 1].dx + 1)
      ++j;
    found.push_back({{positions[i].dx, positions[i].dy, positions[i].dz, 0}, (std::uint64_t)(j - i)});
    res.lengths.push_back(j - i);
    i = j;
  }
  std::sort(res.lengths.begin(), res.lengths.end());
  res.lengths.erase(std::unique(res.lengths.begin(), res.lengths.end()), res.lengths.end());
  for (auto &f : found) {
    f.first.length = (unsigned int)(std::lower_bound(res.lengths.begin(), res.lengths.end(), f.second) - res.lengths.begin());
    res.runs.push_back(f.first);
  }
  return res;
}

// line[x] = the start value's extremum with from[k][x] for every k, up to four lines a pass so that
// every pass is a plain vector loop over a row held in cache.
template<bool is_dilation>
void extremes_of_runs(float *const line, const float *const *const from, const std::size_t count, const long W) {
  typedef extremum<is_dilation> E;
  for (std::size_t k = 0; k < count || k == 0; k += 4) {
    const std::size_t n = std::min<std::size_t>(4, count - std::min(count, k));
    const float *const p0 = n > 0 ? from[k] : nullptr, *const p1 = n > 1 ? from[k + 1] : p0,
                *const p2 = n > 2 ? from[k + 2] : p1, *const p3 = n > 3 ? from[k + 3] : p2;
    const bool first = k == 0;
    cpu::run_widest<cpu::simd_avx512>([line, p0, p1, p2, p3, n, first, W]() LUMO_SIMD_BODY {
      float *__restrict const d = line;
      const float *__restrict const a = p0, *__restrict const b = p1, *__restrict const c = p2,
                                    *__restrict const e = p3;
      const long m = W;
      if (!n) {
        for (long i = 0; i < m; ++i) d[i] = E::start;
      } else if (first) {
        for (long i = 0; i < m; ++i) d[i] = E::take(E::take(E::take(E::take(E::start, a[i]), b[i]), c[i]), e[i]);
      } else {
        for (long i = 0; i < m; ++i) d[i] = E::take(E::take(E::take(E::take(d[i], a[i]), b[i]), c[i]), e[i]);
      }
    });
    if (!count) break;
  }
}

// One channel by runs. Source rows are extended by the kernel's reach with the border rule (the
// nearest value, or 0), and each row's run extremes are kept in a direct-mapped cache that holds
// every row one output row needs.
template<bool is_dilation>
void flat_channel(const float *const src, float *const out, const long W, const long H, const long D,
                  const std::vector<element_position> &positions, const flat_runs &fr, const long (&reach)[3][2],
                  const bool boundary_conditions, const bool parallel) {
  const long left = -reach[0][0], right = reach[0][1], P = W + left + right;
  const long span_y = reach[1][1] - reach[1][0] + 1, span_z = reach[2][1] - reach[2][0] + 1;
  const std::size_t lengths = fr.lengths.size(), slots = (std::size_t)(span_y * span_z) + 1;
  const std::uint64_t rows = (std::uint64_t)H * D;
  lumo::parallel_ranges(rows, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    // Slot k holds `lengths` rows of P values; the last slot is the row of zeros outside the image.
    std::vector<float> cache(slots * lengths * P), ping(P), pong(P);
    std::vector<long> tag(slots, -1);
    const std::size_t zero_slot = slots - 1;
    // Whether each slot's source row holds NaN or -0.
    std::vector<char> special(slots, 0);
    auto fill_row = [&](float *const dst, const long y, const long z) {
      const float *const line = src + ((std::uint64_t)z * H + y) * W;
      const float first = boundary_conditions ? line[0] : 0.0f, last = boundary_conditions ? line[W - 1] : 0.0f;
      std::fill(dst, dst + left, first);
      std::copy(line, line + W, dst + left);
      std::fill(dst + left + W, dst + P, last);
      return any_special(line, W);
    };
    // The run extremes of one extended row, every length from the same doubling steps.
    auto fill_slot = [&](float *const slot, const long y, const long z) {
      float *a = ping.data(), *b = pong.data();
      if (fill_row(a, y, z)) return true;
      std::uint64_t span = 1;
      for (std::size_t l = 0; l < lengths; ++l) {
        const std::uint64_t length = fr.lengths[l];
        while (2 * span <= length) {
          extremes_of<float, is_dilation>(b, a, a + span, P - 2 * span + 1);
          std::swap(a, b);
          span *= 2;
        }
        float *const dst = slot + l * P;
        if (span == length) std::copy(a, a + (P - span + 1), dst);
        else extremes_of<float, is_dilation>(dst, a, a + (length - span), P - length + 1);
      }
      return false;
    };
    // The slot of a source row (nullptr for a row the runs cannot take).
    auto slot_of = [&](long y, long z) -> const float * {
      if (y < 0 || y >= H || z < 0 || z >= D) {
        if (!boundary_conditions) {
          if (tag[zero_slot] < 0) {
            std::fill(cache.begin() + zero_slot * lengths * P, cache.begin() + slots * lengths * P, 0.0f);
            tag[zero_slot] = 0;
          }
          return cache.data() + zero_slot * lengths * P;
        }
        y = std::clamp(y, 0L, H - 1);
        z = std::clamp(z, 0L, D - 1);
      }
      const std::size_t k = (std::size_t)((z % span_z) * span_y + y % span_y);
      float *const slot = cache.data() + k * lengths * P;
      const long key = z * H + y;
      if (tag[k] != key) {
        special[k] = fill_slot(slot, y, z);
        tag[k] = key;
      }
      return special[k] ? nullptr : slot;
    };
    std::vector<const float *> from(fr.runs.size());
    for (std::uint64_t r = begin; r < end; ++r) {
      const long y = (long)(r % H), z = (long)(r / H);
      bool by_runs = true;
      for (std::size_t k = 0; k < fr.runs.size(); ++k) {
        const position_run &run = fr.runs[k];
        const float *const slot = slot_of(y + run.dy, z + run.dz);
        by_runs = by_runs && slot;
        from[k] = slot ? slot + run.length * P + left + run.dx : nullptr;
      }
      // A row that sees NaN or -0 takes the positions in their order.
      if (by_runs) extremes_of_runs<is_dilation>(out + r * W, from.data(), from.size(), W);
      else element_row<is_dilation>(src, out, W, H, D, positions, reach, boundary_conditions, false, r);
    }
  });
}

}  // namespace

template<typename T>
Lumo<float> Lumo<T>::_get_kernel_morphology(const Lumo<float> &kernel, const bool boundary_conditions,
                                            const bool is_real, const bool is_dilation) const {
  if (is_empty() || kernel.is_empty()) return Lumo<float>(*this, false);
  if (!is_real) {
    bool is_zero = true;
    for (const float v : kernel) is_zero = is_zero && v == 0;
    if (is_zero) return is_dilation ? Lumo<float>(*this, false) : Lumo<float>(_width, _height, _depth, _spectrum, 0.0f);
  }
  const long W = _width, H = _height, D = _depth;
  const unsigned int S = _spectrum, kS = kernel._spectrum, RS = std::max(S, kS);
  const std::uint64_t N = (std::uint64_t)W * H * D;
  const long kw = kernel._width, kh = kernel._height, kd = kernel._depth;
  const long origin[3] = {kw - kw / 2 - 1, kh - kh / 2 - 1, kd - kd / 2 - 1}, sizes[3] = {kw, kh, kd};
  // Erosion reads the kernel as it stands, dilation reflected through its origin.
  long reach[3][2];
  for (int a = 0; a < 3; ++a) {
    reach[a][0] = is_dilation ? origin[a] - (sizes[a] - 1) : -origin[a];
    reach[a][1] = is_dilation ? origin[a] : sizes[a] - 1 - origin[a];
  }
  const float *const data = _data;
  std::vector<std::vector<element_position>> positions(kS);
  for (unsigned int c = 0; c < kS; ++c)
    for (long k = 0; k < kd; ++k)
      for (long j = 0; j < kh; ++j)
        for (long i = 0; i < kw; ++i) {
          const float v = kernel(i, j, k, c);
          if (!is_real && v == 0) continue;
          const long s = is_dilation ? -1 : 1;
          positions[c].push_back({s * (i - origin[0]), s * (j - origin[1]), s * (k - origin[2]), v});
        }
  Lumo<float> res(_width, _height, _depth, RS);
  bool *const abort = lumo::abort_flag();
  const bool inner = N >= 32768, outer = N * RS >= 32768 && !inner;
  // Binary kernels take their runs on channels that allow them.
  std::vector<flat_runs> runs(is_real ? 0 : kS);
  for (unsigned int c = 0; c < runs.size(); ++c) runs[c] = runs_of(positions[c]);
  auto channel = [&](const std::uint64_t c, const bool parallel) {
    // Once the run is aborted, no further channel starts.
    if (lumo::load_flag(abort)) return;
    const float *const src = data + (c % S) * N;
    float *const out = res._data + c * N;
    if (!is_real) {
      const std::vector<element_position> &p = positions[c % kS];
      if (is_dilation) flat_channel<true>(src, out, W, H, D, p, runs[c % kS], reach, boundary_conditions, parallel);
      else flat_channel<false>(src, out, W, H, D, p, runs[c % kS], reach, boundary_conditions, parallel);
    } else if (is_dilation)
      element_channel<true>(src, out, W, H, D, positions[c % kS], reach, boundary_conditions, is_real, parallel);
    else
      element_channel<false>(src, out, W, H, D, positions[c % kS], reach, boundary_conditions, is_real, parallel);
  };
  if (inner) {
    const bool parallel = lumo::is_parallel(true);
    for (unsigned int c = 0; c < RS; ++c) channel(c, parallel);
  } else {
    lumo::parallel_for(RS, lumo::is_parallel(outer), [&](const std::uint64_t c) { channel(c, false); });
  }
  if (lumo::load_flag(abort)) throw LumoAbortException();
  return res;
}

template Lumo<float> Lumo<float>::_get_kernel_morphology(const Lumo<float> &, bool, bool, bool) const;

}  // namespace lumo_library
