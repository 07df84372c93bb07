// Inputs the Pandore and YUV fuzzers were seeded with or found, replayed through the readers as the fuzzers run them: nothing may crash, allocate hugely or read out of bounds (checked by the sanitizer build).
#include <gtest/gtest.h>

#include <dirent.h>
#include <string>
#include <vector>

#include "fuzz/pandore_yuv_inputs.h"
#include "io_helpers.h"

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

}  // namespace

TEST(PandoreYuvFuzzRegressions, SeedAndFoundInputsReadCleanly) {
  const std::string corpus = std::string(LUMO_TEST_DATA_DIR) + "/../io/corpus/";
  struct target {
    const char *folder;
    void (*read)(const std::uint8_t *, std::size_t);
  };
  for (const target t : {target{"pandore_file", lumo_fuzz::read_pandore_input},
                         target{"yuv_file", lumo_fuzz::read_yuv_input}}) {
    const std::vector<std::string> files = files_in(corpus + t.folder);
    EXPECT_FALSE(files.empty()) << t.folder;
    for (const std::string &path : files) {
      SCOPED_TRACE(path);
      const std::string bytes = io_test::read_file(path);
      t.read((const std::uint8_t *)bytes.data(), bytes.size());
    }
  }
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
