// Local inpainting: masked pixels filled ring by ring from the means or medians of their known neighbours.
#include "lumo/lumo.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lumo_library {
namespace {

// One position of a neighbourhood, relative to the pixel, with its weight in the mean.
struct neighbour {
  int dx, dy, dz;
  float weight;
};

// The neighbourhoods of the four methods, in memory order of the block around the pixel.
const neighbour low_2d[] = {{0, -1, 0, 1}, {-1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
const neighbour low_3d[] = {{0, 0, -1, 1}, {0, -1, 0, 1}, {-1, 0, 0, 1},
                            {1, 0, 0, 1},  {0, 1, 0, 1},  {0, 0, 1, 1}};

// The 3x3 (3x3x3) block without its centre; weight 2 (4) for an edge (face) neighbour, 1 (2) for
// a diagonal (edge) one, 1 for a corner.
std::vector<neighbour> high_neighbourhood(const bool is_3d) {
  std::vector<neighbour> res;
  const int z0 = is_3d ? -1 : 0, z1 = is_3d ? 1 : 0;
  for (int dz = z0; dz <= z1; ++dz)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int away = (dx != 0) + (dy != 0) + (dz != 0);
        if (!away) continue;
        const float weight = is_3d ? (float)(1 << (3 - away)) : (float)(1 << (2 - away));
        res.push_back({dx, dy, dz, weight});
      }
  return res;
}

// What a ring pass needs: sizes, the neighbourhood, the known/masked state of every pixel
// (0 known, 1 masked, 2 masked and in the next ring) and the image's values.
struct ring_fill {
  std::int64_t W, H, D;
  std::uint64_t plane;
  unsigned int spectrum;
  const neighbour *hood;
  unsigned int hood_size;
  bool is_median;
  unsigned char *state;
  float *values;

  // The known positions of the pixel's neighbourhood, clamped to the image: a clamped position on
  // the pixel itself never counts (it is masked), one on another neighbour counts again.
  unsigned int known_positions(const std::uint64_t off, std::uint64_t *const offsets, float *const weights) const {
    const std::int64_t x = (std::int64_t)(off % (std::uint64_t)W), yz = (std::int64_t)(off / (std::uint64_t)W);
    const std::int64_t y = yz % H, z = yz / H;
    unsigned int n = 0;
    for (unsigned int k = 0; k < hood_size; ++k) {
      const neighbour &q = hood[k];
      const std::int64_t nx = std::min(std::max(x + q.dx, (std::int64_t)0), W - 1),
                         ny = std::min(std::max(y + q.dy, (std::int64_t)0), H - 1),
                         nz = std::min(std::max(z + q.dz, (std::int64_t)0), D - 1);
      const std::uint64_t noff = (std::uint64_t)(nx + W * (ny + H * nz));
      if (noff == off || state[noff]) continue;
      offsets[n] = noff;
      weights[n++] = q.weight;
    }
    return n;
  }

  // Writes the pixel's new value in every channel from its known neighbours (at least one).
  void fill_pixel(const std::uint64_t off) const {
    std::uint64_t offsets[26];
    float weights[26], sample[26];
    const unsigned int n = known_positions(off, offsets, weights);
    if (!n) return;
    for (unsigned int c = 0; c < spectrum; ++c) {
      const float *const channel = values + plane * c;
      if (is_median) {
        // Insertion sort of at most 26 values: safe with NaN, and cheap at this size.
        for (unsigned int i = 0; i < n; ++i) {
          const float v = channel[offsets[i]];
          unsigned int j = i;
          for (; j > 0 && v < sample[j - 1]; --j) sample[j] = sample[j - 1];
          sample[j] = v;
        }
        values[off + plane * c] = sample[n / 2];
      } else {
        float sum = 0, weight_sum = 0;
        for (unsigned int i = 0; i < n; ++i) {
          sum += weights[i] * channel[offsets[i]];
          weight_sum += weights[i];
        }
        values[off + plane * c] = sum * (1.0f / weight_sum);
      }
    }
  }

  // Whether a masked pixel touches a known one in the neighbourhood.
  bool is_on_ring(const std::uint64_t off) const {
    std::uint64_t offsets[26];
    float weights[26];
    return known_positions(off, offsets, weights) > 0;
  }

  // Appends the masked neighbours of the pixel (inside the image, each once) not yet in the ring.
  void queue_neighbours(const std::uint64_t off, std::vector<std::uint64_t> &ring) const {
    const std::int64_t x = (std::int64_t)(off % (std::uint64_t)W), yz = (std::int64_t)(off / (std::uint64_t)W);
    const std::int64_t y = yz % H, z = yz / H;
    for (unsigned int k = 0; k < hood_size; ++k) {
      const neighbour &q = hood[k];
      const std::int64_t nx = x + q.dx, ny = y + q.dy, nz = z + q.dz;
      if (nx < 0 || ny < 0 || nz < 0 || nx >= W || ny >= H || nz >= D) continue;
      const std::uint64_t noff = (std::uint64_t)(nx + W * (ny + H * nz));
      if (state[noff] == 1) {
        state[noff] = 2;
        ring.push_back(noff);
      }
    }
  }
};

}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::_inpaint(const Lumo<T> &mask, const unsigned int method) {
  if (mask._width != _width || mask._height != _height || mask._depth != _depth)
    throw LumoArgumentException("Lumo<%s>::inpaint(): Invalid mask (%u,%u,%u,%u,%p) for instance image "
                                "(%u,%u,%u,%u,%p).",
                                pixel_type(), mask._width, mask._height, mask._depth, mask._spectrum,
                                (void *)mask._data, _width, _height, _depth, _spectrum, (void *)_data);
  if (is_empty() || mask.is_empty()) return *this;

  // Only the state of each pixel is kept, not copies of the mask: a pass fills exactly the masked
  // pixels that touch a known one, and only the pixels it fills can bring new ones onto the next
  // ring, so each pass visits its ring instead of the whole image.
  const bool is_3d = _depth != 1;
  const std::vector<neighbour> high = high_neighbourhood(is_3d);
  ring_fill f;
  f.W = _width; f.H = _height; f.D = _depth;
  f.plane = (std::uint64_t)_width * _height * _depth;
  f.spectrum = _spectrum;
  f.is_median = method >= 2;
  if (method == 0 || method == 2) {
    f.hood = is_3d ? low_3d : low_2d;
    f.hood_size = is_3d ? 6 : 4;
  } else {
    f.hood = high.data();
    f.hood_size = (unsigned int)high.size();
  }
  Lumo<unsigned char> state(_width, _height, _depth);
  f.state = state._data;
  f.values = _data;
  const float *const mask0 = mask._data;
  const std::uint64_t plane = f.plane;
  lumo::parallel_ranges(plane, lumo::is_parallel(plane >= 65536), [&](std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t i = begin; i < end; ++i) f.state[i] = mask0[i] != 0 ? 1 : 0;
  });

