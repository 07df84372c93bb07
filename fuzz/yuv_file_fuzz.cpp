// Fuzz target: the YUV reader on arbitrary frame sizes, ranges and bytes.
#include "fuzz/pandore_yuv_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  lumo_fuzz::read_yuv_input(data, size);
  return 0;
}
