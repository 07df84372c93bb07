// Inputs the INRIMAGE-4, Analyze/NIfTI, PAR/REC and OFF fuzzers were seeded with or found, replayed
// through the readers as the fuzzers run them: nothing may crash, allocate hugely or read out of
// bounds (checked by the sanitizer build).
#include "fuzz/sci_inputs.h"
#include "corpus_replay.h"

TEST(SciFuzzRegressions, SeedAndFoundInputsReadCleanly) {
  io_test::replay_corpus({{"inr_file", lumo_fuzz::read_inr_input},
                          {"analyze_file", lumo_fuzz::read_analyze_input},
                          {"parrec_file", lumo_fuzz::read_parrec_input},
                          {"off_file", lumo_fuzz::read_off_input}});
}
