// Window operations on a 24-bit X server: show, move, fullscreen, title, cursor, fitting to the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lumo/lumo.h"
#include "support/x11_session.h"

#include "lumo/display/x11_state.h"

using lumo_library::Lumo;
using lumo_library::LumoDisplay;
namespace lumo = lumo_library::lumo;

namespace {

std::string id_of(unsigned long window) {
  char id[32];
  std::snprintf(id, sizeof(id), "0x%lx", window);
  return id;
}

std::string window_info(unsigned long window) {
  std::string info;
  lumo_test::run_program({"xwininfo", "-id", id_of(window)}, &info);
  return info;
}

void fill_buffer(LumoDisplay &disp, std::uint32_t rgb) {
  auto *const p = static_cast<std::uint32_t *>(disp.data);
  for (std::size_t i = 0; i < (std::size_t)disp.width * disp.height; ++i) p[i] = rgb;
}

bool shows(const LumoDisplay &disp, unsigned char r, unsigned char g, unsigned char b) {
  const Lumo<unsigned char> img = lumo_test::window_pixels(disp.window);
  if (img.is_empty()) return false;
  for (unsigned int y = 0; y < img._height; ++y)
    for (unsigned int x = 0; x < img._width; ++x)
      if (img(x, y, 0, 0) != r || img(x, y, 0, 1) != g || img(x, y, 0, 2) != b) return false;
  return true;
}

class Operations24 : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lumo_test::use_xvfb(24)); }
};

TEST_F(Operations24, ShowMapsAHiddenWindowAndPaintsIt) {
  LumoDisplay disp;
  disp.assign(40, 30, "hidden", 3, false, true);
  fill_buffer(disp, 0x00C0FFEE);
  disp.show();
  EXPECT_FALSE(disp.is_closed);
  EXPECT_EQ(disp.window_x, 0);
  EXPECT_EQ(disp.window_y, 0);
  EXPECT_NE(window_info(disp.window).find("IsViewable"), std::string::npos);
  EXPECT_TRUE(lumo_test::eventually([&] { return shows(disp, 0xC0, 0xFF, 0xEE); }));
  // An empty display and a shown one are left alone.
  LumoDisplay empty;
  empty.show();
  EXPECT_TRUE(empty.is_closed);
  disp.show();
  EXPECT_FALSE(disp.is_closed);
}

TEST_F(Operations24, MoveShowsMovesAndAcknowledges) {
  LumoDisplay disp;
  disp.assign(40, 30, "moved", 3, false, true);
  disp.is_moved = true;
  disp.move(200, 150);
  EXPECT_FALSE(disp.is_closed);
  EXPECT_EQ(disp.window_x, 200);
  EXPECT_EQ(disp.window_y, 150);
  EXPECT_FALSE(disp.is_moved);
  EXPECT_TRUE(lumo_test::eventually([&] {
    const std::string info = window_info(disp.window);
    return info.find("Absolute upper-left X:  200") != std::string::npos &&
           info.find("Absolute upper-left Y:  150") != std::string::npos;
  }));
  // To the same place: only the acknowledgement.
  disp.is_moved = true;
  disp.move(200, 150);
  EXPECT_FALSE(disp.is_moved);
}

TEST_F(Operations24, TitlesAreCutAndStored) {
  LumoDisplay disp;
  disp.assign(20, 20, "old");
  disp.set_title("frame %d of %s", 3, "ten");
  EXPECT_STREQ(disp.title, "frame 3 of ten");
  std::string props;
  ASSERT_EQ(lumo_test::run_program({"xprop", "-id", id_of(disp.window), "WM_NAME"}, &props), 0);
  EXPECT_NE(props.find("\"frame 3 of ten\""), std::string::npos) << props;
  const char *const before = disp.title;
  disp.set_title("frame 3 of ten");
  EXPECT_EQ(disp.title, before);  // the same text is not replaced
  const std::string long_title(2000, 'x');
  disp.set_title("%s", long_title.c_str());
  EXPECT_EQ(std::string(disp.title), long_title.substr(0, 1023));
  // Nothing on an empty display.
  LumoDisplay empty;
  empty.set_title("ignored");
  EXPECT_EQ(empty.title, nullptr);
}

