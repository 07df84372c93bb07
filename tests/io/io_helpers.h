// Helpers of the io tests: messages of exceptions, captured warnings, temporary files.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "lumo/lumo.h"

namespace io_test {

using namespace lumo_library;

// The message of the exception of type E that f throws ("" and a failure when it throws none).
template<typename E, typename F> std::string message_of(F &&f) {
  lumo::silent_exceptions quiet;
  try {
    f();
  } catch (const E &e) {
    return e.what();
  }
  ADD_FAILURE() << "no exception thrown";
  return "";
}

inline std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
inline std::string format(const char *fmt, ...) {
  char buffer[2048];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buffer, sizeof(buffer), fmt, ap);
  va_end(ap);
  return buffer;
}

// Sends the console stream to a temporary file, with warnings enabled, for the life of the object.
class ConsoleCapture {
 public:
  ConsoleCapture() : _file(std::tmpfile()), _previous(lumo::output()), _mode(lumo::exception_mode()) {
    lumo::output(_file);
    lumo::exception_mode(1);
  }
  ~ConsoleCapture() {
    lumo::exception_mode(_mode);
    lumo::output(_previous);
    std::fclose(_file);
  }
  std::string text() {
    std::fflush(_file);
    std::rewind(_file);
    std::string all;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), _file)) > 0) all.append(buffer, n);
    return all;
  }

 private:
  std::FILE *_file, *_previous;
  unsigned int _mode;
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

// A golden file of tests/data/native.
inline std::string data_file(const std::string &name) { return std::string(LUMO_TEST_DATA_DIR) + "/native/" + name; }

}  // namespace io_test
