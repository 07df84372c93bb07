// Crop and extraction: crop by coordinates, automatic crop of constant borders, and the ranges
// of columns, rows, slices and channels.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/commands/interactive_window.h"
#include "frov/run/handlers.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// A coordinate as typed: a value, or a percentage of the size along its axis minus one.
struct coordinate {
  double value = 0;
  bool is_percent = false;
};

// Reads n coordinate tokens of at most 63 characters, separated by commas, then with
// has_boundary ",%u"; nothing may follow.
bool read_coordinates(const char *arg, unsigned int n, bool has_boundary, coordinate *coords,
                      unsigned int &boundary) {
  // Reading stops at the first mismatch, and coords may then hold values from the failed try. The
  // caller uses them only after a call that returned true.
  const char *p = arg;
  for (unsigned int k = 0; k < n; ++k) {
    if (k && *p++ != ',') return false;
    char token[64];
    int len = -1;
    // The set has no comma, so the token ends at the separator and %n gives its length. A token of
    // more than 63 characters leaves its rest at p, where the next comma or end test refuses it.
    if (std::sscanf(p, "%63[0-9.eE%+-]%n", token, &len) != 1 || len < 0) return false;
    p += len;
    float value;
    char sign = 0, end;
    // One conversion means that nothing follows the number. For "50%" this test converts two, and
    // the next one accepts it because exactly one '%' follows; "50%%" converts three and is
    // refused.
    if (std::sscanf(token, "%f%c", &value, &end) == 1) coords[k].is_percent = false;
    else if (std::sscanf(token, "%f%c%c", &value, &sign, &end) == 2 && sign == '%') coords[k].is_percent = true;
    else return false;
    coords[k].value = value;
  }
  // Cleared on each full read, because an earlier try can leave a number here. With "10,20,30,40"
  // the try for two coordinates and a boundary stores 30 before it fails on the last comma, and
  // the try for four must report 0.
  boundary = 0;
  if (has_boundary) {
    int len = -1;
    if (*p++ != ',' || std::sscanf(p, "%u%n", &boundary, &len) != 1 || len < 0) return false;
    p += len;
  }
  // Text left at p means that the argument has more fields than this form. Codes above 3 are
  // refused, which keeps boundary_name inside its table.
  return !*p && boundary <= 3;
}

// The integer coordinate of c on an axis of the given size, in single precision.
int crop_coordinate(frame &f, const coordinate &c, unsigned int size) {
  // A percentage counts from the first index to the last: 50% of size 101 is 0.5 * 100 = 50, and
  // 100% of size 200 is 199. Adding 0.5 before floor sends halves upwards.
  const float v = c.is_percent ? 0.01f * (float)c.value * ((float)size - 1) : (float)c.value;
  int res;
  // nearest_int fails for a value that gives no int. The code then counts on invalid_argument not
  // returning, since res has no value.
  if (!nearest_int(std::floor(v + 0.5f), res)) f.invalid_argument("crop");
  return res;
}

