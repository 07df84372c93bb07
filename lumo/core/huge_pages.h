// Large buffers that are about to be written for the first time.
#pragma once

#include <cstdint>

#include <sys/mman.h>

namespace lumo_library {
template<typename T> struct Lumo;

namespace lumo {
namespace memory {

// Asks for huge pages on a large buffer that has not been touched yet: the first writes to a
// result of hundreds of megabytes otherwise spend most of their time in page faults.
inline void prefer_huge_pages(const void *data, std::uint64_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t huge = 2 << 20;
  if (bytes < 4 * huge) return;
  const std::uintptr_t b = ((std::uintptr_t)data + huge - 1) & ~(huge - 1),
                       e = ((std::uintptr_t)data + bytes) & ~(huge - 1);
  if (e > b) madvise((void *)b, e - b, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

// A new image whose values are not initialised (every new buffer already prefers huge pages).
template<typename T>
Lumo<T> new_image(unsigned int w, unsigned int h, unsigned int d, unsigned int s) {
  return Lumo<T>(w, h, d, s);
}

}  // namespace memory
}  // namespace lumo
}  // namespace lumo_library
