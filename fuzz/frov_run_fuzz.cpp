// Fuzz target: any byte string run as a command line on a small image list, within a time
// budget (the abort flag stops loops that never end). Nothing may crash or read outside memory,
// and the lists keep one name per image.
#include <cstdlib>

#include "fuzz/frov_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (!frov_fuzz::run_input(data, size)) std::abort();
  return 0;
}
