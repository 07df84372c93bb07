// The selection viewer's 3D corner view of a volume: the three slices, the bounding box and the
// selection rendered under a pose that the mouse turns like a trackball.
#pragma once

#include "lumo/core/image.h"
#include "lumo/core/list.h"

namespace lumo_library {
namespace viewer {

// The slices and the box, and the selection drawn over them; emptied with the base picture.
struct view3d_object {
  Lumo<float> vertices;
  LumoList<unsigned int> primitives, selection_primitives;
  LumoList<unsigned char> colors, selection_colors;
  Lumo<float> opacities, selection_opacities;
  bool is_empty() const { return vertices.is_empty(); }
  void clear();
};

// What the view shows of the selection under way.
struct view3d_selection {
  unsigned int phase, feature;
  int X0, Y0, Z0, X1, Y1, Z1;
};

// Where the corner begins in a base picture of pw x ph for a volume of w x h x d.
void view3d_origin(unsigned int w, unsigned int h, unsigned int d, unsigned int pw, unsigned int ph, int &x3,
                   int &y3);

// Renders the view into base's corner (built with object when that is empty) and keeps it in view.
// An empty pose becomes the identity.
template<typename T>
void draw_view3d(Lumo<unsigned char> &base, Lumo<unsigned char> &view, view3d_object &object, Lumo<float> &pose,
                 const Lumo<T> &img, const view3d_selection &selection);

// The axis and angle (degrees) by which a drag from (x0, y0) to (x1, y1) turns a view of vw x vh.
struct trackball_turn {
  float x, y, z, angle;
};
trackball_turn trackball(int x0, int y0, int x1, int y1, int vw, int vh);

// Applies a drag to the pose: the rotation before the pose's 3 x 3 part, the shift kept.
void turn_pose(Lumo<float> &pose, const trackball_turn &turn);

}  // namespace viewer
}  // namespace lumo_library
