// Fuzz target: the Pandore reader on arbitrary bytes.
#include "fuzz/pandore_yuv_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  lumo_fuzz::read_pandore_input(data, size);
  return 0;
}
