// Value range operators: cut, normalize and threshold, with bounds given as values, percentages
// of each image's range or references to other images.
#include <cstdio>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// One bound of a range: a value, a percentage of each image's range, or (already resolved) the
// extremum of a referenced image.
struct bound {
  double value = 0;
  bool is_percent = false;
};

// The two bounds for one image, its range read once when a bound needs it.
void resolve(const Lumo<float> &img, const bound &low, const bound &high, float &a, float &b) {
  double vmin = 0, vmax = 0;
  if (low.is_percent || high.is_percent) value_range(img, vmin, vmax);
  a = (float)(low.is_percent ? range_percent(vmin, vmax, low.value) : low.value);
  b = (float)(high.is_percent ? range_percent(vmin, vmax, high.value) : high.value);
}

// The extremum of a referenced image (0 for an empty one).
double extremum(const Lumo<float> &img, bool is_max) {
  double vmin, vmax;
  value_range(img, vmin, vmax);
  return is_max ? vmax : vmin;
}

bool read_bound(frame &f, const char *text, const char *name, bool is_max, bound &b) {
  unsigned int ind;
  b.is_percent = false;
  if (f.read_image_reference(text, ind, name)) {
    b.value = extremum(f.images[ind], is_max);
    return true;
  }
  return read_value_or_percent(text, b.value, b.is_percent);
}

// The two bounds of cut and normalize: "low,high" or one reference giving its range.
bool read_range(frame &f, const char *name, bound &low, bound &high, bool &is_reference) {
  const char *const arg = f.argument(true);
  char s0[256], s1[256], end;
  is_reference = false;
  if (std::sscanf(arg, "%255[][a-zA-Z0-9_.eE%+-],%255[][a-zA-Z0-9_.eE%+-]%c", s0, s1, &end) == 2 &&
      read_bound(f, s0, name, false, low) && read_bound(f, s1, name, true, high))
    return true;
  unsigned int ind;
  if (!f.read_image_reference(arg, ind, name)) return false;
  double vmin, vmax;
  value_range(f.images[ind], vmin, vmax);
  low = bound{vmin, false};
  high = bound{vmax, false};
  return is_reference = true;
}

void log_range(frame &f, const char *verb, const bound &low, const bound &high, bool is_reference) {
  if (is_reference)
    f.interpreter.print(f.images, nullptr, "%s image%s in range [%g,%g].", verb, f.selection_text._data, low.value,
                        high.value);
  else
    f.interpreter.print(f.images, nullptr, "%s image%s in range [%g%s,%g%s].", verb, f.selection_text._data,
                        low.value, low.is_percent ? "%" : "", high.value, high.is_percent ? "%" : "");
}

// Cut and threshold without a usable argument let the user choose in a window.
void choose_interactively(frame &f, const char *verb, const char *command) {
  if (!frov::is_display_available) {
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
  bound low, high;
  bool is_reference;
  if (!read_range(f, name, low, high, is_reference)) return false;
  log_range(f, verb, low, high, is_reference);
  float a, b;
  f.apply([&](Lumo<float> &img) { resolve(img, low, high, a, b), inplace(img, a, b); },
          [&](const Lumo<float> &img) { return resolve(img, low, high, a, b), get(img, a, b); });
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
