// Which layers an input mode selects, and the region of a layer that a read takes.
#pragma once

#include <vector>

#include "frov_qt/processing/modes.h"

namespace FrovQt {

struct FlatLayer {
  int id;
  bool visible;
};

// The layers of the mode, in list order. activeId is the active layer's id, or -1 when there is
// none or the active layer is a group (the flat list never holds groups).
std::vector<int> selectLayers(const std::vector<FlatLayer> &flat, int activeId, InputMode mode);

struct Region {
  int x, y, width, height;
  bool isEmpty() const { return width <= 0 || height <= 0; }
};

// The region to read from a layer of size layerWidth x layerHeight whose selected area is
// 'selected'; fractions all negative mean the whole selected area. Otherwise one more column and
// row are taken where the layer extends that far, for the sampling of zoomed previews.
Region readRegion(const Region &selected, int layerWidth, int layerHeight, double x, double y, double width,
                  double height);

// Channel count of a result written into a new layer of a gray or RGB image.
int newLayerSpectrum(bool grayImage, int resultSpectrum, bool forceAlpha);

}  // namespace FrovQt
