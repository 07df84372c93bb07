// Value range operators: cut, normalize and threshold, with bounds given as values, percentages
// of each image's range or references to other images.
#include <algorithm>
#include <cstdio>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/commands/interactive_window.h"
#include "frov/run/handlers.h"
#include "frov/run/range_bounds.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// With one reference for both bounds, the values are printed as plain numbers; otherwise each
// bound carries its own sign.
void log_range(frame &f, const char *verb, const range_bounds &bounds) {
  if (bounds.is_one_reference)
    f.interpreter.print(f.images, nullptr, "%s image%s in range [%g,%g].", verb, f.selection_text._data,
                        bounds.value[0], bounds.value[1]);
  else
    f.interpreter.print(f.images, nullptr, "%s image%s in range [%g%s,%g%s].", verb, f.selection_text._data,
                        bounds.value[0], bounds.percent_sign(0), bounds.value[1], bounds.percent_sign(1));
}

// The bounds that the user sets with the mouse in disp, as percentages of the image's range:
// cut takes its low bound from the pointer's height and its high bound from its abscissa,
// threshold its level from the height. Ends when the window closes, a key other than Control is
// pressed, or the button is released after setting a value.
void choose_with_mouse(LumoDisplay &disp, const Lumo<float> &img, const char *name, bool is_cut, double vmin,
                       double vmax, double (&percent)[2]) {
  const unsigned int s = img._spectrum;
  // The view serves the preview; the caller applies the chosen bounds to the full image. A volume
  // shows at most three channels, a flat image at most four: with s = 4 the last channel is 2 or
  // 3. The image must not be empty, as s - 1 would wrap around; the caller skips such images.
  const Lumo<float> view = img._depth > 1
                               ? img.get_projections2d(img._width / 2, img._height / 2, img._depth / 2)
                                     .get_channels(0, std::min(s, 3U) - 1)
                               : img.get_channels(0, std::min(s - 1, 3U));
  unsigned int w, h;
  fitted_size(view._width, view._height, 1, w, h);
  open_or_resize(disp, w, h, 0);
  // The preview is already scaled to 0..255 below, so the window must not rescale it. The caller
  // puts the old setting back.
  disp.normalization = 0;
  if (disp.is_closed) disp.show();
  disp.set_title("%s (%dx%dx%dx%d)", frov::basename(name), (int)img._width, (int)img._height, (int)img._depth,
                 (int)s);
  disp.flush();
  // These starting values are also the result when the user leaves without a click: the full range
  // for cut, the middle for threshold.
  percent[0] = is_cut ? 0 : 50;
  percent[1] = 100;
  static const unsigned char white[] = {255, 255, 255, 255}, black[] = {0, 0, 0, 0};
  // is_changed starts true so that a picture is drawn before the first wait. is_set tells a
  // release after a choice from a button not yet pressed.
  bool is_changed = true, is_set = false;
  for (;;) {
    if (disp.is_closed) break;
    // Read once per pass, so that the tests and the arithmetic below work on the same values.
    const int mx = disp.mouse_x, my = disp.mouse_y;
    const unsigned int button = disp.button;
    if (button && mx >= 0 && my >= 0) {
      // The frame of 16 pixels on each side maps below 0% and above 100%.
      const double py = (my - 16) * 100.0 / std::max(1, (int)disp.height - 32),
                   px = (mx - 16) * 100.0 / std::max(1, (int)disp.width - 32);
      // The clamp stops at 101, not 100, so a bound can be placed just beyond the end of the
      // range.
      double p[2] = {std::min(std::max(py, 0.0), 101.0), percent[1]};
      if (is_cut) {
        p[1] = std::min(std::max(px, 0.0), 101.0);
        // Keeps the low bound first wherever the pointer is: 80% from the height and 30% from the
        // abscissa become 30% to 80%.
        if (p[0] > p[1]) std::swap(p[0], p[1]);
      }
      // Combined with |= so that a redraw already pending is not lost.
      is_changed |= p[0] != percent[0] || p[1] != percent[1];
      percent[0] = p[0];
      percent[1] = p[1];
      is_set = true;
    } else if (is_set && !button) {
      // A button held while the pointer is outside reaches neither branch, so dragging out of the
      // window does not end the choice.
      break;
    }
    const unsigned int key = __atomic_load_n(&disp.keys[0], __ATOMIC_ACQUIRE);
    const bool is_ctrl = __atomic_load_n(&disp.is_key("CTRLLEFT"), __ATOMIC_ACQUIRE) ||
                         __atomic_load_n(&disp.is_key("CTRLRIGHT"), __ATOMIC_ACQUIRE);
    // Control alone must not end the loop, as it is pressed first in the two shortcuts below.
    if (key && key != lumo::keys::CTRLLEFT && key != lumo::keys::CTRLRIGHT) {
      if (!is_ctrl || (key != lumo::keys::D && key != lumo::keys::C)) break;
      // CTRL+D enlarges the window by half, CTRL+C shrinks it by a third.
      const bool is_larger = key == lumo::keys::D;
      // Multiplied before dividing, since 2 / 3 alone would be 0 in integers. A width of 400 grows
      // to 600 and shrinks back to 400.
      const unsigned int dx = is_larger ? disp.width * 3 / 2 : disp.width * 2 / 3,
                         dy = is_larger ? disp.height * 3 / 2 : disp.height * 2 / 3;
      fitted_size(dx, dy, 1, w, h);
      disp.resize((int)w, (int)h, false);
      // Cleared so that the next pass does not see the same key press and resize again.
      disp.set_key(key, false);
      is_changed = true;
    }
    if (disp.is_resized) {
      // Adopts the size the user gave the window, so that the redraw below fills it.
      disp.resize((int)disp.window_width, (int)disp.window_height, false);
      is_changed = true;
    }
    if (is_changed) {
      // Computed from the range of the full image, passed in by the caller, and not from the view,
      // whose values may span less.
      const double a = range_percent(vmin, vmax, percent[0]), b = range_percent(vmin, vmax, percent[1]);
      Lumo<float> preview = is_cut ? view.get_cut((float)a, (float)b).normalize(0, 255)
                                   : view.get_threshold((float)a) *= 255;
      Lumo<unsigned char> picture(preview.resize((int)disp.width, (int)disp.height, 1, -100, 1));
      if (is_cut)
        picture.draw_text(0, 0, "Cut [%g,%g] = [%.3g%%,%.3g%%]", white, black, 0.7f, 13, a, b, percent[0],
                          percent[1]);
      else
        picture.draw_text(0, 0, "Threshold %g = %.3g%%", white, black, 0.7f, 13, a, percent[0]);
      disp.display(picture);
      is_changed = false;
    }
    // Waiting comes last, so that whatever woke the loop is examined from the top with fresh
    // values.
    disp.wait(disp);
  }
}

