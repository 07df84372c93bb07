// Box erosion and dilation: one running minimum or maximum pass per axis, exact on clipped windows.
#include "lumo/lumo.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace lumo_library {
namespace {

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
// The same on images without NaN, padded with the infinity that never wins: one instruction each.
struct plain_min_op {
  static float apply(const float a, const float b) { return b < a ? b : a; }
  static constexpr float pad = std::numeric_limits<float>::infinity();
};
struct plain_max_op {
  static float apply(const float a, const float b) { return b > a ? b : a; }
  static constexpr float pad = -std::numeric_limits<float>::infinity();
};

bool has_nan(const Lumo<float> &img) {
  std::atomic<bool> found{false};
  const float *const data = img._data;
  lumo::parallel_pass<float>(img.size(), [&found, data](const std::uint64_t begin, const std::uint64_t end) {
    bool any = false;
    for (std::uint64_t i = begin; i < end; ++i) any |= data[i] != data[i];
    if (any) found.store(true, std::memory_order_relaxed);
  });
  return found.load();
}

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

template<typename Op>
void box_morphology_passes(Lumo<float> &img, const unsigned int sx, const unsigned int sy, const unsigned int sz,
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

}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::_box_morphology(const unsigned int size_x, const unsigned int size_y, const unsigned int size_z,
                                  const bool is_dilation) {
  if (is_empty() || (size_x <= 1 && size_y <= 1 && size_z <= 1)) return *this;
  const bool with_nan = has_nan(*this);
  if (is_dilation) {
    if (with_nan) box_morphology_passes<max_op>(*this, size_x, size_y, size_z, true);
    else box_morphology_passes<plain_max_op>(*this, size_x, size_y, size_z, true);
  } else {
    if (with_nan) box_morphology_passes<min_op>(*this, size_x, size_y, size_z, false);
    else box_morphology_passes<plain_min_op>(*this, size_x, size_y, size_z, false);
  }
  return *this;
}

template Lumo<float> &Lumo<float>::_box_morphology(unsigned int, unsigned int, unsigned int, bool);

}  // namespace lumo_library
