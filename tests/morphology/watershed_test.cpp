// Seeded watershed: flooding order, nearest seeds, neighbour orders and channels.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// The flood as plainly as it can be written: a binary max-heap of (priority, voxel) sifted by
// swaps (an entry never rises above an equal parent; removal stops at equal children and takes the
// right one of two equal children), neighbours in their fixed order, and each popped voxel taking
// the label of the nearest seed behind its labelled neighbours (squared distance in float, strict <).
Lumo<float> plain_watershed(const Lumo<float> &labels, const Lumo<float> &priority, const bool is_high) {
  // The order is part of the result: it sets the order of pushes, hence the heap's ties, and which
  // neighbour wins at equal distance. Entries 0 to 5 share a face, with the z ones last, 6 to 9
  // are the diagonals within a slice, and the rest combine z with another axis.
  static const int steps[26][3] = {
      {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1},
      {-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0},
      {-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {0, -1, -1}, {0, 1, -1}, {0, -1, 1}, {0, 1, 1},
      {-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1},
  };
  const int W = labels.width(), H = labels.height(), D = labels.depth();
  // Low connectivity keeps 4 neighbours in 2D and 6 in 3D; high keeps 8 and 26.
  std::vector<int> used;
  for (int k = 0; k < 26; ++k)
    if (k < 4 || (k < 6 && D > 1) || (k < 10 && k >= 6 && is_high) || (k >= 10 && is_high && D > 1)) used.push_back(k);
  Lumo<float> res(labels, false);
  for (int c = 0; c < labels.spectrum(); ++c) {
    using voxel = std::array<int, 3>;
    std::vector<std::pair<float, voxel>> heap;
    // Comparisons with NaN are false, so a NaN entry never rises and nothing rises above a NaN
    // parent.
    auto push = [&](const float v, const voxel &a) {
      heap.push_back({v, a});
      for (std::size_t k = heap.size() - 1; k > 0 && heap[k].first > heap[(k - 1) / 2].first; k = (k - 1) / 2)
        std::swap(heap[k], heap[(k - 1) / 2]);
    };
    // Needs a non-empty heap. The last entry fills the root and sinks until no child is larger.
    auto pop = [&] {
      const voxel top = heap[0].second;
      heap[0] = heap.back();
      heap.pop_back();
      const std::size_t n = heap.size();
      for (std::size_t k = 0;;) {
        const std::size_t l = 2 * k + 1, r = l + 1;
        if (!((l < n && heap[k].first < heap[l].first) || (r < n && heap[k].first < heap[r].first))) break;
        // If either child is NaN, >= is false and the left one moves up, even where only the right
        // one exceeded the parent.
        const std::size_t child = r < n && heap[r].first >= heap[l].first ? r : l;
        std::swap(heap[k], heap[child]);
        k = child;
      }
      return top;
    };
    std::vector<voxel> seeds;
    // Holds a 1-based position in seeds, with 0 for a voxel not yet reached. A queued voxel
    // carries the mark of the voxel that queued it until labelling replaces it.
    std::vector<std::size_t> seed_index(labels.size() / labels.spectrum(), 0);
    auto at = [&](const voxel &a) { return (std::size_t)labels.offset(a[0], a[1], a[2]); };
    auto for_neighbours = [&](const voxel &a, auto &&f) {
      for (const int u : used) {
        const voxel b = {a[0] + steps[u][0], a[1] + steps[u][1], a[2] + steps[u][2]};
        if (b[0] >= 0 && b[1] >= 0 && b[2] >= 0 && b[0] < W && b[1] < H && b[2] < D) f(b);
      }
    };
    // Marking on entry gives a voxel a single place in the heap. A NaN label differs from 0 and so
    // counts as labelled.
    auto queue = [&](const voxel &b, const std::size_t mark) {
      if (seed_index[at(b)] || res(b[0], b[1], b[2], c) != 0) return;
      seed_index[at(b)] = mark;
      // Priority channels repeat: with 3 label channels and 2 priority channels, channel 2 reads
      // priority channel 0.
      push(priority(b[0], b[1], b[2], c % priority.spectrum()), b);
    };
    for (int z = 0; z < D; ++z)
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          if (res(x, y, z, c) == 0) continue;
          // Stored before its neighbours are queued, so that seeds.size() is this seed's own
          // 1-based number.
          seeds.push_back({x, y, z});
          for_neighbours({x, y, z}, [&](const voxel &b) { queue(b, seeds.size()); });
          seed_index[at({x, y, z})] = seeds.size();
        }
    while (!heap.empty()) {
      const voxel a = pop();
      float dmin = std::numeric_limits<float>::infinity(), label = 0;
      std::size_t best = 0;
      const std::size_t mark = seed_index[at(a)];
      for_neighbours(a, [&](const voxel &b) {
        if (res(b[0], b[1], b[2], c) == 0) return queue(b, mark);
        const std::size_t s = seed_index[at(b)] - 1;
        const float dx = (float)(a[0] - seeds[s][0]), dy = (float)(a[1] - seeds[s][1]), dz = (float)(a[2] - seeds[s][2]);
        const float d = dx * dx + dy * dy + dz * dz;
        // On equal distances the neighbour visited first keeps its seed.
        if (d < dmin) {
          dmin = d;
          best = s;
          label = res(seeds[s][0], seeds[s][1], seeds[s][2], c);
        }
      });
      // A label was found: a voxel is queued by a seed, or by a voxel that gets its own label
      // before the next pop, so at least one neighbour is labelled by now.
      res(a[0], a[1], a[2], c) = label;
      seed_index[at(a)] = best + 1;
    }
  }
  return res;
}

}  // namespace

