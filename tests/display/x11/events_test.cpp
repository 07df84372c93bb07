// The events thread: close requests, geometry, pointer, buttons, wheel and keys sent through XTEST.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "lumo/lumo.h"
#include "support/x11_session.h"

using lumo_library::LumoDisplay;
namespace keys = lumo_library::lumo::keys;
using lumo_test::eventually;

namespace {

std::string id_of(const LumoDisplay &disp) {
  char id[32];
  std::snprintf(id, sizeof(id), "0x%lx", disp.window);
  return id;
}

// Lets the opening's own events (mapping, exposure) through, which on a loaded machine can come
// late, and clears the event flag they set.
void settle(LumoDisplay &disp) {
  for (int k = 0; k < 20; ++k) {
    disp.is_event = false;
    lumo_test::pause_ms(100);
    if (!disp.is_event) return;
  }
}

class Events24 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(lumo_test::use_xvfb(24));
    // The pointer starts away from where the windows open.
    ASSERT_TRUE(lumo_test::move_mouse(1000, 700));
  }
};

TEST_F(Events24, CloseRequestUnmapsMarksClosedAndEndsAWait) {
  LumoDisplay disp;
  disp.assign(80, 60, "to close");
  ASSERT_FALSE(disp.is_closed);
  std::thread waiter([&] { LumoDisplay::wait(disp); });
  lumo_test::pause_ms(30);
  ASSERT_TRUE(lumo_test::send_close_request(disp));
  waiter.join();
  EXPECT_TRUE(disp.is_closed);
  EXPECT_TRUE(eventually([&] {
    std::string info;
    lumo_test::run_program({"xwininfo", "-id", id_of(disp)}, &info);
    return info.find("IsUnMapped") != std::string::npos;
  }));
  // The display keeps its size, buffer and window until the program closes it.
  EXPECT_EQ(disp.width, 80U);
  EXPECT_NE(disp.data, nullptr);
  EXPECT_TRUE(lumo_test::window_exists(disp.window));
  // A closed window's events are dropped.
  disp.is_event = false;
  lumo_test::move_mouse(10, 10);
  lumo_test::pause_ms(100);
  EXPECT_FALSE(disp.is_event);
}

TEST_F(Events24, PointerPositionOverTheImageAreaOnly) {
  LumoDisplay disp;
  disp.assign(100, 80);
  settle(disp);
  // Entering sets the position and wakes nobody; moving inside is an event.
  ASSERT_TRUE(lumo_test::move_mouse_in(disp, 30, 20));
  EXPECT_TRUE(eventually([&] { return disp.mouse_x == 30 && disp.mouse_y == 20; }));
  EXPECT_FALSE(disp.is_event);
  // The events thread sets the position before the flag: both are awaited together.
  ASSERT_TRUE(lumo_test::move_mouse_in(disp, 31, 22));
  EXPECT_TRUE(eventually([&] { return disp.mouse_x == 31 && disp.mouse_y == 22 && disp.is_event; }));
  // Leaving the window.
  disp.is_event = false;
  ASSERT_TRUE(lumo_test::move_mouse(900, 600));
  EXPECT_TRUE(eventually([&] { return disp.mouse_x == -1 && disp.mouse_y == -1 && disp.is_event; }));

  // A window enlarged from outside: the image area stays, the part beyond it gives (-1, -1).
  disp.is_event = false;
  ASSERT_TRUE(lumo_test::xdotool({"windowsize", id_of(disp), "200", "150"}));
  EXPECT_TRUE(eventually([&] { return disp.is_resized && disp.window_width == 200U && disp.window_height == 150U; }));
  EXPECT_TRUE(disp.is_event);
  EXPECT_EQ(disp.width, 100U);
  EXPECT_EQ(disp.height, 80U);
  ASSERT_TRUE(lumo_test::move_mouse_in(disp, 150, 40));
  lumo_test::pause_ms(60);
  ASSERT_TRUE(lumo_test::move_mouse_in(disp, 99, 79));
  EXPECT_TRUE(eventually([&] { return disp.mouse_x == 99 && disp.mouse_y == 79; }));
  ASSERT_TRUE(lumo_test::move_mouse_in(disp, 150, 40));
  EXPECT_TRUE(eventually([&] { return disp.mouse_x == -1 && disp.mouse_y == -1; }));
}

TEST_F(Events24, MovingTheWindowSetsItsPosition) {
  LumoDisplay disp;
  disp.assign(50, 40);
  disp.is_resized = false;
  ASSERT_TRUE(lumo_test::xdotool({"windowmove", id_of(disp), "300", "200"}));
  EXPECT_TRUE(eventually([&] { return disp.is_moved && disp.window_x == 300 && disp.window_y == 200; }));
  EXPECT_FALSE(disp.is_resized);
  EXPECT_EQ(disp.window_width, 50U);
}

