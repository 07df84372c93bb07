// Fuzz target: the interpreter's selection parser on arbitrary bytes.
#include <cstdlib>

#include "fuzz/frov_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (!frov_fuzz::selection_input(frov_fuzz::interpreter(), data, size)) std::abort();
  return 0;
}
