// The image viewer Lumo<T>::_display: box and wheel zoom, moves and slice play around the
// selection viewer, and display in a window of its own.
#include <algorithm>
#include <cstdint>
#include <string>

#include "lumo/display/display.h"
#include "lumo/display/image_viewer_box.h"
#include "lumo/display/viewer_keys.h"
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

unsigned int fit(unsigned int dx, unsigned int dy, unsigned int dz, int min_size, int max_size, bool want_height) {
  return LumoDisplay::_fit_to_screen(dx, dy, dz, min_size, max_size, want_height);
}

void resize_fitted(LumoDisplay &disp, unsigned int dx, unsigned int dy, unsigned int dz, int min_size,
                   int max_size) {
  disp.resize((int)fit(dx, dy, dz, min_size, max_size, false), (int)fit(dx, dy, dz, min_size, max_size, true),
              false);
}

// Leaves fullscreen first, so the sizes asked for are those of the window as it then is.
void leave_fullscreen(LumoDisplay &disp) {
  if (disp.width && disp.height) disp.set_fullscreen(false, true);
}

// Plays the slices of shown as an animation until a key, a button or a closed window ends it;
// Z is the slice shown next and keeps the one the animation left.
template<typename T>
void play_slices(LumoDisplay &disp, const Lumo<T> &shown, const std::string &base_title, unsigned int &Z,
                 const viewer::size_request &default_size) {
  using namespace viewer;
  const unsigned int D = shown._depth;
  const unsigned int w1 = (unsigned int)((std::uint64_t)shown._width * disp.width / (shown._width + D));
  const unsigned int h1 = (unsigned int)((std::uint64_t)shown._height * disp.height / (shown._height + D));
  disp.set_key(key_p, false);
  disp.set_wheel();
  resize_fitted(disp, w1, h1, 1, 256, -85);
  float delay = 5;
  bool is_stopped = false, is_ended = false;
  unsigned int counter = 0;
  Z %= D;
  while (!disp.is_closed && !disp.button && !is_ended) {
    if (disp.is_resized) disp.resize((int)disp.window_width, (int)disp.window_height, false);
    if (!counter) {
      disp.set_title("%s | z=%d", base_title.c_str(), (int)Z);
      disp.display(Lumo<float>(shown.get_slices((int)Z, (int)Z)));
      Z = (Z + 1) % D;
    }
    if (!is_stopped) {
      if (++counter > (unsigned int)delay) counter = 0;
    } else counter = ~0U;
    if (disp.wheel) {
      delay -= (float)disp.wheel * 0.33333334f;
      disp.set_wheel();
    }
    const unsigned int key = disp.keys[0];
    const bool is_ctrl = is_ctrl_held(disp);
    switch (key) {
      case 0:
      case key_ctrl_left:
      case key_ctrl_right: break;
      case key_space:
        is_stopped = !is_stopped;
        disp.set_key(key_space, false);
        break;
      case key_arrow_left:
      case key_arrow_up:
        is_stopped = true;
        counter = 0;
        break;
      case key_arrow_right:
      case key_arrow_down:
        is_stopped = true;
        Z = (Z + D - 2) % D;
        counter = 0;
        break;
      case key_page_up: delay -= 0.3f; break;
      case key_page_down: delay += 0.3f; break;
      case key_c:
      case key_d:
      case key_r:
      case key_f:
        if (!is_ctrl) {
          is_ended = true;
          break;
        }
        if (key == key_f) switch_fullscreen(disp);
        else {
          leave_fullscreen(disp);
          const size_request r = key == key_c   ? shrink_request(disp.width, disp.height)
                                 : key == key_d ? enlarge_request(disp.width, disp.height)
                                                : default_size;
          resize_fitted(disp, r.dx, r.dy, r.dz, r.min_size, r.max_size);
        }
        disp.set_key(key, false);
        break;
      default: is_ended = true; break;
    }
    delay = std::max(1.0f, std::min(delay, 39.0f));
    lumo::_wait(20, disp.timer);
  }
  resize_fitted(disp, (unsigned int)((std::uint64_t)(shown._width + D) * disp.width / shown._width),
                (unsigned int)((std::uint64_t)(shown._height + D) * disp.height / shown._height), 1, 256, -85);
  disp.set_title("%s", base_title.c_str());
  disp.set_key();
  disp.set_button();
  disp.set_wheel();
}

}  // namespace

