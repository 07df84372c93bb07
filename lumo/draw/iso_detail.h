// Internal to lumo/draw: what the iso-line and iso-surface engines share: the sample count of a
// resolution, the growing vertex list and the primitive list made at the end.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "lumo/lumo.h"

namespace lumo_library {
namespace iso_detail {

// s >= 0 samples, or for s < 0 the percentage -s of the interval length, plus one, to the
// nearest (halves up), in single precision. A reversed interval gives fewer than 2 samples.
inline unsigned int sample_count(const int s, const float lower, const float upper) {
  if (s >= 0) return (unsigned int)s;
  const float count = std::floor((float)(-s) * ((upper - lower) * 0.01f) + 1.5f);
  if (!(count >= 2)) return 0;
  return count >= 4294967295.0f ? 4294967295U : (unsigned int)count;
}

// The grid's sample positions along an axis, as the engines reach them: the first, the first
// plus the step, then by repeated addition of the step.
inline std::vector<float> grid_positions(const unsigned int n, const float start, const float step) {
  std::vector<float> res(n);
  res[0] = start;
  if (n > 1) res[1] = start + step;
  for (unsigned int k = 2; k < n; ++k) res[k] = res[k - 1] + step;
  return res;
}

// Vertices in order of creation, one coordinate row each.
struct vertex_list {
  std::vector<float> xs, ys, zs;
  std::size_t size() const { return xs.size(); }
  void push(const float x, const float y, const float z) {
    xs.push_back(x);
    ys.push_back(y);
    zs.push_back(z);
  }
  Lumo<float> image() const {
    const unsigned int N = (unsigned int)xs.size();
    if (!N) return Lumo<float>();
    Lumo<float> res(N, 3);
    std::copy(xs.begin(), xs.end(), res._data);
    std::copy(ys.begin(), ys.end(), res._data + N);
    std::copy(zs.begin(), zs.end(), res._data + 2 * (std::uint64_t)N);
    return res;
  }
};

// The list of primitives of `size` indices each, read from consecutive values.
inline void primitives_from(const std::vector<unsigned int> &indices, const unsigned int size,
                            LumoList<unsigned int> &primitives) {
  const unsigned int P = (unsigned int)(indices.size() / size);
  LumoList<unsigned int> res(P);
  for (unsigned int k = 0; k < P; ++k) {
    res[k].assign(1, size);
    std::copy(indices.begin() + (std::size_t)k * size, indices.begin() + (std::size_t)(k + 1) * size, res[k]._data);
  }
  primitives.swap(res);
}

}  // namespace iso_detail
}  // namespace lumo_library
