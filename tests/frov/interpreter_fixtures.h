// Helpers of the interpreter tests: texts of items and lists, captured messages, caught errors.
#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <thread>
#include <string>
#include <vector>

#include "frov/frov.h"
#include "lumo/core/utilities.h"
#include "support/test_helpers.h"

namespace frov_test {
using lumo_library::Lumo;
using lumo_library::LumoList;

// The texts of a list of zero-terminated texts (items, names, call stacks).
inline std::vector<std::string> texts_of(const LumoList<char> &list) {
  std::vector<std::string> res;
  for (const Lumo<char> &t : list) res.emplace_back(t._data ? std::string(t._data, t.size() - 1) : std::string());
  return res;
}

inline LumoList<char> text_list(std::initializer_list<const char *> texts) {
  LumoList<char> res;
  for (const char *t : texts) Lumo<char>::string(t).move_to(res);
  return res;
}

inline std::vector<unsigned int> positions_of(const Lumo<unsigned int> &selection) {
  return std::vector<unsigned int>(selection.begin(), selection.end());
}

inline Lumo<unsigned int> selection_of(std::initializer_list<unsigned int> positions) {
  if (!positions.size()) return Lumo<unsigned int>();
  Lumo<unsigned int> res(1, (unsigned int)positions.size());
  unsigned int k = 0;
  for (unsigned int p : positions) res[k++] = p;
  return res;
}

// The call stack a run starts with: the root entry only.
inline frov &at_top_level(frov &interpreter) {
  interpreter.call_stack.assign();
  Lumo<char>::string(".").move_to(interpreter.call_stack);
  return interpreter;
}

// What an interpreter call wrote to the console stream.
template<typename F>
std::string console_of(F &&f) {
  lumo_test::ConsoleCapture capture;
  f();
  return capture.text();
}

// The exception an interpreter call raised ("" command and message, and a failure, when none).
template<typename F>
frov_exception exception_of(F &&f) {
  try {
    f();
  } catch (const frov_exception &e) {
    return e;
  }
  ADD_FAILURE() << "no frov_exception thrown";
  return frov_exception();
}

// The message of the exception, with the console output it produced kept out of the test log.
template<typename F>
std::string error_of(F &&f) {
  lumo_test::ConsoleCapture capture;
  return exception_of(f).what();
}

// Whether library mutex `index` is free after f has failed on a large allocation. f runs in a
// child process whose address space leaves no room for one; a lock taken by hand and not given
// back when the failure passed would stay taken. Not under AddressSanitizer, whose allocator
// needs all the address space it reserves: the test is skipped there.
inline bool mutex_is_free_after_failed_allocation(unsigned int index, const std::function<void()> &f) {
  const pid_t pid = fork();
  if (!pid) {
    long pages = 0;
    if (std::FILE *const statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlim_t limit = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + (rlim_t(32) << 20);
    const struct rlimit bounded = {limit, limit};
    if (!pages || setrlimit(RLIMIT_AS, &bounded)) _exit(3);
    bool is_failed = false;
    try {
      f();
    } catch (...) {
      is_failed = true;
    }
    if (!is_failed) _exit(2);
    // Another thread takes the mutex: it is held when two seconds pass without it.
    std::atomic<bool> is_taken{false};
    std::thread taker([&is_taken, index] {
      lumo_library::lumo::mutex(index, 1);
      is_taken = true;
      lumo_library::lumo::mutex(index, 0);
    });
    for (int k = 0; k < 200 && !is_taken; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // _exit: a taker that still waits is never joined.
    _exit(is_taken ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return false;
  EXPECT_NE(WEXITSTATUS(status), 2) << "the allocation did not fail";
  EXPECT_NE(WEXITSTATUS(status), 3) << "the address space could not be bounded";
  return WEXITSTATUS(status) == 0;
}

// The escape sequences of the messages, spelled out so the expected texts stay readable.
const std::string red = "\033[0;31;59m", magenta = "\033[0;35;59m", green = "\033[0;32;59m", bold = "\033[1m",
                  normal = "\033[0;0;0m";

}  // namespace frov_test
