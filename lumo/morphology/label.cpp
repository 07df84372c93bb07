// Connected-component labelling: union-find over runs of joined voxels, by bands of rows, numbered by first voxel.
#include "lumo/lumo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumo_library {
namespace {

// Each unordered neighbour pair once: the first two for 4 neighbours, with the third 6, the first
// four 8, all thirteen 26.
const int label_directions[13][3] = {
    {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, -1, 0}, {0, 0, 1}, {1, 1, -1}, {1, 0, -1},
    {1, -1, -1}, {0, 1, -1}, {0, 1, 1}, {1, -1, 1}, {1, 0, 1}, {1, 1, 1},
};

// Links of one channel, I wide enough for every offset with its top bit to spare. Each voxel of a
// run along x links to the run's first voxel, and only first voxels are ever relinked, always to a
// smaller offset: a root is its component's first voxel, whatever the order of the joins.
template<typename I>
struct channel_links {
  const float *v;
  I *link;
  long W, H, D;
  float tolerance;
  const int *used;
  int n_used;

  bool joined(const float a, const float b) const { return std::fabs(a - b) <= tolerance; }

  I find_root(I x) const {
    while (link[x] != x) {
      link[x] = link[link[x]];
      x = link[x];
    }
    return x;
  }

  // Appends the ends (x, exclusive) of row r's runs of voxels joined along x.
  void runs_of(const long r, std::vector<I> &ends) const {
    const float *const vr = v + W * r;
    const float t = tolerance;
    long x = 1;
#if defined(__SSE2__)
    // Sixteen neighbour pairs at a time, with the same subtraction and comparison as joined().
    const __m128 limit = _mm_set1_ps(t), magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    auto apart = [&](const long at) {
      const __m128 d = _mm_and_ps(_mm_sub_ps(_mm_loadu_ps(vr + at - 1), _mm_loadu_ps(vr + at)), magnitude);
      return (unsigned int)_mm_movemask_ps(_mm_cmple_ps(d, limit)) ^ 15U;
    };
    for (; x + 16 <= W; x += 16) {
      unsigned int bits = apart(x) | apart(x + 4) << 4 | apart(x + 8) << 8 | apart(x + 12) << 12;
      for (; bits; bits &= bits - 1) ends.push_back((I)(x + __builtin_ctz(bits)));
    }
#endif
    for (; x < W; ++x)
      if (!(std::fabs(vr[x - 1] - vr[x]) <= t)) ends.push_back((I)x);
    ends.push_back((I)W);
  }

  // Row r's voxels linked to the first voxels of their runs, given by their ends.
  void link_runs(const long r, const I *ends) const {
    const I row = (I)(W * r);
    for (I s = 0; s < (I)W; s = *ends++) std::fill(link + row + s, link + row + *ends, row + s);
  }

  // The row offset of direction u's partner.
  long row_step(const int u) const { return label_directions[u][1] + H * (long)label_directions[u][2]; }

  void join_roots(const I a, const I b) const {
    const I ra = find_root(a), rb = find_root(b);
    if (ra < rb) link[rb] = ra;
    else if (rb < ra) link[ra] = rb;
  }

  // Whether direction u leads from row r to a row of the image.
  bool has_partner(const int u, const long r) const {
    const int dy = label_directions[u][1], dz = label_directions[u][2];
    if (r < 0) return false;
    const long y = r % H, z = r / H;
    return y + dy >= 0 && y + dy < H && z + dz >= 0 && z + dz < D;
  }

  // Joins the voxels of row r to their partners along direction u, voxel by voxel.
  void join_voxels(const int u, const long r) const {
    const int dx = label_directions[u][0];
    const long step = dx + W * row_step(u), xb = std::max(0, -dx), xe = W - std::max(0, dx);
    const I row = (I)(W * r);
    // Along a pair of runs the same two links come again and again: equal links have one root, so
    // the pair is joined already.
    I last_a = ~I(0), last_b = ~I(0);
    for (long x = xb; x < xe; ++x) {
      const I p = row + (I)x, q = (I)((long)p + step);
      if (!joined(v[p], v[q])) continue;
      const I a = link[p], b = link[q];
      if (a == last_a && b == last_b) continue;
      last_a = a;
      last_b = b;
      join_roots(a, b);
    }
  }

