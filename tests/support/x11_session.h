// Helpers of the display tests: the X server of the fixture, input through xdotool, pixels read back.
//
// lumo_test::use_xvfb(depth) points DISPLAY at the fixture's server of that depth (see
// tests/display/x11_tests.cmake), or starts a private Xvfb when the program runs by hand;
// lumo_test::no_display() makes sure that no server is named.
// Input goes through XTEST as a user's would: move_mouse/press_button/release_button/click at screen
// positions, key(name) holds a key ~100 ms so a polling viewer sees the press before the release,
// key_in(disp, name) first moves the pointer into the window (no window manager: the keyboard
// follows the pointer). send_close_request(disp) is the window manager's close button.
// window_pixels(window) reads the window's pixels with ImageMagick's `import -window ID`, a witness
// independent of the library's own screenshot. eventually(predicate) polls a condition (5 s at most)
// for state that the events thread sets.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lumo/lumo.h"

extern char **environ;

namespace lumo_test {

// Runs a program found on PATH from an argument vector; its exit status (-1 when it cannot start).
// With output, its standard output is collected there.
inline int run_program(const std::vector<std::string> &args, std::string *output = nullptr) {
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  int pipe_fds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output) {
    if (pipe(pipe_fds)) return -1;
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  }
  pid_t pid;
  const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (output) {
    close(pipe_fds[1]);
    if (!err) {
      char buffer[65536];
      ssize_t n;
      while ((n = read(pipe_fds[0], buffer, sizeof(buffer))) > 0) output->append(buffer, (std::size_t)n);
    }
    close(pipe_fds[0]);
  }
  if (err) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace detail {
// A private server for a program run outside CTest, stopped at exit.
// Never destroyed: the stop runs at exit, beside the library's events thread.
inline std::vector<pid_t> &private_servers() {
  static std::vector<pid_t> *const pids = new std::vector<pid_t>;
  return *pids;
}
inline void stop_private_servers() {
  for (pid_t pid : private_servers()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
}
inline std::string start_private_server(unsigned int depth) {
  int fds[2];
  if (pipe(fds)) return "";
  const std::string fd = std::to_string(fds[1]), screen = "1024x768x" + std::to_string(depth);
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
  if (depth == 8) args.insert(args.end(), {"-cc", "3"});
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int err = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (err) {
    close(fds[0]);
    return "";
  }
  if (private_servers().empty()) std::atexit(stop_private_servers);
  private_servers().push_back(pid);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  close(fds[0]);
  return number.empty() ? "" : ":" + number;
}
}  // namespace detail

// The display name of the server of that depth: the fixture's, else a private one (started once).
inline std::string xvfb_display(unsigned int depth) {
  if (const char *file = std::getenv("LUMO_XVFB_FILE")) {
    std::string name;
    if (std::FILE *f = std::fopen(file, "r")) {
      char line[128];
      unsigned int d = 0;
      char display[64];
      while (std::fgets(line, sizeof(line), f))
        if (std::sscanf(line, "%u %63s", &d, display) == 2 && d == depth) name = display;
      std::fclose(f);
    }
    return name;
  }
  static std::string started[64];
  std::string &name = started[depth % 64];
  if (name.empty()) name = detail::start_private_server(depth);
  return name;
}

// Points DISPLAY at the server of that depth; false (and a test failure) when there is none.
inline bool use_xvfb(unsigned int depth = 24) {
  const std::string name = xvfb_display(depth);
  if (name.empty()) {
    ADD_FAILURE() << "no X server of depth " << depth << " (the fixture did not start, or Xvfb is missing)";
    return false;
  }
  setenv("DISPLAY", name.c_str(), 1);
  return true;
}

// Names no X server, for the display-less paths.
inline void no_display() { unsetenv("DISPLAY"); }

// Polls a condition every 5 ms until it holds or 5 s have passed; whether it held.
inline bool eventually(const std::function<bool()> &condition, int timeout_ms = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

inline void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

//----------------------------------------------------------------------
// Input through XTEST (xdotool), as a user's.
//----------------------------------------------------------------------
inline bool xdotool(const std::vector<std::string> &args) {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), args.begin(), args.end());
  return run_program(command) == 0;
}
inline bool move_mouse(int x, int y) { return xdotool({"mousemove", std::to_string(x), std::to_string(y)}); }
// X11 button numbers: 1 left, 2 middle, 3 right, 4 and 5 the wheel.
inline bool press_button(int button) { return xdotool({"mousedown", std::to_string(button)}); }
inline bool release_button(int button) { return xdotool({"mouseup", std::to_string(button)}); }
inline bool click(int button) {
  if (!press_button(button)) return false;
  pause_ms(100);
  return release_button(button);
}
// Holds a key (an X11 keysym name such as "a", "Escape", "ctrl+d") about 100 ms.
inline bool key(const std::string &name, int hold_ms = 100) {
  if (!xdotool({"keydown", name})) return false;
  pause_ms(hold_ms);
  return xdotool({"keyup", name});
}
// The screen position of a pixel of the window's image area (windows are where the server put them).
inline bool move_mouse_in(const lumo_library::LumoDisplay &disp, int x, int y) {
  return move_mouse(disp.window_x + x, disp.window_y + y);
}
inline bool key_in(const lumo_library::LumoDisplay &disp, const std::string &name, int hold_ms = 100) {
  return move_mouse_in(disp, (int)disp.width / 2, (int)disp.height / 2) && key(name, hold_ms);
}

//----------------------------------------------------------------------
// Reading a window back.
//----------------------------------------------------------------------
// The pixels of an X11 window as an 8-bit, 3-channel image, read with `import -window ID`
// (empty when that fails).
inline lumo_library::Lumo<unsigned char> window_pixels(unsigned long window) {
  char id[32];
  std::snprintf(id, sizeof(id), "0x%lx", window);
  std::string ppm;
  lumo_library::Lumo<unsigned char> res;
  // For a window that does not exist, import waits for the user to pick one: bounded by timeout.
  if (run_program({"timeout", "10", "import", "-window", id, "-depth", "8", "ppm:-"}, &ppm) != 0) return res;
  // P6 header: magic, width, height, maximum, each after white space; one byte of white space.
  std::size_t p = 0;
  std::vector<unsigned long> fields;
  if (ppm.compare(0, 2, "P6")) return res;
  p = 2;
  while (fields.size() < 3 && p < ppm.size()) {
    while (p < ppm.size() && std::isspace((unsigned char)ppm[p])) ++p;
    if (p < ppm.size() && ppm[p] == '#') {
      while (p < ppm.size() && ppm[p] != '\n') ++p;
      continue;
    }
    unsigned long v = 0;
    while (p < ppm.size() && std::isdigit((unsigned char)ppm[p])) v = v * 10 + (unsigned long)(ppm[p++] - '0');
    fields.push_back(v);
  }
  ++p;
  const unsigned long w = fields.size() == 3 ? fields[0] : 0, h = fields.size() == 3 ? fields[1] : 0;
  if (!w || !h || fields[2] != 255 || ppm.size() < p + w * h * 3) return res;
  res.assign((unsigned int)w, (unsigned int)h, 1, 3);
  for (unsigned long y = 0; y < h; ++y)
    for (unsigned long x = 0; x < w; ++x)
      for (unsigned int c = 0; c < 3; ++c)
        res((unsigned int)x, (unsigned int)y, 0, c) = (unsigned char)ppm[p + (y * w + x) * 3 + c];
  return res;
}

// Whether the X server knows a window of that id.
inline bool window_exists(unsigned long window) {
  char id[32];
  std::snprintf(id, sizeof(id), "0x%lx", window);
  std::string info;
  return run_program({"xwininfo", "-id", id}, &info) == 0;
}

// Sends the window manager's close request (WM_PROTOCOLS / WM_DELETE_WINDOW) to the window, from a
// connection of its own.
bool send_close_request(const lumo_library::LumoDisplay &disp);

}  // namespace lumo_test

// Xlib last: its macros (None, Bool, Status...) must not reach the headers above.
#include <X11/Xlib.h>

inline bool lumo_test::send_close_request(const lumo_library::LumoDisplay &disp) {
  Display *const dpy = XOpenDisplay(nullptr);
  if (!dpy) return false;
  XEvent event;
  std::memset(&event, 0, sizeof(event));
  event.xclient.type = ClientMessage;
  event.xclient.window = (Window)disp.window;
  event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, (Window)disp.window, False, NoEventMask, &event);
  XFlush(dpy);
  XCloseDisplay(dpy);
  return true;
}
