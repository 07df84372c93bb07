// The 3D object viewer's pose arithmetic: start pose, trackball, zoom, the pose matrix out, render
// modes, flipped primitives and the trihedron.
#include "lumo/display/object3d_pose.h"

#include <algorithm>
#include <cmath>

#include "lumo/lumo.h"

namespace lumo_library {
namespace lumo {
namespace object3d_view {

// Holds the arithmetic that moves an object in front of the viewer. The bounds of the vertices
// give a scale, the scale and centre give the start pose, and the trackball and the zoom then
// change that pose step by step. The pose matrix is stored row by row, four values a row with the
// shift last, and can be exchanged with the caller as 16 values.
float bounds::extent() const { return std::max(std::max(xmax - xmin, ymax - ymin), zmax - zmin); }

bounds bounds_of(const Lumo<float> &vertices) {
  bounds b;
  // Fewer than three rows hold no complete coordinates; the bounds stay 0.
  if (vertices.is_empty() || vertices.height() < 3) return b;
  const auto row_range = [&](unsigned int r, float &lo, float &hi) {
    lo = vertices.get_shared_rows(r, r).min_max(hi);
  };
  row_range(0, b.xmin, b.xmax);
  row_range(1, b.ymin, b.ymax);
  row_range(2, b.zmin, b.zmax);
  return b;
}

Lumo<float> box_corners(const bounds &b) {
  // The order is fixed by the viewer's face list: corners 0 to 3 lie at zmin and 4 to 7 at zmax,
  // each going round the face.
  return Lumo<float>(8, 3, 1, 1,
                     {b.xmin, b.xmax, b.xmax, b.xmin, b.xmin, b.xmax, b.xmax, b.xmin,   // x
                      b.ymin, b.ymin, b.ymax, b.ymax, b.ymin, b.ymin, b.ymax, b.ymax,   // y
                      b.zmin, b.zmin, b.zmin, b.zmin, b.zmax, b.zmax, b.zmax, b.zmax});  // z
}

float inverse_extent(const bounds &b) {
  const float extent = b.extent();
  return extent > 0 ? 0.33333334f / extent : 0;
}

pose_state start_pose(const bool center_object, const bounds &b, const float inverse_extent,
                      const unsigned int width, const unsigned int height, const float *const pose_values) {
  pose_state p;
  if (center_object) {
    // The largest extent becomes two thirds of the smaller side: extent 10 in 300 x 200 gives a
    // scale of 13.33, thus 133 pixels. The last column moves the centre to the origin: x from 2 to
    // 6 at scale 10 is shifted by -40.
    const float fit = inverse_extent > 0 ? 2 * std::min(width, height) * inverse_extent : 1;
    p.pose.assign(4, 3, 1, 1, {fit, 0.0f, 0.0f, (b.xmin + b.xmax) * 0.5f * (-fit),  //
                               0.0f, fit, 0.0f, (b.ymin + b.ymax) * 0.5f * (-fit),  //
                               0.0f, 0.0f, fit, (b.zmin + b.zmax) * 0.5f * (-fit)});
  } else {
    p.pose.assign(4, 3, 1, 1, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f});
  }
  if (pose_values) {
    Lumo<float> given(4, 4, 1, 1, 0.0f), own(4, 4, 1, 1, 0.0f);
    std::copy(pose_values, pose_values + 12, given.data());
    std::copy(p.pose.data(), p.pose.data() + 12, own.data());
    // With the last row 0 0 0 1 both matrices can be multiplied as 4 x 4. The caller's matrix
    // stands on the left, so it acts after the fitting.
    given(3, 3) = own(3, 3) = 1;
    (given * own).get_rows(0, 2).move_to(p.pose);
    p.offset_x = pose_values[12], p.offset_y = pose_values[13], p.offset_z = pose_values[14];
    p.sprite_zoom = pose_values[15];
  }
  return p;
}

void write_pose(const pose_state &p, float *const pose_values) {
  std::copy(p.pose.data(), p.pose.data() + 12, pose_values);
  pose_values[12] = p.offset_x, pose_values[13] = p.offset_y, pose_values[14] = p.offset_z;
  pose_values[15] = p.sprite_zoom;
}

void trackball(pose_state &p, const int anchor_x, const int anchor_y, const int current_x, const int current_y,
               const unsigned int width, const unsigned int height) {
  // Both positions are lifted onto a ball of radius R around the picture centre; their cross
  // product is the axis and its length over R2 the sine of the angle. In a 200 x 200 window R is
  // 90, and dragging from the centre 45 pixels sideways gives 4050 / 8100 = 0.5, a turn of 30
  // degrees. The rotation multiplies from the left, so it turns the shift column as well.
  const float R = 0.45f * std::min(width, height), R2 = R * R;
  const int hw = (int)width / 2, hh = (int)height / 2;
  float ua = (float)(anchor_x - hw), va = (float)(anchor_y - hh), uc = (float)(current_x - hw),
        vc = (float)(current_y - hh);
  // Points beyond the ball's rim are brought onto it.
  const auto on_ball = [R, R2](float &u, float &v) {
    const float d = std::sqrt(u * u + v * v);
    if (d > R) u = u * R / d, v = v * R / d;
    return std::sqrt(std::max(0.0f, R2 - u * u - v * v));
  };
  const float wa = on_ball(ua, va), wc = on_ball(uc, vc);
  const float ax = va * wc - vc * wa, ay = wa * uc - wc * ua, az = uc * va - vc * ua;
  const float norm = std::sqrt(ax * ax + ay * ay + az * az);
  // Rounding can push the sine a hair above 1, where asin has no value.
  const float angle = (float)(std::asin(std::min(1.0f, norm / R2)) * 180 * 0.3183098861837907);
  (Lumo<float>::rotation_matrix(ax, ay, az, -angle) * p.pose).move_to(p.pose);
}

void zoom(pose_state &p, const float amount, const float rate, const float focale) {
  if (focale > 0) {
    p.offset_z -= amount * (rate * focale);
  } else {
    // The exponential makes opposite steps cancel: 1 at rate 0.05 enlarges by 1.051, -1 divides by
    // the same factor. The whole matrix is scaled, its shift included.
    const float s = std::exp(amount * rate);
    p.pose *= s;
    p.sprite_zoom *= s;
  }
}

void select_render_type(const int k, int &still_render_type, int &motion_render_type) {
  // This reads the old still type, so it must come before the assignment below.
  motion_render_type = still_render_type == k && motion_render_type != k ? k : -1;
  still_render_type = k;
}

LumoList<unsigned int> flipped(const LumoList<unsigned int> &primitives) {
  LumoList<unsigned int> result(primitives);
  for (Lumo<unsigned int> &primitive : result) {
    unsigned int *const v = primitive.data();
    switch (primitive.size()) {
      case 2: std::swap(v[0], v[1]); break;
      case 3: std::swap(v[0], v[1]); break;
      // From here on the indices are followed by pairs of texture coordinates, one pair per
      // vertex, and each pair has to move with its vertex: here 3, 4 and 5, 6 belong to the first
      // two vertices.
      case 4: std::swap(v[0], v[1]), std::swap(v[2], v[3]); break;
      case 6: std::swap(v[0], v[1]), std::swap(v[2], v[4]), std::swap(v[3], v[5]); break;
      case 9: std::swap(v[0], v[1]), std::swap(v[3], v[5]), std::swap(v[4], v[6]); break;
      case 12:
        std::swap(v[0], v[1]), std::swap(v[2], v[3]);
        std::swap(v[4], v[6]), std::swap(v[5], v[7]), std::swap(v[8], v[10]), std::swap(v[9], v[11]);
        break;
      default: break;
    }
  }
  return result;
}

Lumo<float> trihedron_points(const Lumo<float> &pose, float opacities[3]) {
  // Column 0 is the origin, 1 to 3 are the ends of the axes and 4 to 6 the places of their labels.
  static const float points[3][7] = {{0, 20, 0, 0, 22, -6, -6}, {0, 0, 20, 0, -6, 22, -6}, {0, 0, 0, 20, 0, 0, 22}};
  // The length of the first matrix column is the zoom, divided out to keep the trihedron's size
  // constant. The small term prevents a division by zero.
  const float n = 1e-8f + std::sqrt(pose(0, 0) * pose(0, 0) + pose(0, 1) * pose(0, 1) + pose(0, 2) * pose(0, 2));
  Lumo<float> mapped(7, 3, 1, 1);
  for (int k = 0; k < 7; ++k)
    for (int r = 0; r < 3; ++r)
      mapped(k, r) = (pose(0, r) * points[0][k] + pose(1, r) * points[1][k] + pose(2, r) * points[2][k]) / n;
  for (int k = 1; k <= 3; ++k) opacities[k - 1] = mapped(k, 2) > 0 ? 0.5f : 1.0f;
  return mapped;
}

}  // namespace object3d_view
}  // namespace lumo
}  // namespace lumo_library
