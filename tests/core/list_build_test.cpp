// Copies of lists, lists of views, and lists built or converted in one call.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "lumo/lumo.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// One view of an outside image, one ordinary image and one empty image.
struct Mixed {
  // Declared before the list, so it is destroyed after it and the view in slot 0 never outlives
  // the buffer it points to.
  Lumo<int> viewed{3, 1, 1, 1, 5};
  LumoList<int> list;
  Mixed() {
    // Position ~0U appends, and the flag makes slot 0 a view. The two inserts that follow leave
    // the flag out, so slot 1 gets its own buffer.
    list.insert(viewed, ~0U, true);
    list.insert(Lumo<int>(2, 1, 1, 1, 8));
    list.insert(Lumo<int>());
  }
};

}  // namespace

// Without a flag, the copy constructor lets each image decide by its own shared state: slot 0
// stays a view of the same outside buffer, slot 1 gets a new buffer, slot 2 stays empty.
TEST(ListCopy, CopyConstructorKeepsViewsAndCopiesTheRest) {
  Mixed m;
  const LumoList<int> copy(m.list);
  ASSERT_EQ(copy.count(), 3U);
  EXPECT_TRUE(copy[0].is_shared());
  EXPECT_EQ(copy[0].data(), m.viewed.data());
  EXPECT_FALSE(copy[1].is_shared());
  EXPECT_NE(copy[1].data(), m.list[1].data());
  EXPECT_TRUE(copy[2].is_empty());
  // Writing to both sources after the copy tells the two cases apart: the view shows the new 1,
  // while the real copy still holds 8.
  m.viewed[0] = 1;
  m.list[1][0] = 2;
  EXPECT_EQ(copy[0][0], 1);
  EXPECT_EQ(copy[1][0], 8);

  EXPECT_EQ(LumoList<int>(LumoList<int>())._images, nullptr);
  // Capacity starts at 16 and doubles until the count fits, so 17 images need 32 slots.
  EXPECT_EQ(LumoList<int>(LumoList<int>(17)).capacity(), 32U);
}

// An explicit flag overrides the images' own state in both directions: false turns the view in
// slot 0 into a copy, true turns the owned image in slot 1 into a view.
TEST(ListCopy, SharingFlagDecidesForEveryImage) {
  Mixed m;
  const LumoList<int> copies(m.list, false), views(m.list, true);
  for (unsigned int l = 0; l < 2; ++l) {
    EXPECT_FALSE(copies[l].is_shared());
    EXPECT_NE(copies[l].data(), m.list[l].data());
    EXPECT_TRUE(views[l].is_shared());
    EXPECT_EQ(views[l].data(), m.list[l].data());
  }
  // An empty image has no buffer to look at, so even with the flag set it comes out empty and
  // non-shared. This is why the loop stops before slot 2.
  EXPECT_TRUE(views[2].is_empty());
  EXPECT_FALSE(views[2].is_shared());
}

