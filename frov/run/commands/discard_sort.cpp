// Discard and sort: removing value sequences or neighbouring duplicates, and ordering values.
#include <cstdio>
#include <cstring>

#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// A row of the values of text (one more than its commas; none for an empty text).
Lumo<float> value_row(const char *text) {
  // "1,2,3" has two commas and gives 3 values; an empty text gives an empty row, for which the
  // fill is skipped.
  unsigned int n = *text ? 1 : 0;
  for (const char *p = text; *p; ++p) n += *p == ',';
  Lumo<float> row(n);
  // A text that is no list of values raises an exception here, which run_discard uses to recognise
  // its last form.
  if (n) row._fill(text, true, false, nullptr, nullptr, "discard", nullptr);
  return row;
}

}  // namespace

// Tries axes alone, then axes with values, then values alone, and finally falls back to removing
// neighbouring duplicates without an axis.
bool run_discard(frame &f) {
  const char *const arg = f.argument();
  const char *const sel = f.selection_text._data;
  char axes[256], sep = 0;
  // "xy" converts 1 field, "xy,1,2" converts 2 with a comma in sep. Another character in sep leads
  // on to the try as plain values.
  const int n = std::sscanf(arg, "%255[xyzc]%c", axes, &sep);
  if (n == 1) {
    f.interpreter.print(f.images, nullptr, "Discard neighboring duplicate values along '%s'-ax%cs, in image%s.", axes,
                        std::strlen(axes) == 1 ? 'i' : 'e', sel);
    // In place, the axes are handled one after another in the order typed, so a letter given twice
    // is run twice.
    f.apply([&](Lumo<float> &img) { for (const char *p = axes; *p; ++p) img.discard(*p); },
            [&](const Lumo<float> &img) { return img.get_frov_discard(axes); });
    f.consume_argument();
    return true;
  }
  if (n == 2 && sep == ',') {
    // For "xy,1,2" skip is 3, the axes and their comma, and the values start at "1,2".
    const std::size_t skip = std::strlen(axes) + 1;
    const Lumo<float> values = value_row(arg + skip);
    const char *const text = f.argument_text();
    f.interpreter.print(f.images, nullptr, "Discard sequence of values '%s' along '%s'-ax%cs, in image%s.",
                        std::strlen(text) > skip ? text + skip : "", axes, std::strlen(axes) == 1 ? 'i' : 'e', sel);
    f.apply([&](Lumo<float> &img) { img.frov_discard(values, axes); },
            [&](const Lumo<float> &img) { return img.get_frov_discard(values, axes); });
    f.consume_argument();
    return true;
  }
  Lumo<float> values;
  bool is_values = false;
  // If the text does not parse, the argument is not consumed and remains for the next item.
  if (*arg) try {
      values = value_row(arg);
      is_values = true;
    } catch (const LumoException &) {
    }
  if (is_values) {
    f.interpreter.print(f.images, nullptr, "Discard sequence of values '%s' in image%s.",
                        f.is_verbose ? f.argument_text() : "", sel);
    f.apply([&](Lumo<float> &img) { img.discard(values, 0); },
            [&](const Lumo<float> &img) { return img.get_discard(values, 0); });
    f.consume_argument();
    return true;
  }
  f.interpreter.print(f.images, nullptr, "Discard neighboring duplicate values in image%s.", sel);
  f.apply([](Lumo<float> &img) { img.discard((char)0); }, [](const Lumo<float> &img) { return img.get_discard((char)0); });
  return true;
}

bool run_sort(frame &f) {
  const char *const arg = f.argument();
  char order = '+', axis = 0, end;
  bool is_read = std::sscanf(arg, "%c%c", &order, &end) == 1 && (order == '+' || order == '-');
  if (!is_read) {
    // Accepts an order with an axis, such as "-,x". An order or axis outside the listed letters
    // makes the whole argument unread.
    is_read = std::sscanf(arg, "%c,%c%c", &order, &axis, &end) == 2 && (order == '+' || order == '-') &&
              (axis == 'x' || axis == 'y' || axis == 'z' || axis == 'c');
  }
  if (is_read) f.consume_argument();
  else {
    // The failed tries have already written to these variables: "blur" leaves 'b' in order, which
    // would otherwise sort in descending order.
    order = '+';
    axis = 0;
  }
  const char *const words = order == '+' ? "ascending" : "descending";
  if (axis)
    f.interpreter.print(f.images, nullptr, "Sort values of image%s in %s order, according to axis '%c'.",
                        f.selection_text._data, words, axis);
  else
    f.interpreter.print(f.images, nullptr, "Sort values of image%s in %s order.", f.selection_text._data, words);
  f.apply([&](Lumo<float> &img) { img.sort(order == '+', axis); });
  return true;
}

}  // namespace frov_run
