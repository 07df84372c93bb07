// Filling images with uniform random values.
#include "lumo/lumo.h"

namespace lumo_library {

template<typename T>
Lumo<T> &Lumo<T>::rand(const T &val_min, const T &val_max) {
  // The difference is taken in the pixel type, the rest in double precision (so a reversed
  // range still spans it: rand(1, 0) gives values from 0 to 1).
  const T delta = (T)(val_max - val_min);
  for (T *p = _data, *const pe = _data + size(); p < pe; ++p)
    *p = lumo::value_cast<T>((double)val_min + (double)delta * lumo::_rand() / 16777215);
  return *this;
}

template<typename T>
Lumo<T> Lumo<T>::get_rand(const T &val_min, const T &val_max) const {
  return Lumo<T>(*this, false).rand(val_min, val_max);
}

#define LUMO_INSTANTIATE_RANDOM_(T) \
  template Lumo<T> &Lumo<T>::rand(const T &, const T &); \
  template Lumo<T> Lumo<T>::get_rand(const T &, const T &) const;
LUMO_INSTANTIATE_RANDOM_(float)
LUMO_INSTANTIATE_RANDOM_(double)
#undef LUMO_INSTANTIATE_RANDOM_

}  // namespace lumo_library
