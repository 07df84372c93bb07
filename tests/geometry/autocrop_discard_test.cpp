// Automatic cropping against a value or a colour, and discarding values along an axis.
#include <gtest/gtest.h>

#include "support/image_fixtures.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
// A w x h x 1 x s image of `bg` with the box [x0, x1] x [y0, y1] of channel c set to v.
Lumo<float> boxed(int w, int h, int s, float bg, int x0, int y0, int x1, int y1, int c, float v) {
  // Both corners of the box are inclusive, so x0 = 2 and x1 = 4 set three columns. The other
  // channels stay at `bg` throughout, which makes them pure background for a crop along c.
  Lumo<float> img(w, h, 1, s, bg);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) img(x, y, 0, c) = v;
  return img;
}
}  // namespace

TEST(Autocrop, ValueFormCropsEveryNamedAxis) {
  // Columns 2 to 4 and rows 1 to 3 of channel 1 hold 5, and channel 0 is 0 throughout. The two
  // crops below therefore differ in the channel range alone.
  Lumo<float> img = boxed(7, 6, 2, 0, 2, 1, 4, 3, 1, 5);
  Lumo<float> a(img);
  // c is not named, so the all-zero channel 0 survives and the result is 3 x 3 x 1 x 2.
  a.autocrop(0.f, "xy");
  EXPECT_TRUE(same_image(a, img.get_crop(2, 1, 0, 0, 4, 3, 0, 1)));
  Lumo<float> b(img);
  b.autocrop(0.f, "CZYX");  // capital letters act as small ones, channel 0 is removed too
  EXPECT_TRUE(same_image(b, img.get_crop(2, 1, 0, 1, 4, 3, 0, 1)));
  Lumo<float> c(img);
  c.autocrop(0.f, "");
  EXPECT_TRUE(same_image(c, img));

  Lumo<float> three(2, 2, 1, 3, 9.f);
  // One differing value is enough to keep a channel. Channels 0 and 2 hold nothing but 9 and go,
  // while channel 1 stays because of its single 0, hence a spectrum of 1.
  three(1, 1, 0, 1) = 0;
  three.autocrop(9.f, "c");
  EXPECT_EQ(three.spectrum(), 1);

  // Only background: empty at the first letter, a shared instance is detached.
  Lumo<float> flat(3, 3, 1, 1, 2.f);
  // The view uses the memory of `flat`. Emptying it has to let go of that memory without writing
  // to it, which is why flat(1, 1) is still 2 afterwards.
  Lumo<float> view(flat, true);
  view.autocrop(2.f, "xq");
  EXPECT_TRUE(view.is_empty());
  EXPECT_FALSE(view.is_shared());
  EXPECT_EQ(flat(1, 1), 2);
  Lumo<float> empty;
  EXPECT_TRUE(empty.autocrop(0.f, "xyz").is_empty());
}

TEST(Autocrop, TextColumnLosesItsSpaces) {
  // The characters stand in a column, so y is the axis that trims: rows 0 and 3 are spaces and
  // rows 1 to 2 remain. Along c, z and x there is one position, and it contains letters, so those
  // steps remove nothing.
  Lumo<char> text = values<char>(1, 4, 1, 1, {' ', 'a', 'b', ' '});
  text.autocrop(' ', "czyx");
  EXPECT_TRUE(same_image(text, values<char>(1, 2, 1, 1, {'a', 'b'})));
  Lumo<char> spaces(1, 3, 1, 1, ' ');
  EXPECT_TRUE(spaces.autocrop(' ', "czyx").is_empty());
}

TEST(Autocrop, ColourFormsComparePerChannelAndNeverDropChannels) {
  // Channel 0 is 1 except at (1,1); channel 1 is 2 except at (3,2): the kept box holds both.
  Lumo<float> img(5, 4, 1, 2);
  // The fills go through temporary shared views, so they write straight into the memory of `img`.
  img.get_shared_channels(0, 0).fill(1.f);
  img.get_shared_channels(1, 1).fill(2.f);
  img(1, 1, 0, 0) = 0;
  img(3, 2, 0, 1) = 0;
  const float color[2] = {1, 2};
  Lumo<float> a(img);
  a.autocrop(color, "c");  // along z for the colour forms: nothing to remove
  EXPECT_TRUE(same_image(a, img));
  // A position is background when its channels all match their own colour value. Column 1 is kept
  // by channel 0 and column 3 by channel 1, giving x 1 to 3 and y 1 to 2. Channel 0 judged alone
  // would have left the single pixel (1,1).
  a.autocrop(color, "xy");
  EXPECT_TRUE(same_image(a, img.get_crop(1, 1, 0, 0, 3, 2, 0, 1)));
  Lumo<float> b(img);
  b.autocrop(values<float>(1, 2, 1, 1, {1, 2}), "ZYX");
  EXPECT_TRUE(same_image(b, a));
  Lumo<float> c(img);
  // The colour is two values wide here. A colour of width 1 would go to the value form instead and
  // be compared by its first value, as the narrow colour test further down shows.
  c.frov_autocrop(values<float>(2, 1, 1, 1, {1, 2}));
  EXPECT_TRUE(same_image(c, a));
  // The get form returns the cropped image and leaves the source at its width of 5.
  const Lumo<float> d = img.get_frov_autocrop(values<float>(2, 1, 1, 1, {1, 2}));
  EXPECT_TRUE(same_image(d, a));
  EXPECT_EQ(img.width(), 5);
}

