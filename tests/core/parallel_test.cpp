// The parallel split: the static schedule, the parallel mode, exceptions from workers and wavefronts.
#include <gtest/gtest.h>

#include <algorithm>
#include <omp.h>
#include <stdexcept>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/core/wavefront.h"

using namespace lumo_library;

// Every thread gets 10 / 4 = 2 iterations and the first 10 % 4 = 2 threads one more. Thread 2 thus
// starts at 2 * 2 + 2 = 6.
TEST(StaticSchedule, FirstThreadsTakeTheRemainder) {
  // 10 iterations on 4 threads: 3, 3, 2, 2.
  const std::uint64_t expected[4][2] = {{0, 3}, {3, 6}, {6, 8}, {8, 10}};
  for (unsigned int t = 0; t < 4; ++t) {
    const lumo::static_range r = lumo::static_range::of(10, t, 4);
    EXPECT_EQ(r.begin, expected[t][0]);
    EXPECT_EQ(r.end, expected[t][1]);
  }
  // With 2 iterations on 4 threads the last one has nothing to do; its range is empty wherever it
  // lies.
  const lumo::static_range idle = lumo::static_range::of(2, 3, 4);
  EXPECT_EQ(idle.begin, idle.end);
}

// Mode 0 refuses and mode 1 accepts whatever the condition is, while mode 2 follows it. The first
// line expects mode 2, so a test that leaves another mode behind breaks this one.
TEST(ParallelMode, DecidesBeforeTheCondition) {
  EXPECT_EQ(lumo::_openmp_mode(), 2U);
  EXPECT_TRUE(lumo::is_parallel(true));
  EXPECT_FALSE(lumo::is_parallel(false));
  lumo::_openmp_mode(0, true);
  EXPECT_FALSE(lumo::is_parallel(true));
  lumo::_openmp_mode(1, true);
  EXPECT_TRUE(lumo::is_parallel(false));
  // A number outside 0 to 2 still lets a true condition run in parallel.
  lumo::_openmp_mode(7, true);
  EXPECT_TRUE(lumo::is_parallel(true));
  // Puts back the mode that the start of this test relies on.
  lumo::_openmp_mode(2, true);
}

TEST(ParallelLoops, EveryIterationOnceForAnyThreadCount) {
  for (int threads : {1, 3, 8}) {
    omp_set_num_threads(threads);
    // 1001 is divisible by neither 3 nor 8, so the threads get unequal shares. The counters need
    // no lock as long as each index is visited once, which is what is tested.
    std::vector<int> hits(1001, 0);
    lumo::parallel_for(hits.size(), true, [&](std::uint64_t i) { ++hits[i]; });
    for (int h : hits) ASSERT_EQ(h, 1);
    std::vector<int> owner(1001, -1);
    lumo::parallel_ranges(owner.size(), true, [&](std::uint64_t b, std::uint64_t e) {
      for (std::uint64_t i = b; i < e; ++i) owner[i] = omp_get_thread_num();
    });
    // Consecutive ranges in thread order.
    for (std::size_t i = 1; i < owner.size(); ++i) ASSERT_LE(owner[i - 1], owner[i]);
    // Chunks as threads come free, and chunks of each thread's share first: whole chunks of
    // consecutive iterations, the last one short.
    for (std::uint64_t chunk : {0ULL, 1ULL, 7ULL, 1001ULL, 5000ULL})
      for (bool near : {false, true}) {
        std::vector<int> seen(1001, 0);
        const auto body = [&](std::uint64_t b, std::uint64_t e) {
          // A chunk size of 0 is expected to act as 1.
          const std::uint64_t c = chunk ? chunk : 1;
          // A chunk starts at a multiple of c and has c iterations unless it ends the loop: size
          // 5000 gives the single chunk 0 to 1001.
          if (b % c || (e - b != c && e != seen.size())) ADD_FAILURE() << b << " " << e;
          for (std::uint64_t i = b; i < e; ++i) ++seen[i];
        };
        if (near) lumo::parallel_chunks_near(seen.size(), chunk, true, body);
        else lumo::parallel_chunks(seen.size(), chunk, true, body);
        for (int h : seen) ASSERT_EQ(h, 1) << chunk << (near ? " near" : "");
      }
  }
  omp_set_num_threads(omp_get_num_procs());
}

