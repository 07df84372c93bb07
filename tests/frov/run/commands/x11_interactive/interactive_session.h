// Helpers of the interactive command tests: a command line run on a thread of its own while the
// test plays the user, and windows found by their names.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "display/x11/viewer_session.h"
#include "frov/frov.h"
#include "support/test_helpers.h"
#include "support/x11_session.h"

namespace frov_x11_test {
using lumo_library::Lumo;
using lumo_library::LumoDisplay;
using lumo_library::LumoList;
using namespace lumo_test;
using lumo_test::drag_in;
using lumo_test::key_in;

// A command line run on its own thread by an interpreter that drives the display. A run that does
// not end is ended like a user would end its viewers (ESC, close requests), so a failing test
// never hangs.
class interactive_run {
 public:
  interactive_run() : interpreter(nullptr, nullptr, false) {
    // The first construction probed the screen; the windows are driven whatever the probe found.
    frov::is_display_available = true;
  }
  ~interactive_run() {
    if (_thread.joinable()) {
      end_viewers();
      _thread.join();
    }
  }
  void add(const Lumo<float> &img, const char *name) {
    Lumo<float>(img, false).move_to(images);
    Lumo<char>::string(name).move_to(names);
  }
  LumoDisplay &window(unsigned int k) { return interpreter.instant_windows[k]; }
  void start(const std::string &line) {
    _line = line;
    _thread = std::thread([this] {
      try {
        interpreter.run(_line.c_str(), images, names, nullptr, &_abort);
      } catch (const frov_exception &e) {
        error = e.what();
      } catch (const std::exception &e) {
        error = e.what();
      }
      _is_done = true;
    });
  }
  bool is_done() const { return _is_done; }
  // What the editor's cancel does: the run's abort flag, set from another thread.
  void abort() { __atomic_store_n(&_abort, true, __ATOMIC_RELEASE); }
  // Waits for the run to end; false after timeout_ms (its viewers are then ended).
  bool finish(int timeout_ms = 10000) {
    const bool is_ended = eventually([this] { return is_done(); }, timeout_ms);
    if (!is_ended) end_viewers();
    _thread.join();
    console = _capture.text();
    return is_ended;
  }
  // start and finish, for a run that needs no input.
  bool run(const std::string &line) {
    start(line);
    return finish();
  }
  std::string status() const { return interpreter.status_text._data ? interpreter.status_text._data : ""; }

  frov interpreter;
  LumoList<float> images;
  LumoList<char> names;
  std::string error, console;

 private:
  void end_viewers() {
    for (int k = 0; k < 50 && !_is_done; ++k) {
      for (unsigned int w = 0; w < 10; ++w)
        if (!interpreter.instant_windows[w].is_empty()) send_close_request(interpreter.instant_windows[w]);
      move_mouse(512, 384);
      key("Escape");
      pause_ms(100);
    }
  }
  ConsoleCapture _capture;
  std::string _line;
  std::atomic<bool> _is_done{false};
  bool _abort = false;
  std::thread _thread;
};

// Opens window k of the run at that size and waits until the events of its opening have come and
// gone, so that a wait sees only the test's own.
inline void open_settled(interactive_run &r, unsigned int k, unsigned int w, unsigned int h, const char *title,
                         int x = -1, int y = -1) {
  LumoDisplay &disp = r.window(k);
  disp.assign(w, h, title);
  if (x >= 0) disp.move(x, y);
  eventually([&] { return !disp.is_closed; });
  for (int turn = 0; turn < 50; ++turn) {
    disp.is_event = false;
    pause_ms(100);
    if (!disp.is_event) break;
  }
}

// Where a window of the X server is, found by its name.
struct window_place {
  unsigned long id = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

// The characters of a name as a regular expression that matches them literally.
inline std::string literal_pattern(const std::string &name) {
  std::string res = "^";
  for (const char c : name) {
    if (std::strchr("\\^$.|?*+()[]{}", c)) res += '\\';
    res += c;
  }
  return res;
}

// The visible window whose name begins with `name`, once it shows (5 s at most).
inline bool find_window(const std::string &name, window_place &place) {
  return eventually([&] {
    std::string ids;
    if (run_program({"xdotool", "search", "--onlyvisible", "--name", literal_pattern(name)}, &ids) != 0) return false;
    place.id = std::strtoul(ids.c_str(), nullptr, 10);
    if (!place.id) return false;
    std::string shell;
    if (run_program({"xdotool", "getwindowgeometry", "--shell", std::to_string(place.id)}, &shell) != 0) return false;
    const auto field = [&](const char *key) {
      const std::size_t at = shell.find(std::string("\n") + key + "=");
      return at == std::string::npos ? -1 : std::atoi(shell.c_str() + at + std::strlen(key) + 2);
    };
    place.x = field("X");
    place.y = field("Y");
    place.width = field("WIDTH");
    place.height = field("HEIGHT");
    return place.width > 0 && place.height > 0;
  });
}

// Whether the window shows anything but black yet.
inline bool window_shows_picture(unsigned long id) {
  for (const unsigned char v : window_pixels(id))
    if (v) return true;
  return false;
}

// A click, a drag and a key at pixels of a window found by name.
inline void click_in(const window_place &w, int x, int y) {
  move_mouse(w.x + x, w.y + y);
  pause_ms(50);
  click(1);
}
inline void drag_in(const window_place &w, int x0, int y0, int x1, int y1) {
  move_mouse(w.x + x0, w.y + y0);
  pause_ms(50);
  press_button(1);
  pause_ms(100);
  move_mouse(w.x + (x0 + x1) / 2, w.y + (y0 + y1) / 2);
  pause_ms(50);
  move_mouse(w.x + x1, w.y + y1);
  pause_ms(100);
  release_button(1);
}
inline void key_in(const window_place &w, const std::string &name) {
  move_mouse(w.x + 20, w.y + 20);
  key(name);
}

inline bool has_size(const Lumo<float> &img, unsigned int w, unsigned int h, unsigned int d, unsigned int s) {
  return img._width == w && img._height == h && img._depth == d && img._spectrum == s;
}

// The values of an image, as integers.
inline std::vector<int> values_of(const Lumo<float> &img) { return std::vector<int>(img.begin(), img.end()); }

// A 400 x 300 ramp from 0 to 100, which every interactive mode shows at its own size.
inline Lumo<float> ramp400() {
  Lumo<float> img(400, 300, 1, 1);
  for (unsigned int y = 0; y < 300; ++y)
    for (unsigned int x = 0; x < 400; ++x) img(x, y) = (float)(x + y) * 100 / 698;
  return img;
}

}  // namespace frov_x11_test
