// The selection viewer's status texts, voxel extents in the window and overlay drawing.
#include <gtest/gtest.h>

#include <string>

#include "lumo/display/select_overlay.h"
#include "lumo/lumo.h"

using namespace lumo_library;
using namespace lumo_library::viewer;

namespace {

// The corners are stored in the order given, not sorted, since the status texts depend on the
// direction of the drag. Phase 2 is preset; a test of a drag under way has to set phase 1 itself.
select_scene selection(unsigned int w, unsigned int h, unsigned int d, unsigned int feature, int X0, int Y0, int Z0,
                       int X1, int Y1, int Z1) {
  select_scene s;
  s.w = w, s.h = h, s.d = d;
  s.feature = feature;
  s.phase = 2;
  s.X0 = X0, s.Y0 = Y0, s.Z0 = Z0, s.X1 = X1, s.Y1 = Y1, s.Z1 = Z1;
  return s;
}

std::string status_of(const Lumo<float> &img, const select_scene &s) {
  char text[1024];
  select_status_text(text, img, s);
  return text;
}

// Vector angles follow the drag: (0,0) to (3,4) is 53.1 degrees and the way back is 180 more. A
// box prints sorted corners but keeps the drag's angle, so (10,20) to (5,8) gives 247.4. Its size
// counts both ends, 10 - 5 + 1 = 6, while its length is the plain distance, 13 for steps of 5 and
// 12. Ellipse radii are the corner distances plus one. The angle is left out for one-row pictures,
// volumes and whenever z is shown.
TEST(SelectStatus, Features) {
  const Lumo<float> img(32, 32, 1, 1, 0.0f), row(32, 1, 1, 1, 0.0f), volume(16, 16, 8, 1, 0.0f);
  select_scene shown_z = selection(32, 32, 1, 1, 0, 0, 0, 3, 4, 0);
  shown_z.show_z = true;
  const struct {
    const Lumo<float> *img;
    select_scene scene;
    const char *expected;
  } cases[] = {
      {&img, selection(32, 32, 1, 1, 0, 0, 0, 3, 4, 0), " Vect (0,0)-(3,4), Length = 5, Angle = 53.1\xB0 "},
      {&img, selection(32, 32, 1, 1, 3, 4, 0, 0, 0, 0), " Vect (3,4)-(0,0), Length = 5, Angle = 233.1\xB0 "},
      {&row, selection(32, 1, 1, 1, 0, 0, 0, 7, 0, 0), " Vect (0,0)-(7,0), Length = 7 "},
      {&img, shown_z, " Vect (0,0,0)-(3,4,0), Length = 5 "},
      {&volume, selection(16, 16, 8, 1, 1, 2, 3, 1, 2, 5), " Vect (1,2,3)-(1,2,5), Length = 2 "},
      {&img, selection(32, 32, 1, 2, 10, 20, 0, 5, 8, 0),
       " Box (5,8)-(10,20), Size = (6,13), Length = 13, Angle = 247.4\xB0 "},
      {&row, selection(32, 1, 1, 2, 10, 0, 0, 5, 0, 0), " Box (5,0)-(10,0), Size = (6,1), Length = 5 "},
      {&volume, selection(16, 16, 8, 2, 4, 1, 7, 2, 3, 0),
       " Box (2,1,0)-(4,3,7), Size = (3,3,8), Length = 7.5 "},
      {&img, selection(32, 32, 1, 3, 10, 10, 0, 13, 6, 0), " Ellipse (10,10)-(13,6), Radii = (4,5) "},
      {&volume, selection(16, 16, 8, 3, 5, 5, 2, 7, 5, 4), " Ellipse (5,5,2)-(7,5,4), Radii = (3,1,3) "},
      {&img, selection(32, 32, 1, 7, 1, 2, 0, 3, 4, 0), " Ellipse (1,2)-(3,4), Radii = (3,3) "},
  };
  for (const auto &c : cases) EXPECT_EQ(status_of(*c.img, c.scene), c.expected);
}

TEST(SelectStatus, PointValuesWithOffsets) {
  // Each value encodes its place: x + 10 * y, plus 0.5 in the second channel. The position (5.7,
  // 2.2) truncates to (5, 2), hence 25 and 25.5. The offsets change only the printed coordinates,
  // never the voxel that is read.
  Lumo<float> img(8, 6, 1, 2);
  for (int c = 0; c < 2; ++c)
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) img(x, y, 0, c) = x + 10 * y + 0.5f * c;
  select_scene s;
  s.w = 8, s.h = 6;
  s.X = 5.7f, s.Y = 2.2f, s.Z = 0;
  s.offset_x = 100;
  EXPECT_EQ(status_of(img, s), " Point (105,2) = [ 25 25.5 ] ");
  s.show_z = true, s.offset_z = 3;
  EXPECT_EQ(status_of(img, s), " Point (105,2,3) = [ 25 25.5 ] ");
  // A point feature shows the point even while a selection is under way.
  s.feature = 0, s.phase = 1, s.offset_x = 0, s.offset_z = 0, s.show_z = false;
  EXPECT_EQ(status_of(img, s), " Point (5,2) = [ 25 25.5 ] ");
}

