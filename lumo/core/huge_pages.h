// Large buffers: huge pages for new ones, reuse of freed ones, streaming stores for writes of
// whole buffers.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include <sys/mman.h>

#include "lumo/core/cpu_features.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lumo_library {
template<typename T> struct Lumo;

namespace lumo {
namespace memory {

// Buffers of at least two huge pages ask for them: a frame of a video or a tile of a few megabytes
// otherwise faults in a thousand small pages, each zeroed on its own.
constexpr std::uint64_t smallest_huge_buffer = 4 << 20;

// Asks for huge pages on a large buffer that has not been touched yet: the first writes to a
// result of hundreds of megabytes otherwise spend most of their time in page faults.
inline void prefer_huge_pages(const void *data, std::uint64_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t huge = 2 << 20;
  if (bytes < smallest_huge_buffer) return;
  const std::uintptr_t b = ((std::uintptr_t)data + huge - 1) & ~(huge - 1),
                       e = ((std::uintptr_t)data + bytes) & ~(huge - 1);
  if (e > b) madvise((void *)b, e - b, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

// Buffers of trivially constructible values. A large buffer freed a moment ago is handed out
// again for the next one of about its size: faulting fresh pages in (the kernel zeroes every
// one) costs about as much as computing the values, and pipelines free and make images of the
// same sizes over and over. Builds that check memory accesses (AddressSanitizer) keep nothing,
// so that a use after free is still seen.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool keeps_freed_buffers = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool keeps_freed_buffers = false;
#else
constexpr bool keeps_freed_buffers = true;
#endif
#else
constexpr bool keeps_freed_buffers = true;
#endif

// Null when the memory cannot be had (after giving back every kept buffer). New buffers prefer
// huge pages.
void *allocate_buffer(std::uint64_t bytes) noexcept;
// Takes a buffer of allocate_buffer (or null) back.
void release_buffer(void *buffer) noexcept;

// Writes at least this large go around the caches: what they write would not stay there anyway,
// and a store that misses the cache first reads the line it replaces.
constexpr std::uint64_t streaming_bytes = 16 << 20;

#if defined(__x86_64__)
// Streams a 32-byte pattern into `blocks` aligned blocks of 32 bytes.
__attribute__((target("avx"))) inline void stream_blocks_avx(void *dst, std::uint64_t blocks, const void *pattern) {
  const __m256i v = _mm256_loadu_si256((const __m256i *)pattern);
  __m256i *const q = (__m256i *)dst;
  for (std::uint64_t i = 0; i < blocks; ++i) _mm256_stream_si256(q + i, v);
  _mm_sfence();
}
inline void stream_blocks_sse2(void *dst, std::uint64_t blocks, const void *pattern) {
  const __m128i v = _mm_loadu_si128((const __m128i *)pattern);
  __m128i *const q = (__m128i *)dst;
  for (std::uint64_t i = 0; i < 2 * blocks; ++i) _mm_stream_si128(q + i, v);
  _mm_sfence();
}
#endif

// Stores value into p[0..n), with streaming stores of 32 bytes where the type divides them.
template<typename T>
void stream_fill(T *p, std::uint64_t n, const T value) {
#if defined(__x86_64__)
  if constexpr (std::is_trivially_copyable<T>::value && 32 % sizeof(T) == 0) {
    for (; n && ((std::uintptr_t)p & 31); --n) *p++ = value;
    constexpr std::uint64_t per = 32 / sizeof(T);
    unsigned char pattern[32];
    for (std::uint64_t k = 0; k < per; ++k) std::memcpy(pattern + k * sizeof(T), &value, sizeof(T));
    const std::uint64_t blocks = n / per;
    if (cpu::has_avx()) stream_blocks_avx(p, blocks, pattern);
    else stream_blocks_sse2(p, blocks, pattern);
    p += blocks * per;
    n -= blocks * per;
  }
#endif
  for (; n; --n) *p++ = value;
}

// A new image whose values are not initialised (every new buffer already prefers huge pages).
template<typename T>
Lumo<T> new_image(unsigned int w, unsigned int h, unsigned int d, unsigned int s) {
  return Lumo<T>(w, h, d, s);
}

}  // namespace memory
}  // namespace lumo
}  // namespace lumo_library
