// Fuzz target: the ASCII and delimited-value readers on arbitrary bytes.
#include "fuzz/raster_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  lumo_fuzz::read_text_input(data, size);
  return 0;
}