TEST(Watershed, LinesBetweenTwoSeeds) {
  // In the first case voxels 1 and 5 are queued at priority 1, and 1 stays on top. It opens 2, 3
  // and 4, whose priorities all beat the waiting 5, so label 1 runs up to voxel 4. Voxel 5 then
  // finds seed 6 at squared distance 1 against 25 and takes 2. In the other cases the fronts meet
  // at voxel 3, at 9 from both seeds, and the left neighbour, visited first, gives it 1.
  const struct {
    std::vector<double> priority, labels;
  } cases[] = {
      {{0, 1, 2, 3, 2, 1, 0}, {1, 1, 1, 1, 1, 2, 2}},
      {{0, -1, -2, -3, -2, -1, 0}, {1, 1, 1, 1, 2, 2, 2}},
      {{4, 4, 4, 4, 4, 4, 4}, {1, 1, 1, 1, 2, 2, 2}},
  };
  for (const auto &c : cases) {
    Lumo<float> img = line<float>({1, 0, 0, 0, 0, 0, 2}), priority(7, 1, 1, 1);
    for (int x = 0; x < 7; ++x) priority(x) = (float)c.priority[x];
    for (const bool is_high : {false, true}) {
      // The flood writes into its image, so each connectivity starts from its own copy.
      Lumo<float> res(img, false);
      EXPECT_EQ(row(res.watershed(priority, is_high)), c.labels);
    }
  }
}

TEST(Watershed, EveryZeroVoxelTakesTheNearestSeedsLabel) {
  for (const unsigned int d : {1U, 4U})
    for (const bool is_high : {false, true}) {
      Lumo<float> img(9, 7, d, 1, 0);
      // A label is any value other than 0, negative ones included.
      img(0, 0, 0) = -3;
      img(8, 6, d - 1) = 5;
      img(4, 3, 0) = 2;
      img(5, 3, 0) = 2;
      const Lumo<float> priority = varied<float>(9, 7, d, 1, 4 + d);
      Lumo<float> res(img, false);
      res.watershed(priority, is_high);
      for (const float v : res) EXPECT_TRUE(v == -3 || v == 5 || v == 2) << v;
      EXPECT_EQ(res(0, 0, 0), -3);
      EXPECT_EQ(res(8, 6, d - 1), 5);
      EXPECT_EQ(res(4, 3, 0), 2);
    }
}

TEST(Watershed, SlicesJoinThroughDepth) {
  Lumo<float> volume(2, 1, 3, 1, 0);
  volume(0, 0, 0) = 4;
  volume(1, 0, 2) = 8;
  volume.watershed(Lumo<float>(2, 1, 3, 1, 1.0f), false);
  // Two values per slice: in the middle slice each voxel takes the seed directly before or behind
  // it, at distance 1.
  EXPECT_EQ(row(volume), std::vector<double>({4, 4, 4, 8, 8, 8}));
}

TEST(Watershed, ChannelsFloodOnTheirOwn) {
  Lumo<float> img = values<float>(4, 1, 1, 2, {1, 0, 0, 2, 0, 3, 0, 0});
  img.watershed(line<float>({0, 1, 2, 3}), false);
  // The one-channel priority serves both channels. In channel 1 the single seed 3 fills the row,
  // untouched by channel 0's labels.
  EXPECT_EQ(row(img), std::vector<double>({1, 1, 2, 2, 3, 3, 3, 3}));
  // Without label, or without zero, nothing changes.
  Lumo<float> none(5, 2, 1, 1, 0), full = varied<float>(5, 2, 1, 1, 3);
  const Lumo<float> full_copy(full, false);
  none.watershed(Lumo<float>(5, 2, 1, 1, 1.0f));
  full.watershed(Lumo<float>(5, 2, 1, 1, 1.0f));
  for (const float v : none) EXPECT_EQ(v, 0);
  EXPECT_TRUE(same_image(full, full_copy));
}