// The boxes that the user draws on each selected image; the status becomes their six coordinates
// per image. A selection ended without a box leaves its image as it was.
void crop_interactively(frame &f) {
  f.interpreter.print(f.images, nullptr, "Crop image%s in interactive mode.", f.selection_text._data);
  const unsigned int n = f.selection_size();
  // One row of six numbers per selected image, in selection order, so the status text lists the
  // boxes image after image.
  Lumo<float> boxes(6, n, 1, 1, 0.0f);
  interactive_window window(f.interpreter);
  LumoDisplay &disp = window.get();
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int ind = f.selection[k];
    unsigned int w, h;
    {
      const Lumo<float> &img = f.images[ind];
      fitted_size(img._width, img._height, img._depth, w, h);
    }
    open_or_resize(disp, w, h);
    disp.set_title("%s: crop", frov::basename(f.names[ind]._data));
    const Lumo<int> box = f.images[ind]._select(disp, nullptr, 2, nullptr, 0, 0, 0, false, true, false, false);
    const int *const b = box._data;
    f.interpreter.print(f.images, nullptr, "Crop image [%d] with coordinates (%d,%d,%d) - (%d,%d,%d).", (int)ind, b[0],
                        b[1], b[2], b[3], b[4], b[5]);
    // One coordinate at or above zero is enough to count as a box, so a corner drawn partly
    // outside the image is accepted. Six negative values mean that nothing was selected.
    const bool is_selected = b[0] >= 0 || b[1] >= 0 || b[2] >= 0 || b[3] >= 0 || b[4] >= 0 || b[5] >= 0;
    Lumo<float> &img = f.images[ind];
    // Without a box the appended result is a plain copy, so the number of results still matches
    // the number of selected images.
    if (f.is_plus) {
      Lumo<float> res = is_selected ? img.get_crop(b[0], b[1], b[2], 0, b[3], b[4], b[5], (int)img._spectrum - 1, 0)
                                    : Lumo<float>(img, false);
      f.append_copy_result(res, ind);
    } else if (is_selected) {
      // Channels run from 0 to the last one, so the box cuts only x, y and z. The final 0 is the
      // dirichlet boundary.
      img.crop(b[0], b[1], b[2], 0, b[3], b[4], b[5], (int)img._spectrum - 1, 0);
    }
    for (unsigned int j = 0; j < 6; ++j) boxes(j, k) = (float)b[j];
  }
  f.images_changed();
  f.interpreter.status_text = boxes.value_string(',');
}

}  // namespace

// Tries the argument as a crop form, then crops each selected image by corners worked out from its
// own size. An argument that fits no form is left unconsumed and the user draws the boxes instead,
// or the command does nothing when there is no display.
bool run_crop(frame &f) {
  const char *const arg = f.argument();
  coordinate c[8];
  unsigned int boundary = 0, n = 0;
  // Coordinates come in even numbers, so an odd number of fields means that the last is the
  // boundary: "10,90,1" is two coordinates with boundary 1, while "10,20,30,2" fails as two and is
  // read as four.
  for (const unsigned int count : {2U, 4U, 6U, 8U})
    if (read_coordinates(arg, count, false, c, boundary) || read_coordinates(arg, count, true, c, boundary)) {
      n = count;
      break;
    }
  if (!n) {
    if (!frov::is_display_available)
      f.interpreter.print(f.images, nullptr, "Crop image%s in interactive mode (skipped, no display %s).",
                          f.selection_text._data, "available");
    else crop_interactively(f);
    return true;
  }

  // "(x0,y0) - (x1,y1)": each coordinate as typed, with its '%'.
  char box[2][512];
  // The first half of c holds the start corner and the second half the end corner, both in x, y,
  // z, c order.
  const unsigned int half = n / 2;
  for (unsigned int side = 0; side < 2; ++side) {
    char *p = box[side];
    *p = 0;
    for (unsigned int k = 0; k < half; ++k) {
      const coordinate &v = c[side * half + k];
      // p advances by the returned length, which is right only while the text fits. Four
      // coordinates of %g with comma and sign need well under 100 of the 512 characters.
      p += std::snprintf(p, sizeof(box[0]) - (std::size_t)(p - box[side]), "%s%g%s", k ? "," : "", v.value,
                         v.is_percent ? "%" : "");
    }
  }
  f.interpreter.print(f.images, nullptr, "Crop image%s with coordinates (%s) - (%s) and %s boundary conditions.",
                      f.selection_text._data, box[0], box[1], boundary_name(boundary));

  const unsigned int n_sel = f.selection_size();
  for (unsigned int k = 0; k < n_sel; ++k) {
    const unsigned int ind = f.selection[k];
    Lumo<float> &img = f.images[ind];
    const unsigned int sizes[4] = {img._width, img._height, img._depth, img._spectrum};
    // Box corners over every axis; the axes the form does not give span the whole image.
    int lo[4] = {0, 0, 0, 0}, hi[4];
    // Sizes are read before the image is cropped, and an axis without coordinates keeps the range
    // 0 to size - 1.
    for (unsigned int a = 0; a < 4; ++a) hi[a] = (int)sizes[a] - 1;
    const unsigned int given = n == 6 ? 3 : half;
    for (unsigned int a = 0; a < given; ++a) {
      // With "10,20,30,40" half is 2, so lo starts with 10, 20 and hi with 30, 40. Percentages are
      // resolved here because the selected images may differ in size.
      lo[a] = crop_coordinate(f, c[a], sizes[a]);
      hi[a] = crop_coordinate(f, c[half + a], sizes[a]);
    }
    if (f.is_plus) {
      Lumo<float> res = img.get_crop(lo[0], lo[1], lo[2], lo[3], hi[0], hi[1], hi[2], hi[3], boundary);
      f.append_copy_result(res, ind);
    } else if (n == 2) {
      img.crop(lo[0], hi[0], boundary);
    } else if (n == 4) {
      img.crop(lo[0], lo[1], hi[0], hi[1], boundary);
    } else {
      // Serves six and eight coordinates. With six, lo[3] and hi[3] still span the channels, so
      // none is lost.
      img.crop(lo[0], lo[1], lo[2], lo[3], hi[0], hi[1], hi[2], hi[3], boundary);
    }
  }
  f.images_changed();
  f.consume_argument();
  return true;
}

