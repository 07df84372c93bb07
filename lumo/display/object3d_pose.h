// The 3D object viewer's pose arithmetic, scene bounds, render-mode keys and flipped primitives
// (internal to the 3D object viewer).
#pragma once

#include "lumo/core/image.h"

namespace lumo_library {
namespace lumo {
namespace object3d_view {

// The pose of the object: a 3 x 4 matrix (width 4, height 3) from object to view coordinates,
// the shift of its view origin from the picture centre, its depth offset and the sprite zoom.
struct pose_state {
  Lumo<float> pose;
  float offset_x = 0, offset_y = 0, offset_z = 0, sprite_zoom = 1;
};

// The smallest and largest coordinates of the vertices (all 0 without vertices).
struct bounds {
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
  float extent() const;
};
bounds bounds_of(const Lumo<float> &vertices);

// The eight corners of the bounding box as a vertex image (8 x 3).
Lumo<float> box_corners(const bounds &b);

// 0.33333334 / extent, once per call; 0 for an object without extent.
float inverse_extent(const bounds &b);

// The start pose: the object fitted and centred in a width x height image area (center_object)
// or untouched, then composed with the caller's pose matrix of 16 values (or none), whose last
// four values give the offsets and the sprite zoom.
pose_state start_pose(bool center_object, const bounds &b, float inverse_extent, unsigned int width,
                      unsigned int height, const float *pose_values);

// Writes the pose, the offsets and the sprite zoom into 16 values.
void write_pose(const pose_state &p, float *pose_values);

// The pose turned as by a virtual trackball dragged from the anchor to the current position.
void trackball(pose_state &p, int anchor_x, int anchor_y, int current_x, int current_y, unsigned int width,
               unsigned int height);

// Zooming by an amount at a rate (the right button: the rise of the mouse at 0.0025; the wheel:
// its steps at 0.05): nearer by amount * rate * focale in depth when focale > 0, else larger by
// the factor exp(amount * rate).
void zoom(pose_state &p, float amount, float rate, float focale);

// The render-mode key of type k: k becomes the still type; the motion type becomes k on the
// second press, and the bounding box again on the third.
void select_render_type(int k, int &still_render_type, int &motion_render_type);

// The primitives with their orientation reversed (points and spheres unchanged).
LumoList<unsigned int> flipped(const LumoList<unsigned int> &primitives);

// The points of the axes trihedron turned by the pose's rotation alone (7 x 3), and the opacity
// of each axis: 0.5 when its end points away from the viewer.
Lumo<float> trihedron_points(const Lumo<float> &pose, float opacities[3]);

}  // namespace object3d_view
}  // namespace lumo
}  // namespace lumo_library
