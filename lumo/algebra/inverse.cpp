// Matrix inversion, pseudo-inverse, linear systems and matrix division.
#include <cmath>

#include "lumo/algebra/matrix_common.h"
#include "lumo/lumo.h"

namespace lumo_library {

namespace matrix_internal {
// Inverts square matrices, and solves or divides by them, in the float and double types. _invert
// uses closed forms for invertible 2x2 and 3x3 matrices, and otherwise LU factors or a singular
// value decomposition. _solve factors a square system with _lu_factor and passes factors and row
// exchanges to lu_substitute, in that order; other shapes go through _pseudoinvert. _invert,
// _solve and _matrix_divide overwrite the instance, while _pseudoinvert returns a new matrix.
template<typename T>
void lu_substitute(const T *LU, const unsigned int *exchanges, std::uint64_t N, T *B, std::uint64_t W);
}  // namespace matrix_internal

template<typename T>
Lumo<T> &Lumo<T>::_invert(const bool by_lu) {
  if (!matrix_internal::is_square(*this))
    throw LumoInstanceException(LUMO_INSTANCE "invert(): Instance is not a square matrix.", lumo_instance);
  const unsigned int N = _width;
  // Above 3x3 det() would itself run a factorization, and D is not read there, so a dummy value is
  // set. A zero determinant falls through to the general methods below.
  const double D = N <= 3 ? det() : -1;
  T *const p = _data;
  if (N == 2 && D != 0) {
    // The entries are copied out first because the result overwrites them. Rows (2 1) and (1 1)
    // have D = 1 and become (1 -1) and (-1 2).
    const double a = p[0], b = p[1], c = p[2], d = p[3], r = 1 / D;
    p[0] = lumo::value_cast<T>(d * r);
    p[1] = lumo::value_cast<T>(-(b * r));
    p[2] = lumo::value_cast<T>(-(c * r));
    p[3] = lumo::value_cast<T>(a * r);
    return *this;
  }
  if (N == 3 && D != 0) {
    const double a = p[0], b = p[1], c = p[2], d = p[3], e = p[4], f = p[5], g = p[6], h = p[7], i = p[8],
                 r = 1 / D;
    const double v[9] = {(e * i - f * h) * r, (c * h - b * i) * r, (b * f - c * e) * r,
                         (f * g - d * i) * r, (i * a - c * g) * r, (c * d - f * a) * r,
                         (d * h - e * g) * r, (g * b - h * a) * r, (a * e - b * d) * r};
    for (int k = 0; k < 9; ++k) p[k] = lumo::value_cast<T>(v[k]);
    return *this;
  }
  if (by_lu) {
    Lumo<T> lu(*this, false);
    Lumo<unsigned int> exchanges;
    bool parity;
    lu._lu_factor(exchanges, parity);
    // The columns of the identity, solved all together.
    fill(T(0));
    for (std::uint64_t c = 0; c < N; ++c) p[c * N + c] = 1;
    matrix_internal::lu_substitute(lu._data, exchanges._data, N, p, N);
    return *this;
  }
  Lumo<T> U, S, V;
  _svd(U, S, V, false, 40, 0);
  Lumo<T> W(N, N, 1, 1, T(0));
  // With the matrix equal to U S V^T, the inverse is V S^-1 U^T. A singular value of exactly zero
  // contributes nothing instead of dividing by zero.
  for (std::uint64_t k = 0; k < N; ++k) W._data[k * N + k] = S._data[k] != 0 ? 1 / S._data[k] : T(0);
  return ((V * W) * U._permute_axes("yxzc", T(0))).move_to(*this);
}

template<typename T>
Lumo<T> Lumo<T>::_pseudoinvert() const {
  Lumo<T> U, S, V;
  _svd(U, S, V, true, 40, 0);
  const float epsilon = std::is_same<T, float>::value ? 5.96e-8f : 1.11e-16f;
  // Singular values up to this bound count as rounding noise, since their reciprocals would swamp
  // the result. In float, a 100 x 4 matrix whose largest value is 10 gets about 6e-5. A zero
  // matrix gets 0, and the strict comparison below still avoids the division.
  const T tolerance = (T)((float)std::max(_width, _height) * epsilon) * S.max();
  const std::uint64_t n = V._width;
  for (std::uint64_t x = 0; x < n; ++x) {
    const T factor = S._data[x] > tolerance ? 1 / S._data[x] : T(0);
    // Scaling the columns of V in place equals multiplying by the diagonal matrix of factors,
    // without a second product.
    for (std::uint64_t r = 0; r < V._height; ++r) V._data[r * n + x] *= factor;
  }
  return V * U._permute_axes("yxzc", T(0));
}

template<typename T>
template<typename t>
Lumo<T> &Lumo<T>::_solve(const Lumo<t> &matrix) {
  if (!matrix_internal::is_matrix(*this) || !matrix_internal::is_matrix(matrix) || _height != matrix._height)
    throw LumoArgumentException(LUMO_INSTANCE "solve(): Instance and specified matrix (%u,%u,%u,%u,%p) have "
                                "incompatible dimensions.",
                                lumo_instance, matrix._width, matrix._height, matrix._depth, matrix._spectrum,
                                (void *)matrix._data);
  if (matrix._width == matrix._height) {
    // One decomposition for every right-hand side: each column gets the values it would alone.
    Lumo<T> lu(matrix, false);
    Lumo<unsigned int> exchanges;
    bool parity;
    lu._lu_factor(exchanges, parity);
    matrix_internal::lu_substitute(lu._data, exchanges._data, lu._width, _data, _width);
    return *this;
  }
  // Least squares (tall) or the smallest norm (wide), in the instance's own precision.
  const Lumo<T> pseudo = Lumo<T>(matrix, false)._pseudoinvert();
  // The instance may change height: a matrix 3 wide and 5 high turns a column of 5 values into one
  // of 3.
  return (pseudo * *this).move_to(*this);
}

template<typename T>
template<typename t>
Lumo<T> &Lumo<T>::_matrix_divide(const Lumo<t> &matrix) {
  // Works on a copy, so the divisor is left as it was. The inverse multiplies from the right,
  // which makes this instance * matrix^-1; _solve puts it on the left.
  Lumo<T> inverse(matrix, false);
  inverse._invert(true);
  return *this *= inverse;
}

template Lumo<float> &Lumo<float>::_invert(bool);
template Lumo<double> &Lumo<double>::_invert(bool);
template Lumo<float> Lumo<float>::_pseudoinvert() const;
template Lumo<double> Lumo<double>::_pseudoinvert() const;

#define LUMO_INSTANTIATE_SOLVE_(T, t)                       \
  template Lumo<T> &Lumo<T>::_solve(const Lumo<t> &); \
  template Lumo<T> &Lumo<T>::_matrix_divide(const Lumo<t> &);
LUMO_MATRIX_FOR_EACH_OPERAND_PAIR(LUMO_INSTANTIATE_SOLVE_)
#undef LUMO_INSTANTIATE_SOLVE_

}  // namespace lumo_library
