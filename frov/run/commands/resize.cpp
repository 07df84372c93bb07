// The resize command: to sizes given as numbers, percentages or the sizes of another image.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/commands/interactive_window.h"
#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// Codes start at -1, so the table is read at code + 1: -1 and 0 both give "no", 1 gives names[2],
// "nearest-neighbor", and 6 gives the last entry. The range test comes first, so a code outside -1
// to 6 does not index the table.
const char *interpolation_name(int code) {
  static const char *const names[] = {"no", "no", "nearest-neighbor", "moving average", "linear", "grid", "cubic",
                                      "lanczos"};
  return code >= -1 && code <= 6 ? names[code + 1] : "unknown";
}

// The parsers write straight into these fields. An option that the argument leaves out keeps its
// default, and is_valid judges the whole set once the parsing is over.
struct resize_options {
  int interpolation = 1;
  unsigned int boundary = 0;
  float centering[4] = {0, 0, 0, 0};
  bool is_valid() const {
    // Written as a negated range test so that a NaN, which %f can read, is refused too: both
    // comparisons are false for it.
    for (const float c : centering)
      if (!(c >= 0 && c <= 1)) return false;
    return interpolation >= -1 && interpolation <= 6 && boundary <= 3;
  }
};

// The default of 100% means "keep the size of this axis", which is what an axis not named in the
// argument gets.
struct size_value {
  float value = 100;
  bool is_percent = true;
};

// A size token: a reference (the size of its image along the axis), a number of at least 1, or a
// percentage above 0.
bool read_size(frame &f, const char *token, unsigned int axis, size_value &s) {
  unsigned int ind;
  char sign = 0, end;
  // An empty image has size 0 along the axis and is refused by the test below.
  if (f.read_image_reference(token, ind, "resize")) {
    s.value = (float)size_along(f.images[ind], axis);
    s.is_percent = false;
    return s.value > 0;
  }
  // The extra %c detects text after the number. "50" converts one item and is a plain size; "50%"
  // converts two and falls through to the percentage test. "0.5" stops here and is refused, being
  // below 1.
  if (std::sscanf(token, "%f%c", &s.value, &end) == 1) {
    s.is_percent = false;
    return s.value >= 1;
  }
  s.is_percent = true;
  return std::sscanf(token, "%f%c%c", &s.value, &sign, &end) == 2 && sign == '%' && s.value > 0;
}

// The reference forms, "[image]" then up to seven options; the options read stay set even when
// the form is refused, as the size forms then check them too.
bool read_reference_form(frame &f, const char *arg, resize_options &o, unsigned int &ind) {
  char text[256], sep = 0, end;
  float *const c = o.centering;
  int &i = o.interpolation;
  unsigned int &b = o.boundary;
  // Each attempt must convert exactly one item fewer than it asks for, as the last %c has to find
  // nothing. For "[0],3,1" the second attempt stores i = 3 but also catches the second comma, so
  // it fails, and the third one then reads i = 3 and b = 1.
  const bool is_form =
      (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]%c%c", text, &sep, &end) == 2 && sep == ']') ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%d%c", text, &i, &end) == 2 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%d,%u%c", text, &i, &b, &end) == 3 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%d,%u,%f%c", text, &i, &b, c, &end) == 4 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%d,%u,%f,%f%c", text, &i, &b, c, c + 1, &end) == 5 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%d,%u,%f,%f,%f%c", text, &i, &b, c, c + 1, c + 2, &end) == 6 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%d,%u,%f,%f,%f,%f%c", text, &i, &b, c, c + 1, c + 2, c + 3, &end) == 7;
  if (!is_form) return false;
  // The scan dropped the brackets, so they are put back. 255 characters, two brackets and the
  // terminator fit in the buffer.
  char reference[262];
  std::snprintf(reference, sizeof(reference), "[%s]", text);
  return f.read_image_reference(reference, ind, "resize") && o.is_valid();
}

