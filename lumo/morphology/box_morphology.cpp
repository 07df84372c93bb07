// Box erosion and dilation: one running minimum or maximum pass per axis, exact on clipped windows.
#include "lumo/lumo.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "lumo/morphology/box_morphology_lanes.h"

namespace lumo_library {
namespace {

using namespace morphology_internal;

// NaN is the neutral value of both: a NaN operand is dropped, so padding with NaN clips a window to
// the line, and a window gives NaN only when it holds nothing else.
struct min_op {
  static float apply(const float a, const float b) { return (b < a || a != a) ? b : a; }
  static constexpr float pad = std::numeric_limits<float>::quiet_NaN();
};
struct max_op {
  static float apply(const float a, const float b) { return (b > a || a != a) ? b : a; }
  static constexpr float pad = std::numeric_limits<float>::quiet_NaN();
};
// Lines of one pass handled side by side, so the running extrema run over contiguous lanes: rows of
// the x pass are gathered by 16, columns of the y and z passes read by 64.
constexpr unsigned int row_lanes = 16, column_lanes = 64;

// Van Herk / Gil-Werman on the line padded with `before` neutral values in front and `after` behind: blocks of
// s = before + after + 1 padded positions, g the running extremum from each block's start, h the
// one to each block's end; the window of p is [p, p + s - 1] padded, so its extremum is
// op(h[p], g[p + s - 1]). Every result is the exact extremum of the clipped window.
template<typename Op, unsigned int box_lanes>
void box_group(float *const data, const std::uint64_t start, const unsigned int lanes, const std::uint64_t lane_step,
               const std::uint64_t length, const std::uint64_t step, const std::uint64_t before,
               const std::uint64_t after, float *const g, float *const h) {
  const std::uint64_t s = before + after + 1, n = length + s - 1;
  const float pad = Op::pad;
  for (std::uint64_t i = 0; i < before; ++i)
    for (unsigned int j = 0; j < box_lanes; ++j) h[i * box_lanes + j] = pad;
  for (std::uint64_t i = 0; i < length; ++i) {
    float *const hi = h + (before + i) * box_lanes;
    const float *const v = data + start + i * step;
    for (unsigned int j = 0; j < lanes; ++j) hi[j] = v[j * lane_step];
    for (unsigned int j = lanes; j < box_lanes; ++j) hi[j] = pad;
  }
  for (std::uint64_t i = before + length; i < n; ++i)
    for (unsigned int j = 0; j < box_lanes; ++j) h[i * box_lanes + j] = pad;
  for (std::uint64_t b = 0; b < n; b += s) {
    const std::uint64_t e = std::min(n, b + s);
    for (unsigned int j = 0; j < box_lanes; ++j) g[b * box_lanes + j] = h[b * box_lanes + j];
    for (std::uint64_t i = b + 1; i < e; ++i) {
      float *const gi = g + i * box_lanes;
      const float *const gp = gi - box_lanes, *const hi = h + i * box_lanes;
      for (unsigned int j = 0; j < box_lanes; ++j) gi[j] = Op::apply(gp[j], hi[j]);
    }
    for (std::uint64_t i = e - 1; i-- > b;) {
      float *const hi = h + i * box_lanes;
      const float *const hn = hi + box_lanes;
      for (unsigned int j = 0; j < box_lanes; ++j) hi[j] = Op::apply(hi[j], hn[j]);
    }
  }
  for (std::uint64_t p = 0; p < length; ++p) {
    const float *const hp = h + p * box_lanes, *const gp = g + (p + s - 1) * box_lanes;
    float *const v = data + start + p * step;
    if (lanes == box_lanes && lane_step == 1) {
      for (unsigned int j = 0; j < box_lanes; ++j) v[j] = Op::apply(hp[j], gp[j]);
    } else {
      for (unsigned int j = 0; j < lanes; ++j) v[j * lane_step] = Op::apply(hp[j], gp[j]);
    }
  }
}

// One pass of size s over lines of `length` values: group k of `groups` starts at start(k) with
// lanes(k) lines lane_step apart. The split is by size alone (the parallel mode is not read): the
// lines are independent, so it never changes a value.
template<typename Op, unsigned int box_lanes, typename Start>
void box_pass_run(float *const data, const std::uint64_t values, const std::uint64_t length, const std::uint64_t step,
                  const unsigned int s, const bool is_dilation, const std::uint64_t groups, const Start &start) {
  // Positions beyond the line take no part, so the window never needs to reach further than it.
  const std::uint64_t before = std::min<std::uint64_t>(is_dilation ? s / 2 : s - s / 2 - 1, length - 1),
                      after = std::min<std::uint64_t>(is_dilation ? s - s / 2 - 1 : s / 2, length - 1);
  const std::uint64_t n = length + before + after;
  const bool parallel = values > 524288 && !omp_in_parallel();
  lumo::parallel_ranges(groups, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    // g and h, each of n positions of box_lanes values (n is at most three line lengths).
    Lumo<float> buffer(box_lanes, (unsigned int)length, (unsigned int)((n + length - 1) / length), 2);
    float *const g = buffer._data, *const h = buffer._data + n * box_lanes;
    for (std::uint64_t k = begin; k < end; ++k) {
      unsigned int lanes;
      std::uint64_t lane_step;
      const std::uint64_t first = start(k, lanes, lane_step);
      box_group<Op, box_lanes>(data, first, lanes, lane_step, length, step, before, after, g, h);
    }
  });
}

template<typename V>
bool has_special(const Lumo<V> &img) {
  if (!std::is_same<V, float>::value) return false;
  std::atomic<bool> found{false};
  const V *const data = img._data;
  lumo::parallel_pass<V>(img.size(), [&found, data](const std::uint64_t begin, const std::uint64_t end) {
    if (any_special(data + begin, end - begin)) found.store(true, std::memory_order_relaxed);
  });
  return found.load();
}

// The window's reach before and after a position, never beyond the line (positions past it take
// no part): erosion [p - (s - s/2 - 1), p + s/2], dilation [p - s/2, p + s - s/2 - 1].
void window_reach(const unsigned int s, const bool is_dilation, const std::uint64_t length, std::uint64_t &before,
                  std::uint64_t &after) {
  before = std::min<std::uint64_t>(is_dilation ? s / 2 : s - s / 2 - 1, length - 1);
  after = std::min<std::uint64_t>(is_dilation ? s - s / 2 - 1 : s / 2, length - 1);
}

// Van Herk / Gil-Werman over `outputs` positions of lines of `lanes` contiguous values, in blocks of
// s padded positions: input(q, to) gives padded position q (n = outputs + s - 1 of them, each asked
// for once, in order), output(p) where position p goes. h holds the extremum from each position to its
// block's end, g the running one from the next block's start, so the window of p, [p, p + s - 1]
// padded, is op(h[p], g[p + s - 1]). Only two blocks of h are held, and output p is written once
// input p + s - 1 is read, so a pass may overwrite its own line.
template<typename V, bool is_dilation, typename Input, typename Output>
void block_extremes(const std::uint64_t lanes, const std::uint64_t outputs, const std::uint64_t s, V *const buffer,
                    const Input &input, const Output &output) {
  const std::uint64_t n = outputs + s - 1;
  V *hcur = buffer, *hnext = buffer + s * lanes, *const g = buffer + 2 * s * lanes;
  // input(q, h) either writes position q into h or returns where it lies.
  auto load = [&](V *const h, const std::uint64_t q) {
    const V *const v = input(q, h);
    if (v != h) std::copy(v, v + lanes, h);
    return h;
  };
  const std::uint64_t first = std::min(s, n);
  for (std::uint64_t i = 0; i < first; ++i) load(hcur + i * lanes, i);
  for (std::uint64_t i = first - 1; i-- > 0;) extremes_into<V, is_dilation>(hcur + i * lanes, hcur + (i + 1) * lanes, lanes);
  for (std::uint64_t b0 = 0; b0 < outputs; b0 += s) {
    std::copy(hcur, hcur + lanes, output(b0));
    const std::uint64_t next = b0 + s;
    if (next >= n) break;
    const std::uint64_t hb = std::min(s, n - next);
    for (std::uint64_t j = 0; j < hb; ++j) {
      const V *const v = load(hnext + j * lanes, next + j);
      if (j == 0) std::copy(v, v + lanes, g);
      else extremes_into<V, is_dilation>(g, v, lanes);
      const std::uint64_t p = b0 + j + 1;
      if (j + 1 < s && p < outputs) extremes_of<V, is_dilation>(output(p), hcur + (j + 1) * lanes, g, lanes);
    }
    for (std::uint64_t i = hb - 1; i-- > 0;)
      extremes_into<V, is_dilation>(hnext + i * lanes, hnext + (i + 1) * lanes, lanes);
    std::swap(hcur, hnext);
  }
}

// One strip of `lanes` values of lines running `step` apart over `length` positions, in place.
template<typename V, bool is_dilation>
void strip_extremes(V *const base, const std::uint64_t lanes, const std::uint64_t length, const std::uint64_t step,
                    const std::uint64_t before, const std::uint64_t after, V *const buffer, const V *const pad_row) {
  block_extremes<V, is_dilation>(
      lanes, length, before + after + 1, buffer,
      [=](const std::uint64_t q, V *) -> const V * {
        return q < before || q - before >= length ? pad_row : base + (q - before) * step;
      },
      [=](const std::uint64_t p) { return base + p * step; });
}

// The passes that lines spread over: y over the rows of each plane, z over the planes of each
// volume, a strip of contiguous values at a time. The strip width keeps the two blocks in cache and
// depends on the window alone.
template<typename V, bool is_dilation>
void strided_pass(Lumo<V> &img, const std::uint64_t lanes_total, const std::uint64_t length, const std::uint64_t step,
                  const std::uint64_t lines_apart, const std::uint64_t line_groups, const unsigned int size) {
  std::uint64_t before, after;
  window_reach(size, is_dilation, length, before, after);
  const std::uint64_t s = before + after + 1;
  const std::uint64_t strip = std::min<std::uint64_t>(
      lanes_total, std::max<std::uint64_t>(64, std::min<std::uint64_t>(2048, 65536 / ((2 * s + 1) * sizeof(V)))));
  const std::uint64_t strips = (lanes_total + strip - 1) / strip, items = strips * line_groups;
  V *const data = img._data;
  const bool parallel = img.size() > 524288 && !omp_in_parallel();
  lumo::parallel_ranges(items, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    std::vector<V> buffer((2 * s + 1) * strip), pad_row(strip, exact_op<V, is_dilation>::pad());
    for (std::uint64_t k = begin; k < end; ++k) {
      const std::uint64_t group = k / strips, first = (k % strips) * strip;
      strip_extremes<V, is_dilation>(data + group * lines_apart + first, std::min(strip, lanes_total - first), length,
                                     step, before, after, buffer.data(), pad_row.data());
    }
  });
}

