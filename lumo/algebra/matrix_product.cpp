// Matrix products and rotation matrices.
#include <cmath>

#include "lumo/algebra/matrix_common.h"
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

// One term of a product, computed in the product's type (integers wrap) and widened to double.
template<typename R> inline double product_term(const R a, const R b) {
  if constexpr (std::is_same<R, bool>::value) return a && b;
  else if constexpr (std::is_integral<R>::value && std::is_signed<R>::value) {
    // For int and long, a signed overflow would be undefined, whereas the unsigned product wraps:
    // 65536 * 32768 in int comes back as -2147483648.
    typedef typename std::make_unsigned<R>::type U;
    return (double)(R)((U)a * (U)b);
  } else if constexpr (std::is_integral<R>::value) {
    // Small types are multiplied as int, so the cast back to R is what wraps them: 20 * 20 in
    // unsigned char gives 144, not 400.
    return (double)(R)(a * b);
  } else {
    return (double)(a * b);
  }
}

// Columns of the result computed together: their accumulators stay in the first-level cache.
constexpr std::uint64_t product_block = 256;
// Rows of the result computed together, so each row of B read is used that many times.
constexpr unsigned int product_rows = 4;

// acc[r][i] += term(A(k, j + r), B(i0 + i, k)) for k in increasing order, so every element sums
// its terms in the same order whatever the blocking.
template<typename R, typename TA, typename TB, unsigned int rows>
LUMO_MATRIX_CLONES void product_rows_block(const TA *const a, const std::uint64_t a_width, const TB *const b,
                                           const std::uint64_t b_width, const std::uint64_t K, const std::uint64_t i0,
                                           const std::uint64_t n, double (*acc)[product_block]) {
  for (unsigned int r = 0; r < rows; ++r)
    for (std::uint64_t i = 0; i < n; ++i) acc[r][i] = 0;
  // Taking k outermost reads B along its rows, which are contiguous, instead of jumping a whole
  // row for each term.
  for (std::uint64_t k = 0; k < K; ++k) {
    const TB *const brow = b + k * b_width + i0;
    for (unsigned int r = 0; r < rows; ++r) {
      // Both factors are converted to R before they are multiplied, so the term follows the
      // arithmetic of the result type and not that of TA or TB.
      const R ak = (R)a[r * a_width + k];
      double *const ar = acc[r];
      for (std::uint64_t i = 0; i < n; ++i) ar[i] += product_term<R>(ak, (R)brow[i]);
    }
  }
}

}  // namespace

// Terms are formed in R but summed in double, and each sum is converted to R once at the end. An
// integer product can therefore wrap within a term, but not while the terms are being added.
template<typename T>
template<typename t>
Lumo<typename lumo::superset<T, t>::type> Lumo<T>::operator*(const Lumo<t> &matrix) const {
  typedef typename lumo::superset<T, t>::type R;
  if (matrix._height != _width || _depth != 1 || _spectrum != 1)
    throw LumoArgumentException(LUMO_INSTANCE "operator*(): Invalid multiplication of instance by specified matrix "
                                "(%u,%u,%u,%u,%p)",
                                lumo_instance, matrix._width, matrix._height, matrix._depth, matrix._spectrum,
                                (void *)matrix._data);
  Lumo<R> res(matrix._width, _height, 1, 1);
  const std::uint64_t W = res._width, H = res._height, K = _width;
  const T *const a = _data;
  const t *const b = matrix._data;
  R *const r = res._data;
  // Elements are numbered in row-major order and split in ranges; each element is computed by
  // one thread from its own accumulator, so the split changes no value.
  const bool parallel = lumo::is_parallel(size() > 1024 && matrix.size() > 1024);
  lumo::parallel_ranges(W * H, parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    double acc[product_rows][product_block];
    std::uint64_t e = begin;
    while (e < end) {
      // A range can begin and end inside a row. With W = 1000 and H = 3, the range 1500 to 3000
      // starts at row 1, column 500, finishes that row alone, then takes row 2.
      const std::uint64_t j = e / W, i = e % W;
      // Whole rows, several at a time, when the range covers them.
      if (!i && j + product_rows <= H && e + product_rows * W <= end) {
        // For W = 300 the columns go in blocks of 256 and 44, so acc never needs more than
        // product_block entries per row.
        for (std::uint64_t i0 = 0; i0 < W; i0 += product_block) {
          const std::uint64_t n = std::min(product_block, W - i0);
          product_rows_block<R, T, t, product_rows>(a + j * K, K, b, W, K, i0, n, acc);
          for (unsigned int q = 0; q < product_rows; ++q)
            for (std::uint64_t x = 0; x < n; ++x) r[(j + q) * W + i0 + x] = lumo::value_cast<R>(acc[q][x]);
        }
        e += product_rows * W;
        continue;
      }
      // The row is handled alone up to its end or the end of the range, whichever comes first;
      // going further would write elements that belong to another thread.
      const std::uint64_t stop = std::min(end, (j + 1) * W);
      for (std::uint64_t i0 = i; i0 < stop - j * W; i0 += product_block) {
        const std::uint64_t n = std::min(product_block, stop - j * W - i0);
        product_rows_block<R, T, t, 1>(a + j * K, K, b, W, K, i0, n, acc);
        for (std::uint64_t x = 0; x < n; ++x) r[j * W + i0 + x] = lumo::value_cast<R>(acc[0][x]);
      }
      e = stop;
    }
  });
  return res;
}

