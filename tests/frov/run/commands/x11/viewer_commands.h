// Helpers of the viewer command tests: a command line run on a thread of its own while the test
// drives the windows it opens, and windows found by their names on the server.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "frov/command_lines.h"
#include "frov/run/commands/x11_interactive/interactive_session.h"
#include "support/x11_session.h"

namespace frov_test {

// The ids of the windows whose name matches the regular expression (xdotool's search).
inline std::vector<unsigned long> windows_named(const std::string &pattern) {
  std::string out;
  std::vector<unsigned long> res;
  lumo_test::run_program({"xdotool", "search", "--onlyvisible", "--name", pattern}, &out);
  for (const char *p = out.c_str(); *p;) {
    char *end;
    const unsigned long id = std::strtoul(p, &end, 10);
    if (end == p) break;
    res.push_back(id);
    p = end;
    while (*p == '\n') ++p;
  }
  return res;
}
inline bool is_window_shown(const std::string &pattern) { return !windows_named(pattern).empty(); }

// Windows open at the screen's corner (no window manager), so the pointer there sends keys to the
// newest one.
inline bool key_in_corner(const std::string &name) { return lumo_test::move_mouse(20, 20) && lumo_test::key(name); }

// Presses the key, the pointer in the corner, until the condition holds: a press that reaches a
// viewer before its loop runs is dropped by the viewer's entry, so one press may not be enough.
inline bool press_until(const std::string &key, const std::function<bool()> &condition) {
  for (int k = 0; k < 8; ++k) {
    if (!key_in_corner(key)) return false;
    if (lumo_test::eventually(condition, 1000)) return true;
  }
  return false;
}

// A command line run on its own thread on the images of a table's rows; the interpreter and its
// images outlive the run for the checks.
class line_run : public frov_x11_test::interactive_run {
 public:
  explicit line_run(const std::vector<test_image> &before = {}) {
    for (const test_image &wanted : before) add(image_of(wanted), wanted.name ? wanted.name : "[unnamed]");
  }
  std::string log() const { return log_of(console); }
};

}  // namespace frov_test
