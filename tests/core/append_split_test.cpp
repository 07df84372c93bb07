// Appending lists of images into one image, and splitting images into lists.
#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "lumo/lumo.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// An image whose values count 1, 2, 3, ... in buffer order (wrapping in small types).
template<typename T> Lumo<T> counting(unsigned int w, unsigned int h = 1, unsigned int d = 1, unsigned int s = 1) {
  Lumo<T> img(w, h, d, s);
  // The values run from 1 to 120 and start again, so they fit a signed 8-bit type and are never 0,
  // the fill value of an append. In bool they all become true.
  for (std::uint64_t i = 0; i < img.size(); ++i) img[i] = (T)(i % 120 + 1);
  return img;
}

Lumo<float> row(std::vector<float> values) { return Lumo<float>(values.data(), (unsigned int)values.size()); }

// The sizes along one axis of every image of a list.
template<typename T> std::vector<int> thicknesses(const LumoList<T> &list, char axis) {
  std::vector<int> sizes;
  for (const Lumo<T> &img : list)
    sizes.push_back(axis == 'x' ? img.width() : axis == 'y' ? img.height() : axis == 'z' ? img.depth() : img.spectrum());
  // Only lower-case x, y and z are recognised; any other letter, 'X' included, reads the spectrum.
  // Callers therefore convert the axis first.
  return sizes;
}

template<typename T> bool same_image(const Lumo<T> &a, const Lumo<T> &b) {
  // The shapes are compared as well, since images of different shape can hold the same flat
  // values.
  return a.is_sameXYZC(b) && values_of(a) == values_of(b);
}

// A plain reference of the append: every value of every image written at its place if inside.
template<typename T> Lumo<T> reference_append(const LumoList<T> &list, char axis, float align) {
  const int a = axis == 'x' ? 0 : axis == 'y' ? 1 : axis == 'z' ? 2 : 3;
  unsigned int sizes[4] = {0, 0, 0, 0};
  for (const Lumo<T> &img : list) {
    const unsigned int s[4] = {img._width, img._height, img._depth, img._spectrum};
    // The sizes add up along the append axis, and the largest one counts along the others. An
    // empty image adds nothing.
    for (int k = 0; k < 4; ++k) sizes[k] = k == a ? sizes[k] + s[k] : std::max(sizes[k], s[k]);
  }
  // Places that no image covers keep this 0.
  Lumo<T> res(sizes[0], sizes[1], sizes[2], sizes[3], (T)0);
  long position = 0;
  for (const Lumo<T> &img : list) {
    const unsigned int s[4] = {img._width, img._height, img._depth, img._spectrum};
    long offset[4];
    // sizes[k] is at least s[k], so the unsigned difference cannot wrap. The product is truncated
    // toward zero: a gap of 5 with align 0.5 gives 2.5 and then 2, with -0.5 it gives -2.
    for (int k = 0; k < 4; ++k) offset[k] = k == a ? position : (long)(int)((float)(sizes[k] - s[k]) * align);
    for (int c = 0; c < img.spectrum(); ++c)
      for (int z = 0; z < img.depth(); ++z)
        for (int y = 0; y < img.height(); ++y)
          for (int x = 0; x < img.width(); ++x) {
            const long X = x + offset[0], Y = y + offset[1], Z = z + offset[2], C = c + offset[3];
            // Alignments outside 0 to 1 push images over the border, and what falls outside is
            // dropped. The coordinates are signed so that negative ones can be recognised.
            if (X >= 0 && Y >= 0 && Z >= 0 && C >= 0 && X < res.width() && Y < res.height() && Z < res.depth() &&
                C < res.spectrum())
              res(X, Y, Z, C) = img(x, y, z, c);
          }
    // Only the size along the append axis moves the position on, so the images follow each other
    // without gaps.
    position += s[a];
  }
  return res;
}

