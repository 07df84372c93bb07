// Append, split and unroll: joining images along an axis, cutting them into parts, and laying
// their values along one axis.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

bool is_axis(char c) { return c == 'x' || c == 'y' || c == 'z' || c == 'c'; }

}  // namespace

// Two argument forms are tried in turn: "x" or "x,0.5" joins the selected images into one, while
// "[2],x" or "[2],x,0.5" appends one referenced image to each selected one.
bool run_append(frame &f) {
  const char *const arg = f.argument(true);
  char axis = 0, sep = 0, end, text[256];
  float align = 0;
  // The trailing %c detects leftovers: "x" converts one item, "xy" two, so only a complete match
  // gives the expected count.
  if ((std::sscanf(arg, "%c%c", &axis, &end) == 1 || std::sscanf(arg, "%c,%f%c", &axis, &align, &end) == 2) &&
      is_axis(axis)) {
    f.interpreter.print(f.images, nullptr, "Append image%s along the '%c'-axis, with alignment %g.",
                        f.selection_text._data, axis, align);
    const unsigned int n = f.selection_size();
    if (n) {
      LumoList<float> views;
      for (unsigned int k = 0; k < n; ++k) {
        const Lumo<float> &img = f.images[f.selection[k]];
        // Images without data add nothing to the result.
        if (img._data) views.insert(img, ~0U, true);
      }
      Lumo<float> res = views.get_append(axis, align);
      views.assign();
      // With `+` the selected images stay. Without it, a single selected image is left as it is.
      if (f.is_plus) f.append_copy_result(res, f.selection[0]);
      else if (n > 1) {
        // Removes the selected images except the first, whose position then takes the result: for
        // a selection of 2, 4 and 5, images 4 and 5 go and image 2 is replaced.
        f.interpreter.remove_images(f.images, f.names, f.selection, 1, n - 1);
        res.move_to(f.images[f.selection[0]]);
      }
    }
    f.images_changed();
    f.consume_argument();
    return true;
  }
  // The failed scans above may have written here: "[2],x" leaves '[' in axis.
  axis = 0;
  align = 0;
  unsigned int ind = 0;
  // The set excludes ']', so the next %c must pick it up. The width of 255 leaves room for the
  // terminating zero in text.
  const bool is_form = std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]%c,%c%c", text, &sep, &axis, &end) == 3 ||
                       std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]%c,%c,%f%c", text, &sep, &axis, &align, &end) == 4;
  if (!is_form || sep != ']' || !is_axis(axis)) f.invalid_argument("append");
  // Puts back the brackets the scan stripped; two brackets, 255 characters and the zero need 258
  // bytes.
  char reference[262];
  std::snprintf(reference, sizeof(reference), "[%s]", text);
  if (!f.read_image_reference(reference, ind, "append")) f.invalid_argument("append");
  f.interpreter.print(f.images, nullptr, "Append image [%u] to image%s, along the '%c'-axis, with alignment %g.", ind,
                      f.selection_text._data, axis, align);
  const Lumo<float> other = f.referenced_image(ind);
  // The first function changes the image it is given; the second returns a new one and handles
  // empty operands itself, the result then being the other operand.
  f.apply([&](Lumo<float> &img) { img.append(other, axis, align); },
          [&](const Lumo<float> &img) {
            if (img.is_empty()) return Lumo<float>(other, false);
            if (other.is_empty()) return Lumo<float>(img, false);
            LumoList<float> pair;
            pair.insert(img, ~0U, true);
            pair.insert(other, ~0U, true);
            return pair.get_append(axis, align);
          });
  f.consume_argument();
  return true;
}

