// Listing the entries of one folder, optionally through a wildcard pattern.
#pragma once

#include "lumo/core/list.h"

namespace lumo_library {
namespace lumo {

// The entries of one folder (never its subfolders), sorted by byte value: mode 0 files, 1
// folders, 2 both. With is_pattern, a path that is not an existing folder is a wildcard pattern
// matched against folder/name. A null or empty path is the pattern "*". A folder that cannot be
// read gives the empty list. Each name is a one-row character image ending with its zero.
LumoList<char> files(const char *path, bool is_pattern = false, unsigned int mode = 2, bool include_path = false);

}  // namespace lumo
}  // namespace lumo_library
