// The image viewer's view box: zoom in and out, moves, and the window proportions.
#include <gtest/gtest.h>

#include <climits>

#include "lumo/display/image_viewer_box.h"

using namespace lumo_library::viewer;

namespace {

TEST(ImageViewerBox, ZoomInAroundThePointedPixel) {
  const image_size s{100, 80, 1};
  view_box b{0, 99, 0, 79, 0, 0};
  // Window twice the image: (60, 40) points at pixel (30, 20).
  zoom_in(b, s, 60, 40, 200, 160, 0, 0, 0);
  EXPECT_EQ(b, (view_box{30 - 3 * 30 / 4, 30 + 3 * 69 / 4, 20 - 3 * 20 / 4, 20 + 3 * 59 / 4, 0, 0}));
  // Axes spanning 4 or less stay.
  view_box narrow{10, 14, 3, 5, 0, 0};
  zoom_in(narrow, s, 0, 0, 200, 160, 0, 0, 0);
  EXPECT_EQ(narrow, (view_box{10, 14, 3, 5, 0, 0}));
}

TEST(ImageViewerBox, ZoomInOnTheSidePanesOfAVolume) {
  const image_size s{40, 30, 20};
  // Layout (40 + 20) x (30 + 20) in a window of the same size.
  view_box below{0, 39, 0, 29, 0, 19}, right = below, corner = below;
  zoom_in(below, s, 10, 30 + 8, 60, 50, 5, 6, 7);  // the xz pane: x and z from the mouse
  EXPECT_EQ(below.x0, 10 - 3 * 10 / 4);
  EXPECT_EQ(below.z0, 8 - 3 * 8 / 4);
  EXPECT_EQ(below.y0, 6 - 3 * 6 / 4);
  zoom_in(right, s, 40 + 12, 9, 60, 50, 5, 6, 7);  // the zy pane: y and z from the mouse
  EXPECT_EQ(right.y0, 9 - 3 * 9 / 4);
  EXPECT_EQ(right.z0, 12 - 3 * 12 / 4);
  EXPECT_EQ(right.x0, 5 - 3 * 5 / 4);
  zoom_in(corner, s, 55, 45, 60, 50, 5, 6, 7);  // the corner: around the current point
  EXPECT_EQ(corner, (view_box{5 - 3 * 5 / 4, 5 + 3 * 34 / 4, 6 - 3 * 6 / 4, 6 + 3 * 23 / 4, 7 - 3 * 7 / 4,
                              7 + 3 * 12 / 4}));
}

TEST(ImageViewerBox, ZoomInOnALongSignalDoesNotOverflow) {
  // A signal of 3e9 values: 32-bit products of position and width would wrap.
  const image_size s{3000000000u, 1, 1};
  view_box b{0, INT_MAX, 0, 0, 0, 0};
  zoom_in(b, s, 1500, 0, 2000, 1, 0, 0, 0);
  // Pointed at 3/4 of the signal: the centre is 3/4 of the span 2^31.
  const long long centre = 1610612736;
  EXPECT_EQ(b.x0, centre - 3 * centre / 4);
  EXPECT_EQ(b.x1, centre + 3 * (INT_MAX - centre) / 4);
}

TEST(ImageViewerBox, ZoomOutWidensAndSlidesInside) {
  const struct {
    view_box before;
    view_box after;
  } cases[] = {
      {{40, 59, 30, 45, 0, 0}, {38, 61, 29, 46, 0, 0}},  // steps of 20/8 = 2 and 15/8 = 1
      {{0, 15, 0, 15, 0, 0}, {0, 17, 0, 17, 0, 0}},      // slid back from the left and top
      {{90, 99, 70, 79, 0, 0}, {88, 99, 68, 79, 0, 0}},  // and from the right and bottom
      {{5, 5, 5, 5, 0, 0}, {4, 6, 4, 6, 0, 0}},          // a single pixel widens by 1
      {{0, 99, 0, 79, 0, 0}, {0, 99, 0, 79, 0, 0}},      // the whole image stays
  };
  for (const auto &c : cases) {
    view_box b = c.before;
    zoom_out(b, image_size{100, 80, 1}, 100, 80);
    EXPECT_EQ(b, c.after) << c.before.x0 << "," << c.before.y0;
  }
}

TEST(ImageViewerBox, ZoomOutAsksForNewProportions) {
  view_box square{40, 59, 30, 49, 0, 0}, wide = square;
  EXPECT_FALSE(zoom_out(square, image_size{100, 80, 1}, 300, 300));
  EXPECT_TRUE(zoom_out(wide, image_size{100, 80, 1}, 600, 300));
}

TEST(ImageViewerBox, Moves) {
  const image_size s{100, 80, 1};
  view_box at_left{0, 19, 0, 9, 0, 0};
  move_left(at_left, s);
  EXPECT_EQ(at_left, (view_box{0, 19, 0, 9, 0, 0}));
  view_box near_left{2, 22, 0, 9, 0, 0};  // step 20/4 = 5 would pass the border
  move_left(near_left, s);
  EXPECT_EQ(near_left, (view_box{0, 20, 0, 9, 0, 0}));
  view_box middle{40, 59, 40, 47, 0, 0};
  move_right(middle, s);
  EXPECT_EQ(middle, (view_box{44, 63, 40, 47, 0, 0}));
  move_down(middle, s);
  EXPECT_EQ(middle, (view_box{44, 63, 41, 48, 0, 0}));
  view_box near_right{88, 98, 0, 9, 0, 0};  // step 10/4 = 2 would pass the border
  move_right(near_right, s);
  EXPECT_EQ(near_right, (view_box{89, 99, 0, 9, 0, 0}));
  move_up(near_right, s);
  EXPECT_EQ(near_right, (view_box{89, 99, 0, 9, 0, 0}));
  // An image one pixel wide never moves sideways; a volume's slab moves in z.
  view_box column{0, 0, 0, 9, 0, 0};
  move_left(column, image_size{1, 80, 1});
  move_right(column, image_size{1, 80, 1});
  EXPECT_EQ(column, (view_box{0, 0, 0, 9, 0, 0}));
  view_box slab{0, 9, 0, 9, 3, 3};
  move_forward(slab, image_size{10, 10, 8});
  EXPECT_EQ(slab.z0, 4);
  move_backward(slab, image_size{10, 10, 8});
  move_backward(slab, image_size{10, 10, 8});
  EXPECT_EQ(slab.z0, 2);
}

TEST(ImageViewerBox, ProportionalWindowSize) {
  unsigned int w, h;
  // From a 100 x 100 layout in a 400 x 400 window to a 50 x 100 box: keep 400, halve the width.
  proportional_size(50, 100, 100, 100, 400, 400, w, h);
  EXPECT_EQ(w, 200u);
  EXPECT_EQ(h, 400u);
  proportional_size(100, 25, 100, 100, 400, 400, w, h);
  EXPECT_EQ(w, 400u);
  EXPECT_EQ(h, 100u);
}

}  // namespace
