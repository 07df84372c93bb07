// The image list container: capacity rules, insertion, removal, moves, and images moved into lists.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "lumo/lumo.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// A list of n one-value images holding 0, 1, ..., n - 1.
LumoList<int> numbered(unsigned int n) {
  LumoList<int> list(n);
  for (unsigned int l = 0; l < n; ++l) list[l].assign(1, 1, 1, 1, (int)l);
  return list;
}

// The first value of every image, -1 for an empty one.
std::vector<int> values_of(const LumoList<int> &list) {
  std::vector<int> values;
  for (const Lumo<int> &img : list) values.push_back(img.is_empty() ? -1 : img[0]);
  return values;
}

// Every slot beyond the count is an empty, non-shared record.
void expect_clean_tail(const LumoList<int> &list) {
  for (unsigned int l = list._count; l < list._capacity; ++l) {
    EXPECT_EQ(list._images[l]._data, nullptr) << "slot " << l;
    EXPECT_EQ(list._images[l]._width, 0U) << "slot " << l;
    EXPECT_FALSE(list._images[l]._is_shared) << "slot " << l;
  }
}

// A record type with its own constructor and destructor, counting both.
struct Counted {
  static int alive, built;
  int value = 7;
  Counted() { ++alive; ++built; }
  Counted(const Counted &other) : value(other.value) { ++alive; ++built; }
  Counted &operator=(const Counted &) = default;
  ~Counted() { --alive; }
};
int Counted::alive = 0;
int Counted::built = 0;

}  // namespace

TEST(ListCapacity, SizedCapacityOnConstruction) {
  const struct { unsigned int n, capacity; } cases[] = {
      {0, 0}, {1, 16}, {15, 16}, {16, 16}, {17, 32}, {1000, 1024}, {1024, 1024}, {1025, 2048}};
  for (const auto &c : cases) {
    LumoList<float> list(c.n);
    EXPECT_EQ(list.count(), c.n);
    EXPECT_EQ(list.capacity(), c.capacity) << "n = " << c.n;
    EXPECT_EQ(list._images == nullptr, c.n == 0);
    for (const Lumo<float> &img : list) EXPECT_TRUE(img.is_empty());
  }
}

TEST(ListCapacity, AssignCountKeepsOrReplacesTheArray) {
  const struct { unsigned int n, capacity; bool kept; } cases[] = {
      {16, 16, true}, {5, 16, true}, {4, 16, true}, {3, 16, false}, {100, 128, false}, {17, 32, false}};
  for (const auto &c : cases) {
    LumoList<int> list = numbered(10);
    const Lumo<int> *const array = list._images;
    std::vector<const int *> buffers;
    for (const Lumo<int> &img : list) buffers.push_back(img.data());
    list.assign(c.n);
    EXPECT_EQ(list.count(), c.n);
    EXPECT_EQ(list.capacity(), c.capacity) << "n = " << c.n;
    EXPECT_EQ(list._images == array, c.kept) << "n = " << c.n;
    for (unsigned int l = 0; l < c.n; ++l) {
      if (c.kept && l < buffers.size()) {
        EXPECT_EQ(list[l].data(), buffers[l]) << "n = " << c.n << ", image " << l;
        EXPECT_EQ(list[l][0], (int)l);
      } else {
        EXPECT_TRUE(list[l].is_empty()) << "n = " << c.n << ", image " << l;
      }
    }
    expect_clean_tail(list);
  }
  LumoList<int> list = numbered(3);
  list.assign(0U);
  EXPECT_EQ(list._images, nullptr);
  EXPECT_EQ(list.capacity(), 0U);
}

TEST(ListInsert, GrowsByDoublingAndKeepsBuffers) {
  LumoList<int> list;
  EXPECT_EQ(list.capacity(), 0U);
  std::vector<const int *> buffers;
  for (int l = 0; l < 33; ++l) {
    list.insert(Lumo<int>(1, 1, 1, 1, l));
    buffers.push_back(list.back().data());
    const unsigned int expected = l < 16 ? 16 : l < 32 ? 32 : 64;
    ASSERT_EQ(list.capacity(), expected) << "after " << l + 1 << " insertions";
  }
  // Growth moved records only: every buffer is still where the insertion put it.
  for (int l = 0; l < 33; ++l) {
    EXPECT_EQ(list[l].data(), buffers[l]);
    EXPECT_EQ(list[l][0], l);
  }
  expect_clean_tail(list);
}

