// The 3D object viewer Lumo<unsigned char>::_display_object3d: an object drawn over a background,
// turned, zoomed and shifted by the mouse, with render modes, sidedness, depth buffering, the axes
// trihedron and the object and snapshot files by keys.
#include <cmath>
#include <cstdio>
#include <vector>

#include "lumo/display/display.h"
#include "lumo/display/object3d_pose.h"
#include "lumo/display/viewer_keys.h"
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

using lumo::object3d_view::pose_state;

// Runs the interactive view of a 3D object over a background image. The call first brings its
// input into one form, calling itself again for an empty instance or a vertex cloud without
// primitives. Its loop then draws if something changed, waits, and turns mouse and key input into
// changes of the pose and of the view settings. Flags carry the work from one pass to the next:
// needs_pose_reset rebuilds the pose, needs_redraw the picture, and the window's is_resized the
// background and the depth buffer.
constexpr unsigned int key_f1 = 0xFFBE, key_f6 = 0xFFC3, key_g = 0x67, key_t = 0x74, key_z = 0x7A;

// The viewer's own colours, one value per channel of the background.
struct scene_colors {
  std::vector<unsigned char> white, black;
  explicit scene_colors(unsigned int channels) : white(channels, 255), black(channels, 0) {}
};

// A list of count colours, each of one colour over the channels.
LumoList<unsigned char> colour_list(unsigned int count, const std::vector<unsigned char> &colour) {
  LumoList<unsigned char> list(count);
  for (Lumo<unsigned char> &c : list) c.assign(colour.data(), 1, 1, 1, (unsigned int)colour.size());
  return list;
}

LumoList<unsigned int> index_primitives(const std::vector<std::vector<unsigned int>> &indices) {
  LumoList<unsigned int> list((unsigned int)indices.size());
  // Each inner vector becomes one primitive, a one-column image of vertex indices.
  for (unsigned int p = 0; p < list.size(); ++p)
    list[p].assign(indices[p].data(), 1, (unsigned int)indices[p].size());
  return list;
}

// The bounding box drawn in the box mode, and the trihedron.
struct scene {
  Lumo<float> box_corners;
  // The faces index the columns of box_corners, so their numbers depend on the corner order used
  // there. The axes index the points of the trihedron: 0 is the origin, 1 to 3 are the ends.
  LumoList<unsigned int> box_faces, axes;
  LumoList<unsigned char> face_colors, edge_colors, axes_colors;
  Lumo<float> face_opacities;
  scene(const lumo::object3d_view::bounds &b, const scene_colors &c)
      : box_corners(lumo::object3d_view::box_corners(b)),
        box_faces(index_primitives({{0, 3, 2, 1}, {4, 5, 6, 7}, {1, 2, 6, 5}, {0, 4, 7, 3}, {0, 1, 5, 4}, {2, 3, 7, 6}})),
        axes(index_primitives({{0, 1}, {0, 2}, {0, 3}})),
        face_colors(colour_list(6, c.black)),
        edge_colors(colour_list(6, c.white)),
        axes_colors(colour_list(3, c.white)),
        face_opacities(6, 1, 1, 1, 0.3f) {}
};

// pose * (x, y, z, 1) for every column of vertices.
Lumo<float> to_view(const Lumo<float> &pose, const Lumo<float> &vertices) {
  const unsigned int N = vertices._width;
  Lumo<float> res(N, 3);
  // Without vertices there is nothing to read, so the empty result is returned before any pointer
  // is formed.
  if (!N) return res;
  const float *const m = pose._data;
  // The coordinates lie in three rows of N values: first every x, then every y, then every z.
  const float *const X = vertices._data, *const Y = X + N, *const Z = Y + N;
  float *const x = res._data, *const y = x + N, *const z = y + N;
  // Each index writes only its own column, so the loop can be split freely; below 65536 vertices
  // it is not asked to run in parallel.
  lumo::parallel_for(N, lumo::is_parallel(N >= 65536), [&](std::uint64_t i) {
    x[i] = m[0] * X[i] + m[1] * Y[i] + m[2] * Z[i] + m[3];
    y[i] = m[4] * X[i] + m[5] * Y[i] + m[6] * Z[i] + m[7];
    z[i] = m[8] * X[i] + m[9] * Y[i] + m[10] * Z[i] + m[11];
  });
  return res;
}