// Cut and threshold without a usable argument let the user choose in a window.
void choose_interactively(frame &f, const char *verb, bool is_cut) {
  // The argument is not consumed on either path of this method.
  if (!frov::is_display_available) {
    f.interpreter.print(f.images, nullptr, "%s image%s in interactive mode (skipped, no display %s).", verb,
                        f.selection_text._data, "available");
    return;
  }
  f.interpreter.print(f.images, nullptr, "%s image%s in interactive mode.", verb, f.selection_text._data);
  interactive_window window(f.interpreter);
  LumoDisplay &disp = window.get();
  const unsigned int n = f.selection_size();
  // One row per selected image, holding its level, or both bounds for cut. A skipped empty image
  // keeps zeros, so the rows still match the selection.
  Lumo<float> chosen(is_cut ? 2 : 1, n, 1, 1, 0.0f);
  // Saved before choose_with_mouse sets it to 0.
  const unsigned int normalization = disp.normalization;
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int ind = f.selection[k];
    if (skip_empty_image(f, ind)) continue;
    double vmin, vmax, percent[2];
    value_range(f.images[ind], vmin, vmax);
    choose_with_mouse(disp, f.images[ind], f.names[ind]._data, is_cut, vmin, vmax, percent);
    // The same conversion as in the preview, so the image gets the bounds that were last shown.
    const double a = range_percent(vmin, vmax, percent[0]), b = range_percent(vmin, vmax, percent[1]);
    if (is_cut)
      f.interpreter.print(f.images, nullptr, "Cut image [%d] in range [%g,%g] = [%.3g%%,%.3g%%].", (int)ind, a, b,
                          percent[0], percent[1]);
    else
      f.interpreter.print(f.images, nullptr, "Hard-threshold image [%d] by %g = %.3g%%.", (int)ind, a, percent[0]);
    Lumo<float> &img = f.images[ind];
    if (f.is_plus) {
      Lumo<float> res = is_cut ? img.get_cut((float)a, (float)b) : img.get_threshold((float)a);
      f.append_copy_result(res, ind);
    } else if (is_cut) {
      img.cut((float)a, (float)b);
    } else {
      img.threshold((float)a);
    }
    chosen(0, k) = (float)a;
    if (is_cut) chosen(1, k) = (float)b;
  }
  // A window that is not this command's own goes on being used, so its setting has to be restored.
  if (!window.is_own()) disp.normalization = normalization;
  f.images_changed();
  f.interpreter.status_text = chosen.value_string(',');
}

