// Interleaving and de-interleaving of layer rows, fused with the value scaling.
#include "frov_qt/processing/layer_pixels.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <type_traits>

#include "lumo/lumo.h"

using lumo_library::Lumo;

namespace {

// The channel count is a template argument so that the compiler unrolls and vectorises the
// strided accesses of each row.
template<unsigned int S, typename T>
void rowsToPlanes(const T *rows, unsigned int y0, unsigned int y1, float scale, Lumo<float> &image) {
  // A value at (x, y, c) lies at ((y - y0) * w + x) * S + c in the rows and at c * plane + y * w +
  // x in the image. With w 4, height 3, S 3 and y0 2, channel 2 of pixel (1, 2) goes from index 5
  // to 2 * 12 + 2 * 4 + 1 = 33. The 64-bit w keeps these products from wrapping on large images.
  const std::uint64_t w = image._width, plane = w * image._height;
  float *const base = image._data;
  for (unsigned int y = y0; y < y1; ++y) {
    // The source counts from y0 because its buffer holds the band alone, while the destination
    // counts from row 0 of the whole image. Bands with disjoint rows therefore write disjoint
    // parts of the image.
    const T *const src = rows + (std::uint64_t)(y - y0) * w * S;
    float *const dst = base + (std::uint64_t)y * w;
    for (unsigned int c = 0; c < S; ++c) {
      float *const d = dst + c * plane;
      for (std::uint64_t x = 0; x < w; ++x) d[x] = (float)src[x * S + c] * scale;
    }
  }
}

template<typename T>
void rowsToPlanesAnyCount(const T *rows, unsigned int y0, unsigned int y1, float scale, Lumo<float> &image) {
  switch (image._spectrum) {
    case 1: rowsToPlanes<1>(rows, y0, y1, scale, image); break;
    case 2: rowsToPlanes<2>(rows, y0, y1, scale, image); break;
    case 3: rowsToPlanes<3>(rows, y0, y1, scale, image); break;
    case 4: rowsToPlanes<4>(rows, y0, y1, scale, image); break;
    // Other channel counts use the same index arithmetic with the count read at run time, so the
    // result does not depend on which branch ran.
    default: {
      const std::uint64_t w = image._width, s = image._spectrum, plane = w * image._height;
      for (unsigned int y = y0; y < y1; ++y)
        for (std::uint64_t c = 0; c < s; ++c)
          for (std::uint64_t x = 0; x < w; ++x)
            image._data[c * plane + (std::uint64_t)y * w + x] = (float)rows[((std::uint64_t)(y - y0) * w + x) * s + c] * scale;
    }
  }
}

// The type of the second argument selects the conversion at compile time: a float is a divisor, an
// unsigned char is only a tag whose value is ignored.
inline float scaled(float v, float divisor) { return v / divisor; }
// Clamped and rounded to nearest; NaN fails both comparisons and gives 0.
inline unsigned char scaled(float v, unsigned char) {
  // The range is tested before the cast because converting an out-of-range float to unsigned char
  // is undefined. 254.4 becomes 254, 254.5 becomes 255, and 0.4 and -3 both become 0.
  return v >= 255.0f ? (unsigned char)255 : v > 0.0f ? (unsigned char)(v + 0.5f) : (unsigned char)0;
}

// Inverse of rowsToPlanes: here the image is read from row y and the output buffer starts at row
// y0.
template<unsigned int S, typename T, typename Scale>
void planesToRows(const Lumo<float> &image, unsigned int y0, unsigned int y1, Scale scale, T *rows) {
  const std::uint64_t w = image._width, plane = w * image._height;
  const float *const base = image._data;
  for (unsigned int y = y0; y < y1; ++y) {
    T *const dst = rows + (std::uint64_t)(y - y0) * w * S;
    const float *const src = base + (std::uint64_t)y * w;
    for (unsigned int c = 0; c < S; ++c) {
      const float *const s = src + c * plane;
      for (std::uint64_t x = 0; x < w; ++x) dst[x * S + c] = scaled(s[x], scale);
    }
  }
}

template<typename T, typename Scale>
void planesToRowsAnyCount(const Lumo<float> &image, unsigned int y0, unsigned int y1, Scale scale, T *rows) {
  switch (image._spectrum) {
    case 1: planesToRows<1>(image, y0, y1, scale, rows); break;
    case 2: planesToRows<2>(image, y0, y1, scale, rows); break;
    case 3: planesToRows<3>(image, y0, y1, scale, rows); break;
    case 4: planesToRows<4>(image, y0, y1, scale, rows); break;
    default: {
      const std::uint64_t w = image._width, s = image._spectrum, plane = w * image._height;
      for (unsigned int y = y0; y < y1; ++y)
        for (std::uint64_t c = 0; c < s; ++c)
          for (std::uint64_t x = 0; x < w; ++x)
            rows[((std::uint64_t)(y - y0) * w + x) * s + c] = scaled(image._data[c * plane + (std::uint64_t)y * w + x], scale);
    }
  }
}

}  // namespace