template<typename T>
template<typename t>
Lumo<T> &Lumo<T>::operator*=(const Lumo<t> &matrix) {
  typedef typename lumo::superset<T, t>::type R;
  // The product needs the old values until its last element, so it is built apart and then
  // replaces the instance, whose width becomes that of the matrix. If R differs from T, the
  // conversion happens only on the finished sums.
  Lumo<R> res = *this * matrix;
  if constexpr (std::is_same<R, T>::value) return res.move_to(*this);
  else return assign(res);
}

// Takes either an axis (x, y, z) with an angle w in degrees, or a quaternion whose real part is x
// and whose imaginary parts are y, z and w. Neither has to be normalized by the caller.
template<typename T>
Lumo<T> Lumo<T>::rotation_matrix(const float x, const float y, const float z, const float w,
                                 const bool is_quaternion) {
  double m[9];
  if (!is_quaternion) {
    double X = x, Y = y, Z = z;
    const double N2 = X * X + Y * Y + Z * Z;
    if (N2 > 0) {
      const double N = std::sqrt(N2);
      X /= N;
      Y /= N;
      Z /= N;
    } else {
      // An axis of length zero has no direction, so the rotation is made about z.
      X = 0;
      Y = 0;
      Z = 1;
    }
    const double a = w * 0.017453292519943295, c = std::cos(a), s = std::sin(a), o = 1 - c;
    // The axis-angle formula, row by row; it holds only for a unit axis. A turn of 90 about z has
    // c = 0, s = 1 and o = 1, giving the rows (0 -1 0), (1 0 0) and (0 0 1), which carry the x
    // axis onto y.
    const double v[9] = {X * X * o + c,     X * Y * o - Z * s, X * Z * o + Y * s,
                         X * Y * o + Z * s, Y * Y * o + c,     Y * Z * o - X * s,
                         X * Z * o - Y * s, Y * Z * o + X * s, Z * Z * o + c};
    std::copy(v, v + 9, m);
  } else {
    double X = x, Y = y, Z = z, W = w;
    const double N2 = X * X + Y * Y + Z * Z + W * W;
    if (N2 > 0) {
      // Without this division the matrix would also scale by N2. For x = w = 1 and y = z = 0, both
      // become about 0.707 and the result is the same quarter turn about z.
      const double N = std::sqrt(N2);
      X /= N;
      Y /= N;
      Z /= N;
      W /= N;
      const double v[9] = {X * X + Y * Y - Z * Z - W * W, 2 * (Y * Z - X * W), 2 * (X * Z + Y * W),
                           2 * (X * W + Y * Z), X * X - Y * Y + Z * Z - W * W, 2 * (Z * W - X * Y),
                           2 * (Y * W - X * Z), 2 * (X * Y + Z * W), X * X - Y * Y - Z * Z + W * W};
      std::copy(v, v + 9, m);
    } else {
      // A zero quaternion gives what (0, 0, 0, 1) would: a half turn about z, not the identity.
      const double v[9] = {-1, 0, 0, 0, -1, 0, 0, 0, 1};
      std::copy(v, v + 9, m);
    }
  }
  Lumo<T> res(3, 3, 1, 1);
  for (int k = 0; k < 9; ++k) res._data[k] = lumo::value_cast<T>(m[k]);
  return res;
}

#define LUMO_INSTANTIATE_MATRIX_PRODUCT_(T, t)                                                        \
  template Lumo<typename lumo::superset<T, t>::type> Lumo<T>::operator*(const Lumo<t> &) const; \
  template Lumo<T> &Lumo<T>::operator*=(const Lumo<t> &);
// The templates are defined in this unit, so a pair of types missing from this list would compile
// in a caller but fail to link.
LUMO_FOR_EACH_PIXEL_TYPE_PAIR(LUMO_INSTANTIATE_MATRIX_PRODUCT_)
#undef LUMO_INSTANTIATE_MATRIX_PRODUCT_

#define LUMO_INSTANTIATE_ROTATION_MATRIX_(T) template Lumo<T> Lumo<T>::rotation_matrix(float, float, float, float, bool);
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_ROTATION_MATRIX_)
#undef LUMO_INSTANTIATE_ROTATION_MATRIX_

}  // namespace lumo_library
