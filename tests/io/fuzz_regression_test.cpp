// Inputs the fuzzers found or were seeded with, replayed through the readers as the fuzzers
// run them: nothing may crash, allocate hugely or read out of bounds (checked by the sanitizer
// build), and every list read must survive a round trip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/image_inputs.h"
#include "fuzz/native_inputs.h"
#include "corpus_replay.h"

using namespace io_test;

namespace {
const std::string corpus = corpus_folder();
}  // namespace

TEST(FuzzRegressions, FoundAndSeedInputsReadCleanly) {
  std::vector<std::string> files = files_in(corpus + "/regressions");
  EXPECT_FALSE(files.empty());
  for (const std::string &f : files_in(corpus + "/seeds")) files.push_back(f);
  for (const std::string &f : files_in(std::string(LUMO_TEST_DATA_DIR) + "/native")) files.push_back(f);
  for (const std::string &path : files) {
    const std::string bytes = read_file(path);
    const std::uint8_t *const data = (const std::uint8_t *)bytes.data();
    lumo_fuzz::read_file_input(data, bytes.size());
    EXPECT_TRUE(lumo_fuzz::read_buffer_input(data, bytes.size())) << path;
  }
}

TEST(FuzzRegressions, ImageSeedsReadCleanly) {
  const std::vector<std::string> files = files_in(corpus + "/image_seeds");
  EXPECT_FALSE(files.empty());
  for (const std::string &path : files) {
    const std::string bytes = read_file(path);
    lumo_fuzz::read_image_input((const std::uint8_t *)bytes.data(), bytes.size());
    // Every seed is a whole file that one of the readers takes, but those that announce more
    // than they hold ("huge_"), which the reader refuses.
    const bool is_pfm = path.size() > 4 && path.compare(path.size() - 4, 4, ".pfm") == 0;
    const bool is_huge = path.find("/huge") != std::string::npos;
    Lumo<float> img;
    const auto read = [&] {
      if (is_pfm) img.load_pfm(path.c_str());
      else img.load_pnm(path.c_str());
    };
    if (is_huge) {
      lumo_test::exception_mode_guard quiet(0);
      EXPECT_THROW(read(), LumoIOException) << path;
    } else {
      read();
      EXPECT_FALSE(img.is_empty()) << path;
    }
  }
}
