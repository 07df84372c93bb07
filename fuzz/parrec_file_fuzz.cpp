// Fuzz target: the PAR/REC reader on a description and a data file cut from arbitrary bytes.
#include "fuzz/sci_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  lumo_fuzz::read_parrec_input(data, size);
  return 0;
}
