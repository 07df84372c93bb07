// Inputs the PNG, BMP and text-file fuzzers were seeded with or found, replayed through the
// readers as the fuzzers run them: nothing may crash, allocate hugely or read out of bounds
// (checked by the sanitizer build).
#include "fuzz/raster_inputs.h"
#include "corpus_replay.h"

TEST(RasterFuzzRegressions, SeedAndFoundInputsReadCleanly) {
  io_test::replay_corpus({{"png_file", lumo_fuzz::read_png_input},
                          {"bmp_file", lumo_fuzz::read_bmp_input},
                          {"text_file", lumo_fuzz::read_text_input}});
}
