// Erosion and dilation by a structuring element: binary or grey-level, zero or clamped borders.
#include "lumo/lumo.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace lumo_library {
namespace {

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

// One channel of the result. Rows are computed on their own, so any split gives the same values;
// the pixels whose neighbours all lie inside run over whole row segments without boundary tests.
template<bool is_dilation>
void element_channel(const float *const src, float *const out, const long W, const long H, const long D,
                     const std::vector<element_position> &positions, const long (&reach)[3][2],
                     const bool boundary_conditions, const bool is_real, const bool parallel) {
  typedef extremum<is_dilation> E;
  const std::uint64_t rows = (std::uint64_t)H * D;
  const long x0 = std::min(W, -reach[0][0]), x1 = std::max(x0, W - reach[0][1]);
  lumo::parallel_ranges(rows, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    for (std::uint64_t r = begin; r < end; ++r) {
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
  const float *const data = _data;
  auto channel = [&](const std::uint64_t c, const bool parallel) {
    // Once the run is aborted, no further channel starts.
    if (lumo::load_flag(abort)) return;
    const float *const src = data + (c % S) * N;
    float *const out = res._data + c * N;
    if (is_dilation)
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