namespace FrovQt {

void mapPlaneRows(Lumo<float> &image, unsigned int y0, unsigned int y1) {
#ifdef MADV_POPULATE_WRITE
  static const std::uintptr_t page = (std::uintptr_t)sysconf(_SC_PAGESIZE);
  if (image.is_empty() || y1 <= y0) return;
  // The rows of a band are contiguous within one plane only, so each channel has its own address
  // range.
  for (int c = 0; c < image.spectrum(); ++c) {
    // Whole pages inside the rows only: a page shared with a neighbouring band is left to faults.
    const std::uintptr_t b = ((std::uintptr_t)image.data(0, (int)y0, 0, c) + page - 1) & ~(page - 1);
    // The start is rounded up and the end down. With 4096-byte pages, bytes 5000 to 20000 give
    // 8192 to 16384, two pages. Bytes 5000 to 6000 give a start of 8192 and an end of 4096, which
    // the test below skips before e - b could wrap.
    const std::uintptr_t e = (std::uintptr_t)(image.data(0, (int)y0, 0, c) + (std::uint64_t)(y1 - y0) * image._width) & ~(page - 1);
    // Kernels without it refuse the advice; the pages then come in on first write as usual.
    if (e > b) madvise((void *)b, e - b, MADV_POPULATE_WRITE);
  }
#else
  (void)image;
  (void)y0;
  (void)y1;
#endif
}

void reducedSize(int width, int height, double zoom, int &reducedWidth, int &reducedHeight) {
  reducedWidth = width, reducedHeight = height;
  if (zoom >= 1) return;
  // A 101 x 50 image at zoom 0.5 becomes 51 x 25, since 50.5 rounds away from zero.
  reducedWidth = (int)std::round(width * zoom);
  reducedHeight = (int)std::round(height * zoom);
  // One side at 0 empties both: 1000 x 1 at zoom 0.25 would be 250 x 0 and is reported as 0 x 0.
  if (!reducedWidth || !reducedHeight) reducedWidth = reducedHeight = 0;
}

void reduceForZoom(Lumo<float> &image, double zoom) {
  int w = 0, h = 0;
  reducedSize(image.width(), image.height(), zoom, w, h);
  // Testing the width is enough after a reduction, because reducedSize sets both sides to 0
  // together.
  if (!w) image.assign();
  else if (w != image.width() || h != image.height()) image.resize(w, h, 1, image.spectrum(), 1);
}

std::vector<unsigned int> nearestSamples(unsigned int from, unsigned int to) {
  std::vector<unsigned int> samples(to);
  // Going from 5 to 3 takes indices 0, 1 and 3. As i stays below to, each index stays below from;
  // the product is formed in 64 bits because two large sides can exceed 32. With to at 0 the loop
  // does not run, so nothing is divided by 0.
  for (unsigned int i = 0; i < to; ++i) samples[i] = (unsigned int)((std::uint64_t)i * from / to);
  return samples;
}

// The columns are pixel indices, not byte offsets, and must lie inside the row; they may repeat or
// come in any order. The output must not overlap the row, as memcpy requires.
void gatherPixels(const unsigned char *row, unsigned int bytesPerPixel, const unsigned int *columns,
                  unsigned int count, unsigned char *pixels) {
  // The common sizes as constants, so that each copy is one load and one store.
  const auto gather = [&](auto size) {
    for (unsigned int i = 0; i < count; ++i)
      std::memcpy(pixels + (std::size_t)i * size, row + (std::size_t)columns[i] * size, size);
  };
  switch (bytesPerPixel) {
    case 1: return gather(std::integral_constant<std::size_t, 1>());
    case 2: return gather(std::integral_constant<std::size_t, 2>());
    case 3: return gather(std::integral_constant<std::size_t, 3>());
    case 4: return gather(std::integral_constant<std::size_t, 4>());
    case 12: return gather(std::integral_constant<std::size_t, 12>());
    case 16: return gather(std::integral_constant<std::size_t, 16>());
    default:
      for (unsigned int i = 0; i < count; ++i)
        std::memcpy(pixels + (std::size_t)i * bytesPerPixel, row + (std::size_t)columns[i] * bytesPerPixel,
                    bytesPerPixel);
  }
}

// The body is in this source file, so other files can link only against the value types
// instantiated at its end.
template<typename T>
void interleavedRowsToPlanes(const T *rows, unsigned int y0, unsigned int y1, float scale, Lumo<float> &image) {
  rowsToPlanesAnyCount(rows, y0, y1, scale, image);
}

void planesToInterleavedRows(const Lumo<float> &image, unsigned int y0, unsigned int y1, float divisor, float *rows) {
  planesToRowsAnyCount(image, y0, y1, divisor, rows);
}

void planesToInterleavedRows(const Lumo<float> &image, unsigned int y0, unsigned int y1, unsigned char *rows) {
  // The 0 is the tag that selects clamping and rounding; nothing is multiplied or divided by it.
  planesToRowsAnyCount(image, y0, y1, (unsigned char)0, rows);
}

// A new source type needs its own line here, otherwise its callers compile against the header but
// fail to link.
template void interleavedRowsToPlanes(const unsigned char *, unsigned int, unsigned int, float, Lumo<float> &);
template void interleavedRowsToPlanes(const float *, unsigned int, unsigned int, float, Lumo<float> &);

}  // namespace FrovQt