template<typename T> void expect_append_matches_reference() {
  LumoList<T> list;
  // The images differ in every dimension, so each axis leaves something to align on the others.
  // Along x the result is 9x7x3 with 3 channels. The second image is empty and must leave no
  // trace.
  counting<T>(3, 2, 1, 2).move_to(list);
  Lumo<T>().move_to(list);
  counting<T>(5, 4, 3, 1).move_to(list);
  counting<T>(1, 7, 2, 3).move_to(list);
  for (const char axis : {'x', 'y', 'z', 'c'})
    for (const float align : {0.f, 0.3f, 0.5f, 1.f, -0.5f, 2.f}) {
      const Lumo<T> res = list.get_append(axis, align);
      EXPECT_TRUE(same_image(res, reference_append(list, axis, align)))
          << lumo::type<T>::string() << ", axis " << axis << ", align " << align;
      EXPECT_FALSE(res.is_shared());
    }
}

}  // namespace

TEST(ListAppend, EmptyAndSingleImageLists) {
  // No images, one empty image and several empty images all give an empty result.
  EXPECT_TRUE(LumoList<float>().get_append('x', 0).is_empty());
  EXPECT_TRUE(LumoList<float>(1).get_append('x', 0).is_empty());
  EXPECT_TRUE(LumoList<float>(4).get_append('y', 0.5f).is_empty());

  // One non-empty image among empty ones: a copy of it, whatever the axis and alignment.
  const Lumo<float> img = counting<float>(3, 2);
  for (const char axis : {'x', 'y', 'c'})
    for (const float align : {0.f, 0.5f, -3.f, 7.f}) {
      // The result is as large as the only non-empty image, so the gap is 0 and even alignments of
      // -3 and 7 do not move it.
      LumoList<float> list(3);
      list[1].assign(img);
      const Lumo<float> res = list.get_append(axis, align);
      EXPECT_TRUE(same_image(res, img)) << axis << " " << align;
    }

  // A single view is returned as an owning copy.
  LumoList<float> views;
  views.insert(img, ~0U, true);
  const Lumo<float> copy = views.get_append('x', 0);
  EXPECT_FALSE(copy.is_shared());
  // The list entry shares the buffer of img, so a different address shows that the values were
  // copied.
  EXPECT_NE(copy.data(), img.data());
}

TEST(ListAppend, AxisLetters) {
  LumoList<int> list;
  counting<int>(2, 1).move_to(list);
  counting<int>(3, 1).move_to(list);
  // Upper and lower case mean the same, and every character here other than x, y and z appends
  // along the channels, even the character 0. Along x the widths add up to 5, otherwise the larger
  // width 3 remains.
  const struct { char axis; int w, h, d, s; } cases[] = {
      {'x', 5, 1, 1, 1}, {'X', 5, 1, 1, 1}, {'y', 3, 2, 1, 1}, {'Y', 3, 2, 1, 1}, {'z', 3, 1, 2, 1},
      {'Z', 3, 1, 2, 1}, {'c', 3, 1, 1, 2}, {'C', 3, 1, 1, 2}, {'w', 3, 1, 1, 2}, {'0', 3, 1, 1, 2}, {0, 3, 1, 1, 2}};
  for (const auto &c : cases) {
    const Lumo<int> res = list.get_append(c.axis, 0);
    // The axis is printed as a number because one of the cases is the unprintable character 0.
    EXPECT_EQ(res.width(), c.w) << "axis " << (int)c.axis;
    EXPECT_EQ(res.height(), c.h) << "axis " << (int)c.axis;
    EXPECT_EQ(res.depth(), c.d) << "axis " << (int)c.axis;
    EXPECT_EQ(res.spectrum(), c.s) << "axis " << (int)c.axis;
  }
  const Lumo<int> rows = list.get_append('y', 0);
  // The first image is only two wide, so its row is filled up with a 0.
  EXPECT_EQ(values_of(rows), (std::vector<int>{1, 2, 0, 1, 2, 3}));
}

