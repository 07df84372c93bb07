// Reading and resolving the bounds of a value range.
#include "frov/run/range_bounds.h"

#include <cstdio>

using namespace lumo_library;

namespace frov_run {

void value_range(const Lumo<float> &img, double &min_value, double &max_value) {
  if (img.is_empty()) {
    min_value = max_value = 0;
    return;
  }
  float M = 0;
  min_value = img.min_max(M);
  max_value = M;
}

bool range_bounds::read(frame &f, const char *text, const char *name) {
  char fields[2][256], end;
  is_one_reference = false;
  // The final %c makes the count 3 when anything follows the second field, so exactly 2 means the
  // whole text was "low,high".
  if (std::sscanf(text, "%255[][a-zA-Z0-9_.eE%+-],%255[][a-zA-Z0-9_.eE%+-]%c", fields[0], fields[1], &end) == 2) {
    bool is_read = true;
    for (unsigned int k = 0; k < 2 && is_read; ++k) {
      unsigned int ind;
      is_percent[k] = is_reference[k] = false;
      // A reference is tried first, then a percentage, then a plain number; the first field that
      // fits none of them ends the loop.
      if (f.read_image_reference(fields[k], ind, name)) {
        double m, M;
        value_range(f.images[ind], m, M);
        // The low side takes the image's minimum and the high side its maximum.
        value[k] = k ? M : m;
        is_reference[k] = true;
      } else if (read_percent(fields[k], value[k])) {
        is_percent[k] = true;
      } else {
        is_read = read_double(fields[k], value[k]);
      }
    }
    if (is_read) return true;
  }
  if (f.read_image_reference(text, reference, name)) {
    is_one_reference = true;
    // The loop above may have set flags before it failed, so all four are written again here.
    is_percent[0] = is_percent[1] = false;
    is_reference[0] = is_reference[1] = true;
    value_range(f.images[reference], value[0], value[1]);
    return true;
  }
  return false;
}

void range_bounds::resolve(const Lumo<float> &img, double &low, double &high) const {
  low = value[0];
  high = value[1];
  // References were turned into plain values by read, so only percentages depend on img.
  if (!is_percent[0] && !is_percent[1]) return;
  double m, M;
  value_range(img, m, M);
  // With "25%,75%" and an image ranging from 10 to 50, low is 10 + 25 * 0.01 * 40 = 20 and high is
  // 40.
  if (is_percent[0]) low = m + low * 0.01 * (M - m);
  if (is_percent[1]) high = m + high * 0.01 * (M - m);
}

}  // namespace frov_run
