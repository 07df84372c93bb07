// Evaluation of the main code over runs of consecutive points: the program built from the
// records (with the check that the code carries nothing from point to point), the lane kernels
// of the opcodes, and the per-thread runner.
#include "lumo/lumo.h"

#include <algorithm>
#include <functional>
#include <cstdint>
#include <type_traits>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "lumo/core/cpu_features.h"
#include "lumo/math/math_access.h"
#include "lumo/math/math_functions.h"
#include "lumo/math/math_lanes.h"
#include "lumo/math/math_reduce.h"

namespace lumo_library {
namespace math {

using namespace access;

bool use_lanes = true;

namespace {
const unsigned int L = lane_program::lanes;

// The loops of the arithmetic kernels also run compiled for AVX-512 (x86-64-v4) or AVX2 where
// the processor has them: the same IEEE operations (the engine builds without fused
// multiply-adds), on more values at once. The kernels themselves are not cloned: programs are
// built by comparing their addresses. Not under ThreadSanitizer: it instruments the clones' resolvers, which run
// before its runtime.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define LUMO_LANE_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define LUMO_LANE_CLONES
#endif

// Image values as doubles, and the whole numbers from x0.
LUMO_LANE_CLONES void widen(const float *const p, double *const r, const unsigned int n) {
  for (unsigned int j = 0; j < n; ++j) r[j] = p[j];
}
// The same for a run of a row read from memory: the next runs' values are asked for now (the
// reads of a fill go through several rows at once, which the processor's own prefetch follows
// less well). Prefetches never fault, past the row's end included.
void widen_streaming(const float *const p, double *const r, const unsigned int n) {
  for (unsigned int j = 0; j < n; j += 16) __builtin_prefetch(p + 2 * lane_program::lanes + j);
  widen(p, r, n);
}
LUMO_LANE_CLONES void count_from(const double x0, const double *const offsets, double *const x,
                                 const unsigned int n) {
  for (unsigned int j = 0; j < n; ++j) x[j] = x0 + offsets[j];
}
typedef mparser::mp_func mp_func;
typedef void (*kernel_fn)(const lane_op &, lane_runner &, unsigned int);

//------------------------------------------------------------------
// Kernels: each computes what its opcode computes, for every point of the run.
//------------------------------------------------------------------
template<double (*F)(double)>
LUMO_LANE_CLONES void k_unary_loop(const lane_op &op, lane_runner &rr, const unsigned int n) {
  double *const r = rr.lane(op.r);
  const double *const a = rr.lane(op.a[0]);
  for (unsigned int j = 0; j < n; ++j) r[j] = F(a[j]);
}

template<double (*F)(double)>
void k_unary(const lane_op &op, lane_runner &rr, const unsigned int n) { k_unary_loop<F>(op, rr, n); }

// Copies (vector literals, copies of vectors) are block moves.
template<>
void k_unary<&fn::copy>(const lane_op &op, lane_runner &rr, const unsigned int n) {
  double *const r = rr.lane(op.r);
  const double *const a = rr.lane(op.a[0]);
  if (r != a) std::memcpy(r, a, sizeof(double) * n);
}

// An operand the same for the whole run (a row value, a constant) is read once, not per point:
// the loop then loads one array instead of two or three.
template<double (*F)(double, double)>
LUMO_LANE_CLONES void k_binary_loop(const lane_op &op, lane_runner &rr, const unsigned int n) {
  double *const r = rr.lane(op.r);
  const double *const a = rr.lane(op.a[0]), *const b = rr.lane(op.a[1]);
  if (op.uniform[1]) {
    const double B = b[0];
    for (unsigned int j = 0; j < n; ++j) r[j] = F(a[j], B);
  } else if (op.uniform[0]) {
    const double A = a[0];
    for (unsigned int j = 0; j < n; ++j) r[j] = F(A, b[j]);
  } else {
    for (unsigned int j = 0; j < n; ++j) r[j] = F(a[j], b[j]);
  }
}

template<double (*F)(double, double)>
void k_binary(const lane_op &op, lane_runner &rr, const unsigned int n) { k_binary_loop<F>(op, rr, n); }

template<double (*F)(double, double, double)>
LUMO_LANE_CLONES void k_ternary_loop(const lane_op &op, lane_runner &rr, const unsigned int n) {
  double *const r = rr.lane(op.r);
  const double *const a = rr.lane(op.a[0]), *const b = rr.lane(op.a[1]), *const c = rr.lane(op.a[2]);
  if (op.uniform[1] && op.uniform[2]) {
    const double B = b[0], C = c[0];
    for (unsigned int j = 0; j < n; ++j) r[j] = F(a[j], B, C);
  } else {
    for (unsigned int j = 0; j < n; ++j) r[j] = F(a[j], b[j], c[j]);
  }
}

template<double (*F)(double, double, double)>
void k_ternary(const lane_op &op, lane_runner &rr, const unsigned int n) { k_ternary_loop<F>(op, rr, n); }

// a / b with b a fixed power of two: the product with its reciprocal is the same correctly
// rounded quotient.
LUMO_LANE_CLONES void k_div_exact_loop(const lane_op &op, lane_runner &rr, const unsigned int n) {
  double *const r = rr.lane(op.r);
  const double *const a = rr.lane(op.a[0]);
  double inv;
  std::memcpy(&inv, &op.count, sizeof(inv));
  for (unsigned int j = 0; j < n; ++j) r[j] = a[j] * inv;
}
void k_div_exact(const lane_op &op, lane_runner &rr, const unsigned int n) { k_div_exact_loop(op, rr, n); }

// The value of the branch each point takes: both branches have run for the whole run.
LUMO_LANE_CLONES void k_select_loop(const lane_op &op, lane_runner &rr, const unsigned int n) {
  double *const r = rr.lane(op.r);
  const double *const cond = rr.lane(op.a[0]), *const a = rr.lane(op.a[1]), *const b = rr.lane(op.a[2]);
  for (unsigned int j = 0; j < n; ++j) r[j] = cond[j] != 0 ? a[j] : b[j];
}
void k_select(const lane_op &op, lane_runner &rr, const unsigned int n) { k_select_loop(op, rr, n); }
void k_or(const lane_op &op, lane_runner &rr, const unsigned int n) {
  double *const r = rr.lane(op.r);
  const double *const a = rr.lane(op.a[0]), *const b = rr.lane(op.a[1]);
  for (unsigned int j = 0; j < n; ++j) r[j] = a[j] != 0 || b[j] != 0 ? 1.0 : 0.0;
}
void k_and(const lane_op &op, lane_runner &rr, const unsigned int n) {
  double *const r = rr.lane(op.r);
  const double *const a = rr.lane(op.a[0]), *const b = rr.lane(op.a[1]);
  for (unsigned int j = 0; j < n; ++j) r[j] = a[j] != 0 && b[j] != 0 ? 1.0 : 0.0;
}

void k_nan(const lane_op &op, lane_runner &rr, const unsigned int n) {
  double *const r = rr.lane(op.r);
  for (unsigned int j = 0; j < n; ++j) r[j] = nan_value;
}

void k_value(const lane_op &op, lane_runner &rr, const unsigned int n) {
  double *const r = rr.lane(op.r);
  double v;
  std::memcpy(&v, &op.count, sizeof(v));
  for (unsigned int j = 0; j < n; ++j) r[j] = v;
}

// The values of the operands at point j of a run.
struct lane_point {
  const double *const *lanes;
  unsigned int j;
  unsigned long n;
  double operator[](const unsigned long k) const { return lanes[k][j]; }
};

// The lane arrays of an operation's operands, on the stack for up to 16.
struct operand_lanes {
  const double *stack[16];
  std::vector<const double *> heap;
  const double **p;
  operand_lanes(const operand_lanes &) = delete;
  operand_lanes(const lane_op &op, lane_runner &rr) : p(stack) {
    if (op.a.size() > 16) {
      heap.resize(op.a.size());
      p = heap.data();
    }
    for (std::size_t k = 0; k < op.a.size(); ++k) p[k] = rr.lane(op.a[k]);
  }
};

// A reduction of the operands at each point (the record's literal, normp's exponent, in op.count).
template<typename F>
void k_reduce(const lane_op &op, lane_runner &rr, const unsigned int n) {
  double *const r = rr.lane(op.r);
  const operand_lanes lanes(op, rr);
  for (unsigned int j = 0; j < n; ++j) r[j] = F::of(lane_point{lanes.p, j, op.a.size()}, op.count);
}

// Runs of points are reduced block by block: a block's partial results stay in registers while
// the operands are read, each value in the order of the point-by-point evaluation.
const unsigned int reduce_block = 16;

// min and max of full blocks over the operands: the compiler leaves these selections scalar.
// MINPD(a, r) is a < r ? a : r and MAXPD(a, r) is a > r ? a : r, the steps of min and max
// (signed zeros and NaN included).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LUMO_LANE_SELECT_BLOCKS 1
template<bool is_max>
__attribute__((target("avx"))) void select_blocks_avx(const double *const *const p, const std::size_t m,
                                                     double *const r, const unsigned int blocks) {
  for (unsigned int b = 0; b < blocks; ++b) {
    const unsigned int j0 = b * reduce_block;
    __m256d acc[reduce_block / 4];
    for (unsigned int q = 0; q < reduce_block / 4; ++q) acc[q] = _mm256_loadu_pd(p[0] + j0 + 4 * q);
    for (std::size_t k = 1; k < m; ++k)
      for (unsigned int q = 0; q < reduce_block / 4; ++q) {
        const __m256d a = _mm256_loadu_pd(p[k] + j0 + 4 * q);
        acc[q] = is_max ? _mm256_max_pd(a, acc[q]) : _mm256_min_pd(a, acc[q]);
      }
    for (unsigned int q = 0; q < reduce_block / 4; ++q) _mm256_storeu_pd(r + j0 + 4 * q, acc[q]);
  }
}
// The full blocks of a run of min or max, done here where the processor has AVX; 0 for the
// other reductions and processors (their blocks go the general way).
template<typename F>
unsigned int select_blocks(const double *const *const p, const std::size_t m, double *const r, const unsigned int n) {
  constexpr bool is_min = std::is_same<F, reduce::min_f>::value, is_max = std::is_same<F, reduce::max_f>::value;
  if constexpr (is_min || is_max) {
    if (!cpu::has_avx()) return 0;
    const unsigned int blocks = n / reduce_block;
    select_blocks_avx<is_max>(p, m, r, blocks);
    return blocks * reduce_block;
  }
  return 0;
}
#endif

// The same for the reductions that go value by value.
template<typename F>
LUMO_LANE_CLONES void k_reduce_steps_loop(const lane_op &op, lane_runner &rr, const unsigned int n) {
  double *const r = rr.lane(op.r);
  const std::size_t m = op.a.size();
  const operand_lanes lanes(op, rr);
  auto block = [&](const unsigned int j0, const unsigned int b) {
    double acc[reduce_block];
    const double *const a0 = lanes.p[0] + j0;
    for (unsigned int j = 0; j < b; ++j) acc[j] = F::first(a0[j]);
    for (std::size_t k = 1; k < m; ++k) {
      const double *const a = lanes.p[k] + j0;
      for (unsigned int j = 0; j < b; ++j) acc[j] = F::next(acc[j], a[j]);
    }
    for (unsigned int j = 0; j < b; ++j) r[j0 + j] = F::last(acc[j], m);
  };
  unsigned int j0 = 0;
#ifdef LUMO_LANE_SELECT_BLOCKS
  j0 = select_blocks<F>(lanes.p, m, r, n);
#endif
  for (; j0 + reduce_block <= n; j0 += reduce_block) block(j0, reduce_block);
  if (j0 < n) block(j0, n - j0);
}

template<typename F>
void k_reduce_steps(const lane_op &op, lane_runner &rr, const unsigned int n) {
  k_reduce_steps_loop<F>(op, rr, n);
}

// The median of 3, 5, 7 or 9 operands by the network of math_reduce.h, on copies of their lanes.
LUMO_LANE_CLONES void k_median_network_loop(const lane_op &op, lane_runner &rr, const unsigned int n) {
  const reduce::network &k = *reduce::median_network(op.a.size());
  alignas(64) double v[9][lane_program::lanes];
  for (unsigned int i = 0; i < k.n; ++i) std::memcpy(v[i], rr.lane(op.a[i]), sizeof(double) * n);
  for (unsigned int p = 0; p < k.count; ++p) {
    double *const a = v[k.pairs[p][0]], *const b = v[k.pairs[p][1]];
    for (unsigned int j = 0; j < n; ++j) {
      const double x = a[j], y = b[j];
      a[j] = y < x ? y : x;
      b[j] = y < x ? x : y;
    }
  }
  std::memcpy(rr.lane(op.r), v[k.middle], sizeof(double) * n);
}
void k_median_network(const lane_op &op, lane_runner &rr, const unsigned int n) {
  k_median_network_loop(op, rr, n);
}

// The sum of the products of the operands taken two by two, from 0 and in order (dot products
// and each value of a matrix product).
LUMO_LANE_CLONES void k_dot_loop(const lane_op &op, lane_runner &rr, const unsigned int n) {
  double *const r = rr.lane(op.r);
  if (op.a.size() < 2) {
    for (unsigned int j = 0; j < n; ++j) r[j] = 0;
    return;
  }
  const std::size_t m = op.a.size();
  const operand_lanes lanes(op, rr);
  auto block = [&](const unsigned int j0, const unsigned int b) {
    double acc[reduce_block];
    // 0 + a*b, not a*b: a product of -0 gives +0, as the sum from 0 does.
    const double *const a0 = lanes.p[0] + j0, *const b0 = lanes.p[1] + j0;
    for (unsigned int j = 0; j < b; ++j) acc[j] = 0.0 + a0[j] * b0[j];
    for (std::size_t t = 2; t + 1 < m; t += 2) {
      const double *const a = lanes.p[t] + j0, *const bt = lanes.p[t + 1] + j0;
      for (unsigned int j = 0; j < b; ++j) acc[j] += a[j] * bt[j];
    }
    for (unsigned int j = 0; j < b; ++j) r[j0 + j] = acc[j];
  };
  unsigned int j0 = 0;
  for (; j0 + reduce_block <= n; j0 += reduce_block) block(j0, reduce_block);
  if (j0 < n) block(j0, n - j0);
}

void k_dot(const lane_op &op, lane_runner &rr, const unsigned int n) { k_dot_loop(op, rr, n); }

// The same for 1 to 4 products whose one side is the same for the whole run (a matrix's
// coefficients times a vector): those values are read once per run, the other side per point.
template<unsigned int P, bool is_first_uniform>
LUMO_LANE_CLONES void k_dot_uniform_loop(const lane_op &op, lane_runner &rr, const unsigned int n) {
  double *const r = rr.lane(op.r);
  double c[P];
  const double *v[P];
  for (unsigned int t = 0; t < P; ++t) {
    c[t] = rr.lane(op.a[2 * t + (is_first_uniform ? 0 : 1)])[0];
    v[t] = rr.lane(op.a[2 * t + (is_first_uniform ? 1 : 0)]);
  }
  auto product = [&](const unsigned int t, const unsigned int j) {
    return is_first_uniform ? c[t] * v[t][j] : v[t][j] * c[t];
  };
  for (unsigned int j = 0; j < n; ++j) {
    double acc = 0.0 + product(0, j);
    if (P > 1) acc += product(1, j);
    if (P > 2) acc += product(2, j);
    if (P > 3) acc += product(3, j);
    r[j] = acc;
  }
}

template<unsigned int P, bool is_first_uniform>
void k_dot_uniform(const lane_op &op, lane_runner &rr, const unsigned int n) {
  k_dot_uniform_loop<P, is_first_uniform>(op, rr, n);
}

template<bool is_first_uniform>
kernel_fn dot_uniform_kernel(const std::size_t pairs) {
  switch (pairs) {
    case 1: return &k_dot_uniform<1, is_first_uniform>;
    case 2: return &k_dot_uniform<2, is_first_uniform>;
    case 3: return &k_dot_uniform<3, is_first_uniform>;
    case 4: return &k_dot_uniform<4, is_first_uniform>;
    default: return &k_dot;
  }
}

// A vector element at a computed index: the lane arrays of the n elements follow op.a[1].
void k_vector_off(const lane_op &op, lane_runner &rr, const unsigned int n);
void k_vector_set_off(const lane_op &op, lane_runner &rr, const unsigned int n);

//------------------------------------------------------------------
// Image reads.
//------------------------------------------------------------------
inline std::uint64_t plane_offset(const image &img, const int y, const int z, const int c) {
  return (std::uint64_t)img._width * (y + (std::uint64_t)img._height * (z + (std::uint64_t)img._depth * c));
}

// Values of one row of the image at the run's whole coordinates x_of(j); outside points by
// `outside`. With consecutive coordinates the points inside are one contiguous run of the row,
// read as one block whatever the points before or after it (the ends of a row); x_of then is
// called for the first point and the points outside only.
template<typename X, typename Outside>
inline void read_row(const float *const row, const std::int64_t W, X &&x_of, double *const r, const unsigned int n,
                     const bool is_consecutive, Outside &&outside) {
  if (is_consecutive && n) {
    const std::int64_t ix0 = to_int32(x_of(0)), N = n;
    const std::int64_t lo = std::min(N, std::max<std::int64_t>(0, -ix0)), hi = std::max(lo, std::min(N, W - ix0));
    for (std::int64_t j = 0; j < lo; ++j) r[j] = outside((unsigned int)j);
    if (hi > lo) widen_streaming(row + ix0 + lo, r + lo, (unsigned int)(hi - lo));
    for (std::int64_t j = hi; j < N; ++j) r[j] = outside((unsigned int)j);
    return;
  }
  for (unsigned int j = 0; j < n; ++j) {
    const int ix = to_int32(x_of(j));
    r[j] = ix >= 0 && ix < W ? (double)row[ix] : outside(j);
  }
}

// A read outside the row's width, inside the row (row-local programs): the boundary rules in x.
inline double read_row_x(const float *const row, const std::int64_t W, const std::int64_t ix, const double bnd) {
  switch (to_int32(bnd)) {
    case 2: return row[mod(ix, W)];
    case 3: return row[mirror(ix, W)];
    case 1: return row[clamp(ix, W)];
    default: return 0;
  }
}

void k_i(const lane_op &op, lane_runner &rr, const unsigned int n) {
  const image &img = rr.input();
  if (rr.row()) {
    const double *const x = rr.lane(op.a[0]);
    read_row(rr.row(), img._width, [x](unsigned int j) { return x[j]; }, rr.lane(op.r), n, op.is_consecutive,
             [](unsigned int) { return 0.0; });
    return;
  }
  double *const r = rr.lane(op.r);
  const double *const x = rr.lane(op.a[0]), *const y = rr.lane(op.a[1]), *const z = rr.lane(op.a[2]),
               *const c = rr.lane(op.a[3]);
  const int iy = to_int32(y[0]), iz = to_int32(z[0]), ic = to_int32(c[0]);
  if (op.uniform[1] && op.uniform[2] && op.uniform[3]) {
    if ((unsigned int)iy < img._height && (unsigned int)iz < img._depth && (unsigned int)ic < img._spectrum) {
      read_row(img._data + plane_offset(img, iy, iz, ic), img._width, [x](unsigned int j) { return x[j]; }, r, n,
               op.is_consecutive, [](unsigned int) { return 0.0; });
    } else {
      for (unsigned int j = 0; j < n; ++j) r[j] = 0;
    }
    return;
  }
  for (unsigned int j = 0; j < n; ++j) {
    const int ix = to_int32(x[j]), jy = to_int32(y[j]), jz = to_int32(z[j]), jc = to_int32(c[j]);
    r[j] = (unsigned int)ix < img._width && (unsigned int)jy < img._height && (unsigned int)jz < img._depth &&
                   (unsigned int)jc < img._spectrum
               ? img._data[ix + plane_offset(img, jy, jz, jc)]
               : 0.0;
  }
}

// The lane array of operand k, or null for an operand the record's form does not have (the
// coordinates of the current point, which only the relative reads take).
inline const double *operand(const lane_op &op, lane_runner &rr, const std::size_t k) {
  return k < op.a.size() ? rr.lane(op.a[k]) : nullptr;
}

// Reads at (x, y, z, c) plus the current point's coordinates for the relative form.
template<bool is_relative>
void k_xyzc(const lane_op &op, lane_runner &rr, const unsigned int n) {
  const image &img = rr.input();
  double *const r = rr.lane(op.r);
  const double *const x = rr.lane(op.a[0]), *const y = rr.lane(op.a[1]), *const z = rr.lane(op.a[2]),
               *const c = rr.lane(op.a[3]), *const interp = rr.lane(op.a[4]), *const bnd = rr.lane(op.a[5]);
  const double *const cx = operand(op, rr, 6), *const cy = operand(op, rr, 7);
  const double *const cz = is_relative ? rr.values(mparser::slot_z) : nullptr,
               *const cc = is_relative ? rr.values(mparser::slot_c) : nullptr;
  // One row for the whole run: whole coordinates inside take the row's values directly.
  const bool is_row = op.uniform[1] && op.uniform[2] && op.uniform[3] && op.uniform[4] && interp[0] == 0 &&
                      (!is_relative || op.uniform[7]);
  // The x of each point (relative reads: plus the current point's).
  auto x_of = [&](const unsigned int j) { return is_relative ? cx[j] + x[j] : x[j]; };
  if (rr.row()) {
    // Row-local: the whole read lies in the current row, whose values the runner holds.
    const float *const row = rr.row();
    const std::int64_t W = img._width;
    read_row(row, W, x_of, r, n, op.is_consecutive,
             [&](unsigned int j) { return read_row_x(row, W, to_int32(x_of(j)), bnd[j]); });
    return;
  }
  if (is_row && img._data) {
    const double Y = is_relative ? cy[0] + y[0] : y[0], Z = is_relative ? cz[0] + z[0] : z[0],
                 C = is_relative ? cc[0] + c[0] : c[0];
    const int iy = to_int32(Y), iz = to_int32(Z), ic = to_int32(C);
    if ((unsigned int)iy < img._height && (unsigned int)iz < img._depth && (unsigned int)ic < img._spectrum) {
      const float *const row = img._data + plane_offset(img, iy, iz, ic);
      read_row(row, img._width, x_of, r, n, op.is_consecutive,
               [&](unsigned int j) { return read_scalar(img, x_of(j), Y, Z, C, 0, bnd[j]); });
      return;
    }
  }
  for (unsigned int j = 0; j < n; ++j) {
    if (is_relative)
      r[j] = read_scalar(img, cx[j] + x[j], cy[j] + y[j], cz[j] + z[j], cc[j] + c[j], interp[j], bnd[j]);
    else
      r[j] = read_scalar(img, x[j], y[j], z[j], c[j], interp[j], bnd[j]);
  }
}

template<bool is_relative>
void k_off(const lane_op &op, lane_runner &rr, const unsigned int n) {
  const image &img = rr.input();
  double *const r = rr.lane(op.r);
  const double *const off = rr.lane(op.a[0]), *const bnd = rr.lane(op.a[1]);
  const double *const cx = operand(op, rr, 2), *const cy = operand(op, rr, 3), *const cz = operand(op, rr, 4),
               *const cc = operand(op, rr, 5);
  for (unsigned int j = 0; j < n; ++j) {
    std::int64_t o = to_int64(off[j]);
    if (is_relative)
      o = add64(offset_of(img, to_int32(cx[j]), to_int32(cy[j]), to_int32(cz[j]), to_int32(cc[j])), o);
    r[j] = read_offset(img, o, bnd[j]);
  }
}

// Vector reads: computed per point into a buffer, then spread over the element lanes.
void k_vector_read(const lane_op &op, lane_runner &rr, const unsigned int n);

//------------------------------------------------------------------
// The opcodes that lanes can run, and how each reads and writes its slots.
//------------------------------------------------------------------
enum op_kind {
  kind_unary, kind_binary, kind_ternary, kind_self1, kind_self2, kind_vector_copy, kind_vector_init,
  kind_string_init, kind_vector_off, kind_vector_set_off, kind_map_v, kind_map_vv, kind_map_vs, kind_map_sv,
  kind_map_vss, kind_self_map_s, kind_self_map_v, kind_i, kind_ixyzc, kind_jxyzc, kind_ioff, kind_joff,
  kind_Ixyz, kind_Jxyz, kind_Ioff, kind_Joff, kind_reduce, kind_dot, kind_matrix_mul
};

struct lane_entry {
  mp_func op;
  op_kind kind;
  kernel_fn kernel;
  kernel_fn by_value;  // reductions that go one value at a time: their pass per operand
};

// The pass per operand of a reduction whose type gives first/next/last, else none.
template<typename F, typename = void>
struct by_value_kernel {
  static constexpr kernel_fn value = nullptr;
};
template<typename F>
struct by_value_kernel<F, std::void_t<decltype(&F::first)>> {
  static constexpr kernel_fn value = &k_reduce_steps<F>;
};

// The lane table, derived from the opcode table's lanes column: an elementwise opcode takes the
// kernel of its function, the others the kernel their kind gives in expand().
#define LUMO_LANE_none(name, f)
#define LUMO_LANE_branch(name, f)
#define LUMO_LANE_unary(name, f) {&mparser::mp_##name, kind_unary, &k_unary<&fn::f>, nullptr},
#define LUMO_LANE_binary(name, f) {&mparser::mp_##name, kind_binary, &k_binary<&fn::f>, nullptr},
#define LUMO_LANE_ternary(name, f) {&mparser::mp_##name, kind_ternary, &k_ternary<&fn::f>, nullptr},
#define LUMO_LANE_self1(name, f) {&mparser::mp_##name, kind_self1, &k_unary<&fn::f>, nullptr},
#define LUMO_LANE_self2(name, f) {&mparser::mp_##name, kind_self2, &k_binary<&fn::f>, nullptr},
#define LUMO_LANE_OWN_(name, kind) {&mparser::mp_##name, kind, nullptr, nullptr},
#define LUMO_LANE_vector_copy(name, f) LUMO_LANE_OWN_(name, kind_vector_copy)
#define LUMO_LANE_vector_init(name, f) LUMO_LANE_OWN_(name, kind_vector_init)
#define LUMO_LANE_string_init(name, f) LUMO_LANE_OWN_(name, kind_string_init)
#define LUMO_LANE_vector_off(name, f) LUMO_LANE_OWN_(name, kind_vector_off)
#define LUMO_LANE_vector_set_off(name, f) LUMO_LANE_OWN_(name, kind_vector_set_off)
#define LUMO_LANE_map_v(name, f) LUMO_LANE_OWN_(name, kind_map_v)
#define LUMO_LANE_map_vv(name, f) LUMO_LANE_OWN_(name, kind_map_vv)
#define LUMO_LANE_map_vs(name, f) LUMO_LANE_OWN_(name, kind_map_vs)
#define LUMO_LANE_map_sv(name, f) LUMO_LANE_OWN_(name, kind_map_sv)
#define LUMO_LANE_map_vss(name, f) LUMO_LANE_OWN_(name, kind_map_vss)
#define LUMO_LANE_self_map_s(name, f) LUMO_LANE_OWN_(name, kind_self_map_s)
#define LUMO_LANE_self_map_v(name, f) LUMO_LANE_OWN_(name, kind_self_map_v)
#define LUMO_LANE_i(name, f) LUMO_LANE_OWN_(name, kind_i)
#define LUMO_LANE_ixyzc(name, f) LUMO_LANE_OWN_(name, kind_ixyzc)
#define LUMO_LANE_jxyzc(name, f) LUMO_LANE_OWN_(name, kind_jxyzc)
#define LUMO_LANE_ioff(name, f) LUMO_LANE_OWN_(name, kind_ioff)
#define LUMO_LANE_joff(name, f) LUMO_LANE_OWN_(name, kind_joff)
#define LUMO_LANE_Ixyz(name, f) LUMO_LANE_OWN_(name, kind_Ixyz)
#define LUMO_LANE_Jxyz(name, f) LUMO_LANE_OWN_(name, kind_Jxyz)
#define LUMO_LANE_Ioff(name, f) LUMO_LANE_OWN_(name, kind_Ioff)
#define LUMO_LANE_Joff(name, f) LUMO_LANE_OWN_(name, kind_Joff)
#define LUMO_LANE_reduce(name, f) \
  {&mparser::mp_##name, kind_reduce, &k_reduce<reduce::f##_f>, by_value_kernel<reduce::f##_f>::value},
#define LUMO_LANE_dot(name, f) {&mparser::mp_##name, kind_dot, &k_dot, nullptr},
#define LUMO_LANE_matrix_mul(name, f) {&mparser::mp_##name, kind_matrix_mul, &k_dot, nullptr},

const lane_entry lane_entries[] = {
#define LUMO_MP_OPCODE(name, family, shape, lanes, lane_fn, ...) LUMO_LANE_##lanes(name, lane_fn)
#include "lumo/math/math_opcodes.inc"
#undef LUMO_MP_OPCODE
};

// The layouts the kernels below read by the names of one opcode stand for all of their kind.
#define LUMO_LANE_SHAPE_(name, shape) \
  static_assert((unsigned int)words::mp_##name::fixed_words == (unsigned int)words::shape::fixed_words, \
                "mp_" #name " has the layout its lane kind reads");
#define LUMO_LANE_SHAPE_none(name)
#define LUMO_LANE_SHAPE_branch(name)
#define LUMO_LANE_SHAPE_unary(name) LUMO_LANE_SHAPE_(name, unary)
#define LUMO_LANE_SHAPE_binary(name) LUMO_LANE_SHAPE_(name, binary)
#define LUMO_LANE_SHAPE_ternary(name) LUMO_LANE_SHAPE_(name, ternary)
#define LUMO_LANE_SHAPE_self1(name) LUMO_LANE_SHAPE_(name, mp_self_increment)
#define LUMO_LANE_SHAPE_self2(name) LUMO_LANE_SHAPE_(name, unary)
#define LUMO_LANE_SHAPE_vector_copy(name) LUMO_LANE_SHAPE_(name, mp_vector_copy)
#define LUMO_LANE_SHAPE_vector_init(name) LUMO_LANE_SHAPE_(name, mp_vector_init)
#define LUMO_LANE_SHAPE_string_init(name) LUMO_LANE_SHAPE_(name, mp_string_init)
#define LUMO_LANE_SHAPE_vector_off(name) LUMO_LANE_SHAPE_(name, mp_vector_off)
#define LUMO_LANE_SHAPE_vector_set_off(name) LUMO_LANE_SHAPE_(name, mp_vector_set_off)
#define LUMO_LANE_SHAPE_map_v(name) LUMO_LANE_SHAPE_(name, mp_vector_map_v)
#define LUMO_LANE_SHAPE_map_vv(name) LUMO_LANE_SHAPE_(name, mp_vector_map_vv)
#define LUMO_LANE_SHAPE_map_vs(name) LUMO_LANE_SHAPE_(name, mp_vector_map_vv)
#define LUMO_LANE_SHAPE_map_sv(name) LUMO_LANE_SHAPE_(name, mp_vector_map_vv)
#define LUMO_LANE_SHAPE_map_vss(name) LUMO_LANE_SHAPE_(name, mp_vector_map_vss)
#define LUMO_LANE_SHAPE_self_map_s(name) LUMO_LANE_SHAPE_(name, mp_vector_map_v)
#define LUMO_LANE_SHAPE_self_map_v(name) LUMO_LANE_SHAPE_(name, mp_vector_map_v)
#define LUMO_LANE_SHAPE_i(name) LUMO_LANE_SHAPE_(name, mp_i)
#define LUMO_LANE_SHAPE_ixyzc(name) LUMO_LANE_SHAPE_(name, mp_ixyzc)
#define LUMO_LANE_SHAPE_jxyzc(name) LUMO_LANE_SHAPE_(name, mp_ixyzc)
#define LUMO_LANE_SHAPE_ioff(name) LUMO_LANE_SHAPE_(name, mp_ioff)
#define LUMO_LANE_SHAPE_joff(name) LUMO_LANE_SHAPE_(name, mp_ioff)
#define LUMO_LANE_SHAPE_Ixyz(name) LUMO_LANE_SHAPE_(name, mp_Ixyz)
#define LUMO_LANE_SHAPE_Jxyz(name) LUMO_LANE_SHAPE_(name, mp_Ixyz)
#define LUMO_LANE_SHAPE_Ioff(name) LUMO_LANE_SHAPE_(name, mp_Ioff)
#define LUMO_LANE_SHAPE_Joff(name) LUMO_LANE_SHAPE_(name, mp_Ioff)
#define LUMO_LANE_SHAPE_reduce(name)
#define LUMO_LANE_SHAPE_dot(name) LUMO_LANE_SHAPE_(name, mp_dot)
#define LUMO_LANE_SHAPE_matrix_mul(name) LUMO_LANE_SHAPE_(name, mp_matrix_mul)
#define LUMO_MP_OPCODE(name, family, shape, lanes, lane_fn, ...) LUMO_LANE_SHAPE_##lanes(name)
#include "lumo/math/math_opcodes.inc"
#undef LUMO_MP_OPCODE

const lane_entry *lane_entry_of(const mp_func op) {
  static const std::vector<const lane_entry *> sorted = [] {
    std::vector<const lane_entry *> v;
    for (const lane_entry &e : lane_entries) v.push_back(&e);
    std::sort(v.begin(), v.end(),
              [](const lane_entry *a, const lane_entry *b) { return (std::uintptr_t)a->op < (std::uintptr_t)b->op; });
    return v;
  }();
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), op, [](const lane_entry *e, const mp_func f) {
    return (std::uintptr_t)e->op < (std::uintptr_t)f;
  });
  return it != sorted.end() && (*it)->op == op ? *it : nullptr;
}

// One lane operation before lane arrays are assigned: slots, and the ranges of vector elements it
// reads or writes.
struct micro {
  kernel_fn kernel;
  unsigned int r;
  std::vector<unsigned int> a;
  bool reads_r;
  unsigned int range, range_n;  // elements range .. range + range_n - 1
  bool range_read, range_write;
  unsigned long count;
  const unsigned long *words;
  bool is_image_read, is_plain_i;
  bool keeps_r;  // the record's store into r writes back the value r already holds
};

micro simple(const kernel_fn k, const unsigned int r, std::initializer_list<unsigned int> args,
             const unsigned long *w) {
  micro m = {};
  m.kernel = k;
  m.r = r;
  m.a.assign(args);
  m.words = w;
  return m;
}

// The lane operations of one record, or false when lanes cannot run it. Words are read by the
// names of the layout that stands for the record's kind.
#define LUMO_LANE_WORD(layout, name) ((unsigned int)w[words::layout::name])
bool expand(const unsigned long *const w, const unsigned int height, std::vector<micro> &out) {
  const lane_entry *const e = lane_entry_of((mp_func)w[0]);
  if (!e) return false;
  const unsigned int r = LUMO_LANE_WORD(unary, r);
  auto nan_head = [&](const unsigned int head) { out.push_back(simple(&k_nan, head, {}, w)); };
  switch (e->kind) {
    case kind_unary: out.push_back(simple(e->kernel, r, {LUMO_LANE_WORD(unary, a)}, w)); return true;
    case kind_binary:
      out.push_back(simple(e->kernel, r, {LUMO_LANE_WORD(binary, a), LUMO_LANE_WORD(binary, b)}, w));
      return true;
    case kind_ternary:
      out.push_back(simple(e->kernel, r,
                           {LUMO_LANE_WORD(ternary, a), LUMO_LANE_WORD(ternary, b), LUMO_LANE_WORD(ternary, c)}, w));
      return true;
    case kind_self1: out.push_back(simple(e->kernel, r, {r}, w)); return true;
    case kind_self2: out.push_back(simple(e->kernel, r, {r, LUMO_LANE_WORD(unary, a)}, w)); return true;
    case kind_vector_copy: {
      const unsigned int src = LUMO_LANE_WORD(mp_vector_copy, a), n = LUMO_LANE_WORD(mp_vector_copy, n);
      for (unsigned int k = 1; k <= n; ++k) out.push_back(simple(&k_unary<&fn::copy>, r + k, {src + k}, w));
      nan_head(r);
      return true;
    }
    case kind_vector_init: {
      typedef words::mp_vector_init V;
      const unsigned long m = w[V::height] - V::fixed_words, k = w[V::n];
      for (unsigned long j = 0; j < k; ++j) {
        const unsigned int src = m ? (unsigned int)w[V::fixed_words + j % m] : (unsigned int)mparser::slot_zero;
        out.push_back(simple(&k_unary<&fn::copy>, r + 1 + (unsigned int)j, {src}, w));
      }
      nan_head(r);
      return true;
    }
    case kind_string_init: {
      typedef words::mp_string_init V;
      const signed char *const bytes = (const signed char *)(w + V::fixed_words);
      for (unsigned long k = 0; k < w[V::n]; ++k) {
        micro m = simple(&k_value, r + 1 + (unsigned int)k, {}, w);
        const double v = bytes[k];
        std::memcpy(&m.count, &v, sizeof(v));
        out.push_back(m);
      }
      nan_head(r);
      return true;
    }
    case kind_vector_off: {
      micro m = simple(&k_vector_off, r, {LUMO_LANE_WORD(mp_vector_off, index)}, w);
      m.range = LUMO_LANE_WORD(mp_vector_off, vector) + 1;
      m.range_n = LUMO_LANE_WORD(mp_vector_off, n);
      m.range_read = true;
      out.push_back(m);
      return true;
    }
    case kind_vector_set_off: {
      const unsigned int value = LUMO_LANE_WORD(mp_vector_set_off, value);
      micro m = simple(&k_vector_set_off, r, {LUMO_LANE_WORD(mp_vector_set_off, index), value}, w);
      m.keeps_r = r == value;
      m.range = LUMO_LANE_WORD(mp_vector_set_off, vector) + 1;
      m.range_n = LUMO_LANE_WORD(mp_vector_set_off, n);
      m.range_read = m.range_write = true;
      out.push_back(m);
      return true;
    }
    case kind_map_v: case kind_map_vv: case kind_map_vs: case kind_map_sv: case kind_map_vss:
    case kind_self_map_s: case kind_self_map_v: {
      // Every mapping record is {map, r, n, f, a[, b[, c]]}.
      typedef words::mp_vector_map_vss V;
      const lane_entry *const f = lane_entry_of((mp_func)w[V::f]);
      const unsigned int k = (unsigned int)w[V::n];
      const bool is_self = e->kind == kind_self_map_s || e->kind == kind_self_map_v;
      if (!f) return false;
      if (is_self ? f->kind != kind_self2 : (e->kind == kind_map_v ? f->kind != kind_unary
                                                                   : e->kind == kind_map_vss ? f->kind != kind_ternary
                                                                                             : f->kind != kind_binary))
        return false;
      const unsigned int a = (unsigned int)w[V::a], b = height > V::b ? (unsigned int)w[V::b] : 0U,
                         c = height > V::c ? (unsigned int)w[V::c] : 0U;
      for (unsigned int j = 1; j <= k; ++j) {
        switch (e->kind) {
          case kind_map_v: out.push_back(simple(f->kernel, r + j, {a + j}, w)); break;
          case kind_map_vv: out.push_back(simple(f->kernel, r + j, {a + j, b + j}, w)); break;
          case kind_map_vs: out.push_back(simple(f->kernel, r + j, {a + j, b}, w)); break;
          case kind_map_sv: out.push_back(simple(f->kernel, r + j, {a, b + j}, w)); break;
          case kind_map_vss: out.push_back(simple(f->kernel, r + j, {a + j, b, c}, w)); break;
          case kind_self_map_s: out.push_back(simple(f->kernel, r + j, {r + j, a}, w)); break;
          default: out.push_back(simple(f->kernel, r + j, {r + j, a + j}, w)); break;
        }
      }
      nan_head(r);
      return true;
    }
    case kind_reduce: {
      // {op, r, height[, p], values...}
      const bool has_literal = e->op == &mparser::mp_normp;
      const unsigned int first =
          has_literal ? (unsigned int)words::mp_normp::fixed_words : (unsigned int)words::mp_min::fixed_words;
      micro m = simple(e->kernel, r, {}, w);
      for (unsigned long k = first; k < w[words::mp_min::height]; ++k) m.a.push_back((unsigned int)w[k]);
      if (has_literal) m.count = w[words::mp_normp::p];
      // The norm of one or two values is not a sum of squares.
      if (e->by_value && (e->op != &mparser::mp_norm2 || m.a.size() >= 3)) m.kernel = e->by_value;
      if (e->op == &mparser::mp_median && reduce::median_network(m.a.size())) m.kernel = &k_median_network;
      out.push_back(m);
      return true;
    }
    case kind_dot: {
      typedef words::mp_dot V;
      micro m = simple(&k_dot, r, {}, w);
      for (unsigned long t = 1; t <= w[V::n]; ++t) {
        m.a.push_back((unsigned int)(w[V::a] + t));
        m.a.push_back((unsigned int)(w[V::b] + t));
      }
      out.push_back(m);
      return true;
    }
    case kind_matrix_mul: {
      // Value (row, column) of the product: row of A (l values) times column of B.
      typedef words::mp_matrix_mul V;
      const unsigned long A = w[V::a] + 1, B = w[V::b] + 1, k = w[V::k], l = w[V::l], mc = w[V::m];
      for (unsigned long row = 0; row < k; ++row)
        for (unsigned long col = 0; col < mc; ++col) {
          micro m = simple(&k_dot, r + 1 + (unsigned int)(row * mc + col), {}, w);
          for (unsigned long t = 0; t < l; ++t) {
            m.a.push_back((unsigned int)(A + row * l + t));
            m.a.push_back((unsigned int)(B + t * mc + col));
          }
          out.push_back(m);
        }
      nan_head(r);
      return true;
    }
    case kind_i: {
      micro m = simple(&k_i, r, {mparser::slot_x, mparser::slot_y, mparser::slot_z, mparser::slot_c}, w);
      m.is_image_read = m.is_plain_i = true;
      out.push_back(m);
      return true;
    }
    case kind_ixyzc: case kind_jxyzc: {
      const bool is_rel = e->kind == kind_jxyzc;
      micro m = simple(is_rel ? &k_xyzc<true> : &k_xyzc<false>, r,
                       {LUMO_LANE_WORD(mp_ixyzc, x), LUMO_LANE_WORD(mp_ixyzc, y), LUMO_LANE_WORD(mp_ixyzc, z),
                        LUMO_LANE_WORD(mp_ixyzc, c), LUMO_LANE_WORD(mp_ixyzc, interpolation),
                        LUMO_LANE_WORD(mp_ixyzc, boundary), mparser::slot_x, mparser::slot_y},
                       w);
      if (!is_rel) m.a.resize(6);
      m.is_image_read = true;
      out.push_back(m);
      if (is_rel) {
        // The relative read also reads the current z and c (through the runner).
        out.back().range = mparser::slot_z;
        out.back().range_n = 2;
        out.back().range_read = true;
      }
      return true;
    }
    case kind_ioff: case kind_joff: {
      const bool is_rel = e->kind == kind_joff;
      micro m = simple(is_rel ? &k_off<true> : &k_off<false>, r,
                       {LUMO_LANE_WORD(mp_ioff, offset), LUMO_LANE_WORD(mp_ioff, boundary), mparser::slot_x,
                        mparser::slot_y, mparser::slot_z, mparser::slot_c},
                       w);
      if (!is_rel) m.a.resize(2);
      m.is_image_read = true;
      out.push_back(m);
      return true;
    }
    case kind_Ixyz: case kind_Jxyz: case kind_Ioff: case kind_Joff: {
      const bool is_xyz = e->kind == kind_Ixyz || e->kind == kind_Jxyz;
      micro m = is_xyz ? simple(&k_vector_read, r,
                                {LUMO_LANE_WORD(mp_Ixyz, x), LUMO_LANE_WORD(mp_Ixyz, y), LUMO_LANE_WORD(mp_Ixyz, z),
                                 LUMO_LANE_WORD(mp_Ixyz, interpolation), LUMO_LANE_WORD(mp_Ixyz, boundary),
                                 mparser::slot_x, mparser::slot_y, mparser::slot_z},
                                w)
                       : simple(&k_vector_read, r,
                                {LUMO_LANE_WORD(mp_Ioff, offset), LUMO_LANE_WORD(mp_Ioff, boundary), mparser::slot_x,
                                 mparser::slot_y, mparser::slot_z},
                                w);
      if (e->kind == kind_Ixyz) m.a.resize(5);
      if (e->kind == kind_Ioff) m.a.resize(2);
      m.count = (unsigned long)e->kind;
      m.range = r + 1;
      m.range_n = is_xyz ? LUMO_LANE_WORD(mp_Ixyz, n) : LUMO_LANE_WORD(mp_Ioff, n);
      m.range_write = true;
      m.is_image_read = true;
      out.push_back(m);
      nan_head(r);
      return true;
    }
  }
  return false;
}

// The operations of a conditional's branch (or of the right operand of || and &&): they run for
// every point, so the slots they write may be read only inside the branch or by the records that
// take the branch's value.
struct branch {
  std::size_t begin, end;      // its operations
  std::size_t taker0, taker1;  // the operations that read its values
};

bool expand_range(const mparser::record *const code, const unsigned int first, const unsigned int last,
                  std::vector<micro> &out, std::vector<branch> &branches) {
  for (unsigned int k = first; k < last; ++k) {
    const unsigned long *const w = code[k]._data;
    const mp_func f = (mp_func)w[0];
    if (f == &mparser::mp_if) {
      const unsigned int r = LUMO_LANE_WORD(mp_if, r), cond = LUMO_LANE_WORD(mp_if, cond), a = LUMO_LANE_WORD(mp_if, a),
                         b = LUMO_LANE_WORD(mp_if, b), na = LUMO_LANE_WORD(mp_if, na), nb = LUMO_LANE_WORD(mp_if, nb),
                         vsize = LUMO_LANE_WORD(mp_if, n);
      if ((std::uint64_t)k + 1 + na + nb > last) return false;
      const std::size_t t0 = out.size();
      if (!expand_range(code, k + 1, k + 1 + na, out, branches)) return false;
      const std::size_t t1 = out.size();
      if (!expand_range(code, k + 1 + na, k + 1 + na + nb, out, branches)) return false;
      const std::size_t e1 = out.size();
      if (vsize) {
        for (unsigned int j = 1; j <= vsize; ++j) out.push_back(simple(&k_select, r + j, {cond, a + j, b + j}, w));
      }
      // The record's own value: the chosen slot (for a vector, a head: NaN).
      out.push_back(simple(&k_select, r, {cond, a, b}, w));
      branches.push_back({t0, t1, e1, out.size()});
      branches.push_back({t1, e1, e1, out.size()});
      k += na + nb;
      continue;
    }
    if (f == &mparser::mp_logical_or || f == &mparser::mp_logical_and) {
      const unsigned int r = LUMO_LANE_WORD(mp_logical_or, r), a = LUMO_LANE_WORD(mp_logical_or, a),
                         b = LUMO_LANE_WORD(mp_logical_or, b), m = LUMO_LANE_WORD(mp_logical_or, nb);
      if ((std::uint64_t)k + 1 + m > last) return false;
      const std::size_t b0 = out.size();
      if (!expand_range(code, k + 1, k + 1 + m, out, branches)) return false;
      const std::size_t b1 = out.size();
      out.push_back(simple(f == &mparser::mp_logical_or ? &k_or : &k_and, r, {a, b}, w));
      branches.push_back({b0, b1, b1, out.size()});
      k += m;
      continue;
    }
    if (!expand(w, code[k]._height, out)) return false;
  }
  return true;
}
}  // namespace

//------------------------------------------------------------------
// The program.
//------------------------------------------------------------------
lane_program::lane_program(const mparser &mp, const bool is_input_aliased)
    : _is_ok(false), _is_row_local(false), _is_yz_local(false), _row_reach(~0U), _x(~0U), _y(~0U), _z(~0U), _c(~0U) {
  const LumoList<unsigned long> &code = mp.active_code;
  const unsigned int nslots = mp.slots._width;
  std::vector<micro> micros;
  std::vector<branch> branches;
  if (!expand_range(code._images, 0, code._count, micros, branches)) return;
  // Every slot a lane operation reads must be written earlier in the same evaluation, or never.
  std::vector<char> ever(nslots, 0), written(nslots, 0);
  auto in_range = [&](const unsigned int s) { return s < nslots; };
  for (const micro &m : micros) {
    if (!in_range(m.r)) return;
    if (!m.keeps_r) ever[m.r] = 1;
    if (m.range_write)
      for (unsigned int k = 0; k < m.range_n; ++k) {
        if (!in_range(m.range + k)) return;
        ever[m.range + k] = 1;
      }
    if (m.is_image_read && !m.is_plain_i && is_input_aliased) return;
  }
  for (const micro &m : micros) {
    auto reads_ok = [&](const unsigned int s) { return in_range(s) && (!ever[s] || written[s]); };
    for (std::size_t k = 0; k < m.a.size(); ++k)
      if (!reads_ok(m.a[k])) return;
    if (m.range_read)
      for (unsigned int k = 0; k < m.range_n; ++k)
        if (!reads_ok(m.range + k)) return;
    if (!m.keeps_r) written[m.r] = 1;
    if (m.range_write)
      for (unsigned int k = 0; k < m.range_n; ++k) written[m.range + k] = 1;
  }
  // A branch that runs for every point must leave no value that anything but its taker reads:
  // neither the rest of the code, nor the end() code (which reads the slots after the fill).
  if (!branches.empty()) {
    std::vector<char> in_end(nslots, 0);
    const LumoList<unsigned long> &end = mp.end_code;
    for (unsigned int k = 0; k < end._count; ++k)
      for (unsigned int i = 1; i < end._images[k]._height; ++i) {
        const unsigned long v = end._images[k]._data[i];
        if (v < nslots) in_end[v] = 1;
      }
    std::vector<std::size_t> owner(nslots);
    std::vector<char> is_owned(nslots, 0);
    auto reads = [&](const micro &m, const std::function<bool(unsigned int)> &f) {
      for (std::size_t k = 0; k < m.a.size(); ++k)
        if (!f(m.a[k])) return false;
      if (m.range_read)
        for (unsigned int k = 0; k < m.range_n; ++k)
          if (!f(m.range + k)) return false;
      return true;
    };
    for (const branch &b : branches) {
      std::fill(is_owned.begin(), is_owned.end(), 0);
      for (std::size_t i = b.begin; i < b.end; ++i) {
        const micro &m = micros[i];
        if (!m.keeps_r) is_owned[m.r] = 1;
        if (m.range_write)
          for (unsigned int k = 0; k < m.range_n; ++k) is_owned[m.range + k] = 1;
      }
      for (unsigned int s = 0; s < nslots; ++s)
        if (is_owned[s] && in_end[s]) return;
      for (std::size_t i = 0; i < micros.size(); ++i) {
        if ((i >= b.begin && i < b.end) || (i >= b.taker0 && i < b.taker1)) continue;
        if (!reads(micros[i], [&](unsigned int s) { return !is_owned[s]; })) return;
        // A slot the branch writes and something else writes too holds another value afterwards.
        if (is_owned[micros[i].r] && !micros[i].keeps_r) return;
      }
    }
  }

  // Division by a fixed power of two becomes the exact product with its reciprocal.
  auto is_fixed = [&](const unsigned int s) {
    return !ever[s] && s != mparser::slot_t && (s < mparser::slot_x || s > mparser::slot_c);
  };
  for (micro &m : micros) {
    if (m.kernel == &k_binary<&fn::div> && is_fixed(m.a[1])) {
      int e;
      const double b = mp.slots._data[m.a[1]], f = std::frexp(b, &e);
      if (std::isfinite(b) && (f == 0.5 || f == -0.5) && e > -1020 && e < 1020) {
        const double inv = 1 / b;
        m.kernel = &k_div_exact;
        m.a.resize(1);
        std::memcpy(&m.count, &inv, sizeof(inv));
      }
    }
  }

  // Lane arrays: one per slot the code uses (the coordinates and the result's values included),
  // plus one for each result that is the same at every point of a row: those operations run once
  // per row, each into its own array, so that later writes of the same slot leave it alone.
  _lane_of_slot.assign(nslots, ~0U);
  auto lane_of = [&](const unsigned int s) {
    if (_lane_of_slot[s] == ~0U) {
      _lane_of_slot[s] = (unsigned int)_slots.size();
      _slots.push_back(s);
    }
    return _lane_of_slot[s];
  };
  auto fresh = [&]() {
    _slots.push_back(~0U);
    return (unsigned int)(_slots.size() - 1);
  };
  for (unsigned int s = mparser::slot_x; s <= mparser::slot_c; ++s) lane_of(s);
  const unsigned int result = (unsigned int)(mp.result_ptr - mp.slots._data);
  lane_of(result);
  for (unsigned int k = 1; k <= mp.result_size; ++k) lane_of(result + k);
  // Slots reached through a computed index (or written as a whole vector) keep their own array.
  std::vector<char> is_indexed(nslots, 0);
  for (const micro &m : micros)
    for (unsigned int k = 0; k < m.range_n; ++k) {
      is_indexed[m.range + k] = 1;
      lane_of(m.range + k);
    }
  std::vector<unsigned int> current(nslots, ~0U);
  std::vector<char> is_row_value(nslots, 0);
  for (unsigned int s = 0; s < nslots; ++s) is_row_value[s] = !ever[s] && s != mparser::slot_x;
  auto read_lane = [&](const unsigned int s) { return current[s] != ~0U ? current[s] : lane_of(s); };

  // Slots holding x plus a whole number at each point of the program (x itself holds x0 + k).
  const int unknown = INT32_MIN;
  std::vector<int> shift(nslots, unknown);
  shift[mparser::slot_x] = 0;
  auto whole = [&](const unsigned int s, int &v) {
    const double d = mp.slots._data[s];
    if (!is_fixed(s) || d != std::floor(d) || !(std::fabs(d) < 1e9)) return false;
    v = (int)d;
    return true;
  };
  // The last operation writing each slot, and the last that stores into its slot the value it
  // holds (through whatever array the slot reads from then).
  std::vector<std::size_t> last_write(nslots, 0), last_keep(nslots, 0);
  for (std::size_t i = 0; i < micros.size(); ++i) {
    const micro &m = micros[i];
    last_write[m.r] = i + 1;
    if (m.keeps_r) last_keep[m.r] = i + 1;
    if (m.range_write)
      for (unsigned int k = 0; k < m.range_n; ++k) last_write[m.range + k] = i + 1;
  }
  for (std::size_t i = 0; i < micros.size(); ++i) {
    const micro &m = micros[i];
    lane_op op = {};
    op.kernel = m.kernel;
    bool is_row = m.kernel != &k_i && !m.keeps_r && !m.range_n && !is_indexed[m.r];
    op.a.resize(m.a.size());
    op.uniform.resize(m.a.size());
    for (std::size_t k = 0; k < m.a.size(); ++k) {
      op.a[k] = read_lane(m.a[k]);
      op.uniform[k] = is_row_value[m.a[k]];
      is_row = is_row && op.uniform[k];
    }
    // A copy (a vector literal's elements) whose source array nothing writes afterwards: the
    // destination reads that array, nothing is copied.
    if (m.kernel == &k_unary<&fn::copy> && !is_row && !m.keeps_r && !is_indexed[m.r] && m.r != m.a[0] &&
        last_keep[m.r] <= i) {
      const unsigned int owner = _slots[op.a[0]];
      if (owner == ~0U || last_write[owner] <= i) {
        current[m.r] = op.a[0];
        is_row_value[m.r] = 0;
        shift[m.r] = shift[m.a[0]];
        continue;
      }
    }
    if (op.kernel == &k_dot && op.a.size() >= 2 && !is_row) {
      bool first = true, second = true;
      for (std::size_t k = 0; k + 1 < op.a.size(); k += 2) {
        first = first && op.uniform[k];
        second = second && op.uniform[k + 1];
      }
      if (first) op.kernel = dot_uniform_kernel<true>(op.a.size() / 2);
      else if (second) op.kernel = dot_uniform_kernel<false>(op.a.size() / 2);
    }
    int v = 0;
    if (m.kernel == &k_i) op.is_consecutive = true;
    else if (m.kernel == &k_xyzc<false>) op.is_consecutive = shift[m.a[0]] != unknown;
    else if (m.kernel == &k_xyzc<true>) op.is_consecutive = whole(m.a[0], v);
    int res = unknown;
    if (!m.a.empty() && shift[m.a[0]] != unknown) {
      const int k = shift[m.a[0]];
      if (m.kernel == &k_unary<&fn::copy>) res = k;
      else if (m.kernel == &k_unary<&fn::increment>) res = k + 1;
      else if (m.kernel == &k_unary<&fn::decrement>) res = k - 1;
      else if (m.kernel == &k_binary<&fn::add> && whole(m.a[1], v)) res = k + v;
      else if (m.kernel == &k_binary<&fn::sub> && whole(m.a[1], v)) res = k - v;
    } else if (m.a.size() == 2 && m.kernel == &k_binary<&fn::add> && shift[m.a[1]] != unknown && whole(m.a[0], v)) {
      res = shift[m.a[1]] + v;
    }
    if (res != unknown && (res > 1000000000 || res < -1000000000)) res = unknown;
    op.count = m.count;
    op.words = m.words;
    if (is_row) {
      op.r = fresh();
      _row_ops.push_back(op);
      _row_lanes.push_back(op.r);
    } else {
      op.r = m.keeps_r ? read_lane(m.r) : lane_of(m.r);
      _ops.push_back(op);
    }
    if (!m.keeps_r) {
      current[m.r] = op.r;
      is_row_value[m.r] = is_row;
      shift[m.r] = res;
    }
    if (m.range_write)
      for (unsigned int k = 0; k < m.range_n; ++k) {
        current[m.range + k] = lane_of(m.range + k);
        is_row_value[m.range + k] = 0;
        shift[m.range + k] = unknown;
      }
  }
  // The values a slot holds after the code: its last writer's array.
  _final_lane.resize(nslots, ~0U);
  for (unsigned int s = 0; s < nslots; ++s) {
    if (ever[s]) _written.push_back({s, read_lane(s)});
    if (_lane_of_slot[s] != ~0U) _final_lane[s] = read_lane(s);
  }
  // A memory too large for the caches would be slower than point-by-point evaluation.
  if ((std::uint64_t)_slots.size() * lane_program::stride * sizeof(double) > (8U << 20)) {
    _ops.clear();
    return;
  }
  // Row-local: scalar results, and reads at the current y, z and c only (a whole x read as is).
  _is_row_local = !mp.result_size;
  _is_yz_local = true;
  for (const micro &m : micros) {
    if (!m.is_image_read || m.kernel == &k_i) continue;
    const auto is_zero = [&](const unsigned int s) { return is_fixed(s) && mp.slots._data[s] == 0; };
    if (m.kernel == &k_xyzc<false>)
      _is_yz_local = _is_yz_local && m.a[1] == mparser::slot_y && m.a[2] == mparser::slot_z && is_zero(m.a[4]);
    else if (m.kernel == &k_xyzc<true>)
      _is_yz_local = _is_yz_local && is_zero(m.a[1]) && is_zero(m.a[2]) && is_zero(m.a[4]);
    else if (m.kernel == &k_off<true>)
      _is_yz_local = _is_yz_local && is_zero(m.a[0]);
    else if (m.kernel == &k_vector_read && (m.count == kind_Joff))
      _is_yz_local = _is_yz_local && is_zero(m.a[0]);
    else if (m.kernel == &k_vector_read && m.count == kind_Jxyz)
      _is_yz_local = _is_yz_local && is_zero(m.a[1]) && is_zero(m.a[2]) && is_zero(m.a[3]);
    else if (m.kernel == &k_vector_read && m.count == kind_Ixyz)
      _is_yz_local = _is_yz_local && m.a[1] == mparser::slot_y && m.a[2] == mparser::slot_z && is_zero(m.a[3]);
    else
      _is_yz_local = false;
    if (m.kernel == &k_xyzc<false>)
      _is_row_local = _is_row_local && m.a[1] == mparser::slot_y && m.a[2] == mparser::slot_z &&
                      m.a[3] == mparser::slot_c && is_zero(m.a[4]);
    else if (m.kernel == &k_xyzc<true>)
      _is_row_local = _is_row_local && is_zero(m.a[1]) && is_zero(m.a[2]) && is_zero(m.a[3]) && is_zero(m.a[4]);
    else
      _is_row_local = false;
  }
  // Rows away: a fixed whole dy of at most 32 whose boundary does not wrap y around.
  const bool is_vector_result = mp.result_size != 0;
  unsigned int reach = 0;
  bool is_near = true;
  for (const micro &m : micros) {
    if (!m.is_image_read || m.kernel == &k_i) continue;
    const auto is_zero = [&](const unsigned int s) { return is_fixed(s) && mp.slots._data[s] == 0; };
    const auto near = [&](const unsigned int dy, const unsigned int bnd) {
      const double d = mp.slots._data[dy];
      if (!is_fixed(dy) || d != std::floor(d) || !(std::fabs(d) <= 32)) return false;
      if (d != 0 && (!is_fixed(bnd) || to_int32(mp.slots._data[bnd]) == 2)) return false;
      reach = std::max(reach, (unsigned int)std::fabs(d));
      return true;
    };
    const bool is_own_channel = [&] {
      if (m.kernel == &k_xyzc<false>) return m.a[3] == mparser::slot_c;
      if (m.kernel == &k_xyzc<true>) return is_zero(m.a[3]);
      return m.kernel == &k_off<true>;
    }();
    if (!is_vector_result && !is_own_channel) is_near = false;
    else if (m.kernel == &k_xyzc<false>)
      is_near = is_near && m.a[1] == mparser::slot_y && m.a[2] == mparser::slot_z && is_zero(m.a[4]);
    else if (m.kernel == &k_xyzc<true>)
      is_near = is_near && is_zero(m.a[2]) && is_zero(m.a[4]) && near(m.a[1], m.a[5]);
    else if (m.kernel == &k_off<true> || (m.kernel == &k_vector_read && m.count == kind_Joff))
      is_near = is_near && is_zero(m.a[0]);
    else if (m.kernel == &k_vector_read && m.count == kind_Jxyz)
      is_near = is_near && is_zero(m.a[2]) && is_zero(m.a[3]) && near(m.a[1], m.a[4]);
    else if (m.kernel == &k_vector_read && m.count == kind_Ixyz)
      is_near = is_near && m.a[1] == mparser::slot_y && m.a[2] == mparser::slot_z && is_zero(m.a[3]);
    else
      is_near = false;
  }
  _row_reach = is_near ? reach : ~0U;
  _x = _lane_of_slot[mparser::slot_x];
  _y = _lane_of_slot[mparser::slot_y];
  _z = _lane_of_slot[mparser::slot_z];
  _c = _lane_of_slot[mparser::slot_c];
  _is_ok = true;
}

//------------------------------------------------------------------
// The runner.
//------------------------------------------------------------------
lane_runner::lane_runner(const lane_program &program, mparser &mp)
    : _program(program), _mp(mp), _memory(program._slots.size() * (std::size_t)lane_program::stride + 8),
      _lanes(_memory.data() + (64 - (std::uintptr_t)_memory.data() % 64) % 64 / sizeof(double)), _y(std::nan("")),
      _z(std::nan("")), _c(std::nan("")), _is_row_ready(false), _row(nullptr) {
  for (std::size_t k = 0; k < program._slots.size(); ++k) {
    double *const l = lane((unsigned int)k);
    const unsigned int slot = program._slots[k];
    std::fill(l, l + lane_program::lanes, slot != ~0U ? mp.slots._data[slot] : 0.0);
  }
}

// The current z and c are the same for a whole run (a run never leaves its row).
const double *lane_runner::values(const unsigned int slot) const {
  return _lanes + (std::size_t)_program._final_lane[slot] * lane_program::stride;
}

double *lane_runner::element_lane(const unsigned int slot) { return lane(_program._lane_of_slot[slot]); }

void lane_runner::run(const double x0, const double y, const double z, const double c, const unsigned int n) {
  // The whole numbers 0 .. lanes - 1 as doubles: adding them vectorises, converting j does not.
  static const struct alignas(64) counting {
    double v[L];
    counting() {
      for (unsigned int j = 0; j < L; ++j) v[j] = j;
    }
  } offsets;
  double *const x = lane(_program._x);
  count_from(x0, offsets.v, x, n);
  // Operations of NaN coordinates are compared by their bits: a new row whenever a value changes.
  if (!(y == _y && z == _z && c == _c && _is_row_ready)) {
    std::fill(lane(_program._y), lane(_program._y) + L, _y = y);
    std::fill(lane(_program._z), lane(_program._z) + L, _z = z);
    std::fill(lane(_program._c), lane(_program._c) + L, _c = c);
    for (const lane_op &op : _program._row_ops) op.kernel(op, *this, 1);
    for (const unsigned int k : _program._row_lanes) {
      double *const l = lane(k);
      std::fill(l + 1, l + L, l[0]);
    }
    _is_row_ready = true;
  }
  for (const lane_op &op : _program._ops) op.kernel(op, *this, n);
}

void lane_runner::write_back(const unsigned int last) {
  for (const auto &w : _program._written) _mp.slots._data[w.first] = lane(w.second)[last];
  double *const s = _mp.slots._data;
  s[mparser::slot_x] = lane(_program._x)[last];
  s[mparser::slot_y] = _y;
  s[mparser::slot_z] = _z;
  s[mparser::slot_c] = _c;
}

//------------------------------------------------------------------
// Kernels that need the slot table.
//------------------------------------------------------------------
namespace {
void k_vector_off(const lane_op &op, lane_runner &rr, const unsigned int n) {
  double *const r = rr.lane(op.r);
  const double *const idx = rr.lane(op.a[0]);
  const unsigned long vec = op.words[words::mp_vector_off::vector], size = op.words[words::mp_vector_off::n];
  for (unsigned int j = 0; j < n; ++j) {
    const int k = to_int32(idx[j]);
    r[j] = k >= 0 && (unsigned long)k < size ? rr.element_lane((unsigned int)(vec + 1 + (unsigned long)k))[j]
                                             : nan_value;
  }
}

void k_vector_set_off(const lane_op &op, lane_runner &rr, const unsigned int n) {
  double *const r = rr.lane(op.r);
  const double *const idx = rr.lane(op.a[0]), *const val = rr.lane(op.a[1]);
  const unsigned long vec = op.words[words::mp_vector_set_off::vector], size = op.words[words::mp_vector_set_off::n];
  for (unsigned int j = 0; j < n; ++j) {
    const int k = to_int32(idx[j]);
    if (k >= 0 && (unsigned long)k < size) rr.element_lane((unsigned int)(vec + 1 + (unsigned long)k))[j] = val[j];
  }
  // The record's result slot is its value slot: read again after the write.
  if (r != val)
    for (unsigned int j = 0; j < n; ++j) r[j] = val[j];
}

void k_vector_read(const lane_op &op, lane_runner &rr, const unsigned int n) {
  const image &img = rr.input();
  const unsigned long *const w = op.words;
  const op_kind kind = (op_kind)op.count;
  const unsigned long size = kind == kind_Ixyz || kind == kind_Jxyz ? w[words::mp_Ixyz::n] : w[words::mp_Ioff::n];
  const unsigned int head = (unsigned int)w[words::mp_Ixyz::r];
  double buffer[64], *values = buffer;
  std::vector<double> larger;
  if (size > 64) {
    larger.resize(size);
    values = larger.data();
  }
  double *lanes_stack[16];
  std::vector<double *> lanes_heap(size > 16 ? size : 0);
  double **const lanes_of = size > 16 ? lanes_heap.data() : lanes_stack;
  for (unsigned long k = 0; k < size; ++k) lanes_of[k] = rr.element_lane(head + 1 + (unsigned int)k);
  if (kind == kind_Ioff || kind == kind_Joff) {
    // Offsets: a point inside reads its channels straight into the lanes (channels the image
    // lacks keep their values); the others go the general way.
    const double *const off = rr.lane(op.a[0]), *const bnd = rr.lane(op.a[1]);
    const double *const cx = operand(op, rr, 2), *const cy = operand(op, rr, 3), *const cz = operand(op, rr, 4);
    const std::int64_t whd = (std::int64_t)img._width * img._height * img._depth;
    const unsigned long channels = std::min<unsigned long>(size, img._spectrum);
    // Relative to the current point with the same offset, y and z over the run: the run's pixels
    // follow one another (x goes up by one), so each channel is one block.
    if (kind == kind_Joff && n && op.uniform[0] && op.uniform[3] && op.uniform[4]) {
      const std::int64_t o =
          add64(offset_of(img, to_int32(cx[0]), to_int32(cy[0]), to_int32(cz[0]), 0), to_int64(off[0]));
      if (o >= 0 && o + n <= whd && cx[n - 1] == cx[0] + (n - 1)) {
        for (unsigned long k = 0; k < channels; ++k) {
          const float *const p = img._data + o + (std::int64_t)k * whd;
          double *const l = lanes_of[k];
          widen_streaming(p, l, n);
        }
        return;
      }
    }
    for (unsigned int j = 0; j < n; ++j) {
      std::int64_t o = to_int64(off[j]);
      if (kind == kind_Joff) o = add64(offset_of(img, to_int32(cx[j]), to_int32(cy[j]), to_int32(cz[j]), 0), o);
      if (o >= 0 && o < whd) {
        const float *const p = img._data + o;
        for (unsigned long k = 0; k < channels; ++k) lanes_of[k][j] = p[(std::int64_t)k * whd];
        continue;
      }
      for (unsigned long k = 0; k < size; ++k) values[k] = lanes_of[k][j];
      read_offset_vector(img, values, size, o, bnd[j]);
      for (unsigned long k = 0; k < size; ++k) lanes_of[k][j] = values[k];
    }
    return;
  }
  for (unsigned int j = 0; j < n; ++j) {
    for (unsigned long k = 0; k < size; ++k) values[k] = lanes_of[k][j];
    if (kind == kind_Ixyz || kind == kind_Jxyz) {
      const double *const X = rr.lane(op.a[0]), *const Y = rr.lane(op.a[1]), *const Z = rr.lane(op.a[2]),
                   *const interp = rr.lane(op.a[3]), *const bnd = rr.lane(op.a[4]);
      const double *const cx = operand(op, rr, 5), *const cy = operand(op, rr, 6), *const cz = operand(op, rr, 7);
      if (kind == kind_Ixyz) read_vector(img, values, size, X[j], Y[j], Z[j], interp[j], bnd[j]);
      else read_vector(img, values, size, cx[j] + X[j], cy[j] + Y[j], cz[j] + Z[j], interp[j], bnd[j]);
    } else {
      const double *const off = rr.lane(op.a[0]), *const bnd = rr.lane(op.a[1]);
      const double *const cx = operand(op, rr, 2), *const cy = operand(op, rr, 3), *const cz = operand(op, rr, 4);
      std::int64_t o = to_int64(off[j]);
      if (kind == kind_Joff) o = add64(offset_of(img, to_int32(cx[j]), to_int32(cy[j]), to_int32(cz[j]), 0), o);
      read_offset_vector(img, values, size, o, bnd[j]);
    }
    for (unsigned long k = 0; k < size; ++k) lanes_of[k][j] = values[k];
  }
}
}  // namespace

}  // namespace math
}  // namespace lumo_library
