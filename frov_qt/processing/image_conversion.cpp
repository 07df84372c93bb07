// calibrate_image, image2uchar and the QImage converters.
#include "frov_qt/processing/image_conversion.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <QImage>

#include "lumo/lumo.h"

using lumo_library::Lumo;

namespace {

// Truncation toward zero keeping the low bits, defined for every float (out of range gives 0).
template<typename T>
inline std::uint64_t truncatedBits(T v) {
  if constexpr (std::is_floating_point<T>::value) {
    // Written as a negation so that NaN, for which both comparisons are false, is caught too. The
    // bounds lie just inside the signed 64-bit range, beyond which the cast would be undefined.
    if (!(v > -9.2e18f && v < 9.2e18f)) return 0;
    // Going through the signed type makes negative values wrap: -1.5 becomes -1, whose low byte is
    // 255, and 300.7 becomes 300, whose low byte is 44.
    return (std::uint64_t)(std::int64_t)v;
  } else {
    return (std::uint64_t)v;
  }
}

// Grey of the 8x8 checkerboard under a dropped alpha channel.
inline std::uint32_t checkerboard(unsigned int x, unsigned int y) { return ((x ^ y) & 8) ? 160U : 96U; }

// v := ((255 - a) * C + a * v) >> 8 for the channels [0, count) of the first slice, alpha in channel a.
template<typename T>
void blendOverCheckerboard(Lumo<T> &image, int count, int alphaChannel) {
  const unsigned int w = image._width, h = image._height;
  // The alpha channel must lie outside [0, count), or it would be changed while the other channels
  // still need it.
  for (int c = 0; c < count; ++c) {
    for (unsigned int y = 0; y < h; ++y) {
      T *v = image.data(0, (int)y, 0, c);
      const T *a = image.data(0, (int)y, 0, alphaChannel);
      for (unsigned int x = 0; x < w; ++x) {
        const std::uint32_t alpha = (std::uint32_t)truncatedBits(a[x]), value = (std::uint32_t)truncatedBits(v[x]);
        // With alpha 128 and value 200 on a dark square: (127 * 96 + 128 * 200) >> 8 = 37792 >> 8
        // = 147. The shift divides by 256, so an opaque 255 becomes 254.
        v[x] = (T)(((255U - alpha) * checkerboard(x, y) + alpha * value) >> 8);
      }
    }
  }
}

// Channel 0 := mean of channels 0 to 2.
void greyIntoChannel0(Lumo<float> &image) {
  // These are views of the image's own memory, so channel 1 serves as scratch space for the sum
  // and loses its content. Callers must drop or overwrite it afterwards; channel 3 is untouched.
  Lumo<float> c0 = image.get_shared_channels(0, 0), c1 = image.get_shared_channels(1, 1);
  c1 += image.get_shared_channels(2, 2);
  c0 += c1;
  c0 /= 3;
}

void greyIntoChannel0(Lumo<unsigned char> &image) {
  const std::uint64_t plane = (std::uint64_t)image._width * image._height * image._depth;
  unsigned char *const r = image.data(), *const g = r + plane, *const b = g + plane;
  // The sum is formed in unsigned int because three bytes can exceed 255: (250 + 251 + 252) / 3 =
  // 251. The remainder is dropped.
  for (std::uint64_t i = 0; i < plane; ++i) r[i] = (unsigned char)(((unsigned int)r[i] + g[i] + b[i]) / 3);
}

template<typename T>
void setChannel(Lumo<T> &image, int c, T value) {
  image.get_shared_channels(c, c).fill(value);
}

template<typename T>
void copyChannel(Lumo<T> &image, int to, int from) {
  // The target is a view, so assigning to it writes into the image itself.
  Lumo<T> target = image.get_shared_channels(to, to);
  target = image.get_shared_channels(from, from);
}

template<typename T>
void resizeChannels(Lumo<T> &image, int n, int interpolation) {
  // Callers pass interpolation 1 where the grey has to be repeated in the new channels, and 0
  // where they fill the added channels themselves. The depth becomes 1.
  image.resize(-100, -100, 1, n, interpolation, 0, 0, 0, 0, 0);
}

}  // namespace

