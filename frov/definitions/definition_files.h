// Internal to the interpreter: the text of a file of command definitions.
#pragma once

#include <cstdio>

#include "lumo/core/image.h"

namespace frov_definitions {

// The definition text of the stream, read from its current position: the text of a native list
// file (its images joined), or else the stream's bytes from the start. text ends up empty for a
// file that holds nothing. False, with error_number set, when the stream can not be read (a
// folder, a read error).
bool read_definition_file(std::FILE *file, const char *filename, lumo_library::Lumo<char> &text,
                          int &error_number);

}  // namespace frov_definitions