TEST_F(Events24, ButtonsAndWheel) {
  LumoDisplay disp;
  disp.assign(100, 100);
  ASSERT_TRUE(lumo_test::move_mouse_in(disp, 50, 50));
  ASSERT_TRUE(eventually([&] { return disp.mouse_x == 50; }));
  // X11 button -> bit: left 1, right 2, middle 4.
  const struct {
    int x11_button;
    unsigned int bit;
  } table[] = {{1, 1}, {3, 2}, {2, 4}};
  unsigned int held = 0;
  for (const auto &row : table) {
    ASSERT_TRUE(lumo_test::press_button(row.x11_button));
    held |= row.bit;
    EXPECT_TRUE(eventually([&] { return disp.button == held; })) << row.x11_button;
  }
  for (const auto &row : table) {
    ASSERT_TRUE(lumo_test::release_button(row.x11_button));
    held &= ~row.bit;
    EXPECT_TRUE(eventually([&] { return disp.button == held; })) << row.x11_button;
  }
  // The wheel counts on releases: up +1, down -1.
  ASSERT_TRUE(lumo_test::press_button(4));
  lumo_test::pause_ms(60);
  EXPECT_EQ(disp.wheel, 0);
  ASSERT_TRUE(lumo_test::release_button(4));
  EXPECT_TRUE(eventually([&] { return disp.wheel == 1; }));
  ASSERT_TRUE(lumo_test::click(5));
  ASSERT_TRUE(lumo_test::click(5));
  EXPECT_TRUE(eventually([&] { return disp.wheel == -1; }));
  // Button 6 only moves the mouse position.
  disp.is_event = false;
  ASSERT_TRUE(lumo_test::click(6));
  lumo_test::pause_ms(60);
  EXPECT_EQ(disp.button, 0U);
  EXPECT_EQ(disp.wheel, -1);
  EXPECT_FALSE(disp.is_event);
}

TEST_F(Events24, KeysReachTheFlagsAndHistories) {
  LumoDisplay disp;
  disp.assign(100, 100);
  ASSERT_TRUE(lumo_test::move_mouse_in(disp, 50, 50));
  ASSERT_TRUE(lumo_test::xdotool({"keydown", "a"}));
  EXPECT_TRUE(eventually([&] { return disp.is_key("A") && disp.keys[0] == keys::A; }));
  ASSERT_TRUE(lumo_test::xdotool({"keyup", "a"}));
  EXPECT_TRUE(eventually([&] { return !disp.is_key("A") && disp.released_keys[0] == keys::A; }));
  EXPECT_EQ(disp.keys[0], 0U);
  EXPECT_EQ(disp.keys[1], keys::A);

  // With Shift held, the upper-case keysym: recorded, but the flag of A stays false.
  ASSERT_TRUE(lumo_test::key("shift+a"));
  EXPECT_TRUE(eventually([&] { return disp.keys[0] == 0 && !disp.is_key("SHIFTLEFT"); }));
  bool is_upper_seen = false;
  for (unsigned int i = 0; i < 128; ++i) is_upper_seen |= disp.keys[i] == 0x41U;
  EXPECT_TRUE(is_upper_seen);
  EXPECT_FALSE(disp.is_key("A"));
}

// Auto-repeat sends releases while the key is down: they are dropped, the flag stays set.
TEST_F(Events24, AutoRepeatKeepsTheKeyHeld) {
  LumoDisplay disp;
  disp.assign(100, 100);
  ASSERT_TRUE(lumo_test::move_mouse_in(disp, 50, 50));
  ASSERT_TRUE(lumo_test::xdotool({"keydown", "q"}));
  ASSERT_TRUE(eventually([&] { return disp.is_key("Q"); }));
  bool is_ever_released = false;
  for (int i = 0; i < 200; ++i) {  // about a second, past the repeat delay
    is_ever_released |= !disp.is_key("Q");
    lumo_test::pause_ms(5);
  }
  ASSERT_TRUE(lumo_test::xdotool({"keyup", "q"}));
  EXPECT_FALSE(is_ever_released);
  EXPECT_TRUE(eventually([&] { return !disp.is_key("Q"); }));
  unsigned int presses = 0;
  for (unsigned int i = 0; i < 128; ++i) presses += disp.keys[i] == keys::Q;
  EXPECT_GE(presses, 1U);
}

}  // namespace
