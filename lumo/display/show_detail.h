// Internals of showing images: the viewers' byte picture with the deepest volume side given.
#pragma once

#include "lumo/lumo.h"

namespace lumo_library {
namespace lumo {

// The byte picture of __get_select, a volume deeper than max_depth slices first reduced to
// max_depth slices sampled over its whole depth. (min, max) is the window's range for mode 2.
template<typename T>
Lumo<unsigned char> select_picture(const Lumo<T> &img, float min, float max, int normalization, int x, int y,
                                   int z, unsigned int max_depth);

}  // namespace lumo
}  // namespace lumo_library