// The size forms: one to four size tokens, then after the fourth up to six options.
bool read_size_form(frame &f, const char *arg, resize_options &o, size_value *sizes) {
  const char *p = arg;
  unsigned int n = 0;
  // Here n is the axis being read. The break below leaves it under 4 when the text ends with a
  // size, so n reaches 4 just when something follows the fourth one. "200,50%" ends with n = 1,
  // and the sizes of axes 2 and 3 stay at 100%.
  for (; n < 4; ++n) {
    char token[256];
    // The %n is not counted in sscanf's result, so a len still negative is how an unfinished scan
    // shows.
    int len = -1;
    if (n && *p++ != ',') return false;
    // The set holds both brackets, so a token may be "[1]", but no comma, which therefore ends it.
    // A token longer than 255 characters is cut, and the next pass then finds no comma and refuses
    // the argument.
    if (std::sscanf(p, "%255[][a-zA-Z0-9_.eE%+-]%n", token, &len) != 1 || len < 0) return false;
    p += len;
    if (!read_size(f, token, n, sizes[n])) return false;
    if (!*p) break;
  }
  if (n == 4) {
    // Options follow the fourth size, in this order; each must be complete.
    int len = -1;
    // Reads one ",value" at p, and moves p past it just when the value was read. On a failure p
    // stays on the unread text, which makes the final test of *p refuse the argument. At the end
    // of the text it returns false without harm, as *p is then 0.
    const auto option = [&](const char *format, void *field) {
      if (*p != ',') return false;
      len = -1;
      if (std::sscanf(p + 1, format, field, &len) != 1 || len < 0) return false;
      p += 1 + len;
      return true;
    };
    // The chain stops at the first option that is missing, so the later ones keep their values.
    if (option("%d%n", &o.interpolation) && option("%u%n", &o.boundary))
      for (unsigned int k = 0; k < 4 && option("%f%n", o.centering + k); ++k) {
      }
  }
  return !*p && o.is_valid();
}

// A percentage is taken of the image's own size and rounded to the nearest integer, halves
// upwards. The result is at least 1: 10% of 4 is 0.4, which rounds to 0 and becomes 1.
int target_size(frame &f, const size_value &s, unsigned int size) {
  float v = s.is_percent ? 0.01f * s.value * (float)size : s.value;
  // Values of 2^23 and more are integers already.
  if (std::fabs(v) < 8388608.f) v = std::floor(v + 0.5f);
  int res;
  if (!nearest_int(v, res)) f.invalid_argument("resize");
  return res ? res : 1;
}

// Each selected image takes the size of the window that the user leaves after a point selection.
void resize_interactively(frame &f) {
  f.interpreter.print(f.images, nullptr, "Resize image%s in interactive mode.", f.selection_text._data);
  interactive_window window(f.interpreter);
  LumoDisplay &disp = window.get();
  for (unsigned int k = 0; k < f.selection_size(); ++k) {
    const unsigned int ind = f.selection[k];
    if (skip_empty_image(f, ind)) continue;
    unsigned int w, h;
    fitted_size(f.images[ind]._width, f.images[ind]._height, 1, w, h);
    open_or_resize(disp, w, h, 1);
    disp.set_title("%s: resize", frov::basename(f.names[ind]._data));
    // The returned selection is dropped. The call is made to let the user work in the window,
    // whose size afterwards is the answer.
    f.images[ind]._select(disp, nullptr, 0, nullptr, 0, 0, 0, false, true, false, false);
    // Read after the selection and before the next pass, which fits the same window to another
    // image.
    const int dw = (int)disp.width, dh = (int)disp.height;
    f.interpreter.print(f.images, nullptr, "Resize image [%d] to %dx%d, with nearest-neighbor interpolation.", (int)ind,
                        dw, dh);
    Lumo<float> &img = f.images[ind];
    if (f.is_plus) {
      // The last argument is the interpolation code 1, the nearest-neighbor that the log line
      // announces. Both branches must pass the same values.
      Lumo<float> res = img.get_resize(dw, dh, -100, -100, 1);
      f.append_copy_result(res, ind);
    } else {
      img.resize(dw, dh, -100, -100, 1);
    }
  }
  f.images_changed();
}

}  // namespace

