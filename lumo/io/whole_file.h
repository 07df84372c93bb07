// Files that appear under their names only once they are complete.
#pragma once

#include <cstdio>
#include <functional>

namespace lumo_library {
namespace lumo {

// Writes filename through write(stream): the data go to a new file of the same folder (created
// exclusively, with the mode a new file gets, or the mode of the file it replaces), which takes
// the name once it is complete and closed. When write throws or any step fails, the new file is
// removed, the old one is left as it was, and the failure propagates (a LumoIOException naming
// filename for the steps of this function). A name that is a link replaces the file it points
// to. "-" and names starting with "-." write to the standard output directly.
void write_whole_file(const char *filename, const std::function<void(std::FILE *)> &write);

// Copies the bytes of source to target in the same way.
void copy_whole_file(const char *source, const char *target);

}  // namespace lumo
}  // namespace lumo_library
