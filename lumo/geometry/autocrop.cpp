// Automatic cropping of borders that hold only a background value or colour.
#include "lumo/lumo.h"

namespace lumo_library {
namespace {

inline char fold_axis(char a) { return a >= 'A' && a <= 'Z' ? (char)(a + 32) : a; }

// Does any value at position p along `axis` differ from bg? Only channel `channel` is
// looked at when it is not negative. Stops at the first differing value.
template<typename T>
bool any_differs(const Lumo<T> &img, int axis, std::uint64_t p, int channel, const T &bg) {
  const std::uint64_t dims[4] = {img._width, img._height, img._depth, img._spectrum};
  std::uint64_t lo[4] = {0, 0, 0, 0}, hi[4] = {dims[0], dims[1], dims[2], dims[3]};
  lo[axis] = p;
  hi[axis] = p + 1;
  // This replaces whatever range the axis put on the channels, so a channel number goes only with
  // axes 0 to 2; for axis 3 the callers pass -1.
  if (channel >= 0) lo[3] = (std::uint64_t)channel, hi[3] = (std::uint64_t)channel + 1;
  for (std::uint64_t c = lo[3]; c < hi[3]; ++c)
    for (std::uint64_t z = lo[2]; z < hi[2]; ++z)
      for (std::uint64_t y = lo[1]; y < hi[1]; ++y) {
        const T *const row = img._data + dims[0] * (y + dims[1] * (z + dims[2] * c));
        for (std::uint64_t x = lo[0]; x < hi[0]; ++x)
          if (row[x] != bg) return true;
      }
  return false;
}

// Lowest and highest positions along the axis holding a differing value; (-1, -1) when none.
template<typename T>
void extent(const Lumo<T> &img, int axis, int channel, const T &bg, std::int64_t &first, std::int64_t &last) {
  const std::int64_t n = axis == 0 ? img._width : axis == 1 ? img._height : axis == 2 ? img._depth : img._spectrum;
  first = last = -1;
  for (std::int64_t p = 0; p < n; ++p)
    if (any_differs(img, axis, (std::uint64_t)p, channel, bg)) {
      first = p;
      break;
    }
  if (first < 0) return;
  // The scan ends at first at the latest, as that position is known to differ, so last is never
  // below first. For 0 0 5 0 7 0 with background 0 the result is 2 and 4.
  for (std::int64_t p = n - 1; p >= first; --p)
    if (any_differs(img, axis, (std::uint64_t)p, channel, bg)) {
      last = p;
      break;
    }
}

// Crops first..last along the axis, the other axes whole.
template<typename T>
void crop_axis(Lumo<T> &img, int axis, std::int64_t first, std::int64_t last) {
  // Both ends of the box are inclusive, hence size - 1 on the whole axes. The box lies inside the
  // image, so boundary mode 0 adds no zeros.
  int lo[4] = {0, 0, 0, 0}, hi[4] = {img.width() - 1, img.height() - 1, img.depth() - 1, img.spectrum() - 1};
  lo[axis] = (int)first;
  hi[axis] = (int)last;
  img.crop(lo[0], lo[1], lo[2], lo[3], hi[0], hi[1], hi[2], hi[3], 0);
}

}  // namespace

template<typename T>
Lumo<T> &Lumo<T>::autocrop(const T &value, const char *axes) {
  if (is_empty()) return *this;
  // Axes are cropped in the order of the string, each on the result of the one before, so later
  // scans have less to read. A letter other than x, y and z selects the channels.
  for (const char *s = axes; *s; ++s) {
    const char a = fold_axis(*s);
    const int axis = a == 'x' ? 0 : a == 'y' ? 1 : a == 'z' ? 2 : 3;
    std::int64_t first, last;
    extent(*this, axis, -1, value, first, last);
    if (first < 0) return assign();
    crop_axis(*this, axis, first, last);
  }
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::autocrop(const T *color, const char *axes) {
  if (is_empty()) return *this;
  if (!color) {
    // Corner colours: the opposite corner is tried only when the first removed nothing.
    const unsigned int w = _width, h = _height, d = _depth, s = _spectrum;
    // get_vector_at gives one value per channel, which leads back to the pointer overload with a
    // colour that is set, so the recursion ends after one level.
    autocrop(get_vector_at(0, 0, 0), axes);
    if (_width == w && _height == h && _depth == d && _spectrum == s)
      autocrop(get_vector_at(w - 1, h - 1, d - 1), axes);
    return *this;
  }
  for (const char *p = axes; *p; ++p) {
    const char a = fold_axis(*p);
    // color[c] belongs to a fixed channel number, so channels are not cropped here: a letter other
    // than x and y means z.
    const int axis = a == 'x' ? 0 : a == 'y' ? 1 : 2;
    const std::int64_t n = axis == 0 ? _width : axis == 1 ? _height : _depth;
    std::int64_t first = n, last = -1;
    for (unsigned int c = 0; c < _spectrum; ++c) {
      std::int64_t f, l;
      extent(*this, axis, (int)c, color[c], f, l);
      // A position stays if any channel differs from its own colour: ranges 3..8 and 5..10 join to
      // 3..10. A channel of pure background reports -1 and must be passed over, or it would pull
      // first down to -1.
      if (f >= 0 && l >= 0) first = std::min(first, f), last = std::max(last, l);
    }
    if (first == n && last == -1) return assign();
    crop_axis(*this, axis, first, last);
  }
  return *this;
}

template<typename T>
template<typename t>
Lumo<T> &Lumo<T>::autocrop(const Lumo<t> &color, const char *axes) {
  static_assert(std::is_same<T, t>::value, "the colour has the image's pixel type");
  if (is_empty()) return *this;
  _autocrop_check(color);
  // The work is done on a copy, so the colour stays readable to the end even when it is a view of
  // this image. An empty colour arrives as a null pointer and selects the corner colours.
  Lumo<T> copy(*this, false);
  copy.autocrop(color._data ? (const T *)color._data : (const T *)nullptr, axes);
  copy.move_to(*this);
  return *this;
}

// One value is read per channel: a shorter colour would be read past its end.
template<typename T>
void Lumo<T>::_autocrop_check(const Lumo<T> &color) const {
  if (color._data && color.size() < _spectrum)
    throw LumoArgumentException(LUMO_INSTANCE "autocrop(): Specified color (%u,%u,%u,%u,%p) has fewer values "
                                "(%llu) than the instance has channels.",
                                lumo_instance, color._width, color._height, color._depth, color._spectrum,
                                (void *)color._data, (unsigned long long)color.size());
}

template<typename T>
Lumo<T> &Lumo<T>::frov_autocrop(const Lumo<T> &color) {
  // A colour of width 1 counts as one background value, its first, for all channels, which lets
  // the channel axis be cropped as well; otherwise each channel is compared with its own value.
  if (color._width == 1) return autocrop(color[0], "czyx");
  return autocrop(color, "zyx");
}

template<typename T>
Lumo<T> Lumo<T>::get_frov_autocrop(const Lumo<T> &color) const {
  if (!is_empty() && color._width != 1) _autocrop_check(color);  // reported against this instance
  Lumo<T> copy(*this, false);
  copy.frov_autocrop(color);
  return copy;
}

#define LUMO_INSTANTIATE_AUTOCROP_(T) \
  template Lumo<T> &Lumo<T>::autocrop(const T &, const char *); \
  template Lumo<T> &Lumo<T>::autocrop(const T *, const char *); \
  template Lumo<T> &Lumo<T>::autocrop<T>(const Lumo<T> &, const char *); \
  template void Lumo<T>::_autocrop_check(const Lumo<T> &) const; \
  template Lumo<T> &Lumo<T>::frov_autocrop(const Lumo<T> &); \
  template Lumo<T> Lumo<T>::get_frov_autocrop(const Lumo<T> &) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_AUTOCROP_)
#undef LUMO_INSTANTIATE_AUTOCROP_

}  // namespace lumo_library
