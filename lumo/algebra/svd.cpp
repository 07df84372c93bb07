// Singular value decomposition: Householder bidiagonalisation, accumulation of both factors,
// implicit-shift QR sweeps, and the optional sort of the singular values.
#include <cmath>
#include <vector>

#include "lumo/algebra/matrix_common.h"
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

template<typename t> inline t sign_of(const t f) { return f >= 0 ? t(1) : t(-1); }

// M*sqrt(1 + (r/M)^2) with M the larger magnitude: no overflow of the squares.
template<typename t> inline t hypot_of(const t a, const t b) {
  const t A = std::abs(a), B = std::abs(b);
  const t M = A >= B ? A : B, r = A >= B ? b : a;
  if (M == 0) return 0;
  const t q = r / M;
  return M * std::sqrt(1 + q * q);
}

template<typename t> inline t at_least(const t v, const t lo) { return v < lo ? lo : v; }

// sums[j] = sum over k of column(k) * row_k[j], for rows k in increasing order: the dot products
// of one column with every later column, each summed in the same order as alone.
template<typename t>
LUMO_MATRIX_CLONES void column_dots(const t *const U, const std::uint64_t n, const std::uint64_t k0,
                                    const std::uint64_t k1, const std::uint64_t col, const std::uint64_t j0,
                                    t *const __restrict sums) {
  for (std::uint64_t j = j0; j < n; ++j) sums[j] = 0;
  for (std::uint64_t k = k0; k < k1; ++k) {
    const t a = U[k * n + col];
    const t *const __restrict row = U + k * n;
    for (std::uint64_t j = j0; j < n; ++j) sums[j] += a * row[j];
  }
}

// row[j] += f[j] * a over [j0, n).
template<typename t>
LUMO_MATRIX_CLONES void add_scaled_factors(t *const __restrict row, const t *const __restrict f, const t a,
                                           const std::uint64_t j0, const std::uint64_t n) {
  for (std::uint64_t j = j0; j < n; ++j) row[j] += f[j] * a;
}

// row[j] += s * v[j] over [0, n).
template<typename t>
LUMO_MATRIX_CLONES void add_scaled(t *const __restrict row, const t *const __restrict v, const t s,
                                   const std::uint64_t n) {
  for (std::uint64_t j = 0; j < n; ++j) row[j] += s * v[j];
}

// A dot product over eight interleaved partial sums, merged in a fixed order: the same bits on
// every processor, without one long chain of dependent additions.
template<typename t>
LUMO_MATRIX_CLONES t lane_dot(const t *const __restrict a, const t *const __restrict b, const std::uint64_t n) {
  t lanes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  std::uint64_t k = 0;
  for (; k + 8 <= n; k += 8)
    for (int q = 0; q < 8; ++q) lanes[q] += a[k + q] * b[k + q];
  for (int q = 0; k < n; ++k, ++q) lanes[q] += a[k] * b[k];
  return ((lanes[0] + lanes[1]) + (lanes[2] + lanes[3])) + ((lanes[4] + lanes[5]) + (lanes[6] + lanes[7]));
}

// The plane rotation of two columns held as contiguous rows: (a, b) -> (a*c + b*s, b*c - a*s).
template<typename t>
LUMO_MATRIX_CLONES void rotate_pair(t *const __restrict a, t *const __restrict b, const t c, const t s,
                                    const std::uint64_t n) {
  for (std::uint64_t r = 0; r < n; ++r) {
    const t x = a[r], y = b[r];
    a[r] = x * c + y * s;
    b[r] = y * c - x * s;
  }
}

