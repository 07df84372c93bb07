// Connected-component labelling: union-find over voxel offsets by bands of rows, numbered by first voxel.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>

namespace lumo_library {
namespace {

// Each unordered neighbour pair once: the first two for 4 neighbours, with the third 6, the first
// four 8, all thirteen 26.
const int label_directions[13][3] = {
    {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, -1, 0}, {0, 0, 1}, {1, 1, -1}, {1, 0, -1},
    {1, -1, -1}, {0, 1, -1}, {0, 1, 1}, {1, -1, 1}, {1, 0, 1}, {1, 1, 1},
};

// Every link points to an offset no larger than its own, so a root is its component's first voxel.
unsigned long find_root(unsigned long *const link, unsigned long x) {
  while (link[x] != x) {
    link[x] = link[link[x]];
    x = link[x];
  }
  return x;
}

void join(unsigned long *const link, const unsigned long p, const unsigned long q) {
  const unsigned long a = find_root(link, p), b = find_root(link, q);
  if (a < b) link[b] = a;
  else if (b < a) link[a] = b;
}

}  // namespace

template<typename T>
Lumo<unsigned long> Lumo<T>::_get_label(const bool is_high_connectivity, const float tolerance) const {
  if (is_empty()) return Lumo<unsigned long>();
  const long W = _width, H = _height, D = _depth;
  const unsigned long N = (unsigned long)W * H * D;
  Lumo<unsigned long> res(_width, _height, _depth, _spectrum);
  const bool is_3d = D > 1;
  int used[13], n_used = 0;
  for (int k = 0; k < 13; ++k) {
    const bool in_use = k < 2 || (k < 4 && is_high_connectivity) || (k == 4 && is_3d) ||
                        (k > 4 && is_high_connectivity && is_3d);
    if (in_use) used[n_used++] = k;
  }
  // Bands of whole rows (y, z), fixed by the image: each band joins its own pairs, then the pairs
  // across band borders are joined in turn. Any order of joins gives the same components, and the
  // numbering by first voxel fixes the output.
  const long rows = H * D, band_rows = 64, bands = (rows + band_rows - 1) / band_rows;
  const bool parallel = lumo::is_parallel(N >= 65536 && bands >= 2);
  for (unsigned int c = 0; c < _spectrum; ++c) {
    const float *const v = _data + c * N;
    unsigned long *const link = res._data + c * N;
    // Joins along direction u the voxels of rows [r0, r1) whose partner row lies inside (or, with
    // across, outside) the band [b0, b1).
    auto join_rows = [&](const int u, const long r0, const long r1, const long b0, const long b1, const bool across) {
      const int dx = label_directions[u][0], dy = label_directions[u][1], dz = label_directions[u][2];
      const long step = dx + W * (dy + H * (long)dz);
      for (long r = r0; r < r1; ++r) {
        const long y = r % H, z = r / H, rr = r + dy + H * (long)dz;
        if (y + dy < 0 || y + dy >= H || z + dz < 0 || z + dz >= D) continue;
        if ((rr >= b0 && rr < b1) == across) continue;
        const unsigned long row = (unsigned long)(W * r);
        const long xb = std::max(0, -dx), xe = W - std::max(0, dx);
        if (u == 0 && !across) {
          // Along x first, every voxel still links to itself: a joined voxel takes its left one's link.
          for (long x = xb; x < xe; ++x) {
            const unsigned long p = row + x;
            if (std::fabs(v[p] - v[p + 1]) <= tolerance) link[p + 1] = link[p];
          }
          continue;
        }
        for (long x = xb; x < xe; ++x) {
          const unsigned long p = row + x, q = (unsigned long)((long)p + step);
          if (std::fabs(v[p] - v[q]) <= tolerance) join(link, p, q);
        }
      }
    };
    lumo::parallel_pass<unsigned long>(N, [=](std::uint64_t begin, std::uint64_t end) {
      for (std::uint64_t p = begin; p < end; ++p) link[p] = p;
    });
    lumo::parallel_for((std::uint64_t)bands, parallel, [&](const std::uint64_t b) {
      const long b0 = (long)b * band_rows, b1 = std::min(rows, b0 + band_rows);
      for (int k = 0; k < n_used; ++k) join_rows(used[k], b0, b1, b0, b1, false);
    });
    for (long b = 0; b < bands && bands > 1; ++b) {
      const long b0 = b * band_rows, b1 = std::min(rows, b0 + band_rows);
      for (int k = 1; k < n_used; ++k) join_rows(used[k], b0, b1, b0, b1, true);
    }
    // Offsets below p are numbers already, and p links to one of its own component.
    unsigned long k = 0;
    for (unsigned long p = 0; p < N; ++p) link[p] = link[p] == p ? k++ : link[link[p]];
  }
  return res;
}

template<typename T>
Lumo<T> &Lumo<T>::_label(const bool is_high_connectivity, const float tolerance) {
  const Lumo<unsigned long> numbers = _get_label(is_high_connectivity, tolerance);
  T *const data = _data;
  const unsigned long *const n = numbers._data;
  lumo::parallel_pass<unsigned long>(numbers.size(), [=](std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t i = begin; i < end; ++i) data[i] = (T)n[i];
  });
  return *this;
}

template Lumo<unsigned long> Lumo<float>::_get_label(bool, float) const;
template Lumo<float> &Lumo<float>::_label(bool, float);

}  // namespace lumo_library
