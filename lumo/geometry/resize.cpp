// Resizing: argument checks, percentage sizes, early outs, dispatch, and the raw reshape.
#include <algorithm>
#include <cstring>

#include "lumo/geometry/resize_common.h"

namespace lumo_library {

namespace {

bool is_unit_interval(float value) { return value >= 0 && value <= 1; }  // false for NaN

// A negative size is a percentage of the current dimension, taken in 64 bits; a result of 0
// becomes 1. A dimension that would not fit a signed 32-bit size is an argument error.
template<typename T>
void resolve_sizes(const Lumo<T> &img, const int size_x, const int size_y, const int size_z, const int size_c,
                   unsigned int resolved[4]) {
  const int sizes[4] = {size_x, size_y, size_z, size_c};
  const unsigned int dims[4] = {img._width, img._height, img._depth, img._spectrum};
  for (int a = 0; a < 4; ++a) {
    std::int64_t n = sizes[a];
    // -50 on a width of 7 gives 350 / 100 = 3, rounded down; -1 on 30 gives 0 and then 1. The
    // largest product, 2^31 * (2^32 - 1), still fits a signed 64-bit number.
    if (n < 0) n = (-n * (std::int64_t)dims[a]) / 100;
    if (!n) n = 1;
    // resize() relies on this limit too: it casts the resolved sizes to int for get_resize, where
    // a larger one would turn negative and be read as a percentage.
    if (n > 2147483647)
      throw LumoArgumentException(LUMO_INSTANCE "resize(): Specified size (%d,%d,%d,%d) gives a "
                                  "dimension beyond the 32-bit range.",
                                  img._width, img._height, img._depth, img._spectrum, (void *)img._data,
                                  img._is_shared ? "" : "non-", Lumo<T>::pixel_type(), size_x, size_y, size_z,
                                  size_c);
    resolved[a] = (unsigned int)n;
  }
}

}  // namespace

template<typename T>
Lumo<T> Lumo<T>::get_resize(int size_x, int size_y, int size_z, int size_c, int interpolation_type,
                            unsigned int boundary_conditions, float centering_x, float centering_y,
                            float centering_z, float centering_c) const {
  if (!is_unit_interval(centering_x) || !is_unit_interval(centering_y) || !is_unit_interval(centering_z) ||
      !is_unit_interval(centering_c))
    throw LumoArgumentException(LUMO_INSTANCE "resize(): Specified centering arguments (%g,%g,%g,%g) are "
                                "outside range [0,1].",
                                lumo_instance, centering_x, centering_y, centering_z, centering_c);
  // A size of 0 has to be caught before resolve_sizes, which would turn it into 1.
  if (!size_x || !size_y || !size_z || !size_c) return Lumo<T>();
  unsigned int s[4];
  resolve_sizes(*this, size_x, size_y, size_z, size_c, s);
  const unsigned int sx = s[0], sy = s[1], sz = s[2], sc = s[3];
  // Equal sizes give a plain copy whatever the interpolation type, so no resampling can alter the
  // values.
  if (sx == _width && sy == _height && sz == _depth && sc == _spectrum) return Lumo<T>(*this, false);
  // From here on the image holds values and at least one size differs, so the functions below need
  // no case for an empty source.
  if (is_empty()) return Lumo<T>(sx, sy, sz, sc, (T)0);
  switch (interpolation_type) {
    case -1: return _get_resize_raw(sx, sy, sz, sc);
    case 0:
      return _get_resize_none(sx, sy, sz, sc, boundary_conditions, centering_x, centering_y, centering_z,
                              centering_c);
    case 1: return _get_resize_nearest(sx, sy, sz, sc);
    case 2: return _get_resize_average(sx, sy, sz, sc);
    case 4: return _get_resize_grid(sx, sy, sz, sc, centering_x, centering_y, centering_z, centering_c);
    // These three types share one function, which is told which of them to use. Boundary
    // conditions reach only these and type 0, centering only types 0 and 4.
    case 3:
    case 5:
    case 6: return _get_resize_kernel(sx, sy, sz, sc, interpolation_type, boundary_conditions);
    default:
      throw LumoArgumentException(LUMO_INSTANCE "resize(): Invalid specified interpolation %d "
                                  "(should be { -1=raw | 0=none | 1=nearest | 2=average | 3=linear | "
                                  "4=grid | 5=cubic | 6=lanczos }).",
                                  lumo_instance, interpolation_type);
  }
}

// Repeats the early outs of get_resize in place, so that unchanged sizes cost no copy and a raw
// reshape can keep its buffer.
template<typename T>
Lumo<T> &Lumo<T>::resize(int size_x, int size_y, int size_z, int size_c, int interpolation_type,
                         unsigned int boundary_conditions, float centering_x, float centering_y,
                         float centering_z, float centering_c) {
  if (!size_x || !size_y || !size_z || !size_c) return assign();
  unsigned int s[4];
  resolve_sizes(*this, size_x, size_y, size_z, size_c, s);
  const unsigned int sx = s[0], sy = s[1], sz = s[2], sc = s[3];
  if (sx == _width && sy == _height && sz == _depth && sc == _spectrum) return *this;
  if (is_empty()) return assign(sx, sy, sz, sc, (T)0);
  // With as many values before as after, a raw resize only needs new sizes on the same buffer: 6x4
  // to 8x3 is 24 values both ways. A different count goes through _get_resize_raw.
  if (interpolation_type == -1 && lumo::safe_size(sx, sy, sz, sc) == size()) {
    _width = sx; _height = sy; _depth = sz; _spectrum = sc;
    return *this;
  }
  // The sizes passed on are the resolved ones: -50 on a width of 8 arrives as 4, so the percentage
  // is not applied twice.
  return get_resize((int)sx, (int)sy, (int)sz, (int)sc, interpolation_type, boundary_conditions, centering_x,
                    centering_y, centering_z, centering_c)
      .move_to(*this);
}

// Values keep their place in the buffer: the first ones are copied, a longer result ends in zeros.
template<typename T>
Lumo<T> Lumo<T>::_get_resize_raw(unsigned int sx, unsigned int sy, unsigned int sz, unsigned int sc) const {
  Lumo<T> res = lumo::memory::new_image<T>(sx, sy, sz, sc);
  // The smaller count bounds both the read and the write: 6 values resized to 4 copy 4, resized to
  // 9 copy 6 and clear 3. Together the two calls below set every value of the result.
  const std::uint64_t n = std::min(size(), res.size());
  std::memcpy((void *)res._data, (const void *)_data, n * sizeof(T));
  if (res.size() > n) std::memset((void *)(res._data + n), 0, (res.size() - n) * sizeof(T));
  return res;
}

#define LUMO_INSTANTIATE_RESIZE_(T) \
  template Lumo<T> &Lumo<T>::resize(int, int, int, int, int, unsigned int, float, float, float, float); \
  template Lumo<T> Lumo<T>::get_resize(int, int, int, int, int, unsigned int, float, float, float, float) const; \
  template Lumo<T> Lumo<T>::_get_resize_raw(unsigned int, unsigned int, unsigned int, unsigned int) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_RESIZE_)
#undef LUMO_INSTANTIATE_RESIZE_

}  // namespace lumo_library