// The x pass, one row at a time. A float row holding NaN or -0 takes the ordered pass of the NaN
// rule instead; the return says whether any did.
template<typename V, bool is_dilation>
bool row_pass(Lumo<V> &img, const unsigned int size) {
  const std::uint64_t W = img._width, rows = (std::uint64_t)img._height * img._depth * img._spectrum;
  std::uint64_t before, after;
  window_reach(size, is_dilation, W, before, after);
  const std::uint64_t n = W + before + after;
  V *const data = img._data;
  std::atomic<bool> found{false};
  const bool parallel = img.size() > 524288 && !omp_in_parallel();
  lumo::parallel_ranges(rows, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    std::vector<V> buffer(2 * n);
    bool any = false;
    for (std::uint64_t r = begin; r < end; ++r) {
      V *const row = data + r * W;
      if (!any_special(row, W)) {
        row_extremes<V, is_dilation>(row, row, W, before, after, buffer.data(), buffer.data() + n);
        continue;
      }
      any = true;
      if constexpr (std::is_same<V, float>::value) {
        std::vector<float> g(n), h(n);
        if (is_dilation) box_group<max_op, 1>(row, 0, 1, 0, W, 1, before, after, g.data(), h.data());
        else box_group<min_op, 1>(row, 0, 1, 0, W, 1, before, after, g.data(), h.data());
      }
    }
    if (any) found.store(true, std::memory_order_relaxed);
  });
  return found.load();
}

