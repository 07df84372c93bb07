// Drawing from several threads at once: the font cache evicting fonts that other threads still use.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "lumo/lumo.h"

using namespace lumo_library;

TEST(DrawThreads, FontsOfManyHeightsFromSeveralThreadsWhileTheCacheEvicts) {
  // More heights than cache slots: every thread's fonts are evicted by the others while it reads them.
  const unsigned int thread_count = 4, rounds = 6;
  std::vector<std::thread> threads;
  std::vector<int> failures(thread_count, 0);
  for (unsigned int t = 0; t < thread_count; ++t)
    threads.emplace_back([t, &failures] {
      for (unsigned int r = 0; r < rounds; ++r) {
        const unsigned int height = 2 + (t * rounds + r) % 23;
        const auto font = LumoList<unsigned char>::font(height, (r + t) % 2 == 1);
        unsigned long ink = 0;
        for (unsigned int k = 256; k < font->size(); ++k)
          for (unsigned char v : (*font)[k]) ink += v;
        if (font->size() != 512 || (*font)[0].height() != (int)height || !ink) ++failures[t];
      }
    });
  for (std::thread &thread : threads) thread.join();
  for (unsigned int t = 0; t < thread_count; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}
