// The instruction sets the library's hand-written vector paths may use (internal to the library).
#pragma once

namespace lumo_library {
namespace cpu {

enum simd_level { simd_baseline = 0, simd_avx = 1, simd_avx2 = 2, simd_avx512 = 3 };

// The widest set this processor runs, lowered by the environment variable LUMO_SIMD_LIMIT
// ("baseline", "avx" or "avx2") where it is set: the tests run every path on one machine that way,
// since each path must give the same values. Read once.
simd_level widest_simd();

inline bool has_avx() { return widest_simd() >= simd_avx; }
inline bool has_avx2() { return widest_simd() >= simd_avx2; }
// AVX-512 foundation, vector-length (256-bit forms of the 512-bit instructions) and byte and word
// extensions.
inline bool has_avx512() { return widest_simd() >= simd_avx512; }

}  // namespace cpu
}  // namespace lumo_library
