// Ranges of channels, rows, columns and slices; unrolling; shared views.
#include <gtest/gtest.h>

#include <functional>

#include "support/image_fixtures.h"

using namespace lumo_library;
using namespace lumo_test;

TEST(Extract, RangesAreDirichletCropsWithTheOtherAxesWhole) {
  const Lumo<float> img = numbered<float>(5, 4, 3, 3);
  // The axes have different sizes, so one range tests different things. {0, 3} fits the 4 rows but
  // passes the 3 slices and 3 channels by one, {5, 6} lies outside on all axes, and {-3, 7} passes
  // both ends.
  const struct { int lo, hi; } ranges[] = {{0, 2}, {2, 0}, {1, 1}, {-1, 0}, {0, 3}, {5, 6}, {-3, 7}};
  for (const auto &r : ranges) {
    // The fixed far corners 4, 3, 2, 2 are the last indices of the image, which keeps the other
    // axes whole.
    EXPECT_TRUE(same_image(img.get_columns(r.lo, r.hi), img.get_crop(r.lo, 0, 0, 0, r.hi, 3, 2, 2, 0)));
    EXPECT_TRUE(same_image(img.get_rows(r.lo, r.hi), img.get_crop(0, r.lo, 0, 0, 4, r.hi, 2, 2, 0)));
    EXPECT_TRUE(same_image(img.get_slices(r.lo, r.hi), img.get_crop(0, 0, r.lo, 0, 4, 3, r.hi, 2, 0)));
    EXPECT_TRUE(same_image(img.get_channels(r.lo, r.hi), img.get_crop(0, 0, 0, r.lo, 4, 3, 2, r.hi, 0)));
  }
  // Zero padding where the range leaves the image.
  const Lumo<float> four = img.get_channels(0, 3);
  EXPECT_EQ(four.spectrum(), 4);
  EXPECT_TRUE(same_image(four.get_shared_channels(3, 3).get_crop(0, 0, 0, 0, 4, 3, 2, 0), Lumo<float>(5, 4, 3, 1, 0.f)));
  // Channel -1 does not exist and becomes a zero channel in front, so channel 0 of the image moves
  // to position 1.
  const Lumo<float> before = img.get_channels(-1, 0);
  EXPECT_TRUE(same_image(before.get_channels(0, 0), Lumo<float>(5, 4, 3, 1, 0.f)));
  EXPECT_TRUE(same_image(before.get_channels(1, 1), img.get_channels(0, 0)));
  const Lumo<float> outside = img.get_channels(5, 6);
  EXPECT_EQ(outside.spectrum(), 2);
  for (float v : outside) EXPECT_EQ(v, 0);
  Lumo<float> rows(img);
  // A reversed range selects the same rows as 1 to 3 and does not flip their order.
  rows.rows(3, 1);
  EXPECT_EQ(rows.height(), 3);
  EXPECT_TRUE(same_image(rows, img.get_crop(0, 1, 0, 0, 4, 3, 2, 2)));
}

TEST(Extract, InPlaceFormsAndSharedInstances) {
  Lumo<unsigned char> img = numbered<unsigned char>(3, 2, 1, 4);
  const Lumo<unsigned char> copy(img);
  const unsigned char *old = img.data();
  img.channels(0, 3);
  EXPECT_TRUE(same_image(img, copy));
  EXPECT_NE(img.data(), old);  // an equal copy in a new buffer

  Lumo<unsigned char> view(img, true);
  // One channel has 6 values and the view holds 24. A shared instance cannot change its count, so
  // the request raises and the contents must stay intact.
  const std::string msg = message_of<LumoArgumentException>([&] { view.channels(0, 0); });
  EXPECT_EQ(msg, prefix(view) + "assign(): Invalid assignement request of shared instance from specified image "
                                "(3,2,1,1).");
  EXPECT_TRUE(same_image(view, copy));
  // Channels 1, 2 and 3 move down by one and the missing channel 4 becomes zeros: 4 x 6 = 24
  // values again. Reading and writing overlap here, so writing while still reading could spoil
  // values not yet copied.
  view.channels(1, 4);  // same number of values: written into the aliased memory
  EXPECT_TRUE(view.is_shared());
  EXPECT_EQ(view.data(), img.data());
  EXPECT_TRUE(same_image(img.get_channels(0, 2), copy.get_channels(1, 3)));
  EXPECT_TRUE(same_image(img.get_channels(3, 3), Lumo<unsigned char>(3, 2, 1, 1, 0)));

  const Lumo<double> flat = numbered<double>(4, 3);
  // The range covers the single slice, so the result equals the image, and it must still be a
  // separate copy.
  const Lumo<double> s = flat.get_slices(0, 0);
  EXPECT_FALSE(s.is_shared());
  EXPECT_TRUE(same_image(s, flat));
}

