// LU decomposition, substitution against its factors, determinant and tridiagonal systems.
#include <cmath>
#include <vector>

#include "lumo/algebra/matrix_common.h"
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

// Columns factored together: the elimination runs panel by panel, and the rows below a panel
// receive the panel's updates while they are in cache. Every element still receives its
// updates one by one in increasing step order, as the column-by-column elimination gives them.
constexpr unsigned int lu_panel = 32;
// Columns of the trailing rows updated together.
constexpr std::uint64_t lu_chunk = 512;
// Right-hand sides substituted together.
constexpr std::uint64_t substitute_block = 64;

// row[c] -= m * pivot_row[c] over [0, n).
template<typename T>
LUMO_MATRIX_CLONES void subtract_scaled(T *const __restrict row, const T *const __restrict pivot_row, const T m,
                                        const std::uint64_t n) {
  for (std::uint64_t c = 0; c < n; ++c) row[c] -= m * pivot_row[c];
}

// Applies the updates of pivot rows k0..k1-1 to row i over columns [c0, c1):
// row(i)[c] -= A[i][k] * A[k][c], k increasing.
template<typename T>
LUMO_MATRIX_CLONES void update_row(T *const A, const std::uint64_t N, const std::uint64_t i, const std::uint64_t k0,
                                   const std::uint64_t k1, const std::uint64_t c0, const std::uint64_t c1) {
  T *const row = A + i * N;
  for (std::uint64_t k = k0; k < k1; ++k) {
    const T m = row[k];
    const T *const __restrict pr = A + k * N;
    T *const __restrict r = row;
    for (std::uint64_t c = c0; c < c1; ++c) r[c] -= m * pr[c];
  }
}

// Forward pass with the row exchanges and the skip of leading zeros, over the block of columns
// [c0, c0 + n) of B (N rows, row length W): each column reads the same values in the same order
// as when it is substituted alone.
template<typename T>
LUMO_MATRIX_CLONES void forward_block(const T *const LU, const unsigned int *const exchanges, const std::uint64_t N,
                                      T *const B, const std::uint64_t W, const std::uint64_t c0, const std::uint64_t n) {
  std::uint64_t first[substitute_block];
  for (std::uint64_t c = 0; c < n; ++c) first[c] = N;  // no non-zero value met yet
  std::uint64_t start = N;                            // the smallest of first
  for (std::uint64_t i = 0; i < N; ++i) {
    const std::uint64_t p = exchanges[i];
    T *const __restrict bi = B + i * W + c0;
    if (p != i) {
      T *const __restrict bp = B + p * W + c0;
      for (std::uint64_t c = 0; c < n; ++c) {
        const T s = bp[c];
        bp[c] = bi[c];
        bi[c] = s;
      }
    }
    const T *const lu = LU + i * N;
    for (std::uint64_t k = start; k < i; ++k) {
      const T m = lu[k];
      const T *const __restrict bk = B + k * W + c0;
      for (std::uint64_t c = 0; c < n; ++c) {
        const T v = bi[c] - m * bk[c];
        bi[c] = k >= first[c] ? v : bi[c];
      }
    }
    for (std::uint64_t c = 0; c < n; ++c)
      if (first[c] == N && bi[c] != 0) {
        first[c] = i;
        if (i < start) start = i;
      }
  }
}

template<typename T>
LUMO_MATRIX_CLONES void backward_block(const T *const LU, const std::uint64_t N, T *const B, const std::uint64_t W,
                                       const std::uint64_t c0, const std::uint64_t n) {
  for (std::uint64_t i = N; i-- > 0;) {
    T *const __restrict bi = B + i * W + c0;
    const T *const lu = LU + i * N;
    for (std::uint64_t k = i + 1; k < N; ++k) {
      const T m = lu[k];
      const T *const __restrict bk = B + k * W + c0;
      for (std::uint64_t c = 0; c < n; ++c) bi[c] -= m * bk[c];
    }
    const T d = lu[i];
    for (std::uint64_t c = 0; c < n; ++c) bi[c] /= d;
  }
}

}  // namespace

