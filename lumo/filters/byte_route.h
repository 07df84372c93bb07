// Internal to lumo/filters: 8-bit images filtered as their float copies are, the results coming
// back as a layer's bytes do (clamped to [0, 255], rounded to nearest, NaN to 0).
#pragma once

#include <cstdint>

#include "lumo/core/image.h"

namespace lumo_library {
namespace filters {

// One value as a byte. Selects, not branches, so that the vector form gives the same bytes.
inline unsigned char byte_of(const float v) {
  float c = v > 0.0f ? v : 0.0f;  // NaN fails the test
  c = c < 255.0f ? c : 255.0f;
  return (unsigned char)(int)(c + 0.5f);
}

// The values of src (n floats) into dst as bytes, in a parallel pass.
void round_to_bytes(const float *src, unsigned char *dst, std::uint64_t n);

// The byte image of a float result of the same size.
Lumo<unsigned char> bytes_of(const Lumo<float> &img);

// filter(Lumo<float>&) run on the float copy of img; the result as bytes.
template<typename Filter>
Lumo<unsigned char> through_floats(const Lumo<unsigned char> &img, Filter &&filter) {
  Lumo<float> values(img);
  filter(values);
  return bytes_of(values);
}

}  // namespace filters
}  // namespace lumo_library