namespace {

// Replaces every image of the work list by its parts, once per axis letter.
template<typename Split>
void split_along(LumoList<float> &work, const char *axes, Split &&split) {
  // Each letter works on the parts left by the previous one, so "xy" cuts along x and then cuts
  // each part along y.
  for (const char *p = axes; *p; ++p) {
    const unsigned int n = work._count;
    for (unsigned int k = 0; k < n; ++k) {
      // The list serves as a queue: the front image is taken out and its parts go to the end. From
      // A, B it becomes B, A1, A2 and then A1, A2, B1, B2, which keeps the order. n is read
      // beforehand because the list changes meanwhile.
      LumoList<float> parts = split(work[0], *p);
      work.remove(0, 0);
      parts.move_to(work, ~0U);
    }
  }
}

// Puts the parts of the image at position pos in its place (the first keeping its name, the
// others marked as copies) or, with `+`, at the end of the list (every name marked). Returns
// how the positions of the following images move.
int place_parts(frame &f, unsigned int pos, LumoList<float> &parts) {
  const unsigned int n = parts._count;
  // Must be made before the name is removed below.
  Lumo<char> marked = f.names[pos].get_copymark();
  if (f.is_plus) {
    for (unsigned int k = 0; k < n; ++k) f.names.insert(marked);
    parts.move_to(f.images, ~0U);
    // Parts added at the end move none of the images still to be split.
    return 0;
  }
  LumoList<char> part_names;
  // Without parts the image and its name simply disappear, and the return value is -1.
  if (n) {
    part_names.insert(f.names[pos]);
    for (unsigned int k = 1; k < n; ++k) part_names.insert(marked);
  }
  f.images.remove(pos, pos);
  f.names.remove(pos, pos);
  parts.move_to(f.images, pos);
  part_names.move_to(f.names, pos);
  // Three parts in place of one image shift the following ones by 2.
  return (int)n - 1;
}

// Splits each selected image: a null buffer gives no parts; split_image gives the others.
template<typename Split>
void split_selection(frame &f, Split &&split_image) {
  int offset = 0;
  const unsigned int n = f.selection_size();
  for (unsigned int k = 0; k < n; ++k) {
    // Positions in the selection date from before any split. With 1 and 3 selected and image 1
    // giving three parts, the second image is now at 3 + 2 = 5. This needs an ascending selection.
    const unsigned int pos = (unsigned int)((int)f.selection[k] + offset);
    LumoList<float> parts;
    if (f.images[pos]._data) parts = split_image(f.images[pos]);
    else if (f.is_plus) continue;
    offset += place_parts(f, pos, parts);
  }
  f.images_changed();
}

void split_constant_columns(frame &f) {
  f.interpreter.print(f.images, nullptr, "Split image%s as constant one-column vectors.", f.selection_text._data);
  split_selection(f, [](Lumo<float> &img) {
    // Unrolling works on a second object, so img keeps its own dimensions.
    Lumo<float> column(img, true);
    return column.unroll('y').get_split('y', 0);
  });
}

}  // namespace

