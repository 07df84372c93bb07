// Fuzz target: any byte string run as a command line on a small image list, within a time
// budget (the abort flag stops loops that never end). Nothing may crash or read outside memory,
// and the lists keep one name per image. Random lines reach `exec` and downloads: programs and
// network sockets are forbidden to the whole process before the first input.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "fuzz/frov_inputs.h"
#include "fuzz/sandbox.h"

#include <sanitizer/common_interface_defs.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The sanitizers start their symbolizer program at the first report; started now, before the
  // filter, it serves every later report. Should it die, its restart fails: the write to its
  // pipe must then fail too instead of killing the fuzzer.
  char where[256];
  __sanitizer_symbolize_pc((void *)&LLVMFuzzerInitialize, "%p %F %L", where, sizeof(where));
  std::signal(SIGPIPE, SIG_IGN);
  // Random lines under a display would open windows and wait for a user: run as without one.
  unsetenv("DISPLAY");
  if (!frov_fuzz::forbid_programs_and_network()) {
    std::fprintf(stderr, "frov_fuzz_run: cannot forbid programs and network sockets; no line is run.\n");
    std::exit(1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (!frov_fuzz::run_input(data, size)) std::abort();
  return 0;
}
