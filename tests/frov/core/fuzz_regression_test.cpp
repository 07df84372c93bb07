// Inputs the interpreter fuzzers were seeded with or found, replayed as the fuzzers run them:
// nothing may crash or read out of bounds (the sanitizer build checks), and every invariant holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <string>
#include <vector>

#include "fuzz/frov_inputs.h"

namespace {

// Gathers both subfolders of a target. A folder that cannot be opened is skipped, so a wrong path
// shows up as an empty list, which the test rejects. The order is whatever readdir gives.
std::vector<std::string> inputs_of(const std::string &target) {
  std::vector<std::string> files;
  const std::string corpus = std::string(LUMO_TEST_DATA_DIR) + "/../frov/corpus/" + target;
  for (const char *kind : {"/seeds", "/regressions"})
    if (DIR *const dir = opendir((corpus + kind).c_str())) {
      // Skipping names that start with a dot drops "." and ".." along with hidden files.
      while (const dirent *const e = readdir(dir))
        if (e->d_name[0] != '.') files.push_back(corpus + kind + "/" + e->d_name);
      closedir(dir);
    }
  return files;
}

// Appends exactly the count read, so zero bytes inside an input survive. A file that cannot be
// opened yields an empty string.
std::string bytes_of(const std::string &path) {
  std::string bytes;
  if (std::FILE *const file = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.append(chunk, n);
    std::fclose(file);
  }
  return bytes;
}

}  // namespace

TEST(FuzzRegressions, InterpreterInputsKeepTheirInvariants) {
  const struct {
    const char *target;
    bool (*run)(frov &, const std::uint8_t *, std::size_t);
  } targets[] = {{"split", frov_fuzz::split_input},
                 {"selection", frov_fuzz::selection_input},
                 {"commands", frov_fuzz::commands_input},
                 {"run", [](frov &, const std::uint8_t *data, std::size_t size) { return frov_fuzz::run_input(data, size); }}};
  // One interpreter serves all inputs of the first three targets, so state left by one carries
  // into the next; the "run" entry ignores it and passes only the bytes.
  frov interpreter;
  interpreter.verbosity_level = -1;
  for (const auto &t : targets) {
    const std::vector<std::string> files = inputs_of(t.target);
    EXPECT_FALSE(files.empty()) << t.target;
    for (const std::string &path : files) {
      const std::string bytes = bytes_of(path);
      EXPECT_TRUE(t.run(interpreter, (const std::uint8_t *)bytes.data(), bytes.size())) << path;
    }
  }
}
