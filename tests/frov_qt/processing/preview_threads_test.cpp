// The thread count of previews: one thread per share of pixels, never above the thread's own
// count, and a scope that gives the thread its count back.
#include <gtest/gtest.h>

#include <cstring>
#include <omp.h>

#include "frov_qt/processing/filter_sync_runner.h"
#include "frov_qt/processing/preview_threads.h"
#include "lumo/lumo.h"

using lumo_library::Lumo;
using lumo_library::LumoList;

namespace {

TEST(PreviewThreads, OneThreadPerShareOfPixelsWithinTheThreadsOwnCount) {
  const struct {
    int width, height, available, expected;
  } cases[] = {
      {0, 0, 8, 1},         {-1, -1, 8, 1},      {-1, 5000, 8, 1},  {1, 1, 8, 1},
      {1000, 700, 8, 1},    {1024, 1024, 8, 2},  {1920, 1080, 8, 3}, {4000, 3000, 8, 8},
      {4000, 3000, 3, 3},   {1024, 1024, 1, 1},  {65536, 65536, 8, 8},
  };
  for (const auto &c : cases) {
    const FrovQt::ThreadCountScope available(c.available);
    EXPECT_EQ(FrovQt::previewThreadCount(c.width, c.height), c.expected)
        << c.width << "x" << c.height << " of " << c.available;
  }
}

TEST(PreviewThreads, ScopeGivesTheThreadItsCountBack) {
  const int before = omp_get_max_threads();
  {
    const FrovQt::ThreadCountScope one(1);
    EXPECT_EQ(omp_get_max_threads(), 1);
    {
      const FrovQt::ThreadCountScope unchanged(0);
      EXPECT_EQ(omp_get_max_threads(), 1);
    }
    EXPECT_EQ(omp_get_max_threads(), 1);
  }
  EXPECT_EQ(omp_get_max_threads(), before);
}

// A run on fewer threads gives the same values, and its thread keeps its own count afterwards.
TEST(PreviewThreads, RunOnFewerThreadsGivesTheSameValuesAndRestoresTheCount) {
  const FrovQt::ThreadCountScope available(4);
  Lumo<float> input(640, 480, 1, 3);
  for (std::uint64_t i = 0; i < input.size(); ++i) input[i] = (float)(i * 2654435761u % 1000) * 0.25f;
  LumoList<float> results[2];
  const int counts[2] = {1, 4};
  for (int k = 0; k < 2; ++k) {
    FilterSyncRunner runner(nullptr, "name", "fv_brightness_contrast", "12,-30", "", FrovQt::Quiet);
    runner.setThreadCount(counts[k]);
    LumoList<float> images;
    images.insert(input);
    runner.swapImages(images);
    runner.run();
    ASSERT_FALSE(runner.failed()) << runner.errorMessage().toStdString();
    EXPECT_EQ(omp_get_max_threads(), 4);
    runner.swapImages(results[k]);
  }
  ASSERT_EQ(results[0].size(), 1u);
  ASSERT_EQ(results[1].size(), 1u);
  ASSERT_TRUE(results[0][0].is_sameXYZC(results[1][0]));
  EXPECT_EQ(std::memcmp(results[0][0].data(), results[1][0].data(), results[0][0].size() * sizeof(float)), 0);
}

}  // namespace
