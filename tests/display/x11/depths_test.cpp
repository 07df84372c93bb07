// Screen depths: 16-bit and 8-bit PseudoColor windows, and the depths that cannot be handled.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "lumo/lumo.h"
#include "support/test_helpers.h"
#include "support/x11_session.h"

#include "lumo/display/x11_state.h"

using lumo_library::Lumo;
using lumo_library::LumoDisplay;
using lumo_library::LumoDisplayException;
namespace lumo = lumo_library::lumo;

namespace {

// A refused depth closes the connection again: the next opening checks anew, and once a server
// of a valid depth is named, the window opens and its events arrive.
TEST(ScreenDepths, RefusedDepthsLeaveNoConnectionBehind) {
  LumoDisplay disp;
  for (unsigned int depth : {15U, 30U}) {
    ASSERT_TRUE(lumo_test::use_xvfb(depth));
    EXPECT_EQ(lumo_test::message_of<LumoDisplayException>([&] { disp.assign(50, 40, "deep"); }),
              lumo_test::format("[instance(0,0,0,[untitled])] LumoDisplay::assign(): Invalid %u bits screen mode "
                                "detected (only 8, 16, 24 and 32 bits modes are managed).",
                                depth));
    EXPECT_TRUE(disp.is_empty());
    EXPECT_EQ(lumo::X11_attr().display, nullptr);
    EXPECT_EQ(lumo::X11_attr().events_thread, nullptr);
  }
  ASSERT_TRUE(lumo_test::use_xvfb(24));
  disp.assign(50, 40, "fine");
  EXPECT_EQ(lumo::X11_attr().screen_depth, 24U);
  ASSERT_NE(lumo::X11_attr().events_thread, nullptr);
  ASSERT_TRUE(lumo_test::move_mouse_in(disp, 20, 10));
  EXPECT_TRUE(lumo_test::eventually([&] { return disp.mouse_x == 20 && disp.mouse_y == 10; }));
}

TEST(ScreenDepths, SixteenBitWindowsHoldTwoBytesAPixel) {
  ASSERT_TRUE(lumo_test::use_xvfb(16));
  LumoDisplay disp;
  disp.assign(32, 16);
  const lumo::X11_info &info = lumo::X11_attr();
  EXPECT_EQ(info.screen_depth, 16U);
  EXPECT_EQ(info.red_mask, 0xF800UL);
  EXPECT_EQ(info.green_mask, 0x07E0UL);
  EXPECT_EQ(info.blue_mask, 0x001FUL);
  EXPECT_FALSE(info.byte_order);
  EXPECT_EQ(disp.colormap, 0UL);
  // Pure red in 5-6-5, least significant byte first.
  auto *const p = static_cast<unsigned char *>(disp.data);
  for (unsigned int i = 0; i < 32 * 16; ++i) {
    p[2 * i] = 0x00;
    p[2 * i + 1] = 0xF8;
  }
  disp.paint(false);
  const Lumo<unsigned char> shown = lumo_test::window_pixels(disp.window);
  ASSERT_EQ(shown.width(), 32);
  EXPECT_EQ(shown(5, 5, 0, 0), 255);
  EXPECT_EQ(shown(5, 5, 0, 1), 0);
  EXPECT_EQ(shown(5, 5, 0, 2), 0);
  // The capture reads each channel by its own mask: full red, where fixed shifts of 16, 8 and 0
  // would give red 0 and green 248.
  Lumo<float> shot;
  LumoDisplay::screenshot(5, 5, 5, 5, shot);
  EXPECT_EQ(lumo_test::values_of(shot), (std::vector<float>{255, 0, 0}));
  // Mixed: 5-6-5 fields (16, 32, 8) of (31, 63, 31).
  for (unsigned int i = 0; i < 32 * 16; ++i) {
    const unsigned int v = (16U << 11) | (32U << 5) | 8U;
    p[2 * i] = (unsigned char)v;
    p[2 * i + 1] = (unsigned char)(v >> 8);
  }
  disp.paint(false);
  LumoDisplay::screenshot(0, 0, 0, 0, shot);
  EXPECT_EQ(lumo_test::values_of(shot), (std::vector<float>{132, 130, 66}));
}

// An 8-bit window has a colormap of its own, the 3-3-2 colour cube until something is rendered.
TEST(ScreenDepths, EightBitWindowsGetTheColourCube) {
  ASSERT_TRUE(lumo_test::use_xvfb(8));
  LumoDisplay disp;
  disp.assign(32, 16);
  EXPECT_EQ(lumo::X11_attr().screen_depth, 8U);
  EXPECT_NE(disp.colormap, 0UL);
  // Index 204: red 208, green 112, blue 32.
  std::memset(disp.data, 204, 32 * 16);
  disp.paint(false);
  const Lumo<unsigned char> shown = lumo_test::window_pixels(disp.window);
  ASSERT_EQ(shown.width(), 32);
  EXPECT_EQ(shown(3, 3, 0, 0), 208);
  EXPECT_EQ(shown(3, 3, 0, 1), 112);
  EXPECT_EQ(shown(3, 3, 0, 2), 32);
  disp.assign();
  EXPECT_EQ(disp.colormap, 0UL);
}

}  // namespace