// dest (cols x rows) = transpose of the first rows x cols block of src (row length src_width).
template<typename t>
void transpose_into(const t *const src, const std::uint64_t src_width, const std::uint64_t rows,
                    const std::uint64_t cols, t *const dest) {
  constexpr std::uint64_t tile = 32;
  for (std::uint64_t r0 = 0; r0 < rows; r0 += tile)
    for (std::uint64_t c0 = 0; c0 < cols; c0 += tile)
      for (std::uint64_t r = r0; r < std::min(r0 + tile, rows); ++r)
        for (std::uint64_t c = c0; c < std::min(c0 + tile, cols); ++c) dest[c * rows + r] = src[r * src_width + c];
}

template<typename t>
void transpose_back(const t *const src, const std::uint64_t rows, const std::uint64_t cols, t *const dest,
                    const std::uint64_t dest_width) {
  constexpr std::uint64_t tile = 32;
  for (std::uint64_t c0 = 0; c0 < cols; c0 += tile)
    for (std::uint64_t r0 = 0; r0 < rows; r0 += tile)
      for (std::uint64_t c = c0; c < std::min(c0 + tile, cols); ++c)
        for (std::uint64_t r = r0; r < std::min(r0 + tile, rows); ++r) dest[r * dest_width + c] = src[c * rows + r];
}

