// Helpers shared by the matrix tests: matrices from rows, comparisons, and plain references.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"

namespace matrix_test {

using namespace lumo_library;
using lumo_test::prefix;

// A matrix given row by row.
template<typename T>
Lumo<T> rows(std::initializer_list<std::initializer_list<double>> r) {
  // The width is taken from the first row, so r must not be empty and its rows must have equal
  // lengths; the fill below simply runs on through the buffer.
  const unsigned int h = (unsigned int)r.size(), w = (unsigned int)r.begin()->size();
  Lumo<T> m(w, h, 1, 1);
  std::uint64_t k = 0;
  for (const auto &row : r)
    for (double v : row) m[k++] = (T)v;
  return m;
}

// Values are drawn in double and then converted, so one seed gives the same draws for each T. With
// the default range an integer T would truncate them to 0.
template<typename T>
Lumo<T> random_matrix(unsigned int w, unsigned int h, std::uint64_t seed, double lo = -1, double hi = 1) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> d(lo, hi);
  Lumo<T> m(w, h, 1, 1);
  for (T &v : m) v = (T)d(rng);
  return m;
}

template<typename T>
Lumo<T> identity(unsigned int n) {
  // The zero fill is needed because only the diagonal is written afterwards.
  Lumo<T> m(n, n, 1, 1, T(0));
  for (unsigned int i = 0; i < n; ++i) m(i, i) = 1;
  return m;
}

template<typename T, typename U>
::testing::AssertionResult near(const Lumo<T> &a, const Lumo<U> &b, double tolerance) {
  // Sizes are compared first because the loop indexes b with offsets of a.
  if (!a.is_sameXYZC(b))
    return ::testing::AssertionFailure() << "sizes " << a.width() << "x" << a.height() << "x" << a.depth() << "x"
                                         << a.spectrum() << " vs " << b.width() << "x" << b.height() << "x"
                                         << b.depth() << "x" << b.spectrum();
  // The negated <= makes a NaN on either side fail, where a plain > would let it pass.
  for (std::uint64_t i = 0; i < a.size(); ++i)
    if (!(std::fabs((double)a[i] - (double)b[i]) <= tolerance))
      return ::testing::AssertionFailure() << "offset " << i << ": " << (double)a[i] << " vs " << (double)b[i];
  return ::testing::AssertionSuccess();
}

// Stricter than ==: 0 and -0 differ, while NaNs with equal bits match.
template<typename T>
::testing::AssertionResult same_bits(const Lumo<T> &a, const Lumo<T> &b) {
  if (!a.is_sameXYZC(b)) return ::testing::AssertionFailure() << "sizes differ";
  if (std::memcmp(a.data(), b.data(), a.size() * sizeof(T)))
    return ::testing::AssertionFailure() << "values differ";
  return ::testing::AssertionSuccess();
}

// The product with one double accumulator per element, terms in increasing order.
template<typename T>
Lumo<T> reference_product(const Lumo<T> &A, const Lumo<T> &B) {
  Lumo<T> R(B.width(), A.height(), 1, 1);
  for (int j = 0; j < A.height(); ++j)
    for (int i = 0; i < B.width(); ++i) {
      // Each product is formed in T and only then widened, so a float term is rounded before it is
      // summed.
      double s = 0;
      for (int k = 0; k < A.width(); ++k) s += (double)(A(k, j) * B(i, k));
      R(i, j) = (T)s;
    }
  return R;
}

template<typename T>
Lumo<T> transpose(const Lumo<T> &A) {
  Lumo<T> R(A.height(), A.width(), 1, 1);
  for (int j = 0; j < A.height(); ++j)
    for (int i = 0; i < A.width(); ++i) R(j, i) = A(i, j);
  return R;
}

// Crout's elimination column by column with implicit pivoting, step by step as stated.
template<typename T>
void reference_lu(Lumo<T> &A, std::vector<unsigned int> &perm, bool &parity) {
  // perm and parity are set before anything can return, so a matrix with a zero row ends as all
  // zeros, with zero perm and even parity.
  const int N = A.width();
  perm.assign(N, 0);
  parity = true;
  std::vector<T> scale(N);
  // Takes row then column, while A takes column first.
  const auto a = [&](int i, int j) -> T & { return A(j, i); };
  for (int i = 0; i < N; ++i) {
    T big = 0;
    for (int j = 0; j < N; ++j)
      if (std::abs(a(i, j)) > big) big = std::abs(a(i, j));
    if (big == 0) {
      A.fill(0);
      return;
    }
    scale[i] = 1 / big;
  }
  for (int j = 0; j < N; ++j) {
    for (int i = 0; i < j; ++i) {
      T s = a(i, j);
      for (int k = 0; k < i; ++k) s -= a(i, k) * a(k, j);
      a(i, j) = s;
    }
    T best = 0;
    int pivot = j;
    for (int i = j; i < N; ++i) {
      T s = a(i, j);
      for (int k = 0; k < j; ++k) s -= a(i, k) * a(k, j);
      a(i, j) = s;
      // With >= the last of equal candidates wins, so an all-zero column picks the last row. NaN
      // fails the test and leaves j as pivot.
      if (scale[i] * std::abs(s) >= best) {
        best = scale[i] * std::abs(s);
        pivot = i;
      }
    }
    if (pivot != j) {
      for (int k = 0; k < N; ++k) std::swap(a(pivot, k), a(j, k));
      parity = !parity;
      // Row j is finished, so only the row moved down needs its scale.
      scale[pivot] = scale[j];
    }
    // This is the exchange made at step j, not a final row order: {{0,1},{1,0}} gives 1, 1.
    perm[j] = pivot;
    if (a(j, j) == 0) a(j, j) = (T)1e-20;
    const T inv = 1 / a(j, j);
    // Multiplying by the inverse rounds differently from dividing, which matters for bitwise
    // comparison.
    for (int i = j + 1; i < N; ++i) a(i, j) *= inv;
  }
}

// One column solved against the factors, as stated.
template<typename T>
void reference_substitute(const Lumo<T> &LU, const std::vector<unsigned int> &perm, std::vector<T> &b) {
  const int N = LU.width();
  // Forward pass: L has an implied unit diagonal, the exchanges are applied on the way, and sums
  // start at the first non-zero value.
  int first = -1;
  for (int i = 0; i < N; ++i) {
    const int p = (int)perm[i];
    T s = b[p];
    b[p] = b[i];
    if (first == -1) {
      if (s != 0) first = i;
    } else {
      for (int k = first; k < i; ++k) s -= LU(k, i) * b[k];
    }
    b[i] = s;
  }
  for (int i = N - 1; i >= 0; --i) {
    T s = b[i];
    for (int k = i + 1; k < N; ++k) s -= LU(k, i) * b[k];
    b[i] = s / LU(i, i);
  }
}

}  // namespace matrix_test
