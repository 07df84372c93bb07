// File access utilities shared by every reader and writer.
#pragma once

#include <cstdio>

namespace lumo_library {
namespace lumo {

// Closes a stream; standard input and output are left open. Returns the C library's code.
int fclose(std::FILE *file);

// Points just after the last '.' of filename (its terminator when there is none); body, when
// given, receives what precedes that dot and must hold strlen(filename) + 1 characters.
const char *split_filename(const char *filename, char *body = nullptr);

}  // namespace lumo
}  // namespace lumo_library
