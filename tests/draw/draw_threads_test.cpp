// Drawing from several threads at once: the font cache evicting fonts that other threads still use, and text.
#include <gtest/gtest.h>

#include <algorithm>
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

TEST(DrawThreads, TextOfSeveralHeightsFromSeveralThreads) {
  // Each thread draws into its own image with fonts that the other threads' heights evict.
  const unsigned int thread_count = 4;
  std::vector<Lumo<unsigned char>> images(thread_count), expected(thread_count);
  const unsigned char colour = 200;
  const auto draw = [&](Lumo<unsigned char> &img, unsigned int t) {
    for (unsigned int r = 0; r < 5; ++r) {
      const unsigned int height = 6 + (t * 5 + r) % 21;
      img.draw_text(1, (int)(r * 14), "Text %u", &colour, 0, 1, height, height);
    }
  };
  for (unsigned int t = 0; t < thread_count; ++t) expected[t].assign(90, 80, 1, 1, 0);
  images = expected;
  for (unsigned int t = 0; t < thread_count; ++t) draw(expected[t], t);
  std::vector<std::thread> threads;
  for (unsigned int t = 0; t < thread_count; ++t) threads.emplace_back([&, t] { draw(images[t], t); });
  for (std::thread &thread : threads) thread.join();
  for (unsigned int t = 0; t < thread_count; ++t) {
    ASSERT_TRUE(images[t].is_sameXYZC(expected[t]));
    EXPECT_TRUE(std::equal(images[t].begin(), images[t].end(), expected[t].begin())) << "thread " << t;
  }
}
