// Display windows and viewers: window, display, display3d and plot. Without a display screen
// the window command only logs that it skipped, and the viewers describe on the console.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/handlers.h"
#include "lumo/core/utilities.h"
#include "lumo/math/math_expression.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// A number or a percentage read from a field text of "0-9.eE%+-".
struct field_value {
  // The value -1 marks a field that was not given. window_side and the position test in run_window
  // both compare against it, so a typed -1 reads as not given too.
  double value = -1;
  bool is_percent = false;
};

// The whole text has to be one number, optionally followed by one percent sign: "50" gives 50,
// "50%" gives 50 with is_percent set, and "50%%" is refused. The window command passes is_float as
// true, the display command passes false and goes through the shared helper.
bool read_field_value(const char *text, field_value &v, bool is_float) {
  char sign = 0, end;
  v.is_percent = false;
  if (is_float) {
    float value;
    // The trailing %c has to fail: a count of 1 means that nothing follows the number. The comma
    // expression stores the value and then returns true.
    if (std::sscanf(text, "%f%c", &value, &end) == 1) return v.value = value, true;
    if (std::sscanf(text, "%f%c%c", &value, &sign, &end) == 2 && sign == '%') {
      v.value = value;
      return v.is_percent = true;
    }
    return false;
  }
  return read_value_or_percent(text, v.value, v.is_percent);
}

// The window of a window command's name: "window" is 0; "window<n>" and "w<n>" are n up to 9.
bool window_number(const char *name, unsigned int &number) {
  char end;
  if (!std::strcmp(name, "window") || !std::strcmp(name, "w")) {
    number = 0;
    return true;
  }
  // The extra %c refuses trailing text such as "window3x", and the bound refuses "window12". The
  // bound also keeps the number valid as an index for the caller.
  return (std::sscanf(name, "window%u%c", &number, &end) == 1 || std::sscanf(name, "w%u%c", &number, &end) == 1) &&
         number <= 9;
}

// A side of the window command: -1 when not given, else the size or the percentage of the
// reference, to the nearest integer; anything beyond the screen (infinities too) is the screen's.
int window_side(const field_value &v, std::uint64_t reference, unsigned int screen) {
  if (v.value == -1) return -1;
  const double side = v.is_percent ? v.value * 0.01 * (double)reference : v.value;
  unsigned int res;
  // The comparison is negated so that NaN, which fails each ordered comparison, also ends up as
  // the screen size. On a screen 1920 wide, 50% of a reference of 600 gives 300, while 2500 gives
  // 1920.
  if (!(side < (double)screen) || !nearest_uint(side, res) || res > screen) return (int)screen;
  return (int)res;
}

// A window position: a percentage of the room the screen leaves beside the window, truncated and
// kept to the coordinates that the X protocol carries, so that a huge one does not wrap around.
int window_position(const field_value &v, unsigned int screen, unsigned int outer) {
  // With a screen of 1920 and a window of 600 the room is 1320, so 50% gives 660, which centres
  // the window, and 100% gives 1320, flush with the far edge. A window larger than the screen
  // makes the room negative.
  double p = v.is_percent ? v.value * 0.01 * ((double)screen - (double)outer) : v.value;
  p = std::trunc(p);
  if (!(p >= -32768)) return -32768;  // also NaN
  if (p > 32767) return 32767;
  return (int)p;
}

// Percentages depend on the window's actual size, so call this after the window has been created
// or resized. An empty display has no window to move and is left alone.
void move_window(LumoDisplay &disp, const field_value &X, const field_value &Y, unsigned int sw, unsigned int sh) {
  if (disp.is_empty()) return;
  disp.move(window_position(X, sw, disp.window_width), window_position(Y, sh, disp.window_height));
}

}  // namespace

