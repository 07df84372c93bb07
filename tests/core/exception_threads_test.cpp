// Quiet scopes of the exception mode opened by several threads at once (the ThreadSanitizer build
// runs these too).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "lumo/core/exception.h"
#include "lumo/core/parallel.h"

using namespace lumo_library;

namespace {

// Waits until the shared step reaches `step`.
void wait_for(const std::atomic<int> &at, int step) {
  while (at.load() < step) std::this_thread::yield();
}

}  // namespace

// Two scopes that overlap and close in the order they opened: with a process-wide save and
// restore the second one would put back the 0 that the first one had set.
TEST(QuietScopes, OverlappingScopesOfTwoThreadsKeepTheirOwnModes) {
  ASSERT_EQ(lumo::exception_mode(), 1U);
  std::atomic<int> at{0};
  unsigned int first_inside = 9, second_inside = 9, first_after = 9, second_after = 9, main_while_quiet = 9;
  std::thread first([&] {
    {
      lumo::silent_exceptions quiet;
      first_inside = lumo::exception_mode();
      at = 1;
      wait_for(at, 2);
    }
    first_after = lumo::exception_mode();
    at = 3;
  });
  std::thread second([&] {
    wait_for(at, 1);
    {
      lumo::silent_exceptions quiet;
      second_inside = lumo::exception_mode();
      at = 2;
      wait_for(at, 3);
    }
    second_after = lumo::exception_mode();
  });
  wait_for(at, 2);
  main_while_quiet = lumo::exception_mode();
  first.join();
  second.join();
  EXPECT_EQ(first_inside, 0U);
  EXPECT_EQ(second_inside, 0U);
  EXPECT_EQ(main_while_quiet, 1U);
  EXPECT_EQ(first_after, 1U);
  EXPECT_EQ(second_after, 1U);
  EXPECT_EQ(lumo::exception_mode(), 1U);
}

// Many short scopes at once, nested, some ended early (as the load dispatch does before it raises).
TEST(QuietScopes, ManyScopesAtOnceLeaveTheModeAsItWas) {
  std::vector<std::thread> threads;
  std::atomic<unsigned int> wrong{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int k = 0; k < 20000; ++k) {
        lumo::silent_exceptions outer;
        {
          lumo::silent_exceptions inner;
          inner.restore();
          if (lumo::exception_mode()) ++wrong;  // the outer scope still holds
        }
        outer.restore();
        outer.restore();  // once only
        if (lumo::exception_mode() != 1) ++wrong;
      }
    });
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0U);
  EXPECT_EQ(lumo::exception_mode(), 1U);
}

// The other threads of a parallel loop run the quiet caller's work quietly, and only that.
TEST(QuietScopes, ALoopOfAQuietThreadIsQuietOnEveryThread) {
  const auto modes_in_loop = [] {
    std::vector<unsigned int> modes(8, 9);
    lumo::parallel_ranges(
        modes.size(), true,
        [&](std::uint64_t begin, std::uint64_t end) {
          for (std::uint64_t i = begin; i < end; ++i) modes[i] = lumo::exception_mode();
        },
        4);
    return modes;
  };
  {
    lumo::silent_exceptions quiet;
    EXPECT_EQ(modes_in_loop(), std::vector<unsigned int>(8, 0));
  }
  EXPECT_EQ(modes_in_loop(), std::vector<unsigned int>(8, 1));
}
