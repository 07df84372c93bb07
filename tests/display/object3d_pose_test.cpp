// Tests of the 3D object viewer's pose arithmetic, render-mode keys, flipped primitives and trihedron.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lumo/display/object3d_pose.h"
#include "support/test_helpers.h"

namespace {
using lumo_library::Lumo;
using lumo_library::LumoList;
namespace ov = lumo_library::lumo::object3d_view;

// Checks the pose arithmetic with numbers alone, without drawing an object. The vertices give
// bounds, the bounds give an inverse extent, and start_pose turns these into a pose state that
// zoom and trackball then change in place. A pose is 4 wide and 3 high: a 3 x 3 part and a shift
// in the last column. The later tests cover the render types, flipped primitives and the
// trihedron, which depend on no pose state. values flattens an image row by row, so whole matrices
// can be compared at once.
std::vector<float> values(const Lumo<float> &img) { return std::vector<float>(img.data(), img.data() + img.size()); }

Lumo<float> cube_vertices() {
  // Corners (0,0,0) and (10,20,30), and one inside.
  return Lumo<float>(3, 3, 1, 1, {0.0f, 10.0f, 4.0f, 0.0f, 20.0f, 7.0f, 0.0f, 30.0f, 1.0f});
}

TEST(Object3dPose, StartPoseCentresAndComposesThePoseMatrix) {
  const ov::bounds b = ov::bounds_of(cube_vertices());
  EXPECT_EQ(b.extent(), 30.0f);
  // The longest side, 30, is fitted to two thirds of the smaller window side: 2 * 300 / 90 is
  // about 6.67 pixels per unit, so 30 units cover 200 of 300 pixels. The order of the float
  // operations matters because the poses below are compared exactly.
  const float inverse = ov::inverse_extent(b), fit = 2 * 300 * (0.33333334f / 30);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const ov::pose_state centred = ov::start_pose(true, b, inverse, 300, 400, identity);
  // The box centre is (5, 10, 15), so the shifts are -5, -10 and -15 times fit, which brings the
  // centre to the origin.
  EXPECT_EQ(values(centred.pose), (std::vector<float>{fit, 0, 0, 5 * -fit, 0, fit, 0, 10 * -fit, 0, 0, fit, 15 * -fit}));
  EXPECT_EQ(centred.offset_x, 0.0f);
  EXPECT_EQ(centred.sprite_zoom, 1.0f);
  // Without centring and without a given matrix the pose is the identity, whatever the bounds.
  EXPECT_EQ(values(ov::start_pose(false, b, inverse, 300, 400, nullptr).pose),
            (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
  // A quarter turn about z with a shift, applied after the centring; then offsets and zoom.
  const float turn[16] = {0, -1, 0, 7, 1, 0, 0, -3, 0, 0, 1, 2, 11, 12, 13, 2.5f};
  const ov::pose_state turned = ov::start_pose(true, b, inverse, 300, 400, turn);
  // The given matrix multiplies the centred pose from the left. Its first row is minus the y row
  // plus 7, so the shift becomes -(10 * -fit) + 7 = 10 * fit + 7.
  EXPECT_EQ(values(turned.pose), (std::vector<float>{0, -fit, 0, 10 * fit + 7, fit, 0, 0, 5 * -fit - 3, 0, 0, fit,
                                                     15 * -fit + 2}));
  EXPECT_EQ(turned.offset_x, 11.0f);
  EXPECT_EQ(turned.offset_y, 12.0f);
  EXPECT_EQ(turned.offset_z, 13.0f);
  EXPECT_EQ(turned.sprite_zoom, 2.5f);
  float out[16];
  // Writes 16 floats, so out must have room for them: 12 for the pose, then the three offsets and
  // the sprite zoom, in the layout start_pose reads.
  ov::write_pose(turned, out);
  EXPECT_EQ(std::vector<float>(out, out + 12), values(turned.pose));
  EXPECT_EQ(std::vector<float>(out + 12, out + 16), (std::vector<float>{11, 12, 13, 2.5f}));
}

TEST(Object3dPose, ObjectWithoutVerticesFitsByOne) {
  const ov::bounds b = ov::bounds_of(Lumo<float>());
  EXPECT_EQ(b.extent(), 0.0f);
  // An extent of 0 gives 0 here instead of a division by zero, and start_pose then uses a scale of
  // 1.
  EXPECT_EQ(ov::inverse_extent(b), 0.0f);
  EXPECT_EQ(values(ov::start_pose(true, b, 0, 300, 300, nullptr).pose),
            (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(values(ov::box_corners(b)), std::vector<float>(24, 0.0f));
}

TEST(Object3dPose, BoxCornersFollowTheCornerTable) {
  const Lumo<float> corners = ov::box_corners(ov::bounds_of(cube_vertices()));
  // The four corners at the lowest z go round the face, and corner k + 4 lies above corner k.
  // Anything that joins corners by number relies on this order.
  const float expected[8][3] = {{0, 0, 0},  {10, 0, 0},  {10, 20, 0},  {0, 20, 0},
                                {0, 0, 30}, {10, 0, 30}, {10, 20, 30}, {0, 20, 30}};
  for (int k = 0; k < 8; ++k)
    for (int r = 0; r < 3; ++r) EXPECT_EQ(corners(k, r), expected[k][r]) << k << "," << r;
}

TEST(Object3dPose, ZoomByDepthOrByScale) {
  const ov::pose_state start = ov::start_pose(false, ov::bounds(), 0, 300, 300, nullptr);
  ov::pose_state scaled = start;
  // The factor is exp(400 * 0.0025) = e. With a last argument of 0 the pose and the sprite zoom
  // are both multiplied by it.
  ov::zoom(scaled, 400, 0.0025f, 0);  // right button up by 400 pixels, no perspective
  for (unsigned int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(scaled.pose[i], start.pose[i] * std::exp(1.0f));
  EXPECT_FLOAT_EQ(scaled.sprite_zoom, std::exp(1.0f));
  ov::pose_state nearer = start;
  // With 700 as the last argument the zoom moves the object in depth instead, by 400 * 0.0025 *
  // 700 = 700, and leaves the pose alone.
  ov::zoom(nearer, 400, 0.0025f, 700);
  EXPECT_FLOAT_EQ(nearer.offset_z, -700);
  EXPECT_EQ(values(nearer.pose), values(start.pose));
  ov::zoom(nearer, 1, 0.05f, 700);  // one wheel step up
  // Steps add up: 1 * 0.05 * 700 = 35 more after the first 700.
  EXPECT_FLOAT_EQ(nearer.offset_z, -735);
}

// The pose's 3 x 3 part times (x, y, z).
std::vector<float> turn(const Lumo<float> &pose, float x, float y, float z) {
  std::vector<float> r(3);
  for (int k = 0; k < 3; ++k) r[k] = pose(0, k) * x + pose(1, k) * y + pose(2, k) * z;
  return r;
}

TEST(Object3dPose, TrackballKeepsARotation) {
  ov::pose_state p = ov::start_pose(false, ov::bounds(), 0, 400, 300, nullptr);
  // Equal start and end points have no rotation axis, so this case must leave the identity
  // exactly, without any NaN.
  ov::trackball(p, 200, 150, 200, 150, 400, 300);  // no movement
  EXPECT_EQ(values(p.pose), (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
  const struct {
    int ax, ay, cx, cy;
  } drags[] = {{200, 150, 240, 150}, {200, 150, 200, 100}, {10, 10, 390, 290}, {-500, 150, 900, 150}};
  for (const auto &d : drags) {
    ov::pose_state q = ov::start_pose(false, ov::bounds(), 0, 400, 300, nullptr);
    ov::trackball(q, d.ax, d.ay, d.cx, d.cy, 400, 300);
    // Orthonormal columns, no translation: a rotation, whatever the points (even off the ball).
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        float dot = 0;
        // Dot product of columns a and b. It is 1 for a column with itself and 0 for two different
        // ones, so the drag adds neither scale nor shear.
        for (int r = 0; r < 3; ++r) dot += q.pose(a, r) * q.pose(b, r);
        EXPECT_NEAR(dot, a == b ? 1 : 0, 1e-5) << d.ax << "," << d.ay << " " << a << b;
      }
    for (int r = 0; r < 3; ++r) EXPECT_EQ(q.pose(3, r), 0.0f);
  }
  // A drag to the right turns about the vertical axis only, by asin(d / R).
  ov::pose_state q = ov::start_pose(false, ov::bounds(), 0, 400, 300, nullptr);
  ov::trackball(q, 200, 150, 240, 150, 400, 300);
  // The ball's radius is 0.45 times the smaller side, 135 pixels, so a drag of 40 turns by asin(40
  // / 135), about 17 degrees.
  const float angle = std::asin(40 / (0.45f * 300));
  EXPECT_NEAR(q.pose(1, 1), 1, 1e-6);
  // The absolute value leaves the direction of the turn open and fixes its size only.
  EXPECT_NEAR(std::fabs(q.pose(0, 2)), std::sin(angle), 1e-5);
  EXPECT_NEAR(q.pose(0, 0), std::cos(angle), 1e-5);
}

TEST(Object3dPose, RenderTypeKeysSwitchTheMotionType) {
  int still = 4, motion = -1;
  // The first press of 2 changes the still type and leaves motion at -1. Pressing it again sets
  // motion to 2, and once more puts it back to -1.
  const int after[3][2] = {{2, -1}, {2, 2}, {2, -1}};
  for (const auto &expected : after) {
    ov::select_render_type(2, still, motion);
    EXPECT_EQ(still, expected[0]);
    EXPECT_EQ(motion, expected[1]);
  }
  ov::select_render_type(5, still, motion);
  EXPECT_EQ(still, 5);
  EXPECT_EQ(motion, -1);
}

TEST(Object3dPose, FlippedPrimitivesReverseTheirOrientation) {
  const std::vector<std::vector<unsigned int>> before = {
      {1}, {1, 2}, {1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3, 4, 5},
      {1, 2, 10, 11, 20, 21}, {1, 2, 3, 10, 11, 20, 21, 30, 31},
      {1, 2, 3, 4, 10, 11, 20, 21, 30, 31, 40, 41}, {1, 2, 3, 4, 5, 6, 7}};
  // The entry count decides the kind. Indices 1, 2, 3, 4 become 2, 1, 4, 3, the same outline
  // walked the other way, and coordinate pairs after them move with their vertex. Counts of 1, 5
  // and 7 pass through unchanged.
  const std::vector<std::vector<unsigned int>> after = {
      {1}, {2, 1}, {2, 1, 3}, {2, 1, 4, 3}, {1, 2, 3, 4, 5},
      {2, 1, 20, 21, 10, 11}, {2, 1, 3, 20, 21, 10, 11, 30, 31},
      {2, 1, 4, 3, 20, 21, 10, 11, 40, 41, 30, 31}, {1, 2, 3, 4, 5, 6, 7}};
  LumoList<unsigned int> primitives;
  for (const auto &p : before) primitives.insert(Lumo<unsigned int>(p.data(), 1, (unsigned int)p.size(), 1, 1, false));
  const LumoList<unsigned int> result = ov::flipped(primitives);
  ASSERT_EQ(result.size(), before.size());
  for (unsigned int l = 0; l < result.size(); ++l) {
    EXPECT_EQ(std::vector<unsigned int>(result[l].data(), result[l].data() + result[l].size()), after[l]) << l;
    // The input list must stay as it was, since flipped returns a new one.
    EXPECT_EQ(std::vector<unsigned int>(primitives[l].data(), primitives[l].data() + primitives[l].size()), before[l]);
  }
}

TEST(Object3dPose, TrihedronTurnsWithThePoseOnly) {
  float opacities[3];
  const Lumo<float> plain = ov::trihedron_points(Lumo<float>(4, 3, 1, 1, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                                                                          0.0f, 0.0f, 0.0f, 1.0f, 0.0f}),
                                                 opacities);
  EXPECT_EQ(opacities[0], 1.0f);
  EXPECT_EQ(opacities[1], 1.0f);
  // Here z maps to positive z, away from the viewer, and is drawn at half opacity. Axes lying
  // across the view keep 1.
  EXPECT_EQ(opacities[2], 0.5f);  // the z axis points away from the viewer
  // Columns 1 to 3 are the axis ends, 20 long. Column 4 lies a little further out along x, at 22.
  EXPECT_NEAR(plain(3, 2), 20, 1e-5);
  EXPECT_NEAR(plain(4, 0), 22, 1e-5);
  // Scale and shift leave it as it is; a half turn about y brings z towards the viewer.
  const Lumo<float> scaled = ov::trihedron_points(
      Lumo<float>(4, 3, 1, 1, {-5.0f, 0.0f, 0.0f, 100.0f, 0.0f, 5.0f, 0.0f, 50.0f, 0.0f, 0.0f, -5.0f, 9.0f}), opacities);
  EXPECT_EQ(opacities[0], 1.0f);
  EXPECT_EQ(opacities[2], 1.0f);
  // The pose scales by 5 and shifts by 100, yet the end of x is at -20: the length is normalised
  // and the shift ignored, so only the direction remains.
  EXPECT_NEAR(scaled(1, 0), -20, 1e-4);
  EXPECT_NEAR(scaled(3, 2), -20, 1e-4);
  EXPECT_NEAR(scaled(2, 1), 20, 1e-4);
}

}  // namespace
