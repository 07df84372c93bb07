// The message dialog driven by keys and mouse, its layout, and the exceptions that open it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "lumo/lumo.h"
#include "support/test_helpers.h"
#include "support/x11_session.h"

#include "lumo/display/x11_state.h"

using lumo_library::Lumo;
using lumo_library::LumoArgumentException;
using lumo_library::LumoDisplay;
namespace lumo = lumo_library::lumo;

namespace {

// Runs a dialog on a thread of its own, hands its window to the test, then returns its result.
class running_dialog {
 public:
  explicit running_dialog(std::function<int()> dialog) : _result(-2), _is_done(false) {
    _thread = std::thread([this, dialog] {
      _result = dialog();
      _is_done = true;
    });
    EXPECT_TRUE(lumo_test::eventually([] { return lumo::X11_attr().window_count == 1; }));
    if (lumo::X11_attr().window_count == 1) {
      _window = lumo::X11_attr().windows[0];
      EXPECT_TRUE(lumo_test::eventually([this] { return !_window->is_closed; }));
      lumo_test::pause_ms(50);  // the first picture is shown
    }
  }
  ~running_dialog() {
    if (_thread.joinable()) _thread.join();
  }
  LumoDisplay &window() { return *_window; }
  int result() {
    _thread.join();
    return _result;
  }
  bool is_done() const { return _is_done; }

 private:
  std::atomic<int> _result;
  std::atomic<bool> _is_done;
  LumoDisplay *_window = nullptr;
  std::thread _thread;
};

int three_buttons() { return lumo::dialog("Choose", "Which one?", "One", "Two", "Three"); }

class Dialog24 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(lumo_test::use_xvfb(24));
    ASSERT_TRUE(lumo_test::move_mouse(1000, 700));
  }
};

TEST_F(Dialog24, OneButtonBoxLayout) {
  running_dialog d([] { return lumo::dialog("Title", "Short message.", "Abort"); });
  LumoDisplay &w = d.window();
  EXPECT_EQ(w.width, 196U);
  EXPECT_EQ(w.height, 98U);
  EXPECT_STREQ(w.title, "Title");
  const Lumo<unsigned char> shown = lumo_test::window_pixels(w.window);
  ASSERT_EQ(shown.width(), 196);
  // The raised 64 x 24 button, centred, its bottom 12 pixels above the box's: white top-left edge
  // at (66, 62), black bottom-right corner at (129, 85), grey inside.
  EXPECT_EQ(shown(66, 62, 0, 0), 255);
  EXPECT_EQ(shown(129, 85, 0, 0), 0);
  EXPECT_EQ(shown(70, 64, 0, 0), 200);
  EXPECT_EQ(shown(65, 62, 0, 0), 200);  // the box's grey left of the button
  // The box's own edges: white top, black bottom.
  EXPECT_EQ(shown(100, 0, 0, 1), 255);
  EXPECT_EQ(shown(100, 97, 0, 1), 0);
  ASSERT_TRUE(lumo_test::key_in(w, "Return"));
  EXPECT_EQ(d.result(), 0);
  EXPECT_EQ(lumo::X11_attr().window_count, 0U);
}

TEST_F(Dialog24, KeysSelectAndChoose) {
  const struct {
    std::vector<const char *> keys;
    int result;
  } table[] = {
      {{"Return"}, 0},
      {{"Tab", "Tab", "Return"}, 1},
      {{"Right", "Down", "Right", "Down"}, 0},  // wraps: 0, 1, 2, 0 (then Return)
      {{"Left", "Return"}, 1},                  // (−1 + 3 − 1) mod 3
      {{"Up", "Up", "Return"}, 0},
      {{"Tab", "Tab", "Escape"}, -1},
      {{"a", "F1", "Tab", "Return"}, 0},  // other keys do nothing
  };
  for (const auto &row : table) {
    SCOPED_TRACE(row.keys.size());
    running_dialog d(three_buttons);
    for (const char *k : row.keys) ASSERT_TRUE(lumo_test::key_in(d.window(), k));
    if (!d.is_done()) ASSERT_TRUE(lumo_test::key_in(d.window(), "Return"));
    EXPECT_EQ(d.result(), row.result);
  }
}

