// Discarding positions selected by value: occurrences of a sequence, or neighbouring duplicates.
#include "lumo/lumo.h"

namespace lumo_library {
namespace {

inline int axis_index(char a) {
  if (a >= 'A' && a <= 'Z') a = (char)(a + 32);
  return a == 'x' ? 0 : a == 'y' ? 1 : a == 'z' ? 2 : a == 'c' ? 3 : -1;
}

// Collects kept runs of positions and copies each maximal run of consecutive positions once,
// into consecutive positions of the result along the axis (axis -1: values of the buffer, the
// result being one column).
template<typename T>
class kept_runs {
 public:
  kept_runs(const Lumo<T> &src, Lumo<T> &res, int axis) : _src(src), _res(res), _axis(axis) {}
  void keep(std::uint64_t lo, std::uint64_t hi) {  // positions lo..hi, inclusive
    if (_count && lo == _hi + 1) {
      _hi = hi;
      return;
    }
    flush();
    _lo = lo;
    _hi = hi;
    _count = true;
  }
  // Copies the pending run; returns the number of positions written so far.
  std::uint64_t flush() {
    if (!_count) return _k;
    const std::uint64_t n = _hi - _lo + 1;
    if (_axis < 0) {
      std::memcpy((void *)(_res._data + _k), (const void *)(_src._data + _lo), n * sizeof(T));
    } else {
      const int lo = (int)_lo, hi = (int)_hi, k = (int)_k;
      switch (_axis) {
        case 0: _res.draw_image(k, 0, 0, 0, _src.get_columns(lo, hi)); break;
        case 1: _res.draw_image(0, k, 0, 0, _src.get_rows(lo, hi)); break;
        case 2: _res.draw_image(0, 0, k, 0, _src.get_slices(lo, hi)); break;
        default: _res.draw_image(0, 0, 0, k, _src.get_channels(lo, hi));
      }
    }
    _k += n;
    _count = false;
    return _k;
  }