template<typename Op>
void ordered_passes(Lumo<float> &img, const unsigned int sx, const unsigned int sy, const unsigned int sz,
                    const bool is_dilation) {
  float *const data = img._data;
  const std::uint64_t W = img._width, H = img._height, D = img._depth, S = img._spectrum, N = img.size();
  if (sx > 1 && W > 1) {
    // Lanes are consecutive rows of the whole buffer.
    const std::uint64_t rows = H * D * S, groups = (rows + row_lanes - 1) / row_lanes;
    box_pass_run<Op, row_lanes>(data, N, W, 1, sx, is_dilation, groups,
                     [=](const std::uint64_t k, unsigned int &lanes, std::uint64_t &lane_step) {
                       lanes = (unsigned int)std::min<std::uint64_t>(row_lanes, rows - k * row_lanes);
                       lane_step = W;
                       return k * row_lanes * W;
                     });
  }
  const std::uint64_t xgroups = (W + column_lanes - 1) / column_lanes;
  auto columns = [=](const std::uint64_t k, unsigned int &lanes, std::uint64_t &lane_step, const std::uint64_t base) {
    const std::uint64_t xg = k % xgroups;
    lanes = (unsigned int)std::min<std::uint64_t>(column_lanes, W - xg * column_lanes);
    lane_step = 1;
    return base + xg * column_lanes;
  };
  if (sy > 1 && H > 1) {
    // Lanes are consecutive columns of one plane (z, c).
    box_pass_run<Op, column_lanes>(data, N, H, W, sy, is_dilation, xgroups * D * S,
                     [=](const std::uint64_t k, unsigned int &lanes, std::uint64_t &lane_step) {
                       return columns(k, lanes, lane_step, (k / xgroups) * W * H);
                     });
  }
  if (sz > 1 && D > 1) {
    // Lanes are consecutive columns of one row (y, c), lines running across the slices.
    box_pass_run<Op, column_lanes>(data, N, D, W * H, sz, is_dilation, xgroups * H * S,
                     [=](const std::uint64_t k, unsigned int &lanes, std::uint64_t &lane_step) {
                       const std::uint64_t row = k / xgroups, y = row % H, c = row / H;
                       return columns(k, lanes, lane_step, c * W * H * D + y * W);
                     });
  }
}


