// The selection viewer's overlays: voxel extents in the window, cross-hair, voxel outline,
// feature shapes, and the status line's side and text.
#pragma once

#include "lumo/core/image.h"

namespace lumo_library {
namespace viewer {

// What one redraw of the selection viewer shows over its base picture. Sizes in voxels (w, h, d),
// the window's image area (ww, wh); the mouse position X, Y, Z in voxels, P0 and P1.
struct select_scene {
  unsigned int w = 1, h = 1, d = 1;
  unsigned int ww = 1, wh = 1;
  float X = -1, Y = -1, Z = -1;
  int X0 = 0, Y0 = 0, Z0 = 0, X1 = -1, Y1 = -1, Z1 = -1;
  unsigned int phase = 0, start_view = 0, area = 0;
  unsigned int feature = 0;
  bool show_z = false;
  int offset_x = 0, offset_y = 0, offset_z = 0;

  unsigned int depth_room() const { return d > 1 ? d : 0; }
};

// The window columns (rows) that show picture column i of N picture columns stretched to n.
struct extent {
  int first, last, mid;
};
extent window_extent(int i, unsigned int n, unsigned int N);

// The cross-hair, the outline of the voxel under the mouse (or P1 once a selection is drawn) and
// the feature being selected, on picture (the window's size).
void draw_select_overlays(Lumo<unsigned char> &picture, const select_scene &scene, bool is_axes);

// The status line moves to the bottom while the mouse is in the top 13 rows, back to the top in
// the bottom 13 rows, and stays otherwise.
bool status_at_bottom(bool is_bottom, int mouse_y, unsigned int picture_height);

// The status line: the point and its values, or the segment, box or ellipse being selected.
template<typename T>
void select_status_text(char (&text)[1024], const Lumo<T> &img, const select_scene &scene);

}  // namespace viewer
}  // namespace lumo_library
