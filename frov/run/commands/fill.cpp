// Filling, random values and set: fill, rand, set and srand.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frov/run/flow/nested.h"
#include "frov/run/handlers.h"
#include "frov/run/range_bounds.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_run {

// Takes the argument as a number first, then as an image reference, and whatever is left as an
// expression. An argument that is a plain number thus does not reach the expression evaluator.
bool run_fill(frame &f) {
  frov &fr = f.interpreter;
  const char *const argument = f.argument(true);
  double value;
  unsigned int ind;
  if (read_double(argument, value)) {
    fr.print(f.images, nullptr, "Fill image%s with %g.", f.selection_text._data, value);
    const float v = (float)value;
    // Two forms of the same operation: the first changes the image it is given, the second leaves
    // its const image alone and returns a new one of the same four sizes.
    f.apply([v](Lumo<float> &img) { img.fill(v); },
            [v](const Lumo<float> &img) { return Lumo<float>(img._width, img._height, img._depth, img._spectrum, v); });
  } else if (f.read_image_reference(argument, ind, "fill")) {
    fr.print(f.images, nullptr, "Fill image%s with values from image [%u].", f.selection_text._data, ind);
    const Lumo<float> values = f.referenced_image(ind);
    f.apply([&values](Lumo<float> &img) { img.fill(values, true); },
            [&values](const Lumo<float> &img) { return img.get_fill(values, true); });
  } else {
    // This copy serves the log line alone. The text that is evaluated is prepared separately
    // below, since the calls on it edit their buffer.
    Lumo<char> shown = Lumo<char>::string(f.argument_text());
    if (*shown._data == '\'') lumo::strpare(shown._data, '\'', true, false);
    fr.print(f.images, nullptr, "Fill image%s with expression '%s'.", f.selection_text._data, shown._data);
    Lumo<char> expression = Lumo<char>::string(argument);
    lumo::strpare(expression._data, '\'', true, false);
    frov::strreplace_fw(expression._data);
    // The expression reads and may write every image of the list.
    LumoList<float> &images = f.images;
    const char *const e = expression._data;
    if (calls_ext(e)) {
      // The command lines of ext() run on this list: the image filled, or copied, stays out of their reach.
      apply_apart(f, [&images, e](Lumo<float> &img) { img._fill(e, true, true, &images, &images, "fill", nullptr); });
    } else {
      f.apply_reading_list(
          [&images, e](Lumo<float> &img) { img._fill(e, true, true, &images, &images, "fill", nullptr); });
    }
  }
  f.consume_argument();
  return true;
}

// The bounds are read once but resolved per image.
bool run_rand(frame &f) {
  frov &fr = f.interpreter;
  range_bounds bounds;
  if (!bounds.read(f, f.argument(true), "rand")) f.invalid_argument("rand");
  if (bounds.is_one_reference)
    fr.print(f.images, nullptr, "Fill image%s with random values, in range [%g,%g] from image [%d].",
             f.selection_text._data, bounds.value[0], bounds.value[1], (int)bounds.reference);
  else
    fr.print(f.images, nullptr, "Fill image%s with random values, in range [%g%s,%g%s].", f.selection_text._data,
             bounds.value[0], bounds.percent_sign(0), bounds.value[1], bounds.percent_sign(1));
  f.apply(
      [&bounds](Lumo<float> &img) {
        // Resolved inside the loop because a percentage may stand for different numbers from one
        // image to the next.
        double low, high;
        bounds.resolve(img, low, high);
        img.rand((float)low, (float)high);
      },
      [&bounds](const Lumo<float> &img) {
        double low, high;
        bounds.resolve(img, low, high);
        return img.get_rand((float)low, (float)high);
      });
  f.consume_argument();
  return true;
}

