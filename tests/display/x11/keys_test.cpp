// Key codes and names, both key histories, the resets and the waits of LumoDisplay.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "lumo/lumo.h"
#include "support/x11_session.h"

using lumo_library::LumoDisplay;
namespace lumo = lumo_library::lumo;
namespace keys = lumo_library::lumo::keys;

namespace {

std::vector<unsigned int> front(const unsigned int *history, unsigned int n) {
  return std::vector<unsigned int>(history, history + n);
}

TEST(KeyNames, EveryNameReachesTheFlagOfItsCode) {
  // The 88 names in flag order, each with its key code.
  const struct {
    const char *name;
    lumo::key_code code;
  } table[] = {
      {"ESC", keys::ESC}, {"F1", keys::F1}, {"F2", keys::F2}, {"F3", keys::F3}, {"F4", keys::F4},
      {"F5", keys::F5}, {"F6", keys::F6}, {"F7", keys::F7}, {"F8", keys::F8}, {"F9", keys::F9},
      {"F10", keys::F10}, {"F11", keys::F11}, {"F12", keys::F12}, {"PAUSE", keys::PAUSE},
      {"1", 0x31}, {"2", 0x32}, {"3", 0x33}, {"4", 0x34}, {"5", 0x35}, {"6", 0x36}, {"7", 0x37},
      {"8", 0x38}, {"9", 0x39}, {"0", 0x30}, {"BACKSPACE", 0xFF08}, {"INSERT", 0xFF63}, {"HOME", 0xFF50},
      {"PAGEUP", 0xFF55}, {"TAB", 0xFF09}, {"Q", 'q'}, {"W", 'w'}, {"E", 'e'}, {"R", 'r'}, {"T", 't'},
      {"Y", 'y'}, {"U", 'u'}, {"I", 'i'}, {"O", 'o'}, {"P", 'p'}, {"DELETE", 0xFFFF}, {"END", 0xFF57},
      {"PAGEDOWN", 0xFF56}, {"CAPSLOCK", 0xFFE5}, {"A", 'a'}, {"S", 's'}, {"D", 'd'}, {"F", 'f'},
      {"G", 'g'}, {"H", 'h'}, {"J", 'j'}, {"K", 'k'}, {"L", 'l'}, {"ENTER", 0xFF0D},
      {"SHIFTLEFT", 0xFFE1}, {"Z", 'z'}, {"X", 'x'}, {"C", 'c'}, {"V", 'v'}, {"B", 'b'}, {"N", 'n'},
      {"M", 'm'}, {"SHIFTRIGHT", 0xFFE2}, {"ARROWUP", 0xFF52}, {"CTRLLEFT", 0xFFE3}, {"APPLEFT", 0xFFEB},
      {"ALT", 0xFFE9}, {"SPACE", 0x20}, {"ALTGR", 0xFFEA}, {"APPRIGHT", 0xFFEC}, {"MENU", 0xFF67},
      {"CTRLRIGHT", 0xFFE4}, {"ARROWLEFT", 0xFF51}, {"ARROWDOWN", 0xFF54}, {"ARROWRIGHT", 0xFF53},
      {"PAD0", 0xFFB0}, {"PAD1", 0xFFB1}, {"PAD2", 0xFFB2}, {"PAD3", 0xFFB3}, {"PAD4", 0xFFB4},
      {"PAD5", 0xFFB5}, {"PAD6", 0xFFB6}, {"PAD7", 0xFFB7}, {"PAD8", 0xFFB8}, {"PAD9", 0xFFB9},
      {"PADADD", 0xFFAB}, {"PADSUB", 0xFFAD}, {"PADMUL", 0xFFAA}, {"PADDIV", 0xFFAF},
  };
  ASSERT_EQ(sizeof(table) / sizeof(*table), 88U);
  LumoDisplay disp;
  for (unsigned int i = 0; i < 88; ++i) {
    SCOPED_TRACE(table[i].name);
    bool &flag = disp.is_key(table[i].name);
    EXPECT_EQ(&flag, &disp.key_flags[i]);
    disp.set_key(table[i].code, true);
    EXPECT_TRUE(disp.key_flags[i]);
    disp.set_key(table[i].code, false);
    EXPECT_FALSE(disp.key_flags[i]);
  }
}

TEST(KeyNames, CaseIsIgnoredAndUnknownNamesGiveAFlagThatResets) {
  LumoDisplay disp;
  EXPECT_EQ(&disp.is_key("esc"), &disp.is_key("ESC"));
  EXPECT_EQ(&disp.is_key("Esc"), &disp.is_key("ESC"));
  EXPECT_EQ(&disp.is_key("q"), &disp.is_key("Q"));
  for (const char *name : {"F13", "", "ESCAPE", static_cast<const char *>(nullptr)}) {
    bool &flag = disp.is_key(name);
    EXPECT_FALSE(flag);
    for (bool &k : disp.key_flags) EXPECT_NE(&k, &flag);
    flag = true;
    EXPECT_FALSE(disp.is_key("NOKEY"));
  }
}

TEST(KeyHistories, PressesAndReleasesMoveTogether) {
  LumoDisplay disp;
  disp.set_key(keys::A, true).set_key(keys::A, false).set_key(keys::B, true);
  EXPECT_EQ(front(disp.keys, 3), (std::vector<unsigned int>{keys::B, keys::A, 0}));
  EXPECT_EQ(front(disp.released_keys, 3), (std::vector<unsigned int>{0, keys::A, 0}));
  EXPECT_FALSE(disp.is_key("A"));
  EXPECT_TRUE(disp.is_key("B"));
  EXPECT_TRUE(disp.is_event);

  // An upper-case keysym (Shift held) is recorded but is no key of the table.
  disp.set_key(0x41, true);
  EXPECT_EQ(disp.keys[0], 0x41U);
  EXPECT_FALSE(disp.is_key("A"));

  // Code 0 pushes the separating 0 and clears the event flag, no flag changes.
  disp.set_key(keys::A, true);
  disp.set_key(0, true);
  EXPECT_EQ(front(disp.keys, 2), (std::vector<unsigned int>{0, keys::A}));
  EXPECT_FALSE(disp.is_event);
  EXPECT_TRUE(disp.is_key("A"));
  // A second 0 does not stack.
  disp.set_key(0, true);
  EXPECT_EQ(front(disp.keys, 2), (std::vector<unsigned int>{0, keys::A}));
}

TEST(KeyHistories, TheOldestCodeFallsOff) {
  LumoDisplay disp;
  for (unsigned int i = 1; i <= 129; ++i) disp.set_key(0x1000 + i, true);
  EXPECT_EQ(disp.keys[0], 0x1000U + 129);
  EXPECT_EQ(disp.keys[127], 0x1000U + 2);
}

TEST(InputResets, SetKeySetButtonSetWheelAndFlush) {
  LumoDisplay disp;
  disp.set_key(keys::ESC, true).set_key(keys::Q, true);
  disp.button = 5;
  disp.wheel = -3;
  disp.mouse_x = 4;
  disp.mouse_y = 7;
  disp.is_moved = disp.is_resized = true;
  disp.timer = 1234;
  disp.set_key();
  for (unsigned int i = 0; i < 128; ++i) ASSERT_EQ(disp.keys[i] | disp.released_keys[i], 0U);
  for (bool k : disp.key_flags) ASSERT_FALSE(k);
  EXPECT_TRUE(disp.is_event);
  disp.is_event = false;
  disp.set_button();
  EXPECT_EQ(disp.button, 0U);
  EXPECT_TRUE(disp.is_event);
  disp.is_event = false;
  disp.set_wheel();
  EXPECT_EQ(disp.wheel, 0);
  EXPECT_TRUE(disp.is_event);
  disp.set_key(keys::ESC, true);
  disp.button = 1;
  disp.flush();
  EXPECT_FALSE(disp.is_event);
  EXPECT_FALSE(disp.is_moved);
  EXPECT_FALSE(disp.is_resized);
  EXPECT_EQ(disp.timer, 0U);
  EXPECT_EQ(disp.button, 0U);
  EXPECT_FALSE(disp.is_key("ESC"));
  // The mouse position and the closed flag stay.
  EXPECT_EQ(disp.mouse_x, 4);
  EXPECT_EQ(disp.mouse_y, 7);
  EXPECT_TRUE(disp.is_closed);
}

class Waits24 : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lumo_test::use_xvfb(24)); }
};

