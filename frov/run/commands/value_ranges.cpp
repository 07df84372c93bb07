// Value range operators: cut, normalize and threshold, with bounds given as values, percentages
// of each image's range or references to other images.
#include <cstdio>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/handlers.h"
#include "frov/run/range_bounds.h"

using namespace lumo_library;

namespace frov_run {

namespace {

void log_range(frame &f, const char *verb, const range_bounds &bounds) {
  if (bounds.is_one_reference)
    f.interpreter.print(f.images, nullptr, "%s image%s in range [%g,%g].", verb, f.selection_text._data,
                        bounds.value[0], bounds.value[1]);
  else
    f.interpreter.print(f.images, nullptr, "%s image%s in range [%g%s,%g%s].", verb, f.selection_text._data,
                        bounds.value[0], bounds.percent_sign(0), bounds.value[1], bounds.percent_sign(1));
}

// Cut and threshold without a usable argument let the user choose in a window.
void choose_interactively(frame &f, const char *verb, const char *command) {
  constexpr bool has_display_path = false;  // the preview loop is not built: skip as without a display
  if (!frov::is_display_available || !has_display_path) {
    f.interpreter.print(f.images, nullptr, "%s image%s in interactive mode (skipped, no display %s).", verb,
                        f.selection_text._data, "available");
    return;
  }
  interactive_mode_unavailable(command);
}

// The two bounds read (false when the argument is none of the range forms), then op on each
// selected image with the bounds resolved for it.
template<typename Inplace, typename Get>
bool range_operator(frame &f, const char *name, const char *verb, Inplace &&inplace, Get &&get) {
  range_bounds bounds;
  if (!bounds.read(f, f.argument(true), name)) return false;
  log_range(f, verb, bounds);
  double a, b;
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
    choose_interactively(f, "Cut", "cut");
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
  bool is_read = read_value_or_percent(arg, level, is_percent);
  if (!is_read) {
    is_read = std::sscanf(arg, "%lf,%u%c", &level, &is_soft, &end) == 2;
    if (!is_read) {
      is_soft = 0;
      is_read = is_percent = std::sscanf(arg, "%lf%c,%u%c", &level, &sep, &is_soft, &end) == 3 && sep == '%';
    }
  }
  if (!is_read || is_soft > 1) {
    choose_interactively(f, "Threshold", "threshold");
    return true;
  }
  f.interpreter.print(f.images, nullptr, "%s-threshold image%s by %g%s.", is_soft ? "Soft" : "Hard",
                      f.selection_text._data, level, is_percent ? "%" : "");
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