TEST_F(Dialog24, AClickOnAButtonChoosesIt) {
  running_dialog d(three_buttons);
  LumoDisplay &w = d.window();
  // Three 64-wide buttons 12 apart: bwall 216, box 240 wide, buttons from x = 12.
  EXPECT_EQ(w.width, 240U);
  const int by = (int)w.height - 12 - 24;
  ASSERT_TRUE(lumo_test::move_mouse_in(w, 12 + 76 + 30, by + 10));
  ASSERT_TRUE(lumo_test::click(1));
  EXPECT_EQ(d.result(), 1);
}

TEST_F(Dialog24, PressSlideOffAndReleaseOnlySelects) {
  running_dialog d(three_buttons);
  LumoDisplay &w = d.window();
  const int by = (int)w.height - 12 - 24;
  ASSERT_TRUE(lumo_test::move_mouse_in(w, 12 + 2 * 76 + 10, by + 10));
  ASSERT_TRUE(lumo_test::press_button(1));
  lumo_test::pause_ms(100);
  ASSERT_TRUE(lumo_test::move_mouse_in(w, 5, 5));
  lumo_test::pause_ms(100);
  ASSERT_TRUE(lumo_test::release_button(1));
  lumo_test::pause_ms(100);
  EXPECT_FALSE(d.is_done());
  ASSERT_TRUE(lumo_test::key_in(w, "Return"));
  EXPECT_EQ(d.result(), 2);
}

TEST_F(Dialog24, ClosingTheWindowReturnsTheSelectedButton) {
  running_dialog d(three_buttons);
  ASSERT_TRUE(lumo_test::key_in(d.window(), "Tab"));
  ASSERT_TRUE(lumo_test::key_in(d.window(), "Tab"));
  lumo_test::pause_ms(50);
  ASSERT_TRUE(lumo_test::send_close_request(d.window()));
  EXPECT_EQ(d.result(), 1);
}

TEST_F(Dialog24, LabelsStopAtTheFirstNullAndCentringPlacesTheBox) {
  running_dialog d([] { return lumo::dialog(nullptr, nullptr, "Yes", "No", nullptr, "Never", nullptr, nullptr, true); });
  LumoDisplay &w = d.window();
  EXPECT_STREQ(w.title, " ");
  // Two buttons only: 140 wide, within the minimum box.
  EXPECT_EQ(w.width, 196U);
  EXPECT_EQ(w.window_x, (1024 - 196) / 2);
  EXPECT_EQ(w.window_y, (768 - (int)w.height) / 2);
  ASSERT_TRUE(lumo_test::key_in(w, "Left"));
  ASSERT_TRUE(lumo_test::key_in(w, "Return"));
  EXPECT_EQ(d.result(), 0);  // (−1 + 2 − 1) mod 2
}

TEST_F(Dialog24, WithoutButtonsItRefuses) {
  EXPECT_EQ(lumo_test::message_of<LumoArgumentException>([] { lumo::dialog("t", "m", nullptr); }),
            "lumo::dialog(): No buttons have been defined.");
  EXPECT_EQ(lumo::X11_attr().window_count, 0U);
}

// In exception mode 2 the argument exception shows its message in a dialog on the raising thread
// and is thrown once the dialog is answered.
TEST_F(Dialog24, ExceptionsInModeTwoOpenTheDialog) {
  std::atomic<bool> is_thrown(false);
  std::string what;
  std::thread raiser([&] {
    lumo_test::exception_mode_guard mode(2);
    lumo_test::ConsoleCapture console;
    try {
      throw LumoArgumentException("Bad argument %d.", 7);
    } catch (const LumoArgumentException &e) {
      what = e.what();
    }
    is_thrown = true;
  });
  ASSERT_TRUE(lumo_test::eventually([] { return lumo::X11_attr().window_count == 1; }));
  LumoDisplay &w = *lumo::X11_attr().windows[0];
  ASSERT_TRUE(lumo_test::eventually([&] { return !w.is_closed; }));
  EXPECT_STREQ(w.title, "LumoArgumentException");
  lumo_test::pause_ms(50);
  EXPECT_FALSE(is_thrown);
  ASSERT_TRUE(lumo_test::key_in(w, "Return"));
  raiser.join();
  EXPECT_EQ(what, "Bad argument 7.");
}

TEST_F(Dialog24, DisplayExceptionsNeverOpenIt) {
  lumo_test::exception_mode_guard mode(4);
  lumo_test::ConsoleCapture console;
  try {
    throw lumo_library::LumoDisplayException("No window for this.");
  } catch (const lumo_library::LumoDisplayException &) {
  }
  EXPECT_EQ(lumo::X11_attr().window_count, 0U);
}

}  // namespace
