// Median of an image and the median filter: plain and thresholded window medians.
#include "lumo/lumo.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "lumo/filters/byte_route.h"
#include "lumo/filters/simd_variants.h"
#include "lumo/filters/median_networks.h"

// The vector helpers are inlined into every caller: no vector crosses a function boundary, so the
// note on the vector calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace lumo_library {
namespace {

namespace nets = median_networks;

// The network and rank routes are compiled for AVX2 (with its bit counting) too, and run so where
// widest_simd() allows. Their values come from comparisons and the same float operations on every
// path.
#define LUMO_MEDIAN_INLINE inline __attribute__((always_inline))

//------------------------------------------------------------------
// Keys: each float as an integer of the same order, with every NaN above +inf (and -0 just below
// +0), so that a window holding NaN has a median too and every route finds the same one.
//------------------------------------------------------------------
typedef std::int32_t key;

LUMO_MEDIAN_INLINE key key_of(const float v) {
  std::int32_t b;
  std::memcpy(&b, &v, sizeof b);
  const std::int32_t m = b & 0x7fffffff;
  return m > 0x7f800000 ? m : b ^ ((b >> 31) & 0x7fffffff);
}

LUMO_MEDIAN_INLINE float value_of(const key k) {
  const std::int32_t b = k ^ ((k >> 31) & 0x7fffffff);
  float v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// The mean of the two middle values is taken in single precision.
LUMO_MEDIAN_INLINE float middle_of(const float upper, const float lower) { return (upper + lower) * 0.5f; }

// The median of count >= 1 keys, which it reorders.
float median_of_keys(key *const k, const std::uint64_t count) {
  const std::uint64_t half = count / 2;
  std::nth_element(k, k + half, k + count);
  const float upper = value_of(k[half]);
  if (count % 2) return upper;
  return middle_of(upper, value_of(*std::max_element(k, k + half)));
}

//------------------------------------------------------------------
// Geometry shared by the routes.
//------------------------------------------------------------------
struct plane_geometry {
  std::int64_t width, height, depth;
  std::int64_t before, after;  // reach of the window before and after its centre, along every axis
  float threshold;             // > 0: thresholded filter
};

// A box of pixels [x0, x1) × [y0, y1) × [z0, z1) of one channel.
struct box {
  std::int64_t x0, x1, y0, y1, z0, z1;
};

// The clipped window range [lo, hi) of a centre along an axis of the given size.
LUMO_MEDIAN_INLINE void window_range(const std::int64_t centre, const std::int64_t size, const plane_geometry &g,
                                     std::int64_t &lo, std::int64_t &hi) {
  lo = std::max<std::int64_t>(0, centre - g.before);
  hi = std::min<std::int64_t>(size, centre + g.after + 1);
}

// Whether v is gathered around centre c by the thresholded filter: |v - c| <= t in single precision.
LUMO_MEDIAN_INLINE bool is_close(const float v, const float c, const float t) { return std::fabs(v - c) <= t; }

//------------------------------------------------------------------
// Direct route, for windows of at most direct_window values: each window gathered and selected.
//------------------------------------------------------------------
constexpr std::uint64_t direct_window = 32;

// The keys of ranks k and k + 1 of m keys (ties broken by position): each key's rank counted
// against all the others, without branches, as few values are selected faster so than by partitions.
LUMO_MEDIAN_INLINE void small_select(const key *const a, const unsigned int m, const unsigned int k, key &lower,
                                     key &upper) {
  for (unsigned int i = 0; i < m; ++i) {
    const key ai = a[i];
    unsigned int r = 0;
    for (unsigned int j = 0; j < m; ++j) r += (a[j] < ai) | ((a[j] == ai) & (j < i));
    lower = r == k ? ai : lower;
    upper = r == k + 1 ? ai : upper;
  }
}

LUMO_MEDIAN_INLINE void direct_box_body(const float *const src, float *const dst, const plane_geometry &g, const box &b) {
  key gathered[direct_window];
  const float t = g.threshold;
  const std::int64_t W = g.width, WH = g.width * g.height;
  for (std::int64_t z = b.z0; z < b.z1; ++z) {
    std::int64_t wz0, wz1;
    window_range(z, g.depth, g, wz0, wz1);
    for (std::int64_t y = b.y0; y < b.y1; ++y) {
      std::int64_t wy0, wy1;
      window_range(y, g.height, g, wy0, wy1);
      for (std::int64_t x = b.x0; x < b.x1; ++x) {
        std::int64_t wx0, wx1;
        window_range(x, g.width, g, wx0, wx1);
        const float centre = src[x + y * W + z * WH];
        std::uint64_t k = 0;
        for (std::int64_t zz = wz0; zz < wz1; ++zz)
          for (std::int64_t yy = wy0; yy < wy1; ++yy) {
            const float *const row = src + yy * W + zz * WH;
            if (t > 0) {
              for (std::int64_t xx = wx0; xx < wx1; ++xx)
                if (is_close(row[xx], centre, t)) gathered[k++] = key_of(row[xx]);
            } else {
              for (std::int64_t xx = wx0; xx < wx1; ++xx) gathered[k++] = key_of(row[xx]);
            }
          }
        float &out = dst[x + y * W + z * WH];
        // A single value is the centre itself (or, thresholded, a value equal to it).
        if (k <= 1) {
          out = k == 0 || t <= 0 ? centre : value_of(gathered[0]);
          continue;
        }
        key lower = 0, upper = 0;
        small_select(gathered, (unsigned int)k, (unsigned int)(k - 1) / 2, lower, upper);
        out = k % 2 ? value_of(lower) : middle_of(value_of(upper), value_of(lower));
      }
    }
  }
}

//------------------------------------------------------------------
// Rank route: the values around a box of pixels, sorted once, give each its rank; the window is a
// set of ranks, kept in a bit array as it slides from pixel to pixel, and its middle ranks are
// found by counting bits. Works for every window size and shape, thresholded or not.
//------------------------------------------------------------------
// Ranges of at most this many ranks are counted word by word by the thresholded rank route.
constexpr std::uint64_t narrow_ranks = 4096;

// Halo offsets and ranks are 32-bit.
constexpr std::uint64_t largest_halo = 0xffffffffULL;

class rank_window {
 public:
  // Words of 64 ranks are counted by blocks of block_words: small blocks, so that the counts a
  // window step changes are seldom the same one.
  static constexpr std::uint64_t block_shift = 3, block_words = 1 << block_shift;

  // Sorts the values of the box's halo and empties the window.
  void prepare(const float *src, const plane_geometry &g, const box &halo);

  // Adds (or removes) the values of the part [x0, x1) × [y0, y1) × [z0, z1) of the halo.
  LUMO_MEDIAN_INLINE void toggle(const box &part, bool is_add);
  // Removes column x_out and adds column x_in (either may be -1 for none) over the rows and
  // slices of the part.
  LUMO_MEDIAN_INLINE void exchange_columns(std::int64_t x_out, std::int64_t x_in, const box &part);

  // The rank of the (k+1)-th smallest value of the window, k < the window's count.
  LUMO_MEDIAN_INLINE std::uint64_t select(std::uint64_t k);
  // How many values of the window have a rank below r.
  LUMO_MEDIAN_INLINE std::uint64_t count_below(std::uint64_t r);
  // Without the cursor: how many ranks of the window lie in [lo, hi), and the (j+1)-th of them from lo on.
  LUMO_MEDIAN_INLINE std::uint64_t count_in(std::uint64_t lo, std::uint64_t hi) const;
  LUMO_MEDIAN_INLINE std::uint64_t select_from(std::uint64_t lo, std::uint64_t j) const;

  key key_at(std::uint64_t rank) const { return _sorted[rank]; }
  // The first rank whose key is not below k (or above k with is_after).
  std::uint64_t bound(key k, bool is_after) const {
    const key *const s = _sorted.data();
    return (std::uint64_t)((is_after ? std::upper_bound(s, s + _count, k) : std::lower_bound(s, s + _count, k)) - s);
  }
  std::uint64_t count() const { return _count; }
  // The first rank whose value passes the test, for a test that fails up to some rank and passes
  // from there on; without branches, as the answer differs from pixel to pixel.
  template<typename F> LUMO_MEDIAN_INLINE std::uint64_t first_rank(const F &passes) const {
    const key *base = _sorted.data();
    std::uint64_t n = _count;
    while (n > 1) {
      const std::uint64_t half = n / 2;
      base = passes(value_of(base[half - 1])) ? base : base + half;
      n -= half;
    }
    return (std::uint64_t)(base - _sorted.data()) + (passes(value_of(*base)) ? 0 : 1);
  }

 private:
  void sort_pairs();
  LUMO_MEDIAN_INLINE void move_to_word(std::uint64_t word);

  box _halo{};
  std::uint64_t _count = 0;
  std::vector<std::uint64_t> _pairs, _temp;  // (key, halo offset) pairs
  std::vector<std::uint64_t> _counts;        // digit counts of the sort
  std::vector<key> _sorted;                  // key of each rank
  std::vector<std::uint32_t> _rank_of;       // rank of each halo offset
  std::vector<std::uint64_t> _bits;          // ranks in the window
  std::vector<std::uint32_t> _block_counts;  // ranks in the window per block of words
  std::uint64_t _word = 0, _before = 0;      // a word of _bits, and the window's ranks below it
};

// Places of the set bits of each byte: entry 8·b + j is the place of the (j+1)-th set bit of b.
struct byte_select_table {
  unsigned char place[256 * 8] = {};
  constexpr byte_select_table() {
    for (unsigned int b = 0; b < 256; ++b)
      for (unsigned int i = 0, j = 0; i < 8; ++i)
        if (b >> i & 1) place[8 * b + j++] = (unsigned char)i;
  }
};
constexpr byte_select_table byte_select{};

// The place of the (j+1)-th set bit of a word (j below its count), without branches: the running
// counts of its bytes tell the byte, the table the bit.
LUMO_MEDIAN_INLINE unsigned int bit_of(const std::uint64_t bits, const std::uint64_t j) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
  std::uint64_t s = bits - ((bits >> 1) & 0x5555555555555555ULL);
  s = (s & 0x3333333333333333ULL) + ((s >> 2) & 0x3333333333333333ULL);
  s = ((s + (s >> 4)) & 0x0f0f0f0f0f0f0f0fULL) * ones;  // byte i: set bits of bytes 0 … i
  // Bytes whose running count is at most j come before the bit's byte.
  const unsigned int byte = (unsigned int)__builtin_popcountll((((j * ones) | highs) - s) & highs), place = 8 * byte;
  const unsigned int before = (unsigned int)((s << 8) >> place & 0xff);
  return place + byte_select.place[8 * ((bits >> place) & 0xff) + (j - before)];
}

void rank_window::prepare(const float *const src, const plane_geometry &g, const box &halo) {
  _halo = halo;
  const std::int64_t hw = halo.x1 - halo.x0, hh = halo.y1 - halo.y0, hd = halo.z1 - halo.z0;
  _count = (std::uint64_t)(hw * hh * hd);
  if (_pairs.size() < _count) {
    _pairs.resize(_count);
    _temp.resize(_count);
    _sorted.resize(_count);
    _rank_of.resize(_count);
  }
  std::uint64_t *p = _pairs.data(), offset = 0;
  for (std::int64_t z = halo.z0; z < halo.z1; ++z)
    for (std::int64_t y = halo.y0; y < halo.y1; ++y) {
      const float *const row = src + (z * g.height + y) * g.width;
      for (std::int64_t x = halo.x0; x < halo.x1; ++x, ++offset)
        *p++ = (std::uint64_t)((std::uint32_t)key_of(row[x]) ^ 0x80000000U) << 32 | offset;
    }
  sort_pairs();
  for (std::uint64_t r = 0; r < _count; ++r) {
    _sorted[r] = (key)((std::uint32_t)(_pairs[r] >> 32) ^ 0x80000000U);
    _rank_of[(std::uint32_t)_pairs[r]] = (std::uint32_t)r;
  }
  // One spare block of words: the searches may look one block past the last rank.
  const std::uint64_t words = (_count + 63) / 64 + block_words;
  _bits.assign(words, 0);
  _block_counts.assign(words / block_words + 1, 0);
  _word = _before = 0;
}

// Least significant digit first, so equal keys keep their halo order.
void rank_window::sort_pairs() {
  std::uint64_t *a = _pairs.data(), *t = _temp.data();
  const std::uint64_t n = _count;
  if (n < 64) {
    for (std::uint64_t i = 1; i < n; ++i) {
      const std::uint64_t v = a[i];
      std::uint64_t j = i;
      for (; j > 0 && (a[j - 1] >> 32) > (v >> 32); --j) a[j] = a[j - 1];
      a[j] = v;
    }
    return;
  }
  constexpr int shifts[3] = {32, 43, 54};
  _counts.assign(3 * 2048, 0);
  std::uint64_t *const counts = _counts.data();
  for (std::uint64_t i = 0; i < n; ++i)
    for (int d = 0; d < 3; ++d) ++counts[d * 2048 + ((a[i] >> shifts[d]) & 2047)];
  for (int d = 0; d < 3; ++d) {
    std::uint64_t *const c = counts + d * 2048;
    if (*std::max_element(c, c + 2048) == n) continue;  // one digit for all
    std::uint64_t sum = 0;
    for (int k = 0; k < 2048; ++k) {
      const std::uint64_t v = c[k];
      c[k] = sum;
      sum += v;
    }
    for (std::uint64_t i = 0; i < n; ++i) t[c[(a[i] >> shifts[d]) & 2047]++] = a[i];
    std::swap(a, t);
  }
  if (a != _pairs.data()) std::memcpy(_pairs.data(), a, n * sizeof(std::uint64_t));
}

LUMO_MEDIAN_INLINE void rank_window::toggle(const box &part, const bool is_add) {
  const std::int64_t hw = _halo.x1 - _halo.x0, hh = _halo.y1 - _halo.y0;
  std::uint64_t *const bits = _bits.data();
  std::uint32_t *const counts = _block_counts.data();
  const std::uint32_t *const rank_of = _rank_of.data();
  const std::uint64_t word = _word;
  const std::uint32_t step = is_add ? 1U : ~0U;
  std::uint64_t below = 0;  // toggled ranks below the cursor's word
  for (std::int64_t z = part.z0; z < part.z1; ++z)
    for (std::int64_t y = part.y0; y < part.y1; ++y) {
      const std::uint32_t *const ranks = rank_of + ((z - _halo.z0) * hh + (y - _halo.y0)) * hw;
      for (std::int64_t x = part.x0 - _halo.x0; x < part.x1 - _halo.x0; ++x) {
        const std::uint32_t r = ranks[x], w = r >> 6;
        bits[w] ^= std::uint64_t(1) << (r & 63);
        counts[w >> block_shift] += step;
        below += w < word;
      }
    }
  _before = is_add ? _before + below : _before - below;
}

LUMO_MEDIAN_INLINE void rank_window::exchange_columns(const std::int64_t x_out, const std::int64_t x_in,
                                                      const box &part) {
  const std::int64_t hw = _halo.x1 - _halo.x0, hh = _halo.y1 - _halo.y0;
  std::uint64_t *const bits = _bits.data();
  std::uint32_t *const counts = _block_counts.data();
  const std::uint64_t word = _word;
  std::uint64_t below_out = 0, below_in = 0;
  for (std::int64_t z = part.z0; z < part.z1; ++z) {
    const std::uint32_t *const slice = _rank_of.data() + ((z - _halo.z0) * hh + (part.y0 - _halo.y0)) * hw;
    const std::int64_t rows = part.y1 - part.y0;
    if (x_out >= 0) {
      const std::uint32_t *p = slice + (x_out - _halo.x0);
      for (std::int64_t i = 0; i < rows; ++i, p += hw) {
        const std::uint32_t r = *p, w = r >> 6;
        bits[w] ^= std::uint64_t(1) << (r & 63);
        --counts[w >> block_shift];
        below_out += w < word;
      }
    }
    if (x_in >= 0) {
      const std::uint32_t *p = slice + (x_in - _halo.x0);
      for (std::int64_t i = 0; i < rows; ++i, p += hw) {
        const std::uint32_t r = *p, w = r >> 6;
        bits[w] ^= std::uint64_t(1) << (r & 63);
        ++counts[w >> block_shift];
        below_in += w < word;
      }
    }
  }
  _before = _before + below_in - below_out;
}

LUMO_MEDIAN_INLINE void rank_window::move_to_word(const std::uint64_t word) {
  while (_word < word) {
    if (!(_word & (block_words - 1)) && _word + block_words <= word) {
      _before += _block_counts[_word >> block_shift];
      _word += block_words;
    } else {
      _before += (std::uint64_t)__builtin_popcountll(_bits[_word++]);
    }
  }
  while (_word > word) {
    if (!(_word & (block_words - 1)) && _word >= word + block_words) {
      _word -= block_words;
      _before -= _block_counts[_word >> block_shift];
    } else {
      _before -= (std::uint64_t)__builtin_popcountll(_bits[--_word]);
    }
  }
}

LUMO_MEDIAN_INLINE std::uint64_t rank_window::count_below(const std::uint64_t r) {
  move_to_word(r >> 6);
  return _before + (std::uint64_t)__builtin_popcountll(_bits[_word] & ((std::uint64_t(1) << (r & 63)) - 1));
}

LUMO_MEDIAN_INLINE std::uint64_t rank_window::select(const std::uint64_t k) {
  while (_before > k) {
    if (!(_word & (block_words - 1)) && _word >= block_words &&
        _before - _block_counts[(_word >> block_shift) - 1] > k) {
      _word -= block_words;
      _before -= _block_counts[_word >> block_shift];
    } else {
      _before -= (std::uint64_t)__builtin_popcountll(_bits[--_word]);
    }
  }
  for (;;) {
    if (!(_word & (block_words - 1)) && _before + _block_counts[_word >> block_shift] <= k) {
      _before += _block_counts[_word >> block_shift];
      _word += block_words;
      continue;
    }
    const std::uint64_t c = (std::uint64_t)__builtin_popcountll(_bits[_word]);
    if (_before + c > k) break;
    _before += c;
    ++_word;
  }
  return (_word << 6) + bit_of(_bits[_word], k - _before);
}

LUMO_MEDIAN_INLINE std::uint64_t rank_window::count_in(const std::uint64_t lo, const std::uint64_t hi) const {
  if (lo >= hi) return 0;
  const std::uint64_t w0 = lo >> 6, w1 = (hi - 1) >> 6;
  const std::uint64_t first = ~std::uint64_t(0) << (lo & 63), last = ~std::uint64_t(0) >> (63 - ((hi - 1) & 63));
  if (w0 == w1) return (std::uint64_t)__builtin_popcountll(_bits[w0] & first & last);
  std::uint64_t c = (std::uint64_t)__builtin_popcountll(_bits[w0] & first) +
                    (std::uint64_t)__builtin_popcountll(_bits[w1] & last);
  for (std::uint64_t w = w0 + 1; w < w1; ++w) c += (std::uint64_t)__builtin_popcountll(_bits[w]);
  return c;
}

LUMO_MEDIAN_INLINE std::uint64_t rank_window::select_from(const std::uint64_t lo, std::uint64_t j) const {
  std::uint64_t w = lo >> 6, bits = _bits[w] & (~std::uint64_t(0) << (lo & 63));
  for (;;) {
    const std::uint64_t c = (std::uint64_t)__builtin_popcountll(bits);
    if (j < c) return (w << 6) + bit_of(bits, j);
    j -= c;
    bits = _bits[++w];
  }
}

// Moves the window to the given centre along one axis (0 x, 1 y, 2 z): the values that leave and
// those that come span the window's ranges along the other axes.
template<int Axis>
LUMO_MEDIAN_INLINE void slide_window(rank_window &rw, box &win, const std::int64_t centre, const plane_geometry &g) {
  std::int64_t &w0 = Axis == 0 ? win.x0 : Axis == 1 ? win.y0 : win.z0;
  std::int64_t &w1 = Axis == 0 ? win.x1 : Axis == 1 ? win.y1 : win.z1;
  std::int64_t n0, n1;
  window_range(centre, Axis == 0 ? g.width : Axis == 1 ? g.height : g.depth, g, n0, n1);
  const auto slab = [&](const std::int64_t lo, const std::int64_t hi,
                        const bool is_add) __attribute__((always_inline)) {
    if (lo >= hi) return;
    box part = win;
    (Axis == 0 ? part.x0 : Axis == 1 ? part.y0 : part.z0) = lo;
    (Axis == 0 ? part.x1 : Axis == 1 ? part.y1 : part.z1) = hi;
    rw.toggle(part, is_add);
  };
  slab(w0, std::min(n0, w1), false);
  slab(std::max(n1, w0), w1, false);
  slab(n0, std::min(w0, n1), true);
  slab(std::max(w1, n0), n1, true);
  w0 = n0;
  w1 = n1;
}

// Computes every pixel of the box, the window sliding back and forth along x, then y, then z, so
// each step exchanges one face of it.
LUMO_MEDIAN_INLINE void rank_box_body(const float *const src, float *const dst, const plane_geometry &g,
                                      const box &b, rank_window &rw) {
  box halo;
  halo.x0 = std::max<std::int64_t>(0, b.x0 - g.before);
  halo.x1 = std::min<std::int64_t>(g.width, b.x1 + g.after);
  halo.y0 = std::max<std::int64_t>(0, b.y0 - g.before);
  halo.y1 = std::min<std::int64_t>(g.height, b.y1 + g.after);
  halo.z0 = std::max<std::int64_t>(0, b.z0 - g.before);
  halo.z1 = std::min<std::int64_t>(g.depth, b.z1 + g.after);
  rw.prepare(src, g, halo);
  const float t = g.threshold, infinity = std::numeric_limits<float>::infinity();
  const std::int64_t W = g.width, WH = g.width * g.height;
  box win{0, 0, 0, 0, 0, 0};  // the current window
  bool is_forward_y = true, is_forward_x = true;
  for (std::int64_t z = b.z0; z < b.z1; ++z, is_forward_y = !is_forward_y)
    for (std::int64_t iy = 0; iy < b.y1 - b.y0; ++iy, is_forward_x = !is_forward_x) {
      const std::int64_t y = is_forward_y ? b.y0 + iy : b.y1 - 1 - iy;
      for (std::int64_t ix = 0; ix < b.x1 - b.x0; ++ix) {
        const std::int64_t x = is_forward_x ? b.x0 + ix : b.x1 - 1 - ix;
        // Each step moves along one axis: x within a row, y from row to row, z from slice to slice.
        if (ix) {
          // Along x one column leaves (unless clipped) and one comes (unless clipped).
          std::int64_t x0, x1;
          window_range(x, g.width, g, x0, x1);
          const bool is_forward = x0 > win.x0 || x1 > win.x1;
          const std::int64_t x_out = is_forward ? (x0 > win.x0 ? win.x0 : -1) : (x1 < win.x1 ? x1 : -1);
          const std::int64_t x_in = is_forward ? (x1 > win.x1 ? win.x1 : -1) : (x0 < win.x0 ? x0 : -1);
          if (x_out >= 0 || x_in >= 0) rw.exchange_columns(x_out, x_in, win);
          win.x0 = x0;
          win.x1 = x1;
        } else if (iy) {
          slide_window<1>(rw, win, y, g);
        } else if (z > b.z0) {
          slide_window<2>(rw, win, z, g);
        } else {
          window_range(x, g.width, g, win.x0, win.x1);
          window_range(y, g.height, g, win.y0, win.y1);
          window_range(z, g.depth, g, win.z0, win.z1);
          rw.toggle(win, true);
        }
        const std::uint64_t count = (std::uint64_t)((win.x1 - win.x0) * (win.y1 - win.y0) * (win.z1 - win.z0));
        const float centre = src[x + y * W + z * WH];
        float &out = dst[x + y * W + z * WH];
        if (count == 1) {
          out = centre;
          continue;
        }
        std::uint64_t first = 0, k = count;
        if (t > 0) {
          // The values within the threshold of the centre are consecutive ranks: the difference
          // to a finite centre only grows with the value, NaN last.
          std::uint64_t lo = 0, hi = 0;
          if (std::isfinite(centre)) {
            lo = rw.first_rank([centre, t](float v) { return !(v - centre < -t); });
            hi = rw.first_rank([centre, t](float v) { return !(v - centre <= t); });
          } else if (t == infinity && centre == infinity) {
            hi = rw.bound(key_of(infinity), false);
          } else if (t == infinity && centre == -infinity) {
            lo = rw.bound(key_of(-infinity), true);
            hi = rw.bound(key_of(infinity), true);
          }
          if (hi - lo <= narrow_ranks) {
            // A narrow range of ranks: its words counted on their own.
            k = rw.count_in(lo, hi);
            if (!k) {
              out = centre;
              continue;
            }
            const std::uint64_t r = rw.select_from(lo, (k - 1) / 2);
            const float v = value_of(rw.key_at(r));
            out = k % 2 ? v : middle_of(value_of(rw.key_at(rw.select_from(r + 1, 0))), v);
            continue;
          }
          first = rw.count_below(lo);
          k = rw.count_below(hi) - first;
          if (!k) {
            out = centre;
            continue;
          }
        }
        const std::uint64_t r = rw.select(first + (k - 1) / 2);
        const float v = value_of(rw.key_at(r));
        out = k % 2 ? v : middle_of(value_of(rw.key_at(rw.select_from(r + 1, 0))), v);
      }
    }
}

//------------------------------------------------------------------
// Network route for the plain filter of 2D images with n = 3, 5 or 7, inside the border band:
// every row's runs of n values are sorted once (lanes along x), and each band of P rows merges
// them into the medians of its P windows per column, windows sharing the merges of the rows they
// have in common.
//------------------------------------------------------------------
typedef std::int32_t v8k __attribute__((vector_size(32)));

LUMO_MEDIAN_INLINE v8k load8(const key *const p) {
  v8k v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

LUMO_MEDIAN_INLINE void store8(key *const p, const v8k &v) { std::memcpy(p, &v, sizeof v); }

// Columns of a chunk: a band's buffer holds one line of line_stride keys per (row, rank) pair.
// The stride is fixed, so that every input of a network is at a constant offset.
constexpr std::int64_t chunk_width = 512, line_stride = 2 * chunk_width + 32;

struct row_layout {
  static constexpr std::int64_t offset(unsigned int i) { return i; }
};
struct band_layout {
  static constexpr std::int64_t offset(unsigned int i) { return (std::int64_t)i * line_stride; }
};

template<typename Source, typename Layout, std::size_t I>
LUMO_MEDIAN_INLINE void network_step(v8k *const s, const key *const in) {
  constexpr nets::step o = nets::compiled<Source>::value.steps[I];
  v8k a, b;
  if constexpr (o.a_is_input) a = load8(in + Layout::offset(o.a));
  else a = s[o.a];
  if constexpr (o.b_is_input) b = load8(in + Layout::offset(o.b));
  else b = s[o.b];
  if constexpr (o.is_max) s[o.dst] = a > b ? a : b;
  else s[o.dst] = a < b ? a : b;
}

template<typename Source, typename Layout, std::size_t... I>
LUMO_MEDIAN_INLINE void run_network(const key *const in, v8k *const out, std::index_sequence<I...>) {
  constexpr const nets::program<Source> &prog = nets::compiled<Source>::value;
  v8k s[prog.slots];
  (network_step<Source, Layout, I>(s, in), ...);
  for (unsigned int p = 0; p < prog.outputs; ++p)
    out[p] = prog.out_is_input[p] ? load8(in + Layout::offset(prog.outs[p])) : s[prog.outs[p]];
}

template<typename Source, typename Layout>
LUMO_MEDIAN_INLINE void run_network(const key *const in, v8k *const out) {
  run_network<Source, Layout>(in, out, std::make_index_sequence<nets::compiled<Source>::value.count>{});
}

// One unit of the network route: the columns [xa, xb) (at least 8, at most the line stride but for
// 3 × 3 windows) of the bands [band0, band1) of one channel. Band b covers rows h + b·P … h + b·P + P - 1; the last one
// of the channel is moved up to end on the last interior row.
struct band_unit {
  const float *src;
  float *dst;
  std::int64_t width, height, xa, xb;
  std::uint64_t band0, band1, bands;
};

template<unsigned int N, unsigned int P>
LUMO_MEDIAN_INLINE void band_unit_rows(const band_unit &unit, key *const row_keys, key *const lines) {
  constexpr std::int64_t h = N / 2, R = P + 2 * h;
  typedef nets::line_sort<N> sort_source;
  typedef nets::window_medians<N, P> median_source;
  const std::int64_t W = unit.width, cw = unit.xb - unit.xa;
  std::int64_t have_from = 0, have = 0;  // rows [have_from, have_from + have) are in the buffer
  for (std::uint64_t b = unit.band0; b < unit.band1; ++b) {
    const std::int64_t y = b + 1 < unit.bands ? h + (std::int64_t)b * P : unit.height - h - P, first = y - h;
    std::int64_t keep = 0;
    if (have && first >= have_from && first < have_from + have) {
      keep = have_from + have - first;
      std::memmove(lines, lines + (first - have_from) * N * line_stride,
                   (std::size_t)(keep * N * line_stride) * sizeof(key));
    }
    for (std::int64_t q = keep; q < R; ++q) {
      const float *const row = unit.src + (first + q) * W + unit.xa - h;
      for (std::int64_t i = 0; i < cw + 2 * h; ++i) row_keys[i] = key_of(row[i]);
      key *const out = lines + q * N * line_stride;
      // Vectors every 8 columns, the last one moved back to end on the chunk's last column.
      for (std::int64_t u0 = 0; u0 < cw; u0 += 8) {
        const std::int64_t u = u0 + 8 <= cw ? u0 : cw - 8;
        v8k sorted[N];
        run_network<sort_source, row_layout>(row_keys + u, sorted);
        for (unsigned int j = 0; j < N; ++j) store8(out + j * line_stride + u, sorted[j]);
      }
    }
    have_from = first;
    have = R;
    for (std::int64_t u0 = 0; u0 < cw; u0 += 8) {
      const std::int64_t u = u0 + 8 <= cw ? u0 : cw - 8;
      v8k medians[P];
      run_network<median_source, band_layout>(lines + u, medians);
      for (unsigned int p = 0; p < P; ++p) {
        const v8k k = medians[p], bits = k ^ ((k >> 31) & 0x7fffffff);
        std::memcpy(unit.dst + (y + p) * W + unit.xa + u, &bits, sizeof bits);
      }
    }
  }
}

// Rows per band: more rows share more merges; 3 × 3 windows gain nothing past 4.
template<unsigned int N> struct band_rows { static constexpr unsigned int value = N == 3 ? 4 : 8; };

// The keys of 8 floats, as key_of gives them one by one.
LUMO_MEDIAN_INLINE v8k keys8(const float *const p) {
  v8k b;
  std::memcpy(&b, p, sizeof b);
  const v8k m = b & 0x7fffffff;
  return m > 0x7f800000 ? m : b ^ ((b >> 31) & 0x7fffffff);
}
LUMO_MEDIAN_INLINE v8k min8(const v8k &a, const v8k &b) { return a < b ? a : b; }
LUMO_MEDIAN_INLINE v8k max8(const v8k &a, const v8k &b) { return a > b ? a : b; }
LUMO_MEDIAN_INLINE v8k middle8(const v8k &a, const v8k &b, const v8k &c) { return max8(min8(a, b), min8(max8(a, b), c)); }

// 3 × 3 windows need no merges: with each column of three sorted, the median of the nine values is
// the middle one of the largest low, the middle middle and the smallest high. A unit spans whole
// rows (long runs for the memory's prefetch), taken in pieces of at most chunk_width columns whose
// column sorts, the lows, middles and highs, fill three lines of `lines`.
LUMO_MEDIAN_INLINE void band_unit_3_body(const band_unit &unit, key *, key *lines) {
  constexpr std::int64_t P = band_rows<3>::value;
  const std::int64_t W = unit.width, cw = unit.xb - unit.xa;
  key *const lo = lines, *const mid = lines + line_stride, *const hi = lines + 2 * line_stride;
  for (std::uint64_t b = unit.band0; b < unit.band1; ++b) {
    const std::int64_t y0 = b + 1 < unit.bands ? 1 + (std::int64_t)b * P : unit.height - 1 - P;
    for (std::int64_t y = y0; y < y0 + P; ++y)
      for (std::int64_t p0 = 0; p0 < cw; p0 += chunk_width) {
        // A last piece of fewer than 8 columns is moved back to end on the last column.
        const std::int64_t p = p0 + 8 <= cw ? p0 : cw - 8, pw = std::min(chunk_width, cw - p), columns = pw + 2;
        // Vectors every 8 columns, the last one moved back to end on the piece's last column.
        const float *const row = unit.src + y * W + unit.xa + p - 1;
        for (std::int64_t t0 = 0; t0 < columns; t0 += 8) {
          const std::int64_t t = t0 + 8 <= columns ? t0 : columns - 8;
          const v8k up = keys8(row - W + t), centre = keys8(row + t), down = keys8(row + W + t);
          const v8k low = min8(up, centre), high = max8(up, centre);
          store8(lo + t, min8(low, down));
          store8(mid + t, max8(low, min8(high, down)));
          store8(hi + t, max8(high, down));
        }
        float *const out = unit.dst + y * W + unit.xa + p;
        for (std::int64_t u0 = 0; u0 < pw; u0 += 8) {
          const std::int64_t u = u0 + 8 <= pw ? u0 : pw - 8;
          const v8k largest_low = max8(max8(load8(lo + u), load8(lo + u + 1)), load8(lo + u + 2)),
                    smallest_high = min8(min8(load8(hi + u), load8(hi + u + 1)), load8(hi + u + 2)),
                    middle = middle8(load8(mid + u), load8(mid + u + 1), load8(mid + u + 2));
          const v8k k = middle8(largest_low, middle, smallest_high), bits = k ^ ((k >> 31) & 0x7fffffff);
          std::memcpy(out + u, &bits, sizeof bits);
        }
      }
  }
}
LUMO_MEDIAN_INLINE void band_unit_5_body(const band_unit &u, key *row_keys, key *lines) {
  band_unit_rows<5, band_rows<5>::value>(u, row_keys, lines);
}
LUMO_MEDIAN_INLINE void band_unit_7_body(const band_unit &u, key *row_keys, key *lines) {
  band_unit_rows<7, band_rows<7>::value>(u, row_keys, lines);
}

// The routes at the widest vector set allowed (widest_simd()).
void direct_box(const float *const src, float *const dst, const plane_geometry &g, const box &b) {
  cpu::run_widest<cpu::simd_avx2>([&]() LUMO_SIMD_BODY { direct_box_body(src, dst, g, b); });
}
void rank_box(const float *const src, float *const dst, const plane_geometry &g, const box &b, rank_window &rw) {
  cpu::run_widest<cpu::simd_avx2>([&]() LUMO_SIMD_BODY { rank_box_body(src, dst, g, b, rw); });
}
void band_unit_3(const band_unit &u, key *row_keys, key *lines) {
  cpu::run_widest<cpu::simd_avx2>([&]() LUMO_SIMD_BODY { band_unit_3_body(u, row_keys, lines); });
}
void band_unit_5(const band_unit &u, key *row_keys, key *lines) {
  cpu::run_widest<cpu::simd_avx2>([&]() LUMO_SIMD_BODY { band_unit_5_body(u, row_keys, lines); });
}
void band_unit_7(const band_unit &u, key *row_keys, key *lines) {
  cpu::run_widest<cpu::simd_avx2>([&]() LUMO_SIMD_BODY { band_unit_7_body(u, row_keys, lines); });
}

//------------------------------------------------------------------
// The work of one call: units of the three routes, each computed on its own by one thread.
//------------------------------------------------------------------
struct work_item {
  enum kind_t { direct, ranks, bands } kind;
  unsigned int channel;
  box pixels;        // direct and rank routes
  band_unit unit;    // network route (without its channel's planes)
};

struct thread_scratch {
  rank_window window;
  std::vector<key> row_keys, lines;
};

// Splits the box into tiles of at most the given extents, as items of the given route.
void add_tiles(std::vector<work_item> &items, work_item::kind_t kind, unsigned int c, const box &b,
               std::int64_t tx, std::int64_t ty, std::int64_t tz) {
  for (std::int64_t z = b.z0; z < b.z1; z += tz)
    for (std::int64_t y = b.y0; y < b.y1; y += ty)
      for (std::int64_t x = b.x0; x < b.x1; x += tx) {
        work_item item{};
        item.kind = kind;
        item.channel = c;
        item.pixels = {x, std::min(b.x1, x + tx), y, std::min(b.y1, y + ty), z, std::min(b.z1, z + tz)};
        items.push_back(item);
      }
}

// Pixels of a box with windows of this size: gathered one by one when small, else by ranks, in
// tiles large enough for their halo to stay a small part of their values. Returns the largest
// halo of the tiles by ranks (saturated).
std::uint64_t add_box(std::vector<work_item> &items, const plane_geometry &g, unsigned int c, const box &b,
                      std::uint64_t window_volume) {
  if (b.x0 >= b.x1 || b.y0 >= b.y1 || b.z0 >= b.z1) return 0;
  if (window_volume <= direct_window) {
    add_tiles(items, work_item::direct, c, b, g.width, 16, 1);
    return 0;
  }
  const std::int64_t span = g.before + g.after;
  std::int64_t tx, ty, tz;
  if (g.depth > 1) {
    tx = ty = tz = std::max<std::int64_t>(16, 3 * span);
  } else {
    ty = std::max<std::int64_t>(64, 4 * span);
    tx = 4 * ty;
    tz = 1;
  }
  add_tiles(items, work_item::ranks, c, b, tx, ty, tz);
  const double halo = (double)std::min(g.width, tx + span) * (double)std::min(g.height, ty + span) *
                      (double)std::min(g.depth, tz + span);
  return halo < 1.8e19 ? (std::uint64_t)halo : ~std::uint64_t(0);
}

//------------------------------------------------------------------
// 8-bit images. A window median of whole values is one of them, or the mean of the two middle
// ones, which the float route rounds half up: the 3 x 3 filter computes both in bytes. Other
// windows, and the thresholded filter, go through floats.
//------------------------------------------------------------------
typedef unsigned char v32b __attribute__((vector_size(32)));
constexpr std::int64_t byte_lanes = 32;

LUMO_MEDIAN_INLINE v32b load32b(const unsigned char *const p) {
  v32b v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
LUMO_MEDIAN_INLINE void store32b(unsigned char *const p, const v32b &v) { std::memcpy(p, &v, sizeof v); }
LUMO_MEDIAN_INLINE v32b min32b(const v32b &a, const v32b &b) { return a < b ? a : b; }
LUMO_MEDIAN_INLINE v32b max32b(const v32b &a, const v32b &b) { return a > b ? a : b; }
LUMO_MEDIAN_INLINE v32b middle32b(const v32b &a, const v32b &b, const v32b &c) {
  return max32b(min32b(a, b), min32b(max32b(a, b), c));
}
// (a + b + 1) / 2 without leaving the bytes.
LUMO_MEDIAN_INLINE v32b mean_up32b(const v32b &a, const v32b &b) { return (a | b) - ((a ^ b) >> 1); }

// The mean of two middle values as the float route gives it back as a byte.
LUMO_MEDIAN_INLINE unsigned char mean_up(const unsigned int a, const unsigned int b) {
  return (unsigned char)((a + b + 1) >> 1);
}

// The median of the 3 x 3 window at (x, y) clipped to the W x H plane.
unsigned char clipped_median3(const unsigned char *const plane, const std::int64_t W, const std::int64_t H,
                              const std::int64_t x, const std::int64_t y) {
  unsigned char v[9];
  unsigned int k = 0;
  for (std::int64_t yy = std::max<std::int64_t>(0, y - 1); yy <= std::min(H - 1, y + 1); ++yy)
    for (std::int64_t xx = std::max<std::int64_t>(0, x - 1); xx <= std::min(W - 1, x + 1); ++xx) {
      const unsigned char u = plane[yy * W + xx];
      unsigned int j = k++;
      for (; j > 0 && v[j - 1] > u; --j) v[j] = v[j - 1];
      v[j] = u;
    }
  return k % 2 ? v[k / 2] : mean_up(v[k / 2 - 1], v[k / 2]);
}

// Row y of the 3 x 3 median of a W x H byte plane into out; `lines` holds 3·W bytes.
LUMO_MEDIAN_INLINE void median3_byte_row_body(const unsigned char *const plane, unsigned char *const out,
                                              const std::int64_t W, const std::int64_t H, const std::int64_t y,
                                              unsigned char *const lines) {
  if (W - 2 < byte_lanes || H < 2) {
    for (std::int64_t x = 0; x < W; ++x) out[x] = clipped_median3(plane, W, H, x, y);
    return;
  }
  out[0] = clipped_median3(plane, W, H, 0, y);
  out[W - 1] = clipped_median3(plane, W, H, W - 1, y);
  // Vectors every 32 columns of [1, W - 1), the last one moved back to end on column W - 2.
  const auto columns = [W](const auto &at) __attribute__((always_inline)) {
    for (std::int64_t x0 = 1; x0 < W - 1; x0 += byte_lanes) at(std::min(x0, W - 1 - byte_lanes));
  };
  if (y == 0 || y == H - 1) {
    // Two rows: six values, the mean of the third and fourth smallest.
    const unsigned char *const a = plane + (y ? y - 1 : 0) * W, *const b = a + W;
    columns([&](const std::int64_t x) __attribute__((always_inline)) {
      v32b v[6] = {load32b(a + x - 1), load32b(a + x), load32b(a + x + 1),
                   load32b(b + x - 1), load32b(b + x), load32b(b + x + 1)};
      static constexpr int network[12][2] = {{0, 5}, {1, 3}, {2, 4}, {1, 2}, {3, 4}, {0, 3},
                                             {2, 5}, {0, 1}, {2, 3}, {4, 5}, {1, 2}, {3, 4}};
      for (const auto &c : network) {
        const v32b low = min32b(v[c[0]], v[c[1]]);
        v[c[1]] = max32b(v[c[0]], v[c[1]]);
        v[c[0]] = low;
      }
      store32b(out + x, mean_up32b(v[2], v[3]));
    });
    return;
  }
  // Each column of three sorted once; the median of nine is the middle one of the largest low,
  // the middle middle and the smallest high.
  const unsigned char *const up = plane + (y - 1) * W, *const centre = up + W, *const down = centre + W;
  unsigned char *const lo = lines, *const mid = lines + W, *const hi = lines + 2 * W;
  for (std::int64_t x0 = 0; x0 < W; x0 += byte_lanes) {
    const std::int64_t x = std::min(x0, W - byte_lanes);
    const v32b u = load32b(up + x), c = load32b(centre + x), d = load32b(down + x);
    const v32b low = min32b(u, c), high = max32b(u, c);
    store32b(lo + x, min32b(low, d));
    store32b(mid + x, max32b(low, min32b(high, d)));
    store32b(hi + x, max32b(high, d));
  }
  columns([&](const std::int64_t x) __attribute__((always_inline)) {
    const v32b largest_low = max32b(max32b(load32b(lo + x - 1), load32b(lo + x)), load32b(lo + x + 1)),
               smallest_high = min32b(min32b(load32b(hi + x - 1), load32b(hi + x)), load32b(hi + x + 1)),
               middle = middle32b(load32b(mid + x - 1), load32b(mid + x), load32b(mid + x + 1));
    store32b(out + x, middle32b(largest_low, middle, smallest_high));
  });
}

void median3_byte_row(const unsigned char *const plane, unsigned char *const out, const std::int64_t W,
                      const std::int64_t H, const std::int64_t y, unsigned char *const lines) {
  cpu::run_widest<cpu::simd_avx2>([&]() LUMO_SIMD_BODY { median3_byte_row_body(plane, out, W, H, y, lines); });
}

// The 3 x 3 median of every channel plane of a 2D byte image into res.
void median3_bytes(const Lumo<unsigned char> &img, Lumo<unsigned char> &res) {
  const std::int64_t W = img._width, H = img._height;
  const std::uint64_t rows = (std::uint64_t)H * img._spectrum;
  const bool is_parallel = lumo::is_parallel(img._width >= 16 && rows >= 4);
  lumo::parallel_chunks_near(rows, std::max<std::uint64_t>(1, 65536 / (std::uint64_t)W), is_parallel,
                             [&](const std::uint64_t begin, const std::uint64_t end) {
    std::vector<unsigned char> lines((std::size_t)(3 * W));
    for (std::uint64_t r = begin; r < end; ++r) {
      const std::uint64_t c = r / (std::uint64_t)H, y = r % (std::uint64_t)H;
      const std::uint64_t plane = c * (std::uint64_t)H * (std::uint64_t)W;
      median3_byte_row(img._data + plane, res._data + plane + y * (std::uint64_t)W, W, H, (std::int64_t)y,
                       lines.data());
    }
  });
}

}  // namespace

template<typename T>
T Lumo<T>::_median() const {
  if (is_empty()) throw LumoInstanceException(LUMO_INSTANCE "median(): Empty instance.", lumo_instance);
  const std::uint64_t n = size();
  if (n == 1) return _data[0];
  if (n == 2) return middle_of(_data[1], _data[0]);
  key small[16] = {};
  std::vector<key> large(n > 16 ? n : 0);
  key *const keys = n > 16 ? large.data() : small;
  for (std::uint64_t i = 0; i < n; ++i) keys[i] = key_of(_data[i]);
  return median_of_keys(keys, n);
}

template<typename T>
Lumo<T> Lumo<T>::_get_blur_median(const unsigned int n, const float threshold) const {
  if (is_empty() || n <= 1) return Lumo<T>(*this, false);
  if constexpr (std::is_same<T, unsigned char>::value) {
    if (n != 3 || threshold > 0 || _depth > 1) return filters::bytes_of(Lumo<float>(*this)._get_blur_median(n, threshold));
    Lumo<T> res(_width, _height, _depth, _spectrum);
    median3_bytes(*this, res);
    return res;
  } else {
    plane_geometry g;
    g.width = _width;
    g.height = _height;
    g.depth = _depth;
    g.before = (std::int64_t)n - 1 - n / 2;
    g.after = n / 2;
    g.threshold = threshold;
    const bool is_thresholded = threshold > 0;
    // The full window's value count, saturated.
    const std::uint64_t side = n, square = side * side;
    const std::uint64_t window_volume = _depth == 1 ? square : side > (1U << 21) ? ~0ULL : square * side;
    const std::uint64_t plane = (std::uint64_t)_width * _height * _depth;

    std::vector<work_item> items;
    std::uint64_t largest = 0;  // values around a tile by ranks
    const std::int64_t h = g.after;
    const unsigned int rows = n == 3 ? band_rows<3>::value : n == 5 ? band_rows<5>::value : band_rows<7>::value;
    const bool is_banded = _depth == 1 && !is_thresholded && (n == 3 || n == 5 || n == 7) &&
                           g.width - 2 * h >= 8 && g.height - 2 * h >= (std::int64_t)rows;
    for (unsigned int c = 0; c < _spectrum; ++c) {
      if (!is_banded) {
        largest = std::max(largest, add_box(items, g, c, {0, g.width, 0, g.height, 0, g.depth}, window_volume));
        continue;
      }
      const std::int64_t W = g.width, H = g.height, interior_width = W - 2 * h;
      const std::uint64_t bands = (std::uint64_t)(H - 2 * h + rows - 1) / rows, bands_per_unit = 8;
      // 3 × 3 units span the interior's width (band_unit_3 takes it in pieces).
      const std::int64_t chunks = n == 3 ? 1 : std::max<std::int64_t>(1, interior_width / chunk_width);
      for (std::int64_t k = 0; k < chunks; ++k)
        for (std::uint64_t b = 0; b < bands; b += bands_per_unit) {
          work_item item{};
          item.kind = work_item::bands;
          item.channel = c;
          item.unit.width = W;
          item.unit.height = H;
          item.unit.xa = h + k * chunk_width;
          item.unit.xb = k + 1 < chunks ? item.unit.xa + chunk_width : W - h;
          item.unit.band0 = b;
          item.unit.band1 = std::min(bands, b + bands_per_unit);
          item.unit.bands = bands;
          items.push_back(item);
        }
      largest = std::max(largest, add_box(items, g, c, {0, W, 0, h, 0, 1}, window_volume));
      largest = std::max(largest, add_box(items, g, c, {0, W, H - h, H, 0, 1}, window_volume));
      largest = std::max(largest, add_box(items, g, c, {0, h, h, H - h, 0, 1}, window_volume));
      largest = std::max(largest, add_box(items, g, c, {W - h, W, h, H - h, 0, 1}, window_volume));
    }

    // Windows that large only come with planes of more than 2^32 values.
    if (largest > largest_halo)
      throw LumoInstanceException(LUMO_INSTANCE "get_blur_median(): Window size %u is too large for image (%u,%u,%u,%u).",
                                  lumo_instance, n, _width, _height, _depth, _spectrum);
    Lumo<T> res(_width, _height, _depth, _spectrum);
    const bool is_parallel =
        lumo::is_parallel(_width >= 16 && (std::uint64_t)_height * _depth * _spectrum >= 4) && items.size() > 1;
    // Scratch per thread, made on its first unit and kept for its next ones.
    std::vector<std::unique_ptr<thread_scratch>> scratch(
        is_parallel ? (std::size_t)std::max(1, omp_get_max_threads()) : 1);
    const T *const src = _data;
    T *const dst = res._data;
    lumo::parallel_chunks(items.size(), 1, is_parallel, [&](std::uint64_t begin, std::uint64_t end) {
      std::unique_ptr<thread_scratch> &slot = scratch[is_parallel ? (std::size_t)omp_get_thread_num() : 0];
      if (!slot) slot.reset(new thread_scratch);
      thread_scratch &s = *slot;
      for (std::uint64_t i = begin; i < end; ++i) {
        const work_item &item = items[i];
        const float *const channel_src = src + item.channel * plane;
        float *const channel_dst = dst + item.channel * plane;
        switch (item.kind) {
          case work_item::direct: direct_box(channel_src, channel_dst, g, item.pixels); break;
          case work_item::ranks: rank_box(channel_src, channel_dst, g, item.pixels, s.window); break;
          case work_item::bands: {
            band_unit unit = item.unit;
            unit.src = channel_src;
            unit.dst = channel_dst;
            const std::size_t lines = (std::size_t)((rows + 2 * h) * (std::int64_t)n * line_stride);
            if (s.lines.size() < lines) s.lines.resize(lines);
            if (s.row_keys.size() < (std::size_t)line_stride + 16) s.row_keys.resize(line_stride + 16);
            if (n == 3) band_unit_3(unit, s.row_keys.data(), s.lines.data());
            else if (n == 5) band_unit_5(unit, s.row_keys.data(), s.lines.data());
            else band_unit_7(unit, s.row_keys.data(), s.lines.data());
            break;
          }
        }
      }
    });
    return res;
  }
}

template float Lumo<float>::_median() const;
template Lumo<float> Lumo<float>::_get_blur_median(unsigned int, float) const;
template Lumo<unsigned char> Lumo<unsigned char>::_get_blur_median(unsigned int, float) const;

}  // namespace lumo_library
