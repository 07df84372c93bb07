// Pixels between the editor's buffers and channel planes. The buffer's own format crosses the
// plug-in protocol, band by band on the calling thread, while the other threads convert the
// bands that have arrived (or are about to leave) into or out of the planes.
#include <gegl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "frov_qt/host/gimp_layers.h"
#include "frov_qt/processing/band_pipeline.h"
#include "frov_qt/processing/layer_pixels.h"
#include "lumo/lumo.h"

using lumo_library::Lumo;

namespace {

const Babl *byteFormat(int spectrum) {
  switch (spectrum) {
    case 1: return babl_format("Y' u8");
    case 2: return babl_format("Y'A u8");
    case 3: return babl_format("R'G'B' u8");
    default: return babl_format("R'G'B'A u8");
  }
}

// Same encoding in the same colour space: the values need no conversion by babl.
bool sameFormat(const Babl *a, const Babl *b) {
  return a == b || (babl_format_get_space(a) == babl_format_get_space(b) &&
                    !std::strcmp(babl_format_get_encoding(a), babl_format_get_encoding(b)));
}

// How the buffer's values become the plug-in's: as they are (bytes or floats), or through babl.
enum class Route { Bytes, Floats, Babl };

// Below this many values the exchange stays on the calling thread.
constexpr std::uint64_t ParallelValues = 1 << 18;
// The most memory the bands in flight may take.
constexpr std::size_t SlotBytes = 64 << 20;
// Rows per babl call, so that a thread's float rows stay in its cache.
constexpr unsigned int RowsPerBablCall = 4;

// The bands of one exchange and their reused buffers.
struct Exchange {
  FrovQt::RowBands bands;
  int x = 0, width = 0, bytesPerPixel = 0;
  std::vector<std::vector<unsigned char>> slots;

  Exchange(const FrovQt::Region &region, const Babl *native)
      : bands{(unsigned int)region.y, (unsigned int)(region.y + region.height), (unsigned int)gimp_tile_height()},
        x(region.x),
        width(region.width),
        bytesPerPixel(babl_format_get_bytes_per_pixel(native)) {
    // The pipeline opens a few at once; more, up to about SlotBytes of them, only when converters
    // that a loaded machine holds up would keep the protocol waiting. Each is made on first use.
    const std::size_t bytes = std::max<std::size_t>(1, (std::size_t)bands.rows * width * bytesPerPixel);
    slots.resize(std::min<std::size_t>(bands.count(), std::max<std::size_t>(8, SlotBytes / bytes)));
  }
  unsigned char *slot(unsigned int s) {
    std::vector<unsigned char> &buffer = slots[s];
    if (buffer.empty()) buffer.resize((std::size_t)bands.rows * width * bytesPerPixel);
    return buffer.data();
  }
  GeglRectangle rect(unsigned int b) const {
    unsigned int y0 = 0, y1 = 0;
    bands.band(b, y0, y1);
    return {x, (int)y0, width, (int)(y1 - y0)};
  }
};

std::vector<float> &threadRows(std::size_t values) {
  thread_local std::vector<float> rows;
  if (rows.size() < values) rows.resize(values);
  return rows;
}

}  // namespace

