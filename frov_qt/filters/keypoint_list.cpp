// Keypoints: construction and the removed state.
#include "frov_qt/filters/keypoint_list.h"

#include <cmath>
#include <limits>

// Builds keypoints and handles their removed state, which is stored as NaN in the coordinates
// instead of in a separate flag. The other two constructors delegate to this one, so the fields
// are set in one place.
KeypointList::Keypoint::Keypoint(float x, float y, QColor color, bool removable, bool burst, float radius,
                                 bool keepOpacityWhileDragged)
    : x(x),
      y(y),
      color(color),
      removable(removable),
      burst(burst),
      radius(radius),
      keepOpacityWhileDragged(keepOpacityWhileDragged) {}

KeypointList::Keypoint::Keypoint(QPointF point, QColor color, bool removable, bool burst, float radius,
                                 bool keepOpacityWhileDragged)
    : Keypoint((float)point.x(), (float)point.y(), color, removable, burst, radius, keepOpacityWhileDragged) {}

// Both coordinates start as NaN, so isNaN is true until a position is given.
KeypointList::Keypoint::Keypoint(QColor color, bool removable, bool burst, float radius, bool keepOpacityWhileDragged)
    : Keypoint(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), color, removable,
               burst, radius, keepOpacityWhileDragged) {}

// NaN never equals itself, so a comparison with == could not find it.
bool KeypointList::Keypoint::isNaN() const { return std::isnan(x) || std::isnan(y); }

void KeypointList::Keypoint::setNaN() { x = y = std::numeric_limits<float>::quiet_NaN(); }

// The index must be in range, as it is not checked; a removed keypoint gives a point of NaNs.
QPointF KeypointList::position(int index) const {
  const Keypoint &keypoint = _keypoints[(size_t)index];
  return QPointF(keypoint.x, keypoint.y);
}
