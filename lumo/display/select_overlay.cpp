// The selection viewer's overlays and status line, drawn on a copy of its base picture.
#include "lumo/display/select_overlay.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "lumo/lumo.h"

namespace lumo_library {
namespace viewer {

namespace {

// Paints selection feedback onto a window-sized picture and composes the matching status text,
// both from a select_scene that is only read. The drawing side turns voxel indices into window
// pixels through window_extent and hands these to small shape helpers. With depth, the picture
// holds the XY view at the top left, a ZY view from column w and an XZ view from row h, so shapes
// are repeated in the side views. The text side works in voxels instead and adds the scene's
// offsets to the coordinates it prints.
const unsigned char foreground_color[3] = {255, 255, 255};
const unsigned char background_color[3] = {0, 0, 0};

// Draws each line twice, white then black dashes, so it shows on any picture.
void draw_dashed_line(Lumo<unsigned char> &picture, int x0, int y0, int x1, int y1) {
  // The two patterns are bitwise complements, so the black dashes fill the gaps that the white
  // ones leave; change one and the other must follow.
  picture.draw_line(x0, y0, x1, y1, foreground_color, 0.7f, 0xFF00FF00U, true);
  picture.draw_line(x0, y0, x1, y1, background_color, 0.7f, 0x00FF00FFU, true);
}

void draw_hatched_arrow(Lumo<unsigned char> &picture, int x0, int y0, int x1, int y1, float opacity) {
  picture.draw_arrow(x0, y0, x1, y1, background_color, opacity, 30, 5, 0x55555555U);
  picture.draw_arrow(x0, y0, x1, y1, foreground_color, opacity, 30, 5, 0xAAAAAAAAU);
}

void draw_box(Lumo<unsigned char> &picture, const extent &a0, const extent &a1, const extent &b0, const extent &b1,
              int arrow_x0, int arrow_y0, int arrow_x1, int arrow_y1) {
  // A selection can be dragged in any direction, so the outermost edges of both end voxels are
  // taken and the box covers each of them in full.
  const int x0 = std::min(a0.first, a1.first), x1 = std::max(a0.last, a1.last);
  const int y0 = std::min(b0.first, b1.first), y1 = std::max(b0.last, b1.last);
  picture.draw_rectangle(x0, y0, x1, y1, background_color, 0.2f);
  picture.draw_rectangle(x0, y0, x1, y1, background_color, 0.9f, 0x55555555U);
  picture.draw_rectangle(x0, y0, x1, y1, foreground_color, 0.9f, 0xAAAAAAAAU);
  draw_hatched_arrow(picture, arrow_x0, arrow_y0, arrow_x1, arrow_y1, 0.5f);
}

void draw_ellipse(Lumo<unsigned char> &picture, int cx, int cy, int ex, int ey) {
  // The first point is the centre and the second sets the radii, so the shape reaches as far on
  // the opposite side of the centre as it does towards the mouse.
  const float rx = (float)std::abs(ex - cx), ry = (float)std::abs(ey - cy);
  picture._draw_ellipse(cx, cy, rx, ry, 0, background_color, 0.2f, 0U);
  picture._draw_ellipse(cx, cy, rx, ry, 0, foreground_color, 0.9f, ~0U);
  picture.draw_point(cx, cy, 0, foreground_color, 0.9f);
}

// A voxel covering at least 5 x 5 window pixels gets a tinted, hatched outline.
void draw_voxel_outline(Lumo<unsigned char> &picture, const extent &ex, const extent &ey,
                        const unsigned char *fill_color) {
  // last is inclusive, so a difference of 4 means 5 pixels.
  if (ex.last - ex.first < 4 || ey.last - ey.first < 4) return;
  picture.draw_rectangle(ex.first, ey.first, ex.last, ey.last, fill_color, 0.2f);
  picture.draw_rectangle(ex.first, ey.first, ex.last, ey.last, foreground_color, 1.0f, 0xAAAAAAAAU);
  picture.draw_rectangle(ex.first, ey.first, ex.last, ey.last, background_color, 1.0f, 0x55555555U);
}

// Rounded to a tenth, as the status line shows lengths and angles.
double tenth(double v) { return lumo::round(v, 0.1, 0); }

// Distance between voxel indices, not a count of voxels: X0 = 2 and X1 = 5 on one row give 3,
// where the box's size gives 4.
double segment_length(const select_scene &s) {
  const double dx = s.X0 - s.X1, dy = s.Y0 - s.Y1, dz = s.Z0 - s.Z1;
  return tenth(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Degrees in [0, 360); y grows downwards, so the angle turns clockwise on screen.
double segment_angle(const select_scene &s) {
  // atan2 gives negative angles for the upper half of the screen; straight up is -90 and becomes
  // 270. Two equal points give 0.
  double angle = std::atan2((double)(s.Y1 - s.Y0), (double)(s.X1 - s.X0)) * 180 / 3.14159265358979323846;
  if (angle < 0) angle += 360;
  return tenth(angle);
}

}  // namespace

// Finds the window columns t for which t * N / n truncates to i. Each end is estimated by the
// forward scaling, then mapped back and moved on by one if it lands in the wrong picture column.
// With n = 10, N = 3 and i = 1, t = 3 maps back to 0, so first is 4; t1 = 5 has its successor 6
// still mapping to 1, so last is 6 and mid is 5.
extent window_extent(int i, unsigned int n, unsigned int N) {
  const float fn = (float)n, fN = (float)N;
  const int t = (int)((float)i * fn / fN);
  const int first = (int)((float)t * fN / fn) != i ? t + 1 : t;
  const int t1 = (int)((float)(i + 1) * fn / fN - 1);
  const int last = (int)((float)(t1 + 1) * fN / fn) != i + 1 ? t1 + 1 : t1;
  return {first, last, (first + last) / 2};
}

void draw_select_overlays(Lumo<unsigned char> &picture, const select_scene &s, bool is_axes) {
  // D is 0 for a flat image; W and H are then just its own size, and the side view branches are
  // skipped.
  const unsigned int D = s.depth_room(), W = s.w + D, H = s.h + D;
  const auto ex = [&](int i) { return window_extent(i, s.ww, W); };
  const auto ey = [&](int i) { return window_extent(i, s.wh, H); };
  const int pw = picture.width(), ph = picture.height();

  if (is_axes) {
    // The mouse position is scaled as a float, so a fractional part moves the line within an
    // enlarged voxel instead of snapping it to the voxel's edge.
    const int row = (int)(s.Y * (float)s.wh / (float)H), column = (int)(s.X * (float)s.ww / (float)W);
    draw_dashed_line(picture, 0, row, pw - 1, row);
    draw_dashed_line(picture, column, 0, column, ph - 1);
    if (D) {
      // Z is a column in the right view and a row in the lower one. Both extra lines stop at the
      // end of the XY view, which keeps them out of the bottom right corner where the 3D view is
      // drawn.
      const int zcolumn = (int)((s.Z + (float)s.w) * (float)s.ww / (float)W);
      const int zrow = (int)((s.Z + (float)s.h) * (float)s.wh / (float)H);
      draw_dashed_line(picture, zcolumn, 0, zcolumn, ey((int)s.h - 1).last);
      draw_dashed_line(picture, 0, zrow, ex((int)s.w - 1).last, zrow);
    }
  }

  // The voxel outlined: the selection's end once it is drawn, else the one under the mouse.
  const bool is_end = s.phase >= 2;
  const int vx = is_end ? s.X1 : (int)s.X, vy = is_end ? s.Y1 : (int)s.Y, vz = is_end ? s.Z1 : (int)s.Z;
  draw_voxel_outline(picture, ex(vx), ey(vy), foreground_color);
  if (D) {
    draw_voxel_outline(picture, ex((int)s.w + vz), ey(vy), background_color);
    draw_voxel_outline(picture, ex(vx), ey((int)s.h + vz), background_color);
  }

  // In phase 1 the shape appears only while area equals start_view; from phase 2 on it is drawn
  // whatever the area.
  if (!s.phase || (s.phase == 1 && s.area != s.start_view)) return;
  const extent x0 = ex(s.X0), x1 = ex(s.X1), y0 = ey(s.Y0), y1 = ey(s.Y1);
  switch (s.feature) {
    case 2: {
      draw_box(picture, x0, x1, y0, y1, x0.mid, y0.mid, x1.mid, y1.mid);
      if (D) {
        // Adding w turns a depth into a picture column and adding h turns it into a row: with w =
        // 100, Z0 = 7 is column 107.
        const extent zx0 = ex((int)s.w + s.Z0), zx1 = ex((int)s.w + s.Z1);
        const extent zy0 = ey((int)s.h + s.Z0), zy1 = ey((int)s.h + s.Z1);
        draw_box(picture, zx0, zx1, y0, y1, zx0.mid, y0.mid, zx1.mid, y1.mid);
        draw_box(picture, x0, x1, zy0, zy1, x0.first, zy0.first, x1.last, zy1.last);
      }
    } break;
    case 1: {
      draw_hatched_arrow(picture, x0.mid, y0.mid, x1.mid, y1.mid, 0.9f);
      if (D) {
        draw_hatched_arrow(picture, ex((int)s.w + s.Z0).mid, y0.mid, ex((int)s.w + s.Z1).mid, y1.mid, 0.9f);
        draw_hatched_arrow(picture, x0.mid, ey((int)s.h + s.Z0).mid, x1.mid, ey((int)s.h + s.Z1).mid, 0.9f);
      }
    } break;
    case 3: {
      draw_ellipse(picture, x0.mid, y0.mid, x1.mid, y1.mid);
      if (D) {
        draw_ellipse(picture, ex((int)s.w + s.Z0).mid, y0.mid, ex((int)s.w + s.Z1).mid, y1.mid);
        draw_ellipse(picture, x0.mid, ey((int)s.h + s.Z0).mid, x1.mid, ey((int)s.h + s.Z1).mid);
      }
    } break;
    default: break;
  }
}

bool status_at_bottom(bool is_bottom, int mouse_y, unsigned int picture_height) {
  // The top band is tested first and wins where the two overlap, in pictures under 26 rows: at
  // height 20, mouse_y = 8 gives true.
  if (mouse_y >= 0 && mouse_y <= 12) return true;
  if (mouse_y >= (int)picture_height - 13) return false;
  return is_bottom;
}

template<typename T>
void select_status_text(char (&text)[1024], const Lumo<T> &img, const select_scene &s) {
  const bool is_3d = s.d > 1 || s.show_z;
  // The offsets are for the printed coordinates alone; the pixel lookup below needs the plain x,
  // y, z.
  const int ox = s.offset_x, oy = s.offset_y, oz = s.offset_z;
  if (!s.feature || !s.phase) {
    const int x = (int)s.X, y = (int)s.Y, z = (int)s.Z;
    if (is_3d) std::snprintf(text, sizeof text, " Point (%d,%d,%d) = [ ", x + ox, y + oy, z + oz);
    else std::snprintf(text, sizeof text, " Point (%d,%d) = [ ", x + ox, y + oy);
    const bool is_inside = !img.is_empty() && x >= 0 && y >= 0 && z >= 0 && x < img.width() && y < img.height() &&
                           z < img.depth();
    // Outside the image no channel is read and the brackets stay empty.
    const int s_count = is_inside ? img.spectrum() : 0;
    // One pass adds at most 6 + 23 characters, so stopping at 512 leaves the unchecked strcat
    // calls ample room in the 1024 bytes.
    for (int c = 0; c < s_count && std::strlen(text) < 512; ++c) {
      // Long spectra show their first and last 8 values: with 20 channels, 0 to 7 are followed by
      // 12 to 19. The jump always goes forward, as s_count - 8 is above 8 here.
      if (s_count > 16 && c == 8) {
        std::strcat(text, " (...)");
        c = s_count - 8;
      }
      char value[24];
      std::snprintf(value, sizeof value, "%g ", (double)img(x, y, z, c));
      std::strcat(text, value);
    }
    std::strcat(text, "] ");
    return;
  }
  const int X0 = s.X0 + ox, Y0 = s.Y0 + oy, Z0 = s.Z0 + oz, X1 = s.X1 + ox, Y1 = s.Y1 + oy, Z1 = s.Z1 + oz;
  // In an image one voxel wide or high the direction carries no information, so the angle is left
  // out.
  const bool has_angle = s.w > 1 && s.h > 1;
  switch (s.feature) {
    case 1: {
      const double length = segment_length(s);
      // The degree sign is written as a single Latin-1 byte, not UTF-8. The space after the escape
      // also ends it; a hex digit there would be read as part of it.
      if (is_3d)
        std::snprintf(text, sizeof text, " Vect (%d,%d,%d)-(%d,%d,%d), Length = %g ", X0, Y0, Z0, X1, Y1, Z1, length);
      else if (has_angle)
        std::snprintf(text, sizeof text, " Vect (%d,%d)-(%d,%d), Length = %g, Angle = %g\xB0 ", X0, Y0, X1, Y1, length,
                      segment_angle(s));
      else std::snprintf(text, sizeof text, " Vect (%d,%d)-(%d,%d), Length = %g ", X0, Y0, X1, Y1, length);
    } break;
    case 2: {
      // The corners are printed sorted, but length and angle come from the unsorted points, so the
      // angle still tells which way the box was dragged.
      const int ax = std::min(X0, X1), ay = std::min(Y0, Y1), az = std::min(Z0, Z1);
      const int bx = std::max(X0, X1), by = std::max(Y0, Y1), bz = std::max(Z0, Z1);
      // Both end voxels count, so a box that starts and ends on one voxel has size 1.
      const int sx = std::abs(s.X0 - s.X1) + 1, sy = std::abs(s.Y0 - s.Y1) + 1, sz = std::abs(s.Z0 - s.Z1) + 1;
      const double length = segment_length(s);
      if (is_3d)
        std::snprintf(text, sizeof text, " Box (%d,%d,%d)-(%d,%d,%d), Size = (%d,%d,%d), Length = %g ", ax, ay, az, bx,
                      by, bz, sx, sy, sz, length);
      else if (has_angle)
        std::snprintf(text, sizeof text, " Box (%d,%d)-(%d,%d), Size = (%d,%d), Length = %g, Angle = %g\xB0 ", ax, ay,
                      bx, by, sx, sy, length, segment_angle(s));
      else
        std::snprintf(text, sizeof text, " Box (%d,%d)-(%d,%d), Size = (%d,%d), Length = %g ", ax, ay, bx, by, sx, sy,
                      length);
    } break;
    default: {
      // Any feature other than 1 and 2 ends here. The points are not sorted, because the first is
      // the centre.
      const int rx = std::abs(s.X0 - s.X1) + 1, ry = std::abs(s.Y0 - s.Y1) + 1, rz = std::abs(s.Z0 - s.Z1) + 1;
      if (is_3d)
        std::snprintf(text, sizeof text, " Ellipse (%d,%d,%d)-(%d,%d,%d), Radii = (%d,%d,%d) ", X0, Y0, Z0, X1, Y1, Z1,
                      rx, ry, rz);
      else std::snprintf(text, sizeof text, " Ellipse (%d,%d)-(%d,%d), Radii = (%d,%d) ", X0, Y0, X1, Y1, rx, ry);
    } break;
  }
}

// The template is defined in this source file, so a further pixel type needs its own line here to
// link.
template void select_status_text(char (&)[1024], const Lumo<float> &, const select_scene &);
template void select_status_text(char (&)[1024], const Lumo<double> &, const select_scene &);

}  // namespace viewer
}  // namespace lumo_library