TEST(ListAppend, AlignmentOffsets) {
  // Worked example: 3x2 and 5x4 along x with 0.5; the first lands at (0, 1).
  LumoList<float> list;
  Lumo<float>(3, 2, 1, 1, 1.f).move_to(list);
  Lumo<float>(5, 4, 1, 1, 2.f).move_to(list);
  const Lumo<float> res = list.get_append('x', 0.5f);
  ASSERT_EQ(res.width(), 8);
  ASSERT_EQ(res.height(), 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(res(x, y), (y == 1 || y == 2) ? 1.f : 0.f) << x << "," << y;
  // The second image has the full height, so its offset is 0 and it starts in row 0 right after
  // column 2.
  EXPECT_EQ(res(3, 0), 2.f);

  // Single-precision offsets, truncated toward zero.
  const struct { float align; unsigned int small, large; int offset; } cases[] = {
      {0.5f, 1, 6, 2}, {-0.5f, 1, 6, -2}, {0.3f, 1, 4, 0}, {1.f, 2, 5, 3}, {2.f, 1, 3, 4}};
  // The first case has a gap of 6 - 1 = 5, so 2.5 becomes 2. In the third, 3 * 0.3 = 0.9 becomes
  // 0. In the last, 2 * 2 = 4 lies beyond the height 3, so no 7 may remain.
  for (const auto &c : cases) {
    LumoList<int> pair;
    Lumo<int>(1, c.small, 1, 1, 7).move_to(pair);
    // The larger image holds only 0, so every 7 in the result comes from the first image, which
    // occupies column 0.
    Lumo<int>(1, c.large, 1, 1, 0).move_to(pair);
    const Lumo<int> joined = pair.get_append('x', c.align);
    for (int y = 0; y < (int)c.large; ++y)
      EXPECT_EQ(joined(0, y), (y >= c.offset && y < c.offset + (int)c.small) ? 7 : 0)
          << "align " << c.align << ", y " << y;
  }
}

TEST(ListAppend, MatchesAPlainReference) {
  // The types cover floating point, signed and unsigned bytes, a wide integer and bool.
  expect_append_matches_reference<float>();
  expect_append_matches_reference<unsigned char>();
  expect_append_matches_reference<char>();
  expect_append_matches_reference<long>();
  expect_append_matches_reference<bool>();
}

TEST(ImageAppend, EmptyOperandsSelfAndViews) {
  Lumo<char> img;
  img.append(counting<char>(2, 3), 'c', 0.5f);  // axis ignored: a copy
  EXPECT_EQ(img.width(), 2);
  EXPECT_EQ(img.spectrum(), 1);
  // Appending an empty image changes nothing.
  img.append(Lumo<char>(), 'x', 0);
  EXPECT_EQ(img.width(), 2);

  Lumo<float> twice = counting<float>(2, 2);
  // The image is both source and target, so its old values must still be readable while the result
  // is built.
  twice.append(twice, 'x', 0);
  EXPECT_EQ(values_of(twice), (std::vector<float>{1, 2, 1, 2, 3, 4, 3, 4}));

  Lumo<float> big = counting<float>(4, 4);
  Lumo<float> view = big.get_shared_rows(0, 1);
  // The copy is taken before the call to show that a failed append leaves the parent untouched.
  const std::vector<float> before = values_of(big);
  // The view has 4x2 values and the result would need 4x3, which a shared instance cannot grow to.
  // The view starts at row 0, so the message carries the address of big itself.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { view.append(Lumo<float>(4, 1, 1, 1, 9.f), 'y', 0); }),
            format("[instance(4,2,1,1,%p,shared)] Lumo<float>::assign(): Invalid assignement request of shared "
                   "instance from specified image (4,3,1,1).",
                   (void *)big.data()));
  EXPECT_EQ(values_of(big), before);

  // An empty shared instance becomes an owning copy.
  Lumo<float> empty_view(big, true);
  empty_view.assign();
  empty_view.append(counting<float>(3), 'x', 0);
  EXPECT_FALSE(empty_view.is_shared());
  EXPECT_EQ(empty_view.width(), 3);
}

TEST(ImageSplit, EmptyImagesGiveEmptyLists) {
  // One size of 0 makes the image empty although the height is 4.
  const Lumo<float> empty(0U, 4, 1, 1);
  for (const char axis : {'x', 'y', 'w', 'C'})
    for (const int nb : {-3, 0, 1, 5, 100}) EXPECT_EQ(empty.get_split(axis, nb).count(), 0U) << axis << nb;
  EXPECT_EQ(empty.get_split(Lumo<float>(1, 1, 1, 1, 0.f), 'x', true).count(), 0U);
}