// Crops by a border colour when the argument is a list of values, and otherwise passes an empty
// colour and leaves the argument for the next item.
bool run_autocrop(frame &f) {
  const char *const arg = f.argument();
  char text[4096], end;
  bool is_color = false;
  // The count of 1 requires the whole argument to be made of these characters and to fit 4095 of
  // them; one more character would be stored in end and make it 2.
  if (*arg && std::sscanf(arg, "%4095[0-9.,eEinfa+-]%c", text, &end) == 1) {
    // The character set also lets through texts that are no values, such as "e,,". Filling a
    // one-value image shows whether the text parses, and an exception means that it is not a
    // colour.
    try {
      Lumo<float> probe(1);
      probe._fill(text, true, false, nullptr, nullptr, "autocrop", nullptr);
      is_color = true;
    } catch (const LumoException &) {
    }
  }
  if (!is_color) {
    f.interpreter.print(f.images, nullptr, "Auto-crop image%s.", f.selection_text._data);
    f.apply([](Lumo<float> &img) { img.frov_autocrop(Lumo<float>::empty()); },
            [](const Lumo<float> &img) { return img.get_frov_autocrop(Lumo<float>::empty()); });
    return true;
  }
  f.interpreter.print(f.images, nullptr, "Auto-crop image%s by vector '%s'.", f.selection_text._data,
                      f.is_verbose ? f.argument_text() : "");
  const auto color_of = [&](const Lumo<float> &img) {
    // One value per channel of the image at hand, so the colour is built anew for each image and
    // not shared between them.
    Lumo<float> color(img._spectrum);
    color._fill(text, true, false, nullptr, nullptr, "autocrop", nullptr);
    return color;
  };
  f.apply([&](Lumo<float> &img) { img.frov_autocrop(color_of(img)); },
          [&](const Lumo<float> &img) { return img.get_frov_autocrop(color_of(img)); });
  f.consume_argument();
  return true;
}

