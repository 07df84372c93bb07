// The list viewer LumoList<T>::_display: thumbnails through the picker, one image in the image
// viewer, runs of images in nested levels of the same viewer.
#include <algorithm>
#include <string>

#include "lumo/display/display.h"
#include "lumo/display/list_viewer_layout.h"
#include "lumo/lumo.h"

namespace lumo_library {

namespace {

// Browses a list by repeated picking: the picker returns a run of images, and that run is opened
// as a nested call of the same viewer on a shared part of the list, down to a single image, which
// goes to the image viewer. All levels use one window and one exit_all flag. A level that returns
// with the flag unset hands control back to its parent's loop, while setting it ends the loops of
// the enclosing levels too.
unsigned int fit(unsigned int dx, unsigned int dy, unsigned int dz, int min_size, int max_size, bool want_height) {
  return LumoDisplay::_fit_to_screen(dx, dy, dz, min_size, max_size, want_height);
}

void resize_fitted(LumoDisplay &disp, unsigned int dx, unsigned int dy, unsigned int dz) {
  disp.resize((int)fit(dx, dy, dz, 256, -85, false), (int)fit(dx, dy, dz, 256, -85, true), false);
}

}  // namespace

template<typename T>
const LumoList<T> &LumoList<T>::_run_list_viewer(LumoDisplay &disp, const char *title, const LumoList<char> *names,
                                                 bool show_description, char axis, float align, unsigned int *coords,
                                                 bool end_on_any_key, unsigned int first_number, bool is_top_level,
                                                 bool &exit_all) const {
  if (!_images || !_count)
    throw LumoInstanceException(LUMO_LIST_INSTANCE "display(): Empty instance.", lumo_list_instance);

  // Set-up.
  const Lumo<char> names_text = names ? names->__display() : Lumo<char>();
  const char *const shown_title = title ? title : names ? names_text._data : nullptr;
  if (!disp.width || !disp.height) {
    const lumo::list_view::strip strip = lumo::list_view::strip_of(*this, axis, fit);
    disp.assign(strip.natural_width, strip.natural_height, shown_title, 1, false, false);
    if (!shown_title) disp.set_title("LumoList<%s> (%u)", pixel_type(), _count);
  } else if (shown_title) disp.set_title("%s", shown_title);
  // A copy, since the image viewer branch and the nested levels change the window's title and this
  // level restores its own afterwards.
  const std::string base_title = disp.title ? disp.title : "";
  if (show_description) _print_description(base_title.c_str());
  if (disp.width && disp.height && disp.is_closed) disp.show();
  disp.flush();

  if (_count == 1) {
    const Lumo<T> &img = _images[0];
    const unsigned int width = disp.width, height = disp.height;
    if (!is_top_level) resize_fitted(disp, img._width, img._height, img._depth);
    disp.set_title("%s (%ux%ux%ux%u)", base_title.c_str(), img._width, img._height, img._depth, img._spectrum);
    img._display(disp, nullptr, false, coords, end_on_any_key, !is_top_level);
    // A key left in the window means leaving the whole viewer; otherwise only this level ends.
    if (disp.keys[0]) exit_all = true;
    resize_fitted(disp, width, height, 1);
    disp.set_title("%s", base_title.c_str());
    return *this;
  }

  // Views the images i0 to i1 (and their names) in a nested level.
  const auto view_part = [&](unsigned int i0, unsigned int i1) {
    // Shared images, so opening a level copies no pixels. Passing first_number + i0 keeps the
    // numbering of the outermost list: image 2 of a part that starts at 4 is shown as #6.
    const LumoList<T> part = get_shared_images(i0, i1);
    LumoList<char> part_names;
    if (names) part_names.assign(names->get_shared_images(i0, i1), false);
    part._display(disp, nullptr, names ? &part_names : nullptr, false, axis, align, coords, end_on_any_key,
                  first_number + i0, false, exit_all);
  };

  // The top level keeps the window size it was given for its first pick. Later picks fit the
  // window again, as a nested level may have resized it.
  bool fit_window = !is_top_level;
  while (!disp.is_closed && !exit_all) {
    const Lumo<int> picked =
        _select(disp, nullptr, true, axis, align, end_on_any_key, first_number, fit_window, !is_top_level, true);
    fit_window = true;
    const int s0 = picked._data[0], s1 = picked._data[1], w = disp.wheel;
    if (s0 < 0 && !w) {
      // Only nested levels end the picker on the right button: back to the parent's view.
      if (disp.button & 2) {
        disp.flush();
        return *this;
      }
      exit_all = true;
    } else if (w) {
      // The wheel is reset before a nested level opens, since its picker would otherwise end on
      // the same step.
      disp.set_wheel();
      if (w < 0 && !is_top_level) return *this;
      if (w > 0 && _count >= 4) {
        // A wheel step forward opens about 30 percent of the list on either side of the picked
        // image: with 10 images delta is 3, and image 5 gives 2 to 8. Parts of fewer than four
        // images, or equal to the whole list, are not opened.
        const int count = (int)_count, delta = std::max(1, (int)(0.3 * count + 0.5));
        const int i0 = std::max(0, s0 - delta), i1 = std::min(count - 1, s0 + delta);
        if ((i0 > 0 || i1 != count - 1) && i1 - i0 >= 3) view_part((unsigned int)i0, (unsigned int)i1);
      }
    } else if (s0 != 0 || s1 != (int)_count - 1) view_part((unsigned int)s0, (unsigned int)s1);
    disp.set_title("%s", base_title.c_str());
  }
  return *this;
}

template const LumoList<float> &LumoList<float>::_run_list_viewer(LumoDisplay &, const char *, const LumoList<char> *,
                                                                  bool, char, float, unsigned int *, bool,
                                                                  unsigned int, bool, bool &) const;

}  // namespace lumo_library
