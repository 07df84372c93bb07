// Internal to lumo/draw: the unsigned-value encoding of flat 3D objects and a walk of their
// entries that never reads past the column's end.
#pragma once

#include <cstdint>
#include <cstring>

#include "lumo/core/pixel_types.h"

namespace lumo_library {
namespace object3d_detail {

// Values up to 2^19 - 1 are stored exactly; larger ones as the float whose bit pattern is the
// value with the sign bit set.
inline float encode_unsigned(const std::uint32_t u) {
  if (u < 524288U) return (float)u;
  const std::uint32_t bits = u | 0x80000000U;
  float f;
  std::memcpy(&f, &bits, sizeof(f));
  return f;
}

inline std::uint32_t decode_unsigned(const float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof(bits));
  if (bits & 0x80000000U) return bits & 0x7FFFFFFFU;
  return lumo::value_cast<unsigned int>(f);
}

// The values' tag, plus 0.5 as written.
inline void write_tag(float *const p) {
  static const char tag[6] = {'L', 'u', 'm', 'o', '3', 'd'};
  for (unsigned int k = 0; k < 6; ++k) p[k] = tag[k] + 0.5f;
}

// Where the sections of a flat column start; each end is the next one's start.
struct lumo3d_sections {
  std::uint64_t vertices, primitives, colors, opacities, end;
  unsigned int nb_vertices, nb_primitives;
};

// Length of the colour (plain 3) or opacity (plain 1) entry at p, or 0 when it does not fit
// before n. A block's header is read only when it lies within the column.
inline std::uint64_t entry_length(const float *const v, const std::uint64_t p, const std::uint64_t n,
                                  const std::uint64_t plain) {
  std::uint64_t length = plain;
  if (p < n && v[p] == -128) {
    length = 4;
    if (p + 4 <= n) {
      const std::uint64_t w = lumo::value_cast<unsigned int>(v[p + 1]), h = lumo::value_cast<unsigned int>(v[p + 2]),
                          s = lumo::value_cast<unsigned int>(v[p + 3]);
      if (h || s) {
        const unsigned __int128 values = (unsigned __int128)(w * h) * s;
        if (values > n) return 0;
        length = 4 + (std::uint64_t)values;
      }
    }
  }
  return p + length <= n ? length : 0;
}

// Walks the entries of a column of n values whose counts lie at 6 and 7, up to the primitives
// (last_section 1), the colours (2) or the opacities (3); false at the first entry that runs
// past the end (a column that passed the quick check may still have one).
inline bool walk_lumo3d(const float *const v, const std::uint64_t n, lumo3d_sections &res,
                        const unsigned int last_section = 3) {
  if (n < 8) return false;
  res.nb_vertices = decode_unsigned(v[6]);
  res.nb_primitives = decode_unsigned(v[7]);
  res.vertices = 8;
  std::uint64_t p = 8 + 3 * (std::uint64_t)res.nb_vertices;
  if (p > n) return false;
  res.primitives = p;
  for (unsigned int k = 0; k < res.nb_primitives; ++k) {
    if (p >= n) return false;
    const std::uint64_t size = lumo::value_cast<unsigned int>(v[p]);
    if (size >= n - p) return false;
    p += 1 + size;
  }
  res.colors = p;
  if (last_section < 2) return true;
  for (unsigned int k = 0; k < res.nb_primitives; ++k) {
    const std::uint64_t length = entry_length(v, p, n, 3);
    if (!length) return false;
    p += length;
  }
  res.opacities = p;
  if (last_section < 3) return true;
  for (unsigned int k = 0; k < res.nb_primitives; ++k) {
    const std::uint64_t length = entry_length(v, p, n, 1);
    if (!length) return false;
    p += length;
  }
  res.end = p;
  return true;
}

}  // namespace object3d_detail
}  // namespace lumo_library