  // The same by runs, when no tolerance is allowed: a run then holds one finite value (or a lone
  // voxel joined to nothing), so two runs that meet are joined at every pair or at none. ends_r and
  // ends_q are the runs of row r and of its partner row.
  void join_runs(const int u, const long r, const I *ends_r, const I *ends_q) const {
    const long dx = label_directions[u][0], rr = r + row_step(u);
    const long xb = std::max(0L, -dx), xe = W - std::max(0L, dx);
    if (xb >= xe) return;
    const I row = (I)(W * r), row_q = (I)(W * rr);
    // Runs [s, e) of row r and [sq - dx, eq - dx) of the partner row, both clipped to [xb, xe).
    long s = 0, sq = 0;
    while ((long)*ends_r <= xb) s = *ends_r++;
    while ((long)*ends_q - dx <= xb) sq = *ends_q++;
    for (;;) {
      if (joined(v[row + s], v[row_q + sq])) join_roots(row + (I)s, row_q + (I)sq);
      const long e = *ends_r, eq = (long)*ends_q - dx;
      if (std::min(e, eq) >= xe) break;
      if (e <= eq) s = *ends_r++;
      if (eq <= e) sq = *ends_q++;
    }
  }

  // The rows of direction u's pairs whose later row is t: the row holding p, and the earlier row.
  void pair_rows(const int u, const long t, long &r, long &earlier) const {
    const long dr = row_step(u);
    r = dr > 0 ? t - dr : t;
    earlier = std::min(r, r + dr);
  }

  // Joins direction u's pairs of rows r and r + its step, given where each row's run ends start.
  void join_rows(const int u, const long r, const std::vector<I> &ends, const long first_row,
                 const std::vector<std::size_t> &row_ends) const {
    if (!has_partner(u, r)) return;
    if (!(tolerance <= 0)) return join_voxels(u, r);
    join_runs(u, r, ends.data() + row_ends[r - first_row], ends.data() + row_ends[r + row_step(u) - first_row]);
  }

  // Links the rows [b0, b1) and joins the pairs that lie inside them, row by row while they are in cache.
  void link_band(const long b0, const long b1) const {
    std::vector<I> ends;
    std::vector<std::size_t> row_ends;
    for (long t = b0; t < b1; ++t) {
      row_ends.push_back(ends.size());
      runs_of(t, ends);
      link_runs(t, ends.data() + row_ends.back());
      for (int k = 1; k < n_used; ++k) {
        long r, earlier;
        pair_rows(used[k], t, r, earlier);
        if (earlier >= b0) join_rows(used[k], r, ends, b0, row_ends);
      }
    }
  }

  // Joins the pairs between the band starting at row b0 and the rows before it.
  void join_border(const long b0, const long b1, const long reach) const {
    const long first = std::max(0L, b0 - reach), last = std::min(b1, b0 + reach);
    std::vector<I> ends;
    std::vector<std::size_t> row_ends;
    for (long t = first; t < last; ++t) {
      row_ends.push_back(ends.size());
      runs_of(t, ends);
    }
    for (long t = b0; t < last; ++t)
      for (int k = 1; k < n_used; ++k) {
        long r, earlier;
        pair_rows(used[k], t, r, earlier);
        if (earlier < b0) join_rows(used[k], r, ends, first, row_ends);
      }
  }
};

// The links of a channel: bands of whole rows (y, z) fixed by the image each join their own pairs,
// then the borders are joined pairwise up a tree of bands, so no two threads touch the same group.
template<typename I>
void link_channel(const channel_links<I> &c, const bool parallel) {
  const long rows = c.H * c.D;
  // Every pair's rows lie in one band or in two neighbouring ones.
  const long reach = c.D > 1 ? c.H + 1 : 1;
  const long band_rows = c.D > 1 ? c.H * std::max(2L, (64 + c.H - 1) / c.H) : 64;
  const long bands = (rows + band_rows - 1) / band_rows;
  lumo::parallel_for((std::uint64_t)bands, parallel && bands >= 2, [&](const std::uint64_t b) {
    c.link_band((long)b * band_rows, std::min(rows, ((long)b + 1) * band_rows));
  });
  // Borders of one row each (2D) are a sliver of the work, not worth the rounds of threads they
  // would take.
  const bool parallel_borders = parallel && bands * reach * 16 > rows;
  for (long span = 1; span < bands; span *= 2) {
    const long borders = (bands - span + 2 * span - 1) / (2 * span);
    lumo::parallel_for((std::uint64_t)borders, parallel_borders && borders >= 2, [&](const std::uint64_t i) {
      const long b = span * (2 * (long)i + 1);
      c.join_border(b * band_rows, std::min(rows, (b + 1) * band_rows), reach);
    });
  }
}

// Numbers the components 0, 1, ... in the order of their roots and calls store(p, number) for every
// voxel. In parallel the links end up as numbers with the top bit set.
template<typename I, typename F>
bool number_channel(I *const link, const std::uint64_t N, const bool parallel, F &&store) {
  if (!parallel || omp_get_max_threads() < 2) {
    // Offsets below p hold numbers already, and p links to one of its own component.
    I k = 0;
    for (std::uint64_t p = 0; p < N; ++p) store(p, link[p] = link[p] == (I)p ? k++ : link[link[p]]);
    return false;
  }
  constexpr I numbered = I(1) << (8 * sizeof(I) - 1);
  constexpr std::uint64_t block = 1 << 16;
  const std::uint64_t blocks = (N + block - 1) / block;
  std::vector<I> first(blocks + 1, 0);
  lumo::parallel_for(blocks, true, [&](const std::uint64_t b) {
    I count = 0;
    for (std::uint64_t p = b * block; p < std::min(N, (b + 1) * block); ++p) count += link[p] == (I)p;
    first[b + 1] = count;
  });
  for (std::uint64_t b = 0; b < blocks; ++b) first[b + 1] += first[b];
  // Roots first, each block its own; then every other voxel follows its links to a numbered one.
  // Links are read and written atomically there, as a chain crosses the other threads' blocks; a
  // value read is a link to the same component or its number, either way the same answer.
  lumo::parallel_for(blocks, true, [&](const std::uint64_t b) {
    I k = first[b];
    for (std::uint64_t p = b * block; p < std::min(N, (b + 1) * block); ++p)
      if (link[p] == (I)p) link[p] = numbered | k++;
  });
  lumo::parallel_for(blocks, true, [&](const std::uint64_t b) {
    for (std::uint64_t p = b * block; p < std::min(N, (b + 1) * block); ++p) {
      I n = __atomic_load_n(link + p, __ATOMIC_RELAXED);
      if (!(n & numbered)) {
        while (!(n & numbered)) n = __atomic_load_n(link + n, __ATOMIC_RELAXED);
        __atomic_store_n(link + p, n, __ATOMIC_RELAXED);
      }
      store(p, n & ~numbered);
    }
  });
  return true;
}

// The numbers of channel v's components, handed to store(p, number); true when the links are left
// as numbers with the top bit set.
template<typename I, typename F>
bool label_channel(const float *const v, I *const link, const long W, const long H, const long D,
                   const bool is_high_connectivity, const float tolerance, const bool parallel, F &&store) {
  int used[13], n_used = 0;
  for (int k = 0; k < 13; ++k) {
    const bool in_use = k < 2 || (k < 4 && is_high_connectivity) || (k == 4 && D > 1) ||
                        (k > 4 && is_high_connectivity && D > 1);
    if (in_use) used[n_used++] = k;
  }
  const channel_links<I> c{v, link, W, H, D, tolerance, used, n_used};
  link_channel(c, parallel);
  return number_channel(link, (std::uint64_t)W * H * D, parallel, store);
}

}  // namespace

