// Fuzz target: the interpreter's splitter of command lines on arbitrary bytes.
#include <cstdlib>

#include "fuzz/frov_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (!frov_fuzz::split_input(frov_fuzz::interpreter(), data, size)) std::abort();
  return 0;
}
