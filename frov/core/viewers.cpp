// Viewers of images, plots and 3D objects: what they log, and the description of the images on the
// console. Their window paths are not built yet: every call takes the path of a process without a
// display screen, under a display too.
#include <cstdio>

#include "frov/core/interpreter.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

template<>
frov &frov::display_images(const LumoList<float> &images, const LumoList<char> &images_names,
                           const Lumo<unsigned int> &selection, unsigned int *const XYZ, bool exit_on_anykey) {
  (void)exit_on_anykey;
  if (images.is_empty() || images_names.is_empty() || selection.is_empty()) {
    print(images, nullptr, "Display image [].");
    return *this;
  }
  Lumo<char> indices = Lumo<char>::string("");
  if (_is_verbose()) selection2string(selection, images_names, 1, indices);
  print(images, nullptr, "Display image%s", indices._data);
  if (_is_verbose()) {
    lumo::mutex_guard lock(29);
    std::FILE *const out = lumo::output();
    if (XYZ) std::fprintf(out, ", from point (%u,%u,%u)", XYZ[0], XYZ[1], XYZ[2]);
    std::fprintf(out, " (console output only, no display %s).\n", "available");
    std::fflush(out);
    pending_line_breaks = 0;
  }
  print_images(images, images_names, selection, false);
  return *this;
}

template<>
frov &frov::display_objects3d(const LumoList<float> &images, const LumoList<char> &images_names,
                              const Lumo<unsigned int> &selection, const Lumo<unsigned char> &background,
                              bool exit_on_anykey) {
  (void)background;
  (void)exit_on_anykey;
  if (images.is_empty() || images_names.is_empty() || selection.is_empty()) {
    print(images, nullptr, "Display 3D object [].");
    return *this;
  }
  Lumo<char> indices = Lumo<char>::string("");
  if (_is_verbose()) selection2string(selection, images_names, 1, indices);
  char message[1024];
  for (const unsigned int ind : selection)
    if (!images[ind].is_Lumo3d(true, message)) {
      selection2string(selection, images_names, 1, indices);
      error(images, nullptr, nullptr, "Command 'display3d': Invalid 3D object [%d] in selected image%s (%s).", (int)ind,
            indices._data, message);
    }
  print(images, nullptr, "Display 3D object%s (skipped, no display %s).", indices._data, "available");
  return *this;
}

namespace {

// The plot viewer without a display screen: the log line and the description of the images.
template<typename T>
frov &plot_on_console(frov &fr, const LumoList<T> &images, const LumoList<char> &images_names,
                      const Lumo<unsigned int> &selection) {
  if (images.is_empty() || images_names.is_empty() || selection.is_empty()) {
    fr.print(images, nullptr, "Plot image [].");
    return fr;
  }
  Lumo<char> indices = Lumo<char>::string("");
  if (fr.verbosity_level >= 0 || fr.debug_mode) fr.selection2string(selection, images_names, 1, indices);
  fr.print(images, nullptr, "Plot image%s (console output only, no display %s).\n", indices._data, "available");
  return fr.print_images(images, images_names, selection, false);
}

}  // namespace

template<>
frov &frov::display_plots(const LumoList<float> &images, const LumoList<char> &images_names,
                          const Lumo<unsigned int> &selection, unsigned int plot_type, unsigned int vertex_type,
                          double xmin, double xmax, double ymin, double ymax, bool exit_on_anykey) {
  (void)plot_type, (void)vertex_type, (void)xmin, (void)xmax, (void)ymin, (void)ymax, (void)exit_on_anykey;
  return plot_on_console(*this, images, images_names, selection);
}

template<>
frov &frov::display_plots(const LumoList<double> &images, const LumoList<char> &images_names,
                          const Lumo<unsigned int> &selection, unsigned int plot_type, unsigned int vertex_type,
                          double xmin, double xmax, double ymin, double ymax, bool exit_on_anykey) {
  (void)plot_type, (void)vertex_type, (void)xmin, (void)xmax, (void)ymin, (void)ymax, (void)exit_on_anykey;
  return plot_on_console(*this, images, images_names, selection);
}
