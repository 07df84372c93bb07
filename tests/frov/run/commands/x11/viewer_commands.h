// Helpers of the viewer command tests: a command line run on a thread of its own while the test
// drives the windows it opens, and windows found by their names on the server.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "frov/command_lines.h"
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

// A command line run by one interpreter on its own thread; the interpreter and its images outlive
// the run for the checks. finish() ends a viewer that does not return by ESC presses, so a failing
// test never hangs.
class line_run {
 public:
  explicit line_run(const std::vector<test_image> &before = {}) {
    for (const test_image &wanted : before) {
      image_of(wanted).move_to(images);
      Lumo<char>::string(wanted.name ? wanted.name : "[unnamed]").move_to(names);
    }
  }
  ~line_run() {
    if (_thread.joinable()) finish();
  }
  void start(const char *line) {
    _line = line;
    _thread = std::thread([this] {
      try {
        interpreter.run(_line.c_str(), images, names);
      } catch (const frov_exception &e) {
        error = e.what();
      }
      _is_done = true;
    });
  }
  bool is_done() const { return _is_done; }
  // Waits for the run to end; false when ESC presses had to end it.
  bool finish() {
    bool is_clean = lumo_test::eventually([this] { return is_done(); }, 10000);
    while (!is_clean && !is_done()) key_in_corner("Escape");
    _thread.join();
    console = _capture.text();
    return is_clean;
  }
  std::string log() const { return log_of(console); }

  frov interpreter{nullptr};
  LumoList<float> images;
  LumoList<char> names;
  std::string console, error;

 private:
  lumo_test::ConsoleCapture _capture;
  std::string _line;
  std::atomic<bool> _is_done{false};
  std::thread _thread;
};

}  // namespace frov_test