// Of 20 channels the list shows 0 to 7 and 12 to 19, and the mark in brackets stands for the four
// between.
TEST(SelectStatus, ManyChannelsListTheFirstAndLastEight) {
  Lumo<double> img(1, 1, 1, 20);
  for (int c = 0; c < 20; ++c) img(0, 0, 0, c) = c;
  select_scene s;
  s.X = 0, s.Y = 0, s.Z = 0;
  char text[1024];
  select_status_text(text, img, s);
  EXPECT_STREQ(text, " Point (0,0) = [ 0 1 2 3 4 5 6 7  (...)12 13 14 15 16 17 18 19 ] ");
}

TEST(SelectStatus, LongValueListStopsGrowing) {
  Lumo<float> img(1, 1, 1, 16, 1.23456789e-30f);
  select_scene s;
  s.X = 0, s.Y = 0, s.Z = 0;
  const std::string text = status_of(img, s);
  EXPECT_LT(text.size(), 1024u);
  // The closing bracket must be there however long the values are. The text needs at least two
  // characters, or the unsigned subtraction would wrap and substr would throw.
  EXPECT_EQ(text.substr(text.size() - 2), "] ");
}

// The first and last window columns whose truncated picture column is i.
extent reference_extent(int i, unsigned int n, unsigned int N) {
  // Both stay -1 when no window column shows picture column i, which happens when the picture is
  // wider than the window. For 10 columns in 40, column 2 gets 8 to 11 with middle 9.
  int first = -1, last = -1;
  for (int j = 0; j < (int)n; ++j)
    if ((int)((float)j * N / n) == i) {
      if (first < 0) first = j;
      last = j;
    }
  return {first, last, (first + last) / 2};
}

TEST(SelectOverlay, VoxelExtentsMatchTheStretchedColumns) {
  const unsigned int sizes[][2] = {{10, 40}, {10, 50}, {7, 13}, {13, 7}, {3, 1000}, {250, 256}, {256, 250}, {31, 97}};
  for (const auto &size : sizes) {
    const unsigned int N = size[0], n = size[1];
    for (int i = 0; i < (int)N; ++i) {
      const extent ref = reference_extent(i, n, N), fast = window_extent(i, n, N);
      // With 13 columns in 7, for example, the window shows 0, 1, 3, 5, 7, 9 and 11, so column 2
      // has no extent to compare.
      if (ref.first < 0) continue;  // a column that no window column shows
      EXPECT_EQ(fast.first, ref.first) << i << " of " << N << " in " << n;
      EXPECT_EQ(fast.last, ref.last) << i << " of " << N << " in " << n;
      EXPECT_EQ(fast.mid, ref.mid) << i << " of " << N << " in " << n;
    }
  }
  // The window size comes before the picture size. Four and five window pixels per voxel give
  // differences of 3 and 4, as both ends are included.
  EXPECT_EQ(window_extent(2, 40, 10).last - window_extent(2, 40, 10).first, 3);
  EXPECT_EQ(window_extent(2, 50, 10).last - window_extent(2, 50, 10).first, 4);
}

