// The window command under a real X server: its forms open, size, place, retitle, switch and close
// the interpreter's windows, with their log lines, and the window shows the selected images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frov/command_lines.h"
#include "support/x11_session.h"

using namespace frov_test;
using lumo_library::LumoDisplay;

namespace {

class WindowCommand : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lumo_test::use_xvfb(24)); }
};

// One interpreter whose windows outlive its runs, with the images it works on.
struct session {
  frov interpreter{nullptr};
  LumoList<float> images;
  LumoList<char> names;

  explicit session(const std::vector<test_image> &before = {}) {
    for (const test_image &wanted : before) {
      image_of(wanted).move_to(images);
      Lumo<char>::string(wanted.name ? wanted.name : "[unnamed]").move_to(names);
    }
  }
  // The log of the line; an error fails the test.
  std::string run(const char *line) {
    lumo_test::ConsoleCapture capture;
    try {
      interpreter.run(line, images, names);
    } catch (const frov_exception &e) {
      ADD_FAILURE() << line << ": " << e.what();
    }
    return log_of(capture.text());
  }
  LumoDisplay &window(unsigned int k = 0) { return interpreter.instant_windows[k]; }
};

// The window as a person sees it: its size, place and name on the server.
struct seen_window {
  unsigned int width, height;
  int x, y;
  std::string name;
};
seen_window seen(const LumoDisplay &disp) {
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", (unsigned long)disp.window);
  std::string info;
  seen_window res{0, 0, 0, 0, ""};
  if (lumo_test::run_program({"xwininfo", "-id", id}, &info) != 0) return res;
  const auto field = [&](const char *key) {
    const std::size_t p = info.find(key);
    return p == std::string::npos ? -1 : std::atoi(info.c_str() + p + std::strlen(key));
  };
  res.width = (unsigned int)field("Width: ");
  res.height = (unsigned int)field("Height: ");
  res.x = field("Absolute upper-left X: ");
  res.y = field("Absolute upper-left Y: ");
  const std::size_t open = info.find('"'), close = info.find('"', open + 1);
  if (open != std::string::npos && close != std::string::npos) res.name = info.substr(open + 1, close - open - 1);
  return res;
}

}  // namespace