namespace {

// Ties a command name to its axis, its two log formats and the library methods that do the work.
// run_extraction is written once and reaches the methods through these pointers.
struct extraction_row {
  const char *name;
  unsigned int axis;  // 0 x, 1 y, 2 z, 3 c
  const char *log_one, *log_range;
  // The in-place method changes the image it is called on; get leaves it alone and returns the
  // result, for use on const images.
  Lumo<float> &(Lumo<float>::*in_place)(int, int);
  Lumo<float> (Lumo<float>::*get)(int, int) const;
};

const extraction_row extraction_rows[] = {
    {"channels", 3, "Keep channel %g%s of image%s.", "Keep channels %g%s...%g%s of image%s.", &Lumo<float>::channels,
     &Lumo<float>::get_channels},
    {"columns", 0, "Keep column %g%s of image%s.", "Keep columns %g%s...%g%s of image%s.", &Lumo<float>::columns,
     &Lumo<float>::get_columns},
    {"rows", 1, "Keep rows %g%s of image%s.", "Keep rows %g%s...%g%s of image%s.", &Lumo<float>::rows,
     &Lumo<float>::get_rows},
    {"slices", 2, "Keep slice %g%s of image%s.", "Keep slices %g%s...%g%s of image%s.", &Lumo<float>::slices,
     &Lumo<float>::get_slices},
};

// A range end: a reference (the last index of its image along the axis), a value or a percentage.
bool read_range_end(frame &f, const extraction_row &row, const char *text, coordinate &c) {
  unsigned int ind;
  if (f.read_image_reference(text, ind, row.name)) {
    // The reference becomes a plain index at once, taken from the referenced image and not from
    // the one being cut: a reference to an image 200 wide gives column 199 for the whole
    // selection.
    c.value = (double)size_along(f.images[ind], row.axis) - 1;
    c.is_percent = false;
    return true;
  }
  return read_value_or_percent(text, c.value, c.is_percent);
}

int range_index(frame &f, const extraction_row &row, const coordinate &c, unsigned int size) {
  // Works in double and hands v to nearest_int without the floor(v + 0.5) step of crop_coordinate.
  // 50% of size 101 gives 50.
  const double v = c.is_percent ? 0.01 * c.value * ((double)size - 1) : c.value;
  int res;
  if (!nearest_int(v, res)) f.invalid_argument(row.name);
  return res;
}

}  // namespace

// Handles the four commands of the table. Unlike run_crop it has no fallback: an argument that is
// neither one end nor two is an error.
bool run_extraction(frame &f) {
  const extraction_row *row = extraction_rows;
  for (const extraction_row &r : extraction_rows)
    if (!std::strcmp(r.name, f.command)) row = &r;
  const char *const arg = f.argument();
  char s0[256], s1[256], end;
  coordinate c0, c1;
  bool is_range = false;
  // The ']' directly after the opening bracket belongs to the set, so references in square
  // brackets are accepted along with numbers and percentages.
  if (std::sscanf(arg, "%255[][a-zA-Z0-9_.eE%+-]%c", s0, &end) == 1) {
    if (!read_range_end(f, *row, s0, c0)) f.invalid_argument(row->name);
    // A single end is a range that starts and stops at the same index, so the code below needs no
    // separate case.
    c1 = c0;
  } else if (std::sscanf(arg, "%255[][a-zA-Z0-9_.eE%+-],%255[][a-zA-Z0-9_.eE%+-]%c", s0, s1, &end) == 2) {
    if (!read_range_end(f, *row, s0, c0) || !read_range_end(f, *row, s1, c1)) f.invalid_argument(row->name);
    is_range = true;
  } else {
    f.invalid_argument(row->name);
  }
  if (is_range)
    f.interpreter.print(f.images, nullptr, row->log_range, c0.value, c0.is_percent ? "%" : "", c1.value,
                        c1.is_percent ? "%" : "", f.selection_text._data);
  else
    f.interpreter.print(f.images, nullptr, row->log_one, c0.value, c0.is_percent ? "%" : "", f.selection_text._data);
  f.apply(
      [&](Lumo<float> &img) {
        // Percentages depend on the image: 50% keeps column 50 of a width of 101 and column 100 of
        // a width of 201.
        const unsigned int size = size_along(img, row->axis);
        (img.*row->in_place)(range_index(f, *row, c0, size), range_index(f, *row, c1, size));
      },
      [&](const Lumo<float> &img) {
        const unsigned int size = size_along(img, row->axis);
        return (img.*row->get)(range_index(f, *row, c0, size), range_index(f, *row, c1, size));
      });
  f.consume_argument();
  return true;
}

}  // namespace frov_run