// Rows [y0, y1) of a plane by the ordered operations of the NaN rule, as the whole plane would get
// them: each row's x pass (ordered where it holds NaN or -0), then the y pass in blocks of s counted
// from the top of the padded column, so every window takes its values in the same order. row(i)
// gives the original row i.
template<typename Op, typename Row>
void ordered_band(float *const plane, const std::uint64_t W, const std::uint64_t H, const std::uint64_t y0,
                  const std::uint64_t y1, const std::uint64_t bx, const std::uint64_t ax, const std::uint64_t by,
                  const std::uint64_t ay, const bool is_dilation, const Row &row) {
  const std::uint64_t s = by + ay + 1, nb = y1 - y0 + s - 1, nx = W + bx + ax;
  std::vector<float> v(nb * W), g(nb * W), gx(nx), hx(nx);
  for (std::uint64_t q = 0; q < nb; ++q) {
    float *const dst = v.data() + q * W;
    const long i = (long)(y0 + q) - (long)by;
    if (i < 0 || i >= (long)H) {
      std::fill(dst, dst + W, Op::pad);
      continue;
    }
    const float *const src = row((std::uint64_t)i);
    std::copy(src, src + W, dst);
    if (any_special(dst, W)) box_group<Op, 1>(dst, 0, 1, 0, W, 1, bx, ax, gx.data(), hx.data());
    else if (is_dilation) row_extremes<float, true>(dst, dst, W, bx, ax, gx.data(), hx.data());
    else row_extremes<float, false>(dst, dst, W, bx, ax, gx.data(), hx.data());
  }
  // Padded position q of the band is y0 + q of the column.
  for (std::uint64_t q = 0; q < nb; ++q) {
    float *const gq = g.data() + q * W;
    const float *const vq = v.data() + q * W;
    if (q == 0 || (y0 + q) % s == 0) std::copy(vq, vq + W, gq);
    else
      for (std::uint64_t x = 0; x < W; ++x) gq[x] = Op::apply(gq[x - W], vq[x]);
  }
  for (std::uint64_t q = nb - 1; q-- > 0;)
    if ((y0 + q + 1) % s) {
      float *const vq = v.data() + q * W;
      for (std::uint64_t x = 0; x < W; ++x) vq[x] = Op::apply(vq[x], vq[x + W]);
    }
  for (std::uint64_t p = 0; p < y1 - y0; ++p) {
    float *const out = plane + (y0 + p) * W;
    const float *const h = v.data() + p * W, *const gp = g.data() + (p + s - 1) * W;
    for (std::uint64_t x = 0; x < W; ++x) out[x] = Op::apply(h[x], gp[x]);
  }
}

