// Morphology, distance and segmentation commands: dilate, erode, distance, dijkstra, watershed and label.
#include <cstdio>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/handlers.h"
#include "frov/run/shared_views.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// A reference read by a pattern without its brackets.
bool read_bracketed_reference(frame &f, const char *selection_text, unsigned int &index, const char *name) {
  // The callers read at most 255 characters between the brackets, so with two brackets and the
  // terminating null the text takes at most 258 of the 262 bytes and is not cut.
  char reference[262];
  std::snprintf(reference, sizeof(reference), "[%s]", selection_text);
  return f.read_image_reference(reference, index, name);
}

// Gives images[index] the values of result: its buffer is released (a shared one is left to its
// owner, views into an owned one keep their values) and takes result's.
void release_and_replace(frame &f, unsigned int index, Lumo<float> &result) {
  // This has to come before the assign below: once the buffer is released, a view into it would
  // have nothing left to copy its values from.
  own_views_of(f, index);
  f.images[index].assign();
  result.move_to(f.images[index]);
}

// Puts the result of images[pos] and its second image (paths, predecessors) in place, the second
// right after it with the marked name, or with `+` both at the end, both names marked. Returns
// how the positions of the following images move.
unsigned int place_with_second(frame &f, unsigned int pos, Lumo<float> &result, Lumo<float> &second) {
  // The marked name is made before either list changes. With `+` both results go to the end, so
  // the positions of the selected images stay valid and the move returned is 0.
  const Lumo<char> marked = f.names[pos].get_copymark();
  if (f.is_plus) {
    f.names.insert(marked);
    f.names.insert(marked);
    result.move_to(f.images);
    second.move_to(f.images);
    return 0;
  }
  // In place, images[pos] keeps its own name and only the second image takes the marked one. Image
  // and name are both inserted at pos + 1, which keeps the two lists aligned, and whatever
  // followed pos is now one position further on.
  release_and_replace(f, pos, result);
  second.move_to(f.images, pos + 1);
  f.names.insert(marked, pos + 1);
  return 1;
}

//----------------------------------------------------------------------
// dilate and erode.
//----------------------------------------------------------------------
bool run_box_or_kernel_morphology(frame &f, bool is_dilation) {
  const char *const name = is_dilation ? "dilate" : "erode", *const verb = is_dilation ? "Dilate" : "Erode";
  const char *const arg = f.argument(true);
  char reference[256], bracket = 0, end;
  unsigned int boundary = 1, is_real = 0, kernel = 0;
  // Each pattern ends with a %c that must stay unread: a count one short of the conversions means
  // that nothing follows the form. For "[ker],0" the first pattern reads three items, the comma
  // landing in end, and is refused; the second reads exactly two and sets boundary to 0. Values
  // stored by a refused pattern are read again from the same text by the next one.
  const bool is_kernel_form =
      (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]%c%c", reference, &bracket, &end) == 2 && bracket == ']') ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%u%c", reference, &boundary, &end) == 2 ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%u,%u%c", reference, &boundary, &is_real, &end) == 3;
  // A kernel form that fails goes on to the box forms, which refuse a bracket.
  if (is_kernel_form && boundary <= 1 && read_bracketed_reference(f, reference, kernel, name)) {
    f.interpreter.print(f.images, nullptr, "%s image%s with kernel [%u] and %s boundary conditions, in %s mode.", verb,
                        f.selection_text._data, kernel, boundary ? "neumann" : "dirichlet",
                        is_real ? "real" : "binary");
    const Lumo<float> structuring = f.referenced_image(kernel);
    const bool is_neumann = boundary != 0, is_value_weighted = is_real != 0;
    // One function serves both ways of running: it returns a new image for the second argument of
    // apply, and the in-place function moves that same result over the image.
    const auto get = [&](const Lumo<float> &img) {
      return is_dilation ? img.get_dilate(structuring, is_neumann, is_value_weighted)
                         : img.get_erode(structuring, is_neumann, is_value_weighted);
    };
    f.apply(
        [&](Lumo<float> &img) {
          // With an empty image or an empty kernel the image is left as it is.
          if (!img.is_empty() && !structuring.is_empty()) get(img).move_to(img);
        },
        get);
    f.consume_argument();
    return true;
  }

  // The third size starts at 1 for the two-number form: "3,5" gives a 3x5x1 box, while a single
  // "3" is copied to all three sizes and gives 3x3x3.
  float size[3] = {0, 0, 1};
  unsigned int count = 0;
  if (std::sscanf(arg, "%f%c", &size[0], &end) == 1) count = 1;
  else if (std::sscanf(arg, "%f,%f%c", &size[0], &size[1], &end) == 2) count = 2;
  else if (std::sscanf(arg, "%f,%f,%f%c", &size[0], &size[1], &size[2], &end) == 3) count = 3;
  if (count == 1) size[1] = size[2] = size[0];
  // The comparison is written as !(size >= 0) so that NaN is refused together with negative
  // numbers. A count of 0, when no pattern matched, fails on the first pass, before the sizes are
  // used.
  unsigned int n[3] = {0, 0, 0};
  for (unsigned int k = 0; k < 3; ++k)
    if (!count || !(size[k] >= 0) || !nearest_uint(size[k], n[k])) f.invalid_argument(name);
  if (count == 1)
    f.interpreter.print(f.images, nullptr, "%s image%s with kernel of size %g and neumann boundary conditions.", verb,
                        f.selection_text._data, (double)n[0]);
  else
    f.interpreter.print(f.images, nullptr, "%s image%s with %gx%gx%g kernel and neumann boundary conditions.", verb,
                        f.selection_text._data, (double)n[0], (double)n[1], (double)n[2]);
  f.apply([&](Lumo<float> &img) {
    if (is_dilation) img.dilate(n[0], n[1], n[2]);
    else img.erode(n[0], n[1], n[2]);
  });
  f.consume_argument();
  return true;
}

