// One image as a native list file: written as a one-image list, read back whole or stacked.
#include "lumo/lumo.h"

namespace lumo_library {

template<typename T>
const Lumo<T> &Lumo<T>::save_lumo(const char *filename, bool is_compressed) const {
  // A one-image list viewing this image's buffer: nothing is copied.
  LumoList<T> list;
  list.assign(1);
  // An empty image skips this step and leaves list[0] empty, so the list passed on still has one
  // entry, not zero.
  if (!is_empty()) list[0].assign(_data, _width, _height, _depth, _spectrum, true);
  list._save_lumo(nullptr, filename, is_compressed);
  return *this;
}

template<typename T>
Lumo<T> &Lumo<T>::load_lumo(const char *filename, char axis, float align) {
  LumoList<T> list;
  // Reading goes into a local list first, so an exception thrown here leaves the current image as
  // it was.
  list._load_lumo(nullptr, filename);
  // A single stored image is moved over whole, and axis and align then have no effect. Any other
  // count, zero included, goes through get_append: three images, for example, are joined along
  // axis, placed by align.
  if (list._count == 1) list[0].move_to(*this);
  else list.get_append(axis, align).move_to(*this);
  return *this;
}

#define LUMO_INSTANTIATE_NATIVE_IMAGE_READ_(T) template Lumo<T> &Lumo<T>::load_lumo(const char *, char, float);
#define LUMO_INSTANTIATE_NATIVE_IMAGE_WRITE_(T) template const Lumo<T> &Lumo<T>::save_lumo(const char *, bool) const;
// Reading is instantiated through the pixel type list, but writing only for the ten types named
// below, so a new type needs its own line here before save_lumo links for it.
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_NATIVE_IMAGE_READ_)
LUMO_INSTANTIATE_NATIVE_IMAGE_WRITE_(char)
LUMO_INSTANTIATE_NATIVE_IMAGE_WRITE_(unsigned char)
LUMO_INSTANTIATE_NATIVE_IMAGE_WRITE_(short)
LUMO_INSTANTIATE_NATIVE_IMAGE_WRITE_(unsigned short)
LUMO_INSTANTIATE_NATIVE_IMAGE_WRITE_(int)
LUMO_INSTANTIATE_NATIVE_IMAGE_WRITE_(unsigned int)
LUMO_INSTANTIATE_NATIVE_IMAGE_WRITE_(long)
LUMO_INSTANTIATE_NATIVE_IMAGE_WRITE_(unsigned long)
LUMO_INSTANTIATE_NATIVE_IMAGE_WRITE_(float)
LUMO_INSTANTIATE_NATIVE_IMAGE_WRITE_(double)
#undef LUMO_INSTANTIATE_NATIVE_IMAGE_READ_
#undef LUMO_INSTANTIATE_NATIVE_IMAGE_WRITE_

}  // namespace lumo_library
