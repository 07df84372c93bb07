// Internals of the display: value bytes packed into screen pixels, and packed pictures scaled.
#pragma once

#include <cstdint>
#include <cstring>

namespace lumo_library {
namespace lumo {

// What the packing needs to know of the screen; read once per call.
struct screen_format {
  unsigned int depth;  // 8, 16, 24 or 32 bits per pixel
  bool is_blue_first;  // the visual's blue mask is above its red mask
  bool byte_order;     // the server's images are most significant byte first
};

// Bytes of one packed pixel: 1, 2, or 4 for 24- and 32-bit screens.
inline unsigned int pixel_bytes(const unsigned int depth) { return depth == 8 ? 1 : depth == 16 ? 2 : 4; }

// One packed pixel of the three slots (high P, middle Q, low S), for each screen format. A
// one-channel picture passes P = Q = S, a two-channel one S = 0 (8-bit screens read only P, Q).
inline std::uint8_t pack8_grey(const unsigned int P) { return (std::uint8_t)P; }
inline std::uint8_t pack8_two(const unsigned int P, const unsigned int Q) { return (std::uint8_t)((P & 0xF0) | (Q >> 4)); }
inline std::uint8_t pack8_colour(const unsigned int P, const unsigned int Q, const unsigned int S) {
  return (std::uint8_t)((P & 0xE0) | ((Q >> 3) & 0x1C) | (S >> 6));
}
// 5-6-5 in bits 15..0.
inline std::uint16_t pixel16(const unsigned int P, const unsigned int Q, const unsigned int S) {
  return (std::uint16_t)(((P & 0xF8) << 8) | ((Q & 0xFC) << 3) | (S >> 3));
}
inline void store16(void *const dst, const std::uint16_t v, const bool byte_order) {
  std::uint8_t *const d = (std::uint8_t *)dst;
  d[0] = (std::uint8_t)(byte_order ? v >> 8 : v);
  d[1] = (std::uint8_t)(byte_order ? v : v >> 8);
}
// Bytes S, Q, P, 0 in memory, or 0, P, Q, S when byte_order is set.
inline void store32(void *const dst, const unsigned int P, const unsigned int Q, const unsigned int S,
                    const bool byte_order) {
  std::uint8_t *const d = (std::uint8_t *)dst;
  if (byte_order) {
    d[0] = 0; d[1] = (std::uint8_t)P; d[2] = (std::uint8_t)Q; d[3] = (std::uint8_t)S;
  } else {
    d[0] = (std::uint8_t)S; d[1] = (std::uint8_t)Q; d[2] = (std::uint8_t)P; d[3] = 0;
  }
}

// Nearest-neighbour scaling of packed pixels (Pixel of 1, 2 or 4 bytes) with integer step tables;
// destination rows that come from the same source row are block copies. The areas must not overlap.
template<typename Pixel>
void render_resize(const Pixel *source, unsigned int source_width, unsigned int source_height, Pixel *destination,
                   unsigned int destination_width, unsigned int destination_height);

}  // namespace lumo
}  // namespace lumo_library