TEST(ListInsert, PositionsAndRefusedPosition) {
  const struct { unsigned int pos; std::vector<int> expected; } cases[] = {
      {0, {9, 0, 1, 2}}, {1, {0, 9, 1, 2}}, {3, {0, 1, 2, 9}}, {~0U, {0, 1, 2, 9}}};
  for (const auto &c : cases) {
    LumoList<int> list = numbered(3);
    list.insert(Lumo<int>(1, 1, 1, 1, 9), c.pos);
    EXPECT_EQ(values_of(list), c.expected) << "pos = " << c.pos;
  }

  LumoList<int> list = numbered(3);
  const Lumo<int> img(2, 3, 4, 5);
  const std::string message = message_of<LumoArgumentException>([&] { list.insert(img, 4); });
  EXPECT_EQ(message, format("[instance(3,16,%p)] LumoList<int>::insert(): Invalid insertion request of specified "
                            "image (2,3,4,5,%p) at position 4.",
                            (void *)list._images, (const void *)img.data()));
  EXPECT_EQ(values_of(list), (std::vector<int>{0, 1, 2}));

  // The empty-image and copies forms check the same position, and do nothing at all for n = 0.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { list.insert(2, 7); }),
            format("[instance(3,16,%p)] LumoList<int>::insert(): Invalid insertion request of specified "
                   "image (0,0,0,0,%p) at position 7.",
                   (void *)list._images, (void *)nullptr));
  EXPECT_THROW(list.insert(2, img, 7), LumoArgumentException);
  list.insert(0, 7);
  list.insert(0, img, 7);
  EXPECT_EQ(values_of(list), (std::vector<int>{0, 1, 2}));
}

TEST(ListInsert, CopiesEmptyImagesAndViews) {
  LumoList<int> list = numbered(2);
  list.insert(2, 1);
  EXPECT_EQ(values_of(list), (std::vector<int>{0, -1, -1, 1}));

  Lumo<int> img(3, 1, 1, 1, 5);
  list.insert(3, img, 0);
  for (unsigned int l = 0; l < 3; ++l) {
    EXPECT_EQ(list[l].width(), 3);
    EXPECT_NE(list[l].data(), img.data());
    EXPECT_FALSE(list[l].is_shared());
  }
  EXPECT_NE(list[0].data(), list[1].data());

  list.insert(2, img, ~0U, true);
  EXPECT_EQ(list.count(), 9U);
  EXPECT_EQ(list[7].data(), img.data());
  EXPECT_EQ(list[8].data(), img.data());
  EXPECT_TRUE(list[8].is_shared());

  // A view without a buffer gives an empty, non-shared image.
  list.insert(Lumo<int>(), ~0U, true);
  EXPECT_TRUE(list.back().is_empty());
  EXPECT_FALSE(list.back().is_shared());
}

TEST(ListInsert, SharedInsertionViewsTheBuffer) {
  Lumo<float> img(4, 1, 1, 1, 1.f);
  {
    LumoList<float> list;
    list.insert(img, ~0U, true);
    ASSERT_TRUE(list[0].is_shared());
    ASSERT_EQ(list[0].data(), img.data());
    list[0][2] = 5.f;
    EXPECT_EQ(img[2], 5.f);
    img[1] = 3.f;
    EXPECT_EQ(list[0][1], 3.f);
  }
  // The list is gone and the viewed buffer is still the image's (ASan would catch a double free).
  img[3] = 2.f;
  EXPECT_EQ(img[3], 2.f);
}

TEST(ListInsert, OwnImageIsInsertedAsItWas) {
  LumoList<int> list = numbered(5);
  list.insert(list[3], 1);
  EXPECT_EQ(values_of(list), (std::vector<int>{0, 3, 1, 2, 3, 4}));
  EXPECT_NE(list[1].data(), list[4].data());

  // Appending the list's own image 0 when the array is full, so that it grows.
  LumoList<int> full = numbered(16);
  full.insert(full[0]);
  EXPECT_EQ(full.capacity(), 32U);
  EXPECT_EQ(full.count(), 17U);
  EXPECT_EQ(full[16][0], 0);
  EXPECT_NE(full[16].data(), full[0].data());

  // A view of its own image, inserted in front of it, still views the same buffer.
  const int *const buffer = list[2].data();
  list.insert(list[2], 0, true);
  EXPECT_EQ(list[0].data(), buffer);
  EXPECT_EQ(list[3].data(), buffer);
}