TEST(Autocrop, CornerColours) {
  // 0 everywhere except 1 at (0,0): the first corner (1) removes nothing, the opposite (0) does.
  Lumo<float> img(5, 5, 1, 1, 0.f);
  img(0, 0) = 1;
  Lumo<float> a(img);
  // With a null colour the background comes from the corners of the image. Against 1 no border row
  // or column is uniform, so nothing goes. Against 0, columns 1 to 4 and rows 1 to 4 go, which
  // leaves the pixel (0,0).
  a.autocrop((const float *)nullptr, "zyx");
  EXPECT_TRUE(same_image(a, values<float>(1, 1, 1, 1, {1})));
  Lumo<float> b(img);
  // An empty colour image takes the same corner route as the null pointer.
  b.frov_autocrop(Lumo<float>());
  EXPECT_TRUE(same_image(b, a));

  // The first corner crops: the opposite corner (9) is not tried, though it would crop too.
  Lumo<float> c = values<float>(6, 1, 1, 1, {7, 7, 3, 3, 3, 9});
  // Background 7 removes the first two values and leaves four. A second pass with 9 would also
  // have taken the last value and left three.
  c.autocrop((const float *)nullptr, "x");
  EXPECT_TRUE(same_image(c, values<float>(4, 1, 1, 1, {3, 3, 3, 9})));
  Lumo<float> c2 = values<float>(5, 1, 1, 1, {7, 3, 3, 5, 7});
  c2.autocrop((const float *)nullptr, "x");  // background 7: both ends go
  EXPECT_TRUE(same_image(c2, values<float>(3, 1, 1, 1, {3, 3, 5})));

  // The one pixel is its own corner, so it matches the background in all three channels and
  // nothing is left.
  Lumo<float> single(1, 1, 1, 3, 4.f);
  EXPECT_TRUE(single.autocrop((const float *)nullptr, "x").is_empty());
  Lumo<float> constant(3, 2, 1, 2, 4.f);
  EXPECT_TRUE(constant.frov_autocrop(Lumo<float>()).is_empty());
  Lumo<float> none(3, 2, 1, 2, 4.f);
  none.autocrop((const float *)nullptr, "");
  EXPECT_EQ(none.width(), 3);
}

TEST(Autocrop, NarrowColourFirstValueAgainstEveryChannel) {
  Lumo<float> img(2, 2, 1, 4, 0.f);
  img.get_shared_channels(1, 2).fill(3.f);
  // Compared channel by channel, three values would be too few for four channels and the call
  // would raise. With width 1 the leading 0 is used and the 8s play no part: channels 0 and 3 are
  // zero and go, channels 1 and 2 hold 3 and stay.
  img.frov_autocrop(values<float>(1, 3, 1, 1, {0, 8, 8}));  // width 1: the value form with 0
  EXPECT_EQ(img.spectrum(), 2);
  for (float v : img) EXPECT_EQ(v, 3);
}

TEST(Autocrop, ColourShorterThanTheChannelsIsRefused) {
  Lumo<float> img(4, 4, 1, 3, 1.f);
  const Lumo<float> color = values<float>(2, 1, 1, 1, {1, 1});
  // The message contains the address of the colour data, so it has to be formatted at run time.
  // The one string serves the three forms because a refused call leaves `img` as it was.
  const std::string expected =
      prefix(img) + format("autocrop(): Specified color (2,1,1,1,%p) has fewer values (2) than the instance has "
                           "channels.",
                           (void *)color.data());
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.autocrop(color, "xy"); }), expected);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.frov_autocrop(color); }), expected);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { img.get_frov_autocrop(color); }), expected);
  EXPECT_EQ(img.width(), 4);
  // An empty instance accepts the same two-value colour without raising.
  Lumo<float> empty;
  EXPECT_NO_THROW(empty.autocrop(color, "xy"));
}

