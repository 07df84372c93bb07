// Helpers shared by the matrix units (not part of the public headers).
#pragma once

#include <cstdint>
#include <type_traits>

// Hot matrix loops are also compiled for AVX2 and AVX-512 where the processor has them. Their
// operations are the same IEEE ones in the same order (the units are built without fused
// multiply-adds), so every processor gives the same bits.
// Not under ThreadSanitizer: it instruments the clones' resolvers, which run before its runtime.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define LUMO_MATRIX_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define LUMO_MATRIX_CLONES
#endif

// Instantiates M(T, t) for the float and double working types t of every pixel type T.
#define LUMO_MATRIX_WORKING_ROW_(M, T) M(T, float) M(T, double)
#define LUMO_MATRIX_FOR_EACH_WORKING_PAIR(M) \
  LUMO_MATRIX_WORKING_ROW_(M, bool) LUMO_MATRIX_WORKING_ROW_(M, char) LUMO_MATRIX_WORKING_ROW_(M, unsigned char) \
  LUMO_MATRIX_WORKING_ROW_(M, short) LUMO_MATRIX_WORKING_ROW_(M, unsigned short) LUMO_MATRIX_WORKING_ROW_(M, int) \
  LUMO_MATRIX_WORKING_ROW_(M, unsigned int) LUMO_MATRIX_WORKING_ROW_(M, long) \
  LUMO_MATRIX_WORKING_ROW_(M, unsigned long) LUMO_MATRIX_WORKING_ROW_(M, float) LUMO_MATRIX_WORKING_ROW_(M, double)
// Instantiates M(T, t) for the float and double instances T and every pixel type t.
#define LUMO_MATRIX_FOR_EACH_OPERAND_PAIR(M) \
  LUMO_PIXEL_PAIR_ROW_(M, float) LUMO_PIXEL_PAIR_ROW_(M, double)

namespace lumo_library {
namespace matrix_internal {

// Instance of a matrix: depth and spectrum 1.
template<typename T> inline bool is_matrix(const T &img) { return img._depth == 1 && img._spectrum == 1; }
template<typename T> inline bool is_square(const T &img) {
  return !img.is_empty() && img._width == img._height && is_matrix(img);
}

}  // namespace matrix_internal
}  // namespace lumo_library
