// Value conversions and small helpers shared by the resize units (not part of the public headers).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <omp.h>
#include <type_traits>
#include <vector>

#include "lumo/core/huge_pages.h"
#include "lumo/filters/simd_variants.h"
#include "lumo/lumo.h"

namespace lumo_library {
namespace resize_internal {

// Parallel passes of the family start at this many output values (in parallel mode 2).
constexpr std::uint64_t parallel_threshold = 65536;

inline bool is_parallel(std::uint64_t output_values) {
  return lumo::is_parallel(output_values >= parallel_threshold);
}

// Holds the thread count of the passes within its scope at one per 8 MB they read and write
// (about a millisecond of one thread's memory traffic), in the parallel mode that decides by size.
class pass_team {
 public:
  explicit pass_team(std::uint64_t bytes) : _saved(omp_get_max_threads()) {
    if (lumo::_openmp_mode() == 0) return;
    const int wanted = lumo::team_for_bytes(bytes, bytes_per_thread);
    if (wanted < _saved) omp_set_num_threads(wanted);
  }
  ~pass_team() { omp_set_num_threads(_saved); }
  pass_team(const pass_team &) = delete;
  pass_team &operator=(const pass_team &) = delete;

  static constexpr std::uint64_t bytes_per_thread = 8 << 20;

 private:
  int _saved;
};

// Scratch of the threads of a loop whose chunks go to them as they come free: made on a thread's
// first chunk, kept for its next ones. The values never depend on which thread computes a chunk.
template<typename S>
class thread_scratch {
 public:
  explicit thread_scratch(bool parallel)
      : _parallel(parallel), _slots(parallel ? (std::size_t)std::max(1, omp_get_max_threads()) : 1) {}
  template<typename Make>
  S &get(Make &&make) {
    std::unique_ptr<S> &slot = _slots[_parallel ? (std::size_t)omp_get_thread_num() : 0];
    if (!slot) slot.reset(make());
    return *slot;
  }

