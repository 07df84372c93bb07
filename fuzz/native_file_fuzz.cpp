// Fuzz target: the native list file readers on arbitrary bytes.
#include "fuzz/native_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  lumo_fuzz::read_file_input(data, size);
  return 0;
}