TEST(ImageSplit, PartsMode) {
  // The expected sizes follow cuts at i * S / nb, rounded up. For 10 into 4 these are 3, 5, 8 and
  // 10, so the larger parts are spread out as 3, 2, 3, 2 and do not all come first.
  const struct { unsigned int S; int nb; std::vector<int> expected; } cases[] = {
      {10, 3, {4, 3, 3}}, {10, 4, {3, 2, 3, 2}}, {7, 3, {3, 2, 2}}, {5, 4, {2, 1, 1, 1}}, {4, 4, {1, 1, 1, 1}},
      {6, 1, {6}}};
  for (const auto &c : cases)
    for (const char axis : {'x', 'Y', 'z', 'c'}) {
      // Only the tested axis gets the size S; the others stay small but mostly above 1, so that
      // whole slices have to be copied.
      const unsigned int sizes[4] = {axis == 'x' ? c.S : 2, axis == 'Y' ? c.S : 3, axis == 'z' ? c.S : 1,
                                     axis == 'c' ? c.S : 2};
      const Lumo<short> img = counting<short>(sizes[0], sizes[1], sizes[2], sizes[3]);
      const LumoList<short> parts = img.get_split(axis, c.nb);
      const char lower = axis == 'Y' ? 'y' : axis;
      EXPECT_EQ(thicknesses(parts, lower), c.expected) << "S " << c.S << " nb " << c.nb << " axis " << axis;
      // Joining the parts again must restore the image, which shows that no value is lost,
      // repeated or moved.
      EXPECT_TRUE(same_image(parts.get_append(lower, 0), img));
    }

  // One part of a view is an owning copy.
  Lumo<float> owner = counting<float>(3, 2);
  const Lumo<float> view(owner, true);
  const LumoList<float> one = view.get_split('x', 1);
  ASSERT_EQ(one.count(), 1U);
  EXPECT_FALSE(one[0].is_shared());
  EXPECT_NE(one[0].data(), owner.data());
  EXPECT_TRUE(same_image(one[0], owner));
}

TEST(ImageSplit, PartsModeErrors) {
  const Lumo<float> img(3, 1, 1, 1, 0.f);
  // Each count exceeds the size along its axis: 4 of 3 in x, 3 of 1 in w and 2 of 1 in y. The
  // message repeats the letter as given, so 'X' stays upper case.
  const struct { char axis; int nb; } cases[] = {{'x', 4}, {'X', 4}, {'w', 3}, {'y', 2}};
  for (const auto &c : cases)
    EXPECT_EQ(message_of<LumoArgumentException>([&] { img.get_split(c.axis, c.nb); }),
              format("[instance(3,1,1,1,%p,non-shared)] Lumo<float>::get_split(): Instance cannot be split along "
                     "%c-axis into %u blocs.",
                     (const void *)img.data(), c.axis, (unsigned int)c.nb));
}

TEST(ImageSplit, BlocksMode) {
  // A negative count gives the thickness of the blocks, and the last block takes the rest: 10 by 3
  // leaves 1. A thickness above the size, such as 11 for 10, gives one block with everything.
  const struct { unsigned int S; int nb; std::vector<int> expected; } cases[] = {
      {10, -3, {3, 3, 3, 1}}, {9, -3, {3, 3, 3}}, {10, -10, {10}}, {10, -11, {10}}, {10, -9, {9, 1}},
      {10, -1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}};
  for (const auto &c : cases)
    for (const char axis : {'x', 'y', 'Z', 'c'}) {
      const char lower = axis == 'Z' ? 'z' : axis;
      const Lumo<unsigned char> img = counting<unsigned char>(lower == 'x' ? c.S : 3, lower == 'y' ? c.S : 2,
                                                              lower == 'z' ? c.S : 1, lower == 'c' ? c.S : 2);
      const LumoList<unsigned char> blocks = img.get_split(axis, c.nb);
      EXPECT_EQ(thicknesses(blocks, lower), c.expected) << "S " << c.S << " nb " << c.nb << " axis " << axis;
      EXPECT_TRUE(same_image(blocks.get_append(lower, 0), img));
      for (const Lumo<unsigned char> &block : blocks) EXPECT_FALSE(block.is_shared());
    }
  // An unknown letter gives an empty list in this mode, not an error.
  EXPECT_EQ(counting<float>(4, 4).get_split('w', -3).count(), 0U);
  // The smallest int has no positive counterpart in int, so the thickness cannot be found by plain
  // negation. It is written as a difference because 2147483648 does not fit an int.
  EXPECT_EQ(counting<float>(4, 4).get_split('x', -2147483647 - 1).count(), 1U);
}

