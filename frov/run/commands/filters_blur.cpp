// Gaussian and box blurs: blur, boxfilter, deriche and vanvliet, over the spatial axes or along
// the axes a text of letters names.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// The place of a letter here is the axis index used throughout: values() fills its array in this
// order, and the loops over a turn the index back into a letter.
const char axis_letters[] = "xyzc";

// The optional run of axis letters before a comma: the numbers follow it. Each letter adds the
// value once to its axis, so a repeated letter adds up.
struct axes_text {
  // Empty means that no axes were named, which is what is_given() tests.
  char letters[256] = {0};
  // Points into the argument passed to read(), so that text must outlive this object's use.
  const char *numbers = nullptr;  // the text after the letters and their comma
  bool is_given() const { return *letters != 0; }
  // For "xy,3" the letters become "xy" and numbers points at "3". Without a comma after the
  // letters, as in "xy", they are dropped and numbers is the whole text, which the caller's number
  // scan then refuses.
  void read(const char *arg) {
    char sep = 0;
    if (std::sscanf(arg, "%255[xyzc]%c", letters, &sep) == 2 && sep == ',') {
      // Skips the letters and the one comma that the scan has confirmed.
      numbers = arg + std::strlen(letters) + 1;
    } else {
      *letters = 0;
      numbers = arg;
    }
  }
  void values(float value, float *per_axis) const {
    std::fill(per_axis, per_axis + 4, 0.f);
    // strchr finds a match here because the scan let through just these four letters. With "xxy"
    // and 2 the result is 4, 2, 0, 0.
    for (const char *p = letters; *p; ++p) per_axis[std::strchr(axis_letters, *p) - axis_letters] += value;
  }
  // The three texts between "image%s" and " with" in log lines.
  const char *before() const { return is_given() ? " along the '" : ""; }
  // A second letter selects the plural wording.
  const char *after() const { return !is_given() ? "" : letters[1] ? "'-axes," : "'-axis,"; }
};

const char *percent_sign(bool is_percent) { return is_percent ? "%" : ""; }

}  // namespace

// Blurs the image as a whole when no axes are named, otherwise axis by axis with a deviation for
// each.
bool run_blur(frame &f) {
  const char *const arg = f.argument();
  axes_text axes;
  axes.read(arg);
  const char *const s = axes.numbers;
  float sigma = 0;
  unsigned int boundary = 1, kernel = 0;
  char sep = 0, end;
  bool is_percent = false;
  // A plain form and its percent form alternate. Each percent attempt sets is_percent anew, so for
  // "3,1" the comma read as sep leaves it false before the next plain form matches, and for "3%,1"
  // the chain ends with it true.
  const bool is_read =
      std::sscanf(s, "%f%c", &sigma, &end) == 1 ||
      (is_percent = std::sscanf(s, "%f%c%c", &sigma, &sep, &end) == 2 && sep == '%') ||
      std::sscanf(s, "%f,%u%c", &sigma, &boundary, &end) == 2 ||
      (is_percent = std::sscanf(s, "%f%c,%u%c", &sigma, &sep, &boundary, &end) == 3 && sep == '%') ||
      std::sscanf(s, "%f,%u,%u%c", &sigma, &boundary, &kernel, &end) == 3 ||
      (is_percent = std::sscanf(s, "%f%c,%u,%u%c", &sigma, &sep, &boundary, &kernel, &end) == 4 && sep == '%');
  // Written as a negated comparison so that NaN is refused along with negative numbers. Negative
  // input must not pass, because the sign is given a meaning of its own below.
  if (!is_read || !(sigma >= 0) || boundary > 1 || kernel > 1) f.invalid_argument("blur");
  f.interpreter.print(f.images, nullptr,
                      "Blur image%s%s%s%s with standard deviation %g%s, %s boundary conditions and %s kernel.",
                      f.selection_text._data, axes.before(), axes.letters, axes.after(), sigma,
                      percent_sign(is_percent), boundary_name(boundary), kernel ? "gaussian" : "quasi-gaussian");
  // From here on a negative deviation stands for a percentage: 2% is handed on as -2. The log line
  // needs the positive number and so comes first.
  if (is_percent) sigma = -sigma;
  const bool is_neumann = boundary != 0, is_gaussian = kernel != 0;
  if (!axes.is_given()) {
    f.apply([&](Lumo<float> &img) { img.blur(sigma, is_neumann, is_gaussian); },
            [&](const Lumo<float> &img) { return img.get_blur(sigma, is_neumann, is_gaussian); });
  } else {
    float v[4];
    // The sign is carried along: "xx" with 2% gives -4 for x and 0 for the other axes.
    axes.values(sigma, v);
    f.apply([&](Lumo<float> &img) { img.frov_blur(v[0], v[1], v[2], v[3], is_neumann, is_gaussian); },
            [&](const Lumo<float> &img) {
              // The filters work in place, so this form applies them to its own copy and leaves
              // the const image as it is.
              Lumo<float> res(img, false);
              if (!res.is_empty())
                for (unsigned int a = 0; a < 4; ++a)
                  if (size_along(res, a) > 1) {
                    // Both filters run at order 0. Axes of size 1 have been passed over, while a
                    // longer axis that was not named arrives here with the value 0.
                    if (is_gaussian) res.vanvliet(v[a], 0, axis_letters[a], is_neumann);
                    else res.deriche(v[a], 0, axis_letters[a], is_neumann);
                  }
              return res;
            });
  }
  f.consume_argument();
  return true;
}