TEST(ListCopy, AssignEndsWithCopies) {
  Mixed m;
  LumoList<int> target;
  // Unlike the constructor with the same flag, assign leaves no views behind, so later writes to
  // the source must not show in the target.
  target.assign(m.list, true);
  ASSERT_EQ(target.count(), 3U);
  for (const Lumo<int> &img : target) EXPECT_FALSE(img.is_shared());
  m.list[1][0] = 99;
  EXPECT_EQ(target[1][0], 8);
  EXPECT_EQ(target[0][2], 5);

  // Through views, an image of a kept array (4 images in 16 slots) with a matching count keeps its
  // buffer and receives the values; without views it takes the buffer of a fresh copy.
  LumoList<int> four;
  four.insert(4, Lumo<int>(2, 1, 1, 1, 1));
  LumoList<int> kept(four, false);
  const int *const buffer = kept[1].data();
  four[1][1] = 3;
  kept.assign(four, true);
  EXPECT_EQ(kept[1].data(), buffer);
  EXPECT_EQ(values_of(kept[1]), (std::vector<int>{1, 3}));
  // The source changes again so that the second assign has a new value to deliver; a 3 left in
  // place would show that nothing was copied.
  four[1][1] = 4;
  kept.assign(four, false);
  EXPECT_EQ(values_of(kept[1]), (std::vector<int>{1, 4}));
  EXPECT_NE(kept[1].data(), four[1].data());

  const int *const own = target[1].data();
  // Assigning a list to itself must not release or rebuild its images, so the buffer address has
  // to survive.
  target.assign(target, true);
  EXPECT_EQ(target[1].data(), own);

  LumoList<int> assigned;
  // The assignment operator copies even slot 0, which the copy constructor would have kept as a
  // view.
  assigned = m.list;
  EXPECT_FALSE(assigned[0].is_shared());
  EXPECT_EQ(assigned[0][0], 5);

  LumoList<int> empties(2);
  target.assign(empties, true);
  EXPECT_EQ(target.count(), 2U);
  EXPECT_TRUE(target[0].is_empty());
}

TEST(ListCopy, SharedSubLists) {
  LumoList<int> list(5);
  // Only four of the five images are filled; image 4 stays empty to cover the empty case at the
  // end of the range below.
  for (int l = 0; l < 4; ++l) list[l].assign(1, 1, 1, 1, l);
  // Both bounds are inclusive, so 2 to 4 gives three images, and position 1 of the result is image
  // 3 of the source.
  const LumoList<int> views = list.get_shared_images(2, 4);
  ASSERT_EQ(views.count(), 3U);
  EXPECT_EQ(views.capacity(), 16U);
  EXPECT_TRUE(views[0].is_shared());
  EXPECT_EQ(views[1].data(), list[3].data());
  EXPECT_TRUE(views[2].is_empty());
  EXPECT_FALSE(views[2].is_shared());

  // One reversed range, and one whose end equals the count of 5, just past the last valid index 4.
  const struct { unsigned int i0, i1; } refused[] = {{4, 2}, {2, 5}};
  for (const auto &c : refused)
    EXPECT_EQ(message_of<LumoArgumentException>([&] { list.get_shared_images(c.i0, c.i1); }),
              format("[instance(5,16,%p)] LumoList<int>::get_shared_images(): Specified sub-list indices (%u->%u) are "
                     "out of bounds.",
                     (void *)list._images, c.i0, c.i1));
}

TEST(ListBuild, CountAndSizes) {
  // The old array is kept while the count fits and the capacity is at most four times the count.
  // 40 images take 64 slots: 16 images keep them (64 = 4 * 16), 15 do not (64 > 60) and get a new
  // array of 16.
  const struct { unsigned int from, n, capacity; bool kept; } cases[] = {
      {0, 1, 16, false}, {0, 17, 32, false}, {40, 16, 64, true}, {40, 15, 16, false}};
  for (const auto &c : cases) {
    LumoList<float> list(c.from);
    const Lumo<float> *const array = list._images;
    list.assign(c.n, 2, 3, 1, 2);
    EXPECT_EQ(list.count(), c.n);
    EXPECT_EQ(list.capacity(), c.capacity) << c.from << " -> " << c.n;
    EXPECT_EQ(list._images == array, c.kept) << c.from << " -> " << c.n;
    for (const Lumo<float> &img : list) EXPECT_EQ(img.size(), 12U);
  }

  LumoList<float> list(3);
  list.assign(0, 4, 4);
  EXPECT_EQ(list._images, nullptr);
  // A zero height empties each image but does not change how many images the list holds.
  list.assign(3, 4, 0, 1, 1);
  EXPECT_EQ(list.count(), 3U);
  for (const Lumo<float> &img : list) EXPECT_TRUE(img.is_empty());
}

