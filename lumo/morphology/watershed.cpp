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

// What the flood reads and writes of one voxel, side by side: a pop's neighbourhood then costs one
// cache line per row instead of one per row and image.
template<typename I>
struct flood_cell {
  float label, priority;
  // 1 + the number of a seed: for a queued voxel the seed of the voxel that queued it, for a
  // labelled one the seed whose label it took; 0 for a voxel never queued.
  I seed_index;
};

// One channel. The seed index is the queue's marker and, once a voxel is labelled, names the seed
// whose label it took; I is wide enough for every offset. The queue holds offsets beside the
// priorities: half the bytes of coordinates, with the same order of pops.
template<typename I>
void flood_channel(float *const labels, const float *const priority, const unsigned int W, const unsigned int H,
                   const unsigned int D, const bool is_high_connectivity) {
  struct entry {
    float priority;
    I offset;
  };
  const bool is_3d = D > 1;
  int steps[26], n_steps = 0;
  long step_offset[26];
  for (int k = 0; k < 26; ++k) {
    const bool in_use = k < 4 || (k < 6 && is_3d) || (k < 10 && k >= 6 && is_high_connectivity) ||
                        (k >= 10 && is_high_connectivity && is_3d);
    if (!in_use) continue;
    step_offset[n_steps] = flood_steps[k][0] + (long)W * (flood_steps[k][1] + (long)H * flood_steps[k][2]);
    steps[n_steps++] = k;
  }
  const I WH = (I)W * H, N = WH * D;
  // Memory of an image of I, used only as cells, never read as I.
  static_assert(sizeof(flood_cell<I>) % sizeof(I) == 0, "cells fill whole values of I");
  Lumo<I> storage(W, H, D, sizeof(flood_cell<I>) / sizeof(I));
  flood_cell<I> *const cell = reinterpret_cast<flood_cell<I> *>(storage._data);
  lumo::parallel_pass<flood_cell<I>>(N, [=](std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t p = begin; p < end; ++p) cell[p] = {labels[p], priority[p], (I)0};
  });
  std::vector<std::array<unsigned int, 3>> seeds;
  lumo::priority_heap<entry> heap;
  // Queues q with the marker m unless it is queued or labelled already.
  auto insert = [&](const I q, const I m) {
    flood_cell<I> &c = cell[q];
    if (c.seed_index != 0) return;
    c.seed_index = m;
    heap.push({c.priority, q});
  };
  // Calls f(u, q) for the neighbours q of (x, y, z) inside the image, in the order of the steps.
  auto each_neighbour = [&](const I p, const unsigned int x, const unsigned int y, const unsigned int z, auto &&f) {
    // Away from the faces every step stays inside.
    if (x - 1U < W - 2U && y - 1U < H - 2U && (!is_3d || z - 1U < D - 2U)) {
      for (int u = 0; u < n_steps; ++u) f((I)((long)p + step_offset[u]));
      return;
    }
    for (int u = 0; u < n_steps; ++u) {
      const int *const s = flood_steps[steps[u]];
      const long nx = (long)x + s[0], ny = (long)y + s[1], nz = (long)z + s[2];
      if (nx < 0 || ny < 0 || nz < 0 || nx >= W || ny >= H || nz >= D) continue;
      f((I)((long)p + step_offset[u]));
    }
  };
  I p = 0;
  for (unsigned int z = 0; z < D; ++z)
    for (unsigned int y = 0; y < H; ++y)
      for (unsigned int x = 0; x < W; ++x, ++p) {
        if (cell[p].label == 0) continue;
        seeds.push_back({x, y, z});
        const I k = (I)seeds.size();
        each_neighbour(p, x, y, z, [&](const I q) {
          if (cell[q].label == 0) insert(q, k);
        });
        cell[p].seed_index = k;
      }
  // The rows around a voxel, asked for before they are read.
  auto prefetch_around = [&](const I q) {
    __builtin_prefetch(cell + q);
    if (q >= W) __builtin_prefetch(cell + (q - W));
    if (N - q > W) __builtin_prefetch(cell + (q + W));
  };
  while (heap.size()) {
    const I p = heap.top().offset;
    heap.remove();
    // The next two pops are nearly always the top now and the larger of its children: the second
    // one's neighbourhood loads while this pop and the next are done.
    if (heap.size()) prefetch_around(heap.top().offset);
    if (heap.size() > 2) prefetch_around(heap[heap[2].priority >= heap[1].priority ? 2 : 1].offset);
    const I m = cell[p].seed_index;
    const unsigned int x = (unsigned int)(p % W), y = (unsigned int)(p / W % H), z = (unsigned int)(p / WH);
    float dmin = std::numeric_limits<float>::infinity(), label = 0;
    I best = 0;
    each_neighbour(p, x, y, z, [&](const I q) {
      const flood_cell<I> &c = cell[q];
      if (c.label != 0) {
        const I seed = c.seed_index - 1;
        const std::array<unsigned int, 3> &xs = seeds[seed];
        const float dx = (float)((long)x - (long)xs[0]), dy = (float)((long)y - (long)xs[1]),
                    dz = (float)((long)z - (long)xs[2]);
        const float d = dx * dx + dy * dy + dz * dz;
        if (d < dmin) {
          dmin = d;
          best = seed;
          label = labels[xs[0] + W * (xs[1] + (I)H * xs[2])];
        }
      } else {
        insert(q, m);
      }
    });
    cell[p].label = label;
    cell[p].seed_index = best + 1;
  }
  lumo::parallel_pass<flood_cell<I>>(N, [=](std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t p = begin; p < end; ++p) labels[p] = cell[p].label;
  });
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
