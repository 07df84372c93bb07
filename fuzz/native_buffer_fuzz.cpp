// Fuzz target: the serialized buffer reader on arbitrary bytes, with round trips of what it reads.
#include "fuzz/native_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (!lumo_fuzz::read_buffer_input(data, size)) __builtin_trap();
  return 0;
}
