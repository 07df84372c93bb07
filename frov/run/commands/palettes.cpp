// Palettes, histograms and cumulation: index and map through colour maps, equalize, histogram
// and cumulate.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// Pairs the name shown in the log with the function that returns the map. The table holds
// functions rather than images, so a map is fetched only when take_colormap() calls its row.
struct builtin_colormap {
  const char *name;
  const Lumo<float> &(*colormap)();
};

// The position in this table is the number given on the command line: 0 selects "default", 3
// "hot", 7 "cube". Reordering the rows changes what existing commands mean, so add new ones at the
// end.
const builtin_colormap builtin_colormaps[] = {
    {"default", &Lumo<float>::default_LUT256}, {"HSV", &Lumo<float>::HSV_LUT256},
    {"lines", &Lumo<float>::lines_LUT256},     {"hot", &Lumo<float>::hot_LUT256},
    {"cool", &Lumo<float>::cool_LUT256},       {"jet", &Lumo<float>::jet_LUT256},
    {"flag", &Lumo<float>::flag_LUT256},       {"cube", &Lumo<float>::cube_LUT256},
};
// Computed from the table, so an added row widens the range that index and map accept.
constexpr unsigned int builtin_colormaps_count = sizeof(builtin_colormaps) / sizeof(builtin_colormaps[0]);

// The colour map of index and map: a reference to one image of the list or a built-in number,
// then up to two more fields read by the caller's patterns.
struct colormap_argument {
  bool is_reference = false;
  unsigned int index = 0;  // the referenced image or the built-in number
  Lumo<float> colormap;    // a copy or a view of the referenced image, or a view of the built-in map
};

// Needs c.index already checked, since it subscripts the table directly. The callers run it before
// apply(), and c has to outlive that call because the lambdas use c.colormap by reference.
void take_colormap(frame &f, colormap_argument &c) {
  const Lumo<float> &source = c.is_reference ? f.images[c.index] : builtin_colormaps[c.index].colormap();
  if (c.is_reference) c.colormap = f.referenced_image(c.index);
  else c.colormap.assign(source, true);
}

// The callers' patterns strip the brackets, while read_image_reference() is given bracketed text,
// so they are put back here. At most 255 characters plus two brackets and the terminator fit in
// the buffer.
bool read_reference_text(frame &f, const char *text, const char *name, unsigned int &ind) {
  char reference[262];
  std::snprintf(reference, sizeof(reference), "[%s]", text);
  return f.read_image_reference(reference, ind, name);
}

}  // namespace

bool run_index(frame &f) {
  const char *const arg = f.argument(true);
  char text[256], sep = 0, end;
  float dithering = 0;
  unsigned int map_palette = 0;
  colormap_argument c;
  bool is_read = false;
  // Each pattern ends in an extra %c that must stay unread, so the conversion count proves that
  // nothing follows. "[2]" gives 2 conversions here, while "[2],0.5" gives 3 and falls through to
  // the next pattern. As %c takes any character, sep must also be compared with ']'.
  if ((std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]%c%c", text, &sep, &end) == 2 && sep == ']') ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f%c", text, &dithering, &end) == 2 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%f,%u%c", text, &dithering, &map_palette, &end) == 3) {
    is_read = c.is_reference = read_reference_text(f, text, "index", c.index);
  } else if (std::sscanf(arg, "%u%c", &c.index, &end) == 1 || std::sscanf(arg, "%u,%f%c", &c.index, &dithering, &end) == 2 ||
             std::sscanf(arg, "%u,%f,%u%c", &c.index, &dithering, &map_palette, &end) == 3) {
    // Checked before anything subscripts the table: with eight maps, 7 passes and 8 is refused.
    is_read = c.index < builtin_colormaps_count;
  }
  if (!is_read) f.invalid_argument("index");
  // Clamped before the log line, which therefore shows the level really used: 1.5 becomes 1.
  dithering = dithering < 0 ? 0 : dithering > 1 ? 1 : dithering;
  const bool is_mapped = map_palette != 0;
  const char *const suffix = is_mapped ? " and index mapping" : "";
  if (c.is_reference)
    f.interpreter.print(f.images, nullptr, "Index values in image%s by LUT [%u], with dithering level %g%s.",
                        f.selection_text._data, c.index, dithering, suffix);
  else
    f.interpreter.print(f.images, nullptr, "Index values in image%s by %s color LUT, with dithering level %g%s.",
                        f.selection_text._data, builtin_colormaps[c.index].name, dithering, suffix);
  take_colormap(f, c);
  // Two forms of one operation: the first changes the image in place, the second leaves its input
  // alone and returns a new image.
  f.apply([&](Lumo<float> &img) { img.index(c.colormap, dithering, is_mapped); },
          [&](const Lumo<float> &img) { return img.get_index(c.colormap, dithering, is_mapped); });
  f.consume_argument();
  return true;
}

