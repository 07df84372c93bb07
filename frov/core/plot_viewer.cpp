// The plot viewer: each selected image drawn as a graph of its values, one after the other in one
// window; without a display screen, the log line and the description of the images.
#include <cstdio>

#include "frov/core/interpreter.h"
#include "lumo/lumo.h"

using namespace lumo_library;

namespace {

// Shared body of both display_plots specializations below. The non-empty selected images are drawn
// in selection order in a single window, which is retitled for each of them. Every path returns
// the instance, so that calls can be chained.
template<typename T>
frov &plot_images(frov &fr, const LumoList<T> &images, const LumoList<char> &images_names,
                  const Lumo<unsigned int> &selection, unsigned int plot_type, unsigned int vertex_type, double xmin,
                  double xmax, double ymin, double ymax, bool exit_on_anykey) {
  if (images.is_empty() || images_names.is_empty() || selection.is_empty()) {
    fr.print(images, nullptr, "Plot image [].");
    return fr;
  }
  // Gates the building of the index and name texts and the direct console output. The print calls
  // run either way, with whatever text was prepared.
  const bool is_verbose = fr.verbosity_level >= 0 || fr.debug_mode;
  Lumo<char> indices = Lumo<char>::string("");
  if (is_verbose) fr.selection2string(selection, images_names, 1, indices);
  if (!frov::is_display_available) {
    fr.print(images, nullptr, "Plot image%s (console output only, no display %s).\n", indices._data, "available");
    // The same selection is described on the console instead, before any window object is
    // constructed.
    return fr.print_images(images, images_names, selection, false);
  }

  const unsigned int rows = (unsigned int)selection.size();
  // Room for the worst case, in which every selected image is empty. Entries from nb_empties on
  // are never filled and must not be read.
  Lumo<unsigned int> empties(1, rows);
  unsigned int nb_empties = 0;
  for (unsigned int l = 0; l < rows; ++l)
    if (images[selection[l]].is_empty()) empties[nb_empties++] = selection[l];
  if (nb_empties && is_verbose) {
    Lumo<char> empty_text;
    // Only the filled head of the array is described: with 2, 5 and 7 selected and images 2 and 7
    // empty, the warning covers 2 and 7.
    fr.selection2string(Lumo<unsigned int>(empties._data, 1, nb_empties), images_names, 1, empty_text);
    fr.warn(images, nullptr, false, "Command 'plot': Image%s %s empty.", empty_text._data,
            nb_empties > 1 ? "are" : "is");
  }
  Lumo<char> names_text = Lumo<char>::string("");
  if (is_verbose) fr.selection2string(selection, images_names, 2, names_text);
  fr.print(images, nullptr, "Plot image%s = '%s'.", indices._data, names_text._data);

  // Bound by reference, so an instance window that is already open is drawn into directly.
  // Otherwise the local window serves, and it lasts no longer than this call.
  LumoDisplay local_window, &disp = fr.instant_windows[0].is_empty() ? local_window : fr.instant_windows[0];
  bool is_first = true;
  for (unsigned int l = 0; l < rows; ++l) {
    const unsigned int ind = selection[l];
    const Lumo<T> &img = images[ind];
    // Empty images were already covered by the warning. Skipping them before is_first changes ties
    // the line break below to the first image really plotted.
    if (img.is_empty()) continue;
    if (is_verbose && is_first) {
      lumo::mutex_guard lock(29);
      std::fputc('\n', lumo::output());
      std::fflush(lumo::output());
    }
    is_first = false;
    img.print(images_names[ind]._data, true);
    // True at most for the first plot unless the window becomes empty again: once assigned at
    // about half the screen size, it is reused by the images that follow, whatever their
    // dimensions.
    if (disp.is_empty()) {
      const unsigned int half_width = (unsigned int)LumoDisplay::screen_width() / 2,
                         half_height = (unsigned int)LumoDisplay::screen_height() / 2;
      disp.assign(LumoDisplay::_fit_to_screen(half_width, half_height, 1, 256, -85, false),
                  LumoDisplay::_fit_to_screen(half_width, half_height, 1, 256, -85, true), nullptr, 0, false, false);
    }
    disp.set_title("%s (%dx%dx%dx%d)", frov::basename(images_names[ind]._data), (int)img._width, (int)img._height,
                   (int)img._depth, (int)img._spectrum);
    img._display_graph(disp, nullptr, plot_type, vertex_type, nullptr, xmin, xmax, nullptr, ymin, ymax,
                       exit_on_anykey);
    if (is_verbose) fr.pending_line_breaks = 0;
  }
  return fr;
}

}  // namespace

// Float and double lists run the same template; the specializations only fix T and pass the
// arguments through unchanged.
template<>
frov &frov::display_plots(const LumoList<float> &images, const LumoList<char> &images_names,
                          const Lumo<unsigned int> &selection, unsigned int plot_type, unsigned int vertex_type,
                          double xmin, double xmax, double ymin, double ymax, bool exit_on_anykey) {
  return plot_images(*this, images, images_names, selection, plot_type, vertex_type, xmin, xmax, ymin, ymax,
                     exit_on_anykey);
}

template<>
frov &frov::display_plots(const LumoList<double> &images, const LumoList<char> &images_names,
                          const Lumo<unsigned int> &selection, unsigned int plot_type, unsigned int vertex_type,
                          double xmin, double xmax, double ymin, double ymax, bool exit_on_anykey) {
  return plot_images(*this, images, images_names, selection, plot_type, vertex_type, xmin, xmax, ymin, ymax,
                     exit_on_anykey);
}