// The x and y passes together, a band of rows at a time, each row's x pass feeding the y pass
// straight from the cache: one read and one write of the image instead of two. The rows a band's
// windows take from its neighbours are copied before any band is written. A band whose rows hold
// NaN or -0 takes the ordered operations instead; the return says whether any did. Bands depend on
// the sizes alone.
template<typename V, bool is_dilation>
bool plane_passes(Lumo<V> &img, const unsigned int sx, const unsigned int sy) {
  const std::uint64_t W = img._width, H = img._height, planes = (std::uint64_t)img._depth * img._spectrum;
  std::uint64_t bx, ax, by, ay;
  window_reach(sx, is_dilation, W, bx, ax);
  window_reach(sy, is_dilation, H, by, ay);
  const std::uint64_t s = by + ay + 1, halo = by + ay, band = std::max<std::uint64_t>(64, 8 * halo),
                      bands = (H + band - 1) / band, items = planes * bands;
  V *const data = img._data;
  Lumo<V> halos((unsigned int)W, (unsigned int)halo, (unsigned int)items);
  std::vector<char> special(items, 0);
  const bool parallel = img.size() > 524288 && !omp_in_parallel();
  // Halo row r of band k: rows y0 - by .. y0 - 1 above it, then y1 .. y1 + ay - 1 below.
  auto halo_source = [&](const std::uint64_t y0, const std::uint64_t y1, const std::uint64_t r) -> long {
    return r < by ? (long)y0 - (long)by + (long)r : (long)(y1 + r - by);
  };
  lumo::parallel_ranges(items, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    for (std::uint64_t k = begin; k < end; ++k) {
      const std::uint64_t y0 = (k % bands) * band, y1 = std::min(H, y0 + band);
      const V *const plane = data + (k / bands) * W * H;
      for (std::uint64_t r = 0; r < halo; ++r) {
        const long i = halo_source(y0, y1, r);
        if (i < 0 || i >= (long)H) continue;
        std::copy(plane + i * W, plane + (i + 1) * W, halos._data + (k * halo + r) * W);
        if (any_special(plane + i * W, W)) special[k] = 1;
      }
    }
  });
  std::atomic<bool> found{false};
  lumo::parallel_ranges(items, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    const std::uint64_t nx = W + bx + ax;
    std::vector<V> column((2 * s + 1) * W), xa(nx), xb(nx), pad_row(W, exact_op<V, is_dilation>::pad());
    for (std::uint64_t k = begin; k < end; ++k) {
      const std::uint64_t y0 = (k % bands) * band, y1 = std::min(H, y0 + band);
      V *const plane = data + (k / bands) * W * H;
      const V *const band_halo = halos._data + k * halo * W;
      auto row = [&](const std::uint64_t i) -> const V * {
        if (i >= y0 && i < y1) return plane + i * W;
        return band_halo + (i < y0 ? i + by - y0 : by + i - y1) * W;
      };
      if (special[k] || any_special(plane + y0 * W, (y1 - y0) * W)) {
        found.store(true, std::memory_order_relaxed);
        if constexpr (std::is_same<V, float>::value) {
          if (is_dilation) ordered_band<max_op>(plane, W, H, y0, y1, bx, ax, by, ay, true, row);
          else ordered_band<min_op>(plane, W, H, y0, y1, bx, ax, by, ay, false, row);
        }
        continue;
      }
      block_extremes<V, is_dilation>(
          W, y1 - y0, s, column.data(),
          [&](const std::uint64_t q, V *const to) -> const V * {
            const long i = (long)(y0 + q) - (long)by;
            if (i < 0 || i >= (long)H) return pad_row.data();
            row_extremes<V, is_dilation>(row((std::uint64_t)i), to, W, bx, ax, xa.data(), xb.data());
            return to;
          },
          [&](const std::uint64_t p) { return plane + (y0 + p) * W; });
    }
  });
  return found.load();
}

template<typename V, bool is_dilation>
void box_passes(Lumo<V> &img, const unsigned int sx, const unsigned int sy, const unsigned int sz) {
  const std::uint64_t W = img._width, H = img._height, D = img._depth, S = img._spectrum;
  const bool along_x = sx > 1 && W > 1, along_y = sy > 1 && H > 1;
  bool special;
  if (along_x && along_y) special = plane_passes<V, is_dilation>(img, sx, sy);
  else if (along_x) special = row_pass<V, is_dilation>(img, sx);
  else special = has_special(img);
  const unsigned int sy_left = along_x && along_y ? 1 : sy;
  if (special) {
    // The extremes of the x and y passes are values of the image, so it holds no NaN or -0 only if
    // the input held none.
    if constexpr (std::is_same<V, float>::value) {
      if (is_dilation) ordered_passes<max_op>(img, 1, sy_left, sz, true);
      else ordered_passes<min_op>(img, 1, sy_left, sz, false);
    }
    return;
  }
  if (sy_left > 1 && H > 1) strided_pass<V, is_dilation>(img, W, H, W, W * H, D * S, sy_left);
  if (sz > 1 && D > 1) strided_pass<V, is_dilation>(img, W * H, D, W * H, W * H * D, S, sz);
}

}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::_box_morphology(const unsigned int size_x, const unsigned int size_y, const unsigned int size_z,
                                  const bool is_dilation) {
  if (is_empty() || (size_x <= 1 && size_y <= 1 && size_z <= 1)) return *this;
  if (is_dilation) box_passes<T, true>(*this, size_x, size_y, size_z);
  else box_passes<T, false>(*this, size_x, size_y, size_z);
  return *this;
}

template Lumo<float> &Lumo<float>::_box_morphology(unsigned int, unsigned int, unsigned int, bool);

}  // namespace lumo_library