namespace FrovQt {
namespace Gimp {

// Which conversion a layer's own format takes: ours for 8-bit and float layers, babl's otherwise.
Route routeFor(const Babl *native, int spectrum) {
  return sameFormat(native, byteFormat(spectrum))    ? Route::Bytes
         : sameFormat(native, floatFormat(spectrum)) ? Route::Floats
                                                     : Route::Babl;
}

void readPixels(gint32 layer, const Region &region, int spectrum, int width, int height, Lumo<float> &image) {
  image.assign(width, height, 1, spectrum);
  const bool whole = width == region.width && height == region.height;
  const Babl *const native = gimp_drawable_get_format(layer), *const wanted = floatFormat(spectrum);
  const Route route = routeFor(native, spectrum);
  const Babl *const fish = route == Route::Babl ? babl_fish(native, wanted) : nullptr;
  Exchange exchange(region, native);
  const unsigned int bytesPerPixel = (unsigned int)exchange.bytesPerPixel;
  // Interleaved rows [y0, y1) of the image's width into its planes.
  const auto toPlanes = [&](const unsigned char *values, unsigned int y0, unsigned int y1) {
    if (route == Route::Bytes) return interleavedRowsToPlanes(values, y0, y1, 1.0f, image);
    if (route == Route::Floats) return interleavedRowsToPlanes((const float *)values, y0, y1, 255.0f, image);
    std::vector<float> &rows = threadRows((std::size_t)RowsPerBablCall * width * spectrum);
    for (unsigned int y = y0; y < y1; y += RowsPerBablCall) {
      const unsigned int e = std::min(y1, y + RowsPerBablCall);
      babl_process(fish, values + (std::size_t)(y - y0) * width * bytesPerPixel, rows.data(), (long)(e - y) * width);
      interleavedRowsToPlanes(rows.data(), y, e, 255.0f, image);
    }
  };
  // A reduced read: whole tile rows cross the protocol either way, only the samples are converted.
  const std::vector<unsigned int> columns = whole ? std::vector<unsigned int>()
                                                  : nearestSamples((unsigned int)region.width, (unsigned int)width),
                                  rows = whole ? std::vector<unsigned int>()
                                               : nearestSamples((unsigned int)region.height, (unsigned int)height);
  const unsigned int top = (unsigned int)region.y;
  runBandPipeline(
      exchange.bands.count(), (unsigned int)exchange.slots.size(), SerialStage::First, image.size() >= ParallelValues,
      [&](unsigned int b, unsigned int s) {
        // A buffer of its own for each band: its tiles are freed with it, and the next band's take
        // their memory again. Through one buffer the tiles of the whole region would stay, each on
        // new pages whose faults the protocol's thread would wait for.
        const GeglRectangle rect = exchange.rect(b);
        GeglBuffer *const buffer = gimp_drawable_get_buffer(layer);
        if (!buffer) {
          std::memset(exchange.slot(s), 0, (std::size_t)rect.width * rect.height * bytesPerPixel);
          return;
        }
        gegl_buffer_get(buffer, &rect, 1.0, native, exchange.slot(s), GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
        g_object_unref(buffer);
      },
      [&](unsigned int b, unsigned int s) {
        const GeglRectangle rect = exchange.rect(b);
        const unsigned int y0 = rect.y - top, y1 = y0 + rect.height;
        const unsigned char *const values = exchange.slot(s);
        if (whole) {
          mapPlaneRows(image, y0, y1);
          return toPlanes(values, y0, y1);
        }
        thread_local std::vector<unsigned char> gathered;
        gathered.resize((std::size_t)width * bytesPerPixel);
        for (auto r = std::lower_bound(rows.begin(), rows.end(), y0); r != rows.end() && *r < y1; ++r) {
          gatherPixels(values + (std::size_t)(*r - y0) * rect.width * bytesPerPixel, bytesPerPixel, columns.data(),
                       (unsigned int)width, gathered.data());
          const unsigned int y = (unsigned int)(r - rows.begin());
          toPlanes(gathered.data(), y, y + 1);
        }
      });
}

void writePixels(const Lumo<float> &image, const Region &region, gint32 layer, bool shadow) {
  // The bands are cut from the region and read from the image: another size would read past it.
  if (image.width() != region.width || image.height() != region.height)
    throw std::runtime_error("Cannot write a result of " + std::to_string(image.width()) + "x" +
                             std::to_string(image.height()) + " pixels into a layer region of " +
                             std::to_string(region.width) + "x" + std::to_string(region.height) + " pixels.");
  const int spectrum = image.spectrum();
  const Babl *const native = gimp_drawable_get_format(layer), *const given = floatFormat(spectrum);
  const Route route = routeFor(native, spectrum);
  const Babl *const fish = route == Route::Babl ? babl_fish(given, native) : nullptr;
  Exchange exchange(region, native);
  const unsigned int top = (unsigned int)region.y;
  runBandPipeline(
      exchange.bands.count(), (unsigned int)exchange.slots.size(), SerialStage::Last, image.size() >= ParallelValues,
      [&](unsigned int b, unsigned int s) {
        // A buffer of its own for each band, as in reads; the tiles cross the protocol now, while
        // the next bands are converted.
        const GeglRectangle rect = exchange.rect(b);
        GeglBuffer *const buffer = shadow ? gimp_drawable_get_shadow_buffer(layer) : gimp_drawable_get_buffer(layer);
        if (!buffer) return;
        gegl_buffer_set(buffer, &rect, 0, native, exchange.slot(s), GEGL_AUTO_ROWSTRIDE);
        gegl_buffer_flush(buffer);
        g_object_unref(buffer);
      },
      [&](unsigned int b, unsigned int s) {
        const GeglRectangle rect = exchange.rect(b);
        const unsigned int y0 = rect.y - top, y1 = y0 + rect.height;
        unsigned char *const values = exchange.slot(s);
        if (route == Route::Bytes) return planesToInterleavedRows(image, y0, y1, values);
        if (route == Route::Floats) return planesToInterleavedRows(image, y0, y1, 255.0f, (float *)values);
        std::vector<float> &rows = threadRows((std::size_t)RowsPerBablCall * rect.width * spectrum);
        for (unsigned int y = y0; y < y1; y += RowsPerBablCall) {
          const unsigned int e = std::min(y1, y + RowsPerBablCall);
          planesToInterleavedRows(image, y, e, 255.0f, rows.data());
          babl_process(fish, rows.data(), values + (std::size_t)(y - y0) * rect.width * exchange.bytesPerPixel,
                       (long)(e - y) * rect.width);
        }
      });
}

}  // namespace Gimp
}  // namespace FrovQt