TEST_F(WindowCommand, FormsOpenWindowsOfTheirSizesAndModes) {
  const struct {
    const char *line;
    std::vector<test_image> before;
    unsigned int number, width, height, normalization;
    bool is_fullscreen;
    int x, y;  // both 0: not checked
    const char *title, *log;
  } cases[] = {
      {"window", {image(100, 50, 1, 1), image(30, 80, 1, 1)}, 0, 130, 80, 3, false, 0, 0, "[FROV] Window #0",
       "[frov]-2./ Display images [0,1] in 130x80 display window [0], with auto-normalization, no fullscreen and "
       "title '[FROV] Window #0'."},
      // Volumes add their depth to the reference size.
      {"w3", {image(10, 12, 5, 1)}, 3, 15, 17, 3, false, 0, 0, "[FROV] Window #3", nullptr},
      {"w1 50%,50%", {image(400, 300, 1, 1)}, 1, 200, 150, 3, false, 0, 0, "[FROV] Window #1", nullptr},
      // Without images, percentages are of the screen and unset sizes are 256.
      {"w[] 50%,50%", {}, 0, 512, 384, 3, false, 0, 0, "[FROV] Window #0", nullptr},
      {"w9[] -1,-1,0", {}, 9, 256, 256, 0, false, 0, 0, "[FROV] Window #9",
       "[frov]-0./ Display image [] in 256x256 display window [9], without normalization, no fullscreen and title "
       "'[FROV] Window #9'."},
      {"w[] 64,32,0,0,first", {}, 0, 64, 32, 0, false, 0, 0, "first",
       "[frov]-0./ Display image [] in 64x32 display window [0], without normalization, no fullscreen and title "
       "'first'."},
      {"w[] 64,32,1,a\\x21!", {}, 0, 64, 32, 1, false, 0, 0, "a!!",
       "[frov]-0./ Display image [] in 64x32 display window [0], with normalization, no fullscreen and title "
       "'a!!'."},
      {"w[] 64,32,2", {}, 0, 64, 32, 2, false, 0, 0, "[FROV] Window #0",
       "[frov]-0./ Display image [] in 64x32 display window [0], with 1st-time normalization, no fullscreen and "
       "title '[FROV] Window #0'."},
      {"w[] 64,32,3,1", {}, 0, 64, 32, 3, true, 0, 0, "[FROV] Window #0",
       "[frov]-0./ Display image [] in 64x32 fullscreen display window [0], with auto-normalization, fullscreen and "
       "title '[FROV] Window #0'."},
      {"w[] 64,32,3,0,10,20", {}, 0, 64, 32, 3, false, 10, 20, "[FROV] Window #0",
       "[frov]-0./ Display image [] in 64x32 display window [0], with auto-normalization, no fullscreen, at position "
       "(10,20) and title '[FROV] Window #0'."},
      // 100% puts the window against the right and bottom edges.
      {"w[] 64,32,3,0,100%,100%,edge", {}, 0, 64, 32, 3, false, 960, 736, "edge",
       "[frov]-0./ Display image [] in 64x32 display window [0], with auto-normalization, no fullscreen, at position "
       "(100%,100%) and title 'edge'."},
      // Sizes and places beyond the screen are cut, not wrapped.
      {"w[] 100000,1e30", {}, 0, 1024, 768, 3, false, 0, 0, "[FROV] Window #0", nullptr},
      {"w 1e12%,50%", {image(4000, 3000, 1, 1)}, 0, 1024, 768, 3, false, 0, 0, "[FROV] Window #0", nullptr},
      {"w[] 64,32,3,0,1e12,-1e12", {}, 0, 64, 32, 3, false, 32767, -32768, "[FROV] Window #0", nullptr},
  };
  for (const auto &c : cases) {
    session s(c.before);
    const std::string log = s.run(c.line);
    if (c.log) EXPECT_EQ(log, c.log) << c.line;
    const LumoDisplay &disp = s.window(c.number);
    EXPECT_EQ(disp.width, c.width) << c.line;
    EXPECT_EQ(disp.height, c.height) << c.line;
    EXPECT_EQ(disp.normalization, c.normalization) << c.line;
    EXPECT_EQ(disp.is_fullscreen, c.is_fullscreen) << c.line;
    EXPECT_FALSE(disp.is_closed) << c.line;
    ASSERT_NE(disp.title, nullptr) << c.line;
    EXPECT_STREQ(disp.title, c.title) << c.line;
    const seen_window w = seen(disp);
    EXPECT_EQ(w.width, c.width) << c.line;
    EXPECT_EQ(w.height, c.height) << c.line;
    EXPECT_EQ(w.name, c.title) << c.line;
    if (c.x || c.y) {
      EXPECT_EQ(disp.window_x, c.x) << c.line;
      EXPECT_EQ(disp.window_y, c.y) << c.line;
      // The server keeps 16-bit places: ours are within them, so what it shows is what we hold.
      EXPECT_EQ(w.x, c.x) << c.line;
      EXPECT_EQ(w.y, c.y) << c.line;
    }
  }
}

TEST_F(WindowCommand, FirstTimeNormalizationTakesTheRangeOfTheImages) {
  session s({image(2, 1, 1, 1, {3, 9}), image(1, 1, 1, 1, {-2})});
  s.run("w 4,4,2");
  EXPECT_EQ(s.window().min, -2.f);
  EXPECT_EQ(s.window().max, 9.f);
  session none;
  none.run("w[] 4,4,2");
  EXPECT_EQ(none.window().min, 0.f);
  EXPECT_EQ(none.window().max, 255.f);
}

