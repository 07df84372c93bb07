// Inputs the Pandore and YUV fuzzers were seeded with or found, replayed through the readers as the fuzzers run them: nothing may crash, allocate hugely or read out of bounds (checked by the sanitizer build).
#include <string>

#include "fuzz/pandore_yuv_inputs.h"
#include "corpus_replay.h"

TEST(PandoreYuvFuzzRegressions, SeedAndFoundInputsReadCleanly) {
  io_test::replay_corpus({{"pandore_file", lumo_fuzz::read_pandore_input},
                          {"yuv_file", lumo_fuzz::read_yuv_input}});
  // Frame sizes no input holds: (2^32 - 1)^2 in 4:4:4, and 2^31 x 2 in 4:2:0, over 64 bytes.
  std::string huge(16, '\xff');
  huge[8] = 2;
  huge += std::string(64, 'a');
  lumo_fuzz::read_yuv_input((const std::uint8_t *)huge.data(), huge.size());
  const unsigned char wide[8] = {0, 0, 0, 0x80, 2, 0, 0, 0};
  huge.replace(0, 8, (const char *)wide, 8);
  huge[8] = 0;
  lumo_fuzz::read_yuv_input((const std::uint8_t *)huge.data(), huge.size());
}