//----------------------------------------------------------------------
// distance.
//----------------------------------------------------------------------
const char *const metric_names[4] = {"chebyshev", "manhattan", "euclidean", "squared-euclidean"};
// Indexed by the method number, which the argument reader limits to 4. Methods 3 and 4 run the
// same algorithms as 1 and 2 and share their names; they differ in also giving the return paths.
const char *const method_names[5] = {"fast-marching", "low-connectivity dijkstra", "high-connectivity dijkstra",
                                     "low-connectivity dijkstra", "high-connectivity dijkstra"};

// The defaults are what a short argument means: an absolute isovalue, metric 2 (euclidean) and
// method 0. The field metric counts when has_metric_image is false, metric_image and method when
// it is true.
struct distance_argument {
  double value = 0;
  bool is_percent = false;
  bool has_metric_image = false;
  int metric = 2;
  unsigned int metric_image = 0, method = 0;

  // The isovalue for img: a percentage is of img's own range, in double.
  float isovalue(const Lumo<float> &img) const {
    // An empty image has no minimum or maximum to take a percentage of, so the number is returned
    // unchanged. Otherwise min_max returns the minimum and writes the maximum to its argument.
    if (!is_percent || img.is_empty()) return (float)value;
    float vmax = 0;
    const float vmin = img.min_max(vmax);
    return (float)range_percent(vmin, vmax, value);
  }
};

// Tries the forms from the shortest on, and each must match to the end of the text. "10%,1" fails
// as a plain value, as a bare percentage and as "value,metric", then matches the fourth pattern
// with is_percent set and metric 1.
distance_argument read_distance_argument(frame &f) {
  const char *const arg = f.argument(true);
  distance_argument d;
  char sep = 0, bracket = 0, end, reference[256];
  if (std::sscanf(arg, "%lf%c", &d.value, &end) == 1) return d;
  if (std::sscanf(arg, "%lf%c%c", &d.value, &sep, &end) == 2 && sep == '%') {
    d.is_percent = true;
    return d;
  }
  // Metric codes outside 0 to 3 go on to the metric image forms.
  if (std::sscanf(arg, "%lf,%d%c", &d.value, &d.metric, &end) == 2 && d.metric >= 0 && d.metric <= 3) return d;
  if (std::sscanf(arg, "%lf%c,%d%c", &d.value, &sep, &d.metric, &end) == 3 && sep == '%' && d.metric >= 0 &&
      d.metric <= 3) {
    d.is_percent = true;
    return d;
  }
  // Puts back the default, since a refused attempt above may have stored a code such as 7.
  d.metric = 2;
  bool is_read = false;
  if (std::sscanf(arg, "%lf,[%255[a-zA-Z0-9_.%+-]%c%c", &d.value, reference, &bracket, &end) == 3 && bracket == ']')
    is_read = true;
  else if (std::sscanf(arg, "%lf%c,[%255[a-zA-Z0-9_.%+-]%c%c", &d.value, &sep, reference, &bracket, &end) == 4 &&
           sep == '%' && bracket == ']')
    is_read = d.is_percent = true;
  else if (std::sscanf(arg, "%lf,[%255[a-zA-Z0-9_.%+-]],%u%c", &d.value, reference, &d.method, &end) == 3)
    is_read = true;
  else if (std::sscanf(arg, "%lf%c,[%255[a-zA-Z0-9_.%+-]],%u%c", &d.value, &sep, reference, &d.method, &end) == 4 &&
           sep == '%')
    is_read = d.is_percent = true;
  // The test of is_read comes first because reference holds no text when no pattern matched; the
  // other two conditions are then not evaluated.
  if (!is_read || d.method > 4 || !read_bracketed_reference(f, reference, d.metric_image, "distance"))
    f.invalid_argument("distance");
  d.has_metric_image = true;
  return d;
}

