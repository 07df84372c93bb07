// The parallel split: the static schedule, the parallel mode, exceptions from workers and wavefronts.
#include <gtest/gtest.h>

#include <omp.h>
#include <stdexcept>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/core/wavefront.h"

using namespace lumo_library;

TEST(StaticSchedule, FirstThreadsTakeTheRemainder) {
  // 10 iterations on 4 threads: 3, 3, 2, 2.
  const std::uint64_t expected[4][2] = {{0, 3}, {3, 6}, {6, 8}, {8, 10}};
  for (unsigned int t = 0; t < 4; ++t) {
    const lumo::static_range r = lumo::static_range::of(10, t, 4);
    EXPECT_EQ(r.begin, expected[t][0]);
    EXPECT_EQ(r.end, expected[t][1]);
  }
  const lumo::static_range idle = lumo::static_range::of(2, 3, 4);
  EXPECT_EQ(idle.begin, idle.end);
}

TEST(ParallelMode, DecidesBeforeTheCondition) {
  EXPECT_EQ(lumo::_openmp_mode(), 2U);
  EXPECT_TRUE(lumo::is_parallel(true));
  EXPECT_FALSE(lumo::is_parallel(false));
  lumo::_openmp_mode(0, true);
  EXPECT_FALSE(lumo::is_parallel(true));
  lumo::_openmp_mode(1, true);
  EXPECT_TRUE(lumo::is_parallel(false));
  lumo::_openmp_mode(7, true);
  EXPECT_TRUE(lumo::is_parallel(true));
  lumo::_openmp_mode(2, true);
}

TEST(ParallelLoops, EveryIterationOnceForAnyThreadCount) {
  for (int threads : {1, 3, 8}) {
    omp_set_num_threads(threads);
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
          const std::uint64_t c = chunk ? chunk : 1;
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
      if (b) throw std::runtime_error("worker");
    });
    FAIL();
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "worker");
  }
  EXPECT_THROW(lumo::parallel_for(10, false, [](std::uint64_t) { throw LumoAbortException(); }),
               LumoAbortException);
  EXPECT_THROW(lumo::parallel_chunks(100, 3, true,
                                     [](std::uint64_t b, std::uint64_t) {
                                       if (b == 42) throw LumoArgumentException("bad chunk at %u", (unsigned int)b);
                                     }),
               LumoArgumentException);
  EXPECT_THROW(lumo::parallel_chunks_near(100, 3, true,
                                          [](std::uint64_t b, std::uint64_t) {
                                            if (b == 42) throw LumoArgumentException("bad chunk at %u", (unsigned int)b);
                                          }),
               LumoArgumentException);
  // The rows after a failed one, which wait for it, still end.
  lumo::wavefront rows(50);
  EXPECT_THROW(rows.sweep(true,
                          [](std::uint64_t r, lumo::wavefront::row &row) {
                            if (r == 20) throw LumoArgumentException("bad row %u", (unsigned int)r);
                            row.wait_past(9);
                            row.done_below(10);
                          }),
               LumoArgumentException);
  omp_set_num_threads(omp_get_num_procs());
}

// Each row of a sweep reads the row before as that row has left it, column by column: the values
// are those of the rows done one after the other, on any number of threads.
TEST(ParallelLoops, WavefrontRowsSeeTheRowBeforeDone) {
  constexpr unsigned int rows = 40, columns = 300;
  const auto run = [&](bool parallel) {
    std::vector<unsigned int> v(rows * columns);
    lumo::wavefront sweep(rows);
    for (int pass = 0; pass < 2; ++pass)
      sweep.sweep(parallel, [&](std::uint64_t r, lumo::wavefront::row &row) {
        for (unsigned int j = 0; j < columns; ++j) {
          if (j % 7 == 0) row.done_below(j);
          row.wait_past(j);
          const unsigned int up = r ? __atomic_load_n(&v[(r - 1) * columns + j], __ATOMIC_RELAXED) : 1;
          const unsigned int left = j ? v[r * columns + j - 1] : 1;
          __atomic_store_n(&v[r * columns + j], up * 31 + left + v[r * columns + j], __ATOMIC_RELAXED);
        }
        row.done_below(columns);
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
