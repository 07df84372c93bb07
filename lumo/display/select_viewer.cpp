// The selection viewer Lumo<T>::_select: navigation and point, segment, box and ellipse
// selection on an image or a volume, and the select members built on it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lumo/display/display.h"
#include "lumo/display/select_overlay.h"
#include "lumo/display/select_view3d.h"
#include "lumo/display/viewer_keys.h"
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

// The pictures of an image larger than the screen come from a copy reduced along all axes by one
// factor, so its layout keeps the proportions of the image's own.
struct reduced_view {
  // Stays 1 while the image fits the screen, in which case no reduced copy exists and the mapping
  // below goes unused.
  float factor = 1;
  unsigned int w = 1, h = 1, d = 1;
  // Maps an index of the full image to one of the reduced copy, on any axis whose reduced size is
  // given. The sizes were rounded down, so the product can land one past the end: with factor 0.35
  // an axis of 10 becomes 3, index 9 gives 3, and the clamp makes it 2.
  int x(int v, unsigned int size) const { return std::min((int)((float)v * factor), (int)size - 1); }
};

// The start view lacks one axis: the xy view z, the xz view y, the zy view x.
enum view_area : unsigned int { no_view = 0, xy_view = 1, xz_view = 2, zy_view = 3, corner_view = 4 };

}  // namespace

