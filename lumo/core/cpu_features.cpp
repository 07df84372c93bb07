/*
 * Combines what the processor reports with the ceiling set in the environment by taking the lower
 * of the two levels. The result sits in a function-local static, so the first call settles it for
 * the whole process, and later changes to the variable have no effect.
 */
#include "lumo/core/cpu_features.h"

#include <cstdlib>
#include <cstring>

namespace lumo_library {
namespace cpu {

namespace {

simd_level processor_simd() {
#if defined(__x86_64__) && defined(__GNUC__)
  // All three extensions are required together; a processor with only some of them falls through
  // to the AVX2 test.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw"))
    return simd_avx512;
  if (__builtin_cpu_supports("avx2")) return simd_avx2;
  if (__builtin_cpu_supports("avx")) return simd_avx;
#endif
  return simd_baseline;
}

simd_level limit_of_environment() {
  const char *const limit = std::getenv("LUMO_SIMD_LIMIT");
  if (!limit) return simd_avx512;
  if (!std::strcmp(limit, "baseline")) return simd_baseline;
  if (!std::strcmp(limit, "avx")) return simd_avx;
  if (!std::strcmp(limit, "avx2")) return simd_avx2;
  // Unrecognised text sets no limit, just like an unset variable.
  return simd_avx512;
}

}  // namespace

simd_level widest_simd() {
  static const simd_level level = [] {
    const simd_level processor = processor_simd(), limit = limit_of_environment();
    return processor < limit ? processor : limit;
  }();
  return level;
}

}  // namespace cpu
}  // namespace lumo_library
