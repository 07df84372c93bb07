// Helpers of the interpreter tests: texts of items and lists, captured messages, caught errors.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "frov/frov.h"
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

// The escape sequences of the messages, spelled out so the expected texts stay readable.
const std::string red = "\033[0;31;59m", magenta = "\033[0;35;59m", green = "\033[0;32;59m", bold = "\033[1m",
                  normal = "\033[0;0;0m";

}  // namespace frov_test