// In a window 100 high the line goes to the bottom for a mouse at 12 or above it, and to the top
// from 87 down. Between 13 and 86 it stays where it was, so it does not jump back and forth.
TEST(SelectOverlay, StatusLineSide) {
  const struct {
    bool is_bottom;
    int mouse_y;
    bool expected;
  } cases[] = {{false, 0, true}, {false, 12, true}, {false, 13, false}, {true, 13, true},
               {true, 86, true}, {true, 87, false}, {false, 99, false}, {false, 50, false}};
  for (const auto &c : cases) EXPECT_EQ(status_at_bottom(c.is_bottom, c.mouse_y, 100), c.expected) << c.mouse_y;
}

// A voxel gets its outline only when it covers at least 5 x 5 window pixels.
TEST(SelectOverlay, VoxelOutlineFromFiveWindowPixels) {
  for (const unsigned int scale : {4u, 5u}) {
    select_scene s;
    s.w = s.h = 10;
    s.ww = s.wh = 10 * scale;
    s.X = 2.5f, s.Y = 3.5f, s.Z = 0;
    Lumo<unsigned char> picture(s.ww, s.wh, 1, 3, (unsigned char)0);
    draw_select_overlays(picture, s, false);
    // The middle of voxel (2, 3), away from its outline: (12, 17) at scale 5.
    const int inside_x = 2 * scale + scale / 2, inside_y = 3 * scale + scale / 2;
    // The tint of the fill: white at 0.2 on black.
    EXPECT_EQ(picture(inside_x, inside_y, 0, 0), scale == 5 ? 51 : 0) << scale;
    EXPECT_EQ(picture(0, 0, 0, 0), 0) << scale;
  }
}

TEST(SelectOverlay, CrossHairThroughTheMouse) {
  select_scene s;
  s.w = 20, s.h = 10;
  s.ww = 40, s.wh = 20;
  s.X = 5.5f, s.Y = 4.25f, s.Z = 0;
  Lumo<unsigned char> picture(40, 20, 1, 1, (unsigned char)100);
  draw_select_overlays(picture, s, true);
  // Dashes of 8 pixels, white then black, at 0.7 over grey 100.
  EXPECT_EQ(picture(0, 8), 208);
  EXPECT_EQ(picture(8, 8), 30);
  EXPECT_EQ(picture(11, 0), 208);
  EXPECT_EQ(picture(11, 12), 30);
  EXPECT_EQ(picture(0, 7), 100);
  EXPECT_EQ(picture(12, 0), 100);
}

TEST(SelectOverlay, BoxDrawnOnlyInTheStartViewDuringTheDrag) {
  select_scene s = selection(10, 10, 4, 2, 1, 1, 1, 9, 9, 2);
  s.ww = s.wh = 14;
  s.phase = 1;
  s.start_view = 1;
  s.X = 9, s.Y = 9, s.Z = 2;
  // The second picture is copied before anything is drawn, so both start as the same grey.
  Lumo<unsigned char> in_start(14, 14, 1, 1, (unsigned char)100), elsewhere(in_start);
  s.area = 1;
  draw_select_overlays(in_start, s, false);
  s.area = 2;
  draw_select_overlays(elsewhere, s, false);
  // The box fill darkens the xy view between its corners; away from the start view only the
  // voxel outline is drawn (which 1 x 1 window pixels never get).
  EXPECT_EQ(in_start(7, 2), 80);
  EXPECT_EQ(elsewhere(7, 2), 100);
}

}  // namespace