TEST_F(Operations24, CursorCanBeHiddenAndRestored) {
  LumoDisplay disp;
  disp.assign(20, 20);
  disp.hide_mouse().show_mouse().hide_mouse();
  LumoDisplay empty;
  empty.hide_mouse().show_mouse();
  // The window still answers: a paint goes through.
  fill_buffer(disp, 0x00010203);
  disp.paint(false);
  EXPECT_TRUE(shows(disp, 1, 2, 3));
}

TEST_F(Operations24, FullscreenIsCentredOnBlackAndKeepsThePictureOnRequest) {
  LumoDisplay disp;
  disp.assign(200, 100, "full", 1);
  fill_buffer(disp, 0x00FF0000);
  disp.paint(false);
  disp.set_fullscreen(false);  // already windowed: nothing
  EXPECT_FALSE(disp.is_fullscreen);
  disp.toggle_fullscreen(true);
  EXPECT_TRUE(disp.is_fullscreen);
  EXPECT_EQ(disp.width, 200U);
  EXPECT_STREQ(disp.title, "full");
  EXPECT_EQ(disp.normalization, 1U);
  EXPECT_NE(disp.background_window, 0UL);
  EXPECT_TRUE(lumo_test::eventually([&] { return shows(disp, 0xFF, 0, 0); }));
  const std::string info = window_info(disp.window);
  EXPECT_NE(info.find("Absolute upper-left X:  412"), std::string::npos) << info;
  EXPECT_NE(info.find("Absolute upper-left Y:  334"), std::string::npos) << info;
  // The rest of the screen is the black background.
  Lumo<float> corner;
  LumoDisplay::screenshot(0, 0, 9, 9, corner);
  EXPECT_EQ(corner.max(), 0.f);

  // Back without redraw: a black picture.
  disp.set_fullscreen(false, false);
  EXPECT_FALSE(disp.is_fullscreen);
  EXPECT_EQ(disp.background_window, 0UL);
  EXPECT_TRUE(lumo_test::eventually([&] { return shows(disp, 0, 0, 0); }));
}

// Whether another client could grab the keyboard now.
bool is_keyboard_free() {
  Display *const dpy = XOpenDisplay(nullptr);
  if (!dpy) return false;
  const int res = XGrabKeyboard(dpy, DefaultRootWindow(dpy), True, GrabModeAsync, GrabModeAsync, CurrentTime);
  XUngrabKeyboard(dpy, CurrentTime);
  XCloseDisplay(dpy);
  return res == GrabSuccess;
}

// The grab is asked for before the window is mapped, which the server refuses: a fullscreen
// window holds no keyboard grab, nor does one opened hidden and shown later.
TEST_F(Operations24, FullscreenHoldsNoKeyboardGrab) {
  LumoDisplay disp;
  disp.assign(1024, 768, "whole", 3, true, false);
  EXPECT_TRUE(disp.is_fullscreen);
  EXPECT_EQ(disp.background_window, 0UL);  // the window covers the screen
  EXPECT_TRUE(is_keyboard_free());
  disp.assign(300, 200, "later", 3, true, true);
  EXPECT_EQ(disp.background_window, 0UL);
  disp.show();
  EXPECT_FALSE(disp.is_closed);
  EXPECT_TRUE(is_keyboard_free());
}

TEST_F(Operations24, FitToScreenCases) {
  // The screen is 1024 x 768: 85 % is 870 x 653.
  const struct {
    unsigned int dx, dy, dz;
    int min_size, max_size;
    unsigned int width, height;
  } table[] = {
      {100, 50, 1, 256, -85, 512, 256},   // raised to the minimum on both sides
      {4000, 1000, 1, 256, -85, 870, 256},  // cut to the maximum; the minimum wins over it
      {0, 0, 1, 128, -100, 128, 128},     // no size counts as 1
      {10, 10, 10, 256, -85, 256, 256},   // a volume's depth added to both sides
      {500, 400, 1, 128, -100, 500, 400}, // inside both boxes: unchanged
      {2048, 100, 1, -10, -50, 512, 77},  // percentages of the screen for both boxes
  };
  for (const auto &row : table) {
    SCOPED_TRACE(testing::Message() << row.dx << "x" << row.dy << "x" << row.dz);
    EXPECT_EQ(LumoDisplay::_fit_to_screen(row.dx, row.dy, row.dz, row.min_size, row.max_size, false), row.width);
    EXPECT_EQ(LumoDisplay::_fit_to_screen(row.dx, row.dy, row.dz, row.min_size, row.max_size, true), row.height);
  }
}

}  // namespace