// Reads the same axis prefix as run_blur. How a percentage is resolved depends on that prefix:
// against the largest spatial size without letters, against each axis's own size with them.
bool run_boxfilter(frame &f) {
  const char *const arg = f.argument();
  axes_text axes;
  axes.read(arg);
  const char *const s = axes.numbers;
  float size = 0;
  unsigned int order = 0, boundary = 1;
  // Read as a floating-point number and turned into a count by nearest_uint below, which refuses
  // what does not fit.
  double iterations = 1;
  char sep = 0, end;
  bool is_percent = false;
  const bool is_read =
      std::sscanf(s, "%f%c", &size, &end) == 1 ||
      (is_percent = std::sscanf(s, "%f%c%c", &size, &sep, &end) == 2 && sep == '%') ||
      std::sscanf(s, "%f,%u%c", &size, &order, &end) == 2 ||
      (is_percent = std::sscanf(s, "%f%c,%u%c", &size, &sep, &order, &end) == 3 && sep == '%') ||
      std::sscanf(s, "%f,%u,%u%c", &size, &order, &boundary, &end) == 3 ||
      (is_percent = std::sscanf(s, "%f%c,%u,%u%c", &size, &sep, &order, &boundary, &end) == 4 && sep == '%') ||
      std::sscanf(s, "%f,%u,%u,%lf%c", &size, &order, &boundary, &iterations, &end) == 4 ||
      (is_percent = std::sscanf(s, "%f%c,%u,%u,%lf%c", &size, &sep, &order, &boundary, &iterations, &end) == 5 &&
                    sep == '%');
  unsigned int nb_iter = 0;
  // The conversion stands last so that it runs on a value already known to be neither negative nor
  // NaN.
  if (!is_read || !(size >= 0) || boundary > 1 || order > 2 || !(iterations >= 0) ||
      !nearest_uint(iterations, nb_iter))
    f.invalid_argument("boxfilter");
  f.interpreter.print(f.images, nullptr,
                      "Blur image%s%s%s%s with normalized box filter of size %g%s, order %u and %s boundary "
                      "conditions (%u iteration%s).",
                      f.selection_text._data, axes.before(), axes.letters, axes.after(), size,
                      percent_sign(is_percent), order, boundary_name(boundary), nb_iter, nb_iter == 1 ? "" : "s");
  const bool is_neumann = boundary != 0;
  const int box_order = (int)order;
  if (!axes.is_given()) {
    // Without axes the percentage is passed on as a negative size, as in run_blur.
    const float box_size = is_percent ? -size : size;
    f.apply([&](Lumo<float> &img) { img.frov_blur_box(box_size, order, is_neumann, nb_iter); },
            [&](const Lumo<float> &img) {
              Lumo<float> res(img, false);
              const unsigned int whd = std::max(std::max(res._width, res._height), res._depth);
              // One size serves the three spatial axes: 10% of a 200 by 100 image gives 20 along
              // both x and y. The channel axis is left out of the loop below.
              const float resolved = box_size >= 0 ? box_size : -box_size * 0.01f * (float)whd;
              if (!res.is_empty())
                for (unsigned int a = 0; a < 3; ++a)
                  if (size_along(res, a) > 1) res.boxfilter(resolved, box_order, axis_letters[a], is_neumann, nb_iter);
              return res;
            });
  } else {
    float v[4];
    axes.values(size, v);
    // A percentage is resolved here, per axis: the filter's own "size at most 1" test reads the
    // size as passed, and would take a negative one for no filtering at all.
    const auto filter_axes = [&](Lumo<float> &img) {
      if (img.is_empty()) return;
      for (unsigned int a = 0; a < 4; ++a) {
        const unsigned int n = size_along(img, a);
        if (n <= 1) continue;
        // Uses the length of the axis itself: "xy" with 10% on a 200 by 100 image gives 20 along x
        // but 10 along y, unlike the form without letters.
        const float resolved = is_percent ? v[a] * 0.01f * (float)n : v[a];
        img.boxfilter(resolved, box_order, axis_letters[a], is_neumann, nb_iter);
      }
    };
    f.apply(filter_axes);
  }
  f.consume_argument();
  return true;
}

