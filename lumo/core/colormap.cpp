// The built-in colour maps, palette indexing with error diffusion, and colour mapping.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace lumo_library {
namespace {

//------------------------------------------------------------------
// Built-in maps.
//------------------------------------------------------------------
const unsigned char lines_table[768] = {
    // red
    217, 62, 88, 75, 1, 237, 240, 12, 56, 160, 165, 116, 1, 1, 204, 2,
    15, 248, 148, 185, 133, 141, 46, 246, 222, 116, 16, 5, 207, 226, 17, 114,
    247, 1, 214, 53, 238, 0, 95, 55, 233, 235, 109, 0, 17, 54, 33, 0,
    90, 30, 3, 0, 94, 27, 19, 0, 68, 212, 166, 130, 0, 15, 7, 119,
    238, 2, 246, 198, 0, 3, 16, 10, 13, 2, 25, 28, 12, 6, 2, 99,
    18, 141, 30, 4, 3, 140, 12, 4, 30, 233, 7, 10, 0, 136, 35, 160,
    168, 184, 20, 233, 0, 1, 242, 83, 90, 56, 180, 44, 41, 0, 6, 19,
    207, 5, 31, 214, 4, 35, 153, 180, 75, 21, 76, 16, 202, 218, 22, 17,
    2, 136, 71, 74, 81, 251, 244, 148, 222, 17, 0, 234, 24, 0, 200, 16,
    239, 15, 225, 102, 230, 186, 58, 230, 110, 12, 0, 7, 129, 249, 22, 241,
    37, 219, 1, 3, 254, 210, 3, 212, 113, 131, 197, 162, 123, 252, 90, 96,
    209, 60, 0, 17, 0, 180, 249, 12, 112, 165, 43, 27, 229, 77, 40, 195,
    12, 87, 1, 210, 148, 47, 80, 5, 9, 1, 137, 2, 40, 57, 205, 244,
    40, 8, 252, 98, 0, 40, 43, 206, 31, 187, 0, 180, 1, 69, 70, 227,
    131, 108, 0, 223, 94, 228, 35, 248, 243, 4, 16, 0, 34, 24, 2, 9,
    35, 73, 91, 12, 199, 51, 1, 249, 12, 103, 131, 20, 224, 2, 70, 32,
    // green
    233, 1, 165, 3, 8, 154, 246, 233, 196, 5, 0, 6, 183, 227, 247, 195,
    208, 36, 0, 0, 226, 160, 210, 198, 69, 153, 210, 1, 23, 8, 192, 2,
    4, 137, 1, 0, 52, 2, 249, 241, 129, 0, 0, 234, 7, 238, 71, 7,
    32, 15, 157, 157, 252, 158, 2, 250, 6, 13, 30, 11, 162, 0, 199, 21,
    11, 27, 224, 4, 157, 20, 181, 111, 187, 218, 3, 0, 11, 158, 230, 196,
    34, 223, 22, 248, 135, 254, 210, 157, 219, 0, 117, 239, 3, 255, 4, 227,
    5, 247, 11, 4, 3, 188, 111, 11, 105, 195, 2, 0, 14, 1, 21, 219,
    192, 0, 183, 191, 113, 241, 1, 12, 17, 248, 0, 48, 7, 19, 1, 254,
    212, 0, 239, 246, 0, 23, 0, 250, 165, 194, 194, 17, 3, 253, 0, 24,
    6, 0, 141, 167, 221, 24, 212, 2, 235, 243, 0, 0, 205, 1, 251, 133,
    204, 28, 4, 6, 1, 10, 141, 21, 74, 12, 236, 254, 228, 19, 1, 0,
    214, 1, 186, 13, 13, 6, 13, 16, 27, 209, 6, 216, 11, 207, 251, 59,
    32, 9, 155, 23, 19, 235, 143, 116, 6, 213, 6, 75, 159, 23, 6, 0,
    228, 4, 10, 245, 249, 1, 7, 44, 234, 4, 102, 174, 0, 19, 239, 103,
    16, 15, 18, 8, 214, 22, 4, 47, 244, 255, 8, 0, 251, 173, 1, 212,
    252, 250, 251, 252, 6, 0, 29, 29, 222, 233, 246, 5, 149, 0, 182, 180,
    // blue
    13, 151, 0, 203, 183, 0, 35, 149, 0, 235, 246, 254, 78, 9, 17, 203,
    73, 11, 195, 0, 3, 5, 44, 0, 0, 237, 5, 106, 6, 130, 16, 214,
    20, 168, 247, 168, 4, 207, 11, 5, 1, 232, 251, 129, 210, 116, 231, 217,
    223, 214, 27, 45, 38, 4, 177, 186, 249, 7, 215, 172, 16, 214, 27, 249,
    230, 236, 2, 34, 216, 217, 0, 175, 30, 243, 225, 244, 182, 20, 212, 2,
    226, 21, 255, 20, 0, 2, 13, 62, 13, 191, 14, 76, 64, 20, 121, 4,
    118, 0, 216, 1, 147, 0, 2, 210, 1, 215, 95, 210, 236, 225, 184, 46,
    0, 248, 24, 11, 1, 9, 141, 250, 243, 9, 221, 233, 160, 11, 147, 2,
    55, 8, 23, 12, 253, 9, 0, 54, 0, 231, 6, 3, 141, 8, 2, 246,
    9, 180, 5, 11, 8, 227, 8, 43, 110, 242, 1, 130, 5, 97, 36, 10,
    6, 219, 86, 133, 11, 108, 6, 1, 5, 244, 67, 19, 28, 0, 174, 154,
    16, 127, 149, 252, 188, 196, 196, 228, 244, 9, 249, 0, 0, 0, 37, 170,
    32, 250, 0, 73, 255, 23, 3, 224, 234, 38, 195, 198, 0, 255, 87, 33,
    221, 174, 31, 3, 0, 189, 228, 6, 153, 14, 144, 14, 108, 197, 0, 9,
    206, 245, 254, 3, 16, 253, 178, 248, 0, 95, 125, 8, 0, 3, 168, 21,
    23, 168, 19, 50, 240, 244, 185, 0, 1, 144, 10, 168, 31, 82, 1, 13,
};

template<typename T> Lumo<T> default_map() {
  Lumo<T> map(1, 256, 1, 3);
  for (unsigned int r = 0; r < 8; ++r)
    for (unsigned int g = 0; g < 8; ++g)
      for (unsigned int b = 0; b < 4; ++b) {
        const unsigned int e = 32 * r + 4 * g + b;
        map(0, e, 0, 0) = (T)(16 + 32 * r);
        map(0, e, 0, 1) = (T)(16 + 32 * g);
        map(0, e, 0, 2) = (T)(32 + 64 * b);
      }
  return map;
}

// One pixel from hue (degrees), saturation and value to red, green, blue in 0..255.
void hsv_to_rgb(float &h_r, float &s_g, float &v_b) {
  float H = h_r;
  const float S = s_g, V = v_b;
  H -= 360 * std::floor(H / 360);
  const float h = H / 60;
  const int k = (int)std::floor(h);
  const float f = (k & 1) ? h - k : 1 - (h - k);
  const float m = V * (1 - S), n = V * (1 - S * f);
  float R, G, B;
  switch (k) {
    case 0: R = V; G = n; B = m; break;
    case 1: R = n; G = V; B = m; break;
    case 2: R = m; G = V; B = n; break;
    case 3: R = m; G = n; B = V; break;
    case 4: R = n; G = m; B = V; break;
    default: R = V; G = m; B = n;
  }
  h_r = std::min(std::max(R * 255, 0.f), 255.f);
  s_g = std::min(std::max(G * 255, 0.f), 255.f);
  v_b = std::min(std::max(B * 255, 0.f), 255.f);
}

Lumo<float> hsv_map() {
  Lumo<float> map(1, 256, 1, 3, 1.f);
  map.get_shared_channels(0, 0).fill(Lumo<float>::sequence(256, 0, 359), false);
  float *const H = map.data(0, 0, 0, 0), *const S = map.data(0, 0, 0, 1), *const V = map.data(0, 0, 0, 2);
  lumo::parallel_for(256, lumo::is_parallel(true), [&](std::uint64_t i) { hsv_to_rgb(H[i], S[i], V[i]); });
  return map;
}

// k key colours (r, g, b) stretched to 256 entries by the resize.
Lumo<float> keyed_map(const float (*keys)[3], unsigned int k, int interpolation, unsigned int boundary_conditions) {
  Lumo<float> map(1, k, 1, 3, 0.f);
  for (unsigned int i = 0; i < k; ++i)
    for (unsigned int c = 0; c < 3; ++c) map(0, i, 0, c) = keys[i][c];
  map.resize(1, 256, 1, 3, interpolation, boundary_conditions);
  return map;
}

// The cached map, built under library mutex 8 on a call that finds it empty; a failed build
// leaves it empty (the lock is released on every path).
template<typename T, typename B> const Lumo<T> &cached(Lumo<T> &cache, B &&build) {
  lumo::mutex_guard lock(8);
  if (!cache._data) build().move_to(cache);
  return cache;
}

}  // namespace

