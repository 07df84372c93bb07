// How far the user may change the preview's zoom, chosen by the main window for each filter.
#pragma once

enum class ZoomConstraint : int {
  // Zoom in, zoom out and the selector are disabled.
  Locked = 0,
  Free = 1,
  // Factors below 1.0 are raised to 1.0.
  NotBelowActualSize = 2
};