TEST(ListBuild, ReshapingKeepsBuffersOfTheSameCount) {
  LumoList<short> list;
  list.assign(4, 4, 4, 1, 1, (short)7);
  std::vector<const short *> buffers;
  for (const Lumo<short> &img : list) buffers.push_back(img.data());
  // 4 x 4 and 16 x 1 both hold 16 values, so only the dimensions change and the old 7s remain
  // readable.
  list.assign(4, 16, 1, 1, 1);
  for (unsigned int l = 0; l < 4; ++l) {
    EXPECT_EQ(list[l].data(), buffers[l]);
    EXPECT_EQ(list[l].width(), 16);
    EXPECT_EQ(list[l][15], 7);
  }
  const Lumo<short> *const array = list._images;
  list.assign(3, 16, 1, 1, 1);  // 16 > 4 * 3: a new array of new images
  EXPECT_NE(list._images, array);
  EXPECT_EQ(list.capacity(), 16U);

  // A kept view of another count is refused by the image sizing.
  Lumo<short> outside(2, 1, 1, 1, 1);
  LumoList<short> views;
  // Four views of the same two-value buffer. Three values per image cannot fit it, whereas 1 x 2
  // can.
  views.insert(4, outside, ~0U, true);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { views.assign(4, 3, 1, 1, 1); }),
            format("[instance(2,1,1,1,%p,shared)] Lumo<short>::assign(): Invalid assignement request of shared "
                   "instance from specified image (3,1,1,1).",
                   (void *)outside.data()));
  views.assign(4, 1, 2, 1, 1, (short)4);  // same count: the views take the value
  EXPECT_EQ(outside[1], 4);

  LumoList<unsigned char> bytes;
  bytes.assign(2, 3, 1, 1, 1, (unsigned char)200);
  EXPECT_EQ(values_of(bytes[1]), (std::vector<unsigned char>{200, 200, 200}));
}

TEST(ListBuild, ValueLists) {
  LumoList<unsigned int> uints;
  // Values run on from one image to the next, three each here. The -5 wraps to 4294967296 - 5 =
  // 4294967291.
  uints.assign(2, 1, 3, 1, 1, 0, 1, 2, 3, 4, -5);
  EXPECT_EQ(values_of(uints[0]), (std::vector<unsigned int>{0, 1, 2}));
  EXPECT_EQ(values_of(uints[1]), (std::vector<unsigned int>{3, 4, 4294967291U}));
  uints.assign(1, 1, 1, 1, 1, 6, 0);  // a single value: the second argument is ignored
  EXPECT_EQ(uints[0][0], 6U);
  uints.assign(2, 0, 1, 1, 1, 1, 2);
  EXPECT_EQ(uints.count(), 2U);

  const LumoList<float> floats(2, 2, 1, 1, 1, 0.1, 1.0, 2.0, 3.5);
  EXPECT_EQ(values_of(floats[0]), (std::vector<float>{0.1f, 1.f}));
  EXPECT_EQ(values_of(floats[1]), (std::vector<float>{2.f, 3.5f}));
  const LumoList<float> none(0, 2, 2, 1, 1, 1.0, 2.0);
  EXPECT_EQ(none._images, nullptr);

  // The forms with their count.
  const LumoList<float> listed(2, 1, 2, 1, 1, {0.1, 1.0, 2.0, 3.5});
  EXPECT_EQ(values_of(listed[1]), (std::vector<float>{2.f, 3.5f}));
  uints.assign(1, 2, 1, 1, 1, {7, -1});
  EXPECT_EQ(values_of(uints[0]), (std::vector<unsigned int>{7, 4294967295U}));
  // Two images of two values need four. The count is checked before anything changes, so the list
  // still holds its earlier 7 afterwards.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { uints.assign(2, 2, 1, 1, 1, {1, 2, 3}); }),
            format("[instance(1,16,%p)] LumoList<unsigned int>::assign(): Specified value list has 3 values, too few "
                   "for 2 images (2,1,1,1).",
                   (void *)uints._images));
  EXPECT_EQ(uints[0][0], 7U);
  // The refusal comes before any array is allocated, hence the zero count, zero capacity and null
  // pointer in the message.
  EXPECT_EQ(message_of<LumoArgumentException>([] { LumoList<float> l(1, 2, 2, 1, 1, {1.0}); }),
            format("[instance(0,0,%p)] LumoList<float>::LumoList(): Specified value list has 1 values, too few for 1 "
                   "images (2,2,1,1).",
                   (void *)nullptr));
  const LumoList<float> empty(0, 2, 2, 1, 1, std::initializer_list<double>{});
  EXPECT_EQ(empty.count(), 0U);
}