// The decomposition of the m x n matrix in U (row length n): U becomes the left factor, S (at
// least n values) the singular values and V (row length vw, at least n x n) the right factor.
template<typename t>
void decompose(t *const U, const std::uint64_t m, const std::uint64_t n, t *const S, t *const V,
               const std::uint64_t vw, const std::uint64_t v_rows, const bool sort_values,
               const unsigned int max_sweeps, const float shift) {
  if (shift != 0)
    for (std::uint64_t i = 0; i < std::min(m, n); ++i) U[i * n + i] += (t)shift;
  std::vector<t> e(n), f(n), sums(n);
  float anorm = 0;
  t g = 0, s = 0, scale = 0;
  std::uint64_t l = 0;
  const auto u = [U, n](std::uint64_t r, std::uint64_t c) -> t & { return U[r * n + c]; };
  const auto v = [V, vw](std::uint64_t r, std::uint64_t c) -> t & { return V[r * vw + c]; };

  // Phase 1: reduction to bidiagonal form.
  for (std::uint64_t i = 0; i < n; ++i) {
    l = i + 1;
    e[i] = scale * g;
    g = s = scale = 0;
    if (i < m) {
      for (std::uint64_t k = i; k < m; ++k) scale += std::abs(u(k, i));
      if (scale != 0) {
        for (std::uint64_t k = i; k < m; ++k) {
          u(k, i) /= scale;
          s += u(k, i) * u(k, i);
        }
        const t fi = u(i, i);
        g = -sign_of(fi) * std::sqrt(s);
        const t h = fi * g - s;
        u(i, i) = fi - g;
        if (l < n) {
          column_dots(U, n, i, m, i, l, sums.data());
          for (std::uint64_t j = l; j < n; ++j) f[j] = sums[j] / h;
          for (std::uint64_t k = i; k < m; ++k) add_scaled_factors(U + k * n, f.data(), u(k, i), l, n);
        }
        for (std::uint64_t k = i; k < m; ++k) u(k, i) *= scale;
      }
    }
    S[i] = scale * g;
    g = s = scale = 0;
    if (i < m && i != n - 1) {
      for (std::uint64_t k = l; k < n; ++k) scale += std::abs(u(i, k));
      if (scale != 0) {
        for (std::uint64_t k = l; k < n; ++k) {
          u(i, k) /= scale;
          s += u(i, k) * u(i, k);
        }
        const t fi = u(i, l);
        g = -sign_of(fi) * std::sqrt(s);
        const t h = fi * g - s;
        u(i, l) = fi - g;
        for (std::uint64_t k = l; k < n; ++k) e[k] = u(i, k) / h;
        for (std::uint64_t j = l; j < m; ++j) {
          const t d = lane_dot(U + j * n + l, U + i * n + l, n - l);
          add_scaled(U + j * n + l, e.data() + l, d, n - l);
        }
        for (std::uint64_t k = l; k < n; ++k) u(i, k) *= scale;
      }
    }
    // A NaN never enters the bound, so the negligibility tests below keep their meaning.
    const float bound = (float)(std::abs(S[i]) + std::abs(e[i]));
    if (bound > anorm) anorm = bound;
  }

  // Phase 2: the right factor.
  for (std::uint64_t i = n; i-- > 0;) {
    if (i < n - 1) {
      if (g != 0) {
        for (std::uint64_t j = l; j < n; ++j) v(j, i) = u(i, j) / (u(i, l) * g);
        for (std::uint64_t j = l; j < n; ++j) sums[j] = 0;
        for (std::uint64_t k = l; k < n; ++k) {
          const t a = u(i, k);
          const t *const __restrict row = V + k * vw;
          for (std::uint64_t j = l; j < n; ++j) sums[j] += a * row[j];
        }
        for (std::uint64_t k = l; k < n; ++k) add_scaled_factors(V + k * vw, sums.data(), v(k, i), l, n);
      }
      for (std::uint64_t j = l; j < n; ++j) v(i, j) = v(j, i) = 0;
    }
    v(i, i) = 1;
    g = e[i];
    l = i;
  }

  // Phase 3: the left factor.
  for (std::uint64_t i = std::min(m, n); i-- > 0;) {
    l = i + 1;
    g = S[i];
    for (std::uint64_t j = l; j < n; ++j) u(i, j) = 0;
    if (g != 0) {
      g = 1 / g;
      if (l < n) {
        column_dots(U, n, l, m, i, l, sums.data());
        for (std::uint64_t j = l; j < n; ++j) f[j] = (sums[j] / u(i, i)) * g;
        for (std::uint64_t k = i; k < m; ++k) add_scaled_factors(U + k * n, f.data(), u(k, i), l, n);
      }
      for (std::uint64_t j = i; j < m; ++j) u(j, i) *= g;
    } else {
      for (std::uint64_t j = i; j < m; ++j) u(j, i) = 0;
    }
    u(i, i) += 1;
  }

  // Phase 4: diagonalisation. Columns of U and V are rotated in pairs, so they are held as
  // contiguous rows meanwhile.
  std::vector<t> Ut(n * m), Vt(n * n);
  transpose_into(U, n, m, n, Ut.data());
  transpose_into(V, vw, n, n, Vt.data());
  const t tiny = (t)1e-25;
  const t A = (t)anorm;
  const auto negligible = [A](const t x) { return std::abs(x) + A == A; };
  for (std::uint64_t k = n; k-- > 0;) {
    for (unsigned int sweep = 0; sweep < max_sweeps; ++sweep) {
      bool cancel = true;
      std::uint64_t nm = 0;
      for (l = k; l >= 1; --l) {
        nm = l - 1;
        if (negligible(e[l])) {
          cancel = false;
          break;
        }
        if (negligible(S[nm])) break;
      }
      // With l = 0 the cancellation stops at its first step (e[0] is 0): it has no column l - 1.
      if (cancel && l > 0) {
        t c = 0, sn = 1;
        for (std::uint64_t i = l; i <= k; ++i) {
          const t fv = sn * e[i];
          e[i] = c * e[i];
          if (negligible(fv)) break;
          const t gv = S[i];
          t h = hypot_of(fv, gv);
          S[i] = h;
          h = 1 / h;
          c = gv * h;
          sn = -fv * h;
          rotate_pair(Ut.data() + nm * m, Ut.data() + i * m, c, sn, m);
        }
      }
      const t z = S[k];
      if (l == k) {
        if (z < 0) {
          S[k] = -z;
          for (std::uint64_t r = 0; r < n; ++r) Vt[k * n + r] = -Vt[k * n + r];
        }
        break;
      }
      t x = S[l];
      nm = k - 1;
      t y = S[nm], gv = e[nm], h = e[k];
      t fv = ((y - z) * (y + z) + (gv - h) * (gv + h)) / std::max(2 * h * y, tiny);
      gv = hypot_of(fv, (t)1);
      fv = ((x - z) * (x + z) + h * (y / (fv + sign_of(fv) * gv) - h)) / std::max(x, tiny);
      t c = 1, sn = 1;
      for (std::uint64_t j = l; j <= nm; ++j) {
        const std::uint64_t i = j + 1;
        gv = e[i];
        y = S[i];
        h = sn * gv;
        gv = c * gv;
        t zz = hypot_of(fv, h);
        e[j] = zz;
        c = fv / std::max(zz, tiny);
        sn = h / std::max(zz, tiny);
        fv = x * c + gv * sn;
        gv = gv * c - x * sn;
        h = y * sn;
        y = y * c;
        rotate_pair(Vt.data() + j * n, Vt.data() + i * n, c, sn, n);
        zz = hypot_of(fv, h);
        S[j] = zz;
        if (zz != 0) {
          zz = 1 / std::max(zz, tiny);
          c = fv * zz;
          sn = h * zz;
        }
        fv = c * gv + sn * y;
        x = c * y - sn * gv;
        rotate_pair(Ut.data() + j * m, Ut.data() + i * m, c, sn, m);
      }
      e[l] = 0;
      e[k] = fv;
      S[k] = x;
    }
  }

  // Phase 5: decreasing singular values, the columns of U and V following them.
  if (sort_values) {
    Lumo<t> values(S, 1, (unsigned int)n, 1, 1, true);
    Lumo<int> perm;
    values.sort(perm, false);
    std::vector<t> moved(std::max(n * m, n * n));
    for (std::uint64_t x = 0; x < n; ++x) std::copy_n(Ut.data() + (std::uint64_t)perm[x] * m, m, moved.data() + x * m);
    std::copy_n(moved.data(), n * m, Ut.data());
    for (std::uint64_t x = 0; x < n; ++x) std::copy_n(Vt.data() + (std::uint64_t)perm[x] * n, n, moved.data() + x * n);
    std::copy_n(moved.data(), n * n, Vt.data());
    // Rows of V below its n x n block follow the same order.
    for (std::uint64_t r = n; r < v_rows; ++r) {
      t *const row = V + r * vw;
      for (std::uint64_t x = 0; x < n; ++x) moved[x] = row[perm[x]];
      std::copy_n(moved.data(), n, row);
    }
  }
  transpose_back(Ut.data(), m, n, U, n);
  transpose_back(Vt.data(), n, n, V, vw);
}

}  // namespace

template<typename T>
template<typename t>
const Lumo<T> &Lumo<T>::_svd(Lumo<t> &U, Lumo<t> &S, Lumo<t> &V, const bool sort_values,
                             const unsigned int max_sweeps, const float shift) const {
  if (is_empty()) {
    U.assign();
    S.assign();
    V.assign();
    return *this;
  }
  const std::uint64_t m = _height, n = _width;
  if constexpr (std::is_same<T, t>::value) {
    if (&U != this) U.assign(*this);
  } else {
    U.assign(*this);
  }
  if (S.size() < n) S.assign(1, _width, 1, 1);
  if (V._width < n || V._height < n) V.assign(_width, _width, 1, 1);
  decompose(U._data, m, n, S._data, V._data, V._width, V._height, sort_values, max_sweeps, shift);
  return *this;
}

#define LUMO_INSTANTIATE_SVD_(T, t) \
  template const Lumo<T> &Lumo<T>::_svd(Lumo<t> &, Lumo<t> &, Lumo<t> &, bool, unsigned int, float) const;
LUMO_MATRIX_FOR_EACH_WORKING_PAIR(LUMO_INSTANTIATE_SVD_)
#undef LUMO_INSTANTIATE_SVD_

}  // namespace lumo_library
