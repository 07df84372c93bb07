// Flat 3D objects (Lumo3d columns) made and read without a buffer per primitive: for objects of
// many small primitives, such as surfaces of one quadrangle per pixel.
#pragma once

#include "lumo/lumo.h"

namespace lumo_library {
namespace lumo {

// The buffers that the plain entries of an unflattened object view (the indices of every
// primitive, three values per plain colour, one per plain opacity, in the order of the entries):
// they must outlive the lists.
template<typename tc> struct object3d_storage {
  Lumo<unsigned int> indices;
  Lumo<tc> colors;
  Lumo<float> opacities;
};

// What flat.get_Lumo3dtoobject3d(primitives, colors, opacities, is_full_check) gives, with every
// plain entry a shared view of storage instead of an image of its own; the other entries (blocks
// and references to earlier entries) are as there. Instantiated for float and unsigned char
// colours.
template<typename tc>
Lumo<float> get_Lumo3dtoobject3d(const Lumo<float> &flat, LumoList<unsigned int> &primitives, LumoList<tc> &colors,
                                 LumoList<float> &opacities, object3d_storage<tc> &storage,
                                 bool is_full_check = true);

// The flat column of img.get_elevation3d(primitives, colors, elevation) with those lists, its
// opacities 1, made without them.
Lumo<float> get_elevation3d_Lumo3d(const Lumo<float> &img, const Lumo<float> &elevation);

}  // namespace lumo
}  // namespace lumo_library