template<typename T>
Lumo<unsigned long> Lumo<T>::_get_label(const bool is_high_connectivity, const float tolerance) const {
  if (is_empty()) return Lumo<unsigned long>();
  const std::uint64_t N = (std::uint64_t)_width * _height * _depth;
  Lumo<unsigned long> res(_width, _height, _depth, _spectrum);
  const bool parallel = lumo::is_parallel(N >= 65536);
  for (unsigned int c = 0; c < _spectrum; ++c) {
    unsigned long *const link = res._data + c * N;
    if (label_channel(_data + c * N, link, _width, _height, _depth, is_high_connectivity, tolerance, parallel,
                      [](std::uint64_t, unsigned long) {}))
      lumo::parallel_pass<unsigned long>(N, [=](std::uint64_t begin, std::uint64_t end) {
        for (std::uint64_t p = begin; p < end; ++p) link[p] &= ~(1UL << 63);
      });
  }
  return res;
}

template<typename T>
Lumo<T> &Lumo<T>::_label(const bool is_high_connectivity, const float tolerance) {
  if (is_empty()) return *this;
  const std::uint64_t N = (std::uint64_t)_width * _height * _depth;
  const bool parallel = lumo::is_parallel(N >= 65536);
  T *const data = _data;
  // The links of one channel at a time, 32 bits wide where the offsets allow; the numbers then
  // replace the values, which are read no more.
  auto each_channel = [&](auto *const link) {
    for (unsigned int c = 0; c < _spectrum; ++c) {
      T *const out = data + c * N;
      label_channel(out, link, _width, _height, _depth, is_high_connectivity, tolerance, parallel,
                    [=](std::uint64_t p, std::uint64_t n) { out[p] = (T)n; });
    }
  };
  if (N < (1ULL << 31)) {
    Lumo<unsigned int> links(_width, _height, _depth, 1);
    each_channel(links._data);
  } else {
    Lumo<unsigned long> links(_width, _height, _depth, 1);
    each_channel(links._data);
  }
  return *this;
}

template Lumo<unsigned long> Lumo<float>::_get_label(bool, float) const;
template Lumo<float> &Lumo<float>::_label(bool, float);

}  // namespace lumo_library