 private:
  bool _parallel;
  std::vector<std::unique_ptr<S>> _slots;
};

#if defined(__x86_64__)
__attribute__((target("avx"))) inline void stream_copy_avx(unsigned char *dst, const unsigned char *src,
                                                           std::uint64_t blocks) {
  for (std::uint64_t i = 0; i < blocks; ++i)
    _mm256_stream_si256((__m256i *)dst + i, _mm256_loadu_si256((const __m256i *)src + i));
}
inline void stream_copy_sse2(unsigned char *dst, const unsigned char *src, std::uint64_t blocks) {
  for (std::uint64_t i = 0; i < 2 * blocks; ++i)
    _mm_stream_si128((__m128i *)dst + i, _mm_loadu_si128((const __m128i *)src + i));
}
#endif

// Copies n bytes with streaming stores where dst is aligned to 32 bytes (plain copies before and
// after). The stores are ordered only by a stream_fence() of the same thread.
inline void stream_copy(void *dst, const void *src, std::uint64_t n) {
  unsigned char *d = (unsigned char *)dst;
  const unsigned char *s = (const unsigned char *)src;
#if defined(__x86_64__)
  const std::uint64_t head = std::min<std::uint64_t>(n, (32 - ((std::uintptr_t)d & 31)) & 31);
  std::memcpy(d, s, head);
  d += head, s += head, n -= head;
  const std::uint64_t blocks = n / 32;
  if (cpu::has_avx()) stream_copy_avx(d, s, blocks);
  else stream_copy_sse2(d, s, blocks);
  d += blocks * 32, s += blocks * 32, n -= blocks * 32;
#endif
  std::memcpy(d, s, n);
}

inline void stream_fence() {
#if defined(__x86_64__)
  _mm_sfence();
#endif
}

// Accumulator of the moving average: float, double for the 64-bit pixel types.
template<typename T> struct average_accumulator { typedef float type; };
template<> struct average_accumulator<double> { typedef double type; };
template<> struct average_accumulator<long> { typedef double type; };
template<> struct average_accumulator<unsigned long> { typedef double type; };

// The hot loops of the family are bodies marked so, inlined into the variants of cpu::run_widest
// (compiled for AVX-512, AVX2 and the baseline; LUMO_SIMD_LIMIT picks among them). The operations
// are the same IEEE ones (the units build without fused multiply-adds), so the results do not change.
#define LUMO_RESIZE_BODY inline __attribute__((always_inline))

// The range of T as doubles. The compiler is not told the values, which keeps clamping loops
// vectorized (constant bounds at the float limits turn them into branches).
template<typename T>
struct value_bounds {
  double lo, hi;
  value_bounds() : lo((double)std::numeric_limits<T>::lowest()), hi((double)std::numeric_limits<T>::max()) {
    asm("" : "+m"(lo), "+m"(hi));
  }
};

// A double value stored into T after clamping to T's range [lo, hi]: integers truncate toward zero
// and saturate (the 64-bit bounds are not exact doubles, so reaching them gives the limit), floats
// round to the nearest value. A NaN stays NaN in floating types and gives the lowest value otherwise.
template<typename T>
inline T clamp_store(double v, double lo, double hi) {
  if constexpr (std::is_same<T, bool>::value) {
    (void)lo;
    (void)hi;
    return v >= 1;
  } else if constexpr (std::is_floating_point<T>::value) {
    v = v < lo ? lo : v;
    v = v > hi ? hi : v;
    return (T)v;
  } else if constexpr (sizeof(T) == 8) {
    if (v >= hi) return std::numeric_limits<T>::max();
    if (!(v > lo)) return std::numeric_limits<T>::lowest();
    return (T)v;
  } else {
    v = v > lo ? v : lo;
    v = v < hi ? v : hi;
    if constexpr (std::is_same<T, unsigned int>::value) return (T)(std::int64_t)v;
    else return (T)(int)v;
  }
}

// Where a clamped value waits before its store: int for the integer types that fit one (so loops
// over a few lanes vectorize the conversion), T otherwise.
template<typename T>
using staged_t = typename std::conditional<std::is_integral<T>::value && !std::is_same<T, bool>::value &&
                                               (sizeof(T) < 4 || std::is_same<T, int>::value),
                                           int, T>::type;

template<typename T>
inline staged_t<T> clamp_stage(double v, double lo, double hi) {
  if constexpr (std::is_same<staged_t<T>, int>::value) {
    v = v > lo ? v : lo;
    v = v < hi ? v : hi;
    return (int)v;
  } else {
    return clamp_store<T>(v, lo, hi);
  }
}

template<typename T>
inline staged_t<T> linear_stage(double v, double lo, double hi) {
  if constexpr (std::is_floating_point<T>::value) {
    (void)lo;
    (void)hi;
    return (T)v;
  } else {
    return clamp_stage<T>(v, lo, hi);
  }
}

template<typename T>
inline T clamp_store(double v) {
  const value_bounds<T> b;
  return clamp_store<T>(v, b.lo, b.hi);
}

// The value of a linear sample stored into T: floats are not clamped (the value lies between two
// inputs), integers go through the clamp, which only ever catches rounding at the type's ends.
template<typename T>
inline T linear_store(double v, double lo, double hi) {
  if constexpr (std::is_floating_point<T>::value) {
    (void)lo;
    (void)hi;
    return (T)v;
  } else {
    return clamp_store<T>(v, lo, hi);
  }
}

// A table of at least count values held in one image (rows of at most 2^31 values), so that
// a failed allocation raises the image core's exception.
template<typename X>
Lumo<X> flat_table(std::uint64_t count) {
  const std::uint64_t row = 2147483648ULL;
  if (count <= row) return Lumo<X>((unsigned int)(count ? count : 1), 1, 1, 1);
  return Lumo<X>((unsigned int)row, (unsigned int)((count + row - 1) / row), 1, 1);
}

}  // namespace resize_internal
}  // namespace lumo_library
