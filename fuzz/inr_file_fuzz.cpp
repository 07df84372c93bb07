// Fuzz target: the INRIMAGE-4 reader on arbitrary bytes.
#include "fuzz/sci_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  lumo_fuzz::read_inr_input(data, size);
  return 0;
}
