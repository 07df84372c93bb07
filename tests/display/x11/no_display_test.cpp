// Without an X server: the screen queries and every opening fail with the display error.
#include <gtest/gtest.h>

#include "lumo/lumo.h"
#include "support/test_helpers.h"
#include "support/x11_session.h"

#include "lumo/display/x11_state.h"

using lumo_library::LumoDisplay;
using lumo_library::LumoDisplayException;
namespace lumo = lumo_library::lumo;

namespace {

TEST(NoDisplay, QueriesAndOpeningsFailAndLeaveNoConnection) {
  lumo_test::no_display();
  EXPECT_EQ(lumo_test::message_of<LumoDisplayException>([] { LumoDisplay::screen_width(); }),
            "LumoDisplay::screen_width(): Failed to open X11 display.");
  EXPECT_EQ(lumo_test::message_of<LumoDisplayException>([] { LumoDisplay::screen_height(); }),
            "LumoDisplay::screen_height(): Failed to open X11 display.");
  LumoDisplay disp;
  // The display has been closed by then: the values of an empty one.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(lumo_test::message_of<LumoDisplayException>([&] { disp.assign(100, 50, "named"); }),
              "[instance(0,0,0,[untitled])] LumoDisplay::assign(): Failed to open X11 display.");
    EXPECT_TRUE(disp.is_empty());
    EXPECT_EQ(disp.title, nullptr);
    EXPECT_EQ(lumo::X11_attr().display, nullptr);
    EXPECT_EQ(lumo::X11_attr().events_thread, nullptr);
  }
  // Neither lock is left held: a capture of the screen takes mutex 15 and both can be taken here.
  lumo::mutex(14, 1);
  lumo::mutex(15, 1);
  lumo::mutex(15, 0);
  lumo::mutex(14, 0);
  // Closing and resetting an empty display need no server; waiting for all returns at once.
  disp.assign();
  disp.flush();
  LumoDisplay::wait_all();
  LumoDisplay::wait(disp);
}

// In exception mode 2 the message window cannot open: the exception is thrown all the same.
TEST(NoDisplay, ExceptionsInModeTwoAreThrownWithoutTheirWindow) {
  lumo_test::no_display();
  lumo_test::exception_mode_guard mode(2);
  lumo_test::ConsoleCapture console;
  std::string what;
  try {
    throw lumo_library::LumoArgumentException("Bad argument %d.", 3);
  } catch (const lumo_library::LumoArgumentException &e) {
    what = e.what();
  }
  EXPECT_EQ(what, "Bad argument 3.");
  EXPECT_EQ(lumo::X11_attr().window_count, 0U);
}

}  // namespace