namespace FrovQt {

template<typename T>
void calibrate_image(Lumo<T> &image, int n, bool preview) {
  if (!n || image.is_empty()) return;
  // An image that already has n channels matches no branch below and stays as it is.
  const int s = image.spectrum();
  switch (n) {
    case 1:
      if (s == 2) {
        // Blending has to come before the cut, which removes the alpha it reads.
        if (preview) blendOverCheckerboard(image, 1, 1);
        image.channels(0, 0);
      } else if (s == 3) {
        greyIntoChannel0(image);
        image.channels(0, 0);
      } else if (s == 4) {
        greyIntoChannel0(image);
        // The grey is made first, so a single channel is blended; the averaging left the alpha in
        // channel 3 intact.
        if (preview) blendOverCheckerboard(image, 1, 3);
        image.channels(0, 0);
      } else if (s >= 5) {
        // Five channels or more are not taken for colours: here and in the other cases the first n
        // are kept without averaging or blending.
        image.channels(0, 0);
      }
      break;
    case 2:
      if (s == 1) {
        resizeChannels(image, 2, 0);
        setChannel(image, 1, (T)255);
      } else if (s == 3) {
        greyIntoChannel0(image);
        image.channels(0, 1);
        // Channel 1 still holds the scratch sum of the averaging, so it is made opaque after the
        // cut.
        setChannel(image, 1, (T)255);
      } else if (s == 4) {
        greyIntoChannel0(image);
        // The alpha moves down to channel 1 before the cut removes channel 3.
        copyChannel(image, 1, 3);
        image.channels(0, 1);
      } else if (s >= 5) {
        image.channels(0, 1);
      }
      break;
    case 3:
      if (s == 1) {
        resizeChannels(image, 3, 1);
      } else if (s == 2) {
        if (preview) blendOverCheckerboard(image, 1, 1);
        image.channels(0, 0);
        resizeChannels(image, 3, 1);
      } else if (s == 4) {
        if (preview) blendOverCheckerboard(image, 3, 3);
        image.channels(0, 2);
      } else if (s >= 5) {
        image.channels(0, 2);
      }
      break;
    case 4:
      if (s == 1) {
        resizeChannels(image, 4, 1);
        setChannel(image, 3, (T)255);
      } else if (s == 2) {
        resizeChannels(image, 4, 0);
        // The alpha leaves channel 1 before the grey overwrites it: grey 80 with alpha 200 ends as
        // 80, 80, 80, 200.
        copyChannel(image, 3, 1);
        copyChannel(image, 1, 0);
        copyChannel(image, 2, 0);
      } else if (s == 3) {
        resizeChannels(image, 4, 0);
        setChannel(image, 3, (T)255);
      } else if (s >= 5) {
        image.channels(0, 3);
      }
      break;
    default: break;
  }
}

template<typename T>
void image2uchar(Lumo<T> &image) {
  const int s = image.spectrum();
  if (s < 1 || s > 4 || image.is_empty()) return;
  const std::uint64_t pixels = (std::uint64_t)image._width * image._height;
  // Channels lie a whole volume apart, so the depth counts in the offset even though only the
  // first slice is read.
  const std::uint64_t plane = pixels * image._depth;
  // Packed apart first: the byte stream overwrites the planes it is read from.
  std::vector<unsigned char> bytes((std::size_t)(pixels * s));
  for (int c = 0; c < s; ++c) {
    const T *const src = image.data() + plane * c;
    for (std::uint64_t i = 0; i < pixels; ++i) {
      // Pixel i, channel c lands at i * s + c: the green of pixel 2 in an RGB image goes to byte
      // 7. Values are not clamped, only their low byte is kept.
      bytes[(std::size_t)(i * s + c)] = (unsigned char)truncatedBits(src[i]);
    }
  }
  // The bytes fit because a value takes at least one byte. For a float image the buffer no longer
  // holds usable floats afterwards, though its type and dimensions are unchanged.
  std::memcpy((void *)image.data(), bytes.data(), bytes.size());
}

// The template bodies are visible only here, so these two pixel types are the ones other sources
// can link against.
template void calibrate_image<float>(Lumo<float> &, int, bool);
template void calibrate_image<unsigned char>(Lumo<unsigned char> &, int, bool);
template void image2uchar<float>(Lumo<float> &);
template void image2uchar<unsigned char>(Lumo<unsigned char> &);

}  // namespace FrovQt