// The two bounds read (false when the argument is none of the range forms), then op on each
// selected image with the bounds resolved for it.
template<typename Inplace, typename Get>
bool range_operator(frame &f, const char *name, const char *verb, Inplace &&inplace, Get &&get) {
  range_bounds bounds;
  // Nothing has been logged or consumed here at this point, so the caller is free to choose its
  // fallback: cut opens a window, normalize refuses the argument.
  if (!bounds.read(f, f.argument(true), name)) return false;
  log_range(f, verb, bounds);
  double a, b;
  // The comma operator orders the two steps: a and b are first resolved for this image, then used.
  // They are shared by both lambdas and overwritten for each image, so percentages follow each
  // image's own range.
  f.apply([&](Lumo<float> &img) { bounds.resolve(img, a, b), inplace(img, (float)a, (float)b); },
          [&](const Lumo<float> &img) { return bounds.resolve(img, a, b), get(img, (float)a, (float)b); });
  f.consume_argument();
  return true;
}

}  // namespace

bool run_cut(frame &f) {
  if (!range_operator(
          f, "cut", "Cut", [](Lumo<float> &img, float a, float b) { img.cut(a, b); },
          [](const Lumo<float> &img, float a, float b) { return img.get_cut(a, b); }))
    choose_interactively(f, "Cut", true);
  return true;
}

bool run_normalize(frame &f) {
  if (!range_operator(
          f, "normalize", "Normalize", [](Lumo<float> &img, float a, float b) { img.normalize(a, b); },
          [](const Lumo<float> &img, float a, float b) { return img.get_normalize(a, b); }))
    f.invalid_argument("normalize");
  return true;
}

bool run_threshold(frame &f) {
  const char *const arg = f.argument();
  double level = 0;
  unsigned int is_soft = 0;
  char sep = 0, end;
  bool is_percent = false;
  // Three forms are tried in turn: a value or percentage alone such as "50%", a value with the
  // soft flag such as "12.5,1", then a percentage with the flag such as "50%,1".
  bool is_read = read_value_or_percent(arg, level, is_percent);
  if (!is_read) {
    is_read = std::sscanf(arg, "%lf,%u%c", &level, &is_soft, &end) == 2;
    if (!is_read) {
      is_soft = 0;
      // Sets both flags together, so is_percent is true after this line just when the percentage
      // form matched, whatever the first attempt left in it.
      is_read = is_percent = std::sscanf(arg, "%lf%c,%u%c", &level, &sep, &is_soft, &end) == 3 && sep == '%';
    }
  }
  // A flag above 1, as in "10,2", counts as no usable argument and opens the window too.
  if (!is_read || is_soft > 1) {
    choose_interactively(f, "Threshold", false);
    return true;
  }
  f.interpreter.print(f.images, nullptr, "%s-threshold image%s by %g%s.", is_soft ? "Soft" : "Hard",
                      f.selection_text._data, level, is_percent ? "%" : "");
  // A percentage is resolved on each image's own range. An empty image has no range, so its level
  // is passed on unchanged.
  const auto resolved = [&](const Lumo<float> &img) {
    if (!is_percent || img.is_empty()) return (float)level;
    double vmin, vmax;
    value_range(img, vmin, vmax);
    return (float)range_percent(vmin, vmax, level);
  };
  f.apply([&](Lumo<float> &img) { img.threshold(resolved(img), is_soft != 0, false); },
          [&](const Lumo<float> &img) { return img.get_threshold(resolved(img), is_soft != 0, false); });
  f.consume_argument();
  return true;
}

}  // namespace frov_run