TEST(Unroll, ChangesOnlyTheSizes) {
  Lumo<int> img = values<int>(2, 2, 1, 1, {1, 2, 3, 4});
  const int *data = img.data();
  // Unrolling changes the sizes and leaves the buffer where it is, so pointers into the image
  // remain valid.
  img.unroll('x');
  EXPECT_TRUE(same_image(img, values<int>(4, 1, 1, 1, {1, 2, 3, 4})));
  EXPECT_EQ(img.data(), data);
  // Each case starts from the shape left by the one before, so the axis letter alone must fix the
  // result. The letter 'q' names no axis and behaves like 'c'.
  const struct { char axis; int w, h, d, s; } cases[] = {
      {'y', 1, 4, 1, 1}, {'Y', 1, 4, 1, 1}, {'z', 1, 1, 4, 1}, {'c', 1, 1, 1, 4}, {'q', 1, 1, 1, 4}, {'X', 4, 1, 1, 1}};
  for (const auto &k : cases) {
    img.unroll(k.axis);
    EXPECT_EQ(img.width(), k.w);
    EXPECT_EQ(img.height(), k.h);
    EXPECT_EQ(img.depth(), k.d);
    EXPECT_EQ(img.spectrum(), k.s) << k.axis;
  }
  Lumo<int> empty;
  EXPECT_TRUE(empty.unroll('x').is_empty());
  Lumo<int> view(img, true);
  // The number of values stays 4, so a shared instance can be unrolled without leaving the memory
  // of `img`.
  view.unroll('y');
  EXPECT_TRUE(view.is_shared());
  EXPECT_EQ(view.data(), img.data());
  // A count beyond 32 bits cannot be one dimension (a view that is never read).
  static bool dummy;
  // The sizes claim 65536 x 65536 x 2 = 8589934592 values over a single bool. The last argument
  // makes the instance shared, so no such buffer is allocated, but reading a value past the first
  // would be out of bounds.
  Lumo<bool> huge(&dummy, 65536, 65536, 2, 1, true);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { huge.unroll('x'); }),
            prefix(huge) + "unroll(): Instance has too many values (8589934592) to lie along one axis.");
  EXPECT_EQ(huge.width(), 65536);
}

TEST(SharedViews, ViewsAliasTheImage) {
  Lumo<float> img = numbered<float>(4, 3, 2, 3);
  Lumo<float> ch = img.get_shared_channels(1, 1);
  EXPECT_TRUE(ch.is_shared());
  // Channels lie one after another in memory, so a single channel is a contiguous run that begins
  // at its first value.
  EXPECT_EQ(ch.data(), img.data(0, 0, 0, 1));
  EXPECT_EQ(ch.spectrum(), 1);
  ch.fill(0.f);
  for (float v : img.get_channels(1, 1)) EXPECT_EQ(v, 0);
  // Filling the view must stop at the borders of channel 1, so the value at the start of channel 0
  // is still there.
  EXPECT_NE(img(0, 0, 0, 0), 0);

  // Runs continue into the following memory while they stay inside the buffer.
  const Lumo<float> rows = img.get_shared_rows(0, 3);  // row 0 of slice 1 as the last row
  EXPECT_EQ(rows.height(), 4);
  EXPECT_EQ(rows(0, 3), img(0, 0, 1, 0));
  // The run crosses two rows of width 4. Offset 5 is 4 * 1 + 1, which is the pixel (1, 1).
  const Lumo<float> pts = img.get_shared_points(0, 7, 0, 0, 0);
  EXPECT_EQ(pts.width(), 8);
  EXPECT_EQ(pts(5), img(1, 1));
  const Lumo<float> sl = img.get_shared_slices(1, 1, 2);
  EXPECT_EQ(sl.data(), img.data(0, 0, 1, 2));
  EXPECT_EQ(sl.width() * sl.height() * sl.depth(), 12);

  // Writes through a view show in the image and the other way round; destroying it releases nothing.
  {
    // The arguments are y0, y1, then the slice and the channel: row 2 of slice 1 in channel 2.
    Lumo<float> r = img.get_shared_rows(2, 2, 1, 2);
    r(3) = 42;
    EXPECT_EQ(img(3, 2, 1, 2), 42);
    img(0, 2, 1, 2) = 7;
    EXPECT_EQ(r(0), 7);
    // With false the constructor makes a copy with its own memory, so it cannot overlap the view.
    EXPECT_FALSE(r.is_overlapped(Lumo<float>(r, false)));
  }
  EXPECT_EQ(img(3, 2, 1, 2), 42);

  // Assigning another count to a view raises and changes nothing.
  Lumo<float> r = img.get_shared_rows(0, 0);
  const std::string msg = message_of<LumoArgumentException>([&] { r = Lumo<float>(5, 1, 1, 1, 1.f); });
  EXPECT_EQ(msg, prefix(r) + "assign(): Invalid assignement request of shared instance from specified image "
                             "(5,1,1,1).");
  EXPECT_EQ(r.width(), 4);

  // The const forms give the same views.
  const Lumo<float> &const_img = img;
  EXPECT_EQ(const_img.get_shared_rows(1, 2).data(), img.data(0, 1));
  EXPECT_EQ(const_img.get_shared_channels(0, 2).data(), img.data());
}