bool run_map(frame &f) {
  const char *const arg = f.argument(true);
  char text[256], sep = 0, end;
  unsigned int boundary = 0;
  colormap_argument c;
  bool is_read = false;
  if ((std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]%c%c", text, &sep, &end) == 2 && sep == ']') ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%u%c", text, &boundary, &end) == 2) {
    is_read = c.is_reference = read_reference_text(f, text, "map", c.index);
  } else if (std::sscanf(arg, "%u%c", &c.index, &end) == 1 || std::sscanf(arg, "%u,%u%c", &c.index, &boundary, &end) == 2) {
    is_read = c.index < builtin_colormaps_count;
  }
  // Boundary must be 0 to 3, and is checked before boundary_name() and map() receive it.
  if (!is_read || boundary > 3) f.invalid_argument("map");
  if (c.is_reference)
    f.interpreter.print(f.images, nullptr, "Map LUT [%u] on image%s, with %s boundary conditions.", c.index,
                        f.selection_text._data, boundary_name(boundary));
  else
    f.interpreter.print(f.images, nullptr, "Map %s color LUT on image%s, with %s boundary conditions.",
                        builtin_colormaps[c.index].name, f.selection_text._data, boundary_name(boundary));
  take_colormap(f, c);
  f.apply([&](Lumo<float> &img) { img.map(c.colormap, boundary); },
          [&](const Lumo<float> &img) { return img.get_map(c.colormap, boundary); });
  f.consume_argument();
  return true;
}

namespace {

// The argument of equalize and histogram: a level count and a value range, each a value or a
// percentage; 256 levels over 0%..100% when the argument is unusable (and then not consumed).
struct levels_argument {
  double levels = 256, low = 0, high = 100;
  bool is_levels_percent = false, is_low_percent = true, is_high_percent = true;

  // The count and the range for one image; false when the count does not fit.
  bool resolve(const Lumo<float> &img, unsigned int &count, float &vmin, float &vmax) const {
    // Percentages are resolved against each image's own values, so one argument can give different
    // ranges and counts across the selection. The scan for the extremes is skipped when both
    // bounds are plain values.
    double lo = 0, hi = 0;
    if (is_low_percent || is_high_percent) value_range(img, lo, hi);
    vmin = (float)(is_low_percent ? range_percent(lo, hi, low) : low);
    vmax = (float)(is_high_percent ? range_percent(lo, hi, high) : high);
    double n = levels;
    // A percentage counts against the width of the range plus one: 50% over 0..255 gives 50 * 0.01
    // * 256 = 128 levels.
    if (is_levels_percent) n = n * 0.01 * (1 + (double)vmax - vmin);
    if (!nearest_uint(n, count)) return false;
    // A small percentage can round to zero: 10% over 0..1 is 0.2, which becomes one level.
    if (!count) count = 1;
    return true;
  }
};

// A number at p, as "%lf" (or "%f") reads it, and the '%' that may follow it; p moves past both.
bool read_field(const char *&p, double &value, bool &is_percent, bool is_float) {
  // %n stores how many characters were read and is not part of sscanf's return value, so it has
  // its own check.
  int n = -1;
  if (is_float) {
    float v;
    if (std::sscanf(p, "%f%n", &v, &n) != 1 || n < 0) return false;
    value = v;
  } else if (std::sscanf(p, "%lf%n", &value, &n) != 1 || n < 0) {
    return false;
  }
  p += n;
  // The flag is written on every successful read, so a plain "0" turns off the percent default of
  // the low bound.
  if ((is_percent = *p == '%')) ++p;
  return true;
}

// "levels" or "levels,low,high", each field possibly followed by '%'.
bool read_levels(frame &f, levels_argument &a) {
  const char *p = f.argument();
  // Parsed into a local copy, so text that fails halfway leaves the caller's defaults intact.
  levels_argument r;
  bool is_read = read_field(p, r.levels, r.is_levels_percent, true);
  if (is_read && *p == ',') {
    // A comma after the count makes both bounds mandatory: "64,0" is refused, "64,0,100%" is
    // accepted.
    is_read = read_field(++p, r.low, r.is_low_percent, false) && *p == ',' &&
              read_field(++p, r.high, r.is_high_percent, false);
  }
  // A count that rounds outside the unsigned range is as unusable as a count below 0.5.
  unsigned int count;
  // The negated comparison also refuses NaN, and *p refuses trailing text such as "64x".
  if (!is_read || *p || !(r.levels >= 0.5) || !nearest_uint(r.levels, count)) return false;
  // Percentages are rounded as well: "12.6%" is used and logged as 13%.
  r.levels = count;
  a = r;
  f.consume_argument();
  return true;
}

}  // namespace

