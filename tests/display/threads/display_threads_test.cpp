// The events thread against callers' threads: input from XTEST while callers reset, wait and paint.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "lumo/lumo.h"
#include "support/x11_session.h"

using lumo_library::LumoDisplay;
namespace keys = lumo_library::lumo::keys;

namespace {

TEST(DisplayThreads, EventsThreadAgainstCallers) {
  ASSERT_TRUE(lumo_test::use_xvfb(24));
  LumoDisplay a, b;
  a.assign(120, 90, "a");
  b.assign(60, 40, "b", 3, false, true);
  std::atomic<bool> is_done(false);
  std::atomic<long> wakeups(0);

  // Waiters on one and two windows, woken by the events thread and by the callers below.
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    while (!is_done) {
      LumoDisplay::wait(a);
      ++wakeups;
    }
  });
  threads.emplace_back([&] {
    while (!is_done) {
      LumoDisplay::wait(a, b);
      ++wakeups;
    }
  });
  // Callers that change the input state and repaint while events arrive.
  threads.emplace_back([&] {
    for (int i = 0; !is_done; ++i) {
      a.set_key(i & 1 ? keys::A : keys::Z, (i & 2) != 0);
      if (!(i % 7)) a.set_button();
      if (!(i % 11)) a.set_wheel();
      if (!(i % 13)) a.flush();
      lumo_test::pause_ms(1);
    }
  });
  threads.emplace_back([&] {
    for (int i = 0; !is_done; ++i) {
      a.paint(i & 1);
      volatile int x = a.mouse_x + a.mouse_y + (int)a.button + a.wheel + (int)a.is_event.load();
      (void)x;
      lumo_test::pause_ms(2);
    }
  });

  // Input through the server: motions, buttons, wheel and keys over window a.
  for (int round = 0; round < 6; ++round) {
    lumo_test::move_mouse_in(a, 10 + 15 * round, 20 + 10 * round);
    lumo_test::click(1);
    lumo_test::click(4);
    lumo_test::key("a", 30);
    lumo_test::move_mouse(900, 700);
  }
  // Windows opened and closed beside the events thread.
  for (int i = 0; i < 5; ++i) {
    b.assign(30 + i, 20 + i, "b");
    b.assign();
  }
  ASSERT_TRUE(lumo_test::send_close_request(a));
  EXPECT_TRUE(lumo_test::eventually([&] { return a.is_closed.load(); }));

  is_done = true;
  // Wake the waiters for their last test of is_done: closed windows end their waits at once.
  b.assign();
  while (wakeups < 2) a.set_button();
  for (int i = 0; i < 3; ++i) a.set_button();
  for (std::thread &t : threads) {
    a.set_button();
    t.join();
  }
}

}  // namespace
