// Per-pixel eigen decomposition of a field of symmetric tensors, shared by the filters that turn
// their structure tensors into directions and weights. Internal to lumo/filters.
#pragma once

#include <cstdint>

#include "lumo/lumo.h"

namespace lumo_library {
namespace lumo {
namespace tensor_field {

// Decomposes the tensor of every pixel of a 3-channel (2D) or 6-channel (3D) field and calls
// f(offset, values, vectors): N eigenvalues largest first, and the N x N matrix whose columns are
// the eigenvectors (vectors[r * N + j] is component r of eigenvector j). f may overwrite the
// pixel's own channels: each pixel is read before its call, and rows (y, z) go to the threads
// when `parallel`, each with its own decomposition buffers.
template<typename F>
void each_decomposed(Lumo<float> &field, const bool parallel, const F &f) {
  const bool is_3d = field._spectrum == 6;
  const unsigned int N = is_3d ? 3 : 2;
  const std::uint64_t W = field._width, rows = (std::uint64_t)field._height * field._depth, plane = W * rows;
  const float *const g = field._data;
  lumo::parallel_ranges(rows, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    Lumo<float> tensor(N, N), values, vectors;
    float *const m = tensor._data;
    for (std::uint64_t o = begin * W; o < end * W; ++o) {
      if (is_3d) {
        m[0] = g[o], m[1] = g[o + plane], m[2] = g[o + 2 * plane];
        m[3] = g[o + plane], m[4] = g[o + 3 * plane], m[5] = g[o + 4 * plane];
        m[6] = g[o + 2 * plane], m[7] = g[o + 4 * plane], m[8] = g[o + 5 * plane];
      } else {
        m[0] = g[o], m[1] = g[o + plane];
        m[2] = g[o + plane], m[3] = g[o + 2 * plane];
      }
      tensor.symmetric_eigen(values, vectors);
      f(o, (const float *)values._data, (const float *)vectors._data);
    }
  });
}

}  // namespace tensor_field
}  // namespace lumo
}  // namespace lumo_library
