// Channel-count calibration of result images, byte packing, and conversion to and from QImage.
#pragma once

#include "lumo/core/image.h"

class QImage;

namespace FrovQt {

// Brings the image to n channels (1 grey, 2 grey+alpha, 3 RGB, 4 RGBA); other n change nothing.
// With preview set, a dropped alpha channel is blended over a checkerboard instead of discarded.
template<typename T>
void calibrate_image(lumo_library::Lumo<T> &image, int n, bool preview);

// Packs the first slice as interleaved bytes at the start of the image's own buffer (1 to 4 channels).
template<typename T>
void image2uchar(lumo_library::Lumo<T> &image);

}  // namespace FrovQt

template<typename T>
bool hasAlphaChannel(const lumo_library::Lumo<T> &image) {
  return image.spectrum() == 2 || image.spectrum() == 4;
}

namespace ImageConverter {
void convert(const QImage &in, lumo_library::Lumo<float> &out);
void convert(const lumo_library::Lumo<float> &in, QImage &out);
}  // namespace ImageConverter