template<typename T> const Lumo<T> &Lumo<T>::default_LUT256() {
  static Lumo<T> map;
  return cached(map, [] { return default_map<T>(); });
}

template<typename T> const Lumo<T> &Lumo<T>::HSV_LUT256() {
  static Lumo<T> map;
  return cached(map, hsv_map);
}

template<typename T> const Lumo<T> &Lumo<T>::lines_LUT256() {
  static const Lumo<T> map(Lumo<unsigned char>(lines_table, 1, 256, 1, 3));
  return map;
}

template<typename T> const Lumo<T> &Lumo<T>::hot_LUT256() {
  static Lumo<T> map;
  static const float keys[4][3] = {{0, 0, 0}, {255, 0, 0}, {255, 255, 0}, {255, 255, 255}};
  return cached(map, [] { return keyed_map(keys, 4, 3, 0); });
}

template<typename T> const Lumo<T> &Lumo<T>::cool_LUT256() {
  static Lumo<T> map;
  static const float keys[2][3] = {{0, 255, 255}, {255, 0, 255}};
  return cached(map, [] { return keyed_map(keys, 2, 3, 0); });
}

template<typename T> const Lumo<T> &Lumo<T>::jet_LUT256() {
  static Lumo<T> map;
  static const float keys[4][3] = {{0, 0, 255}, {0, 255, 255}, {255, 255, 0}, {255, 0, 0}};
  return cached(map, [] { return keyed_map(keys, 4, 3, 0); });
}

