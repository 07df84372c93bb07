// The three input caches: a request that repeats the previous one is answered from memory.
#include "frov_qt/processing/input_caches.h"

#include <cmath>

#include "lumo/lumo.h"

using lumo_library::Lumo;
using lumo_library::LumoList;

int LayersExtentProxy::_inputMode = FrovQt::All;
int LayersExtentProxy::_width = -1;
int LayersExtentProxy::_height = -1;

void LayersExtentProxy::getExtent(FrovQt::InputMode mode, int &width, int &height) {
  if (mode != _inputMode || _width == -1 || _height == -1) frov_qt_get_layers_extent(&_width, &_height, mode);
  _inputMode = mode;
  width = _width;
  height = _height;
}

QSize LayersExtentProxy::getExtent(FrovQt::InputMode mode) {
  int width, height;
  getExtent(mode, width, height);
  return QSize(width, height);
}

void LayersExtentProxy::clear() { _width = _height = -1; }

double CroppedImageListProxy::_x = -1, CroppedImageListProxy::_y = -1;
double CroppedImageListProxy::_width = -1, CroppedImageListProxy::_height = -1;
int CroppedImageListProxy::_inputMode = FrovQt::UnspecifiedInputMode;
double CroppedImageListProxy::_zoom = 0;
LumoList<float> CroppedImageListProxy::_cachedImageList;
LumoList<char> CroppedImageListProxy::_cachedImageNames;
FrovQt::InputLayers CroppedImageListProxy::_cachedInputLayers;

FrovQt::InputLayers CroppedImageListProxy::get(LumoList<float> &images, LumoList<char> &names, double x, double y,
                                               double width, double height, FrovQt::InputMode mode, double zoom) {
  if (x != _x || y != _y || width != _width || height != _height || (int)mode != _inputMode || zoom != _zoom)
    update(x, y, width, height, mode, zoom);
  if (&images != &_cachedImageList) images = _cachedImageList;
  if (&names != &_cachedImageNames) names = _cachedImageNames;
  return _cachedInputLayers;
}

void CroppedImageListProxy::update(double x, double y, double width, double height, FrovQt::InputMode mode,
                                   double zoom) {
  _x = x;
  _y = y;
  _width = width;
  _height = height;
  _inputMode = mode;
  _zoom = zoom;
  _cachedInputLayers.clear();
  try {
    // The reduction is the read's own: only the values it keeps are converted.
    _cachedInputLayers =
        frov_qt_get_cropped_images(_cachedImageList, _cachedImageNames, x, y, width, height, mode, zoom);
    // The active layer alone is the preview's unfiltered picture too: that cache takes this read
    // rather than reading the layer once more.
    if (mode == FrovQt::Active && _cachedImageList.size() == 1 && _cachedInputLayers.size() == 1) {
      Lumo<float> picture(_cachedImageList[0]);
      const FrovQt::InputLayer &read = _cachedInputLayers[0];
      const QSize cropSize = read.width && read.height ? QSize(read.width, read.height) : QSize(0, 0);
      CroppedActiveLayerProxy::store(picture, cropSize, x, y, width, height);
    }
  } catch (...) {
    // A read that failed half-way must not be taken for the inputs of this key next time.
    clear();
    throw;
  }
}

void CroppedImageListProxy::clear() {
  _cachedImageList.assign();
  _cachedImageNames.assign();
  _cachedInputLayers.clear();
  _x = _y = _width = _height = -1;
  _inputMode = FrovQt::UnspecifiedInputMode;
  _zoom = 0;
}

double CroppedActiveLayerProxy::_x = -1, CroppedActiveLayerProxy::_y = -1;
double CroppedActiveLayerProxy::_width = -1, CroppedActiveLayerProxy::_height = -1;
Lumo<float> CroppedActiveLayerProxy::_cachedImage;
QSize CroppedActiveLayerProxy::_cropSize(0, 0);

bool CroppedActiveLayerProxy::holds(double x, double y, double width, double height) {
  return x == _x && y == _y && width == _width && height == _height;
}

bool CroppedActiveLayerProxy::holdsWholeCrop() {
  return _cachedImage.width() == _cropSize.width() && _cachedImage.height() == _cropSize.height();
}

void CroppedActiveLayerProxy::get(Lumo<float> &image, double x, double y, double width, double height) {
  // A picture reduced for the preview is not the crop: that takes a read of its own.
  if (!holds(x, y, width, height) || !holdsWholeCrop()) update(x, y, width, height);
  if (&image != &_cachedImage) image = _cachedImage;
}

void CroppedActiveLayerProxy::getResized(Lumo<float> &image, double x, double y, double width, double height,
                                         int resizedWidth, int resizedHeight) {
  if (!holds(x, y, width, height)) update(x, y, width, height);
  const bool reducedToThat =
      !_cachedImage.is_empty() && _cachedImage.width() == resizedWidth && _cachedImage.height() == resizedHeight;
  if (!reducedToThat && !holdsWholeCrop()) update(x, y, width, height);
  image = _cachedImage;
  // The nearest-neighbour resize of the crop, which a picture reduced to that size already is.
  if (!image.is_empty() && (image.width() != resizedWidth || image.height() != resizedHeight))
    image.resize(resizedWidth, resizedHeight, 1, -100, 1);
}

QSize CroppedActiveLayerProxy::getSize(double x, double y, double width, double height) {
  if (!holds(x, y, width, height)) update(x, y, width, height);
  return _cropSize;
}

void CroppedActiveLayerProxy::update(double x, double y, double width, double height) {
  _x = x;
  _y = y;
  _width = width;
  _height = height;
  LumoList<float> images;
  LumoList<char> names;
  // The record of this read is dropped with the names: where a run's results go is the run's own.
  try {
    frov_qt_get_cropped_images(images, names, x, y, width, height, FrovQt::Active);
  } catch (...) {
    clear();
    throw;
  }
  if (images.size()) {
    frov_qt_apply_color_profile(images[0]);
    _cachedImage.swap(images[0]);
    _cropSize = _cachedImage.is_empty() ? QSize(0, 0) : QSize(_cachedImage.width(), _cachedImage.height());
  } else {
    clear();
  }
}

void CroppedActiveLayerProxy::store(Lumo<float> &picture, const QSize &cropSize, double x, double y, double width,
                                    double height) {
  _x = x;
  _y = y;
  _width = width;
  _height = height;
  frov_qt_apply_color_profile(picture);
  _cachedImage.swap(picture);
  _cropSize = cropSize;
}

void CroppedActiveLayerProxy::clear() {
  _cachedImage.assign();
  _cropSize = QSize(0, 0);
  _x = _y = _width = _height = -1;
}