TEST(Discard, SequencesAlongAnAxisAndOverTheBuffer) {
  // Partial matches are kept: in {1, 3, 4, 5, 3} the last 3 starts {3, 4} but the row ends, so it
  // stays. In {1, 1, 1, 2} the match begun at index 0 fails on the third 1, and the search does
  // not go back to index 1, so nothing is removed. Consecutive matches all go: {1, 2, 1, 2, 1}
  // without {1, 2} leaves {1}.
  const struct {
    std::vector<double> row, seq;
    char axis;
    std::vector<double> expected;
  } cases[] = {
      {{1, 2, 3, 4, 3, 2, 1}, {2}, 0, {1, 3, 4, 3, 1}},
      {{1, 3, 4, 5, 3}, {3, 4}, 'x', {1, 5, 3}},
      {{1, 1, 1, 2}, {1, 1, 2}, 'x', {1, 1, 1, 2}},
      {{2, 2}, {2}, 'X', {}},
      {{5, 6, 5}, {9}, 'x', {5, 6, 5}},
      {{1, 2, 1, 2, 1}, {1, 2}, 'x', {1}},
  };
  for (const auto &k : cases) {
    Lumo<float> row(k.row.size(), 1, 1, 1);
    for (size_t i = 0; i < k.row.size(); ++i) row[i] = (float)k.row[i];
    Lumo<float> seq(k.seq.size(), 1, 1, 1);
    for (size_t i = 0; i < k.seq.size(); ++i) seq[i] = (float)k.seq[i];
    const Lumo<float> res = row.get_discard(seq, k.axis);
    if (k.expected.empty()) {
      EXPECT_TRUE(res.is_empty());
      continue;
    }
    // The sizes must agree before the values are read by index, so a mismatch ends the test here.
    ASSERT_EQ(res.size(), k.expected.size());
    // Axis 0 searches the buffer as one run and returns a column, so the count is found in the
    // height. With a named axis the row stays a row.
    EXPECT_EQ(k.axis ? res.width() : res.height(), (int)k.expected.size());
    for (size_t i = 0; i < k.expected.size(); ++i) EXPECT_EQ(res[i], k.expected[i]);
  }
}

TEST(Discard, WholePositionsDecidedByTheirFirstValue) {
  Lumo<float> img(2, 2, 1, 4);
  const float keys[4] = {1, 7, 3, 4};
  for (int c = 0; c < 4; ++c) img.get_shared_channels(c, c).fill(keys[c]);
  // This is the last value of channel 1. Its first value is still 7, so the whole channel is
  // discarded below.
  img(1, 1, 0, 1) = 99;  // only the first value of a channel decides
  const Lumo<float> res = img.get_discard(values<float>(1, 1, 1, 1, {7}), 'c');
  EXPECT_EQ(res.spectrum(), 3);
  EXPECT_TRUE(same_image(res.get_channels(0, 0), img.get_channels(0, 0)));
  EXPECT_TRUE(same_image(res.get_channels(1, 2), img.get_channels(2, 3)));
  // Channel 3 has key 4 and starts the sequence {4, 8}, but no channel follows it, so it is put
  // back and the image is unchanged.
  EXPECT_TRUE(same_image(img.get_discard(values<float>(2, 1, 1, 1, {4, 8}), 'c'), img));

  Lumo<float> vol(2, 1, 4, 1);
  // The slices have keys 1, 2, 5, 5. Slice 2 matches the 5 of {5, 6}, slice 3 then fails against
  // 6, and both have to be kept.
  for (int z = 0; z < 4; ++z) vol(0, 0, z) = vol(1, 0, z) = (float[]){1, 2, 5, 5}[z];
  EXPECT_TRUE(same_image(vol.get_discard(values<float>(2, 1, 1, 1, {5, 6}), 'z'), vol));

  // The row keys are 1, 2, 1. Rows 0 and 2 go together with their second values 5 and 7, which
  // leaves the row {2, 6}.
  Lumo<float> rows = values<float>(2, 3, 1, 1, {1, 5, 2, 6, 1, 7});
  EXPECT_TRUE(same_image(rows.get_discard(values<float>(1, 1, 1, 1, {1}), 'y'), values<float>(2, 1, 1, 1, {2, 6})));

  Lumo<float> absent = numbered<float>(3, 2);
  EXPECT_TRUE(same_image(absent.get_discard(values<float>(1, 1, 1, 1, {-5}), 'y'), absent));
  const Lumo<float> col = absent.get_discard(values<float>(1, 1, 1, 1, {-5}));
  EXPECT_EQ(col.width(), 1);
  // Without an axis the shape becomes a column even when nothing is removed. Reading both buffers
  // as six values compares the contents apart from the shape.
  EXPECT_TRUE(same_image(Lumo<float>(col.data(), 6), Lumo<float>(absent.data(), 6)));
}

