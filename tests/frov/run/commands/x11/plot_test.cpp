// plot under a real X server: each image plotted in turn in window 0 or in a window of the call's
// own, with the log lines and the description of each image.
#include <gtest/gtest.h>

#include <string>

#include "support/x11_session.h"
#include "viewer_commands.h"

using namespace frov_test;
using lumo_library::LumoDisplay;

namespace {

class PlotCommand : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lumo_test::use_xvfb(24)); }
};

}  // namespace

TEST_F(PlotCommand, PlotShowsEachImageInTurnInItsOwnWindow) {
  line_run run({image(3, 1, 1, 1, {1, 5, 2}, "dir/a.txt"), image(0, 0, 0, 0, {}, "e"),
                image(4, 1, 1, 2, {0, 1, 2, 3}, "b")});
  run.start("plot 1,0");
  // A window of about half the screen, titled by each image in turn; ESC ends one plot only.
  ASSERT_TRUE(lumo_test::eventually([] { return is_window_shown("^a\\.txt \\(3x1x1x1\\)$"); }));
  const unsigned long id = windows_named("^a\\.txt").front();
  ASSERT_TRUE(press_until("Escape", [] { return is_window_shown("^b \\(4x1x1x2\\)$"); }));
  ASSERT_TRUE(press_until("Escape", [&] { return run.is_done(); }));
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(run.error, "");
  // The call's own window is gone with it.
  EXPECT_FALSE(lumo_test::window_exists(id));
  const std::string log = run.log();
  EXPECT_NE(log.find("*** Warning *** Command 'plot': Image [1] is empty."), std::string::npos) << log;
  EXPECT_NE(log.find("[frov]-3./ Plot images [0,1,2] = 'a.txt, e, b'.\n"), std::string::npos) << log;
  // Each plotted image described by the library under its whole name, the empty one not.
  const std::string bold = lumo_library::lumo::t_bold, normal = lumo_library::lumo::t_normal;
  EXPECT_NE(log.find(bold + "dir/a.txt" + normal + ": "), std::string::npos) << log;
  EXPECT_NE(log.find(bold + "b" + normal + ": "), std::string::npos) << log;
  EXPECT_EQ(log.find(bold + "e" + normal + ": "), std::string::npos) << log;
}

TEST_F(PlotCommand, PlotUsesWindowZeroAndGoesOnAfterItsClosing) {
  line_run run({image(3, 1, 1, 1, {1, 5, 2}, "a"), image(2, 1, 1, 1, {7, 8}, "b")});
  LumoDisplay &window0 = run.interpreter.instant_windows[0];
  run.start("w[] 320,200 plot");
  ASSERT_TRUE(lumo_test::eventually([] { return is_window_shown("^a \\(3x1x1x1\\)$"); }));
  const unsigned long id = window0.window;
  // Closing the window ends the current plot; the next image is still plotted, the viewer showing
  // the window again.
  for (int k = 0; k < 8 && !is_window_shown("^b \\(2x1x1x1\\)$"); ++k) {
    ASSERT_TRUE(lumo_test::send_close_request(window0));
    lumo_test::eventually([] { return is_window_shown("^b \\(2x1x1x1\\)$"); }, 1000);
  }
  ASSERT_TRUE(is_window_shown("^b \\(2x1x1x1\\)$"));
  ASSERT_TRUE(press_until("Escape", [&] { return run.is_done(); }));
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(run.error, "");
  // Window 0 stays open, the same window.
  EXPECT_FALSE(window0.is_empty());
  EXPECT_EQ(window0.window, id);
}

TEST_F(PlotCommand, PlotOfAFormulaOfOneSampleShowsItsStart) {
  line_run run;
  run.start("plot 'x+2',1,1,1,3,5");
  ASSERT_TRUE(lumo_test::eventually([] { return is_window_shown("^\\[Plot of 'x\\+2'\\] \\(1x1x1x1\\)$"); }));
  ASSERT_TRUE(press_until("Escape", [&] { return run.is_done(); }));
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(run.error, "");
  EXPECT_NE(run.log().find(" = [ 5 ]"), std::string::npos) << run.log();
}
