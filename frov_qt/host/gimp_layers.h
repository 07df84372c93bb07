// Internal to the GIMP host adapter: the current image, the flat layer list, selection bounds, pixels.
#pragma once

#include <vector>

#include <libgimp/gimp.h>

#include "lumo/core/image.h"

#include "frov_qt/host/layer_selection.h"

namespace FrovQt {
namespace Gimp {

// The image the editor's run call named; every host function works on it.
extern gint32 currentImage;

// Every non-group layer of the image, top to bottom, groups replaced by their content.
std::vector<FlatLayer> flatLayerList(gint32 image);
// The active layer, or -1 when there is none or it is a group.
gint32 activeLayer(gint32 image);
// True with the top-left corner when the image has a non-empty selection.
bool selectionCorner(gint32 image, int &x, int &y);
// The part of the layer under the selection, in layer coordinates.
bool maskIntersect(gint32 layer, Region &region);
// babl format of a channel count (1 to 4; more takes RGBA).
const Babl *floatFormat(int spectrum);
// The layer's region as channel planes of values in [0, 255] (the float format's values times
// 255), sampled by nearest neighbour to width x height as the image library's resize of the whole
// read would give it (only the sampled values are converted); and the image back into a region of
// its own size of the layer's buffer or its shadow (another size is an error). Each band of tile
// rows crosses through a buffer of its own.
void readPixels(gint32 layer, const Region &region, int spectrum, int width, int height,
                lumo_library::Lumo<float> &image);
void writePixels(const lumo_library::Lumo<float> &image, const Region &region, gint32 layer, bool shadow);

}  // namespace Gimp
}  // namespace FrovQt
