// The scaling of packed pictures to the window size by nearest-neighbour step tables.
#include "lumo/display/packing.h"

#include <memory>

namespace lumo_library {
namespace lumo {

// Nearest-neighbour scaling done by walking pointers through two step tables, so the pixel loops
// need no division. The tables are filled first, one entry per destination column and row, each
// saying how far to advance in the source after that pixel or row. The row loop then samples one
// row and block-copies it while the step just taken is zero.
template<typename Pixel>
void render_resize(const Pixel *const source, const unsigned int source_width, const unsigned int source_height,
                   Pixel *const destination, const unsigned int destination_width,
                   const unsigned int destination_height) {
  const unsigned int ws = source_width, hs = source_height, wd = destination_width, hd = destination_height;
  // A zero size must leave here, as the tables divide by the destination sizes and the first
  // sample reads the source.
  if (!wd || !hd || !ws || !hs) return;
  std::unique_ptr<std::uint64_t[]> xstep(new std::uint64_t[wd]), ystep(new std::uint64_t[hd + 1]);
  if (ws == wd) {
    for (unsigned int x = 0; x < wd; ++x) xstep[x] = 1;
  } else {
    std::uint64_t previous = 0, product = 0;
    for (unsigned int x = 0; x < wd; ++x) {
      product += ws;
      const std::uint64_t next = product / wd;
      // The difference of successive floors keeps the running sum at floor(x * ws / wd), so
      // rounding never accumulates: 2 pixels to 3 give steps 0, 1, 1 and samples 0, 0, 1.
      xstep[x] = next - previous;
      previous = next;
    }
  }
  if (hs == hd) {
    for (unsigned int y = 0; y < hd; ++y) ystep[y] = ws;
  } else {
    std::uint64_t previous = 0, product = 0;
    for (unsigned int y = 0; y < hd; ++y) {
      product += hs;
      const std::uint64_t next = product / hd;
      // Counted in pixels, not rows, because it is added straight to the row pointer.
      ystep[y] = (next - previous) * ws;
      previous = next;
    }
  }
  ystep[hd] = 0;

  const Pixel *row = source;
  Pixel *out = destination;
  for (unsigned int y = 0; y < hd;) {
    const Pixel *p = row;
    for (unsigned int x = 0; x < wd; ++x) {
      out[x] = *p;
      p += xstep[x];
    }
    row += ystep[y];
    ++y;
    // Rows sampled from the same source row are copies of the one just written.
    while (y < hd && !ystep[y - 1]) {
      // With 1 source row and 3 destination rows the steps are 0, 0, ws: one row is sampled, two
      // are copied.
      std::memcpy(out + wd, out, (std::size_t)wd * sizeof(Pixel));
      out += wd;
      row += ystep[y];
      ++y;
    }
    out += wd;
  }
}

template void render_resize(const std::uint8_t *, unsigned int, unsigned int, std::uint8_t *, unsigned int,
                            unsigned int);
template void render_resize(const std::uint16_t *, unsigned int, unsigned int, std::uint16_t *, unsigned int,
                            unsigned int);
template void render_resize(const std::uint32_t *, unsigned int, unsigned int, std::uint32_t *, unsigned int,
                            unsigned int);

}  // namespace lumo
}  // namespace lumo_library
