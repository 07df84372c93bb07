// Opcodes: matrices held in vectors, row by row (transposition, trace, diagonal and identity
// matrices), cross and dot products, and rotation matrices.
#include "lumo/lumo.h"

#include "lumo/math/math_access.h"

namespace lumo_library {

using math::mparser;

namespace {
using math::access::nan_value;
const double degrees = 0.017453292519943295;  // pi / 180
}  // namespace

double mparser::mp_transp(mparser &mp) {
  typedef math::words::mp_transp W;
  const double *const A = &MP_ARG(a) + 1;
  double *const R = &MP_ARG(r) + 1;
  const unsigned long k = MP_WORD(k), l = MP_WORD(l);
  for (unsigned long r = 0; r < l; ++r)
    for (unsigned long j = 0; j < k; ++j) R[j * l + r] = A[r * k + j];
  return nan_value;
}

//------------------------------------------------------------------
// Decompositions and solvers: the library's linear algebra on views of the slots (width the
// number of columns); the operations that work in place get a copy.
//------------------------------------------------------------------
namespace {
const Lumo<double> view_of(const double *const values, const unsigned long columns, const unsigned long rows) {
  return Lumo<double>(values, (unsigned int)columns, (unsigned int)rows, 1, 1, true);
}
// Stores up to n values of a result image, from dst.
double *store(const Lumo<double> &res, double *const dst, const std::uint64_t n) {
  const std::uint64_t m = std::min<std::uint64_t>(n, res.size());
  std::copy(res._data, res._data + m, dst);
  return dst + n;
}
}  // namespace

double mparser::mp_matrix_inv(mparser &mp) {
  typedef math::words::mp_matrix_inv W;
  const unsigned long k = MP_WORD(k);
  Lumo<double> A(&MP_ARG(a) + 1, (unsigned int)k, (unsigned int)k, 1, 1, false);
  A.invert(true);
  store(A, &MP_ARG(r) + 1, k * k);
  return nan_value;
}

double mparser::mp_matrix_pseudoinv(mparser &mp) {
  typedef math::words::mp_matrix_pseudoinv W;
  const unsigned long k = MP_WORD(k), l = MP_WORD(l);
  store(view_of(&MP_ARG(a) + 1, k, l).get_pseudoinvert(), &MP_ARG(r) + 1, k * l);
  return nan_value;
}

double mparser::mp_solve(mparser &mp) {
  typedef math::words::mp_solve W;
  const unsigned long k = MP_WORD(k), l = MP_WORD(l), m = MP_WORD(m);
  Lumo<double> X(&MP_ARG(b) + 1, (unsigned int)m, (unsigned int)l, 1, 1, false);
  X.solve(view_of(&MP_ARG(a) + 1, k, l));
  store(X, &MP_ARG(r) + 1, k * m);
  return nan_value;
}

// U (k x l, row by row), then the k singular values in decreasing order, then V (k x k).
double mparser::mp_matrix_svd(mparser &mp) {
  typedef math::words::mp_matrix_svd W;
  const unsigned long k = MP_WORD(k), l = MP_WORD(l);
  Lumo<double> U, S, V;
  view_of(&MP_ARG(a) + 1, k, l).SVD(U, S, V, true, 40, 0);
  store(V, store(S, store(U, &MP_ARG(r) + 1, k * l), k), k * k);
  return nan_value;
}

// The k eigenvalues in decreasing order, then one eigenvector per row.
double mparser::mp_matrix_eig(mparser &mp) {
  typedef math::words::mp_matrix_eig W;
  const unsigned long k = MP_WORD(k);
  Lumo<double> values, vectors;
  view_of(&MP_ARG(a) + 1, k, k).symmetric_eigen(values, vectors);
  double *const R = store(values, &MP_ARG(r) + 1, k);
  for (unsigned long j = 0; j < k; ++j)
    for (unsigned long r = 0; r < k; ++r) R[j * k + r] = vectors._data[r * k + j];
  return nan_value;
}

double mparser::mp_det(mparser &mp) {
  typedef math::words::mp_det W;
  const unsigned long k = MP_WORD(k);
  return view_of(&MP_ARG(a) + 1, k, k).det();
}

double mparser::mp_trace(mparser &mp) {
  typedef math::words::mp_trace W;
  const double *const A = &MP_ARG(a) + 1;
  const unsigned long k = MP_WORD(k);
  double sum = 0;
  for (unsigned long i = 0; i < k; ++i) sum += A[i * (k + 1)];
  return sum;
}

double mparser::mp_diag(mparser &mp) {
  typedef math::words::mp_diag W;
  const unsigned long *const w = mp.current_record._data;
  const unsigned long n = w[W::height] - W::fixed_words;
  double *const R = &MP_ARG(r) + 1;
  std::fill(R, R + n * n, 0.0);
  for (unsigned long i = 0; i < n; ++i) R[i * (n + 1)] = mp.slots._data[w[W::fixed_words + i]];
  return nan_value;
}

double mparser::mp_eye(mparser &mp) {
  typedef math::words::mp_eye W;
  const unsigned long n = MP_WORD(n);
  double *const R = &MP_ARG(r) + 1;
  std::fill(R, R + n * n, 0.0);
  for (unsigned long i = 0; i < n; ++i) R[i * (n + 1)] = 1;
  return nan_value;
}

double mparser::mp_cross(mparser &mp) {
  typedef math::words::mp_cross W;
  const double *const A = &MP_ARG(a) + 1, *const B = &MP_ARG(b) + 1;
  const double a0 = A[0], a1 = A[1], a2 = A[2], b0 = B[0], b1 = B[1], b2 = B[2];
  double *const R = &MP_ARG(r) + 1;
  R[0] = a1 * b2 - a2 * b1;
  R[1] = a2 * b0 - a0 * b2;
  R[2] = a0 * b1 - a1 * b0;
  return nan_value;
}

double mparser::mp_dot(mparser &mp) {
  typedef math::words::mp_dot W;
  const double *const A = &MP_ARG(a) + 1, *const B = &MP_ARG(b) + 1;
  double sum = 0;
  for (unsigned long i = 0, n = MP_WORD(n); i < n; ++i) sum += A[i] * B[i];
  return sum;
}

// In single precision, as the 2D rotations of images are.
double mparser::mp_rot2d(mparser &mp) {
  typedef math::words::mp_rot2d W;
  const float theta = (float)((double)(float)MP_ARG(angle) * degrees), c = std::cos(theta), s = std::sin(theta);
  double *const R = &MP_ARG(r) + 1;
  R[0] = c;
  R[1] = -s;
  R[2] = s;
  R[3] = c;
  return nan_value;
}

double mparser::mp_rot3d(mparser &mp) {
  typedef math::words::mp_rot3d W;
  double x = (float)MP_ARG(u), y = (float)MP_ARG(v), z = (float)MP_ARG(w);
  const double theta = (double)(float)MP_ARG(angle) * degrees;
  const double n2 = x * x + y * y + z * z;
  if (n2 > 0) {
    const double inv = 1 / std::sqrt(n2);
    x *= inv;
    y *= inv;
    z *= inv;
  } else {
    x = y = 0;
    z = 1;
  }
  const double c = std::cos(theta), s = std::sin(theta), t = 1 - c;
  double *const R = &MP_ARG(r) + 1;
  R[0] = x * x * t + c;
  R[1] = x * y * t - z * s;
  R[2] = x * z * t + y * s;
  R[3] = x * y * t + z * s;
  R[4] = y * y * t + c;
  R[5] = y * z * t - x * s;
  R[6] = x * z * t - y * s;
  R[7] = y * z * t + x * s;
  R[8] = z * z * t + c;
  return nan_value;
}

}  // namespace lumo_library