namespace matrix_internal {

template<typename T>
void lu_substitute(const T *const LU, const unsigned int *const exchanges, const std::uint64_t N, T *const B,
                   const std::uint64_t W) {
  for (std::uint64_t c0 = 0; c0 < W; c0 += substitute_block) {
    const std::uint64_t n = std::min(substitute_block, W - c0);
    forward_block(LU, exchanges, N, B, W, c0, n);
    backward_block(LU, N, B, W, c0, n);
  }
}
template void lu_substitute(const float *, const unsigned int *, std::uint64_t, float *, std::uint64_t);
template void lu_substitute(const double *, const unsigned int *, std::uint64_t, double *, std::uint64_t);

}  // namespace matrix_internal

template<typename T>
void Lumo<T>::_lu_factor(Lumo<unsigned int> &exchanges, bool &parity) {
  const std::uint64_t N = _width;
  parity = true;
  if (!N || is_empty()) {
    exchanges.assign();
    if (N) exchanges.assign((unsigned int)N, 1, 1, 1, 0);
    return;
  }
  // Only the width is read; an image too small for it would be read past its end.
  if (size() < N * N)
    throw LumoInstanceException(LUMO_INSTANCE "_LU(): Instance is not a square matrix.", lumo_instance);
  exchanges.assign((unsigned int)N, 1, 1, 1);
  unsigned int *const exch = exchanges._data;
  T *const A = _data;

  std::vector<T> scale(N);
  for (std::uint64_t i = 0; i < N; ++i) {
    T big = 0;
    const T *const row = A + i * N;
    for (std::uint64_t j = 0; j < N; ++j) {
      const T v = std::abs(row[j]);
      if (v > big) big = v;
    }
    if (big == 0) {  // a row of zeros: no factors
      exchanges.fill(0);
      std::fill(A, A + N * N, T(0));
      return;
    }
    scale[i] = 1 / big;
  }

  for (std::uint64_t j0 = 0; j0 < N; j0 += lu_panel) {
    const std::uint64_t j1 = std::min<std::uint64_t>(j0 + lu_panel, N);
    // The panel, column by column: its columns below the diagonal are complete once the
    // columns before them in the panel have been applied.
    for (std::uint64_t j = j0; j < j1; ++j) {
      T best = 0;
      std::uint64_t pivot = j;  // also when no candidate compares (a column of NaN)
      for (std::uint64_t i = j; i < N; ++i) {
        const T v = scale[i] * std::abs(A[i * N + j]);
        if (v >= best) {
          best = v;
          pivot = i;
        }
      }
      if (pivot != j) {
        std::swap_ranges(A + pivot * N, A + pivot * N + N, A + j * N);
        parity = !parity;
        scale[pivot] = scale[j];
      }
      exch[j] = (unsigned int)pivot;
      if (A[j * N + j] == 0) A[j * N + j] = (T)1e-20;
      const T inverse = 1 / A[j * N + j];
      for (std::uint64_t i = j + 1; i < N; ++i) {
        T *const row = A + i * N;
        row[j] *= inverse;
        if (j + 1 < j1) subtract_scaled(row + j + 1, A + j * N + j + 1, row[j], j1 - j - 1);
      }
    }
    if (j1 == N) break;
    // The panel's rows to the right of it, then every row below it.
    for (std::uint64_t r = j0 + 1; r < j1; ++r) update_row(A, N, r, j0, r, j1, N);
    for (std::uint64_t c0 = j1; c0 < N; c0 += lu_chunk) {
      const std::uint64_t c1 = std::min(c0 + lu_chunk, N);
      for (std::uint64_t i = j1; i < N; ++i) update_row(A, N, i, j0, j1, c0, c1);
    }
  }
}