// Methods 3 and 4: each image gives its distance map and its return paths.
void distance_with_paths(frame &f, const distance_argument &d, const Lumo<float> &metric) {
  const bool is_high = d.method == 4;
  unsigned int offset = 0;
  const unsigned int n = f.selection_size();
  for (unsigned int k = 0; k < n; ++k) {
    // In place, each image becomes two and pushes the later ones along, which offset makes up for;
    // this relies on the selection being in ascending order. With images 1 and 3 selected, the
    // first map goes to 1 and its paths to 2, and the image that was at 3 is then found at 4.
    const unsigned int pos = f.selection[k] + offset;
    // The library fills a path image only when it is given one that is not empty.
    Lumo<float> path(1, 1, 1, 1);
    Lumo<float> res = f.images[pos].get_distance_dijkstra(d.isovalue(f.images[pos]), metric, is_high, path);
    offset += place_with_second(f, pos, res, path);
  }
  f.images_changed();
}

}  // namespace

bool run_dilate(frame &f) { return run_box_or_kernel_morphology(f, true); }

bool run_erode(frame &f) { return run_box_or_kernel_morphology(f, false); }

// Without a metric image the library's plain distance runs with a metric code. With one, method 0
// uses the eikonal solver, 1 and 2 use Dijkstra, and 3 and 4 use Dijkstra with return paths, which
// go through their own loop because they add images to the list.
bool run_distance(frame &f) {
  const distance_argument d = read_distance_argument(f);
  const char *const percent = d.is_percent ? "%" : "";
  if (!d.has_metric_image) {
    f.interpreter.print(f.images, nullptr, "Compute distance map to isovalue %g%s in image%s, with %s metric.", d.value,
                        percent, f.selection_text._data, metric_names[d.metric]);
    const unsigned int metric = (unsigned int)d.metric;
    // The isovalue is worked out inside the functions, once per image, so that a percentage
    // follows the range of the image being processed.
    f.apply([&](Lumo<float> &img) { img.distance(d.isovalue(img), metric); },
            [&](const Lumo<float> &img) { return img.get_distance(d.isovalue(img), metric); });
    f.consume_argument();
    return true;
  }
  const bool has_paths = d.method >= 3, is_plural = f.selection_size() > 1;
  // Completes "distance map" in the log line: one image with method 3 reads "distance map and
  // return path", two images read "distance maps and return paths".
  const char *const maps = is_plural ? (has_paths ? "s and return paths" : "s") : has_paths ? " and return path" : "";
  f.interpreter.print(f.images, nullptr,
                      "Compute distance map%s to isovalue %g%s in image%s, using %s algorithm, with metric [%u].", maps,
                      d.value, percent, f.selection_text._data, method_names[d.method], d.metric_image);
  // Fetched before any image is replaced, because the metric image may itself be one of the
  // selected images.
  const Lumo<float> metric = f.referenced_image(d.metric_image);
  if (has_paths) {
    distance_with_paths(f, d, metric);
  } else if (d.method == 0) {
    f.apply([&](Lumo<float> &img) { img.distance_eikonal(d.isovalue(img), metric); },
            [&](const Lumo<float> &img) { return img.get_distance_eikonal(d.isovalue(img), metric); });
  } else {
    // Only methods 1 and 2 reach this branch, so anything other than 2 is low connectivity.
    const bool is_high = d.method == 2;
    f.apply([&](Lumo<float> &img) { img.distance_dijkstra(d.isovalue(img), metric, is_high); },
            [&](const Lumo<float> &img) {
              // A copy with its own buffer: the in-place method then works on the copy and img
              // keeps its values.
              Lumo<float> res(img, false);
              res.distance_dijkstra(d.isovalue(img), metric, is_high);
              return res;
            });
  }
  f.consume_argument();
  return true;
}

