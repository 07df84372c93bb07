// Seeded watershed: labels flood the unlabelled voxels from the highest priority down.
#include "lumo/lumo.h"
#include "lumo/morphology/voxel_heap.h"

#include <array>
#include <limits>
#include <vector>

namespace lumo_library {
namespace {

// The order in which neighbours are queued and compared: axial in the plane, axial across slices
// (3D), diagonals in the plane (high connectivity), then the 3D diagonals and the corners.
const int flood_steps[26][3] = {
    {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0},
    {0, 0, -1}, {0, 0, 1},
    {-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0},
    {-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {0, -1, -1}, {0, 1, -1}, {0, -1, 1}, {0, 1, 1},
    {-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1},
};

// One channel. The seed index (1 + the seed's number in the seed list) is the queue's marker and,
// once a voxel is labelled, names the seed whose label it took; I is wide enough for every voxel.
template<typename I>
void flood_channel(float *const labels, const float *const priority, const unsigned int W, const unsigned int H,
                   const unsigned int D, const bool is_high_connectivity) {
  const bool is_3d = D > 1;
  int steps[26], n_steps = 0;
  for (int k = 0; k < 26; ++k) {
    const bool in_use = k < 4 || (k < 6 && is_3d) || (k < 10 && k >= 6 && is_high_connectivity) ||
                        (k >= 10 && is_high_connectivity && is_3d);
    if (in_use) steps[n_steps++] = k;
  }
  Lumo<I> seed_index(W, H, D, 1, (I)0);
  std::vector<std::array<unsigned int, 3>> seeds;
  lumo::voxel_heap heap;
  auto inside = [&](const long x, const long y, const long z) {
    return x >= 0 && y >= 0 && z >= 0 && x < W && y < H && z < D;
  };
  for (unsigned int z = 0; z < D; ++z)
    for (unsigned int y = 0; y < H; ++y)
      for (unsigned int x = 0; x < W; ++x) {
        const std::uint64_t p = lumo::voxel_offset(seed_index, x, y, z);
        if (labels[p] == 0) continue;
        seeds.push_back({x, y, z});
        const std::uint64_t k = seeds.size();
        for (int u = 0; u < n_steps; ++u) {
          const int *const s = flood_steps[steps[u]];
          const long nx = (long)x + s[0], ny = (long)y + s[1], nz = (long)z + s[2];
          if (!inside(nx, ny, nz)) continue;
          const std::uint64_t q = lumo::voxel_offset(seed_index, nx, ny, nz);
          if (labels[q] == 0) heap.insert(seed_index, priority[q], (unsigned int)nx, (unsigned int)ny, (unsigned int)nz, k);
        }
        seed_index[p] = (I)k;
      }
  while (heap.size()) {
    const lumo::voxel_heap::entry top = heap.top();
    heap.remove();
    const std::uint64_t p = lumo::voxel_offset(seed_index, top.x, top.y, top.z);
    const I m = seed_index[p];
    float dmin = std::numeric_limits<float>::infinity(), label = 0;
    std::uint64_t best = 0;
    for (int u = 0; u < n_steps; ++u) {
      const int *const s = flood_steps[steps[u]];
      const long nx = (long)top.x + s[0], ny = (long)top.y + s[1], nz = (long)top.z + s[2];
      if (!inside(nx, ny, nz)) continue;
      const std::uint64_t q = lumo::voxel_offset(seed_index, nx, ny, nz);
      if (labels[q] != 0) {
        const std::uint64_t seed = (std::uint64_t)seed_index[q] - 1;
        const std::array<unsigned int, 3> &xs = seeds[seed];
        const float dx = (float)((long)top.x - (long)xs[0]), dy = (float)((long)top.y - (long)xs[1]),
                    dz = (float)((long)top.z - (long)xs[2]);
        const float d = dx * dx + dy * dy + dz * dz;
        if (d < dmin) {
          dmin = d;
          best = seed;
          label = labels[lumo::voxel_offset(seed_index, xs[0], xs[1], xs[2])];
        }
      } else {
        heap.insert(seed_index, priority[q], (unsigned int)nx, (unsigned int)ny, (unsigned int)nz, m);
      }
    }
    labels[p] = label;
    seed_index[p] = (I)(best + 1);
  }
}

}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::_watershed(const Lumo<float> &priority, const bool is_high_connectivity) {
  if (is_empty()) return *this;
  if (priority._width != _width || priority._height != _height || priority._depth != _depth || priority.is_empty())
    throw LumoArgumentException(LUMO_INSTANCE "watershed(): image instance and specified priority (%u,%u,%u,%u,%p) "
                                "have different dimensions.",
                                lumo_instance, priority._width, priority._height, priority._depth, priority._spectrum,
                                (void *)priority._data);
  // A priority that shares the labels' memory is read as it was before the first label is written.
  if (is_overlapped(priority)) return _watershed(Lumo<float>(priority, false), is_high_connectivity);
  const unsigned int W = _width, H = _height, D = _depth, P = priority._spectrum;
  const std::uint64_t N = (std::uint64_t)W * H * D;
  T *const data = _data;
  // Channels on their own, each with its own queue: the pop order inside one fixes its labels.
  lumo::parallel_for(_spectrum, lumo::is_parallel(_spectrum >= 2), [&](const std::uint64_t c) {
    if (N < 0xFFFFFFFFULL) flood_channel<unsigned int>(data + c * N, priority._data + (c % P) * N, W, H, D, is_high_connectivity);
    else flood_channel<unsigned long>(data + c * N, priority._data + (c % P) * N, W, H, D, is_high_connectivity);
  });
  return *this;
}

template Lumo<float> &Lumo<float>::_watershed(const Lumo<float> &, bool);

}  // namespace lumo_library