template<typename T> const Lumo<T> &Lumo<T>::flag_LUT256() {
  static Lumo<T> map;
  static const float keys[4][3] = {{255, 0, 0}, {255, 255, 255}, {0, 0, 255}, {0, 0, 0}};
  return cached(map, [] { return keyed_map(keys, 4, 0, 2); });
}

template<typename T> const Lumo<T> &Lumo<T>::cube_LUT256() {
  static Lumo<T> map;
  static const float keys[8][3] = {{0, 0, 0},     {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
                                   {0, 255, 255}, {255, 255, 255}, {0, 0, 255}, {255, 0, 255}};
  return cached(map, [] { return keyed_map(keys, 8, 3, 0); });
}

namespace {

//------------------------------------------------------------------
// Nearest entry of a colour map.
//------------------------------------------------------------------
// The chosen entry is the one of smallest sum over the channels of (value - component)^2 in
// single precision, summed channel by channel; of equal sums the lowest entry. The entries are
// kept sorted by their first component, so the search can walk outwards from the value's place
// and stop on each side once the first channel alone exceeds the best sum (a sum of non-negative
// terms never falls below its first term); the result is the entry a full scan would choose.
// SC is the channel count when fixed at compile time (1, 2 or 3), else 0.
template<int SC> class nearest_entry {
 public:
  template<typename t> explicit nearest_entry(const Lumo<t> &colormap)
      : S(SC ? (unsigned int)SC : colormap._spectrum), N(colormap._width * colormap._height * colormap._depth) {
    order.resize(N);
    for (unsigned int e = 0; e < N; ++e) order[e] = e;
    std::vector<float> first(N);
    bool finite = true;
    for (unsigned int e = 0; e < N; ++e) first[e] = (float)colormap._data[e];
    for (std::uint64_t i = 0, n = (std::uint64_t)N * S; i < n; ++i) finite &= std::isfinite((float)colormap._data[i]);
    is_linear = !finite;
    if (!is_linear)
      std::stable_sort(order.begin(), order.end(), [&](unsigned int a, unsigned int b) { return first[a] < first[b]; });
    original.resize((std::size_t)N * S);
    for (unsigned int e = 0; e < N; ++e)
      for (unsigned int c = 0; c < S; ++c) original[(std::size_t)e * S + c] = (float)colormap._data[e + (std::uint64_t)c * N];
    sorted.resize((std::size_t)N * S);
    keys.resize(N);
    for (unsigned int j = 0; j < N; ++j) {
      for (unsigned int c = 0; c < S; ++c) sorted[(std::size_t)j * S + c] = original[(std::size_t)order[j] * S + c];
      keys[j] = sorted[(std::size_t)j * S];
    }
  }

  unsigned int entries() const { return N; }

  // hint: an entry likely to be close (the previous pixel's), which only tightens the search early.
  unsigned int find(const float *const v, const unsigned int hint = ~0U) const {
    for (unsigned int c = 0; c < S; ++c)
      if (!std::isfinite(v[c])) return find_linear(v);
    if (is_linear) return find_linear(v);
    if (!cell_start.empty()) {
      // The grid: only the entries that can be nearest somewhere in the value's cell.
      unsigned int cell = 0;
      bool inside = true;
      for (unsigned int c = 0; c < S; ++c) {
        const float k = (v[c] - grid_lo[c]) * grid_scale[c];
        inside &= k >= 0 && k <= (float)grid_size;
        cell = cell * grid_size + (unsigned int)std::min(std::max(k, 0.f), (float)(grid_size - 1));
      }
      if (inside) {
        float best = 0;
        unsigned int best_entry = 0;
        for (unsigned int i = cell_start[cell], ie = cell_start[cell + 1]; i < ie; ++i) {
          const unsigned int e = cell_entries[i];
          const float d = distance(&original[(std::size_t)e * S], v);
          if (i == cell_start[cell] || d < best) {
            best = d;
            best_entry = e;
          }
        }
        return best_entry;
      }
    }
    const unsigned int start = (unsigned int)(std::lower_bound(keys.begin(), keys.end(), v[0]) - keys.begin());
    float best = std::numeric_limits<float>::infinity();
    unsigned int best_entry = ~0U;
    if (hint < N) {
      best = distance(&original[(std::size_t)hint * S], v);
      best_entry = hint;
    }
    const auto visit = [&](unsigned int j) {
      const float d = distance(&sorted[(std::size_t)j * S], v);
      const unsigned int e = order[j];
      if (d < best || (d == best && e < best_entry)) {
        best = d;
        best_entry = e;
      }
    };
    for (unsigned int j = start; j < N; ++j) {
      const float d0 = (v[0] - keys[j]) * (v[0] - keys[j]);
      if (d0 > best) break;
      visit(j);
    }
    for (unsigned int j = start; j-- > 0;) {
      const float d0 = (v[0] - keys[j]) * (v[0] - keys[j]);
      if (d0 > best) break;
      visit(j);
    }
    // Sums that are not numbers (from values that are not) never win; a full scan then keeps entry 0.
    return best_entry == ~0U ? find_linear(v) : best_entry;
  }

  // Divides the box lo..hi of the values into grid_size cells per channel and lists, for each cell,
  // the entries that can be the nearest one of some value in it: those whose smallest distance to
  // the cell is within the smallest of the largest distances (with a margin that covers rounding:
  // the bounds are worked out in double on a slightly enlarged cell). A value in a cell then only
  // compares those entries, in entry order, and finds what the full scan finds.
  void build_grid(const float *lo, const float *hi, unsigned int size, bool parallel) {
    if (is_linear || !N) return;
    grid_size = size;
    unsigned int cells = 1;
    for (unsigned int c = 0; c < S; ++c) {
      const float extent = hi[c] > lo[c] ? hi[c] - lo[c] : 1.f;
      grid_lo[c] = lo[c];
      grid_scale[c] = size / extent;
      cell_width[c] = (double)extent / size;
      cells *= size;
    }
    std::vector<std::vector<unsigned int>> lists(cells);
    lumo::parallel_for(cells, parallel, [&](std::uint64_t cell) {
      double l[3], h[3];
      std::uint64_t rest = cell;
      for (unsigned int c = S; c-- > 0;) {
        const unsigned int k = (unsigned int)(rest % size);
        rest /= size;
        const double margin = cell_width[c] * 1e-3;
        l[c] = grid_lo[c] + k * cell_width[c] - margin;
        h[c] = grid_lo[c] + (k + 1) * cell_width[c] + margin;
      }
      std::vector<double> nearest(N);
      double bound = std::numeric_limits<double>::infinity();
      for (unsigned int e = 0; e < N; ++e) {
        double dmin = 0, dmax = 0;
        for (unsigned int c = 0; c < S; ++c) {
          const double p = original[(std::size_t)e * S + c];
          const double out = p < l[c] ? l[c] - p : p > h[c] ? p - h[c] : 0;
          const double far = std::max(std::fabs(p - l[c]), std::fabs(p - h[c]));
          dmin += out * out;
          dmax += far * far;
        }
        nearest[e] = dmin;
        bound = std::min(bound, dmax);
      }
      bound = bound * (1 + 1e-5) + 1e-30;
      std::vector<unsigned int> &list = lists[cell];
      for (unsigned int e = 0; e < N; ++e)
        if (nearest[e] <= bound) list.push_back(e);
    });
    cell_start.assign(cells + 1, 0);
    for (unsigned int cell = 0; cell < cells; ++cell)
      cell_start[cell + 1] = cell_start[cell] + (unsigned int)lists[cell].size();
    cell_entries.resize(cell_start[cells]);
    for (unsigned int cell = 0; cell < cells; ++cell)
      std::copy(lists[cell].begin(), lists[cell].end(), cell_entries.begin() + cell_start[cell]);
  }

  // The plain scan, in entry order, replacing the choice only on a strictly smaller sum.
  unsigned int find_linear(const float *const v) const {
    unsigned int best_entry = 0;
    float best = 0;
    for (unsigned int e = 0; e < N; ++e) {
      const float d = distance(&original[(std::size_t)e * S], v);
      if (!e || d < best) {
        best = d;
        best_entry = e;
      }
    }
    return best_entry;
  }

  float component(unsigned int e, unsigned int c) const { return original[(std::size_t)e * S + c]; }

 private:
  float distance(const float *const comp, const float *const v) const {
    if constexpr (SC == 1) {
      return (v[0] - comp[0]) * (v[0] - comp[0]);
    } else if constexpr (SC == 2) {
      const float a = v[0] - comp[0], b = v[1] - comp[1];
      return a * a + b * b;
    } else if constexpr (SC == 3) {
      const float a = v[0] - comp[0], b = v[1] - comp[1], c = v[2] - comp[2];
      return a * a + b * b + c * c;
    } else {
      float d = 0;
      for (unsigned int c = 0; c < S; ++c) d += (v[c] - comp[c]) * (v[c] - comp[c]);
      return d;
    }
  }

  const unsigned int S, N;
  bool is_linear;
  std::vector<unsigned int> order;  // entry number of each sorted position
  std::vector<float> sorted, keys, original;  // components entry by entry, sorted and in entry order
  // The grid of build_grid (up to three channels): first candidate of each cell, the candidates.
  std::vector<unsigned int> cell_start, cell_entries;
  unsigned int grid_size = 0;
  float grid_lo[3] = {0, 0, 0}, grid_scale[3] = {0, 0, 0};
  double cell_width[3] = {0, 0, 0};
};

}  // namespace

namespace {

template<typename T, typename t>
[[noreturn]] void throw_incompatible(const Lumo<T> &img, const Lumo<t> &colormap, const char *name) {
  throw LumoArgumentException("[instance(%u,%u,%u,%u,%p,%sshared)] Lumo<%s>::%s(): Instance and specified colormap "
                              "(%u,%u,%u,%u,%p) have incompatible dimensions.",
                              img._width, img._height, img._depth, img._spectrum, (void *)img._data,
                              img._is_shared ? "" : "non-", Lumo<T>::pixel_type(), name, colormap._width,
                              colormap._height, colormap._depth, colormap._spectrum, (void *)colormap._data);
}

// Writes the chosen entry of pixel x of a row: its S components, or its number.
template<typename R, typename F>
void put_entry(R *const out, std::uint64_t x, std::uint64_t plane, unsigned int S, bool map_colors,
               const F &finder, unsigned int e) {
  if (map_colors)
    for (unsigned int c = 0; c < S; ++c) out[x + c * plane] = lumo::value_cast<R>(finder.component(e, c));
  else
    out[x] = (R)e;
}

// The grid pays off for large images: its cells hold a few entries each, and building it costs
// about cells x entries bound computations.
constexpr unsigned int grid_cells_per_channel = 16;

template<int SC, typename T, typename t, typename R>
void index_pass(const Lumo<T> &img, const Lumo<t> &colormap, float dithering, bool map_colors, Lumo<R> &res) {
  nearest_entry<SC> finder(colormap);
  const unsigned int S = img._spectrum;
  const std::uint64_t W = img._width, H = img._height, D = img._depth, plane = W * H * D;
  if (SC == 3 && plane >= 64 * grid_cells_per_channel * grid_cells_per_channel * grid_cells_per_channel &&
      finder.entries() >= 16) {
    // The box of every value and every component, so that any value falls in a cell.
    float lo[3], hi[3];
    for (unsigned int c = 0; c < 3; ++c) {
      lo[c] = std::numeric_limits<float>::infinity();
      hi[c] = -lo[c];
      const std::uint64_t N = finder.entries();
      for (std::uint64_t e = 0; e < N; ++e) {
        const float p = (float)colormap._data[e + c * N];
        lo[c] = std::min(lo[c], p);
        hi[c] = std::max(hi[c], p);
      }
      const T *const channel = img._data + c * plane;
      for (std::uint64_t i = 0; i < plane; ++i) {
        const float v = (float)channel[i];
        if (v < lo[c]) lo[c] = v;
        if (v > hi[c]) hi[c] = v;
      }
    }
    if (std::isfinite(lo[0] + lo[1] + lo[2] + hi[0] + hi[1] + hi[2]))
      finder.build_grid(lo, hi, grid_cells_per_channel, lumo::is_parallel(true));
  }
  if (dithering <= 0) {
    // Each pixel on its own: rows in parallel above the thresholds.
    const bool parallel = lumo::is_parallel(W >= 64 && H * D >= 16 && finder.entries() >= 16);
    lumo::parallel_ranges(H * D, parallel, [&](std::uint64_t r0, std::uint64_t r1) {
      std::vector<float> v(S);
      unsigned int e = ~0U;
      for (std::uint64_t r = r0; r < r1; ++r) {
        const T *const in = img._data + r * W;
        R *const out = res._data + r * W;
        for (std::uint64_t x = 0; x < W; ++x) {
          for (unsigned int c = 0; c < S; ++c) v[c] = (float)in[x + c * plane];
          e = finder.find(v.data(), e);
          put_entry(out, x, plane, S, map_colors, finder, e);
        }
      }
    });
    return;
  }

  // Error diffusion, pixel after pixel: two working rows with a spare column on each side.
  const float strength = std::min(dithering, 1.f) / 16;
  float vmin = 0;
  float vmax = (float)img.max_min(vmin);
  if (vmin == vmax && vmin >= 0 && vmin <= 255) {
    vmin = 0;
    vmax = 255;
  }
  const std::uint64_t row = W + 2;
  std::vector<float> rows_a(row * S), rows_b(row * S), v(S), err(S);
  const auto load = [&](std::vector<float> &dest, std::uint64_t y, std::uint64_t z) {
    for (unsigned int c = 0; c < S; ++c) {
      float *const d = &dest[c * row];
      d[0] = d[W + 1] = 0;
      if (y < H) {
        const T *const src = img._data + W * (y + H * z) + c * plane;
        for (std::uint64_t x = 0; x < W; ++x) d[x + 1] = (float)src[x];
      } else {
        for (std::uint64_t x = 0; x < W; ++x) d[x + 1] = 0;
      }
    }
  };
  unsigned int e = ~0U;
  for (std::uint64_t z = 0; z < D; ++z) {
    std::vector<float> *current = &rows_a, *below = &rows_b;
    load(*current, 0, z);
    for (std::uint64_t y = 0; y < H; ++y) {
      load(*below, y + 1, z);
      R *const out = res._data + W * (y + H * z);
      for (std::uint64_t x = 0; x < W; ++x) {
        for (unsigned int c = 0; c < S; ++c) v[c] = std::min(std::max((*current)[c * row + x + 1], vmin), vmax);
        e = finder.find(v.data(), e);
        put_entry(out, x, plane, S, map_colors, finder, e);
        for (unsigned int c = 0; c < S; ++c) {
          const float error = (v[c] - finder.component(e, c)) * strength;
          float *const cur = &(*current)[c * row], *const next = &(*below)[c * row];
          cur[x + 2] += 7 * error;
          next[x] += 3 * error;
          next[x + 1] += 5 * error;
          next[x + 2] += error;
        }
      }
      std::swap(current, below);
    }
  }
}

}  // namespace

template<typename T>
template<typename t>
Lumo<typename Lumo<T>::_index_type> Lumo<T>::get_index(const Lumo<t> &colormap, const float dithering,
                                                       const bool map_colors) const {
  if (colormap._spectrum != _spectrum) throw_incompatible(*this, colormap, "index");
  Lumo<_index_type> res;
  if (is_empty()) return res;
  res.assign(_width, _height, _depth, map_colors ? _spectrum : 1);
  switch (_spectrum) {
    case 1: index_pass<1>(*this, colormap, dithering, map_colors, res); break;
    case 2: index_pass<2>(*this, colormap, dithering, map_colors, res); break;
    case 3: index_pass<3>(*this, colormap, dithering, map_colors, res); break;
    default: index_pass<0>(*this, colormap, dithering, map_colors, res);
  }
  return res;
}

namespace {

// The entry a colour number takes under the boundary conditions, or -1 for zeros.
template<unsigned int BC> inline std::int64_t map_entry(const std::int64_t n, const std::uint64_t N) {
  if constexpr (BC == 1) {
    return n < 0 ? 0 : (std::uint64_t)n >= N ? (std::int64_t)(N - 1) : n;
  } else if constexpr (BC == 2) {
    return (std::int64_t)((std::uint64_t)n % N);
  } else if constexpr (BC == 3) {
    const std::uint64_t m = (std::uint64_t)n % (2 * N);
    return (std::int64_t)(m < N ? m : 2 * N - 1 - m);
  } else {
    return n >= 0 && (std::uint64_t)n < N ? n : -1;
  }
}

// The colour number of a value: truncated toward zero (the library's conversion rule).
template<typename T> inline std::int64_t colour_number(const T v) {
  if constexpr (std::is_floating_point<T>::value)
    if (v > (T)-9.2e18 && v < (T)9.2e18) return (std::int64_t)v;
  return lumo::value_cast<std::int64_t>(v);
}

// Sr components per value (SR fixed when 1, 2 or 3, else 0 and sr given); a one-component map
// maps every value of every channel.
template<unsigned int BC, unsigned int SR, typename T, typename t>
void map_values(const T *const in, const std::uint64_t n, const t *const palette, const std::uint64_t N,
                t *const out, const std::uint64_t plane, const unsigned int sr) {
  const unsigned int S = SR ? SR : sr;
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::int64_t e = map_entry<BC>(colour_number(in[i]), N);
    if (e < 0)
      for (unsigned int c = 0; c < S; ++c) out[i + c * plane] = (t)0;
    else
      for (unsigned int c = 0; c < S; ++c) out[i + c * plane] = palette[(std::uint64_t)e + c * N];
  }
}

template<unsigned int BC, typename T, typename t>
void map_with(const T *in, std::uint64_t n, const t *palette, std::uint64_t N, t *out, std::uint64_t plane,
              unsigned int sr) {
  switch (sr) {
    case 1: map_values<BC, 1>(in, n, palette, N, out, plane, sr); break;
    case 2: map_values<BC, 2>(in, n, palette, N, out, plane, sr); break;
    case 3: map_values<BC, 3>(in, n, palette, N, out, plane, sr); break;
    default: map_values<BC, 0>(in, n, palette, N, out, plane, sr);
  }
}

}  // namespace