// A copy of picture with text at its top in the viewers' message style, shown at once.
void show_message(LumoDisplay &disp, const Lumo<unsigned char> &picture, const scene_colors &c, const char *text) {
  // The text goes into a copy, so it does not end up in the view that a snapshot saves.
  Lumo<unsigned char> shown(picture, false);
  // The message is passed as an argument and not as the format, so a percent sign in it is printed
  // as it is.
  shown.draw_text(0, 0, "%s", c.white.data(), c.black.data(), 0.7f, 13, text);
  if (!shown.is_empty()) disp.display(shown);
}

// What the keys change for the rest of the call.
struct view_settings {
  // A negative type stands for the bounding box.
  int still_render_type, motion_render_type;
  int sidedness;  // 1 double-sided, 0 single-sided, -1 single-sided with the primitives flipped
  bool is_axes;
  // Empty unless sidedness is -1; drawing and saving fall back to the caller's primitives then.
  LumoList<unsigned int> flipped_primitives;
  // Being empty is the switch: no buffer means no depth buffering.
  Lumo<float> depth_buffer;
  // 0 until a size has been chosen by switch_fullscreen.
  unsigned int windowed_width = 0, windowed_height = 0;
};

// The numbers of the three kinds of files, for the whole process.
struct object_file_counters {
  unsigned int snapshot = 0, off = 0, lumoz = 0;
};

// Finds a free name, tells, writes exclusively, tells again.
void write_file(LumoDisplay &disp, const Lumo<unsigned char> &view, const scene_colors &c, const char *pattern,
                unsigned int &counter, const char *saving, const char *saved, const viewer::file_writer &write) {
  // Room for the longest name used here: "frov_", up to ten digits and ".lumoz" take 21
  // characters.
  char name[32];
  viewer::next_free_name(name, pattern, counter);
  show_message(disp, view, c, saving);
  viewer::write_new_file(name, pattern, counter, write);
  char message[80];
  // saved serves as the format here, so it must contain exactly one %s, for the name.
  std::snprintf(message, sizeof message, saved, name);
  show_message(disp, view, c, message);
}

// CTRL+F: fullscreen and back to the size the window had when it went fullscreen in this call.
void switch_fullscreen(LumoDisplay &disp, view_settings &s) {
  const unsigned int sw = (unsigned int)LumoDisplay::screen_width(), sh = (unsigned int)LumoDisplay::screen_height();
  // With no remembered size, or one larger than the screen, three quarters of the screen are used:
  // 1440 x 810 on 1920 x 1080.
  if (!s.windowed_width || !s.windowed_height || sw < s.windowed_width || sh < s.windowed_height)
    s.windowed_width = 3 * sw / 4, s.windowed_height = 3 * sh / 4;
  if (disp.is_fullscreen) {
    disp.resize((int)s.windowed_width, (int)s.windowed_height, false);
  } else {
    // Remembered before the window grows, as this is the size to go back to.
    s.windowed_width = disp.width, s.windowed_height = disp.height;
    disp.resize((int)sw, (int)sh, false);
  }
  disp.toggle_fullscreen(true);
  // Makes the viewer's loop rebuild the background and the depth buffer at the new size in the
  // same pass.
  disp.is_resized = true;
}

}  // namespace

