// The caches in front of the editor's layer reads: layers extent, input image list, active layer.
#pragma once

#include <QSize>

#include "frov_qt/host/host.h"
#include "frov_qt/processing/modes.h"
#include "lumo/core/image.h"
#include "lumo/core/list.h"

// Largest width and height of the layers an input mode selects.
class LayersExtentProxy {
 public:
  static void getExtent(FrovQt::InputMode mode, int &width, int &height);
  static QSize getExtent(FrovQt::InputMode mode);
  static void clear();

 private:
  static int _inputMode;
  static int _width;
  static int _height;
};

// The inputs of the last request, keyed by rectangle, input mode and zoom, reduced by the zoom.
class CroppedImageListProxy {
 public:
  // Copies of the cached inputs for that key (read first when the key changed), and the record of
  // the layers they came from: where results made from them go back.
  static FrovQt::InputLayers get(lumo_library::LumoList<float> &images, lumo_library::LumoList<char> &names,
                                 double x, double y, double width, double height, FrovQt::InputMode mode,
                                 double zoom);
  static void update(double x, double y, double width, double height, FrovQt::InputMode mode, double zoom);
  static void clear();

 private:
  static double _x, _y, _width, _height;
  static int _inputMode;
  static double _zoom;
  static lumo_library::LumoList<float> _cachedImageList;
  static lumo_library::LumoList<char> _cachedImageNames;
  static FrovQt::InputLayers _cachedInputLayers;
};

// The active layer cropped to the visible rectangle: the unfiltered picture of the preview. It may
// hold that crop reduced for the preview's zoom only, which serves its size and the pictures of
// that size; the crop itself is then read when asked for.
class CroppedActiveLayerProxy {
 public:
  static void get(lumo_library::Lumo<float> &image, double x, double y, double width, double height);
  // The crop resized by nearest neighbour to resizedWidth x resizedHeight.
  static void getResized(lumo_library::Lumo<float> &image, double x, double y, double width, double height,
                         int resizedWidth, int resizedHeight);
  static QSize getSize(double x, double y, double width, double height);
  static void update(double x, double y, double width, double height);
  // Takes the active layer read for that rectangle elsewhere, in place of a read of its own: the
  // crop of cropSize, or that crop reduced by nearest neighbour.
  static void store(lumo_library::Lumo<float> &picture, const QSize &cropSize, double x, double y, double width,
                    double height);
  static void clear();

 private:
  static bool holds(double x, double y, double width, double height);
  static bool holdsWholeCrop();
  static double _x, _y, _width, _height;
  static lumo_library::Lumo<float> _cachedImage;
  static QSize _cropSize;
};
