// display under a real X server: the selected images in the list viewer, in window 0 or in a window
// of the call's own, titled by index and name, ended by ESC (or any key when asked), the images
// left as they were; and the end of a command-line run showing what it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/x11_session.h"
#include "viewer_commands.h"

using namespace frov_test;
using lumo_library::LumoDisplay;

namespace {

class DisplayCommand : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lumo_test::use_xvfb(24)); }
};

// 40 x 30 pixels, red on the left half and blue on the right.
test_image red_and_blue(const char *name) {
  std::vector<float> values(40 * 30 * 3, 0.f);
  for (unsigned int y = 0; y < 30; ++y)
    for (unsigned int x = 0; x < 40; ++x) values[(x < 20 ? 0 : 2) * 1200 + y * 40 + x] = 255;
  test_image res = image(40, 30, 1, 3, {}, name);
  res.values = values;
  return res;
}

bool is_colour(const Lumo<unsigned char> &pixels, unsigned int x, unsigned int y, int r, int g, int b) {
  return x < pixels._width && y < pixels._height && pixels(x, y, 0, 0) == r && pixels(x, y, 0, 1) == g &&
         pixels(x, y, 0, 2) == b;
}

}  // namespace

TEST_F(DisplayCommand, OneImageInAWindowOfItsOwn) {
  line_run run({red_and_blue("dir/pic.png")});
  run.start("d");
  const std::string title = "^\\[0\\] pic\\.png \\(40x30x1x3\\)$";
  ASSERT_TRUE(lumo_test::eventually([&] { return is_window_shown(title); }));
  const unsigned long id = windows_named(title).front();
  // The image fills the window: red on the left, blue on the right.
  Lumo<unsigned char> pixels;
  unsigned int w = 0, h = 0;
  ASSERT_TRUE(lumo_test::eventually([&] {
    pixels = lumo_test::window_pixels(id);
    w = pixels._width;
    h = pixels._height;
    return w >= 256 && h >= 256 && is_colour(pixels, w / 4, h / 2, 255, 0, 0);
  }));
  EXPECT_TRUE(is_colour(pixels, 3 * w / 4, h / 2, 0, 0, 255));
  ASSERT_TRUE(press_until("Escape", [&] { return run.is_done(); }));
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(run.error, "");
  EXPECT_FALSE(lumo_test::window_exists(id));
  const std::string log = run.log();
  EXPECT_EQ(log.rfind("[frov]-1./ Display image [0] = 'pic.png', from point (20,15,0).\n", 0), 0U) << log;
  // The viewed image is the list's own, back as it was: its buffer, its values, not shared.
  ASSERT_EQ(run.images._count, 1U);
  EXPECT_FALSE(run.images[0]._is_shared);
  EXPECT_EQ(run.images[0](0, 0, 0, 0), 255.f);
  EXPECT_EQ(run.images[0](39, 29, 0, 2), 255.f);
  EXPECT_STREQ(run.names[0]._data, "dir/pic.png");
}

// A cancelled run ends in its viewer or its wait for events as anywhere else, with no key pressed
// and no error: the viewer's window of its own closes (window 0 stays, the interpreter's).
TEST_F(DisplayCommand, AnAbortedRunEndsItsViewerOrItsWait) {
  const struct {
    const char *line, *title;
    bool closes;
  } cases[] = {
      {"d", "^\\[0\\] pic \\(40x30x1x3\\)$", true},
      {"w[] 320,200,0,0,waiting wait", "^waiting$", false},
  };
  for (const auto &c : cases) {
    line_run run({red_and_blue("pic")});
    run.start(c.line);
    ASSERT_TRUE(lumo_test::eventually([&] { return is_window_shown(c.title); })) << c.line;
    const unsigned long id = windows_named(c.title).front();
    // Into the viewer's or the wait's loop, past the checks between items.
    lumo_test::pause_ms(300);
    run.abort();
    const bool is_ended = lumo_test::eventually([&] { return run.is_done(); }, 3000);
    EXPECT_TRUE(is_ended) << c.line;
    // Else ended as the user would, from the keyboard.
    if (!is_ended) press_until("Escape", [&] { return run.is_done(); });
    ASSERT_TRUE(run.finish()) << c.line;
    EXPECT_EQ(run.error, "") << c.line;
    if (c.closes) EXPECT_FALSE(lumo_test::window_exists(id)) << c.line;
  }
}

