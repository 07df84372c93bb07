// The two bounds of a value range, as rand (and the value range operators) read them: plain
// values, percentages of each image's own range, or image references, whose minimum is a lower
// bound and whose maximum an upper one.
#pragma once

#include "frov/run/frame.h"

namespace frov_run {

struct range_bounds {
  double value[2] = {0, 0};  // as written; for a reference, its minimum or maximum
  bool is_percent[2] = {false, false};
  bool is_reference[2] = {false, false};
  // The whole range from one reference "[image]": its index.
  bool is_one_reference = false;
  unsigned int reference = 0;

  // "low,high" (each a value, a percentage or a reference) or one reference; false when the
  // text is neither. A reference text the selection parser rejects raises its error.
  bool read(frame &f, const char *text, const char *name);
  // The bounds for one image, percentages resolved against its own range (0 and 0 when empty).
  void resolve(const Lumo<float> &img, double &low, double &high) const;
  const char *percent_sign(unsigned int k) const { return is_percent[k] ? "%" : ""; }
};

// The minimum and maximum of an image, 0 and 0 when it is empty.
void value_range(const Lumo<float> &img, double &min_value, double &max_value);

}  // namespace frov_run