TEST(SharedViews, RefusedRequestsAndTheirMessages) {
  Lumo<float> img = numbered<float>(4, 3, 1, 3);
  const std::string p = prefix(img);
  // Each request is stored as a callable and run in the loop below, which puts the common prefix
  // before the message. The lambdas capture `img` by reference, so it has to outlive the table.
  const struct { std::function<void()> request; std::string message; } cases[] = {
      {[&] { img.get_shared_channels(2, 1); },
       "get_shared_channels(): Invalid request of a shared-memory subset (0->3,0->2,0->0,2->1)."},
      {[&] { img.get_shared_channels(0, 3); },
       "get_shared_channels(): Invalid request of a shared-memory subset (0->3,0->2,0->0,0->3)."},
      {[&] { img.get_shared_rows(0, 9); }, "get_shared_rows(): Invalid request of a shared-memory subset (0->3,0->9,0,0)."},
      {[&] { img.get_shared_rows(2, 1, 0, 0); },
       "get_shared_rows(): Invalid request of a shared-memory subset (0->3,2->1,0,0)."},
      {[&] { img.get_shared_points(3, 2, 0, 0, 0); },
       "get_shared_points(): Invalid request of a shared-memory subset (3->2,0,0,0)."},
      {[&] { img.get_shared_points(0, 36, 0, 0, 0); },
       "get_shared_points(): Invalid request of a shared-memory subset (0->36,0,0,0)."},
      {[&] { img.get_shared_slices(0, 0, 3); },
       "get_shared_slices(): Invalid request of a shared-memory subset (0->3,0->2,0->0,3)."},
      {[&] { img.get_shared_slices(0, 4294967295u, 0); },
       "get_shared_slices(): Invalid request of a shared-memory subset (0->3,0->2,0->4294967295,0)."},
  };
  for (const auto &k : cases) EXPECT_EQ(message_of<LumoArgumentException>(k.request), p + k.message);
  // Row 3 counted from channel 0 is row 0 of channel 1, still inside the buffer. The
  // single-channel image below has nothing after row 2, so the same request fails there.
  EXPECT_NO_THROW(img.get_shared_rows(0, 3));  // y1 = height is granted when further channels follow
  Lumo<float> one = numbered<float>(4, 3);
  EXPECT_NE(message_of<LumoArgumentException>([&] { one.get_shared_rows(0, 3); }), "");

  Lumo<float> empty;
  const std::string e = prefix(empty);
  // The message prints the last index as size minus one in unsigned arithmetic. For a size of 0
  // that wraps to 4294967295.
  EXPECT_EQ(message_of<LumoArgumentException>([&] { empty.get_shared_rows(0, 0); }),
            e + "get_shared_rows(): Invalid request of a shared-memory subset (0->4294967295,0->0,0,0).");
  EXPECT_EQ(message_of<LumoArgumentException>([&] { empty.get_shared_channels(0, 0); }),
            e + "get_shared_channels(): Invalid request of a shared-memory subset "
                "(0->4294967295,0->4294967295,0->4294967295,0->0).");
  EXPECT_NE(message_of<LumoArgumentException>([&] { empty.get_shared_points(0, 0); }), "");
  EXPECT_NE(message_of<LumoArgumentException>([&] { empty.get_shared_slices(0, 0); }), "");

  // An end offset far beyond the buffer, also where a 32-bit offset would wrap back inside.
  Lumo<unsigned char> big(1024, 1024, 1, 3);
  // A channel has 1048576 values, so channel 4096 starts at offset 4294967296. In 32 bits that
  // would wrap to 0 and look like a valid start, so the bounds test needs a wider type.
  EXPECT_NE(message_of<LumoArgumentException>([&] { big.get_shared_channels(0, 4096); }), "");
  EXPECT_NE(message_of<LumoArgumentException>([&] { big.get_shared_points(0, 0, 0, 0, 4294967295u); }), "");
}

