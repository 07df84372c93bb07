// display3d under a real X server: each object shown in turn over the gradient or a background,
// in window 0 or in a window of the call's own, with the poses the user leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/x11_session.h"
#include "viewer_commands.h"

using namespace frov_test;
using lumo_library::LumoDisplay;

namespace {

class Display3dCommand : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lumo_test::use_xvfb(24)); }
};

// The values of the pose log lines, in order.
std::vector<std::vector<float>> logged_poses(const std::string &log) {
  std::vector<std::vector<float>> res;
  for (std::size_t p = log.find("Selected 3D pose = [ "); p != std::string::npos;
       p = log.find("Selected 3D pose = [ ", p + 1)) {
    std::vector<float> pose(16);
    const int n = std::sscanf(log.c_str() + p + 21, "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f ].", &pose[0],
                              &pose[1], &pose[2], &pose[3], &pose[4], &pose[5], &pose[6], &pose[7], &pose[8], &pose[9],
                              &pose[10], &pose[11], &pose[12], &pose[13], &pose[14], &pose[15]);
    if (n == 16) res.push_back(pose);
  }
  return res;
}

// The poses that d3d logs for the objects of the line, each viewer ended by ESC once it shows.
std::vector<std::vector<float>> poses_left(const char *line, const std::vector<const char *> &titles) {
  line_run run;
  run.start(line);
  for (std::size_t k = 0; k < titles.size(); ++k) {
    EXPECT_TRUE(lumo_test::eventually([&] { return is_window_shown(titles[k]); })) << titles[k];
    const auto is_next = [&] { return run.is_done() || (k + 1 < titles.size() && is_window_shown(titles[k + 1])); };
    EXPECT_TRUE(press_until("Escape", is_next)) << titles[k];
  }
  EXPECT_TRUE(run.finish());
  EXPECT_EQ(run.error, "");
  return logged_poses(run.log());
}

}  // namespace