namespace {

// deriche and vanvliet: sigma[%],order,axis[,boundary], the axis one lower-case letter.
template<typename Op>
void recursive_filter(frame &f, const char *name, const char *filter_name, unsigned int max_order, Op &&op) {
  // The axis is a required single letter after the order, as in "3%,0,x", so the prefix of letters
  // is not read here.
  const char *const s = f.argument();
  float sigma = 0;
  unsigned int order = 0, boundary = 1;
  char axis = 0, sep = 0, end;
  bool is_percent = false;
  const bool is_read =
      std::sscanf(s, "%f,%u,%c%c", &sigma, &order, &axis, &end) == 3 ||
      (is_percent = std::sscanf(s, "%f%c,%u,%c%c", &sigma, &sep, &order, &axis, &end) == 4 && sep == '%') ||
      std::sscanf(s, "%f,%u,%c,%u%c", &sigma, &order, &axis, &boundary, &end) == 4 ||
      (is_percent = std::sscanf(s, "%f%c,%u,%c,%u%c", &sigma, &sep, &order, &axis, &boundary, &end) == 5 &&
                    sep == '%');
  // strchr also finds the terminating zero of its string, so a zero axis needs a test of its own.
  // Upper-case letters are refused.
  if (!is_read || !(sigma >= 0) || order > max_order || !axis || !std::strchr("xyzc", axis) || boundary > 1)
    f.invalid_argument(name);
  f.interpreter.print(f.images, nullptr,
                      "Apply %u-order %s filter on image%s, along axis '%c' with standard deviation %g%s and %s "
                      "boundary conditions.",
                      order, filter_name, f.selection_text._data, axis, sigma, percent_sign(is_percent),
                      boundary_name(boundary));
  if (is_percent) sigma = -sigma;
  // op receives checked values, with a negative sigma for a percentage. It must do its work before
  // it returns, as the argument is marked as used right after.
  op(sigma, order, axis, boundary != 0);
  f.consume_argument();
}

}  // namespace

// Orders 0 to 2 are accepted. The shared function does the reading and logging, and the lambda
// supplies the in-place and the copying form of the filter.
bool run_deriche(frame &f) {
  recursive_filter(f, "deriche", "Deriche", 2, [&](float sigma, unsigned int order, char axis, bool is_neumann) {
    f.apply([&](Lumo<float> &img) { img.deriche(sigma, order, axis, is_neumann); },
            [&](const Lumo<float> &img) { return img.get_deriche(sigma, order, axis, is_neumann); });
  });
  return true;
}

// Differs from run_deriche in the filter called and in accepting order 3 as well.
bool run_vanvliet(frame &f) {
  recursive_filter(f, "vanvliet", "Vanvliet", 3, [&](float sigma, unsigned int order, char axis, bool is_neumann) {
    f.apply([&](Lumo<float> &img) { img.vanvliet(sigma, order, axis, is_neumann); },
            [&](const Lumo<float> &img) { return img.get_vanvliet(sigma, order, axis, is_neumann); });
  });
  return true;
}

}  // namespace frov_run
