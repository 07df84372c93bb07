// Running sums along an axis, and norms of the channel vectors.
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

// The running sum's addition: in the pixel type for floating types, wrapping for integers.
template<typename T> inline T sum_add(const T a, const T b) {
  // For bool the sum is a logical or, so it stays true from the first true value on. Integers add
  // as unsigned 64-bit values and keep the low bits, which avoids signed overflow: 200 + 100 in an
  // 8-bit unsigned type gives 300 - 256 = 44.
  if constexpr (std::is_same<T, bool>::value) return a || b;
  else if constexpr (std::is_integral<T>::value) return (T)((std::uint64_t)a + (std::uint64_t)b);
  else return a + b;
}

// Working type of the norms: single precision for float images, double otherwise.
template<typename T> using norm_t = typename std::conditional<std::is_same<T, float>::value, float, double>::type;

}  // namespace

// Works in place and returns the image itself. Upper-case axis letters are folded to lower case;
// any other character gives k = -1 and sums the whole buffer as one sequence in memory order, with
// x running fastest, then y, z and c.
template<typename T>
Lumo<T> &Lumo<T>::cumulate(const char axis) {
  if (is_empty()) return *this;
  const char a = axis >= 'A' && axis <= 'Z' ? (char)(axis - 'A' + 'a') : axis;
  const unsigned int dims[4] = {_width, _height, _depth, _spectrum};
  const int k = a == 'x' ? 0 : a == 'y' ? 1 : a == 'z' ? 2 : a == 'c' ? 3 : -1;
  T *const p = _data;
  if (k < 0) {
    T sum = T(0);
    for (std::uint64_t i = 0, n = size(); i < n; ++i) p[i] = sum = sum_add(sum, p[i]);
    return *this;
  }
  // A line along the axis is (inner index i, outer index o): its values lie at
  // i + inner*(j + length*o) for j in [0, length). Lines are numbered i + inner*o.
  const std::uint64_t length = dims[k];
  std::uint64_t inner = 1, outer = 1;
  for (int d = 0; d < k; ++d) inner *= dims[d];
  for (int d = k + 1; d < 4; ++d) outer *= dims[d];
  const std::uint64_t lines = inner * outer;
  lumo::parallel_ranges(lines, lumo::is_parallel(length >= 512 && lines >= 16),
                        [=](const std::uint64_t begin, const std::uint64_t end) {
    // Here a line is contiguous, and each sum depends on the one just before it, so the lines are
    // handled one at a time.
    if (inner == 1) {
      for (std::uint64_t o = begin; o < end; ++o) {
        T *const q = p + o * length;
        T sum = T(0);
        for (std::uint64_t j = 0; j < length; ++j) q[j] = sum = sum_add(sum, q[j]);
      }
      return;
    }
    // Consecutive lines sharing o form a block of adjacent columns, cumulated row after row.
    for (std::uint64_t line = begin; line < end;) {
      // A thread's range may start or end inside a group, so the block is cut to the columns that
      // belong to this range. Other threads may be working on the remaining columns of the same
      // group.
      const std::uint64_t o = line / inner, i0 = line % inner, count = std::min(inner - i0, end - line);
      T *const q = p + o * inner * length + i0;
      // Adding to zero matches the start of the contiguous path, so that a floating -0 becomes +0
      // in both.
      for (std::uint64_t i = 0; i < count; ++i) q[i] = sum_add(T(0), q[i]);
      for (std::uint64_t j = 1; j < length; ++j) {
        // The two rows are inner values apart and count never exceeds inner, so they cannot
        // overlap and the restrict promise holds.
        const T *__restrict const prev = q + (j - 1) * inner;
        T *__restrict const curr = q + j * inner;
        for (std::uint64_t i = 0; i < count; ++i) curr[i] = sum_add(prev[i], curr[i]);
      }
      line += count;
    }
  });
  return *this;
}

// The passes run in the order of the string, each on the result of the one before: "xy" leaves in
// every pixel the sum of the rectangle from the origin to it. A null string applies no pass.
template<typename T>
Lumo<T> Lumo<T>::get_cumulate(const char *const axes) const {
  Lumo<T> res(*this, false);
  if (axes)
    for (const char *s = axes; *s; ++s) res.cumulate(*s);
  return res;
}

