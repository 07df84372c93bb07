// The names image that ends an .fvz archive, and how readers recognise and split it.
#pragma once

#include "lumo/core/list.h"

namespace lumo_library {
namespace lumo {

// True when img is an FVZ names image: one column (width, depth and spectrum 1) of at least
// four values starting with "FVZ" and a NUL. Characters are the values truncated to 32-bit
// integers, their low 8 bits; with by_value the first four values must equal the codes
// themselves (how serialized lists are tested).
bool is_fvz_names(const Lumo<float> &img, bool by_value = false);

// The names held by an FVZ names image: its characters split at every run of NULs (at every
// run of zero values with by_value), the leading "FVZ" piece dropped; each name a one-row
// text ending with its NUL. An image that is not a names image gives an empty list.
LumoList<char> get_fvz_names(const Lumo<float> &img, bool by_value = false);

}  // namespace lumo
}  // namespace lumo_library