TEST(Discard, EmptySequencesAndInstances) {
  Lumo<float> img = numbered<float>(3, 2);
  Lumo<float> view(img, true);
  // Nothing is removed for an empty sequence, yet the result must own its values although the
  // source is a shared view.
  const Lumo<float> copy = view.get_discard(Lumo<float>(), 'x');
  EXPECT_FALSE(copy.is_shared());
  EXPECT_TRUE(same_image(copy, img));
  // The pointer is kept to show that the in-place calls with nothing to do leave the existing
  // buffer in place.
  const float *data = img.data();
  img.discard(Lumo<float>(), 'x');
  img.frov_discard(values<float>(1, 1, 1, 1, {1}), "");
  img.frov_discard(values<float>(1, 1, 1, 1, {1}), nullptr);
  EXPECT_EQ(img.data(), data);
  EXPECT_TRUE(Lumo<float>().get_discard(values<float>(1, 1, 1, 1, {1}), 'x').is_empty());
  EXPECT_TRUE(Lumo<float>().get_discard('x').is_empty());
  // A shared instance whose count would change is refused and left alone.
  Lumo<float> v2(img, true);
  // img[0] is the key of column 0, so at least that column would have to go and the count could
  // not stay the same.
  EXPECT_NE(message_of<LumoArgumentException>([&] { v2.discard(values<float>(1, 1, 1, 1, {img[0]}), 'x'); }), "");
  EXPECT_EQ(v2.width(), 3);
}

TEST(Discard, NeighbouringDuplicates) {
  const Lumo<int> row = values<int>(10, 1, 1, 1, {1, 2, 2, 3, 3, 3, 4, 4, 4, 4});
  EXPECT_TRUE(same_image(row.get_discard('x'), values<int>(4, 1, 1, 1, {1, 2, 3, 4})));
  EXPECT_TRUE(same_image(row.get_discard('X'), values<int>(4, 1, 1, 1, {1, 2, 3, 4})));
  EXPECT_TRUE(same_image(row.get_discard(), values<int>(1, 4, 1, 1, {1, 2, 3, 4})));
  // The first value has nothing before it and must be kept whatever it is. A search that started
  // with 0 as the previous value would lose both zeros here.
  const Lumo<int> zeros = values<int>(3, 1, 1, 1, {0, 0, 5});
  EXPECT_TRUE(same_image(zeros.get_discard('x'), values<int>(2, 1, 1, 1, {0, 5})));
  // Along y the first column decides; rows move whole.
  const Lumo<int> rows = values<int>(2, 3, 1, 1, {1, 5, 1, 6, 2, 7});
  // The keys are 1, 1, 2. The second row goes although its 6 differs from the 5 above it.
  EXPECT_TRUE(same_image(rows.get_discard('y'), values<int>(2, 2, 1, 1, {1, 5, 2, 7})));
  Lumo<int> in_place(row);
  in_place.discard('x');
  EXPECT_EQ(in_place.width(), 4);
}

TEST(Discard, SeveralAxesInTurn) {
  // Columns with keys 0 0 1 and rows with keys 0 3 3: x first, then y on its result.
  const Lumo<int> img = values<int>(3, 3, 1, 1, {0, 0, 1, 3, 3, 3, 3, 3, 3});
  // Removing column 1 along x leaves the rows {0, 1}, {3, 3}, {3, 3}. The y step then drops the
  // last of them.
  const Lumo<int> res = img.get_frov_discard("xy");
  EXPECT_TRUE(same_image(res, values<int>(2, 2, 1, 1, {0, 1, 3, 3})));
  EXPECT_TRUE(same_image(img.get_frov_discard(""), img));
  const Lumo<int> seq = values<int>(1, 1, 1, 1, {3});
  // Along y the two rows with key 3 go. The remaining row has the keys 0, 0, 1 along x, none of
  // which is 3.
  EXPECT_TRUE(same_image(img.get_frov_discard(seq, "yx"), values<int>(3, 1, 1, 1, {0, 0, 1})));
  Lumo<int> all(2, 2, 1, 1, 3);
  // The x step already removes both columns, so the y step has to cope with an empty image.
  EXPECT_TRUE(all.frov_discard(seq, "xy").is_empty());
}
