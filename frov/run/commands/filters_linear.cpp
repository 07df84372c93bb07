// Linear operator commands: convolution and correlation with a kernel image, gradients, Hessians
// and structure tensor fields.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

//----------------------------------------------------------------------
// convolve and correlate.
//----------------------------------------------------------------------
struct kernel_argument {
  unsigned int index = 0, boundary = 1, normalization = 0;
};

// The forms [kernel], [kernel],boundary and [kernel],boundary,normalization; anything else, a
// reference to no image or to several, or a boundary other than 0 and 1 is an invalid argument.
kernel_argument read_kernel_argument(frame &f, const char *name) {
  const char *const arg = f.argument(true);
  char reference[256], bracket = 0, end;
  kernel_argument k;
  const bool is_read = (std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]%c%c", reference, &bracket, &end) == 2 &&
                        bracket == ']') ||
                       std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%u%c", reference, &k.boundary, &end) == 2 ||
                       std::sscanf(arg, "[%255[a-zA-Z0-9_.%+-]],%u,%u%c", reference, &k.boundary, &k.normalization,
                                   &end) == 3;
  if (!is_read) f.invalid_argument(name);
  const Lumo<unsigned int> sel = f.interpreter.selection2lumo(reference, f.images._count, f.names, name);
  if (sel.size() != 1 || k.boundary > 1) f.invalid_argument(name);
  k.index = sel[0];
  return k;
}

void log_kernel_operation(frame &f, const char *verb, const kernel_argument &k) {
  f.interpreter.print(f.images, nullptr, "%s image%s with kernel [%u] and %s boundary conditions, with%s normalization.",
                      verb, f.selection_text._data, k.index, k.boundary ? "neumann" : "dirichlet",
                      k.normalization ? "" : "out");
}

//----------------------------------------------------------------------
// gradient and hessian: several results per image.
//----------------------------------------------------------------------
const char *gradient_scheme_name(int scheme) {
  static const char *const names[] = {"backward differences", "centered differences", "forward differences", "sobel",
                                      "rotation invariant",   "deriche",              "vanvliet"};
  return names[scheme + 1];
}

// Puts the derivative images of each selected image in place (the first in the image's slot,
// keeping its name, the others right after it, marked as copies) or, with `+`, at the end of the
// list. Later selected images are found past the insertions.
template<typename Derive>
void place_derivatives(frame &f, Derive &&derive) {
  int offset = 0;
  const unsigned int n = f.selection_size();
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int pos = (unsigned int)((int)f.selection[k] + offset);
    LumoList<float> results = derive(f.images[pos]);
    const unsigned int count = results._count;
    const Lumo<char> marked = f.names[pos].get_copymark();
    if (f.is_plus) {
      for (unsigned int l = 0; l < count; ++l) f.names.insert(marked);
      results.move_to(f.images, ~0U);
      continue;
    }
    if (!count) continue;
    // The image's record is released (a shared buffer is left to its owner) and takes the first
    // result; views into its old buffer keep their values.
    own_views_of(f, pos);
    f.images[pos].assign();
    results[0].move_to(f.images[pos]);
    results.remove(0);
    for (unsigned int l = 1; l < count; ++l) f.names.insert(marked, pos + 1);
    results.move_to(f.images, pos + 1);
    offset += (int)count - 1;
  }
  f.images_changed();
}

}  // namespace

bool run_convolve(frame &f) {
  const kernel_argument k = read_kernel_argument(f, "convolve");
  log_kernel_operation(f, "Convolve", k);
  const Lumo<float> kernel = f.referenced_image(k.index);
  const bool is_neumann = k.boundary != 0, is_normalized = k.normalization != 0;
  f.apply([&](Lumo<float> &img) { img.convolve(kernel, is_neumann, is_normalized); },
          [&](const Lumo<float> &img) { return img.get_convolve(kernel, is_neumann, is_normalized); });
  f.consume_argument();
  return true;
}

bool run_correlate(frame &f) {
  const kernel_argument k = read_kernel_argument(f, "correlate");
  log_kernel_operation(f, "Correlate", k);
  const Lumo<float> kernel = f.referenced_image(k.index);
  const bool is_neumann = k.boundary != 0, is_normalized = k.normalization != 0;
  f.apply(
      [&](Lumo<float> &img) {
        if (!img.is_empty() && !kernel.is_empty()) img._correlate(kernel, is_neumann, is_normalized, false).move_to(img);
      },
      [&](const Lumo<float> &img) { return img._correlate(kernel, is_neumann, is_normalized, false); });
  f.consume_argument();
  return true;
}

bool run_gradient(frame &f) {
  const char *const arg = f.argument();
  char axes[16] = {0}, end;
  int scheme = 3;
  bool is_taken = std::sscanf(arg, "%15[xyz]%c", axes, &end) == 1;
  if (!is_taken && std::sscanf(arg, "%15[xyz],%d%c", axes, &scheme, &end) == 2) {
    // The scheme as written, not as "%d" folds a number beyond the int range.
    errno = 0;
    const long written = std::strtol(arg + std::strlen(axes) + 1, nullptr, 10);
    is_taken = !errno && written == scheme && scheme >= -1 && scheme <= 5;
  }
  if (!is_taken) scheme = 3;
  if (is_taken)
    f.interpreter.print(f.images, nullptr, "Compute gradient of image%s along axes '%s', with %s scheme.",
                        f.selection_text._data, axes, gradient_scheme_name(scheme));
  else
    f.interpreter.print(f.images, nullptr, "Compute gradient of image%s, with rotation invariant scheme.",
                        f.selection_text._data);
  place_derivatives(f, [&](const Lumo<float> &img) { return img.get_gradient(is_taken ? axes : nullptr, scheme); });
  if (is_taken) f.consume_argument();
  return true;
}

bool run_hessian(frame &f) {
  const char *const arg = f.argument();
  char axes[256] = {0}, end;
  const bool is_taken = std::sscanf(arg, "%255[xyz]%c", axes, &end) == 1;
  if (is_taken)
    f.interpreter.print(f.images, nullptr, "Compute Hessian of image%s along axes '%s'.", f.selection_text._data, axes);
  else
    f.interpreter.print(f.images, nullptr, "Compute Hessian of image%s.", f.selection_text._data);
  place_derivatives(f, [&](const Lumo<float> &img) { return img.get_hessian(is_taken ? axes : nullptr); });
  if (is_taken) f.consume_argument();
  return true;
}

bool run_structuretensors(frame &f) {
  const char *const arg = f.argument();
  unsigned int scheme = 1;
  char end;
  const bool is_taken = std::sscanf(arg, "%u%c", &scheme, &end) == 1 && scheme <= 1;
  if (!is_taken) scheme = 1;
  f.interpreter.print(f.images, nullptr, "Compute structure tensor field of image%s, with %s scheme.",
                      f.selection_text._data, scheme ? "forward-backward" : "centered");
  const bool is_fwbw = scheme != 0;
  f.apply([&](Lumo<float> &img) { img.structure_tensors(is_fwbw); },
          [&](const Lumo<float> &img) { return img.get_structure_tensors(is_fwbw); });
  if (is_taken) f.consume_argument();
  return true;
}

}  // namespace frov_run
