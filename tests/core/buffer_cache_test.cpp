// Reuse of large freed image buffers: the next image of about a freed buffer's size takes it, a
// much smaller one does not, and no buffer is ever held by two images at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "lumo/lumo.h"

using namespace lumo_library;

namespace {

TEST(BufferCache, AFreedLargeBufferServesTheNextImageOfAboutItsSize) {
  if (!lumo::memory::keeps_freed_buffers) GTEST_SKIP() << "this build keeps no freed buffer";
  const float *freed;
  {
    Lumo<float> a(2048, 2047, 1, 3);  // 48 MB
    freed = a.data();
  }
  Lumo<unsigned char> b(2048, 2047 * 4, 1, 3);  // the same bytes, another pixel type
  EXPECT_EQ((const void *)b.data(), (const void *)freed);
  b.fill(7);
  EXPECT_EQ(b(2047, 8187, 0, 2), 7);
}

TEST(BufferCache, AMuchSmallerImageDoesNotTakeALargeBuffer) {
  if (!lumo::memory::keeps_freed_buffers) GTEST_SKIP() << "this build keeps no freed buffer";
  const double *freed;
  {
    Lumo<double> a(4096, 2049, 1, 1);  // 64 MB
    freed = a.data();
  }
  const Lumo<double> quarter(1024, 2049, 1, 1);
  EXPECT_NE((const void *)quarter.data(), (const void *)freed);
  const Lumo<double> same(2049, 4096, 1, 1);
  EXPECT_EQ((const void *)same.data(), (const void *)freed);
}

// Threads make and free large images of a few sizes at once, each writing its own values over
// the whole image and reading them back: a buffer handed to two images would mix them.
TEST(BufferCache, ThreadsNeverShareABuffer) {
  constexpr int threads = 6, rounds = 12;
  std::vector<int> wrong(threads, 0);
  std::vector<std::thread> team;
  for (int t = 0; t < threads; ++t)
    team.emplace_back([t, &wrong] {
      for (int r = 0; r < rounds; ++r) {
        const unsigned int rows = 1024 * (3 + (t + r) % 4);  // 12 to 24 MB
        Lumo<unsigned char> img(4096, rows, 1, 1);
        const unsigned char mark = (unsigned char)(1 + t * rounds + r);
        std::memset(img.data(), mark, img.size());
        std::this_thread::yield();
        for (std::uint64_t i = 0; i < img.size(); i += 4093) wrong[t] += img[i] != mark;
        wrong[t] += img[img.size() - 1] != mark;
      }
    });
  for (std::thread &th : team) th.join();
  for (int t = 0; t < threads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// Memory that cannot be had is still an error, kept buffers or not.
TEST(BufferCache, AnImpossibleSizeStillFails) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer's allocator stops the program on such a request";
#endif
  { Lumo<float> kept(2048, 2048, 1, 2); }
  EXPECT_THROW(Lumo<float>(65535, 65535, 65535, 1), LumoInstanceException);
  const Lumo<float> after(2048, 2048, 1, 2);
  EXPECT_EQ(after.size(), 2048u * 2048u * 2u);
}

}  // namespace
