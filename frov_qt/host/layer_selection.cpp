// Layer selection by input mode and read regions.
#include "frov_qt/host/layer_selection.h"

#include <algorithm>
#include <cmath>

namespace FrovQt {

std::vector<int> selectLayers(const std::vector<FlatLayer> &flat, int activeId, InputMode mode) {
  std::vector<int> selected;
  const auto active = std::find_if(flat.begin(), flat.end(), [&](const FlatLayer &l) { return l.id == activeId; });
  // An id missing from the list counts as no active layer, so the three active modes return an
  // empty selection instead of stepping from end().
  const bool hasActive = activeId >= 0 && active != flat.end();
  const auto byVisibility = [&](bool visible) {
    for (const FlatLayer &layer : flat)
      if (layer.visible == visible) selected.push_back(layer.id);
  };
  switch (mode) {
    case Active:
      if (hasActive) selected.push_back(activeId);
      break;
    case ActiveAndBelow:
      if (hasActive) {
        selected.push_back(activeId);
        // The next entry counts as the layer below: for the list 7, 5, 3 with 5 active the result
        // is 5, 3, and with 3 active just 3.
        if (active + 1 != flat.end()) selected.push_back((active + 1)->id);
      }
      break;
    case ActiveAndAbove:
      if (hasActive) {
        if (active != flat.begin()) selected.push_back((active - 1)->id);
        selected.push_back(activeId);
      }
      break;
    case All:
    case AllDesc:
      for (const FlatLayer &layer : flat) selected.push_back(layer.id);
      break;
    case AllVisible:
    case AllVisiblesDesc: byVisibility(true); break;
    case AllInvisible:
    case AllInvisiblesDesc: byVisibility(false); break;
    default: break;
  }
  if (mode == AllDesc || mode == AllVisiblesDesc || mode == AllInvisiblesDesc)
    std::reverse(selected.begin(), selected.end());
  return selected;
}

Region readRegion(const Region &selected, int layerWidth, int layerHeight, double x, double y, double width,
                  double height) {
  if (x < 0 && y < 0 && width < 0 && height < 0) return selected;
  Region region;
  region.x = (int)(selected.x + x * selected.width);
  region.y = (int)(selected.y + y * selected.height);
  // With 100 selected columns from 10 on in a layer 200 wide, x 0.25 and width 0.5 give region.x
  // 35 and min(165, 50 + 1) = 51 columns. A start past the layer's edge makes the size negative,
  // which isEmpty() reports.
  region.width = (int)std::min<double>(layerWidth - region.x, std::ceil(width * selected.width) + 1);
  region.height = (int)std::min<double>(layerHeight - region.y, std::ceil(height * selected.height) + 1);
  // Fractions outside [0, 1] must not reach before the layer's origin.
  if (region.x < 0) region.width += region.x, region.x = 0;
  // The size shrinks before the origin is zeroed: y -5 with height 20 becomes y 0 with height 15.
  if (region.y < 0) region.height += region.y, region.y = 0;
  return region;
}

// The image decides between gray and colour, the result only whether alpha is needed: 3 channels
// become 1 in a gray image, or 2 with forceAlpha.
int newLayerSpectrum(bool grayImage, int resultSpectrum, bool forceAlpha) {
  const bool opaque = !forceAlpha && (resultSpectrum == 1 || resultSpectrum == 3);
  if (grayImage) return opaque ? 1 : 2;
  return opaque ? 3 : 4;
}

}  // namespace FrovQt
