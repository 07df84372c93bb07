// The list picker LumoList<T>::_select: a strip of thumbnails from which the user points at one
// image or drags over a run of them.
#include <algorithm>
#include <vector>

#include "lumo/core/parallel.h"
#include "lumo/display/display.h"
#include "lumo/display/list_viewer_layout.h"
#include "lumo/display/viewer_keys.h"
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

// Shows the images of a list as a strip of thumbnails and returns the first and last index of what
// the user picked, or -1 twice. The layout is computed once from the list; each pass of the loop
// then rebuilds the base picture if it is empty, redraws the highlight if the picked images
// changed, waits for an event and reads pointer, buttons, wheel and keys. Emptying base asks for a
// rebuild at the window's current size, emptying shown asks for a redraw.
unsigned int fit(unsigned int dx, unsigned int dy, unsigned int dz, int min_size, int max_size, bool want_height) {
  return LumoDisplay::_fit_to_screen(dx, dy, dz, min_size, max_size, want_height);
}

// Pointed-at and picked images of one call; -1 is no image.
struct pick_state {
  int first = -1, last = -1, previous_first = -1, previous_last = -1;
  bool is_pressed = false, is_selected = false, is_bottom = false;
};

// The thumbnails of the list drawn into base, with their boxes (x0, y0, x1, y1) in boxes, for
// the index map of base's length along the strip.
template<typename T>
void build_thumbnails(const LumoList<T> &list, const LumoDisplay &disp, unsigned int normalization,
                      const lumo::list_view::strip &strip, float align, const std::vector<unsigned int> &map,
                      Lumo<unsigned char> &base, Lumo<int> &boxes) {
  namespace lv = lumo::list_view;
  const std::vector<lv::run> runs = lv::runs_of(map, list.size());
  const unsigned int count = list.size();
  // Parallel from four images on at the earliest. The tasks need no lock: each one writes its own
  // row of boxes and its own run of positions along the strip, and runs do not overlap.
  lumo::parallel_chunks(count, 1, lumo::is_parallel(count >= 4), [&](std::uint64_t begin, std::uint64_t end) {
    for (unsigned int l = (unsigned int)begin; l < end; ++l) {
      const lv::run &r = runs[l];
      // A strip with fewer positions than images leaves some images without a run. They get no
      // thumbnail, and the -1 in their box makes the redraw pass over them.
      if (!r.length) {
        for (unsigned int k = 0; k < 4; ++k) boxes(l, k) = -1;
        continue;
      }
      const Lumo<T> &img = list[l];
      const Lumo<T> blank(1, 1, 1, 1, (T)0);
      // An image without pixels is shown as a single zero pixel. Both operands are const lvalues,
      // so source refers to one of them and nothing is copied.
      const Lumo<T> &source = img._data ? img : blank;
      Lumo<unsigned char> picture =
          source.__get_select(disp, (int)normalization, (int)((source._width - 1) / 2),
                              (int)((source._height - 1) / 2), (int)((source._depth - 1) / 2));
      // base has three channels, so a single-channel picture is widened to match.
      const int channels = picture._spectrum == 1 ? 3 : (int)picture._spectrum;
      unsigned int t;
      if (strip.is_x) {
        const unsigned int fitted = fit(picture._width, picture._height, 1, 128, -85, true);
        // The fitted height is scaled so that the tallest thumbnail fills the window: fitted 64
        // with max_h 128 in a window 200 high gives 100. The floor of 32 keeps very flat images
        // visible.
        t = std::max(32u, fitted * disp.height / strip.max_h);
        picture.resize((int)r.length, (int)t, 1, channels, 1);
      } else {
        const unsigned int fitted = fit(picture._width, picture._height, 1, 128, -85, false);
        t = std::max(32u, fitted * disp.width / strip.max_w);
        picture.resize((int)t, (int)r.length, 1, channels, 1);
      }
      const lv::box b = lv::thumbnail_box(strip.is_x, r, t, align, strip.is_x ? base._height : base._width);
      boxes(l, 0) = b.x0, boxes(l, 1) = b.y0, boxes(l, 2) = b.x1, boxes(l, 3) = b.y1;
      base.draw_image(b.x0, b.y0, 0, 0, picture);
    }
  });
}

}  // namespace