// A change made from another thread wakes the waiter, however the two interleave: the waiter tests
// the flags under the wait mutex and every change broadcasts holding it.
TEST_F(Waits24, AWaitIsWokenByEveryChangeOfAnotherThread) {
  LumoDisplay disp;
  disp.assign(16, 16);
  for (int round = 0; round < 200; ++round) {
    // The waiter clears the flag first; one change after that must end its wait.
    disp.is_event = true;
    std::thread waiter([&] { LumoDisplay::wait(disp); });
    while (disp.is_event) std::this_thread::yield();
    disp.set_key(round & 1 ? keys::A : keys::B, true);
    waiter.join();
  }
}

TEST_F(Waits24, WaitReturnsOnAllClosedAndOnEventsOfOpenWindows) {
  LumoDisplay a, b;
  // Closed windows only: at once, although an event was pending before the call.
  a.is_event = true;
  LumoDisplay::wait(a, b);
  EXPECT_FALSE(a.is_event);

  // One open window among closed ones: its next event ends the wait.
  b.assign(16, 16);
  std::thread waiter([&] { LumoDisplay::wait(a, b); });
  lumo_test::pause_ms(50);
  b.set_wheel();
  waiter.join();

  // The other one closing ends it too.
  std::thread waiter2([&] { LumoDisplay::wait(a, b); });
  lumo_test::pause_ms(50);
  b.assign();
  waiter2.join();
}

TEST_F(Waits24, WaitAllReturnsOnAnyBroadcast) {
  LumoDisplay disp;
  disp.assign(16, 16);
  std::atomic<bool> is_done(false);
  std::thread waiter([&] {
    LumoDisplay::wait_all();
    is_done = true;
  });
  // Broadcasts until the waiter has seen one (it may start waiting after the first).
  while (!is_done) {
    disp.set_button();
    lumo_test::pause_ms(5);
  }
  waiter.join();
}

}  // namespace