template<typename T>
template<typename t>
Lumo<t> Lumo<T>::get_map(const Lumo<t> &colormap, const unsigned int boundary_conditions) const {
  if (_spectrum != 1 && colormap._spectrum != 1) throw_incompatible(*this, colormap, "map");
  const unsigned int Sr = colormap._spectrum == 1 ? _spectrum : colormap._spectrum;
  Lumo<t> res;
  res.assign(_width, _height, _depth, Sr);
  // An empty colour map has no component: the result is empty and no entry is read.
  if (res.is_empty() || colormap.is_empty()) return res.assign();
  const std::uint64_t N = (std::uint64_t)colormap._width * colormap._height * colormap._depth;
  // A one-component map maps the whole buffer value by value; otherwise one channel gives Sr.
  const std::uint64_t n = size();
  const unsigned int sr = colormap._spectrum == 1 ? 1 : Sr;
  switch (boundary_conditions) {
    case 1: map_with<1>(_data, n, colormap._data, N, res._data, n, sr); break;
    case 2: map_with<2>(_data, n, colormap._data, N, res._data, n, sr); break;
    case 3: map_with<3>(_data, n, colormap._data, N, res._data, n, sr); break;
    default: map_with<0>(_data, n, colormap._data, N, res._data, n, sr);
  }
  return res;
}

template const Lumo<float> &Lumo<float>::default_LUT256();
template const Lumo<unsigned char> &Lumo<unsigned char>::default_LUT256();
template const Lumo<float> &Lumo<float>::HSV_LUT256();
template const Lumo<float> &Lumo<float>::lines_LUT256();
template const Lumo<float> &Lumo<float>::hot_LUT256();
template const Lumo<float> &Lumo<float>::cool_LUT256();
template const Lumo<float> &Lumo<float>::jet_LUT256();
template const Lumo<float> &Lumo<float>::flag_LUT256();
template const Lumo<float> &Lumo<float>::cube_LUT256();

template Lumo<float> Lumo<float>::get_index(const Lumo<float> &, float, bool) const;
template Lumo<unsigned int> Lumo<unsigned char>::get_index(const Lumo<unsigned char> &, float, bool) const;
template Lumo<unsigned int> Lumo<unsigned int>::get_index(const Lumo<unsigned char> &, float, bool) const;
template Lumo<float> Lumo<float>::get_map(const Lumo<float> &, unsigned int) const;

}  // namespace lumo_library
