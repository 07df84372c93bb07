// Helpers of the viewer tests: a viewer run on a thread of its own, input once its picture shows.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "lumo/lumo.h"
#include "support/x11_session.h"

namespace lumo_test {

// Runs a viewer on its own thread; the window must be open before, so that only the viewer's
// thread touches the window's plain fields while it runs. A viewer that does not return is ended
// by closing its window, so a failing test never hangs.
class viewer_run {
 public:
  viewer_run(const lumo_library::LumoDisplay &disp, std::function<void()> viewer) : _disp(disp), _thread([this, viewer] {
    try {
      viewer();
    } catch (const std::exception &e) {
      _error = e.what();
    }
    _is_done = true;
  }) {}
  ~viewer_run() {
    if (!_thread.joinable()) return;
    end_by_closing();
    _thread.join();
  }
  bool is_done() const { return _is_done; }
  // Waits for the viewer to return; false after 10 s (the window is then closed).
  bool finish() {
    if (!eventually([this] { return is_done(); }, 10000)) {
      end_by_closing();
      return false;
    }
    _thread.join();
    EXPECT_EQ(_error, "");
    return true;
  }

 private:
  // Close requests until the viewer returns (one that shows its window again gets another); a
  // viewer that still runs after 20 s ends the test program rather than leave it hanging.
  void end_by_closing() {
    for (int k = 0; k < 100 && !_is_done; ++k) {
      send_close_request(_disp);
      eventually([this] { return is_done(); }, 200);
    }
    if (!_is_done) {
      std::fprintf(stderr, "viewer_run: the viewer did not return after its window was closed\n");
      std::fflush(stderr);
      std::_Exit(1);
    }
  }

  const lumo_library::LumoDisplay &_disp;
  std::atomic<bool> _is_done{false};
  std::string _error;
  std::thread _thread;
};

// Whether the window shows anything but black yet (the viewer has drawn its first picture).
inline bool shows_picture(const lumo_library::LumoDisplay &disp) {
  const lumo_library::Lumo<unsigned char> pixels = window_pixels(disp.window);
  for (const unsigned char v : pixels)
    if (v) return true;
  return false;
}

// The window's name as the X server holds it (read with xwininfo, from outside the library).
inline std::string window_name(const lumo_library::LumoDisplay &disp) {
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", (unsigned long)disp.window);
  std::string info;
  if (run_program({"xwininfo", "-id", id}, &info) != 0) return "";
  const std::size_t open = info.find('"'), close = info.find('"', open + 1);
  if (open == std::string::npos || close == std::string::npos) return "";
  return info.substr(open + 1, close - open - 1);
}

// A key pressed with the pointer at (20, 20) of the window (no window manager: the keyboard follows
// the pointer); unlike key_in it reads no size that the viewer may be changing.
inline bool key_at(const lumo_library::LumoDisplay &disp, const std::string &name) {
  return move_mouse_in(disp, 20, 20) && key(name);
}

// A drag with the left button between two positions of the window.
inline void drag_in(const lumo_library::LumoDisplay &disp, int x0, int y0, int x1, int y1) {
  move_mouse_in(disp, x0, y0);
  pause_ms(50);
  press_button(1);
  pause_ms(100);
  move_mouse_in(disp, (x0 + x1) / 2, (y0 + y1) / 2);
  pause_ms(50);
  move_mouse_in(disp, x1, y1);
  pause_ms(100);
  release_button(1);
}

// Whether a file of that many bytes exists (a viewer has written it).
inline bool file_size_is(const char *name, long size) {
  struct stat st;
  return ::stat(name, &st) == 0 && st.st_size == size;
}

// Polls load (a file read that throws until the viewer has written the file) until it succeeds.
inline bool eventually_loads(const std::function<void()> &load) {
  return eventually([&] {
    lumo_library::lumo::silent_exceptions quiet;
    try {
      load();
      return true;
    } catch (const lumo_library::LumoException &) {
      return false;
    }
  });
}

// Runs a test in a fresh current folder of its own, where the viewers write their files.
class scratch_folder {
 public:
  scratch_folder() {
    char tmpl[] = "/tmp/viewer_x11_XXXXXX";
    if (::mkdtemp(tmpl)) _folder = tmpl;
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) _previous = cwd;
    if (!_folder.empty() && ::chdir(_folder.c_str())) _folder.clear();
  }
  ~scratch_folder() {
    if (_folder.empty()) return;
    if (::chdir(_previous.c_str())) return;
    run_program({"rm", "-rf", _folder});
  }

 private:
  std::string _folder, _previous;
};

// The fixture of the viewer tests, on the 24-bit server. The viewers read the mouse and keys once
// per pass: on a loaded machine, passes slowed by OpenMP teams that wait for descheduled threads
// would miss the states a test steps through, so the viewers run serial here (their pictures are
// the same in every parallel mode).
class viewer_test : public ::testing::Test {
 protected:
  void SetUp() override {
    _mode = lumo_library::lumo::_openmp_mode();
    lumo_library::lumo::_openmp_mode(0, true);
    ASSERT_TRUE(use_xvfb(24));
  }
  void TearDown() override { lumo_library::lumo::_openmp_mode(_mode, true); }

 private:
  unsigned int _mode = 0;
};

}  // namespace lumo_test
