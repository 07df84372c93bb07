// Camera capture: the library is built without a capture back end.
#include "lumo/core/image.h"

namespace lumo_library {

template<typename T>
Lumo<T> &Lumo<T>::load_camera(unsigned int, unsigned int, bool, unsigned int, unsigned int) {
  throw LumoIOException(LUMO_INSTANCE "load_camera(): This function requires the OpenCV library to run (macro "
                        "'lumo_use_opencv' must be defined).",
                        lumo_instance);
}

#define LUMO_INSTANTIATE_CAMERA_(T) \
  template Lumo<T> &Lumo<T>::load_camera(unsigned int, unsigned int, bool, unsigned int, unsigned int);
LUMO_FOR_EACH_PIXEL_TYPE(LUMO_INSTANTIATE_CAMERA_)
#undef LUMO_INSTANTIATE_CAMERA_

}  // namespace lumo_library
