// Float results back to bytes for the 8-bit forms of the filters.
#include "lumo/filters/byte_route.h"

#include "lumo/core/parallel.h"

namespace lumo_library {
namespace filters {

void round_to_bytes(const float *const src, unsigned char *const dst, const std::uint64_t n) {
  lumo::parallel_pass<float>(n, [src, dst](const std::uint64_t begin, const std::uint64_t end) {
    const float *__restrict const s = src + begin;
    unsigned char *__restrict const d = dst + begin;
    for (std::uint64_t i = 0; i < end - begin; ++i) d[i] = byte_of(s[i]);
  });
}

Lumo<unsigned char> bytes_of(const Lumo<float> &img) {
  Lumo<unsigned char> out(img._width, img._height, img._depth, img._spectrum);
  if (!img.is_empty()) round_to_bytes(img._data, out._data, img.size());
  return out;
}

}  // namespace filters
}  // namespace lumo_library