template<typename T>
const Lumo<T> &Lumo<T>::_display_loop(LumoDisplay &disp, const char *title, bool show_description, unsigned int *coords,
                                      bool end_on_any_key, bool end_on_click) const {
  using namespace viewer;
  const unsigned int w = _width, h = _height, d = _depth;
  const size_request default_size = image_request(w, h, d);
  const image_size size{w, h, d};

  // Set-up.
  if (!disp.width || !disp.height) {
    disp.assign(fit(w, h, d, 256, -85, false), fit(w, h, d, 256, -85, true), title, 1, false, false);
    if (title) disp.set_title("%s", title);
    else disp.set_title("Lumo<%s> (%ux%ux%ux%u)", pixel_type(), w, h, d, _spectrum);
  } else if (title) disp.set_title("%s", title);
  if (disp.is_closed) disp.show();
  disp.flush();
  const std::string base_title = disp.title ? disp.title : "";
  if (show_description) print(base_title.c_str(), true);
  if (disp.is_closed) {
    disp.set_key(0, true);
    return *this;
  }

  view_box box{0, (int)w - 1, 0, (int)h - 1, 0, (int)d - 1};
  unsigned int X = 0, Y = 0, Z = 0, key = 0, previous_w = 0, previous_h = 0;
  bool is_reset = true, is_resize_window = false, is_first = true;
  int saved_mx = -1, saved_my = -1;
  Lumo<T> view;
  for (;;) {
    if (is_reset) {
      if (coords) X = coords[0], Y = coords[1], Z = coords[2];
      else
        X = ((unsigned int)box.x0 + (unsigned int)box.x1) / 2, Y = ((unsigned int)box.y0 + (unsigned int)box.y1) / 2,
        Z = ((unsigned int)box.z0 + (unsigned int)box.z1) / 2;
      box = view_box{0, (int)w - 1, 0, (int)h - 1, 0, (int)d - 1};
      resize_fitted(disp, default_size.dx, default_size.dy, default_size.dz, default_size.min_size,
                    default_size.max_size);
      previous_w = disp.width, previous_h = disp.height;
      is_resize_window = true;
      is_reset = false;
    }
    const bool is_whole = box == view_box{0, (int)w - 1, 0, (int)h - 1, 0, (int)d - 1};
    if (is_empty()) view.assign(1, 1, 1, 1, (T)0);
    else if (is_whole) view.assign();
    else view = get_crop(box.x0, box.y0, box.z0, 0, box.x1, box.y1, box.z1, (int)_spectrum - 1, 0);
    const Lumo<T> &shown = view.is_empty() ? *this : view;

    const unsigned int dx = (unsigned int)(box.x1 - box.x0 + 1), dy = (unsigned int)(box.y1 - box.y0 + 1),
                       dz = (unsigned int)(box.z1 - box.z0 + 1);
    const unsigned int layout_w = dz > 1 ? dx + dz : dx, layout_h = dz > 1 ? dy + dz : dy;
    if (!is_empty() && !disp.is_fullscreen && is_resize_window) {
      unsigned int new_w, new_h;
      proportional_size(layout_w, layout_h, previous_w, previous_h, disp.width, disp.height, new_w, new_h);
      resize_fitted(disp, new_w, new_h, 1, 256, -85);
    }
    is_resize_window = false;
    previous_w = layout_w, previous_h = layout_h;

    disp.set_title("%s", base_title.c_str());
    if (w > 1 && shown._width == 1) disp.set_title("%s | x=%u", disp.title, (unsigned int)box.x0);
    if (h > 1 && shown._height == 1) disp.set_title("%s | y=%u", disp.title, (unsigned int)box.y0);
    if (d > 1 && shown._depth == 1) disp.set_title("%s | z=%u", disp.title, (unsigned int)box.z0);

    disp.mouse_x = saved_mx, disp.mouse_y = saved_my;
    unsigned int point[3] = {X, Y, Z};
    const Lumo<int> selection =
        shown._select(disp, nullptr, 2, point, box.x0, box.y0, box.z0, true, is_first, d > 1, true);
    X = point[0], Y = point[1], Z = point[2];
    saved_mx = disp.mouse_x, saved_my = disp.mouse_y;
    is_first = false;

    bool is_zoom_in = false, is_zoom_in_centre = false, is_zoom_out = false, is_left = false, is_right = false,
         is_up = false, is_down = false, is_backward = false, is_forward = false;
    const bool is_ctrl = is_ctrl_held(disp), is_shift = is_shift_held(disp);
    if (disp.wheel) {
      const bool is_positive = disp.wheel > 0;
      if (is_ctrl && is_shift) (is_positive ? is_right : is_left) = true;
      else if (is_shift) (is_positive ? is_up : is_down) = true;
      else if (d == 1 || is_ctrl) (is_positive ? is_zoom_in : is_zoom_out) = true;
      disp.set_wheel();
    }

    const int *const s = selection._data;
    const bool is_selected = s[0] >= 0 && s[1] >= 0 && s[2] >= 0 && s[3] >= 0 && s[4] >= 0 && s[5] >= 0;
    key = 0;
    if (is_selected) {
      const view_box old = box;
      box = view_box{old.x0 + s[0], old.x0 + s[3], old.y0 + s[1], old.y0 + s[4], old.z0 + s[2], old.z0 + s[5]};
      is_resize_window = true;
      const bool is_click = (s[0] == s[3] && s[1] == s[4]) ||
                            (d > 1 && ((s[0] == s[3] && s[2] == s[5]) || (s[1] == s[4] && s[2] == s[5])));
      if (is_click) {
        if (end_on_click && (view.is_empty() || is_empty())) break;
        is_reset = true;
      }
    } else {
      key = disp.keys[0];
      bool is_used = true;
      switch (key) {
        case 0:
        case key_shift_left:
        case key_shift_right:
        case key_ctrl_left:
        case key_ctrl_right: break;
        case key_home: is_reset = is_resize_window = true; break;
        case key_pad_add: is_zoom_in_centre = true; break;
        case key_pad_sub: is_zoom_out = true; break;
        case key_arrow_left:
        case key_pad4: is_left = true; break;
        case key_arrow_right:
        case key_pad6: is_right = true; break;
        case key_arrow_up:
        case key_pad8: is_up = true; break;
        case key_arrow_down:
        case key_pad2: is_down = true; break;
        case key_pad7: is_up = is_left = true; break;
        case key_pad9: is_up = is_right = true; break;
        case key_pad1: is_down = is_left = true; break;
        case key_pad3: is_down = is_right = true; break;
        case key_page_up: is_backward = true; break;
        case key_page_down: is_forward = true; break;
        case key_p:
          if (is_ctrl && shown._depth > 1) play_slices(disp, shown, base_title, Z, default_size);
          else is_used = false;
          break;
        default: is_used = false; break;
      }
      if (is_used) key = 0;
    }

    if (is_zoom_in || is_zoom_in_centre) {
      const int mx = is_zoom_in_centre ? (int)(disp.width / 2) : (int)disp.mouse_x;
      const int my = is_zoom_in_centre ? (int)(disp.height / 2) : (int)disp.mouse_y;
      zoom_in(box, size, mx, my, disp.width, disp.height, (int)X, (int)Y, (int)Z);
    }
    if (is_zoom_out && zoom_out(box, size, disp.width, disp.height)) is_resize_window = true;
    if (is_left) move_left(box, size);
    if (is_right) move_right(box, size);
    if (is_up) move_up(box, size);
    if (is_down) move_down(box, size);
    if (is_backward) move_backward(box, size);
    if (is_forward) move_forward(box, size);

    lumo::_wait(100, disp.timer);
    if (is_ending_key(key, is_ctrl, end_on_any_key)) break;
    key = 0;
    if (disp.is_closed) break;
  }
  disp.set_key(key, true);
  if (coords) coords[0] = X, coords[1] = Y, coords[2] = Z;
  return *this;
}

template<typename T>
const Lumo<T> &Lumo<T>::_display_in_own_window(const char *title, bool show_description, unsigned int *coords,
                                               bool end_on_any_key) const {
  LumoDisplay disp;
  _display(disp, title, show_description, coords, end_on_any_key, false);
  disp.assign();
  return *this;
}

#define LUMO_INSTANTIATE_IMAGE_VIEWER_(T)                                                                      \
  template const Lumo<T> &Lumo<T>::_display_loop(LumoDisplay &, const char *, bool, unsigned int *, bool, bool) \
      const;                                                                                                  \
  template const Lumo<T> &Lumo<T>::_display_in_own_window(const char *, bool, unsigned int *, bool) const;
LUMO_INSTANTIATE_IMAGE_VIEWER_(float)
LUMO_INSTANTIATE_IMAGE_VIEWER_(double)
#undef LUMO_INSTANTIATE_IMAGE_VIEWER_

}  // namespace lumo_library
