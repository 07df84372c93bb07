// Eigen decompositions: general 2x2 matrices, symmetric matrices, and fields of symmetric tensors.
#include <cmath>

#include "lumo/algebra/matrix_common.h"
#include "lumo/lumo.h"

namespace lumo_library {

// Decomposes matrices into eigenvalues and eigenvectors, with vector k standing in column k of a
// matrix result. _eigen solves a general matrix of up to 2x2 in closed form. _symmetric_eigen
// relies on it for those sizes and takes larger ones from a singular value decomposition, whose
// signs and order it then settles. _frov_symmetric_eigen runs _symmetric_eigen on the small tensor
// held in the channels of each pixel, or on the whole image when it has neither 3 nor 6 channels.
template<typename T>
template<typename t>
const Lumo<T> &Lumo<T>::_eigen(Lumo<t> &values, Lumo<t> &vectors) const {
  if (is_empty()) {
    values.assign();
    vectors.assign();
    return *this;
  }
  if (_width != _height || _depth > 1 || _spectrum > 1)
    throw LumoInstanceException(LUMO_INSTANCE "eigen(): Instance is not a square matrix.", lumo_instance);
  const unsigned int N = _width;
  // Results that are already large enough keep their size, which is why the vectors are written
  // below with their own row length vw and not with N.
  if (values.size() < N) values.assign(1, N, 1, 1);
  // Written as an N x N block, so a result with as many values in another shape is resized too.
  if (vectors._width < N || vectors._height < N) vectors.assign(N, N, 1, 1);
  const std::uint64_t vw = vectors._width;
  if (N == 1) {
    values._data[0] = lumo::value_cast<t>(_data[0]);
    vectors._data[0] = 1;
    return *this;
  }
  if (N >= 3)
    throw LumoInstanceException(LUMO_INSTANCE "eigen(): Eigenvalues computation of general matrices is limited "
                                "to 2x2 matrices.",
                                lumo_instance);
  const double a = (double)_data[0], b = (double)_data[1], c = (double)_data[2], d = (double)_data[3];
  // The roots of l^2 - e*l + (ad - bc), where delta equals (a - d)^2 + 4bc and so is negative only
  // if b and c have opposite signs. For the rows (2 1) and (1 2), e = 4 and delta = 4, which gives
  // 3 and then 1, the larger first.
  const double e = a + d, delta = 4 * (c * b - d * a) + e * e;
  if (delta < 0) lumo::warn(LUMO_INSTANCE "eigen(): Complex eigenvalues found.", lumo_instance);
  const double root = std::sqrt(delta), l1 = (e + root) / 2, l2 = (e - root) / 2;
  values._data[0] = lumo::value_cast<t>(l1);
  values._data[1] = lumo::value_cast<t>(l2);
  const double lambdas[2] = {l1, l2};
  for (int j = 0; j < 2; ++j) {
    // The first row of the eigenvalue equation is met by the direction (b, lambda - a), which is
    // divided by its length. With rows (2 1) and (1 2), lambda = 3 gives (1, 1) / sqrt(2). If both
    // parts are zero there is no length to divide by, and (1, 0) is stored.
    const double u = lambdas[j] - a, q = u * u + b * b;
    const bool valid = q > 0;
    const double r = std::sqrt(q);
    vectors._data[j] = lumo::value_cast<t>(valid ? b / r : 1.0);
    vectors._data[vw + j] = lumo::value_cast<t>(valid ? u / r : 0.0);
  }
  return *this;
}

template<typename T>
template<typename t>
const Lumo<T> &Lumo<T>::_symmetric_eigen(Lumo<t> &values, Lumo<t> &vectors) const {
  if (is_empty()) {
    values.assign();
    vectors.assign();
    return *this;
  }
  if (_width != _height || _depth > 1 || _spectrum > 1)
    throw LumoInstanceException(LUMO_INSTANCE "eigen(): Instance is not a square matrix.", lumo_instance);
  const unsigned int N = _width;
  values.assign(1, N, 1, 1);
  vectors.assign(N, N, 1, 1);
  if (N <= 2) {
    _eigen(values, vectors);
    if (N == 2) {  // the second eigenvector is the first one turned by a right angle
      t *const v = vectors._data;
      v[1] = -v[2];
      v[3] = v[0];
    }
    return *this;
  }

  T lo;
  const T hi = max_min(lo);
  // Entries beyond 1 in magnitude are brought into [-1, 1] before the decomposition: a range of -8
  // to 3 is divided by 8. Smaller matrices keep scale 1.
  t scale = 1;
  if (std::abs((t)lo) > scale) scale = std::abs((t)lo);
  if (std::abs((t)hi) > scale) scale = std::abs((t)hi);
  Lumo<t> W;
  {
    Lumo<t> scaled(*this, false);
    scaled /= scale;
    scaled._svd(vectors, values, W, false, 40, 0);
  }
  // Eigenvalues grow in proportion to the matrix, so this undoes the scaling; the vectors do not
  // depend on it.
  if (scale != 1) values *= scale;

  // A singular vector pair of opposite signs is an eigenvalue of the opposite sign; a pair that
  // is neither aligned nor opposed means the decomposition mixed eigenvalues of one magnitude.
  float largest = 0;
  bool is_ambiguous = false;
  for (unsigned int p = 0; p < N; ++p) {
    const t v = values._data[p];
    if ((float)v > largest) largest = (float)v;
    // Both columns have unit length, so their dot product is near 1 or -1 when they lie on one
    // line.
    t dot = 0;
    for (unsigned int r = 0; r < N; ++r) dot += vectors._data[(std::uint64_t)r * N + p] * W._data[(std::uint64_t)r * N + p];
    if (std::abs(dot) < (t)0.9f) is_ambiguous = true;
    if (dot < 0) values._data[p] = -v;
  }
  if (is_ambiguous) {
    // Shifted so that every eigenvalue is positive: the singular values are then the eigenvalues.
    const float lambda = 2 * largest + 1;
    // Eigenvalues 5 and -5 share the singular value 5. Here largest = 5 and lambda = 11, so the
    // shifted matrix has the distinct values 16 and 6, and subtracting 11 restores 5 and -5. This
    // pass starts from the unscaled matrix and replaces the values and signs found above.
    Lumo<t> copy(*this, false);
    copy._svd(vectors, values, W, false, 40, lambda);
    values -= lambda;
  }

  Lumo<int> perm;
  values.sort(perm, false);
  // The columns must follow their values. Each row is gathered in a spare row first, since
  // permuting it in place would overwrite entries still to be read.
  Lumo<t> moved(N);
  for (unsigned int r = 0; r < N; ++r) {
    t *const row = vectors._data + (std::uint64_t)r * N;
    for (unsigned int x = 0; x < N; ++x) moved._data[x] = row[perm._data[x]];
    std::copy_n(moved._data, N, row);
  }
  return *this;
}

template<typename T>
template<typename t>
const Lumo<T> &Lumo<T>::_frov_symmetric_eigen(Lumo<t> &values, Lumo<t> &vectors) const {
  if (_spectrum != 3 && _spectrum != 6) return _symmetric_eigen(values, vectors);
  const bool is_3d = _spectrum == 6;
  const unsigned int N = is_3d ? 3 : 2;
  // Neither result may be this image, because both are resized before its pixels are read.
  values.assign(_width, _height, _depth, N);
  vectors.assign(_width, _height, _depth, is_3d ? 6 : 2);
  const std::uint64_t plane = (std::uint64_t)_width * _height * _depth, rows = (std::uint64_t)_height * _depth;
  const T *const src = _data;
  t *const vals = values._data, *const vecs = vectors._data;
  // Every pixel is decomposed alone, so rows may go to different threads.
  lumo::parallel_ranges(rows, lumo::is_parallel(plane >= 4096), [&](const std::uint64_t begin, const std::uint64_t end) {
    Lumo<t> tensor(N, N, 1, 1), tv, tw;
    t *const m = tensor._data;
    for (std::uint64_t row = begin; row < end; ++row)
      for (std::uint64_t x = 0; x < _width; ++x) {
        const std::uint64_t o = row * _width + x;
        const auto c = [&](unsigned int k) { return lumo::value_cast<t>(src[o + k * plane]); };
        if (is_3d) {
          // The six channels are the upper triangle in row order, mirrored here into a full
          // symmetric matrix.
          m[0] = c(0), m[1] = c(1), m[2] = c(2);
          m[3] = c(1), m[4] = c(3), m[5] = c(4);
          m[6] = c(2), m[7] = c(4), m[8] = c(5);
        } else {
          m[0] = c(0), m[1] = c(1);
          m[2] = c(1), m[3] = c(2);
        }
        tensor._symmetric_eigen(tv, tw);
        const std::uint64_t count = std::min<std::uint64_t>(N, tv.size());
        for (std::uint64_t k = 0; k < count; ++k) vals[o + k * plane] = tv._data[k];
        // Only the leading vectors are kept: one in 2D, two in 3D. The one left out is
        // perpendicular to them, so it can be rebuilt up to its sign.
        vecs[o] = tw._data[0];
        vecs[o + plane] = tw._data[N];
        if (is_3d) {
          vecs[o + 2 * plane] = tw._data[2 * N];
          vecs[o + 3 * plane] = tw._data[1];
          vecs[o + 4 * plane] = tw._data[N + 1];
          vecs[o + 5 * plane] = tw._data[2 * N + 1];
        }
      }
  });
  return *this;
}

#define LUMO_INSTANTIATE_EIGEN_(T, t)                                                             \
  template const Lumo<T> &Lumo<T>::_eigen(Lumo<t> &, Lumo<t> &) const;                            \
  template const Lumo<T> &Lumo<T>::_symmetric_eigen(Lumo<t> &, Lumo<t> &) const;                  \
  template const Lumo<T> &Lumo<T>::_frov_symmetric_eigen(Lumo<t> &, Lumo<t> &) const;
LUMO_MATRIX_FOR_EACH_WORKING_PAIR(LUMO_INSTANTIATE_EIGEN_)
#undef LUMO_INSTANTIATE_EIGEN_

}  // namespace lumo_library
