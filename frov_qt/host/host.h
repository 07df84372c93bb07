// The only way the rest of the front end reaches the editor: the frov_qt_* functions.
#pragma once

#include <vector>

#include "frov_qt/processing/modes.h"
#include "lumo/core/image.h"
#include "lumo/core/list.h"

namespace FrovQt {

// One layer of a read, in list order. A layer that was skipped (gone, or outside the
// selection) has width, height and spectrum 0 and left its two list entries empty.
struct InputLayer {
  int id = -1;
  int width = 0;
  int height = 0;
  int spectrum = 0;
};
// What a read took from the editor; the run keeps it and hands it to the writer, so that no
// other read in between can change where the results go.
using InputLayers = std::vector<InputLayer>;

}  // namespace FrovQt

// Largest width and height of the layers that the mode selects (0, 0 when none).
void frov_qt_get_layers_extent(int *width, int *height, FrovQt::InputMode mode);
// Size of the image of the active layer (0, 0 without one).
void frov_qt_get_image_size(int *width, int *height);
// Reads the layers of the mode cropped to a rectangle of fractions of each layer's selected area
// (all four negative: the whole area), one image and one layer-name string per layer. A zoom below
// 1 reduces each image as FrovQt::reduceForZoom does, converting only the values it keeps; the
// record keeps the sizes of the regions read.
FrovQt::InputLayers frov_qt_get_cropped_images(lumo_library::LumoList<float> &images,
                                               lumo_library::LumoList<char> &names, double x, double y,
                                               double width, double height, FrovQt::InputMode mode,
                                               double zoom = 1);
// Writes results back by the output mode; result i goes with input layer i. Written results are
// emptied and removed from the list. False when the mode needed an active layer and there was none,
// so nothing was written.
bool frov_qt_output_images(lumo_library::LumoList<float> &images, const lumo_library::LumoList<char> &names,
                           FrovQt::OutputMode mode, const char *verboseLayersLabel,
                           const FrovQt::InputLayers &inputLayers);
// The editor's progress text.
void frov_qt_show_message(const char *message);
// Colour-profile hook of the host; nothing to do for this editor.
void frov_qt_apply_color_profile(lumo_library::Lumo<float> &image);