  // The first ring, row by row; rows are gathered in chunks so the ring comes out in memory order.
  const std::uint64_t rows = (std::uint64_t)_height * _depth, chunk_rows = 16;
  std::vector<std::vector<std::uint64_t>> found((std::size_t)((rows + chunk_rows - 1) / chunk_rows));
  lumo::parallel_chunks(rows, chunk_rows, lumo::is_parallel(plane >= 65536), [&](std::uint64_t begin, std::uint64_t end) {
    std::vector<std::uint64_t> &out = found[(std::size_t)(begin / chunk_rows)];
    for (std::uint64_t r = begin; r < end; ++r)
      for (std::uint64_t off = r * _width, off_end = off + _width; off < off_end; ++off)
        if (f.state[off] && f.is_on_ring(off)) out.push_back(off);
  });
  std::vector<std::uint64_t> ring, next;
  for (std::vector<std::uint64_t> &part : found) ring.insert(ring.end(), part.begin(), part.end());
  found.clear();
  for (const std::uint64_t off : ring) f.state[off] = 2;

  while (!ring.empty()) {
    // Every ring pixel reads only known pixels and writes only itself: any order gives the same values.
    lumo::parallel_ranges(ring.size(), lumo::is_parallel(ring.size() * _spectrum >= 4096),
                          [&](std::uint64_t begin, std::uint64_t end) {
                            for (std::uint64_t i = begin; i < end; ++i) f.fill_pixel(ring[i]);
                          });
    for (const std::uint64_t off : ring) f.state[off] = 0;
    next.clear();
    for (const std::uint64_t off : ring) f.queue_neighbours(off, next);
    ring.swap(next);
  }
  return *this;
}

template Lumo<float> &Lumo<float>::_inpaint(const Lumo<float> &, unsigned int);

}  // namespace lumo_library
