// Geodesic distances by Dijkstra on 6 or 26 neighbours, with the step codes of the shortest paths.
#include "lumo/lumo.h"
#include "lumo/morphology/voxel_heap.h"

#include <limits>

namespace lumo_library {
namespace {

// Neighbours in their order of relaxation: the six axial ones first, then the diagonals; the code
// is the step that reaches the neighbour (1 +x, 2 -x, 4 +y, 8 -y, 16 +z, 32 -z).
struct geodesic_step {
  int dx, dy, dz;
  unsigned int code;
  float weight;
};
const float sqrt2 = 1.4142135f, sqrt3 = 1.7320508f;
const geodesic_step geodesic_steps[26] = {
    {-1, 0, 0, 2, 1}, {1, 0, 0, 1, 1}, {0, -1, 0, 8, 1}, {0, 1, 0, 4, 1}, {0, 0, -1, 32, 1}, {0, 0, 1, 16, 1},
    {-1, -1, 0, 10, sqrt2}, {1, -1, 0, 9, sqrt2}, {-1, 1, 0, 6, sqrt2}, {1, 1, 0, 5, sqrt2},
    {-1, 0, -1, 34, sqrt2}, {1, 0, -1, 33, sqrt2}, {0, -1, -1, 40, sqrt2}, {0, 1, -1, 36, sqrt2},
    {-1, -1, -1, 42, sqrt3}, {1, -1, -1, 41, sqrt3}, {-1, 1, -1, 38, sqrt3}, {1, 1, -1, 37, sqrt3},
    {-1, 0, 1, 18, sqrt2}, {1, 0, 1, 17, sqrt2}, {0, -1, 1, 24, sqrt2}, {0, 1, 1, 20, sqrt2},
    {-1, -1, 1, 26, sqrt3}, {1, -1, 1, 25, sqrt3}, {-1, 1, 1, 22, sqrt3}, {1, 1, 1, 21, sqrt3},
};

// One channel: every voxel starts unreached (the largest float, code 0). A voxel is frozen when it
// is first popped; until then a strictly shorter distance lowers it and queues it again, and the
// older copies are skipped. A NaN or infinite cost never lowers anything, so such voxels are only
// reached as sources.
void geodesic_channel(const float *const src, const float value, const float *const metric, float *const res,
                      float *const path, const unsigned int W, const unsigned int H, const unsigned int D,
                      const bool is_high_connectivity) {
  const std::uint64_t N = (std::uint64_t)W * H * D;
  const float unreached = std::numeric_limits<float>::max();
  for (std::uint64_t i = 0; i < N; ++i) res[i] = unreached;
  if (path)
    for (std::uint64_t i = 0; i < N; ++i) path[i] = 0;
  Lumo<char> state(W, H, D, 1, (char)-1);
  lumo::voxel_heap heap;
  for (unsigned int z = 0; z < D; ++z)
    for (unsigned int y = 0; y < H; ++y)
      for (unsigned int x = 0; x < W; ++x) {
        const std::uint64_t p = lumo::voxel_offset(state, x, y, z);
        if (src[p] != value) continue;
        res[p] = 0;
        if (state[p] < 0) heap.insert_front(state, 0, x, y, z);
      }
  const unsigned int steps = D > 1 ? (is_high_connectivity ? 26 : 6) : (is_high_connectivity ? 10 : 4);
  while (heap.size()) {
    const lumo::voxel_heap::entry top = heap.top();
    heap.remove();
    const std::uint64_t p = lumo::voxel_offset(state, top.x, top.y, top.z);
    if (state[p] > 0) continue;
    state[p] = 1;
    const float d = res[p];
    for (unsigned int k = 0; k < steps; ++k) {
      const geodesic_step &s = geodesic_steps[k];
      if (D == 1 && s.dz) continue;
      const long nx = (long)top.x + s.dx, ny = (long)top.y + s.dy, nz = (long)top.z + s.dz;
      if (nx < 0 || ny < 0 || nz < 0 || nx >= W || ny >= H || nz >= D) continue;
      const std::uint64_t q = lumo::voxel_offset(state, nx, ny, nz);
      // Sources keep 0 whatever the costs around them.
      if (state[q] > 0 || src[q] == value) continue;
      const float e = s.weight * metric[q] + d;
      if (e < res[q]) {
        res[q] = e;
        if (path) path[q] = (float)s.code;
        heap.insert_front(state, -e, (unsigned int)nx, (unsigned int)ny, (unsigned int)nz);
      }
    }
  }
}

}  // namespace

template<typename T>
Lumo<float> Lumo<T>::_get_distance_dijkstra(const T &value, const Lumo<float> &metric, const bool is_high_connectivity,
                                            Lumo<float> &return_path) const {
  if (is_empty()) {
    return_path.assign();
    return Lumo<float>();
  }
  if (metric._width != _width || metric._height != _height || metric._depth != _depth || metric.is_empty())
    throw LumoArgumentException(LUMO_INSTANCE "distance_dijkstra(): image instance and metric map (%u,%u,%u,%u) "
                                "have incompatible dimensions.",
                                lumo_instance, metric._width, metric._height, metric._depth, metric._spectrum);
  const float v = value;
  Lumo<float> res(_width, _height, _depth, _spectrum);
  const bool has_path = !return_path.is_empty();
  // Reallocated only once the call is known to succeed, so a failure leaves it untouched.
  Lumo<float> path;
  if (has_path) path.assign(_width, _height, _depth, _spectrum);
  const std::uint64_t N = (std::uint64_t)_width * _height * _depth;
  const T *const data = _data;
  const unsigned int W = _width, H = _height, D = _depth, M = metric._spectrum;
  // Channels on their own, each with its own queue: the pop order inside one fixes its values.
  lumo::parallel_for(_spectrum, lumo::is_parallel(_spectrum >= 2), [&](const std::uint64_t c) {
    geodesic_channel(data + c * N, v, metric._data + (c % M) * N, res._data + c * N,
                     has_path ? path._data + c * N : nullptr, W, H, D, is_high_connectivity);
  });
  if (has_path) path.move_to(return_path);
  return res;
}

template<typename T>
Lumo<T> &Lumo<T>::_distance_dijkstra(const T &value, const Lumo<float> &metric, const bool is_high_connectivity) {
  Lumo<float> no_path;
  return _get_distance_dijkstra(value, metric, is_high_connectivity, no_path).move_to(*this);
}

template Lumo<float> Lumo<float>::_get_distance_dijkstra(const float &, const Lumo<float> &, bool, Lumo<float> &) const;
template Lumo<float> &Lumo<float>::_distance_dijkstra(const float &, const Lumo<float> &, bool);

}  // namespace lumo_library
