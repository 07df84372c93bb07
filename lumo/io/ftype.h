// Format detection from a file's first bytes.
#pragma once

#include <cstdio>

namespace lumo_library {
namespace lumo {

// The conventional extension of the format whose signature starts the file ("off", "inr",
// "pan", "dcm", "jpg", "bmp", "gif", "png", "tif", "pfm", "pnm"), or null. Reads at most 512
// bytes, from byte 0 of file (left open after them) or of the named file; reports nothing
// but a missing stream and name, or a name that is a folder.
const char *ftype(std::FILE *file, const char *filename);

}  // namespace lumo
}  // namespace lumo_library
