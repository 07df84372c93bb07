// Gathering the channel values of one pixel.
#include "lumo/lumo.h"

namespace lumo_library {

template<typename T>
Lumo<T> Lumo<T>::get_vector_at(unsigned int x, unsigned int y, unsigned int z) const {
  Lumo<T> res;
  if (is_empty()) return res;
  res.assign(1, _spectrum, 1, 1);
  // Channels are stored as whole volumes one after another, so the same pixel of the next channel
  // lies width * height * depth values further on: 12 for a 4x3x1 image. An empty image never gets
  // this far.
  const std::uint64_t whd = (std::uint64_t)_width * _height * _depth;
  const T *ptr = _data + _access_offset(x, y, z, 0);
  for (unsigned int c = 0; c < _spectrum; ++c, ptr += whd) res[c] = *ptr;
  return res;
}

#define LUMO_INSTANTIATE_ACCESS_(T) template Lumo<T> Lumo<T>::get_vector_at(unsigned int, unsigned int, unsigned int) const;
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_ACCESS_)
#undef LUMO_INSTANTIATE_ACCESS_

}  // namespace lumo_library