TEST(ListInsert, ListIntoListAndIntoItself) {
  LumoList<int> list = numbered(3), other = numbered(2);
  list.insert(other, 1);
  EXPECT_EQ(values_of(list), (std::vector<int>{0, 0, 1, 1, 2}));
  EXPECT_NE(list[1].data(), other[0].data());

  // The position is checked with the first image; an empty list inserts and checks nothing.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { list.insert(other, 9); }),
            format("[instance(5,16,%p)] LumoList<int>::insert(): Invalid insertion request of specified "
                   "image (1,1,1,1,%p) at position 9.",
                   (void *)list._images, (void *)other[0].data()));
  list.insert(LumoList<int>(), 9);
  EXPECT_EQ(list.count(), 5U);

  LumoList<int> self = numbered(3);
  self.insert(self, 0);
  EXPECT_EQ(values_of(self), (std::vector<int>{0, 1, 2, 0, 1, 2}));
  for (int l = 0; l < 3; ++l) EXPECT_NE(self[l].data(), self[l + 3].data());

  // Into itself as views, across a growth: the views see the original buffers, which stay alive.
  LumoList<int> big = numbered(10);
  big.insert(big, ~0U, true);
  EXPECT_EQ(big.capacity(), 32U);
  for (int l = 0; l < 10; ++l) {
    EXPECT_TRUE(big[l + 10].is_shared());
    EXPECT_EQ(big[l + 10].data(), big[l].data());
    EXPECT_EQ(big[l + 10][0], l);
  }
}

TEST(ListRemove, RangesAndRefusedRange) {
  LumoList<int> list = numbered(8);
  const int *const kept = list[7].data();
  list.remove(5, 2);
  EXPECT_EQ(values_of(list), (std::vector<int>{0, 1, 6, 7}));
  EXPECT_EQ(list[3].data(), kept);
  expect_clean_tail(list);

  list.remove(0);
  EXPECT_EQ(values_of(list), (std::vector<int>{1, 6, 7}));

  EXPECT_EQ(message_of<LumoArgumentException>([&] { list.remove(2, 3); }),
            format("[instance(3,16,%p)] LumoList<int>::remove(): Invalid remove request at positions 2->3.",
                   (void *)list._images));
  EXPECT_EQ(message_of<LumoArgumentException>([&] { list.remove(9, 1); }),
            format("[instance(3,16,%p)] LumoList<int>::remove(): Invalid remove request at positions 1->9.",
                   (void *)list._images));
  EXPECT_EQ(values_of(list), (std::vector<int>{1, 6, 7}));

  list.remove(0, 2);
  EXPECT_EQ(list.count(), 0U);
  EXPECT_EQ(list.capacity(), 0U);
  EXPECT_EQ(list._images, nullptr);
}