// Reads the argument, then closes, opens or updates the numbered window. An argument that does not
// fit is not consumed, and the command runs with its defaults instead. False is returned only for
// the plus form or another command's name, before anything has changed.
bool run_window(frame &f) {
  unsigned int number;
  if (f.is_plus || !window_number(f.command, number)) return false;
  const char *const arg = f.argument();
  // x and y start unset. The log prints them only when is_positioned is true, which requires that
  // X or Y was read from them.
  char w[256] = {0}, h[256] = {0}, x[256], y[256], title[256] = {0}, end;
  int n = -1, fs = -1;
  field_value W, H, X, Y;
  bool is_form = true, has_position = false;
#define FROV_WH_ "%255[0-9.eE%+-],%255[0-9.eE%+-]"
#define FROV_XY_ ",%255[0-9.eE%+-],%255[0-9.eE%+-]"
  // Each format but those ending in a title closes with a %c that must fail, so the returned count
  // proves that the whole argument matched. The position forms come before the title forms,
  // because in "300,200,1,0,10,20" the tail "10,20" would otherwise be taken as a title.
  if (std::sscanf(arg, "%255[0-9.eE%+-]%c", w, &end) == 1 || std::sscanf(arg, FROV_WH_ "%c", w, h, &end) == 2 ||
      std::sscanf(arg, FROV_WH_ ",%d%c", w, h, &n, &end) == 3 ||
      std::sscanf(arg, FROV_WH_ ",%d,%d%c", w, h, &n, &fs, &end) == 4) {
  } else if (std::sscanf(arg, FROV_WH_ ",%d,%d" FROV_XY_ "%c", w, h, &n, &fs, x, y, &end) == 6 ||
             std::sscanf(arg, FROV_WH_ ",%d,%d" FROV_XY_ ",%255[^\n]", w, h, &n, &fs, x, y, title) == 7) {
    has_position = true;
  } else if (!(std::sscanf(arg, FROV_WH_ ",%d,%d,%255[^\n]", w, h, &n, &fs, title) == 5 ||
               std::sscanf(arg, FROV_WH_ ",%d,%255[^\n]", w, h, &n, title) == 4 ||
               std::sscanf(arg, FROV_WH_ ",%255[^\n]", w, h, title) == 3)) {
    is_form = false;
  }
#undef FROV_WH_
#undef FROV_XY_
  if (is_form) is_form = read_field_value(w, W, true);
  // With a width alone, h is still empty and H keeps its -1, so the height follows the images or
  // the open window.
  if (is_form && *h) is_form = read_field_value(h, H, true);
  if (is_form && has_position) is_form = read_field_value(x, X, true) && read_field_value(y, Y, true);
  const bool is_accepted = is_form && (W.value >= 0 || W.value == -1) && (H.value >= 0 || H.value == -1) &&
                           n >= -1 && n <= 3;
  if (is_accepted) f.consume_argument();
  else {
    // Failed scans may have filled some of these already, so everything goes back to not given
    // before the command continues.
    W = H = X = Y = field_value();
    n = fs = -1;
    *title = 0;
  }
  frov::strreplace_fw(title);
  lumo::strunescape(title);
  // The argument has been parsed and consumed by now, so the run advances the same way with or
  // without a screen.
  if (!frov::is_display_available) {
    f.interpreter.print(f.images, nullptr, "Display image%s in display window [%d] (skipped, no display %s).",
                        f.selection_text._data, (int)number, "available");
    f.interpreter.images_shown = true;
    return true;
  }

  LumoDisplay &disp = f.interpreter.instant_windows[number];
  const unsigned int sw = (unsigned int)LumoDisplay::screen_width(), sh = (unsigned int)LumoDisplay::screen_height();
  // A zero on either side closes the window. Clearing W as well keeps the two sides consistent,
  // and the measuring loop below is skipped.
  if (H.value == 0) W.value = 0;

  // The reference size: the selected images side by side, their depths added to volumes.
  LumoList<float> collected;
  std::uint64_t reference_width = 0, reference_height = 0;
  if (W.value && H.value)
    for (unsigned int k = 0; k < f.selection_size(); ++k) {
      const Lumo<float> &img = f.images[f.selection[k]];
      if (img.is_empty()) continue;
      collected.insert(img, ~0U, true);
      // A volume's depth is added to both sides: 100x80x20 counts as 120x100. Flat images add
      // nothing, so 100x80 beside 50x120 gives a reference of 150x120. The sums are 64-bit because
      // many wide images could overflow 32 bits.
      const unsigned int extra = img._depth > 1 ? img._depth : 0;
      reference_width += (std::uint64_t)img._width + extra;
      if (img._height > reference_height) reference_height = (std::uint64_t)img._height + extra;
    }
  // Without image content a percentage refers to the screen, so 50% of a 1920 screen is 960, and a
  // side that was not given becomes 256.
  if (!reference_width) reference_width = W.is_percent ? sw : 256;
  if (!reference_height) reference_height = H.is_percent ? sh : 256;
  // Nothing larger than the screen opens: sizes are cut to it before they become integers.
  const unsigned int natural_width = reference_width < sw ? (unsigned int)reference_width : sw,
                     natural_height = reference_height < sh ? (unsigned int)reference_height : sh;
  const int target_width = window_side(W, reference_width, sw), target_height = window_side(H, reference_height, sh);
  const bool is_positioned = X.value != -1 || Y.value != -1;

  // This also catches sizes that round to zero, such as 0.3, not just a typed 0.
  if (!target_width || !target_height) {
    f.interpreter.print(f.images, nullptr, "Close display window [%d].", (int)number);
    disp.assign();
  } else {
    if (disp.is_empty()) {
      if (!*title) std::snprintf(title, sizeof(title), "[FROV] Window #%u", number);
      // A new window needs a value for everything: sides not given take the natural size, and
      // normalization defaults to 3. For an open window, in the other branch, whatever was not
      // given stays as it is.
      disp.assign(target_width > 0 ? (unsigned int)target_width : natural_width,
                  target_height > 0 ? (unsigned int)target_height : natural_height, title,
                  n < 0 ? 3U : (unsigned int)n, fs > 0, is_positioned);
      if (is_positioned) move_window(disp, X, Y, sw, sh);
      if (n == 2) {
        float vmin = 0, vmax = 255;
        // max_min returns the maximum and writes the minimum into vmin, so mode 2 starts with the
        // range of the selected images, or 0 to 255 when there are none.
        if (collected._count) vmax = collected.max_min(vmin);
        disp.min = vmin;
        disp.max = vmax;
      }
    } else {
      if (!f.selection_size() && disp.is_closed) disp.show();
      disp.resize(target_width > 0 ? target_width : (int)disp.window_width,
                  target_height > 0 ? target_height : (int)disp.window_height, false);
      if (is_positioned) move_window(disp, X, Y, sw, sh);
      if (n >= 0) disp.normalization = (unsigned int)n;
      if (*title && (!disp.title || std::strcmp(title, disp.title))) disp.set_title("%s", title);
      // The toggle flips the current state, so it is called only when the requested state differs.
      // A negative fs means no request.
      if (fs >= 0 && (fs != 0) != disp.is_fullscreen) disp.toggle_fullscreen(false);
    }
    // These pieces complete the word "with" in the log: "without normalization", "with
    // normalization", "with 1st-time normalization" and "with auto-normalization". The leading and
    // trailing spaces are therefore part of the text.
    static const char *const normalizations[] = {"out ", " ", " 1st-time ", " auto-"};
    const char *const normalization = normalizations[disp.normalization < 3 ? disp.normalization : 3];
    const char *const window_title = disp.title ? disp.title : "";
    if (is_positioned)
      f.interpreter.print(f.images, nullptr,
                          "Display image%s in %dx%d %sdisplay window [%d], with%snormalization, %sfullscreen, at "
                          "position (%s,%s) and title '%s'.",
                          f.selection_text._data, (int)disp.width, (int)disp.height,
                          disp.is_fullscreen ? "fullscreen " : "", (int)number, normalization,
                          disp.is_fullscreen ? "" : "no ", x, y, window_title);
    else
      f.interpreter.print(f.images, nullptr,
                          "Display image%s in %dx%d %sdisplay window [%d], with%snormalization, %sfullscreen and "
                          "title '%s'.",
                          f.selection_text._data, (int)disp.width, (int)disp.height,
                          disp.is_fullscreen ? "fullscreen " : "", (int)number, normalization,
                          disp.is_fullscreen ? "" : "no ", window_title);
    if (collected._count) disp.display(collected, 'x', 0);
  }
  f.interpreter.images_shown = true;
  return true;
}

