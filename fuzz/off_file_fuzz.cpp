// Fuzz target: the OFF reader and the flattening of what it reads, on arbitrary bytes.
#include "fuzz/sci_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  lumo_fuzz::read_off_input(data, size);
  return 0;
}
