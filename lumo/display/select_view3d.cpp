// The selection viewer's 3D corner view: object, pose, rendering and the trackball.
#include "lumo/display/select_view3d.h"

#include <algorithm>
#include <cmath>

#include "lumo/lumo.h"

namespace lumo_library {
namespace viewer {

// Renders a volume's slices, bounding box and selection into the lower right corner of a base
// picture, and turns mouse drags into rotations of that view. draw_view3d builds the object only
// while its vertices are empty and reuses it afterwards, so clear() has to run whenever the
// volume, the selection or the view size changes. The pose is kept apart from the object and
// survives clear(). A drag passes through trackball, which yields an axis and angle, then
// turn_pose, and shows at the next draw_view3d.
void view3d_object::clear() {
  vertices.assign();
  primitives.assign();
  selection_primitives.assign();
  colors.assign();
  selection_colors.assign();
  opacities.assign();
  selection_opacities.assign();
}

void view3d_origin(unsigned int w, unsigned int h, unsigned int d, unsigned int pw, unsigned int ph, int &x3,
                   int &y3) {
  // The corner starts at the first window column past the XY view: w = 100, d = 50 and pw = 400
  // give ceil(266.67) = 267. The upper bound leaves the view at least one pixel.
  x3 = std::min((int)std::ceil((double)w * pw / (w + d)), (int)pw - 1);
  y3 = std::min((int)std::ceil((double)h * ph / (h + d)), (int)ph - 1);
}

namespace {

const unsigned char white[3] = {255, 255, 255};

void add_segments(LumoList<unsigned int> &primitives, LumoList<unsigned char> &colors, const unsigned int (*edges)[2],
                  unsigned int count) {
  for (unsigned int e = 0; e < count; ++e) {
    // A segment is a column of two vertex indices. Its colour is inserted in the same pass,
    // because the two lists are matched by position.
    primitives.insert(Lumo<unsigned int>(1, 2, 1, 1, 0u));
    Lumo<unsigned int> &p = primitives[primitives.size() - 1];
    p(0, 0) = edges[e][0];
    p(0, 1) = edges[e][1];
    colors.insert(Lumo<unsigned char>(white, 1, 1, 1, 3));
  }
}

// The corners of a box in the order of its edges below.
void append_box(Lumo<float> &vertices, unsigned int first, float x0, float y0, float z0, float x1, float y1, float z1) {
  // Corners 0 to 3 go round the z0 face and 4 to 7 round the z1 face in the same order, so corner
  // k + 4 faces corner k; box_edges depends on this.
  const float corners[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                               {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  for (unsigned int k = 0; k < 8; ++k)
    for (unsigned int a = 0; a < 3; ++a) vertices(first + k, a) = corners[k][a];
}

void box_edges(unsigned int first, unsigned int (&edges)[12][2]) {
  const unsigned int base[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                    {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (unsigned int e = 0; e < 12; ++e) edges[e][0] = first + base[e][0], edges[e][1] = first + base[e][1];
}

template<typename T>
void build_object(view3d_object &o, const Lumo<T> &img, const view3d_selection &s, unsigned int view_w,
                  unsigned int view_h) {
  const unsigned int w = img._width, h = img._height, d = img._depth;
  const bool is_ongoing = s.phase != 0;
  // The slices follow the moving end of a selection under way; in phase 0 they pass through the
  // first point.
  const int X = is_ongoing ? s.X1 : s.X0, Y = is_ongoing ? s.Y1 : s.Y0, Z = is_ongoing ? s.Z1 : s.Z0;
  // Has to run before add_segments, since the slices own vertices 0 to 11 and the first three
  // primitives.
  const Lumo<float> slices = img.get_projections3d(o.primitives, o.colors, (unsigned int)X, (unsigned int)Y,
                                                   (unsigned int)Z, true);
  const bool is_box = is_ongoing && s.feature == 2;
  // Vertices 12 to 19 are the volume's box and those from 20 on the selection: 8 corners for a
  // box, 2 ends otherwise. A box selection thus makes 28.
  const unsigned int count = 20 + (is_ongoing ? (is_box ? 8 : 2) : 0);
  o.vertices.assign(count, 3);
  for (unsigned int a = 0; a < 3; ++a)
    for (unsigned int k = 0; k < 12; ++k) o.vertices(k, a) = slices(k, a);
  append_box(o.vertices, 12, 0, 0, 0, (float)w - 1, (float)h - 1, (float)d - 1);
  unsigned int edges[12][2];
  box_edges(12, edges);
  add_segments(o.primitives, o.colors, edges, 12);
  // Sized only now, when the slices and the 12 edges are all in the list, so that each primitive
  // has an opacity.
  o.opacities.assign(o.primitives.size(), 1, 1, 1, 0.5f);
  if (!is_ongoing) {
    for (unsigned int p = 0; p < 3; ++p) o.opacities(p) = 0.8f;
  } else if (is_box) {
    append_box(o.vertices, 20, (float)s.X0, (float)s.Y0, (float)s.Z0, (float)s.X1, (float)s.Y1, (float)s.Z1);
    box_edges(20, edges);
    add_segments(o.selection_primitives, o.selection_colors, edges, 12);
  } else {
    const float ends[2][3] = {{(float)s.X0, (float)s.Y0, (float)s.Z0}, {(float)s.X1, (float)s.Y1, (float)s.Z1}};
    for (unsigned int k = 0; k < 2; ++k)
      for (unsigned int a = 0; a < 3; ++a) o.vertices(20 + k, a) = ends[k][a];
    const unsigned int segment[1][2] = {{20, 21}};
    add_segments(o.selection_primitives, o.selection_colors, segment, 1);
  }
  if (is_ongoing) o.selection_opacities.assign(o.selection_primitives.size(), 1, 1, 1, 0.8f);
  // Centred first, while the coordinates are still voxels: with w = 101, x from 0 to 100 becomes
  // -50 to 50. The pose then turns the volume about its middle. The last factor depends on the
  // view size, which is fixed into the vertices until the next rebuild.
  o.vertices.shift_object3d(-((float)w - 1) / 2, -((float)h - 1) / 2, -((float)d - 1) / 2);
  o.vertices.resize_object3d();
  o.vertices *= 0.75f * (float)std::min(view_w, view_h);
}

}  // namespace

template<typename T>
void draw_view3d(Lumo<unsigned char> &base, Lumo<unsigned char> &view, view3d_object &object, Lumo<float> &pose,
                 const Lumo<T> &img, const view3d_selection &selection) {
  int x3, y3;
  view3d_origin(img._width, img._height, img._depth, base._width, base._height, x3, y3);
  const unsigned char ramp[2] = {64, 128};
  // Two grey rows stretched to the corner's size give the backdrop. Remaking the view on each call
  // also wipes the previous rendering, and its size is needed by build_object below.
  view = Lumo<unsigned char>(ramp, 1, 2, 1, 1)
             .get_resize((int)base._width - x3, (int)base._height - y3, 1, (int)base._spectrum, 3);
  if (object.is_empty()) build_object(object, img, selection, view._width, view._height);
  if (pose.is_empty()) {
    // Four columns by three rows: columns 0 to 2 hold the rotation, column 3 the shift.
    pose.assign(4, 3, 1, 1, 0.0f);
    pose(0, 0) = pose(1, 1) = pose(2, 2) = 1;
  }
  const Lumo<float> rotation = pose.get_crop(0, 0, 2, 2);
  // Each vertex is a column of the matrix, so one product turns them all; the stored vertices stay
  // unturned and rounding does not build up in them.
  const Lumo<float> turned = rotation * object.vertices;
  Lumo<float> zbuffer(view._width, view._height, 1, 1, 0.0f);
  const float X = pose(3, 0) + 0.5f * view._width, Y = pose(3, 1) + 0.5f * view._height, Z = pose(3, 2);
  if (!object.selection_primitives.is_empty())
    view._draw_object3d(nullptr, zbuffer, X, Y, Z, turned, object.selection_primitives, object.selection_colors,
                        object.selection_opacities, 2, true, 500, 0, 0, 0, 0, 0, 1);
  view._draw_object3d(nullptr, zbuffer, X, Y, Z, turned, object.primitives, object.colors, object.opacities, 2, true,
                      500, 0, 0, 0, 0, 0, 1);
  base.draw_image(x3, y3, 0, 0, view);
}

trackball_turn trackball(int x0, int y0, int x1, int y1, int vw, int vh) {
  const float R = 0.45f * (float)std::min(vw, vh), R2 = R * R;
  float a[2] = {(float)(x0 - vw / 2), (float)(x1 - vw / 2)}, b[2] = {(float)(y0 - vh / 2), (float)(y1 - vh / 2)};
  float t[2];
  for (int k = 0; k < 2; ++k) {
    const float n = std::sqrt(a[k] * a[k] + b[k] * b[k]);
    // A point outside the ball is pulled back to its rim, where its height t is 0. n is above R
    // here, so the division cannot be by zero.
    if (n > R) a[k] *= R / n, b[k] *= R / n;
    // Rounding can leave a rim point slightly below zero, which the square root would turn into
    // NaN.
    t[k] = std::sqrt(std::max(0.0f, R2 - a[k] * a[k] - b[k] * b[k]));
  }
  trackball_turn turn;
  turn.x = b[0] * t[1] - t[0] * b[1];
  turn.y = t[0] * a[1] - a[0] * t[1];
  turn.z = b[0] * a[1] - a[0] * b[1];
  const float n = std::sqrt(turn.x * turn.x + turn.y * turn.y + turn.z * turn.z);
  // Both points lie at distance R, so n / R2 is the sine of the angle between them: a drag from
  // the centre to half the radius gives asin(0.5), 30 degrees. The bound of 1 absorbs rounding,
  // and an empty view yields 0.
  turn.angle = R2 > 0 ? (float)(std::asin(std::min(1.0f, n / R2)) * 180 / 3.14159265358979323846) : 0;
  return turn;
}

void turn_pose(Lumo<float> &pose, const trackball_turn &turn) {
  // The product is complete before the loop overwrites the pose it was read from. The pose must
  // already be filled, as draw_view3d leaves it.
  const Lumo<float> rotation = Lumo<float>::rotation_matrix(turn.x, turn.y, turn.z, -turn.angle) * pose.get_crop(0, 0, 2, 2);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) pose(c, r) = rotation(c, r);
}

// Only float and double volumes are instantiated.
template void draw_view3d(Lumo<unsigned char> &, Lumo<unsigned char> &, view3d_object &, Lumo<float> &,
                          const Lumo<float> &, const view3d_selection &);
template void draw_view3d(Lumo<unsigned char> &, Lumo<unsigned char> &, view3d_object &, Lumo<float> &,
                          const Lumo<double> &, const view3d_selection &);

}  // namespace viewer
}  // namespace lumo_library
