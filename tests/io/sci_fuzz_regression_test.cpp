// Inputs the INRIMAGE-4, Analyze/NIfTI, PAR/REC and OFF fuzzers were seeded with or found, replayed
// through the readers as the fuzzers run them: nothing may crash, allocate hugely or read out of
// bounds (checked by the sanitizer build).
#include <gtest/gtest.h>

#include <dirent.h>
#include <string>
#include <vector>

#include "fuzz/sci_inputs.h"
#include "io_helpers.h"

using namespace io_test;

namespace {

std::vector<std::string> files_in(const std::string &folder) {
  std::vector<std::string> files;
  if (DIR *const dir = opendir(folder.c_str())) {
    while (const dirent *const e = readdir(dir))
      if (e->d_name[0] != '.') files.push_back(folder + "/" + e->d_name);
    closedir(dir);
  }
  return files;
}

TEST(SciFuzzRegressions, SeedAndFoundInputsReadCleanly) {
  const std::string corpus = std::string(LUMO_TEST_DATA_DIR) + "/../io/corpus/";
  struct target {
    const char *folder;
    void (*read)(const std::uint8_t *, std::size_t);
  };
  for (const target t : {target{"inr_file", lumo_fuzz::read_inr_input}, target{"analyze_file", lumo_fuzz::read_analyze_input},
                         target{"parrec_file", lumo_fuzz::read_parrec_input}, target{"off_file", lumo_fuzz::read_off_input}}) {
    const std::vector<std::string> files = files_in(corpus + t.folder);
    EXPECT_FALSE(files.empty()) << t.folder;
    for (const std::string &path : files) {
      SCOPED_TRACE(path);
      const std::string bytes = read_file(path);
      t.read((const std::uint8_t *)bytes.data(), bytes.size());
    }
  }
}

}  // namespace