template<typename T>
Lumo<int> LumoList<T>::_run_list_picker(LumoDisplay &disp, const char *title, bool pick_range, char axis, float align,
                                        bool end_on_any_key, unsigned int first_number, bool fit_window,
                                        bool exit_on_right_button, bool exit_on_wheel) const {
  using namespace viewer;
  static file_counters snap_number;
  static const unsigned char background_color[3] = {0, 0, 0}, foreground_color[3] = {255, 255, 255};

  if (!_images || !_count) throw LumoInstanceException(LUMO_LIST_INSTANCE "select(): Empty instance.", lumo_list_instance);

  const lumo::list_view::strip strip = lumo::list_view::strip_of(*this, axis, fit);
  const size_request natural = {strip.is_x ? strip.sum_w : strip.max_w, strip.is_x ? strip.max_h : strip.sum_h, 1,
                                256, -85};

  // Window.
  if (!disp.width || !disp.height) {
    disp.assign(strip.natural_width, strip.natural_height, title, 1, false, false);
    if (!title) disp.set_title("LumoList<%s> (%u)", pixel_type(), _count);
  } else if (title) disp.set_title("%s", title);
  if (fit_window) disp.resize((int)strip.natural_width, (int)strip.natural_height, false);

  // Entry: the wheel and the cursor stay as they are.
  const unsigned int normalization = disp.normalization;
  const bool was_resized = disp.is_resized;
  // The thumbnails are made with the saved value, so the window's own setting is 0 while the
  // composed picture is displayed. The saved value is put back on exit.
  disp.normalization = 0;
  if (disp.width && disp.height && disp.is_closed) disp.show();
  disp.set_key(0, true);

  Lumo<unsigned char> base, shown;
  std::vector<unsigned int> map;
  Lumo<int> boxes(_count, 4, 1, 1, -1);
  pick_state s;
  unsigned int key = 0;
  const file_writer write_list = [this](std::FILE *file, const char *filename) {
    _save_lumo(file, filename, true);
  };

  // The loop ends on a selection, a closed window or a key that is still non-zero at the end of a
  // pass.
  while (!s.is_selected && !disp.is_closed && !key) {
    // Build.
    if (base.is_empty()) {
      base.assign(disp.width, disp.height, 1, 3, (unsigned char)0);
      // The old picture was drawn for the previous base; emptying it forces the redraw below even
      // if the picked images are unchanged.
      shown.assign();
      map = lumo::list_view::index_map(strip.coarse, strip.is_x ? base._width : base._height);
      build_thumbnails(*this, disp, normalization, strip, align, map, base, boxes);
    }

    // Redraw.
    if (!shown.is_empty() && s.first == s.previous_first && s.last == s.previous_last) {
    } else if (s.first >= 0 && s.last >= 0) {
      // A copy, because the highlight and the text are drawn into it and base must stay clean for
      // the next redraw.
      shown.assign(base, false);
      const int i0 = std::min(s.first, s.last), i1 = std::max(s.first, s.last);
      for (int l = i0; l <= i1; ++l) {
        const int x0 = boxes(l, 0), y0 = boxes(l, 1), x1 = boxes(l, 2), y1 = boxes(l, 3);
        if (x0 < 0) continue;
        shown.draw_rectangle(x0, y0, x1, y1, background_color, 0.2f);
        if ((strip.is_x ? x1 - x0 : y1 - y0) >= 8)
          shown.draw_rectangle(x0, y0, x1, y1, foreground_color, 0.9f, 0xAAAAAAAAU);
      }
      const int y = s.is_bottom ? (int)shown._height - 13 : 0;
      if (s.is_pressed)
        shown.draw_text(0, y, " Images #%u - #%u, Size = %u", foreground_color, background_color, 0.7f, 13,
                        first_number + (unsigned int)i0, first_number + (unsigned int)i1, (unsigned int)(i1 - i0 + 1));
      else {
        const Lumo<T> &img = _images[s.first];
        shown.draw_text(0, y, " Image #%u (%u,%u,%u,%u)", foreground_color, background_color, 0.7f, 13,
                        first_number + (unsigned int)s.first, img._width, img._height, img._depth, img._spectrum);
      }
      disp.display(shown);
    } else {
      // Nothing is drawn into shown here, so it can share the pixels of base.
      shown.assign(base, true);
      disp.display(shown);
    }

    // Wait. is_event is cleared once the wait is over, before the window is read: what arrives
    // between this read and the next wait wakes that wait instead of being slept through.
    wait_for_event(disp);
    begin_pass(disp);

    // Pointer.
    const int mx = disp.mouse_x, my = disp.mouse_y;
    const unsigned int button = disp.button;
    if (mx >= 0) {
      // A resize not yet acknowledged can put the pointer beyond the picture: its last entry.
      const unsigned int p = (unsigned int)(strip.is_x ? mx : std::max(my, 0));
      const int k = (int)map[std::min<std::size_t>(p, map.size() - 1)];
      if (button & 1) {
        // The press fixes first, and moving with the button held changes last alone. Pressing on
        // image 5 and dragging to image 2 gives first 5 and last 2, which the result puts in order
        // as 2 and 5.
        if (!s.is_pressed) s.previous_first = s.first, s.first = k;
        s.previous_last = s.last, s.last = k;
        s.is_pressed = true;
        // Without a range the press itself ends the picker; with one, the release in the branch
        // below does.
        s.is_selected = !pick_range;
      } else if (s.is_pressed) s.is_selected = true;
      else {
        s.previous_first = s.previous_last = s.first;
        s.first = s.last = k;
      }
    } else {
      // Outside the window nothing is picked. A drag keeps its first image while the button stays
      // down, so coming back continues the same run; letting go outside drops it.
      s.last = -1;
      s.is_selected = false;
      if (!s.is_pressed) s.first = -1;
      else if (!(button & 1)) s.first = -1, s.is_pressed = false;
    }
    // These tests come after the pointer's, so they override it: bit 4 cancels the pick and lets
    // the loop go on, bit 2 ends it with -1 twice.
    if (button & 4) s.first = s.last = -1, s.is_pressed = s.is_selected = false;
    if ((button & 2) && exit_on_right_button) s.first = s.last = -1, s.is_selected = true;
    // The wheel ends the picker with the images currently pointed at, which the list viewer uses
    // as the centre of its zoom.
    if (disp.wheel && exit_on_wheel) s.is_selected = true;

    // Keys.
    key = disp.keys[0];
    const window_key action = window_key_of(key, is_ctrl_held(disp));
    if (handle_window_key(disp, key, natural, base, snap_number, write_list)) base.assign();
    if (action == window_key::snapshot || action == window_key::instance) {
      // The message stays until the next event.
      begin_pass(disp);
      wait_for_event(disp);
    }

    // Resize acknowledgement.
    if (disp.is_resized) {
      disp.resize((int)disp.window_width, (int)disp.window_height, false);
      disp.is_resized = false;
      // The next pass builds the thumbnails again with the new width and height.
      base.assign();
    }

    // The status line keeps out of the pointer's way.
    if (my >= 0 && my <= 12 && !s.is_bottom) {
      s.is_bottom = true;
      shown.assign();
    } else if (my >= (int)shown._height - 13 && s.is_bottom) {
      s.is_bottom = false;
      shown.assign();
    }

    // A key that does not end the picker is dropped, or the loop condition would stop on it.
    if (!is_ending_key(key, is_ctrl_held(disp), end_on_any_key)) key = 0;
  }

  // Result and exit.
  Lumo<int> result(1, 2, 1, 1, -1);
  if (s.is_selected) {
    result._data[0] = pick_range ? std::min(s.first, s.last) : s.first;
    result._data[1] = pick_range ? std::max(s.first, s.last) : s.first;
  }
  // A held right button is left in the window, because the list viewer tests it after the call to
  // tell "back to the parent" from leaving altogether.
  if (!(disp.button & 2)) disp.set_button();
  disp.normalization = normalization;
  disp.is_resized = was_resized;
  // The ending key, or 0, is left in the window for the caller.
  disp.set_key(key, true);
  return result;
}

template Lumo<int> LumoList<float>::_run_list_picker(LumoDisplay &, const char *, bool, char, float, bool, unsigned int,
                                                     bool, bool, bool) const;

}  // namespace lumo_library
