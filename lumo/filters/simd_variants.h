// Hot loops of the filters compiled for each vector set and run at the one widest_simd() allows
// (internal to the library).
#pragma once

#include "lumo/core/cpu_features.h"

namespace lumo_library {
namespace cpu {

// A hot loop compiled for each level up to Widest and run at widest_simd(), so that
// LUMO_SIMD_LIMIT reaches it (target_clones would pick by the processor alone). The body is a
// lambda marked LUMO_SIMD_BODY: inlined into each variant, it is vectorized for that variant's
// set. The variants compute the same IEEE operations only where the unit builds without fused
// multiply-adds.
#define LUMO_SIMD_BODY __attribute__((always_inline))
#if defined(__x86_64__) && defined(__GNUC__)
template<typename Body>
__attribute__((target("arch=x86-64-v4"))) void run_avx512(const Body &body) { body(); }
template<typename Body>
__attribute__((target("arch=x86-64-v3"))) void run_avx2(const Body &body) { body(); }
template<simd_level Widest, typename Body>
inline void run_widest(const Body &body) {
  const simd_level level = widest_simd();
  if (Widest >= simd_avx512 && level >= simd_avx512) run_avx512(body);
  else if (Widest >= simd_avx2 && level >= simd_avx2) run_avx2(body);
  else body();
}
#else
template<simd_level Widest, typename Body>
inline void run_widest(const Body &body) { body(); }
#endif

}  // namespace cpu
}  // namespace lumo_library