// Tries the reference form, then the size form, and falls back to the window when neither fits. In
// that last case the argument is not consumed. Both parsers share o, so the order of the two calls
// matters.
bool run_resize(frame &f) {
  const char *const arg = f.argument(true);
  resize_options o;
  unsigned int ind = 0;
  const float *const c = o.centering;

  if (read_reference_form(f, arg, o, ind)) {
    const Lumo<float> &ref = f.images[ind];
    // Copied out before apply runs, since the reference image is in the same list and may itself
    // be selected. The lambdas should use these numbers and not ref.
    const int w = (int)ref._width, h = (int)ref._height, d = (int)ref._depth, s = (int)ref._spectrum;
    f.interpreter.print(f.images, nullptr,
                        "Resize image%s to %dx%dx%dx%d, with %s interpolation, %s boundary conditions and alignment "
                        "(%g,%g,%g,%g).",
                        f.selection_text._data, w, h, d, s, interpolation_name(o.interpolation),
                        boundary_name(o.boundary), c[0], c[1], c[2], c[3]);
    f.apply([&](Lumo<float> &img) { img.resize(w, h, d, s, o.interpolation, o.boundary, c[0], c[1], c[2], c[3]); },
            [&](const Lumo<float> &img) {
              return img.get_resize(w, h, d, s, o.interpolation, o.boundary, c[0], c[1], c[2], c[3]);
            });
    f.consume_argument();
    return true;
  }

  size_value sizes[4];
  if (!read_size_form(f, arg, o, sizes)) {
    if (!frov::is_display_available)
      f.interpreter.print(f.images, nullptr, "Resize image%s in interactive mode (skipped, no display %s).",
                          f.selection_text._data, "available");
    else resize_interactively(f);
    return true;
  }
  const size_value *const s = sizes;
  // The sizes are logged as given, because the resulting pixels can differ from image to image.
  // The "%x" strings are arguments of %s, not formats, so 50% by 20 starts as "50%x20x".
  f.interpreter.print(f.images, nullptr,
                      "Resize image%s to %g%s%g%s%g%s%g%s, with %s interpolation, %s boundary conditions and "
                      "alignment (%g,%g,%g,%g).",
                      f.selection_text._data, s[0].value, s[0].is_percent ? "%x" : "x", s[1].value,
                      s[1].is_percent ? "%x" : "x", s[2].value, s[2].is_percent ? "%x" : "x", s[3].value,
                      s[3].is_percent ? "% " : "", interpolation_name(o.interpolation), boundary_name(o.boundary),
                      c[0], c[1], c[2], c[3]);
  // Run for each image, so that percentages follow its own size: 50% on both axes turns 300x200
  // into 150x100 and 100x80 into 50x40.
  const auto targets = [&](const Lumo<float> &img, int *t) {
    for (unsigned int a = 0; a < 4; ++a) t[a] = target_size(f, s[a], size_along(img, a));
  };
  f.apply(
      [&](Lumo<float> &img) {
        int t[4];
        // All four targets are computed before the resize, which changes the very sizes they are
        // derived from.
        targets(img, t);
        img.resize(t[0], t[1], t[2], t[3], o.interpolation, o.boundary, c[0], c[1], c[2], c[3]);
      },
      [&](const Lumo<float> &img) {
        int t[4];
        targets(img, t);
        return img.get_resize(t[0], t[1], t[2], t[3], o.interpolation, o.boundary, c[0], c[1], c[2], c[3]);
      });
  f.consume_argument();
  return true;
}

}  // namespace frov_run
