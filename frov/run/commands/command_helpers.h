// Helpers that several families of image commands share: value-range percentages, the names of
// codes in log lines.
#pragma once

#include <cmath>
#include <cstring>
#include <string>

#include "frov/run/frame.h"
#include "frov/run/range_bounds.h"

namespace frov_run {

// A percentage p of a value range: min + 0.01 * p * (max - min).
inline double range_percent(double vmin, double vmax, double p) { return vmin + 0.01 * p * (vmax - vmin); }

// The argument of input and output: type:filename,options, protected characters restored.
struct file_argument {
  std::string prefix;   // two to eleven letters, or empty
  std::string file;     // never truncated
  std::string options;  // the word after the first comma, or empty
};
// A single letter before a colon is part of the name (a drive); with is_input, "http" and
// "https" are the scheme of a URL, no prefix.
file_argument read_file_argument(const char *argument, bool is_input);
// Whether a name stands for the standard input or output: "-", or "-." and a format.
inline bool is_standard_stream(const std::string &file) { return file == "-" || !file.compare(0, 2, "-."); }
// The text after the last '.' of a name, and a lower-case copy of it.
std::string extension_of(const std::string &file, bool is_lower_case);

// Calls op(U()) with the pixel type U that a name of the table stands for; false for other names.
template<typename Op>
bool with_pixel_type(const char *text, Op &&op) {
  const auto is = [text](const char *a, const char *b = nullptr) {
    return !std::strcmp(text, a) || (b && !std::strcmp(text, b));
  };
  if (is("uchar", "unsigned char")) op((unsigned char)0);
  else if (is("char")) op((char)0);
  else if (is("ushort", "unsigned short")) op((unsigned short)0);
  else if (is("short")) op((short)0);
  else if (is("uint", "unsigned int")) op((unsigned int)0);
  else if (is("int")) op((int)0);
  else if (is("uint64", "unsigned int64")) op((unsigned long)0);
  else if (is("int64")) op((long)0);
  else if (is("float")) op((float)0);
  else if (is("double")) op((double)0);
  else return false;
  return true;
}

// A starting coordinate of the viewers: the value, or that percentage of the size minus one,
// rounded and clamped to the image (0 for an empty axis; NaN too).
inline unsigned int viewer_coordinate(double value, bool is_percent, unsigned int size) {
  const double last = (double)size - 1;
  double c = std::floor((is_percent ? value * 0.01 * last : value) + 0.5);
  if (!(c <= last)) c = last;
  if (!(c >= 0)) c = 0;
  return (unsigned int)c;
}

// The extent of an image along axis 0 to 3 (x, y, z, c).
inline unsigned int size_along(const Lumo<float> &img, unsigned int axis) {
  return axis == 0 ? img._width : axis == 1 ? img._height : axis == 2 ? img._depth : img._spectrum;
}
// The same along the axis named 'x', 'y', 'z' or 'c'.
inline unsigned int size_along_named(const Lumo<float> &img, char axis) {
  return size_along(img, axis == 'x' ? 0 : axis == 'y' ? 1 : axis == 'z' ? 2 : 3);
}

// The values of a formula of x at `samples` abscissae from xmin to xmax, for graphs and plots.
// One sample lies at xmin.
Lumo<double> formula_samples(const char *formula, unsigned int samples, double xmin, double xmax);

// "dirichlet", "neumann", "periodic", "mirror".
const char *boundary_name(unsigned int code);


}  // namespace frov_run