TEST_F(Display3dCommand, Display3dLogsThePoseOfEachObjectFromTheIdentity) {
  // Unmoved, each object leaves the viewer's centring of it, in window 0 at its size. Had the
  // second started from the pose of the first, its pose would differ from its pose alone.
  const std::vector<std::vector<float>> both =
      poses_left("sphere3d 10,0 sphere3d 30,1 w[] 300,300 d3d",
                 {"^\\[3D sphere\\] \\(12 vertices, 20 primitives\\)$", "^\\[3D sphere\\] \\(42 vertices, 80 primitives\\)$"});
  const std::vector<std::vector<float>> alone =
      poses_left("sphere3d 30,1 w[] 300,300 d3d", {"^\\[3D sphere\\] \\(42 vertices, 80 primitives\\)$"});
  ASSERT_EQ(both.size(), 2U);
  ASSERT_EQ(alone.size(), 1U);
  EXPECT_EQ(both[1], alone[0]);
  EXPECT_NE(both[0], both[1]);
  EXPECT_NE(both[0], std::vector<float>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(Display3dCommand, Display3dStopsWhenTheUserClosesTheWindow) {
  line_run run;
  run.start("sphere3d 10,0 sphere3d 10,0 sphere3d 10,0 w[] 300,300 d3d");
  LumoDisplay &window0 = run.interpreter.instant_windows[0];
  ASSERT_TRUE(lumo_test::eventually([] { return is_window_shown("vertices"); }));
  for (int k = 0; k < 8 && !run.is_done(); ++k) {
    ASSERT_TRUE(lumo_test::send_close_request(window0));
    lumo_test::eventually([&] { return run.is_done(); }, 1000);
  }
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(logged_poses(run.log()).size(), 1U) << run.log();
}

TEST_F(Display3dCommand, Display3dShowsTheGradientOrTheBackgroundInItsOwnWindow) {
  // Without a background: the window of about half the screen fades from dark blue at the top.
  {
    line_run run;
    run.start("sphere3d 1,0 m3d -1 d3d");
    ASSERT_TRUE(lumo_test::eventually([] { return is_window_shown("vertices"); }));
    const unsigned long id = windows_named("vertices").front();
    Lumo<unsigned char> pixels;
    ASSERT_TRUE(lumo_test::eventually([&] {
      pixels = lumo_test::window_pixels(id);
      return pixels._width > 256 && pixels(0, 0, 0, 2) == 64;
    }));
    EXPECT_EQ(pixels(0, 0, 0, 0), 32);
    EXPECT_EQ(pixels(0, 0, 0, 1), 32);
    // The axes are drawn at the bottom left: the gradient's end is seen at the bottom right.
    const unsigned int right = pixels._width - 1, bottom = pixels._height - 1;
    EXPECT_NEAR(pixels(right, bottom, 0, 0), 64, 1);
    EXPECT_NEAR(pixels(right, bottom, 0, 1), 116, 1);
    EXPECT_NEAR(pixels(right, bottom, 0, 2), 96, 1);
    ASSERT_TRUE(press_until("Escape", [&] { return run.is_done(); }));
    ASSERT_TRUE(run.finish());
    EXPECT_FALSE(lumo_test::window_exists(id));
  }
  // A grey background of values beyond a byte: kept modulo 256, stretched to the window's size.
  {
    line_run run({image(300, 200, 1, 1, {256 + 77}, "bg")});
    run.start("sphere3d 1,0 m3d -1 d3d[1] [0]");
    ASSERT_TRUE(lumo_test::eventually([] { return is_window_shown("vertices"); }));
    const unsigned long id = windows_named("vertices").front();
    // The window fits the background's size to the screen.
    const unsigned int w = LumoDisplay::_fit_to_screen(300, 200, 1, 256, -85, false),
                       h = LumoDisplay::_fit_to_screen(300, 200, 1, 256, -85, true);
    Lumo<unsigned char> pixels;
    ASSERT_TRUE(lumo_test::eventually([&] {
      pixels = lumo_test::window_pixels(id);
      return pixels._width == w && pixels._height == h && pixels(0, 0, 0, 0) == 77;
    }));
    EXPECT_EQ(pixels(0, 0, 0, 1), 77);
    EXPECT_EQ(pixels(w - 1, h - 1, 0, 2), 77);
    ASSERT_TRUE(press_until("Escape", [&] { return run.is_done(); }));
    ASSERT_TRUE(run.finish());
    EXPECT_EQ(run.error, "");
  }
}

// A command-line run shows what it leaves: 3D objects and images each in a window of their own,
// the 3D objects first when image 0 is one; window 0 is closed first.
TEST_F(Display3dCommand, TheEndOfACommandLineRunShowsObjectsAndImages) {
  const struct {
    const char *line;
    std::vector<const char *> titles;
  } cases[] = {
      {"_host=cli w[] 100,100 sphere3d 10,0 input 40,30,1,3",
       {"^\\[3D sphere\\] \\(12 vertices, 20 primitives\\)$", "^\\[1\\] \\[unnamed\\] \\(40x30x1x3\\)$"}},
      {"_host=cli input 40,30,1,3 sphere3d 10,0",
       {"^\\[0\\] \\[unnamed\\] \\(40x30x1x3\\)$", "^\\[3D sphere\\] \\(12 vertices, 20 primitives\\)$"}},
  };
  for (const auto &c : cases) {
    line_run run;
    run.start(c.line);
    for (std::size_t k = 0; k < c.titles.size(); ++k) {
      ASSERT_TRUE(lumo_test::eventually([&] { return is_window_shown(c.titles[k]); })) << c.line << ": " << c.titles[k];
      const auto is_next = [&] { return run.is_done() || (k + 1 < c.titles.size() && is_window_shown(c.titles[k + 1])); };
      ASSERT_TRUE(press_until("Escape", is_next)) << c.line << ": " << c.titles[k];
    }
    ASSERT_TRUE(run.finish());
    EXPECT_EQ(run.error, "") << c.line;
    EXPECT_TRUE(run.interpreter.instant_windows[0].is_empty()) << c.line;
  }
}