TEST_F(DisplayCommand, InWindowZeroWhichStaysOpen) {
  line_run run({red_and_blue("a"), red_and_blue("b")});
  LumoDisplay &window0 = run.interpreter.instant_windows[0];
  run.start("w[] 320,200 d[1]");
  ASSERT_TRUE(lumo_test::eventually([] { return is_window_shown("^\\[1\\] b \\(40x30x1x3\\)$"); }));
  const unsigned long id = window0.window;
  ASSERT_TRUE(press_until("Escape", [&] { return run.is_done(); }));
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(run.error, "");
  EXPECT_FALSE(window0.is_empty());
  EXPECT_EQ(window0.window, id);
  EXPECT_TRUE(is_window_shown("^\\[1\\] b$"));
}

TEST_F(DisplayCommand, AnyKeyEndsTheViewerOnlyWhenAsked) {
  {
    line_run run({red_and_blue("a")});
    run.start("d 50%,50%,50%,1");
    ASSERT_TRUE(lumo_test::eventually([] { return is_window_shown("^\\[0\\] a "); }));
    ASSERT_TRUE(press_until("q", [&] { return run.is_done(); }));
    ASSERT_TRUE(run.finish());
    EXPECT_EQ(run.log().rfind("[frov]-1./ Display image [0] = 'a', from point (20,15,0).\n", 0), 0U) << run.log();
  }
  {
    line_run run({red_and_blue("a")});
    run.start("d");
    ASSERT_TRUE(lumo_test::eventually([] { return is_window_shown("^\\[0\\] a "); }));
    for (int k = 0; k < 2; ++k) ASSERT_TRUE(key_in_corner("q"));
    EXPECT_FALSE(lumo_test::eventually([&] { return run.is_done(); }, 1000));
    ASSERT_TRUE(press_until("Escape", [&] { return run.is_done(); }));
    ASSERT_TRUE(run.finish());
  }
}

TEST_F(DisplayCommand, SeveralImagesInThePicker) {
  line_run run({red_and_blue("dir/a.png"), image(0, 0, 0, 0, {}, "e"), red_and_blue("b")});
  run.start("d");
  // The window's title joins the images' titles; the empty image keeps its place.
  ASSERT_TRUE(lumo_test::eventually([] { return is_window_shown("^\\[0\\] a\\.png, \\[1\\] e, \\[2\\] b \\(#3\\)$"); }));
  ASSERT_TRUE(press_until("Escape", [&] { return run.is_done(); }));
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(run.error, "");
  ASSERT_EQ(run.images._count, 3U);
  EXPECT_TRUE(run.images[1].is_empty());
  for (const unsigned int k : {0U, 2U}) EXPECT_FALSE(run.images[k]._is_shared);
}

// A command-line run shows the images it leaves in a window of their own, window 0 closed first.
TEST_F(DisplayCommand, TheEndOfACommandLineRunShowsTheImages) {
  line_run run;
  LumoDisplay &window0 = run.interpreter.instant_windows[0];
  // A window command shows the images: the ones made after it are shown at the end.
  run.start("_host=cli w[] 100,100 input 40,30,1,3 input 20,10");
  ASSERT_TRUE(lumo_test::eventually([] { return is_window_shown("^\\[0\\] \\[unnamed\\], \\[1\\] \\[unnamed\\] \\(#2\\)$"); }));
  EXPECT_TRUE(window0.is_empty());
  ASSERT_TRUE(press_until("Escape", [&] { return run.is_done(); }));
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(run.error, "");
}

TEST_F(DisplayCommand, LongNamesAreShortenedAndQuietRunsStillShow) {
  const std::string name(100, 'n');
  {
    line_run run({red_and_blue(name.c_str())});
    run.start("d");
    ASSERT_TRUE(lumo_test::eventually([] { return is_window_shown("^\\[0\\] nnn"); }));
    ASSERT_TRUE(press_until("Escape", [&] { return run.is_done(); }));
    ASSERT_TRUE(run.finish());
    const std::string shortened = std::string(38, 'n') + "(...)" + std::string(37, 'n');
    EXPECT_EQ(run.log().rfind("[frov]-1./ Display image [0] = '" + shortened + "', from point (20,15,0).\n", 0), 0U)
        << run.log();
  }
  // Below verbosity 0 nothing is written, and the viewer opens all the same.
  line_run run({red_and_blue("a")});
  run.start("v - d");
  ASSERT_TRUE(lumo_test::eventually([] { return is_window_shown("^\\[0\\] a "); }));
  ASSERT_TRUE(press_until("Escape", [&] { return run.is_done(); }));
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(run.console.find("Display image"), std::string::npos) << run.console;
}
