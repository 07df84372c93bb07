// The selection viewer's 3D corner view: where it goes, what it draws, and the trackball.
#include <gtest/gtest.h>

#include <cmath>

#include "lumo/display/select_view3d.h"
#include "lumo/lumo.h"

using namespace lumo_library;
using namespace lumo_library::viewer;

namespace {

TEST(SelectView3d, DrawnIntoTheCornerOnly) {
  Lumo<float> volume(20, 16, 10, 1);
  for (unsigned int i = 0; i < volume.size(); ++i) volume[i] = (float)(i % 7);
  Lumo<unsigned char> base(60, 52, 1, 3, (unsigned char)200), view;
  view3d_object object;
  Lumo<float> pose;
  draw_view3d(base, view, object, pose, volume, view3d_selection{0, 2, 3, 4, 5, -1, -1, -1});
  int x3, y3;
  view3d_origin(20, 16, 10, 60, 52, x3, y3);
  EXPECT_EQ(x3, 40);  // ceil(20 * 60 / 30)
  EXPECT_EQ(y3, 32);  // ceil(16 * 52 / 26)
  EXPECT_EQ(view.width(), 20);
  EXPECT_EQ(view.height(), 20);
  EXPECT_EQ(view.spectrum(), 3);
  // The identity pose, the slices, the box's 12 edges, all in the corner.
  ASSERT_EQ(pose.width(), 4);
  ASSERT_EQ(pose.height(), 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(pose(c, r), c == r ? 1.0f : 0.0f);
  EXPECT_EQ(object.vertices.width(), 20);
  EXPECT_EQ(object.primitives.size(), 15u);
  EXPECT_TRUE(object.selection_primitives.is_empty());
  bool is_changed_in_corner = false;
  for (int y = 0; y < base.height(); ++y)
    for (int x = 0; x < base.width(); ++x) {
      if (x < x3 || y < y3) ASSERT_EQ(base(x, y, 0, 0), 200) << x << "," << y;
      else is_changed_in_corner |= base(x, y, 0, 0) != 200;
    }
  EXPECT_TRUE(is_changed_in_corner);
  // The grey ramp behind the object: from 64 at the top to about 128 at the bottom.
  EXPECT_EQ(view(0, 0, 0, 0), 64);
  EXPECT_GE(view(0, 19, 0, 0), 120);
}

TEST(SelectView3d, SelectionObject) {
  const Lumo<float> volume(8, 8, 8, 1, 1.0f);
  for (const unsigned int feature : {1u, 2u}) {
    Lumo<unsigned char> base(32, 32, 1, 1, (unsigned char)0), view;
    view3d_object object;
    Lumo<float> pose;
    draw_view3d(base, view, object, pose, volume, view3d_selection{1, feature, 1, 1, 1, 5, 6, 7});
    EXPECT_EQ(object.vertices.width(), feature == 2 ? 28 : 22);
    EXPECT_EQ(object.selection_primitives.size(), feature == 2 ? 12u : 1u);
    EXPECT_EQ(object.selection_opacities(0), 0.8f);
    EXPECT_EQ(object.opacities(0), 0.5f);
  }
}

TEST(SelectView3d, TrackballOnTheRimTurnsAboutTheViewingAxis) {
  // A 100 x 100 view: R = 45 around (50, 50); both positions outside the disc.
  const trackball_turn turn = trackball(100, 50, 50, 100, 100, 100);
  EXPECT_EQ(turn.x, 0.0f);
  EXPECT_EQ(turn.y, 0.0f);
  EXPECT_NE(turn.z, 0.0f);
  EXPECT_NEAR(turn.angle, 90.0f, 1e-3f);
}

TEST(SelectView3d, TrackballHorizontalDragTurnsAboutTheVerticalAxis) {
  const trackball_turn turn = trackball(50, 50, 60, 50, 100, 100);
  EXPECT_EQ(turn.x, 0.0f);
  EXPECT_NE(turn.y, 0.0f);
  EXPECT_EQ(turn.z, 0.0f);
  EXPECT_NEAR(turn.angle, std::asin(10.0 / 45) * 180 / 3.14159265358979323846, 1e-3);
  // No move, no turn.
  EXPECT_EQ(trackball(30, 40, 30, 40, 100, 100).angle, 0.0f);
}

TEST(SelectView3d, TurnKeepsTheShift) {
  Lumo<float> pose(4, 3, 1, 1, 0.0f);
  pose(0, 0) = pose(1, 1) = pose(2, 2) = 1;
  pose(3, 0) = 7, pose(3, 1) = -2, pose(3, 2) = 30;
  turn_pose(pose, trackball(100, 50, 50, 100, 100, 100));
  EXPECT_EQ(pose(3, 0), 7.0f);
  EXPECT_EQ(pose(3, 1), -2.0f);
  EXPECT_EQ(pose(3, 2), 30.0f);
  // A quarter turn about z: the x axis goes to +-y.
  EXPECT_NEAR(std::fabs(pose(0, 1)), 1.0f, 1e-5f);
  EXPECT_NEAR(pose(0, 0), 0.0f, 1e-5f);
  EXPECT_NEAR(pose(2, 2), 1.0f, 1e-5f);
}

}  // namespace
