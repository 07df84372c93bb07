// Replays the fuzzers' seed and found inputs through the readers they fuzz.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "io_helpers.h"

namespace io_test {

// The files of a folder (hidden ones left out), with their folder's path.
inline std::vector<std::string> files_in(const std::string &folder) {
  std::vector<std::string> files;
  if (DIR *const dir = opendir(folder.c_str())) {
    while (const dirent *const e = readdir(dir))
      if (e->d_name[0] != '.') files.push_back(folder + "/" + e->d_name);
    closedir(dir);
  }
  return files;
}

// The fuzzers' corpus folder.
inline std::string corpus_folder() { return std::string(LUMO_TEST_DATA_DIR) + "/../io/corpus"; }

// A fuzz target's corpus subfolder and the reader it runs its inputs through.
struct corpus_target {
  const char *folder;
  void (*read)(const std::uint8_t *, std::size_t);
};

// Each target's inputs through its reader: none may be missing, crash or read out of bounds.
inline void replay_corpus(std::initializer_list<corpus_target> targets) {
  for (const corpus_target &t : targets) {
    const std::vector<std::string> files = files_in(corpus_folder() + "/" + t.folder);
    EXPECT_FALSE(files.empty()) << t.folder;
    for (const std::string &path : files) {
      SCOPED_TRACE(path);
      const std::string bytes = read_file(path);
      t.read((const std::uint8_t *)bytes.data(), bytes.size());
    }
  }
}

}  // namespace io_test