// Runs one event loop in which each pass reads the window, updates the two points (X0, Y0, Z0) and
// (X1, Y1, Z1) and the phase, then redraws if needed. Feature 0 yields one point, 1 and 2 yield
// two, and 3 yields a point with absolute distances. The result stays all -1 when the viewer ends
// without a completed selection.
template<typename T>
Lumo<int> Lumo<T>::_select_loop(LumoDisplay &disp, const char *title, unsigned int feature, unsigned int *coords,
                                int offset_x, int offset_y, int offset_z, bool end_on_any_key, bool new_3d_pose,
                                bool show_z, bool deep_by_default) const {
  using namespace viewer;
  // These outlive the call, one set for each pixel type, so a later viewer resumes the same pose
  // unless new_3d_pose is set. That flag resets the pose and is_view3d but leaves is_axes as it
  // was.
  static Lumo<float> pose3d;
  static bool is_view3d = false, is_axes = true;
  static file_counters snap_number;

  Lumo<int> result(1, feature ? 6 : 3, 1, 1, -1);
  if (is_empty()) return result;
  // D is 0 for a flat image, so w + D and h + D are the size of the displayed layout in both
  // cases: 100x80x50 is laid out as 150x130, 100x80x1 as 100x80.
  const unsigned int w = _width, h = _height, d = _depth, D = d > 1 ? d : 0;

  // Start.
  const unsigned int fit_w = LumoDisplay::_fit_to_screen(w, h, d, 256, -85, false);
  const unsigned int fit_h = LumoDisplay::_fit_to_screen(w, h, d, 256, -85, true);
  if (!disp.width || !disp.height) {
    disp.assign(fit_w, fit_h, title, 1, false, false);
    if (!title) disp.set_title("Lumo<%s> (%ux%ux%ux%u)", pixel_type(), w, h, d, _spectrum);
  } else if (title) disp.set_title("%s", title);
  Lumo<T> reduced;
  reduced_view reduction;
  if ((int)w > LumoDisplay::screen_width() || (int)h > LumoDisplay::screen_height()) {
    // The tighter of the two axes decides, and the factor never exceeds 1. A flat 4000x2000 image
    // fitted to 1000x500 gets 0.25.
    reduction.factor = std::min(1.0f, std::min((float)fit_w / (float)(w + D), (float)fit_h / (float)(h + D)));
    reduction.w = std::max(1u, (unsigned int)((float)w * reduction.factor));
    reduction.h = std::max(1u, (unsigned int)((float)h * reduction.factor));
    reduction.d = d > 1 ? std::max(1u, (unsigned int)((float)d * reduction.factor)) : 1;
    reduced = get_resize((int)reduction.w, (int)reduction.h, (int)reduction.d, -100, 1);
  }
  // Must follow the window setup above, so that the session saves the display mode just assigned.
  // It sets the window's own mode to 0, which is why __get_select is later given
  // state.normalization.
  session state = enter(disp);

  // Given coordinates wrap into the image, so 130 on a width of 100 starts at 30; without them the
  // start is the centre.
  int X0 = coords ? (int)(coords[0] % w) : (int)((w - 1) / 2);
  int Y0 = coords ? (int)(coords[1] % h) : (int)((h - 1) / 2);
  int Z0 = coords ? (int)(coords[2] % d) : (int)((d - 1) / 2);
  int X1 = -1, Y1 = -1, Z1 = -1;
  // Phase 0 moves the first point, 1 drags the second while the left button is down, 2 waits for
  // the missing axis of a volume, and 3 means that axis is settled.
  unsigned int phase = 0, start_view = no_view, view_under_button = no_view;
  bool is_deep = deep_by_default, is_bottom = false, is_complete = false;
  unsigned int key = 0;
  int previous_mx = -2, previous_my = -2, previous_x3 = -1, previous_y3 = -1;
  if (new_3d_pose) {
    pose3d.assign();
    is_view3d = false;
  }

  // An empty picture is the request to rebuild it. Emptying base also forces the 3D view to be
  // redrawn, while emptying view3d alone leaves the slices as they are.
  Lumo<unsigned char> base, view3d;
  view3d_object object3d;
  // Writes the image at full size, even when the window shows the reduced copy.
  const file_writer write_data = [this](std::FILE *file, const char *filename) {
    LumoList<T> list;
    list.assign(1);
    list[0].assign(_data, _width, _height, _depth, _spectrum, true);
    list._save_lumo(file, filename, true);
  };

  while (!key && !disp.is_closed && !is_complete) {
    begin_pass(disp);
    const unsigned int ww = disp.width, wh = disp.height;
    int mx = disp.mouse_x, my = disp.mouse_y;
    // Scales window pixels to layout units. With w = 100, D = 50 and a window 300 wide, pixel 240
    // gives 120; above h that lies in the zy view at Z = 20.
    const float mX = mx < 0 ? -1 : (float)mx * (float)(w + D) / (float)ww;
    const float mY = my < 0 ? -1 : (float)my * (float)(h + D) / (float)wh;
    const bool is_selecting = phase != 0;
    // A view supplies two coordinates from the mouse; the third comes from the point currently
    // being moved.
    const int cx = is_selecting ? X1 : X0, cy = is_selecting ? Y1 : Y0, cz = is_selecting ? Z1 : Z0;
    unsigned int area = no_view;
    float X = -1, Y = -1, Z = -1;
    if (mX >= 0 && mY >= 0) {
      if (mX < w && mY < h) area = xy_view, X = mX, Y = mY, Z = (float)cz;
      else if (mX < w) area = xz_view, X = mX, Z = mY - h, Y = (float)cy;
      else if (mY < h) area = zy_view, Z = mX - w, Y = mY, X = (float)cx;
      else area = corner_view;
    }
    const unsigned int button = disp.button;
    // Latched when a button goes down and kept until all are up, so a drag that strays into
    // another view can be told from one that began there.
    if (button && !view_under_button) view_under_button = area;
    if (!button) view_under_button = no_view;

    // Keys. CTRL is taken as it is when the key is read: it may be let go before the key ends the viewer.
    key = disp.keys[0];
    const bool is_ctrl_with_key = is_ctrl_held(disp);
    if (handle_window_key(disp, key, image_request(w, h, d), base, snap_number, write_data)) base.assign();
    if (key && is_ctrl_held(disp)) {
      switch (key) {
        case key_page_up:
        case key_page_down:
          // Becomes one wheel step, which the mouse code below sees in this same pass. Setting
          // is_event keeps the wait at the end of the pass from blocking.
          disp.wheel += key == key_page_up ? 1 : -1;
          disp.is_event = true;
          key = 0;
          break;
        case key_a:
        case key_v:
          (key == key_a ? is_axes : is_view3d) ^= true;
          disp.set_key(key, false);
          base.assign();
          key = 0;
          break;
        default: break;
      }
    }

    // Mouse.
    const bool b1 = button & 1, b2 = button & 2, b4 = button & 4;
    // The slices of a volume pass through the moving point, so a new point needs a new base. A
    // flat image looks the same wherever the point is, and its base is kept.
    const auto discard_if = [&](bool is_changed) {
      if (D && is_changed) base.assign();
    };
    if (area >= xy_view && area <= zy_view) {
      const int vx = (int)X, vy = (int)Y, vz = (int)Z;
      if (phase == 1 && b1 && area == view_under_button) {
        discard_if(X1 != vx || Y1 != vy || Z1 != vz);
        X1 = vx, Y1 = vy, Z1 = vz;
      }
      // With the button up, the mouse sets only the axis the start view lacks. Over the start view
      // itself nothing changes, since the value read there is the one already stored.
      if (phase == 2 && !b1 && area != view_under_button) {
        int &missing = start_view == xy_view ? Z1 : start_view == xz_view ? Y1 : X1;
        const int value = start_view == xy_view ? vz : start_view == xz_view ? vy : vx;
        if (missing != value) base.assign();
        missing = value;
      }
      if (b2 && area == view_under_button) {
        int &px = phase ? X1 : X0, &py = phase ? Y1 : Y0, &pz = phase ? Z1 : Z0;
        discard_if(px != vx || py != vy || pz != vz);
        px = vx, py = vy, pz = vz;
      }
      // The middle button drops the selection from any phase. Clearing area as well keeps the
      // phase code below from starting a new one in the same pass.
      if (b4) {
        X = (float)X0, Y = (float)Y0, Z = (float)Z0;
        phase = 0, area = no_view, view_under_button = no_view, start_view = no_view;
        base.assign();
      }
      if (disp.wheel) {
        // A plain wheel steps through the axis the view lacks; the clamp after the mouse code
        // brings an overshoot back into range. Otherwise the wheel is left unread for the caller,
        // and wheel_key ends the viewer only under end_on_any_key.
        if (D && !is_ctrl_held(disp) && !is_shift_held(disp)) {
          int &px = phase ? X1 : X0, &py = phase ? Y1 : Y0, &pz = phase ? Z1 : Z0;
          if (area == xy_view) pz += disp.wheel, Z = (float)pz;
          else if (area == xz_view) py += disp.wheel, Y = (float)py;
          else if (area == zy_view) px += disp.wheel, X = (float)px;
          base.assign();
          disp.set_wheel();
        } else key = wheel_key;
      }
      if (phase == 0) {
        // Only a press that began in this view starts a selection. Both points start equal, so a
        // click without a drag gives a box of one pixel in the view.
        if (b1 && area != no_view && area == view_under_button) {
          X0 = X1 = (int)X, Y0 = Y1 = (int)Y, Z0 = Z1 = (int)Z;
          start_view = area;
          phase = 1;
        }
      } else if (phase == 1) {
        // Releasing in the start view fixes the second point; releasing in another view abandons
        // the selection. For a volume, the left CTRL key inverts deep_by_default, and a deep
        // selection skips phase 2.
        if (!b1) {
          if (area == start_view) {
            X1 = (int)X, Y1 = (int)Y, Z1 = (int)Z;
            phase = 2;
            if (D) {
              if (disp.is_key("CTRLLEFT")) is_deep = !deep_by_default;
              if (is_deep) phase = 3;
            }
          } else {
            X = (float)X0, Y = (float)Y0, Z = (float)Z0;
            phase = 0;
            base.assign();
          }
        }
      } else if (phase == 2 && b1) phase = 3;
    } else {
      if (area == corner_view && is_view3d && !object3d.is_empty() && !base.is_empty()) {
        int x3, y3;
        view3d_origin(w, h, d, base._width, base._height, x3, y3);
        const int vw = (int)base._width - x3, vh = (int)base._height - y3;
        // Pointer position relative to the corner's origin; the 64-bit product keeps window size
        // times image size from overflowing an int.
        int X3 = (int)(mx - (std::int64_t)ww * w / (w + d)), Y3 = (int)(my - (std::int64_t)wh * h / (h + d));
        // The first pass here takes the current position as the previous one, so the pose does not
        // jump on entry.
        if (previous_x3 < 0) previous_x3 = X3, previous_y3 = Y3;
        const bool is_moved = X3 != previous_x3 || Y3 != previous_y3;
        // Both buttons together reset the pose. An empty pose3d has no elements to change, hence
        // the tests in the other branches.
        if (b1 && b2) {
          pose3d.assign();
          view3d.assign();
          X3 = Y3 = previous_x3 = previous_y3 = -1;
        } else if (b1 && !pose3d.is_empty() && is_moved) {
          turn_pose(pose3d, trackball(previous_x3, previous_y3, X3, Y3, vw, vh));
          view3d.assign();
        } else if (b2 && !pose3d.is_empty() && Y3 != previous_y3) {
          // Ten pixels down add 15, as much as one wheel step of -1 does below.
          pose3d(3, 2) += 1.5f * (float)(Y3 - previous_y3);
          view3d.assign();
        }
        if (disp.wheel && !pose3d.is_empty()) {
          pose3d(3, 2) -= 15.0f * (float)disp.wheel;
          view3d.assign();
          disp.set_wheel();
        }
        if (b4 && !pose3d.is_empty() && is_moved) {
          pose3d(3, 0) += (float)(X3 - previous_x3);
          pose3d(3, 1) += (float)(Y3 - previous_y3);
          view3d.assign();
        }
        previous_x3 = X3, previous_y3 = Y3;
      }
      // Marks the pointer as outside the slices: overlays are skipped and the cursor shown. As mx
      // and my stay -1, movement in the corner alone causes no redraw; a changed pose does,
      // through the emptied view3d.
      mx = my = -1;
      X = Y = Z = -1;
    }

    // A point completes on the press, a flat image on the release, and a volume once its third
    // axis is settled.
    is_complete = feature == 0 ? phase != 0 : phase >= (d == 1 ? 2u : 3u);
    const auto clamp = [](int &v, unsigned int size) { v = std::max(0, std::min(v, (int)size - 1)); };
    // Needed before the points are used as indices, as wheel steps can pass either end and the
    // second point starts at -1.
    clamp(X0, w), clamp(Y0, h), clamp(Z0, d), clamp(X1, w), clamp(Y1, h), clamp(Z1, d);

    // Redraw.
    if (mx != previous_mx || my != previous_my || base.is_empty() || (D && is_view3d && view3d.is_empty())) {
      if (base.is_empty()) {
        const int px = phase ? X1 : X0, py = phase ? Y1 : Y0, pz = phase ? Z1 : Z0;
        if (reduced.is_empty()) base = __get_select(disp, (int)state.normalization, px, py, pz);
        else
          base = reduced.__get_select(disp, (int)state.normalization, reduction.x(px, reduction.w),
                                      reduction.x(py, reduction.h), reduction.x(pz, reduction.d));
        base.resize((int)ww, (int)wh, 1, -100, 1);
        view3d.assign();
        object3d.clear();
      }
      if (is_view3d && D && view3d.is_empty())
        draw_view3d(base, view3d, object3d, pose3d, *this, view3d_selection{phase, feature, X0, Y0, Z0, X1, Y1, Z1});
      // Overlays go onto a copy, so base can serve the following passes unchanged.
      Lumo<unsigned char> shown(base, false);
      if (X < 0 || Y < 0 || Z < 0) {
        if (state.is_mouse_hidden) {
          disp.show_mouse();
          state.is_mouse_hidden = false;
        }
      } else {
        // The cursor is hidden only while the axes stand in for it. The flag avoids repeated calls
        // and tells leave() whether to show it again.
        if (is_axes && !state.is_mouse_hidden) {
          disp.hide_mouse();
          state.is_mouse_hidden = true;
        } else if (!is_axes && state.is_mouse_hidden) {
          disp.show_mouse();
          state.is_mouse_hidden = false;
        }
        select_scene scene;
        scene.w = w, scene.h = h, scene.d = d, scene.ww = ww, scene.wh = wh;
        scene.X = X, scene.Y = Y, scene.Z = Z;
        scene.X0 = X0, scene.Y0 = Y0, scene.Z0 = Z0, scene.X1 = X1, scene.Y1 = Y1, scene.Z1 = Z1;
        scene.phase = phase, scene.start_view = start_view, scene.area = area, scene.feature = feature;
        scene.show_z = show_z, scene.offset_x = offset_x, scene.offset_y = offset_y, scene.offset_z = offset_z;
        draw_select_overlays(shown, scene, is_axes);
        is_bottom = status_at_bottom(is_bottom, my, shown._height);
        char text[1024];
        select_status_text(text, *this, scene);
        const unsigned char foreground_color[3] = {255, 255, 255}, background_color[3] = {0, 0, 0};
        shown.draw_text(0, is_bottom ? (int)shown._height - 13 : 0, "%s", foreground_color, background_color, 0.7f,
                        13, text);
      }
      disp.display(shown);
    }

    // An ending key ends the viewer at once, like a completed selection.
    const bool is_ending = is_ending_key(key, is_ctrl_with_key, end_on_any_key);
    // An ending pass must not wait, or the viewer would return only after another event.
    if (!is_complete && !is_ending) wait_for_event(disp);
    if (acknowledge_resize(disp, state)) base.assign();
    // Any other key is dropped, because a non-zero key would stop the loop.
    if (!is_ending) key = 0;
    previous_mx = mx, previous_my = my;
  }

  // End.
  if (coords) coords[0] = (unsigned int)X0, coords[1] = (unsigned int)Y0, coords[2] = (unsigned int)Z0;
  if (is_complete) {
    // A deep box spans the whole axis the start view lacks: begun in the xy view with d = 50, it
    // gets Z from 0 to 49. The coords written above keep the first point as selected.
    if (feature == 2 && is_deep && D) {
      if (start_view == xy_view) Z0 = 0, Z1 = (int)d - 1;
      else if (start_view == xz_view) Y0 = 0, Y1 = (int)h - 1;
      else if (start_view == zy_view) X0 = 0, X1 = (int)w - 1;
    }
    // Only boxes are ordered; a segment keeps its direction from first to second point.
    if (feature == 2) {
      if (X0 > X1) std::swap(X0, X1);
      if (Y0 > Y1) std::swap(Y0, Y1);
      if (Z0 > Z1) std::swap(Z0, Z1);
    }
    int *const r = result._data;
    // For feature 3 the last three values are distances from the first point: X0 = 50 and X1 = 30
    // store 50 and 20.
    r[0] = X0, r[1] = Y0, r[2] = Z0;
    if (feature == 1 || feature == 2) r[3] = X1, r[4] = Y1, r[5] = Z1;
    else if (feature == 3) r[3] = std::abs(X1 - X0), r[4] = std::abs(Y1 - Y0), r[5] = std::abs(Z1 - Z0);
  }
  // The caller finds the ending key as the window's latest key only when neither a completed
  // selection nor a closed window ended the loop.
  viewer::leave(disp, state, is_complete || disp.is_closed ? 0 : key, end_on_any_key);
  return result;
}

// Replaces this image with the selection result. The local display has no size yet, so the loop
// opens and fits the window itself; the window lasts only for this call.
template<typename T>
Lumo<T> &Lumo<T>::_select_in_own_window(const char *title, unsigned int feature, unsigned int *coords,
                                        bool end_on_any_key, bool deep_by_default) {
  LumoDisplay disp;
  return assign(_select(disp, title, feature, coords, 0, 0, 0, end_on_any_key, true, false, deep_by_default));
}

// The template bodies live in this source file, so each supported pixel type has to be
// instantiated here.
#define LUMO_INSTANTIATE_SELECT_VIEWER_(T)                                                                         \
  template Lumo<int> Lumo<T>::_select_loop(LumoDisplay &, const char *, unsigned int, unsigned int *, int, int, int, \
                                           bool, bool, bool, bool) const;                                         \
  template Lumo<T> &Lumo<T>::_select_in_own_window(const char *, unsigned int, unsigned int *, bool, bool);
LUMO_INSTANTIATE_SELECT_VIEWER_(float)
LUMO_INSTANTIATE_SELECT_VIEWER_(double)
#undef LUMO_INSTANTIATE_SELECT_VIEWER_

}  // namespace lumo_library