TEST(ImageSplit, BlocksModeIsThreadIndependent) {
  // 150 blocks of 128 values per row: parallel in mode 2.
  const Lumo<int> img = counting<int>(8, 300, 1, 16);
  std::vector<LumoList<int>> results;
  const int threads_before = omp_get_max_threads();
  for (const unsigned int mode : {0U, 1U, 2U})
    for (const int threads : {1, 3, 8}) {
      lumo::_openmp_mode(mode, true);
      omp_set_num_threads(threads);
      results.push_back(img.get_split('y', -2));
    }
  // Mode and thread count are global, so they are set back before the checks and the tests that
  // follow.
  lumo::_openmp_mode(2, true);
  omp_set_num_threads(threads_before);
  for (const LumoList<int> &blocks : results) {
    ASSERT_EQ(blocks.count(), 150U);
    // ASSERT_TRUE stops at the first differing block, so one mistake does not produce 150
    // messages.
    for (unsigned int l = 0; l < 150; ++l) ASSERT_TRUE(same_image(blocks[l], results[0][l])) << l;
    EXPECT_TRUE(same_image(blocks.get_append('y', 0), img));
  }
}

TEST(ImageSplit, RunsMode) {
  // Only the first values of the columns decide: row 1 differs everywhere.
  Lumo<float> img(5, 2, 1, 2, 0.f);
  // Neighbouring equal values form the runs 1 1, 2 2 and 1. The last 1 stays apart from the first
  // two because only neighbours are joined.
  const float first[5] = {1, 1, 2, 2, 1};
  for (int x = 0; x < 5; ++x) {
    img(x, 0) = first[x];
    img(x, 1) = (float)x * 10;
    // The second channel also differs in each column and must not cause a cut.
    img(x, 0, 0, 1) = (float)-x;
  }
  for (const char axis : {'x', 'X'}) {
    const LumoList<float> runs = img.get_split(axis, 0);
    EXPECT_EQ(thicknesses(runs, 'x'), (std::vector<int>{2, 2, 1}));
    EXPECT_TRUE(same_image(runs.get_append('x', 0), img));
  }
  EXPECT_EQ(row({1, 2, 1}).get_split('x', 0).count(), 3U);
  EXPECT_EQ(row({4, 4, 4}).get_split('x', 0).count(), 1U);
  Lumo<float> column = row({1, 2, 2});
  // The same three values in the same buffer order, now as one column.
  column.assign(column.data(), 1, 3);
  EXPECT_EQ(thicknesses(column.get_split('Y', 0), 'y'), (std::vector<int>{1, 2}));

  // Any other character: runs of the flat buffer, as columns.
  const LumoList<float> flat = Lumo<float>(row({1, 1, 2, 2, 2, 1}).data(), 3, 2).get_split('w', 0);
  // The rows are 1 1 2 and 2 2 1, so the run of three 2s continues across the end of the first
  // row.
  ASSERT_EQ(flat.count(), 3U);
  EXPECT_EQ(thicknesses(flat, 'y'), (std::vector<int>{2, 3, 1}));
  for (const Lumo<float> &part : flat) EXPECT_EQ(part.width(), 1);
  EXPECT_EQ(values_of(flat[1]), (std::vector<float>{2, 2, 2}));

  // Values that are not numbers make one run together.
  EXPECT_EQ(thicknesses(row({NAN, NAN, 1, NAN}).get_split('x', 0), 'x'), (std::vector<int>{2, 1, 1}));
}

