// Fuzz target: the interpreter's definition texts and files on arbitrary bytes.
#include <cstdlib>

#include "fuzz/frov_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (!frov_fuzz::commands_input(frov_fuzz::interpreter(), data, size)) std::abort();
  return 0;
}
