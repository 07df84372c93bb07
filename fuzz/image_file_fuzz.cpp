// Fuzz target: format detection and the PNM and PFM readers on arbitrary bytes.
#include "fuzz/image_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  lumo_fuzz::read_image_input(data, size);
  return 0;
}