TEST(ParallelLoops, WorkerExceptionReachesTheCaller) {
  lumo::silent_exceptions quiet;
  omp_set_num_threads(4);
  EXPECT_THROW(lumo::parallel_for(100, true,
                                  [](std::uint64_t i) {
                                    if (i == 77) throw LumoArgumentException("bad value at %u", (unsigned int)i);
                                  }),
               LumoArgumentException);
  try {
    lumo::parallel_ranges(100, true, [](std::uint64_t b, std::uint64_t) {
      // Every range except the one starting at 0 throws, so several workers may fail in one loop;
      // the caller catches a single exception.
      if (b) throw std::runtime_error("worker");
    });
    FAIL();
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "worker");
  }
  // The same holds when the condition is false and the loop is not split.
  EXPECT_THROW(lumo::parallel_for(10, false, [](std::uint64_t) { throw LumoAbortException(); }),
               LumoAbortException);
  EXPECT_THROW(lumo::parallel_chunks(100, 3, true,
                                     [](std::uint64_t b, std::uint64_t) {
                                       // 42 = 14 * 3 is the start of a chunk, so exactly one chunk
                                       // throws.
                                       if (b == 42) throw LumoArgumentException("bad chunk at %u", (unsigned int)b);
                                     }),
               LumoArgumentException);
  EXPECT_THROW(lumo::parallel_chunks_near(100, 3, true,
                                          [](std::uint64_t b, std::uint64_t) {
                                            if (b == 42) throw LumoArgumentException("bad chunk at %u", (unsigned int)b);
                                          }),
               LumoArgumentException);
  // The tiles after a failed one, which wait for it, still end.
  lumo::wavefront tiles(7, 9);
  // If a failed tile were not marked as finished, the threads waiting for it would hang and the
  // test would not end.
  EXPECT_THROW(tiles.sweep(true,
                           [](std::uint64_t i, std::uint64_t j) {
                             if (i == 3 && j == 4) throw LumoArgumentException("bad tile (%u,%u)", 3U, 4U);
                           }),
               LumoArgumentException);
  omp_set_num_threads(omp_get_num_procs());
}

// Each tile of a sweep reads what the tiles above and on the left of it wrote: the values are those
// of the tiles done one after the other, on any number of threads.
TEST(ParallelLoops, WavefrontTilesSeeTheTilesBeforeDone) {
  constexpr unsigned int rows = 40, columns = 300, tile_rows = 3, tile_columns = 7;
  const auto run = [&](bool parallel) {
    std::vector<unsigned int> v(rows * columns);
    // Rounded up: 14 x 43 tiles, the last row of tiles having 1 row and the last column 6 columns.
    // The same object is swept twice, so its progress must start afresh with the second pass.
    lumo::wavefront sweep((rows + tile_rows - 1) / tile_rows, (columns + tile_columns - 1) / tile_columns);
    for (int pass = 0; pass < 2; ++pass)
      sweep.sweep(parallel, [&](std::uint64_t i, std::uint64_t j) {
        for (std::uint64_t r = i * tile_rows; r < std::min<std::uint64_t>(rows, (i + 1) * tile_rows); ++r)
          for (std::uint64_t c = j * tile_columns; c < std::min<std::uint64_t>(columns, (j + 1) * tile_columns); ++c) {
            // Outside the grid the neighbours count as 1.
            const unsigned int up = r ? v[(r - 1) * columns + c] : 1, left = c ? v[r * columns + c - 1] : 1;
            // The first pass gives v[0] = 31 + 1 + 0 = 32 and its right neighbour 31 + 32 + 0 =
            // 63. A tile run too early reads older neighbours and changes all that follows;
            // unsigned overflow is well defined.
            v[r * columns + c] = up * 31 + left + v[r * columns + c];
          }
      });
    return v;
  };
  const std::vector<unsigned int> serial = run(false);
  for (const int threads : {1, 3, 8}) {
    omp_set_num_threads(threads);
    EXPECT_EQ(run(true), serial) << threads << " threads";
  }
  omp_set_num_threads(omp_get_num_procs());
}
