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

namespace {
// Nearest integer, halves away from zero.
int scaledSide(int side, double zoom) { return (int)std::round(side * zoom); }
}  // namespace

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
    _cachedInputLayers = frov_qt_get_cropped_images(_cachedImageList, _cachedImageNames, x, y, width, height, mode);
    // The active layer alone is the preview's unfiltered picture too: that cache takes this read
    // (its full size, before the reduction) rather than reading the layer once more.
    const bool original = mode == FrovQt::Active && _cachedImageList.size() == 1;
    Lumo<float> full;
    if (zoom < 1) {
      for (unsigned int i = 0; i < _cachedImageList.size(); ++i) {
        Lumo<float> &image = _cachedImageList[i];
        const int w = scaledSide(image.width(), zoom), h = scaledSide(image.height(), zoom);
        if (!w || !h) {
          if (original) full.swap(image);
          image.assign();
        } else if (w != image.width() || h != image.height()) {
          Lumo<float> reduced = image.get_resize(w, h, 1, image.spectrum(), 1, 0, 0, 0, 0, 0);
          image.swap(reduced);
          if (original) full.swap(reduced);
        }
      }
    }
    if (original) {
      if (full.is_empty()) full = _cachedImageList[0];
      CroppedActiveLayerProxy::store(full, x, y, width, height);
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

void CroppedActiveLayerProxy::get(Lumo<float> &image, double x, double y, double width, double height) {
  if (x != _x || y != _y || width != _width || height != _height) update(x, y, width, height);
  if (&image != &_cachedImage) image = _cachedImage;
}

QSize CroppedActiveLayerProxy::getSize(double x, double y, double width, double height) {
  if (x != _x || y != _y || width != _width || height != _height) update(x, y, width, height);
  return _cachedImage.is_empty() ? QSize(0, 0) : QSize(_cachedImage.width(), _cachedImage.height());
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
  } else {
    clear();
  }
}

void CroppedActiveLayerProxy::store(Lumo<float> &image, double x, double y, double width, double height) {
  _x = x;
  _y = y;
  _width = width;
  _height = height;
  frov_qt_apply_color_profile(image);
  _cachedImage.swap(image);
}

void CroppedActiveLayerProxy::clear() {
  _cachedImage.assign();
  _x = _y = _width = _height = -1;
}