// Reduces the channels of each pixel to one value: -1 takes the largest magnitude, 0 counts the
// nonzero channels, and any other number p gives the p-norm. For channels 3 and 4, types -1, 0, 1
// and 2 give 4, 2, 7 and 5.
template<typename T>
Lumo<T> Lumo<T>::get_norm(const int norm_type) const {
  typedef norm_t<T> W;
  if (is_empty()) return Lumo<T>();
  if (_spectrum == 1) {
    // With one channel, every type except 0 comes down to the absolute value.
    if (norm_type) return get_abs();
    Lumo<T> res(_width, _height, _depth, 1);
    const T *const p = _data;
    T *const q = res._data;
    for (std::uint64_t i = 0, n = size(); i < n; ++i) q[i] = p[i] != T(0) ? T(1) : T(0);
    return res;
  }
  Lumo<T> res(_width, _height, _depth, 1);
  const std::uint64_t width = _width, rows = (std::uint64_t)_height * _depth, plane = width * rows;
  const unsigned int channels = _spectrum;
  const T *const src = _data;
  T *const dst = res._data;
  lumo::parallel_ranges(rows, lumo::is_parallel(_width >= 512 && rows >= 16),
                        [=](const std::uint64_t begin, const std::uint64_t end) {
    // One row of sums in the working type; float images accumulate in the result itself.
    W *acc;
    // Declared inside the lambda so that each range has its own row of sums; it stays empty when T
    // is already the working type.
    Lumo<W> buffer;
    if constexpr (std::is_same<T, W>::value) acc = nullptr;
    else { buffer.assign((unsigned int)width); acc = buffer._data; }
    for (std::uint64_t r = begin; r < end; ++r) {
      T *const out = dst + r * width;
      // The cast is reached only when T and W are the same type; it goes through void so that the
      // other instantiations still compile.
      W *__restrict const a = acc ? acc : (W *)(void *)out;
      for (std::uint64_t x = 0; x < width; ++x) a[x] = W(0);
      const T *const row = src + r * width;
      switch (norm_type) {
        case -1:
          for (unsigned int c = 0; c < channels; ++c) {
            const T *__restrict const v = row + c * plane;
            for (std::uint64_t x = 0; x < width; ++x) {
              // The value is widened before its sign is dropped, so the most negative integer has
              // a magnitude that W can hold.
              const W m = std::abs((W)v[x]);
              a[x] = m > a[x] ? m : a[x];
            }
          }
          break;
        case 0:
          for (unsigned int c = 0; c < channels; ++c) {
            const T *__restrict const v = row + c * plane;
            for (std::uint64_t x = 0; x < width; ++x) a[x] += v[x] != T(0) ? W(1) : W(0);
          }
          break;
        case 1:
          for (unsigned int c = 0; c < channels; ++c) {
            const T *__restrict const v = row + c * plane;
            for (std::uint64_t x = 0; x < width; ++x) a[x] += std::abs((W)v[x]);
          }
          break;
        case 2:
          for (unsigned int c = 0; c < channels; ++c) {
            const T *__restrict const v = row + c * plane;
            for (std::uint64_t x = 0; x < width; ++x) a[x] += (W)v[x] * (W)v[x];
          }
          for (std::uint64_t x = 0; x < width; ++x) a[x] = std::sqrt(a[x]);
          break;
        default: {
          // With p = 3 and channels 3, 4 and 5 the sum is 27 + 64 + 125 = 216, and its power 1/3
          // gives 6.
          const W p = (W)norm_type, ip = W(1) / p;
          for (unsigned int c = 0; c < channels; ++c) {
            const T *__restrict const v = row + c * plane;
            for (std::uint64_t x = 0; x < width; ++x) a[x] += std::pow(std::abs((W)v[x]), p);
          }
          for (std::uint64_t x = 0; x < width; ++x) a[x] = std::pow(a[x], ip);
        }
      }
      if (acc)
        for (std::uint64_t x = 0; x < width; ++x) out[x] = lumo::value_cast<T>(acc[x]);
    }
  });
  return res;
}

// The member templates defined above are instantiated here for the pixel types, so a new one in
// this file needs its own line in the macro.
#define LUMO_INSTANTIATE_CUMULATION_(T) \
  template Lumo<T> &Lumo<T>::cumulate(const char); \
  template Lumo<T> Lumo<T>::get_cumulate(const char *const) const; \
  template Lumo<T> Lumo<T>::get_norm(const int) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_CUMULATION_)
#undef LUMO_INSTANTIATE_CUMULATION_

}  // namespace lumo_library