// pose_values is both input and output: if given, it must hold 16 values, which shape the start
// pose and receive the last one on return. The two calls to itself below pass it on, so the inner
// call does the reading and writing.
template<typename T>
const Lumo<T> &Lumo<T>::_run_object3d_viewer(LumoDisplay &disp, const char *title, const Lumo<float> &vertices,
                                             const LumoList<unsigned int> &primitives,
                                             const LumoList<unsigned char> &colors, const LumoList<float> &opacities,
                                             bool center_object, int still_render_type, int motion_render_type,
                                             bool is_double_sided, float focale, float light_x, float light_y,
                                             float light_z, float specular_lightness, float specular_shininess,
                                             bool show_axes, float *pose_values, bool end_on_any_key) const {
  using namespace viewer;
  namespace ov = lumo::object3d_view;
  // Shared by all calls in the process, so numbering goes on from one view to the next.
  static object_file_counters snap_number;

  // An empty instance: a background of the window's size, or a grey gradient of half the screen.
  if (is_empty()) {
    // One channel is enough when the first colour has a single value.
    const unsigned int C = !colors.is_empty() && colors[0].size() == 1 ? 1 : 3;
    Lumo<unsigned char> background;
    if (disp.width && disp.height) {
      background.assign(disp.width, disp.height, 1, C, 0);
    } else {
      const unsigned int sw = (unsigned int)LumoDisplay::screen_width() / 2,
                         sh = (unsigned int)LumoDisplay::screen_height() / 2;
      const unsigned char ramp[2] = {64, 128};
      background = Lumo<unsigned char>(ramp, 1, 2, 1, 1)
                       .get_resize((int)LumoDisplay::_fit_to_screen(sw, sh, 1, 256, -85, false),
                                   (int)LumoDisplay::_fit_to_screen(sw, sh, 1, 256, -85, true), 1, (int)C, 3);
    }
    // The background is not empty, so the inner call goes past this branch. The caller still gets
    // its own instance back, not the temporary.
    background._run_object3d_viewer(disp, title, vertices, primitives, colors, opacities, center_object,
                                    still_render_type, motion_render_type, is_double_sided, focale, light_x, light_y,
                                    light_z, specular_lightness, specular_shininess, show_axes, pose_values,
                                    end_on_any_key);
    return *this;
  }

  // Preparation.
  if (disp.width && disp.height) disp.resize((int)_width, (int)_height, false);
  char reason[1024] = {0};
  if (!vertices.is_object3d(primitives, colors, opacities, true, reason))
    throw LumoArgumentException(LUMO_INSTANCE "display_object3d(): Invalid specified 3D object (%u,%u) (%s).",
                                lumo_instance, vertices._width, primitives.size(), reason);
  if (vertices._width && primitives.is_empty()) {
    // A point cloud: one point primitive per vertex.
    LumoList<unsigned int> points(vertices._width);
    // Vertex l becomes the primitive that holds only the index l. The list is then no longer
    // empty, so the inner call does not come here again.
    for (unsigned int l = 0; l < vertices._width; ++l) points[l].assign(1, 1, 1, 1, l);
    return _run_object3d_viewer(disp, title, vertices, points, colors, opacities, center_object, still_render_type,
                                motion_render_type, is_double_sided, focale, light_x, light_y, light_z,
                                specular_lightness, specular_shininess, show_axes, pose_values, end_on_any_key);
  }
  if (!disp.width || !disp.height) {
    const size_request natural = image_request(_width, _height, _depth);
    disp.assign(LumoDisplay::_fit_to_screen(natural.dx, natural.dy, natural.dz, natural.min_size, natural.max_size,
                                            false),
                LumoDisplay::_fit_to_screen(natural.dx, natural.dy, natural.dz, natural.min_size, natural.max_size,
                                            true),
                title, 3, false, false);
    if (!title)
      disp.set_title("Lumo<%s> (%u vertices, %u primitives)", pixel_type(), vertices._width, primitives.size());
  } else if (title) {
    disp.set_title("%s", title);
  }

  const ov::bounds bounds = ov::bounds_of(vertices);
  const float inverse_extent = ov::inverse_extent(bounds);
  const scene_colors colours(_spectrum);
  const scene box(bounds, colours);
  // A copy that can be replaced at each resize while the instance keeps its original pixels.
  Lumo<unsigned char> background_picture(*this, false), view_picture;
  view_settings settings{still_render_type, motion_render_type, is_double_sided ? 1 : 0, show_axes, {}, {}};
  // Depth buffering starts switched on.
  settings.depth_buffer.assign(_width, _height, 1, 1, 0.0f);
  if (disp.width && disp.height && disp.is_closed) disp.show();
  disp.flush();

  pose_state pose;
  // Both requests start set, so the first pass computes the pose and draws it. has_pose stays
  // false if the window is closed before that.
  bool has_pose = false, is_dragging = false, needs_redraw = true, needs_pose_reset = true;
  int anchor_x = 0, anchor_y = 0;
  unsigned int key = 0;
  Lumo<float> no_depth;
  const Lumo<float> no_opacities;

  while (!disp.is_closed) {
    // Start pose.
    if (needs_pose_reset) {
      // The window's current size is used, so a reset after a resize fits the object to the new
      // size. Offsets and sprite zoom start afresh too.
      pose = ov::start_pose(center_object, bounds, inverse_extent, disp.width, disp.height, pose_values);
      has_pose = true;
    }

    // Drawing.
    if (needs_redraw || needs_pose_reset) {
      // During a drag the motion type is used, often a cheaper one such as the box, and the still
      // type once the drag has ended.
      const int mode = is_dragging ? settings.motion_render_type : settings.still_render_type;
      // Each drawing begins with a fresh background, otherwise the previous pose would remain
      // visible.
      view_picture = background_picture;
      const float cx = view_picture._width * 0.5f + pose.offset_x, cy = view_picture._height * 0.5f + pose.offset_y;
      if (mode < 0) {
        // Only the corners are turned: the object itself is not drawn.
        const Lumo<float> corners = to_view(pose.pose, box.box_corners);
        // The box is drawn twice from the same corners: first with the face colours at opacity
        // 0.3, then with the edge colours on top.
        view_picture._draw_object3d(nullptr, no_depth, cx, cy, pose.offset_z, corners, box.box_faces,
                                    box.face_colors, box.face_opacities, 2, false, focale, 0, 0, -5e8f, 0.2f, 0.1f, 1);
        view_picture._draw_object3d(nullptr, no_depth, cx, cy, pose.offset_z, corners, box.box_faces,
                                    box.edge_colors, no_opacities, 1, false, focale, 0, 0, -5e8f, 0.2f, 0.1f, 1);
      } else {
        const Lumo<float> view_vertices = to_view(pose.pose, vertices);
        // The buffer serves still pictures of a type above 0 only; a drag is drawn without it.
        const bool is_depth = !is_dragging && settings.still_render_type > 0 && !settings.depth_buffer.is_empty();
        // The depths of the previous drawing belong to another pose and have to go first.
        if (is_depth) settings.depth_buffer.fill(0);
        view_picture._draw_object3d(
            nullptr, is_depth ? settings.depth_buffer : no_depth, cx, cy, pose.offset_z, view_vertices,
            settings.flipped_primitives.is_empty() ? primitives : settings.flipped_primitives, colors, opacities,
            (unsigned int)mode, settings.sidedness == 1, focale, _width * 0.5f + light_x, _height * 0.5f + light_y,
            light_z + pose.offset_z, specular_lightness, specular_shininess, pose.sprite_zoom);
      }
      if (settings.is_axes) {
        float axis_opacities[3];
        const Lumo<float> axes = ov::trihedron_points(pose.pose, axis_opacities);
        // The trihedron sits at a fixed place, 25 pixels from the left and 38 above the bottom,
        // whatever the object's offsets are.
        const float y0 = (float)view_picture._height - 38;
        view_picture._draw_object3d(nullptr, no_depth, 25, y0, 0, axes, box.axes, box.axes_colors,
                                    Lumo<float>(axis_opacities, 3), 1, false, focale, 0, 0, -5e8f, 0.2f, 0.1f, 1);
        const char *const labels[3] = {"X", "Y", "Z"};
        // Points 4 to 6 carry the labels, each as faint as its axis.
        for (unsigned int k = 0; k < 3; ++k)
          view_picture.draw_text((int)(25 + axes(4 + k, 0)), (int)(y0 + axes(4 + k, 1)), labels[k],
                                 colours.white.data(), 0, axis_opacities[k], 13);
      }
      disp.display(view_picture);
      // While a drag shows another type than the still one, the request stays set and the next
      // pass draws again; otherwise the picture is up to date.
      needs_redraw = is_dragging && settings.motion_render_type != settings.still_render_type;
    }

    // Waiting; what comes after the state is read wakes the next wait.
    wait_for_event(disp);
    begin_pass(disp);
    // The window can be closed during the wait; its mouse and key state is then no longer looked
    // at.
    if (disp.is_closed) break;

    // Mouse.
    const unsigned int button = disp.button;
    const int wheel = disp.wheel, current_x = disp.mouse_x, current_y = disp.mouse_y;
    // Buttons and wheel count only with the pointer inside the window. Leaving it with a button
    // held ends the drag in the else branch.
    if ((button || wheel) && current_x >= 0 && current_y >= 0) {
      if (!is_dragging) {
        // The first pass of a drag sets the anchor to the pointer, so it moves nothing by itself.
        // A wheel step is no drag and keeps the still type.
        anchor_x = current_x, anchor_y = current_y;
        is_dragging = !wheel;
      }
      if (button & 1) {
        ov::trackball(pose, anchor_x, anchor_y, current_x, current_y, disp.width, disp.height);
        // The anchor follows the pointer after each step, so every pass applies only the movement
        // since the last one. The trackball needs this, as its arcsine cannot express turns beyond
        // 90 degrees.
        anchor_x = current_x, anchor_y = current_y;
      }
      if (button & 2) {
        // Moving up is positive and brings the object nearer: 20 pixels give 20 * 0.0025 = 0.05,
        // the same as one wheel step.
        ov::zoom(pose, (float)(anchor_y - current_y), 0.0025f, focale);
        anchor_x = current_x, anchor_y = current_y;
      }
      if (wheel) {
        ov::zoom(pose, (float)wheel, 0.05f, focale);
        // The step has been applied; left in place it would be applied again at the next event.
        disp.set_wheel();
      }
      if (button & 4) {
        pose.offset_x += (float)(current_x - anchor_x);
        pose.offset_y += (float)(current_y - anchor_y);
        anchor_x = current_x, anchor_y = current_y;
      }
      // Buttons 1 and 2 held together ask for the start pose, which the next pass computes.
      needs_pose_reset = (button & 3) == 3;
      if (needs_pose_reset) {
        // The buttons are cleared so that the next pass does not take them for another reset.
        disp.set_button();
        pose.pose.assign(4, 3, 1, 1, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f});
        anchor_x = current_x, anchor_y = current_y;
      }
      needs_redraw = true;
    } else {
      // The reset has been carried out at the top of this pass; a request left standing would undo
      // every later change of the pose.
      needs_pose_reset = false;
      if (is_dragging) {
        is_dragging = false;
        // The last picture may show the motion type without depth buffering, so the end of a drag
        // needs one more drawing.
        needs_redraw = true;
      }
    }

    // Keys. CTRL is taken as it is when the key is read.
    key = disp.keys[0];
    const bool is_ctrl = is_ctrl_held(disp);
    // CTRL alone is only the first half of a combination and must not count as an ending key.
    if (key == key_ctrl_left || key == key_ctrl_right) {
      key = 0;
    } else if (key && is_ctrl) {
      bool is_used = true;
      if (key >= key_f1 && key <= key_f6) {
        // F1 to F6 select the types 0 to 5.
        ov::select_render_type((int)(key - key_f1), settings.still_render_type, settings.motion_render_type);
        needs_redraw = true;
      } else {
        switch (key) {
          case key_a:
            settings.is_axes = !settings.is_axes;
            needs_redraw = true;
            break;
          case key_t:
            // The cycle goes from double-sided (1) to single-sided (0), then to flipped (-1) and
            // back to 1. The flipped list is computed on entering the last state and emptied on
            // leaving it, which is what the drawing tests.
            settings.sidedness = settings.sidedness == 1 ? 0 : settings.sidedness == 0 ? -1 : 1;
            if (settings.sidedness == -1) settings.flipped_primitives = ov::flipped(primitives);
            else settings.flipped_primitives.assign();
            needs_redraw = true;
            break;
          case key_z:
            if (!settings.depth_buffer.is_empty()) settings.depth_buffer.assign();
            else settings.depth_buffer.assign(background_picture._width, background_picture._height, 1, 1, 0.0f);
            needs_redraw = true;
            break;
          case key_g:
          case key_o: {
            // The files get the orientation that is on the screen. The pose does not enter: the
            // vertices are written as the caller gave them, without turn or zoom.
            const LumoList<unsigned int> &P =
                settings.flipped_primitives.is_empty() ? primitives : settings.flipped_primitives;
            if (key == key_g)
              write_file(disp, view_picture, colours, "frov_%.4u.off", snap_number.off, " Saving object... ",
                         " Object '%s' saved. ", [&](std::FILE *file, const char *name) {
                           vertices._save_off(P, colors, file, name);
                         });
            else
              write_file(disp, view_picture, colours, "frov_%.4u.lumoz", snap_number.lumoz, " Saving object... ",
                         " Object '%s' saved. ", [&](std::FILE *file, const char *name) {
                           // The writer works on lists, so the object is packed into a list of one
                           // image. Unlike the other object file, this one receives the opacities
                           // too.
                           LumoList<float> flat(1);
                           vertices.get_object3dtoLumo3d(P, colors, opacities, true).move_to(flat[0]);
                           flat._save_lumo(file, name, true);
                         });
          } break;
          case key_s:
            write_file(disp, view_picture, colours, "frov_%.4u.bmp", snap_number.snapshot, " Saving snapshot... ",
                       " Snapshot '%s' saved. ",
                       [&](std::FILE *file, const char *name) { view_picture._save_bmp(file, name); });
            break;
          // Setting is_resized leads to the resize step below in this same pass, which then scales
          // the background to the new window.
          case key_d: resize_to_fit(disp, enlarge_request(disp.width, disp.height)), disp.is_resized = true; break;
          case key_c: resize_to_fit(disp, shrink_request(disp.width, disp.height)), disp.is_resized = true; break;
          case key_r: resize_to_fit(disp, image_request(_width, _height, _depth)), disp.is_resized = true; break;
          case key_f: switch_fullscreen(disp, settings); break;
          default: is_used = false;
        }
      }
      if (is_used) {
        disp.set_key(key, false);
        // A combination that was used is finished here; only unused keys reach the ending test.
        key = 0;
      }
    }

    // Resize acknowledgement: the background comes from the instance itself, not the last picture.
    if (disp.is_resized) {
      disp.resize((int)disp.window_width, (int)disp.window_height, false);
      disp.is_resized = false;
      background_picture = get_resize((int)disp.width, (int)disp.height, (int)_depth, (int)_spectrum, 1);
      // A buffer that is switched off stays empty, so a resize does not turn depth buffering on
      // again.
      if (!settings.depth_buffer.is_empty()) settings.depth_buffer.assign(disp.width, disp.height, 1, 1, 0.0f);
      needs_redraw = true;
    }

    // Ending keys.
    if (key) {
      if (is_ending_key(key, is_ctrl, end_on_any_key)) break;
      // Other keys are forgotten, so the value stored at the end is the ending key or 0.
      key = 0;
    }
  }

  // If no pose was ever computed, the caller's values are left untouched.
  if (pose_values && has_pose) ov::write_pose(pose, pose_values);
  disp.set_button();
  // The ending key is handed back through the window. The list viewer depends on such a key to see
  // that it should close all its levels.
  disp.set_key(key, true);
  return *this;
}

template const Lumo<unsigned char> &Lumo<unsigned char>::_run_object3d_viewer(
    LumoDisplay &, const char *, const Lumo<float> &, const LumoList<unsigned int> &, const LumoList<unsigned char> &,
    const LumoList<float> &, bool, int, int, bool, float, float, float, float, float, float, bool, float *, bool) const;

}  // namespace lumo_library
