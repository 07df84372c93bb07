// Layer pixels: the editor's pixel-interleaved rows to and from the library's channel planes.
#pragma once

#include <cstdint>
#include <vector>

#include "lumo/core/image.h"

namespace FrovQt {

// Rows [y0, y1) of pixel-interleaved values (width x spectrum of the image per row, rows
// starting at row y0) into the image's channel planes, each value times scale.
template<typename T>
void interleavedRowsToPlanes(const T *rows, unsigned int y0, unsigned int y1, float scale,
                             lumo_library::Lumo<float> &image);

// Rows [y0, y1) of the image's channel planes into pixel-interleaved rows: floats divided by
// divisor; bytes clamped to [0, 255] and rounded to nearest (NaN gives 0).
void planesToInterleavedRows(const lumo_library::Lumo<float> &image, unsigned int y0, unsigned int y1, float divisor,
                             float *rows);
void planesToInterleavedRows(const lumo_library::Lumo<float> &image, unsigned int y0, unsigned int y1,
                             unsigned char *rows);

// An image reduced for a zoom below 1, as the preview's inputs are: each side times the zoom to
// the nearest integer (halves away from zero), by the image library's nearest-neighbour resize;
// empty when a side comes out 0, unchanged when the size does not change. The second form gives
// that size (0, 0 for an empty result).
void reduceForZoom(lumo_library::Lumo<float> &image, double zoom);
void reducedSize(int width, int height, double zoom, int &reducedWidth, int &reducedHeight);

// The source index of each of 'to' positions sampled by nearest neighbour from 'from': the floor
// of i * from / to, as the image library's nearest-neighbour resize takes them.
std::vector<unsigned int> nearestSamples(unsigned int from, unsigned int to);

// The pixels of a row at the given columns, side by side, each bytesPerPixel bytes.
void gatherPixels(const unsigned char *row, unsigned int bytesPerPixel, const unsigned int *columns,
                  unsigned int count, unsigned char *pixels);

// Maps the pages of rows [y0, y1) of every plane in one call per plane before their first write:
// threads that fault them in page by page slow each other down.
void mapPlaneRows(lumo_library::Lumo<float> &image, unsigned int y0, unsigned int y1);

}  // namespace FrovQt
