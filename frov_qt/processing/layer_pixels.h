// Layer pixels: the editor's pixel-interleaved rows to and from the library's channel planes.
#pragma once

#include <cstdint>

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

// Maps the pages of rows [y0, y1) of every plane in one call per plane before their first write:
// threads that fault them in page by page slow each other down.
void mapPlaneRows(lumo_library::Lumo<float> &image, unsigned int y0, unsigned int y1);

}  // namespace FrovQt