namespace ImageConverter {

namespace {
// Clamps where image2uchar wraps: 300 becomes 255 here, and negative values become 0. Fractions
// are cut off.
inline unsigned char toByte(float v) { return v < 0 ? 0 : (unsigned char)(int)(v > 255 ? 255 : v); }
}  // namespace

void convert(const Lumo<float> &in, QImage &out) {
  if (in._width == 0 || in._height == 0 || in.is_empty()) {
    out = QImage();
    return;
  }
  const int w = in.width(), h = in.height(), s = in.spectrum();
  out = QImage(w, h, QImage::Format_RGB888);
  // Two channels need the 32-bit format as well, since the grey comes with an alpha.
  if (s == 4 || s == 2) out = out.convertToFormat(QImage::Format_ARGB32);
  else if (s == 1) out = out.convertToFormat(QImage::Format_Grayscale8);
  // Beyond four channels only channel 0 is written; the rest of each row must not show
  // whatever the allocation held.
  if (s > 4) out.fill(0);
  for (int y = 0; y < h; ++y) {
    const float *c0 = in.data(0, y, 0, 0);
    // The row address is asked for each time because QImage pads its rows to 32-bit boundaries.
    uchar *line = out.scanLine(y);
    if (s == 3) {
      const float *c1 = in.data(0, y, 0, 1), *c2 = in.data(0, y, 0, 2);
      for (int x = 0; x < w; ++x) {
        *line++ = toByte(c0[x]);
        *line++ = toByte(c1[x]);
        *line++ = toByte(c2[x]);
      }
    } else if (s == 4) {
      const float *c1 = in.data(0, y, 0, 1), *c2 = in.data(0, y, 0, 2), *c3 = in.data(0, y, 0, 3);
      QRgb *pixel = reinterpret_cast<QRgb *>(line);
      for (int x = 0; x < w; ++x) pixel[x] = qRgba(toByte(c0[x]), toByte(c1[x]), toByte(c2[x]), toByte(c3[x]));
    } else if (s == 2) {
      const float *c1 = in.data(0, y, 0, 1);
      QRgb *pixel = reinterpret_cast<QRgb *>(line);
      for (int x = 0; x < w; ++x) {
        const unsigned char g = toByte(c0[x]);
        pixel[x] = qRgba(g, g, g, toByte(c1[x]));
      }
    } else {
      for (int x = 0; x < w; ++x) line[x] = toByte(c0[x]);
    }
  }
}

// Only ARGB32 and RGB888 are converted; with another format, out keeps its previous content, so
// callers must convert the picture first. Values stay in the range 0 to 255.
void convert(const QImage &in, Lumo<float> &out) {
  const int w = in.width(), h = in.height();
  if (in.format() == QImage::Format_ARGB32) {
    out.assign(w, h, 1, 4);
    for (int y = 0; y < h; ++y) {
      const QRgb *pixel = reinterpret_cast<const QRgb *>(in.scanLine(y));
      float *r = out.data(0, y, 0, 0), *g = out.data(0, y, 0, 1), *b = out.data(0, y, 0, 2), *a = out.data(0, y, 0, 3);
      for (int x = 0; x < w; ++x) {
        r[x] = (float)qRed(pixel[x]);
        g[x] = (float)qGreen(pixel[x]);
        b[x] = (float)qBlue(pixel[x]);
        a[x] = (float)qAlpha(pixel[x]);
      }
    }
  } else if (in.format() == QImage::Format_RGB888) {
    out.assign(w, h, 1, 3);
    for (int y = 0; y < h; ++y) {
      const uchar *line = in.scanLine(y);
      float *r = out.data(0, y, 0, 0), *g = out.data(0, y, 0, 1), *b = out.data(0, y, 0, 2);
      for (int x = 0; x < w; ++x) {
        // RGB888 stores red, green and blue as consecutive bytes, which are spread here over three
        // separate planes.
        r[x] = line[3 * x];
        g[x] = line[3 * x + 1];
        b[x] = line[3 * x + 2];
      }
    }
  }
}

}  // namespace ImageConverter