bool run_equalize(frame &f) {
  levels_argument a;
  // The result can be ignored: on false, a still holds its defaults and the argument stays
  // unconsumed.
  read_levels(f, a);
  f.interpreter.print(f.images, nullptr, "Equalize histogram of image%s, with %g%s levels in range [%g%s,%g%s].",
                      f.selection_text._data, a.levels, a.is_levels_percent ? "%" : "", a.low,
                      a.is_low_percent ? "%" : "", a.high, a.is_high_percent ? "%" : "");
  // Shared by both lambdas and rewritten by resolve() just before each use, so the images must be
  // handled one after the other.
  unsigned int count;
  float vmin, vmax;
  const auto resolve = [&](const Lumo<float> &img) {
    // A percent count depends on the image's range, so whether it fits is known only here, while
    // apply() is running.
    if (!a.resolve(img, count, vmin, vmax)) f.invalid_argument("equalize");
  };
  f.apply([&](Lumo<float> &img) { resolve(img); img.equalize(count, vmin, vmax); },
          [&](const Lumo<float> &img) { resolve(img); return img.get_equalize(count, vmin, vmax); });
  return true;
}

bool run_histogram(frame &f) {
  levels_argument a;
  read_levels(f, a);
  f.interpreter.print(f.images, nullptr, "Compute histogram of image%s, using %g%s level%s in range [%g%s,%g%s].",
                      f.selection_text._data, a.levels, a.is_levels_percent ? "%" : "", a.levels > 1 ? "s" : "",
                      a.low, a.is_low_percent ? "%" : "", a.high, a.is_high_percent ? "%" : "");
  const auto histogram = [&](const Lumo<float> &img) {
    unsigned int count;
    float vmin, vmax;
    if (!a.resolve(img, count, vmin, vmax)) f.invalid_argument("histogram");
    return Lumo<float>(img.get_histogram(count, vmin, vmax));
  };
  // Empty images stay empty in the in-place form. For the others the histogram is complete before
  // it replaces the image it was computed from.
  f.apply([&](Lumo<float> &img) { if (!img.is_empty()) histogram(img).move_to(img); }, histogram);
  return true;
}

bool run_cumulate(frame &f) {
  const char *const arg = f.argument();
  // True when the whole argument consists of axis letters: "xy" passes, "xb" stops at 'b' and does
  // not.
  const bool is_axes = *arg && arg[std::strspn(arg, "xyzc")] == 0;
  if (!is_axes) {
    f.interpreter.print(f.images, nullptr, "Cumulate values of image%s.", f.selection_text._data);
    // Without axes the argument was not meant for this command, so it is left unconsumed.
    f.apply([](Lumo<float> &img) { img.cumulate(); });
    return true;
  }
  char axes[81];
  lumo::strellipsize(arg, axes, 80, false);
  f.interpreter.print(f.images, nullptr, "Cumulate values of image%s along the '%s'-ax%cs.", f.selection_text._data,
                      axes, std::strlen(arg) == 1 ? 'i' : 'e');
  // Axes are applied in the order written, and a repeated letter cumulates again: "xx" runs twice
  // along x. Both lambdas read arg, so the argument is consumed only afterwards.
  f.apply([&](Lumo<float> &img) { for (const char *p = arg; *p; ++p) img.cumulate(*p); },
          [&](const Lumo<float> &img) { return img.get_cumulate(arg); });
  f.consume_argument();
  return true;
}

}  // namespace frov_run