 private:
  const Lumo<T> &_src;
  Lumo<T> &_res;
  int _axis;
  std::uint64_t _lo = 0, _hi = 0, _k = 0;
  bool _count = false;
};

// The first k positions of a freshly built result along the axis.
template<typename T>
Lumo<T> first_positions(const Lumo<T> &res, int axis, std::uint64_t k, std::uint64_t n) {
  if (!k) return Lumo<T>();
  if (k == n) return res;
  // The first values of a column, or the first channels, are the start of the buffer.
  if (axis < 0) return Lumo<T>(res._data, 1, (unsigned int)k, 1, 1);
  if (axis == 3) return Lumo<T>(res._data, res._width, res._height, res._depth, (unsigned int)k);
  int hi[4] = {res.width() - 1, res.height() - 1, res.depth() - 1, res.spectrum() - 1};
  hi[axis] = (int)k - 1;
  return res.get_crop(0, 0, 0, 0, hi[0], hi[1], hi[2], hi[3], 0);
}

template<typename T>
void axis_layout(const Lumo<T> &img, int axis, std::uint64_t &n, std::uint64_t &stride) {
  const std::uint64_t dims[4] = {img._width, img._height, img._depth, img._spectrum};
  if (axis < 0) {
    n = img.size();
    stride = 1;
    return;
  }
  n = dims[axis];
  stride = 1;
  for (int a = 0; a < axis; ++a) stride *= dims[a];
}

}  // namespace

// The result at the instance's full size: its own sizes, or one column of all its values.
template<typename T>
void Lumo<T>::_discard_result(int axis, Lumo<T> &res) const {
  if (axis >= 0) {
    res.assign(_width, _height, _depth, _spectrum);
    return;
  }
  if (size() > 0xFFFFFFFFULL)
    throw LumoArgumentException(LUMO_INSTANCE "discard(): Instance has too many values (%llu) for one column.",
                                lumo_instance, (unsigned long long)size());
  res.assign(1, (unsigned int)size(), 1, 1);
}

template<typename T>
template<typename t>
Lumo<T> Lumo<T>::get_discard(const Lumo<t> &values, char axis) const {
  static_assert(std::is_same<T, t>::value, "the sequence has the image's pixel type");
  if (!values._data) return Lumo<T>(*this, false);
  if (is_empty()) return Lumo<T>();
  const int a = axis_index(axis);
  Lumo<T> res;
  _discard_result(a, res);
  std::uint64_t n, stride;
  axis_layout(*this, a, n, stride);
  const std::uint64_t V = values.size();
  kept_runs<T> runs(*this, res, a);
  // A failed partial match is kept, and the position that broke it is compared again with the
  // first value of the sequence; a partial match left at the end is kept too.
  std::uint64_t i = 0, j = 0, i0 = 0;
  while (i < n) {
    if (_data[i * stride] == values._data[j]) {
      ++j;
      ++i;
      if (j == V) i0 = i, j = 0;
    } else {
      const std::uint64_t e = j ? i - 1 : i;
      runs.keep(i0, e);
      i0 = i = e + 1;
      j = 0;
    }
  }
  if (i0 < n) runs.keep(i0, n - 1);
  return first_positions(res, a, runs.flush(), a < 0 ? res.size() : n);
}

template<typename T>
template<typename t>
Lumo<T> &Lumo<T>::discard(const Lumo<t> &values, char axis) {
  if (is_empty() || !values._data) return *this;
  get_discard(values, axis).move_to(*this);
  return *this;
}

template<typename T>
template<typename t>
Lumo<T> &Lumo<T>::frov_discard(const Lumo<t> &values, const char *axes) {
  if (is_empty() || !values._data || !axes || !*axes) return *this;
  for (const char *s = axes; *s; ++s) discard(values, *s);
  return *this;
}

template<typename T>
template<typename t>
Lumo<T> Lumo<T>::get_frov_discard(const Lumo<t> &values, const char *axes) const {
  Lumo<T> copy(*this, false);
  copy.frov_discard(values, axes);
  return copy;
}

template<typename T>
Lumo<T> Lumo<T>::get_discard(char axis) const {
  if (is_empty()) return Lumo<T>();
  const int a = axis_index(axis);
  Lumo<T> res;
  _discard_result(a, res);
  std::uint64_t n, stride;
  axis_layout(*this, a, n, stride);
  kept_runs<T> runs(*this, res, a);
  // The reference starts as a value other than the first, so the first position is always kept.
  T r = _data[0] == (T)0 ? (T)1 : (T)0;
  for (std::uint64_t i = 0; i < n; ++i) {
    const T &key = _data[i * stride];
    if (key != r) {
      runs.keep(i, i);
      r = key;
    }
  }
  return first_positions(res, a, runs.flush(), a < 0 ? res.size() : n);
}

template<typename T>
Lumo<T> &Lumo<T>::discard(char axis) {
  get_discard(axis).move_to(*this);
  return *this;
}

template<typename T>
Lumo<T> Lumo<T>::get_frov_discard(const char *axes) const {
  Lumo<T> copy(*this, false);
  if (axes)
    for (const char *s = axes; *s; ++s) copy.get_discard(*s).move_to(copy);
  return copy;
}

#define LUMO_INSTANTIATE_DISCARD_(T) \
  template void Lumo<T>::_discard_result(int, Lumo<T> &) const; \
  template Lumo<T> Lumo<T>::get_discard<T>(const Lumo<T> &, char) const; \
  template Lumo<T> &Lumo<T>::discard<T>(const Lumo<T> &, char); \
  template Lumo<T> &Lumo<T>::frov_discard<T>(const Lumo<T> &, const char *); \
  template Lumo<T> Lumo<T>::get_frov_discard<T>(const Lumo<T> &, const char *) const; \
  template Lumo<T> Lumo<T>::get_discard(char) const; \
  template Lumo<T> &Lumo<T>::discard(char); \
  template Lumo<T> Lumo<T>::get_frov_discard(const char *) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_DISCARD_)
#undef LUMO_INSTANTIATE_DISCARD_

}  // namespace lumo_library