// Reads a value and up to four coordinates, resolves them for the whole selection, then writes one
// value per image. Coordinates that are left out stay 0.
bool run_set(frame &f) {
  frov &fr = f.interpreter;
  const char *const argument = f.argument();
  static const char *const patterns[] = {
      "%lf%c",
      "%lf,%255[0-9.eE%+-]%c",
      "%lf,%255[0-9.eE%+-],%255[0-9.eE%+-]%c",
      "%lf,%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-]%c",
      "%lf,%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-]%c",
  };
  double value = 0;
  char fields[4][256], end;
  int nb = -1;
  // Goes from four coordinates down to none and stops at the first match. For 7,10,20 the patterns
  // for four and three coordinates read just 3 items, then the one for two reads the expected 3
  // and nb becomes 2.
  for (int m = 4; m >= 0 && nb < 0; --m) {
    char *const fs[4] = {fields[0], fields[1], fields[2], fields[3]};
    // Pointers beyond the fields of the current pattern all lead to end, so the closing %c lands
    // there whatever the number of fields.
    if (std::sscanf(argument, patterns[m], &value, m > 0 ? fs[0] : &end, m > 1 ? fs[1] : &end, m > 2 ? fs[2] : &end,
                    m > 3 ? fs[3] : &end, &end) == m + 1)
      nb = m;
  }
  float coordinates[4] = {0, 0, 0, 0};
  bool is_percent[4] = {false, false, false, false};
  for (int k = 0; k < nb; ++k) {
    char sign = 0, after;
    if (std::sscanf(fields[k], "%f%c", &coordinates[k], &after) == 1) continue;
    // Reached when more than a plain number was found: 50% gives two items with the sign '%',
    // while 50%% gives three. Setting nb to -1 also ends the loop, and the test below then reports
    // the argument.
    if (std::sscanf(fields[k], "%f%c%c", &coordinates[k], &sign, &after) != 2 || sign != '%') nb = -1;
    is_percent[k] = true;
  }
  if (nb < 0) f.invalid_argument("set");
  const auto p = [&is_percent](int k) { return is_percent[k] ? "%" : ""; };
  fr.print(f.images, nullptr, "Set value %g in image%s, at coordinates (%g%s,%g%s,%g%s,%g%s).", value,
           f.selection_text._data, (double)coordinates[0], p(0), (double)coordinates[1], p(1), (double)coordinates[2],
           p(2), (double)coordinates[3], p(3));
  // Every coordinate is resolved before any image changes: one that is no integer fails the
  // whole item.
  const unsigned int n = f.selection_size();
  // One point per selected image, in the order of the selection.
  std::vector<std::array<int, 4>> points(n);
  for (unsigned int l = 0; l < n; ++l) {
    const Lumo<float> &img = f.images[f.selection[l]];
    const unsigned int extents[4] = {img._width, img._height, img._depth, img._spectrum};
    for (int k = 0; k < 4; ++k) {
      // The percentage runs from the first to the last index: on a width of 101, 50% is 50 and
      // 100% is 100.
      const float c = is_percent[k] ? coordinates[k] * 0.01f * ((float)extents[k] - 1) : coordinates[k];
      if (!nearest_int(std::floor(c + 0.5f), points[l][k])) f.invalid_argument("set");
    }
  }
  const float v = (float)value;
  // Links the calls of write to points, so f.apply must call it once per image and in selection
  // order.
  unsigned int l = 0;
  const auto write = [&](Lumo<float> &img) {
    // The counter moves on before the range test, so an image that is skipped still uses up its
    // own point.
    const std::array<int, 4> &xyzc = points[l++];
    const unsigned int extents[4] = {img._width, img._height, img._depth, img._spectrum};
    // A point outside the image leaves it unchanged without an error. An empty image is covered
    // too, since no index is below an extent of 0.
    for (int k = 0; k < 4; ++k)
      if (xyzc[k] < 0 || (unsigned int)xyzc[k] >= extents[k]) return;
    img(xyzc[0], xyzc[1], xyzc[2], xyzc[3]) = v;
  };
  f.apply(write);
  f.consume_argument();
  return true;
}

// Seeds the generator from the argument, or without a given seed when the argument does not hold
// one.
bool run_srand(frame &f) {
  frov &fr = f.interpreter;
  double value;
  unsigned int seed;
  // A number that is no 32-bit seed takes the form without a seed, like any other text.
  if (read_double(f.argument(), value) && nearest_uint(value, seed)) {
    fr.print(f.images, nullptr, "Set random generator seed to %u.", seed);
    lumo::_rand(seed, true);
    // Done in this branch alone: text that was not taken as a seed is not marked as used.
    f.consume_argument();
  } else {
    fr.print(f.images, nullptr, "Set random generator seed to random.");
    lumo::srand();
  }
  return true;
}

}  // namespace frov_run