TEST(ListRemove, ShrinkRule) {
  const struct { unsigned int n, left, capacity; } cases[] = {
      {20, 8, 8},        // 32 -> a quarter, with no floor of 16 on the first step
      {20, 9, 32},       // more than a quarter left: the array stays
      {40, 16, 16},      // 64 -> 16
      {40, 17, 64},
      {1000, 5, 16},     // 1024 -> 256, halved while above 16 and more than twice the count
      {100, 20, 32},     // 128 -> 32
      {16, 1, 16},       // capacity 16 never shrinks
  };
  for (const auto &c : cases) {
    LumoList<int> list = numbered(c.n);
    std::vector<const int *> buffers;
    for (unsigned int l = 0; l < c.left; ++l) buffers.push_back(list[l + 1].data());
    // Remove the first image and the tail, in one range each.
    list.remove(0);
    if (c.left < c.n - 1) list.remove(c.left, c.n - 2);
    EXPECT_EQ(list.count(), c.left);
    EXPECT_EQ(list.capacity(), c.capacity) << "n = " << c.n << ", left = " << c.left;
    for (unsigned int l = 0; l < c.left; ++l) {
      EXPECT_EQ(list[l].data(), buffers[l]);
      EXPECT_EQ(list[l][0], (int)l + 1);
    }
    expect_clean_tail(list);
  }

  // A capacity of 8 grows back by doubling.
  LumoList<int> list = numbered(20);
  list.remove(8, 19);
  ASSERT_EQ(list.capacity(), 8U);
  list.insert(Lumo<int>(1, 1, 1, 1, 8));
  EXPECT_EQ(list.capacity(), 16U);
  EXPECT_EQ(values_of(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(ListMove, WholeListReplacesTheTarget) {
  LumoList<int> source = numbered(3), target = numbered(5);
  const int *const buffer = source[1].data();
  source.move_to(target);
  EXPECT_EQ(values_of(target), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(target[1].data(), buffer);
  EXPECT_EQ(source._images, nullptr);
  expect_clean_tail(target);

  // An empty list moved in empties the target.
  LumoList<int>().move_to(target);
  EXPECT_EQ(target._images, nullptr);

  // With one view among the images, the target gets three independent copies.
  Lumo<int> viewed(1, 1, 1, 1, 42);
  LumoList<int> mixed = numbered(2);
  mixed.insert(viewed, 1, true);
  mixed.move_to(target);
  EXPECT_EQ(values_of(target), (std::vector<int>{0, 42, 1}));
  for (const Lumo<int> &img : target) EXPECT_FALSE(img.is_shared());
  EXPECT_NE(target[1].data(), viewed.data());
  EXPECT_EQ(viewed[0], 42);

  // Moving a list into itself changes nothing.
  target.move_to(target);
  EXPECT_EQ(values_of(target), (std::vector<int>{0, 42, 1}));
}

TEST(ListMove, IntoAPosition) {
  const struct { unsigned int pos; std::vector<int> expected; } cases[] = {
      {0, {7, 8, 0, 1, 2}}, {2, {0, 1, 7, 8, 2}}, {1000, {0, 1, 2, 7, 8}}, {~0U, {0, 1, 2, 7, 8}}};
  for (const auto &c : cases) {
    LumoList<int> source(2), target = numbered(3);
    source[0].assign(1, 1, 1, 1, 7);
    source[1].assign(1, 1, 1, 1, 8);
    const int *const buffer = source[0].data();
    source.move_to(target, c.pos);
    EXPECT_EQ(values_of(target), c.expected) << "pos = " << c.pos;
    EXPECT_EQ(target[c.pos < 3 ? c.pos : 3].data(), buffer);
    EXPECT_EQ(source._images, nullptr);
  }

  // An empty list moved in leaves the target unchanged.
  LumoList<int> target = numbered(3);
  LumoList<int>().move_to(target, 0);
  EXPECT_EQ(values_of(target), (std::vector<int>{0, 1, 2}));

  // A view among the moved images makes copies; the viewed buffer stays its owner's.
  Lumo<int> viewed(1, 1, 1, 1, 42);
  LumoList<int> mixed;
  mixed.insert(viewed, ~0U, true);
  mixed.move_to(target, 1);
  EXPECT_EQ(values_of(target), (std::vector<int>{0, 42, 1, 2}));
  EXPECT_FALSE(target[1].is_shared());
  EXPECT_NE(target[1].data(), viewed.data());
}

// A list moved into itself, whole or at any position, keeps its images and their buffers.
TEST(ListMove, IntoItselfChangesNothing) {
  LumoList<int> list = numbered(3);
  const int *const buffer = list[1].data();
  LumoList<int> &same = list;
  list = std::move(same);
  EXPECT_EQ(values_of(list), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(&list.move_to(list), &list);
  EXPECT_EQ(values_of(list), (std::vector<int>{0, 1, 2}));
  for (const unsigned int pos : {0U, 1U, 3U, ~0U}) {
    EXPECT_EQ(&list.move_to(list, pos), &list);
    EXPECT_EQ(values_of(list), (std::vector<int>{0, 1, 2})) << "pos = " << pos;
  }
  EXPECT_EQ(list[1].data(), buffer);
}

TEST(ListStatics, EmptyListIsResetAndPerThread) {
  LumoList<float> &mine = LumoList<float>::empty();
  mine.insert(Lumo<float>(3));
  EXPECT_EQ(&LumoList<float>::empty(), &mine);
  EXPECT_EQ(mine.count(), 0U);
  EXPECT_EQ(mine._images, nullptr);

  const LumoList<float> *other = nullptr;
  std::thread worker([&] {
    other = &LumoList<float>::empty();
    LumoList<float>::empty().insert(Lumo<float>(2));
  });
  worker.join();
  EXPECT_NE(other, &mine);
  EXPECT_TRUE(LumoList<float>::const_empty().is_empty());
}

TEST(ListRecords, NonTrivialRecordsAreBuiltAndDestroyedOnce) {
  Counted::alive = Counted::built = 0;
  {
    LumoList<Counted> list;
    for (int l = 0; l < 20; ++l) Lumo<Counted>(3).move_to(list);
    EXPECT_EQ(Counted::alive, 60);
    EXPECT_EQ(Counted::built, 60);  // growth and shifting moved records, never the values
    list.insert(2, 0);
    list.remove(0, 15);
    EXPECT_EQ(list.count(), 6U);
    EXPECT_EQ(list.capacity(), 8U);
    EXPECT_EQ(Counted::alive, 18);
    list.insert(list[0]);  // a copy of three values
    EXPECT_EQ(Counted::alive, 21);
  }
  EXPECT_EQ(Counted::alive, 0);

  LumoList<void *> pointers(2);
  int x = 0;
  pointers[1].assign(1, 1, 1, 1, (void *)&x);
  pointers.insert(pointers[1], 0);
  EXPECT_EQ(pointers[0][0], (void *)&x);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { pointers.remove(3, 3); }),
            format("[instance(3,16,%p)] LumoList<unknown64>::remove(): Invalid remove request at positions 3->3.",
                   (void *)pointers._images));
}

TEST(ImageMoveToList, PositionsAndHandOver) {
  const struct { unsigned int pos; std::vector<int> expected; } cases[] = {
      {~0U, {0, 1, 2, 9}}, {3, {0, 1, 2, 9}}, {10, {0, 1, 2, 9}}, {0, {9, 0, 1, 2}}, {1, {0, 9, 1, 2}}};
  for (const auto &c : cases) {
    LumoList<int> list = numbered(3);
    Lumo<int> img(1, 1, 1, 1, 9);
    const int *const buffer = img.data();
    LumoList<int> &result = img.move_to(list, c.pos);
    EXPECT_EQ(&result, &list);
    EXPECT_EQ(values_of(list), c.expected) << "pos = " << c.pos;
    const unsigned int at = c.pos < 3 ? c.pos : 3;
    EXPECT_EQ(list[at].data(), buffer);
    EXPECT_TRUE(img.is_empty());
    EXPECT_FALSE(img.is_shared());
    EXPECT_EQ(img.data(), nullptr);
  }

  LumoList<float> unallocated;
  Lumo<float>(2, 2).move_to(unallocated, 5);
  EXPECT_EQ(unallocated.count(), 1U);
  EXPECT_EQ(unallocated.capacity(), 16U);

  Lumo<float>().move_to(unallocated);
  EXPECT_EQ(unallocated.count(), 2U);
  EXPECT_TRUE(unallocated[1].is_empty());
}

TEST(ImageMoveToList, SharedImageIsCopied) {
  Lumo<int> owner(4, 1, 1, 1, 3);
  Lumo<int> view(owner, true);
  LumoList<int> list;
  view.move_to(list);
  EXPECT_FALSE(list[0].is_shared());
  EXPECT_NE(list[0].data(), owner.data());
  EXPECT_EQ(list[0][3], 3);
  EXPECT_TRUE(view.is_empty());
  EXPECT_FALSE(view.is_shared());
  owner[3] = 8;  // the owner's buffer is intact and still its own
  EXPECT_EQ(list[0][3], 3);
}

TEST(ImageMoveToList, OwnImageLeavesAnEmptySlot) {
  // The moved image is one of the list's own: the slot it was in stays, empty, and the image lands
  // at the position with its buffer, also when the slots shift or the array grows.
  const struct { unsigned int n, from, pos; } cases[] = {{3, 1, 0}, {3, 0, ~0U}, {3, 2, 1}, {16, 3, 0}, {16, 15, ~0U}};
  for (const auto &c : cases) {
    LumoList<int> list = numbered(c.n);
    const int *const buffer = list[c.from].data();
    list[c.from].move_to(list, c.pos);
    ASSERT_EQ(list.count(), c.n + 1);
    const unsigned int at = c.pos < c.n ? c.pos : c.n, emptied = c.from < at ? c.from : c.from + 1;
    EXPECT_EQ(list[at].data(), buffer) << "from " << c.from << " to " << c.pos;
    EXPECT_EQ(list[at][0], (int)c.from);
    EXPECT_TRUE(list[emptied].is_empty());
    EXPECT_FALSE(list[emptied].is_shared());
  }

  // A view held in the list is copied into the new slot; the viewed buffer is untouched.
  Lumo<int> owner(2, 1, 1, 1, 6);
  LumoList<int> list = numbered(16);
  list.insert(owner, 0, true);
  list[0].move_to(list, 1);
  EXPECT_EQ(list.count(), 18U);
  EXPECT_TRUE(list[0].is_empty());
  EXPECT_FALSE(list[1].is_shared());
  EXPECT_NE(list[1].data(), owner.data());
  EXPECT_EQ(list[1][1], 6);
}
