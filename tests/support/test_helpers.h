// Helpers every test folder shares: exception messages, formatted texts, captured console output.
#pragma once

#include <gtest/gtest.h>

#include <omp.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "lumo/lumo.h"

namespace lumo_test {

// The message of the exception of type E that f throws ("" and a failure when it throws none).
template<typename E, typename F>
std::string message_of(F &&f) {
  lumo_library::lumo::silent_exceptions quiet;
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

template<typename T>
std::vector<T> values_of(const lumo_library::Lumo<T> &img) {
  return std::vector<T>(img.begin(), img.end());
}

// Sets the exception mode for the life of the object.
class exception_mode_guard {
 public:
  explicit exception_mode_guard(unsigned int mode) : _saved(lumo_library::lumo::exception_mode()) {
    lumo_library::lumo::exception_mode(mode);
  }
  ~exception_mode_guard() { lumo_library::lumo::exception_mode(_saved); }

 private:
  unsigned int _saved;
};

// Sends the console stream to a temporary file for the life of the object.
class ConsoleCapture {
 public:
  ConsoleCapture() : _file(std::tmpfile()), _previous(lumo_library::lumo::output()) {
    lumo_library::lumo::output(_file);
  }
  ~ConsoleCapture() {
    lumo_library::lumo::output(_previous);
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
};

// Restores the parallel mode and thread count a test changes.
struct parallel_guard {
  int threads = omp_get_max_threads();
  ~parallel_guard() {
    lumo_library::lumo::_openmp_mode(2, true);
    omp_set_num_threads(threads);
  }
};

// Runs f under every parallel mode (0, 1, 2) with 1, 3 and 8 threads; restores mode 2 and the
// thread count afterwards.
class parallel_settings {
 public:
  parallel_settings() : _threads(omp_get_max_threads()) {}
  ~parallel_settings() {
    lumo_library::lumo::_openmp_mode(2, true);
    omp_set_num_threads(_threads);
  }
  template<typename F> void each(const F &f) {
    for (const unsigned int mode : {0U, 1U, 2U})
      for (const int threads : {1, 3, 8}) {
        lumo_library::lumo::_openmp_mode(mode, true);
        omp_set_num_threads(threads);
        SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(threads) + " threads");
        f();
      }
    lumo_library::lumo::_openmp_mode(2, true);
    omp_set_num_threads(_threads);
  }

 private:
  int _threads;
};

}  // namespace lumo_test