// Takes up to three starting coordinates and an exit flag. An argument that does not fit is left
// unconsumed, and the viewer opens at the middle of the image.
bool run_display(frame &f) {
  if (f.is_plus) return false;
  const char *const arg = f.argument();
  char t[3][256], end;
  unsigned int exit_flag = 0;
  field_value v[3];
  int count = std::sscanf(arg, "%255[0-9.eE%+-]%c", t[0], &end) == 1 ? 1 : 0;
  if (!count && std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-]%c", t[0], t[1], &end) == 2) count = 2;
  if (!count && std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", t[0], t[1], t[2], &end) == 3)
    count = 3;
  if (!count && std::sscanf(arg, "%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%u%c", t[0], t[1], t[2],
                            &exit_flag, &end) == 4)
    count = 3;
  bool is_accepted = count > 0 && exit_flag <= 1;
  for (int k = 0; k < count && is_accepted; ++k)
    is_accepted = read_field_value(t[k], v[k], false) && v[k].value >= 0;
  if (is_accepted) {
    // Coordinates left out become 50%, so "20,30" starts at 20, 30 and the middle of the depth.
    for (int k = count; k < 3; ++k) v[k] = field_value{50, true};
    f.consume_argument();
  } else {
    for (field_value &c : v) c = field_value{50, true};
    // A failed scan such as "1,2,3,1x" has already written the flag, so it is cleared here.
    exit_flag = 0;
  }
  unsigned int XYZ[3] = {0, 0, 0};
  if (f.selection_size()) {
    // Only the first selected image scales the percentages. With an empty selection the
    // coordinates stay 0 and the viewer is still called.
    const Lumo<float> &img = f.images[f.selection[0]];
    XYZ[0] = viewer_coordinate(v[0].value, v[0].is_percent, img._width);
    XYZ[1] = viewer_coordinate(v[1].value, v[1].is_percent, img._height);
    XYZ[2] = viewer_coordinate(v[2].value, v[2].is_percent, img._depth);
  }
  f.interpreter.display_images(f.images, f.names, f.selection, XYZ, exit_flag != 0);
  f.interpreter.images_shown = true;
  return true;
}

// Accepts an exit flag, an image reference in brackets, or both, as in "[0],1". The referenced
// image becomes the background; otherwise the background stays empty.
bool run_display3d(frame &f) {
  if (f.is_plus) return false;
  const char *const arg = f.argument(true);
  char text[256], sep = 0, end;
  unsigned int exit_flag = 0, ind = 0;
  bool is_reference = false, is_accepted = false;
  if (std::sscanf(arg, "%u%c", &exit_flag, &end) == 1) {
    is_accepted = exit_flag <= 1;
  } else if ((std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]%c%c", text, &sep, &end) == 2 && sep == ']') ||
             std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%u%c", text, &exit_flag, &end) == 2) {
    char reference[262];
    // The text is at most 255 characters, so with two brackets and the terminator it fits the
    // buffer uncut.
    std::snprintf(reference, sizeof(reference), "[%s]", text);
    is_accepted = is_reference = exit_flag <= 1 && f.read_image_reference(reference, ind, "display3d");
  }
  Lumo<unsigned char> background;
  if (is_accepted) {
    f.consume_argument();
    if (is_reference && !f.images[ind].is_empty()) {
      // Each value truncated toward zero and kept modulo 256.
      const Lumo<float> &img = f.images[ind];
      background.assign(img._width, img._height, img._depth, img._spectrum);
      for (std::uint64_t k = 0; k < img.size(); ++k) {
        // The reduction comes before the cast because converting an out-of-range double to
        // unsigned char is undefined. fmod keeps the sign, hence the 256 added to negatives: 300
        // gives 44, -1.5 gives 255, and NaN or an infinity gives 0.
        const double v = std::isfinite(img[k]) ? std::fmod(std::trunc((double)img[k]), 256.0) : 0;
        background[k] = (unsigned char)(v < 0 ? v + 256 : v);
      }
    }
  } else {
    exit_flag = 0;
  }
  f.interpreter.display_objects3d(f.images, f.names, f.selection, background, exit_flag != 0);
  f.interpreter.images_shown = true;
  return true;
}

namespace {

// The plot of a formula: "'formula'" then up to seven options.
bool plot_formula(frame &f, const char *arg) {
  char formula[1024], sep = 0, end;
  float resolution = 65536;
  unsigned int plot_type = 1, vertex_type = 1, exit_flag = 0;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  // Axis bounds come in pairs, x alone or x and y, so a lone xmin matches no format. Options left
  // out keep the defaults set above.
  const bool is_form =
      (std::sscanf(arg, "'%1023[^']%c%c", formula, &sep, &end) == 2 && sep == '\'') ||
      std::sscanf(arg, "'%1023[^']',%f%c", formula, &resolution, &end) == 2 ||
      std::sscanf(arg, "'%1023[^']',%f,%u%c", formula, &resolution, &plot_type, &end) == 3 ||
      std::sscanf(arg, "'%1023[^']',%f,%u,%u%c", formula, &resolution, &plot_type, &vertex_type, &end) == 4 ||
      std::sscanf(arg, "'%1023[^']',%f,%u,%u,%lf,%lf%c", formula, &resolution, &plot_type, &vertex_type, &xmin, &xmax,
                  &end) == 6 ||
      std::sscanf(arg, "'%1023[^']',%f,%u,%u,%lf,%lf,%lf,%lf%c", formula, &resolution, &plot_type, &vertex_type,
                  &xmin, &xmax, &ymin, &ymax, &end) == 8 ||
      std::sscanf(arg, "'%1023[^']',%f,%u,%u,%lf,%lf,%lf,%lf,%u%c", formula, &resolution, &plot_type, &vertex_type,
                  &xmin, &xmax, &ymin, &ymax, &exit_flag, &end) == 9;
  unsigned int samples;
  // A resolution whose nearest integer is beyond the unsigned range is no resolution.
  if (!is_form || !(resolution > 0) || plot_type > 3 || vertex_type > 7 || exit_flag > 1 ||
      !nearest_uint(resolution, samples))
    return false;
  frov::strreplace_fw(formula);
  // Two zero bounds mean that no interval was given; 0 to 5 is kept as typed.
  if (!xmin && !xmax) {
    xmin = -4;
    xmax = 4;
  }
  if (!plot_type && !vertex_type) plot_type = 1;
  // A positive resolution below one half rounds to 0 and falls back to the default count.
  if (samples < 1) samples = 65536;
  LumoList<double> values(1);
  formula_samples(formula, samples, xmin, xmax).move_to(values[0]);
  LumoList<char> names(1);
  char name[1040];
  std::snprintf(name, sizeof(name), "[Plot of '%s']", formula);
  names[0] = Lumo<char>::string(name);
  // The index 0 selects from the temporary list built here, not from the images of the frame,
  // which are not involved in a formula plot.
  f.interpreter.display_plots(values, names, Lumo<unsigned int>::vector(0U), plot_type, vertex_type, xmin, xmax, ymin,
                              ymax, exit_flag != 0);
  f.consume_argument();
  return true;
}

}  // namespace

// Tries a quoted formula first. When that is refused, the quote cannot match the numeric forms
// either, so the selected images are plotted with defaults and the argument stays unconsumed.
bool run_plot(frame &f) {
  if (f.is_plus) return false;
  const char *const arg = f.argument();
  if (!plot_formula(f, arg)) {
    unsigned int plot_type = 1, vertex_type = 0, exit_flag = 0;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    char end;
    const bool is_form =
        std::sscanf(arg, "%u%c", &plot_type, &end) == 1 ||
        std::sscanf(arg, "%u,%u%c", &plot_type, &vertex_type, &end) == 2 ||
        std::sscanf(arg, "%u,%u,%lf,%lf%c", &plot_type, &vertex_type, &xmin, &xmax, &end) == 4 ||
        std::sscanf(arg, "%u,%u,%lf,%lf,%lf,%lf%c", &plot_type, &vertex_type, &xmin, &xmax, &ymin, &ymax, &end) == 6 ||
        std::sscanf(arg, "%u,%u,%lf,%lf,%lf,%lf,%u%c", &plot_type, &vertex_type, &xmin, &xmax, &ymin, &ymax, &exit_flag,
                    &end) == 7;
    if (is_form && plot_type <= 3 && vertex_type <= 7 && exit_flag <= 1) {
      f.consume_argument();
    } else {
      // Failed scans can leave partial values behind, so each option is reset, not just the one
      // out of range.
      plot_type = 1;
      vertex_type = 0;
      exit_flag = 0;
      xmin = xmax = ymin = ymax = 0;
    }
    if (!plot_type && !vertex_type) plot_type = 1;
    f.interpreter.display_plots(f.images, f.names, f.selection, plot_type, vertex_type, xmin, xmax, ymin, ymax,
                                exit_flag != 0);
  }
  f.interpreter.images_shown = true;
  return true;
}

}  // namespace frov_run