TEST(Projections, PlanesSideBySide) {
  Lumo<int> vol(4, 3, 2, 2);
  // The remainder lies from 0 to 16, so the values run from 10 to 26 and stay above the -50 set
  // next.
  for (std::uint64_t i = 0; i < vol.size(); ++i) vol[i] = (int)(i * 5 % 17) + 10;
  vol(0, 0, 0, 0) = -50;  // the global minimum, outside the three planes through (3, 2, 1)
  // The result is width + depth = 6 wide and height + depth = 5 high. The xy plane is at the top
  // left, the zy plane to its right and the xz plane below it.
  const Lumo<int> res = vol.get_projections2d(100, 2, 1);  // x0 beyond the width reads x = 3
  ASSERT_EQ(res.width(), 6);
  ASSERT_EQ(res.height(), 5);
  ASSERT_EQ(res.depth(), 1);
  ASSERT_EQ(res.spectrum(), 2);
  // Collects the smallest value over the three planes and both channels. The loops check each
  // plane against the volume and update it on the way.
  int m = INT_MAX;
  for (int c = 0; c < 2; ++c) {
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(res(x, y, 0, c), vol(x, y, 1, c));
        m = std::min(m, vol(x, y, 1, c));
      }
    for (int y = 0; y < 3; ++y)
      for (int z = 0; z < 2; ++z) {
        // To the right of the xy plane, z runs horizontally from column 4 and y keeps its row.
        EXPECT_EQ(res(4 + z, y, 0, c), vol(3, y, z, c));
        m = std::min(m, vol(3, y, z, c));
      }
    for (int z = 0; z < 2; ++z)
      for (int x = 0; x < 4; ++x) {
        // Below the xy plane, z runs downwards from row 3 and x keeps its column.
        EXPECT_EQ(res(x, 3 + z, 0, c), vol(x, 2, z, c));
        m = std::min(m, vol(x, 2, z, c));
      }
  }
  // The point (0, 0, 0) is on none of the planes x = 3, y = 2 or z = 1, so the -50 must not reach
  // the minimum.
  EXPECT_GT(m, -50);
  // The 2 x 2 square at the bottom right belongs to no plane. It is filled with the minimum of the
  // planes, the same value in both channels, not with the minimum of the volume.
  for (int c = 0; c < 2; ++c)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) EXPECT_EQ(res(4 + i, 3 + j, 0, c), m);
}

TEST(Projections, FlatAndEmptyImagesAreCopied) {
  Lumo<float> flat = numbered<float>(3, 2, 1, 2);
  Lumo<float> view(flat, true);
  // With a depth of 1 there are no side planes to add, so the position 9, 9, 9 outside the image
  // has no effect and the result is a plain copy.
  const Lumo<float> res = view.get_projections2d(9, 9, 9);
  EXPECT_FALSE(res.is_shared());
  EXPECT_TRUE(same_image(res, flat));
  EXPECT_TRUE(Lumo<float>().get_projections2d(0, 0, 0).is_empty());
}

TEST(CopyForms, NeverReturnAViewOfASharedSource) {
  Lumo<float> base = numbered<float>(4, 3, 2, 2);
  const Lumo<float> view(base, true);
  const Lumo<float> one = values<float>(1, 1, 1, 1, {-1});
  // Several of these requests leave the image as it is, such as the full ranges, the empty
  // sequence and the axis order "xyzc". Those are the cases where a shortcut could return the
  // shared source in place of a copy.
  const Lumo<float> results[] = {
      view.get_crop(0, 0, 0, 0, 3, 2, 1, 1), view.get_crop(-1, 0, 0, 0, 3, 2, 1, 1, 2), view.get_columns(0, 3),
      view.get_rows(0, 2), view.get_slices(0, 1), view.get_channels(0, 1), view.get_discard(Lumo<float>(), 'x'),
      view.get_discard(one, 'x'), view.get_discard(one), view.get_discard('q'), view.get_frov_discard(""),
      view.get_frov_discard(one, "xy"), view.get_frov_autocrop(one), view._permute_axes("xyzc", 0.f),
      view._permute_axes("yxzc", 0.f), view.get_projections2d(0, 0, 0), view.get_vector_at(1, 1, 1)};
  for (const Lumo<float> &r : results) {
    // The two checks are different: the first reads the state of the result, the second compares
    // memory ranges. A result could call itself the owner and still point into `base`.
    EXPECT_FALSE(r.is_shared());
    EXPECT_FALSE(r.is_overlapped(base));
  }
}