bool run_dijkstra(frame &f) {
  const char *const arg = f.argument();
  float starting = 0, ending = 0;
  char end;
  unsigned int from = 0, to = 0;
  // The two node numbers are read as floats and rounded to unsigned integers. Negative numbers and
  // NaN are refused before the rounding.
  if (std::sscanf(arg, "%f,%f%c", &starting, &ending, &end) != 2 || !(starting >= 0) || !(ending >= 0) ||
      !nearest_uint(starting, from) || !nearest_uint(ending, to))
    f.invalid_argument("dijkstra");
  // The selection text brings its own plural s, as in "image%s" elsewhere, so "ce" leads to
  // "matrices" and "x" to "matrix".
  f.interpreter.print(f.images, nullptr, "Compute minimal path from adjacency matri%s%s with the Dijkstra algorithm.",
                      f.selection_size() > 1 ? "ce" : "x", f.selection_text._data);
  unsigned int offset = 0;
  const unsigned int n = f.selection_size();
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int pos = f.selection[k] + offset;
    Lumo<float> previous;
    Lumo<float> res = f.images[pos].get_dijkstra(from, to, previous);
    offset += place_with_second(f, pos, res, previous);
  }
  f.images_changed();
  f.consume_argument();
  return true;
}

bool run_watershed(frame &f) {
  const char *const arg = f.argument(true);
  char reference[256], bracket = 0, end;
  unsigned int connectivity = 1, priority = 0;
  // The short form keeps the default of 1: "[2]" means high connectivity with image 2 as priority
  // map, and low connectivity has to be asked for with "[2],0".
  const bool is_read =
      (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]%c%c", reference, &bracket, &end) == 2 && bracket == ']') ||
      std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%u%c", reference, &connectivity, &end) == 2;
  if (!is_read || connectivity > 1 || !read_bracketed_reference(f, reference, priority, "watershed"))
    f.invalid_argument("watershed");
  f.interpreter.print(f.images, nullptr, "Compute watershed transform of image%s with priority map [%u] and %s connectivity.",
                      f.selection_text._data, priority, connectivity ? "high" : "low");
  const Lumo<float> priorities = f.referenced_image(priority);
  const bool is_high = connectivity != 0;
  f.apply([&](Lumo<float> &img) { img.watershed(priorities, is_high); });
  f.consume_argument();
  return true;
}

bool run_label(frame &f) {
  const char *const arg = f.argument();
  float tolerance = 0;
  unsigned int connectivity = 0;
  char end;
  // The argument is optional, so a text that does not fit is no error. A refused text may still
  // have stored a number: "0.5,foo" leaves 0.5 in tolerance, hence the reset that follows. The
  // comparison with 0 turns away NaN as well as negative tolerances.
  const bool is_taken = (std::sscanf(arg, "%f%c", &tolerance, &end) == 1 ||
                         std::sscanf(arg, "%f,%u%c", &tolerance, &connectivity, &end) == 2) &&
                        tolerance >= 0;
  // Anything else runs as the next item.
  if (!is_taken) tolerance = 0, connectivity = 0;
  const bool is_high = connectivity != 0;
  f.interpreter.print(f.images, nullptr, "Label connected components on image%s, with tolerance %g and %s connectivity.",
                      f.selection_text._data, tolerance, is_high ? "high" : "low");
  // The second function converts the labels to an image of floats, the pixel type of the list.
  f.apply([&](Lumo<float> &img) { img.label(is_high, tolerance); },
          [&](const Lumo<float> &img) { return Lumo<float>(img.get_label(is_high, tolerance)); });
  // A refused text stays in place and is not skipped.
  if (is_taken) f.consume_argument();
  return true;
}

}  // namespace frov_run
