// What the Pandore and YUV fuzzers do with one input; the regression tests replay their findings through the same code.
#pragma once

#include <cstdint>
#include <cstring>

#include "fuzz/raster_inputs.h"

namespace lumo_fuzz {

inline void read_pandore_input(const std::uint8_t *data, std::size_t size) {
  lumo::silent_exceptions quiet;
  through_streams(data, size, [](std::FILE *f) {
    try {
      Lumo<float> img;
      img._load_pandore(f, nullptr);
    } catch (const LumoException &) {
    }
  });
}

// The first 16 bytes choose the frame width and height (32 bits each, any value), the chroma
// subsampling, the range and the step; the rest is the file.
inline void read_yuv_input(const std::uint8_t *data, std::size_t size) {
  if (size < 16) return;
  std::uint32_t w, h;
  std::memcpy(&w, data, 4);
  std::memcpy(&h, data + 4, 4);
  static const unsigned int codes[4] = {420, 422, 444, 411};
  const unsigned int code = codes[data[8] & 3];
  const unsigned int first = data[9] & 15, last = data[10] == 255 ? ~0U : data[10] & 15, step = data[11] & 7;
  const bool yuv2rgb = data[12] & 1;
  lumo::silent_exceptions quiet;
  through_streams(data + 16, size - 16, [&](std::FILE *f) {
    try {
      LumoList<float> frames;
      frames._load_yuv(f, nullptr, w, h, code, first, last, step, yuv2rgb);
    } catch (const LumoException &) {
    }
  });
}

}  // namespace lumo_fuzz
