// Byte order: the host's order and in-place reversal of the bytes of values.
#pragma once

#include <cstdint>
#include <cstring>

namespace lumo_library {
namespace lumo {

// True on hosts that store the least significant byte first.
constexpr bool is_little_endian_host() { return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__; }

// Reverses the bytes of each of the count values in place (values of 1 byte stay as they are;
// floating-point values are swapped as bit patterns).
template<typename T>
inline void invert_endianness(T *ptr, std::uint64_t count) {
  if constexpr (sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8) {
    for (T *p = ptr + count; p > ptr;) {
      --p;
      if constexpr (sizeof(T) == 2) {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        v = __builtin_bswap16(v);
        std::memcpy(p, &v, 2);
      } else if constexpr (sizeof(T) == 4) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        v = __builtin_bswap32(v);
        std::memcpy(p, &v, 4);
      } else {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        v = __builtin_bswap64(v);
        std::memcpy(p, &v, 8);
      }
    }
  } else if constexpr (sizeof(T) > 1) {
    for (T *p = ptr + count; p > ptr;) {
      unsigned char *const b = (unsigned char *)--p;
      for (unsigned int i = 0, j = sizeof(T) - 1; i < j; ++i, --j) {
        const unsigned char tmp = b[i];
        b[i] = b[j];
        b[j] = tmp;
      }
    }
  } else {
    (void)ptr;
    (void)count;
  }
}

}  // namespace lumo
}  // namespace lumo_library
