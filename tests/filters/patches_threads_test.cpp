// Patch smoothing and the PatchMatch passes on several threads (the ThreadSanitizer build runs these).
#include <gtest/gtest.h>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"
#include "filters/patchmatch_support.h"

using namespace lumo_library;
using namespace lumo_test;

// Every path gives the same bits in every parallel mode and at every thread count.
TEST(PatchesThreads, BlurPatchIndependentOfThreads) {
  struct path_case {
    unsigned int w, h, d, patch, lookup;
  };
  const path_case paths[] = {{41, 9, 1, 3, 5}, {40, 6, 1, 7, 4}, {33, 5, 1, 10, 3}, {34, 4, 3, 2, 3}, {32, 3, 3, 4, 3}};
  for (const path_case &k : paths)
    for (const bool is_fast : {false, true}) {
      SCOPED_TRACE(format("%ux%ux%u patch %u %s", k.w, k.h, k.d, k.patch, is_fast ? "fast" : "exact"));
      Lumo<float> img = varied<float>(k.w, k.h, k.d, 2, k.patch);
      img *= 1e-3f;
      parallel_guard restore;
      lumo::_openmp_mode(0, true);
      const Lumo<float> serial = img.get_blur_patch(3, 0.6f, k.patch, k.lookup, 0.8f, is_fast);
      parallel_settings settings;
      settings.each([&] { EXPECT_TRUE(same_image(img.get_blur_patch(3, 0.6f, k.patch, k.lookup, 0.8f, is_fast), serial)); });
    }
}

// Passes that share rows between threads read neighbours that others write: fields stay valid, scores
// exact, and both the same as on one thread, in 2D and 3D.
TEST(PatchesThreads, PatchMatchParallelPassesAsOnOneThread) {
  parallel_guard restore;
  struct search_case {
    unsigned int w, h, d, pd;
  };
  const search_case searches[] = {{80, 24, 1, 1}, {20, 12, 6, 2}};
  for (const search_case &k : searches) {
    const Lumo<float> img = varied<float>(k.w, k.h, k.d, 2, 21), patch = varied<float>(k.w - 3, k.h + 2, k.d, 2, 22);
    lumo::_openmp_mode(0, true);
    lumo::_rand(99, true);
    Lumo<float> serial_score, score;
    const Lumo<int> serial = img._patchmatch(patch, 5, 3, k.pd, 4, 3, Lumo<float>(), true, serial_score);
    lumo::_openmp_mode(1, true);
    for (const int threads : {2, 8}) {
      omp_set_num_threads(threads);
      lumo::_rand(99, true);
      const Lumo<int> field = img._patchmatch(patch, 5, 3, k.pd, 4, 3, Lumo<float>(), true, score);
      EXPECT_TRUE(is_sound(img, patch, field, score, 5, 3, k.pd));
      EXPECT_TRUE(same_image(field, serial));
      EXPECT_TRUE(same_image(score, serial_score));
    }
  }
}