template<typename T>
double Lumo<T>::det() const {
  if (!matrix_internal::is_square(*this))
    throw LumoInstanceException(LUMO_INSTANCE "det(): Instance is not a square matrix.", lumo_instance);
  const T *const p = _data;
  switch (_width) {
    case 1: return (double)p[0];
    case 2: {
      const double a = (double)p[0], b = (double)p[1], c = (double)p[2], d = (double)p[3];
      return a * d - c * b;
    }
    case 3: {
      const double a = (double)p[0], b = (double)p[1], c = (double)p[2], d = (double)p[3], e = (double)p[4],
                   f = (double)p[5], g = (double)p[6], h = (double)p[7], i = (double)p[8];
      return ((a * e * i - a * f * h) - b * d * i) + (d * c * h + b * f * g) - c * e * g;
    }
    default: {
      // Integer matrices are factored in double.
      typedef typename std::conditional<std::is_floating_point<T>::value, T, double>::type F;
      Lumo<F> lu(*this, false);
      Lumo<unsigned int> exchanges;
      bool parity;
      lu._LU(exchanges, parity);
      double res = parity ? 1 : -1;
      for (unsigned int i = 0; i < _width; ++i) res *= (double)lu._data[(std::uint64_t)i * _width + i];
      return res;
    }
  }
}

template<typename T>
template<typename t>
Lumo<T> &Lumo<T>::_solve_tridiagonal(const Lumo<t> &tridiagonal) {
  const std::uint64_t N = size();
  if (tridiagonal._width != 3 || tridiagonal._height != N)
    throw LumoArgumentException(LUMO_INSTANCE "solve_tridiagonal(): Instance and tridiagonal matrix "
                                "(%u,%u,%u,%u,%p) have incompatible dimensions.",
                                lumo_instance, tridiagonal._width, tridiagonal._height, tridiagonal._depth,
                                tridiagonal._spectrum, (void *)tridiagonal._data);
  if (!N) return *this;
  const t *const m = tridiagonal._data;
  const auto a = [m](std::uint64_t i) { return lumo::value_cast<T>(m[3 * i]); };
  const auto c = [m](std::uint64_t i) { return lumo::value_cast<T>(m[3 * i + 2]); };
  std::vector<T> d(N), x(N);
  for (std::uint64_t i = 0; i < N; ++i) d[i] = lumo::value_cast<T>(m[3 * i + 1]);
  T *const r = _data;  // the right-hand side, swept in place
  for (std::uint64_t i = 1; i < N; ++i) {
    const T mult = a(i) / (d[i - 1] != 0 ? d[i - 1] : (T)1e-4);
    d[i] -= c(i - 1) * mult;
    r[i] -= mult * r[i - 1];
  }
  x[N - 1] = r[N - 1] / (d[N - 1] != 0 ? d[N - 1] : (T)1e-4);
  for (std::uint64_t i = N - 1; i-- > 0;) {
    const T v = r[i] - x[i + 1] * c(i);
    x[i] = d[i] != 0 ? v / d[i] : v * 10000;
  }
  std::copy(x.begin(), x.end(), r);
  return *this;
}

template void Lumo<float>::_lu_factor(Lumo<unsigned int> &, bool &);
template void Lumo<double>::_lu_factor(Lumo<unsigned int> &, bool &);

#define LUMO_INSTANTIATE_DET_(T) template double Lumo<T>::det() const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_DET_)
#undef LUMO_INSTANTIATE_DET_

#define LUMO_INSTANTIATE_TRIDIAGONAL_(T, t) template Lumo<T> &Lumo<T>::_solve_tridiagonal(const Lumo<t> &);
LUMO_MATRIX_FOR_EACH_OPERAND_PAIR(LUMO_INSTANTIATE_TRIDIAGONAL_)
#undef LUMO_INSTANTIATE_TRIDIAGONAL_

}  // namespace lumo_library
