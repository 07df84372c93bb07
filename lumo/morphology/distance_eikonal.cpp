// Eikonal distances by fast marching: first-order upwind updates on 6 neighbours, in float.
#include "lumo/lumo.h"
#include "lumo/morphology/voxel_heap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumo_library {
namespace {

// Computes, channel by channel, the arrival times of a front that leaves the voxels equal to a
// given value at time 0 and pays the metric's cost at each voxel it enters. Sources are frozen
// first and their neighbours queued; then voxels are popped, frozen and their neighbours relaxed
// until the heap is empty. Trial times come from a local solve that reads the times found so far,
// so all sources must be set before the first solve.
const int front_steps[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

// The local update at (x, y, z) of a W x H x D grid of arrival times res, with cost P there.
float eikonal_update(const float *const res, const long W, const long H, const long D, const float P, const long x,
                     const long y, const long z) {
  const float M = std::numeric_limits<float>::max();
  // A neighbour outside the grid counts as not reached yet.
  auto at = [&](const long i, const long j, const long k) {
    if (i < 0 || j < 0 || k < 0 || i >= W || j >= H || k >= D) return M;
    return res[(std::uint64_t)i + W * ((std::uint64_t)j + H * (std::uint64_t)k)];
  };
  // The front reaches a voxel from the earlier side of an axis, so one neighbour per axis counts.
  float T1 = std::min(at(x - 1, y, z), at(x + 1, y, z));
  if (D > 1) {
    float T2 = std::min(at(x, y - 1, z), at(x, y + 1, z)), T3 = std::min(at(x, y, z - 1), at(x, y, z + 1));
    // Three swaps give T1 <= T2 <= T3: 5, 3, 1 becomes 3, 5, 1, then 3, 1, 5, then 1, 3, 5.
    if (T2 < T1) std::swap(T1, T2);
    if (T3 < T2) std::swap(T2, T3);
    if (T2 < T1) std::swap(T1, T2);
    if (P <= 0) return T1;
    if (T3 < M) {
      // The larger root t of (t - T1)^2 + (t - T2)^2 + (t - T3)^2 = P^2. A negative delta means
      // the times lie too far apart for this cost, and the latest axis is dropped.
      const float b = -2 * (T1 + T2 + T3), delta = b * b - 12 * (T1 * T1 + T2 * T2 + T3 * T3 - P * P);
      if (delta >= 0) return std::max(T3, (std::sqrt(delta) - b) * 0.16666667f);
    }
    if (T2 < M) {
      const float b = -2 * (T1 + T2), delta = b * b - 8 * (T1 * T1 + T2 * T2 - P * P);
      if (delta >= 0) return std::max(T2, (std::sqrt(delta) - b) * 0.25f);
    }
    return T1 + P;
  }
  if (H > 1) {
    float T2 = std::min(at(x, y - 1, z), at(x, y + 1, z));
    if (T2 < T1) std::swap(T1, T2);
    if (P <= 0) return T1;
    if (T2 < M) {
      // Times 0 and 0 with P = 1 give delta 8 and t = 0.707; times 0 and 2 give delta 16 - 24 =
      // -8, so the one-axis step below returns 1.
      const float b = -2 * (T1 + T2), delta = b * b - 8 * (T1 * T1 + T2 * T2 - P * P);
      if (delta >= 0) return std::max(T2, (std::sqrt(delta) - b) * 0.25f);
    }
    return T1 + P;
  }
  return P > 0 ? T1 + P : T1;
}

}  // namespace

// The grid size comes from this image but the times from the first channel of res, so res must
// have the same width, height and depth.
template<typename T>
float Lumo<T>::__distance_eikonal(const Lumo<float> &res, const float P, const int x, const int y, const int z) const {
  return eikonal_update(res._data, _width, _height, _depth, P, x, y, z);
}

template<typename T>
Lumo<float> Lumo<T>::_get_distance_eikonal(const T &value, const Lumo<float> &metric) const {
  if (is_empty()) return Lumo<float>();
  if (metric._width != _width || metric._height != _height || metric._depth != _depth || metric.is_empty())
    throw LumoArgumentException(LUMO_INSTANCE "distance_eikonal(): image instance and metric map (%u,%u,%u,%u) "
                                "have incompatible dimensions.",
                                lumo_instance, metric._width, metric._height, metric._depth, metric._spectrum);
  const float v = value;
  // Voxels the front never reaches, and whole channels without a source, keep this largest float.
  Lumo<float> res(_width, _height, _depth, _spectrum, std::numeric_limits<float>::max());
  const unsigned int W = _width, H = _height, D = _depth, K = metric._spectrum;
  const std::uint64_t N = (std::uint64_t)W * H * D;
  // Channels on their own, each with its own front: the pop order inside one fixes its values.
  lumo::parallel_for(_spectrum, lumo::is_parallel(_spectrum >= 2), [&](const std::uint64_t c) {
    // Metric channels repeat when there are fewer of them: with K = 2, channels 0, 1, 2 use 0, 1,
    // 0.
    const float *const src = _data + c * N, *const P = metric._data + (c % K) * N;
    float *const out = res._data + c * N;
    Lumo<char> state(W, H, D, 1, (char)-1);
    lumo::voxel_heap heap;
    for (std::uint64_t p = 0; p < N; ++p)
      if (src[p] == v) {
        out[p] = 0;
        state[p] = 1;
      }
    // Relaxes the in-grid neighbours of (x, y, z) not frozen; at the start only the far ones.
    auto relax = [&](const unsigned int x, const unsigned int y, const unsigned int z, const bool is_start) {
      for (const auto &s : front_steps) {
        const long nx = (long)x + s[0], ny = (long)y + s[1], nz = (long)z + s[2];
        if (nx < 0 || ny < 0 || nz < 0 || nx >= W || ny >= H || nz >= D) continue;
        const std::uint64_t q = lumo::voxel_offset(state, nx, ny, nz);
        if (is_start ? state[q] != -1 : state[q] == 1) continue;
        // A NaN or infinite time never enters the front.
        const float t = eikonal_update(out, W, H, D, P[q], nx, ny, nz);
        if (t < out[q]) {
          out[q] = t;
          // The key is the negated time, so an earlier arrival has the larger key.
          heap.insert_front(state, -t, (unsigned int)nx, (unsigned int)ny, (unsigned int)nz);
        }
      }
    };
    for (unsigned int z = 0; z < D; ++z)
      for (unsigned int y = 0; y < H; ++y)
        for (unsigned int x = 0; x < W; ++x)
          if (state[lumo::voxel_offset(state, x, y, z)] == 1) relax(x, y, z, true);
    while (heap.size()) {
      const lumo::voxel_heap::entry top = heap.top();
      heap.remove();
      const std::uint64_t p = lumo::voxel_offset(state, top.x, top.y, top.z);
      // A voxel frozen by an earlier pop is final and must not be expanded again.
      if (state[p] == 1) continue;
      state[p] = 1;
      relax(top.x, top.y, top.z, false);
    }
  });
  return res;
}

// The result is complete before it replaces this image, so a metric of the wrong size throws with
// the pixels unchanged.
template<typename T>
Lumo<T> &Lumo<T>::_distance_eikonal(const T &value, const Lumo<float> &metric) {
  return _get_distance_eikonal(value, metric).move_to(*this);
}

template float Lumo<float>::__distance_eikonal(const Lumo<float> &, float, int, int, int) const;
template Lumo<float> Lumo<float>::_get_distance_eikonal(const float &, const Lumo<float> &) const;
template Lumo<float> &Lumo<float>::_distance_eikonal(const float &, const Lumo<float> &);

}  // namespace lumo_library
