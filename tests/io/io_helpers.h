// Helpers of the io tests: messages of exceptions, captured warnings, temporary files.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "lumo/lumo.h"
#include "support/test_helpers.h"

namespace io_test {

using namespace lumo_library;
using lumo_test::format;
using lumo_test::message_of;

// Sends the console stream to a temporary file, with warnings enabled, for the life of the object.
class ConsoleCapture : public lumo_test::ConsoleCapture {
  lumo_test::exception_mode_guard _mode{1};
};

// A fresh folder for the files of one test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir() {
    char templ[] = "/tmp/lumo_io_XXXXXX";
    const char *const made = mkdtemp(templ);
    if (made) _path = made;
  }
  ~TempDir() {
    if (!_path.empty()) std::system(("rm -rf '" + _path + "'").c_str());
  }
  std::string file(const std::string &name) const { return _path + "/" + name; }
  const std::string &path() const { return _path; }

 private:
  std::string _path;
};

inline std::string read_file(const std::string &path) {
  std::string all;
  std::FILE *const f = std::fopen(path.c_str(), "rb");
  if (!f) return all;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) all.append(buffer, n);
  std::fclose(f);
  return all;
}

inline void write_file(const std::string &path, const std::string &bytes) {
  std::FILE *const f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Runs f always in parallel (mode 1) with 1, 3 and 8 threads, then restores mode 2.
template<typename F>
void each_thread_count(const F &f) {
  for (const int threads : {1, 3, 8}) {
    lumo::_openmp_mode(1, true);
    omp_set_num_threads(threads);
    SCOPED_TRACE(std::to_string(threads) + " threads");
    f();
  }
  lumo::_openmp_mode(2, true);
}

// A golden file of tests/data/native.
inline std::string data_file(const std::string &name) { return std::string(LUMO_TEST_DATA_DIR) + "/native/" + name; }

// Works in folder for the life of the object.
class current_folder {
 public:
  explicit current_folder(const std::string &folder) {
    if (!getcwd(_previous, sizeof(_previous))) _previous[0] = 0;
    EXPECT_EQ(chdir(folder.c_str()), 0);
  }
  ~current_folder() { EXPECT_EQ(chdir(*_previous ? _previous : "/"), 0); }

 private:
  char _previous[4096];
};

}  // namespace io_test
