// What a host shares with a run on another thread: the progress value it reads while the run writes it.
#include <atomic>
#include <thread>

#include "frov/command_lines.h"

using namespace frov_test;

TEST(HostValues, TheProgressIsReadWhileTheRunWritesIt) {
  float progress = -2;
  bool abort_flag = false;
  std::atomic<bool> is_done{false};
  std::thread worker([&] {
    frov interpreter;
    LumoList<float> images;
    LumoList<char> names;
    interpreter.run("v - repeat 3000 progress {$>%101} done progress 42", images, names, &progress, &abort_flag);
    is_done = true;
  });
  // The host's progress window polls it as the run goes.
  float value = 0;
  bool is_in_range = true;
  while (!is_done) {
    __atomic_load(&progress, &value, __ATOMIC_RELAXED);
    is_in_range = is_in_range && ((value >= 0 && value <= 100) || value == -1 || value == -2);
  }
  worker.join();
  EXPECT_TRUE(is_in_range);
  EXPECT_EQ(progress, 42);
}
