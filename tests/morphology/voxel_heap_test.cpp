// The voxel max-heap of the front propagations: capacity, markers, tie rules, exact coordinates.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/morphology/voxel_heap.h"

using namespace lumo_library;

TEST(VoxelHeap, GrowsFrom64ByDoublingAndKeepsItsEntries) {
  lumo::voxel_heap heap;
  EXPECT_EQ(heap.capacity(), 0U);
  Lumo<bool> marker(200, 1, 1, 1, false);
  heap.insert(marker, 5, 0, 0, 0);
  EXPECT_EQ(heap.capacity(), 64U);
  for (unsigned int x = 1; x < 63; ++x) heap.insert(marker, (float)x, x, 0, 0);
  EXPECT_EQ(heap.capacity(), 64U);
  heap.insert(marker, 1000, 63, 0, 0);
  EXPECT_EQ(heap.size(), 64U);
  EXPECT_EQ(heap.capacity(), 128U);
  // Popped in decreasing priority, each with its own coordinates.
  std::vector<float> popped;
  while (heap.size()) {
    const lumo::voxel_heap::entry e = heap.top();
    EXPECT_EQ(e.priority, e.x == 0 ? 5.0f : e.x == 63 ? 1000.0f : (float)e.x);
    popped.push_back(e.priority);
    heap.remove();
  }
  EXPECT_EQ(popped.size(), 64U);
  for (std::size_t k = 1; k < popped.size(); ++k) EXPECT_GE(popped[k - 1], popped[k]);
  EXPECT_EQ(heap.capacity(), 128U);
}

TEST(VoxelHeap, MarkersDecideWhatIsQueued) {
  lumo::voxel_heap heap;
  Lumo<unsigned int> marker(3, 2, 1, 1, 0U);
  EXPECT_TRUE(heap.insert(marker, 1, 2, 1, 0, 7));
  EXPECT_EQ(marker(2, 1), 7U);
  EXPECT_FALSE(heap.insert(marker, 9, 2, 1, 0, 8));
  EXPECT_EQ(heap.size(), 1U);
  EXPECT_EQ(heap.top().priority, 1.0f);
  EXPECT_EQ(marker(2, 1), 7U);
  // A bool marker given mark 0 stays false, so the voxel can be queued again.
  Lumo<bool> flags(2, 1, 1, 1, false);
  EXPECT_TRUE(heap.insert(flags, 3, 1, 0, 0, 0));
  EXPECT_TRUE(heap.insert(flags, 4, 1, 0, 0, 0));
  EXPECT_EQ(heap.size(), 3U);
  // The front insertion queues a voxel in the front again, never a frozen one.
  Lumo<char> state(2, 1, 1, 1, (char)-1);
  heap.clear();
  heap.insert_front(state, 1, 0, 0, 0);
  heap.insert_front(state, 2, 0, 0, 0);
  EXPECT_EQ(state(0), 0);
  EXPECT_EQ(heap.size(), 2U);
  state(1) = 1;
  heap.insert_front(state, 3, 1, 0, 0);
  EXPECT_EQ(heap.size(), 2U);
  heap.remove();
  heap.remove();
  EXPECT_EQ(heap.size(), 0U);
}

TEST(VoxelHeap, TiesFollowInsertionAndTakeTheRightChild) {
  lumo::voxel_heap heap;
  // Equal priorities pushed a, b, c: a stays on top.
  heap.push(1, 10, 0, 0);
  heap.push(1, 11, 0, 0);
  heap.push(1, 12, 0, 0);
  EXPECT_EQ(heap.top().x, 10U);
  // Removal moves c to the top; it stops at children equal to it.
  heap.remove();
  EXPECT_EQ(heap.top().x, 12U);
  heap.clear();
  // Two equal children larger than the moved entry: the right one rises.
  for (const auto &e : std::vector<std::array<float, 2>>{{9, 0}, {5, 1}, {5, 2}, {1, 3}})
    heap.push(e[0], (unsigned int)e[1], 0, 0);
  heap.remove();
  EXPECT_EQ(heap.top().x, 2U);
  EXPECT_EQ(heap[1].x, 1U);
  EXPECT_EQ(heap[2].x, 3U);
}

// Coordinates used to be stored as floats, which round above 2^24.
TEST(VoxelHeap, CoordinatesStayExactAboveTwoToThe24) {
  lumo::voxel_heap heap;
  heap.push(2, 16777217U, 4294967295U, 33554433U);
  heap.push(1, 16777219U, 0, 0);
  EXPECT_EQ(heap.top().x, 16777217U);
  EXPECT_EQ(heap.top().y, 4294967295U);
  EXPECT_EQ(heap.top().z, 33554433U);
  heap.remove();
  EXPECT_EQ(heap.top().x, 16777219U);
}

// A textbook heap sifted by swaps, with the same tie rules, against the heap over a long run of
// pushes and pops with few distinct priorities (NaN among them), through several doublings.
TEST(VoxelHeap, PopsInTheOrderOfAPlainHeap) {
  std::vector<std::pair<float, unsigned int>> plain;
  lumo::voxel_heap heap;
  std::uint64_t state = 12345;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (unsigned int step = 0; step < 20000; ++step) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const unsigned int r = (unsigned int)(state >> 33);
    if (r % 7 < 4 || plain.empty()) {
      const float v = r % 101 == 0 ? nan : (float)(r % 9);
      heap.push(v, step, 0, 0);
      plain.push_back({v, step});
      for (std::size_t k = plain.size() - 1; k > 0 && plain[k].first > plain[(k - 1) / 2].first; k = (k - 1) / 2)
        std::swap(plain[k], plain[(k - 1) / 2]);
    } else {
      ASSERT_EQ(heap.top().x, plain[0].second) << "step " << step;
      heap.remove();
      plain[0] = plain.back();
      plain.pop_back();
      const std::size_t n = plain.size();
      for (std::size_t k = 0;;) {
        const std::size_t l = 2 * k + 1, r2 = l + 1;
        if (!((l < n && plain[k].first < plain[l].first) || (r2 < n && plain[k].first < plain[r2].first))) break;
        const std::size_t child = r2 < n && plain[r2].first >= plain[l].first ? r2 : l;
        std::swap(plain[k], plain[child]);
        k = child;
      }
    }
    ASSERT_EQ(heap.size(), plain.size());
  }
  EXPECT_GE(heap.capacity(), 1024U);
}