TEST(Watershed, PriorityOfAnotherSize) {
  Lumo<float> img(4, 3, 1, 1, 0);
  // Only the height differs. The channel count may differ, as the test above floods two channels
  // by one.
  const Lumo<float> priority(4, 4, 1, 1, 0.0f);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.watershed(priority); }),
            prefix(img) + format("watershed(): image instance and specified priority (4,4,1,1,%p) have different "
                                 "dimensions.", (void *)priority._data));
}

TEST(Watershed, NaNPrioritiesStillLabelEveryVoxel) {
  Lumo<float> img(7, 5, 1, 1, 0);
  img(0, 0) = 1;
  img(6, 4) = 2;
  Lumo<float> priority = varied<float>(7, 5, 1, 1, 8);
  // NaN upsets the order of the pops but not their number: the flood runs until the heap is empty,
  // so no voxel stays 0.
  for (std::uint64_t k = 0; k < priority.size(); k += 3) priority[k] = std::numeric_limits<float>::quiet_NaN();
  img.watershed(priority, true);
  for (const float v : img) EXPECT_TRUE(v == 1 || v == 2) << v;
}

// Channel 1 floods by channel 0 of the same image, which channel 0's own flooding rewrites.
TEST(Watershed, PrioritySharingTheLabelsIsReadAsItWas) {
  Lumo<float> img = values<float>(7, 1, 1, 2, {1, 0, 0, 0, 0, 0, 2, 5, 0, 0, 0, 0, 0, 6});
  // first_channel is a view on img's own buffer and changes as channel 0 is flooded; before is a
  // separate copy of the values at the start.
  const Lumo<float> first_channel(img._data, 7, 1, 1, 1, true), before(first_channel, false);
  Lumo<float> twin(img, false);
  // One channel after the other, so channel 0's labels are there before channel 1 reads them.
  parallel_guard guard;
  lumo::_openmp_mode(0, true);
  img.watershed(first_channel, false);
  twin.watershed(before, false);
  EXPECT_EQ(row(img), row(twin));
  // Were channel 1 to read the finished labels 1 1 1 1 2 2 2 as priorities, seed 6 would flood
  // first through the 2s and reach voxel 3, which would get 6 and not 5.
  EXPECT_EQ(row(img), std::vector<double>({1, 1, 1, 1, 2, 2, 2, 5, 5, 5, 5, 6, 6, 6}));
}

TEST(Watershed, MatchesAPlainFloodWithTheSameTieRules) {
  // Few priority levels, so most pops are decided by the heap's tie rules; NaN priorities and
  // labels; odd sizes in 2D and 3D, one or several priority channels.
  struct Case {
    unsigned int w, h, d, s, ps;
  };
  const Case cases[] = {{37, 29, 1, 1, 1}, {64, 3, 1, 2, 1}, {1, 41, 1, 1, 1}, {13, 11, 7, 1, 1},
                        {9, 1, 17, 2, 2}, {21, 17, 5, 3, 2}};
  for (const Case &c : cases) {
    Lumo<float> seeds = varied<float>(c.w, c.h, c.d, c.s, c.w + c.d), priority = varied<float>(c.w, c.h, c.d, c.ps, c.h);
    // Values above 950 become whole labels of at least 1, so none turns into 0 by rounding down;
    // those below -998 become NaN labels, and the rest is left to flood.
    for (float &v : seeds) v = v > 950 ? std::floor(v - 950) + 1 : v < -998 ? std::numeric_limits<float>::quiet_NaN() : 0;
    // Dividing by 250 leaves about eight levels, from -4 upwards.
    for (float &v : priority) v = std::floor(v / 250);
    for (std::uint64_t k = 5; k < priority.size(); k += 37) priority[k] = std::numeric_limits<float>::quiet_NaN();
    for (const bool is_high : {false, true}) {
      Lumo<float> res(seeds, false);
      res.watershed(priority, is_high);
      const Lumo<float> expected = plain_watershed(seeds, priority, is_high);
      // NaN labels are copied from their seeds: the bits are compared.
      EXPECT_TRUE(res.is_sameXYZC(expected) && !std::memcmp(res._data, expected._data, res.size() * sizeof(float)))
          << c.w << "x" << c.h << "x" << c.d << "x" << c.s << (is_high ? " high" : " low");
    }
  }
}
