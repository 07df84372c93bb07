// The band pipeline: tile-aligned bands, every band once in both stages, the serial stage on the
// calling thread (in band order when it comes first), a slot never shared by two bands at once,
// for several thread counts (the calling thread converting too whenever it would wait).
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "frov_qt/processing/band_pipeline.h"
#include "lumo/lumo.h"

namespace {

TEST(RowBands, FirstBandEndsOnATileRowAndTheLastAtTheEnd) {
  using Bands = std::vector<std::pair<unsigned int, unsigned int>>;
  const struct {
    FrovQt::RowBands bands;
    Bands expected;
  } cases[] = {
      {{0, 300, 128}, {{0, 128}, {128, 256}, {256, 300}}},
      {{100, 300, 128}, {{100, 128}, {128, 256}, {256, 300}}},
      {{128, 256, 128}, {{128, 256}}},
      {{5, 6, 64}, {{5, 6}}},
      {{70, 90, 64}, {{70, 90}}},
      {{0, 0, 64}, {}},
      {{9, 3, 64}, {}},
  };
  for (const auto &c : cases) {
    Bands got;
    for (unsigned int b = 0; b < c.bands.count(); ++b) {
      unsigned int y0 = 0, y1 = 0;
      c.bands.band(b, y0, y1);
      got.emplace_back(y0, y1);
    }
    EXPECT_EQ(got, c.expected) << c.bands.begin << ".." << c.bands.end << " by " << c.bands.rows;
  }
}

TEST(BandPipeline, EveryBandPassesBothStagesWithASlotOfItsOwn) {
  const unsigned int bands = 97;
  const std::thread::id caller = std::this_thread::get_id();
  const int saved = omp_get_max_threads();
  // Up to 64 slots: more are opened only when the calling thread would wait.
  for (const unsigned int slots : {1U, 4U, 64U})
    for (const int threads : {1, 2, 3, 8, 16})
      for (const FrovQt::SerialStage order : {FrovQt::SerialStage::First, FrovQt::SerialStage::Last})
        for (const bool parallel : {false, true}) {
          omp_set_num_threads(threads);
          std::vector<std::atomic<int>> stage(bands), slotOwner(slots);
          for (auto &s : stage) s = 0;
          for (auto &o : slotOwner) o = -1;
          std::atomic<int> faults{0};
          std::vector<unsigned int> serialOrder;
          // The first stage of a band takes its slot, the second gives it back.
          const auto take = [&](unsigned int b, unsigned int slot) {
            int free = -1;
            if (slot >= slots || !slotOwner[slot].compare_exchange_strong(free, (int)b)) ++faults;
            if (stage[b]++ != 0) ++faults;
          };
          const auto give = [&](unsigned int b, unsigned int slot) {
            if (stage[b]++ != 1) ++faults;
            int owner = (int)b;
            if (!slotOwner[slot].compare_exchange_strong(owner, -1)) ++faults;
          };
          const bool serialFirst = order == FrovQt::SerialStage::First;
          FrovQt::runBandPipeline(
              bands, slots, order, parallel,
              [&](unsigned int b, unsigned int slot) {
                if (std::this_thread::get_id() != caller) ++faults;
                serialOrder.push_back(b);
                serialFirst ? take(b, slot) : give(b, slot);
              },
              [&](unsigned int b, unsigned int slot) { serialFirst ? give(b, slot) : take(b, slot); });
          const std::string label = std::to_string(slots) + " slots, threads " + std::to_string(threads) +
                                    (serialFirst ? " serial first" : " serial last") + (parallel ? " parallel" : "");
          EXPECT_EQ(faults.load(), 0) << label;
          ASSERT_EQ(serialOrder.size(), bands) << label;
          // First, the serial stage goes in band order; last, in the order the conversions end.
          std::vector<unsigned int> sorted = serialOrder;
          if (!serialFirst) std::sort(sorted.begin(), sorted.end());
          for (unsigned int b = 0; b < bands; ++b) {
            EXPECT_EQ(sorted[b], b) << label;
            EXPECT_EQ(stage[b].load(), 2) << label << " band " << b;
          }
        }
  omp_set_num_threads(saved);
}

TEST(BandPipeline, NoBandsRunsNothing) {
  int calls = 0;
  FrovQt::runBandPipeline(0, 4, FrovQt::SerialStage::First, true, [&](unsigned int, unsigned int) { ++calls; },
                          [&](unsigned int, unsigned int) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