TEST(ImageSplitAtValues, AlongAnAxis) {
  // Matches are taken from the left without overlap, so 1 1 1 2 at 1 1 gives 1 1 and 1 2. Adjacent
  // matches form one part, as with 0 0. An incomplete match at the end, such as the last 1 of 1 2
  // 1, is an ordinary value. Without keep the matches are dropped, and no empty parts appear in
  // their place.
  const struct {
    std::vector<float> line, sequence;
    bool keep;
    std::vector<std::vector<float>> expected;
  } cases[] = {
      {{1, 2, 0, 0, 3, 0}, {0}, true, {{1, 2}, {0, 0}, {3}, {0}}},
      {{1, 2, 0, 0, 3, 0}, {0}, false, {{1, 2}, {3}}},
      {{1, 2, 1, 2, 1, 3}, {1, 2}, true, {{1, 2, 1, 2}, {1, 3}}},
      {{1, 2, 1, 2, 1, 3}, {1, 2}, false, {{1, 3}}},
      {{1, 2, 1}, {1, 2}, true, {{1, 2}, {1}}},
      {{0, 5}, {0}, true, {{0}, {5}}},
      {{0, 5}, {0}, false, {{5}}},
      {{4, 5}, {7}, false, {{4, 5}}},
      {{1, 1, 1, 2}, {1, 1}, true, {{1, 1}, {1, 2}}},
  };
  for (const auto &c : cases)
    for (const char axis : {'x', 'X'}) {
      const LumoList<float> parts = row(c.line).get_split(row(c.sequence), axis, c.keep);
      std::vector<std::vector<float>> got;
      for (const Lumo<float> &part : parts) got.push_back(values_of(part));
      EXPECT_EQ(got, c.expected) << "line of " << c.line.size() << ", keep " << c.keep;
      // Only when the matches are kept do the parts add up to the original line.
      if (c.keep) EXPECT_TRUE(same_image(parts.get_append('x', 0), row(c.line)));
    }

  // Along y only column 0 decides.
  Lumo<float> img(2, 4, 1, 1, 0.f);
  // Column 0 reads 1, 9, 2, 9, so rows 1 and 3 are separators and rows 0 and 2 remain.
  img(0, 0) = 1; img(0, 1) = 9; img(0, 2) = 2; img(0, 3) = 9;
  // These 9s stand in column 1 of the remaining rows and must not be taken for separators.
  img(1, 0) = 9; img(1, 2) = 9;
  for (const char axis : {'y', 'Y'}) {
    const LumoList<float> rows = img.get_split(row({9}), axis, false);
    EXPECT_EQ(thicknesses(rows, 'y'), (std::vector<int>{1, 1}));
    // The second part is row 2, and its value in column 1 has come along.
    EXPECT_EQ(rows[1](1, 0), 9.f);
  }

  // An empty sequence gives one copy.
  const LumoList<float> whole = img.get_split(Lumo<float>(), 'x', true);
  ASSERT_EQ(whole.count(), 1U);
  EXPECT_TRUE(same_image(whole[0], img));
}

TEST(ImageSplitAtValues, WholeBufferAndCharSequences) {
  const char text[] = "ab\ncd\n";
  // The length 6 leaves out the terminating zero of the literal.
  const Lumo<char> img(text, 6);
  const Lumo<char> newline(1, 1, 1, 1, '\n');
  // The axis 0 selects no dimension, so the whole buffer is searched and the parts come back as
  // columns. The newline at the end adds no empty third line.
  const LumoList<char> lines = img.get_split(newline, 0, false);
  ASSERT_EQ(lines.count(), 2U);
  for (const Lumo<char> &line : lines) {
    EXPECT_EQ(line.width(), 1);
    EXPECT_EQ(line.height(), 2);
  }
  EXPECT_EQ(std::string(lines[1].begin(), lines[1].end()), "cd");
  const LumoList<char> kept = img.get_split(newline, 'w', true);
  // The parts are ab, the newline, cd and the newline again.
  ASSERT_EQ(kept.count(), 4U);
  EXPECT_EQ(std::string(kept[3].begin(), kept[3].end()), "\n");

  // A float image at a char sequence: the byte 0xFF is -1.
  const Lumo<char> byte(1, 1, 1, 1, (char)0xFF);
  const LumoList<float> parts = row({3, -1, 255, -1}).get_split(byte, 'x', false);
  // The value 255 does not match the byte, so it survives as the second part between the two
  // separators.
  ASSERT_EQ(parts.count(), 2U);
  EXPECT_EQ(values_of(parts[1]), (std::vector<float>{255}));
}