TEST(ListBuild, TwoImages) {
  const Lumo<char> text(6, 1, 1, 1, 'x'), none;
  const LumoList<char> views(text, none, true);
  EXPECT_EQ(views.capacity(), 16U);
  EXPECT_TRUE(views[0].is_shared());
  EXPECT_EQ(views[0].data(), text.data());
  EXPECT_TRUE(views[1].is_empty());
  EXPECT_FALSE(views[1].is_shared());
  const LumoList<char> copies(text, text, false);
  EXPECT_NE(copies[1].data(), text.data());
  EXPECT_EQ(copies[1][5], 'x');

  const Lumo<unsigned long> big(1, 1, 1, 1, 18446744073709551615UL);
  const Lumo<char> minus(1, 1, 1, 1, (char)-2);
  const LumoList<long> longs(big, minus, false);
  EXPECT_EQ(longs[0][0], -1L);
  EXPECT_EQ(longs[1][0], -2L);
  // Views need matching pixel types, and the check comes before the emptiness of the image
  // matters. The message names the image's assign because the refusal arises there.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { LumoList<long> l(Lumo<unsigned long>(), minus, true); }),
            format("[instance(0,0,0,0,%p,non-shared)] Lumo<int64>::assign(): Invalid assignment request of shared "
                   "instance from (unsigned int64*) buffer(pixel types are different).",
                   (void *)nullptr));
}

TEST(ListBuild, ConvertedLists) {
  LumoList<float> floats(4);
  floats[0].assign(2, 1, 1, 1, 300.7f);
  floats[2].assign(1, 1, 1, 1, -1.f);
  const LumoList<unsigned char> bytes(floats, false);
  ASSERT_EQ(bytes.count(), 4U);
  // 300.7 loses its fraction and wraps, 300 - 256 = 44; the -1 in slot 2 becomes 255 the same way.
  EXPECT_EQ(values_of(bytes[0]), (std::vector<unsigned char>{44, 44}));
  EXPECT_TRUE(bytes[1].is_empty());
  EXPECT_EQ(bytes[2][0], 255);
  const LumoList<double> doubles(floats, false);
  EXPECT_EQ(doubles[0][1], (double)300.7f);

  // The type mismatch is raised per image, so a list with no images passes, while a single empty
  // image is enough to be refused.
  EXPECT_EQ(LumoList<int>(LumoList<float>(), true)._images, nullptr);
  EXPECT_EQ(message_of<LumoArgumentException>([] { LumoList<int> l(LumoList<float>(1), true); }),
            format("[instance(0,0,0,0,%p,non-shared)] Lumo<int>::assign(): Invalid assignment request of shared "
                   "instance from (float*) buffer(pixel types are different).",
                   (void *)nullptr));

  // The converting assign ignores the flag, keeps a matching array and empties empty positions.
  LumoList<char> texts(4);
  // Filled on purpose: the source is empty at this position, so the old contents must disappear.
  texts[1].assign(4, 1, 1, 1, 'a');
  const Lumo<char> *const array = texts._images;
  texts.assign(floats, true);
  EXPECT_EQ(texts._images, array);
  EXPECT_EQ(texts[0][1], (char)44);
  EXPECT_TRUE(texts[1].is_empty());
  EXPECT_EQ(texts[2][0], (char)-1);
  texts.assign(LumoList<float>());
  EXPECT_EQ(texts._images, nullptr);
}