// An argument that fits neither the axes form nor the value form is not consumed, and the images
// are split by constant values instead.
bool run_split(frame &f) {
  const char *const arg = f.argument();
  char axes[256], sign = 0, sep = 0, end;
  float count = -1;
  const bool is_count_form = std::sscanf(arg, "%255[xyzc],%f%c", axes, &count, &end) == 2;
  if (is_count_form || std::sscanf(arg, "%255[xyzc]%c", axes, &end) == 1) {
    if (!is_count_form) count = -1;
    // Counts of 2^23 and more are integers already.
    if (std::fabs(count) < 8388608.f) count = std::floor(count + 0.5f);
    int nb;
    // Halves round upwards, so 2.5 becomes 3 and -1.5 becomes -1. A count that does not fit an int
    // is refused.
    if (!nearest_int(count, nb)) f.invalid_argument("split");
    const char *const sel = f.selection_text._data;
    const char plural = std::strlen(axes) == 1 ? 'i' : 'e';
    if (nb > 0)
      f.interpreter.print(f.images, nullptr, "Split image%s along the '%s'-ax%cs, into %g parts.", sel, axes, plural,
                          (double)count);
    else if (!nb)
      f.interpreter.print(f.images, nullptr, "Split image%s along the '%s'-ax%cs, according to constant values.", sel,
                          axes, plural);
    else if (nb == -1)
      f.interpreter.print(f.images, nullptr, "Split image%s along the '%s'-ax%cs.", sel, axes, plural);
    else
      f.interpreter.print(f.images, nullptr, "Split image%s along the '%s'-ax%cs, into blocs of %g pixels.", sel, axes,
                          plural, -(double)count);
    split_selection(f, [&](Lumo<float> &img) {
      LumoList<float> work;
      work.insert(img, ~0U, true);
      // The same count serves every axis: "xy,2" asks for two parts along x, then two along y of
      // each.
      split_along(work, axes, [&](const Lumo<float> &part, char axis) { return part.get_split(axis, nb); });
      return work;
    });
    f.consume_argument();
    return true;
  }

  if (std::sscanf(arg, "%c%c", &sign, &sep) == 2 && (sign == '+' || sign == '-') && sep == ',') {
    const char *values = arg + 2;
    *axes = 0;
    // The axes are optional: "+,xy,1,2" moves values on by 3, to "1,2". Letters without a comma
    // after them are not taken as axes, so they are cleared again.
    if (std::sscanf(values, "%255[xyzc]%c", axes, &sep) == 2 && sep == ',') values += std::strlen(axes) + 1;
    else *axes = 0;
    unsigned int commas = 0;
    for (const char *p = values; *p; ++p) commas += *p == ',';
    // One slot per value: "1,2,3" has two commas and needs three.
    Lumo<float> sequence(commas + 1);
    bool is_filled = true;
    try {
      sequence._fill(values, true, false, nullptr, nullptr, "split", nullptr);
    } catch (const LumoException &) {
      // Values that can not be read are no error here; control falls through to the constant-value
      // split.
      is_filled = false;
    }
    if (is_filled) {
      const bool is_keep = sign == '+';
      // The values as they stand in the argument shortened for messages.
      const char *const text = f.argument_text();
      const std::size_t skip = (std::size_t)(values - arg);
      // The shortened text may end before the values start, hence the length test.
      const char *const shown = std::strlen(text) > skip ? text + skip : "";
      if (*axes)
        f.interpreter.print(f.images, nullptr,
                            "Split image%s in '%s' mode along '%s'-ax%cs, according to value sequence '%s'.",
                            f.selection_text._data, is_keep ? "keep" : "discard", axes,
                            std::strlen(axes) == 1 ? 'i' : 'e', shown);
      else
        f.interpreter.print(f.images, nullptr, "Split image%s in '%s' mode, according to value sequence '%s'.",
                            f.selection_text._data, is_keep ? "keep" : "discard", shown);
      split_selection(f, [&](Lumo<float> &img) {
        // Without axis letters, axis 0 is passed and the image is split once.
        if (!*axes) return img.get_split(sequence, 0, is_keep);
        LumoList<float> work;
        work.insert(img, ~0U, true);
        split_along(work, axes,
                    [&](const Lumo<float> &part, char axis) { return part.get_split(sequence, axis, is_keep); });
        return work;
      });
      f.consume_argument();
      return true;
    }
  }
  split_constant_columns(f);
  return true;
}

bool run_unroll(frame &f) {
  const char *const arg = f.argument();
  char axis = 'y';
  // Only a lone axis letter is taken as the argument; anything else stays unconsumed and 'y'
  // applies.
  if (is_axis(arg[0]) && !arg[1]) {
    axis = arg[0];
    f.consume_argument();
  }
  f.interpreter.print(f.images, nullptr, "Unroll image%s along the '%c'-axis.", f.selection_text._data, axis);
  f.apply([&](Lumo<float> &img) { img.unroll(axis); });
  return true;
}

}  // namespace frov_run