TEST_F(WindowCommand, OpenWindowIsResizedMovedRetitledSwitchedAndClosed) {
  session s;
  s.run("w[] 100,80");
  const unsigned long id = s.window().window;
  const struct {
    const char *line;
    unsigned int width, height, normalization;
    bool is_fullscreen;
    const char *title, *log;
  } steps[] = {
      {"w[] 200,100", 200, 100, 3, false, "[FROV] Window #0", nullptr},
      // -1 keeps the window's size; the normalization changes alone.
      {"w[] -1,-1,1", 200, 100, 1, false, "[FROV] Window #0", nullptr},
      {"w[] -1,-1,-1,-1,other", 200, 100, 1, false, "other", nullptr},
      // Without images, percentages are of the screen.
      {"w[] 25%,10%", 256, 77, 1, false, "other", nullptr},
      {"w[] 256,77,-1,1", 256, 77, 1, true, "other",
       "[frov]-0./ Display image [] in 256x77 fullscreen display window [0], with normalization, fullscreen and title "
       "'other'."},
      {"w[] 256,77,-1,0", 256, 77, 1, false, "other", nullptr},
      // An open window asked for more than the screen is cut to it.
      {"w[] 100000,100000", 1024, 768, 1, false, "other", nullptr},
  };
  for (const auto &c : steps) {
    const std::string log = s.run(c.line);
    if (c.log) EXPECT_EQ(log, c.log) << c.line;
    const LumoDisplay &disp = s.window();
    EXPECT_EQ(disp.width, c.width) << c.line;
    EXPECT_EQ(disp.height, c.height) << c.line;
    EXPECT_EQ(disp.normalization, c.normalization) << c.line;
    EXPECT_EQ(disp.is_fullscreen, c.is_fullscreen) << c.line;
    EXPECT_STREQ(disp.title, c.title) << c.line;
    const seen_window w = seen(disp);
    EXPECT_EQ(w.width, c.width) << c.line;
    EXPECT_EQ(w.height, c.height) << c.line;
  }
  s.run("w[] 100,80,-1,-1,30,40");
  EXPECT_EQ(seen(s.window()).x, 30);
  EXPECT_EQ(seen(s.window()).y, 40);

  // A window the user closed comes back with an empty selection.
  ASSERT_TRUE(lumo_test::send_close_request(s.window()));
  ASSERT_TRUE(lumo_test::eventually([&] { return s.window().is_closed.load(); }));
  s.run("w[]");
  EXPECT_FALSE(s.window().is_closed);
  EXPECT_TRUE(lumo_test::eventually([&] { return seen(s.window()).width == 100; }));

  EXPECT_EQ(s.run("w[] 100,0"), "[frov]-0./ Close display window [0].");
  EXPECT_TRUE(s.window().is_empty());
  EXPECT_TRUE(lumo_test::eventually([&] { return !lumo_test::window_exists(id); }));
  s.run("w1[] 10,10");
  EXPECT_EQ(s.run("w1[] 0"), "[frov]-0./ Close display window [1].");
  EXPECT_TRUE(s.window(1).is_empty());
}

TEST_F(WindowCommand, ShowsTheSelectedImagesSideBySide) {
  // Without normalization the values are the bytes on the screen.
  session s({image(2, 2, 1, 3, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}), image(1, 1, 1, 1, {200})});
  s.run("w 3,2,0");
  auto want = [](unsigned int x, unsigned int y, unsigned int c) -> int {
    if (x == 2) return y ? 0 : 200;  // the grey image, top-aligned, widened to three channels
    return 10 + 40 * (int)c + 10 * (int)(x + 2 * y);
  };
  const LumoDisplay &disp = s.window();
  Lumo<unsigned char> pixels;
  ASSERT_TRUE(lumo_test::eventually([&] {
    pixels = lumo_test::window_pixels(disp.window);
    return pixels._width == 3 && pixels._height == 2 && pixels(0, 0, 0, 0) == 10;
  }));
  for (unsigned int y = 0; y < 2; ++y)
    for (unsigned int x = 0; x < 3; ++x)
      for (unsigned int c = 0; c < 3; ++c) EXPECT_EQ(pixels(x, y, 0, c), want(x, y, c)) << x << "," << y << "," << c;
}

TEST_F(WindowCommand, WithoutAcceptedArgumentTheDefaultsApplyAndTheItemRunsNext) {
  // A negative size other than -1 is no window form: the window opens at its default size and
  // the argument is read as the next item.
  session s;
  lumo_test::ConsoleCapture capture;
  EXPECT_THROW(s.interpreter.run("w[] -2", s.images, s.names), frov_exception);
  EXPECT_EQ(s.window().width, 256U);
  EXPECT_EQ(s.window().height, 256U);
}
