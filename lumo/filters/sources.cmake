# Units of lumo/filters (paths relative to this file).
target_sources(lumo PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/value_operators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/histogram.cpp
  ${CMAKE_CURRENT_LIST_DIR}/structure_tensors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/derivatives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/correlation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_filters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/byte_route.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recursive_gaussian.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blur.cpp
  ${CMAKE_CURRENT_LIST_DIR}/box_filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blur_anisotropic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sharpen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/diffusion_tensors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/noise.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fft.cpp
  ${CMAKE_CURRENT_LIST_DIR}/median.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bilateral.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guided.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blur_patch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/patchmatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inpaint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inpaint_patch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inpaint_blend.cpp
)
# Filtered values are fixed to the operation order written in the code: no fused multiply-adds.
set_source_files_properties(
  ${CMAKE_CURRENT_LIST_DIR}/structure_tensors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/derivatives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/correlation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blur_anisotropic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sharpen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/diffusion_tensors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/median.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bilateral.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guided.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blur_patch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/patchmatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inpaint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inpaint_patch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inpaint_blend.cpp
  PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-fno-math-errno")
# The line filters' values are fixed so on every processor and at every vector width.
set_source_files_properties(
  ${CMAKE_CURRENT_LIST_DIR}/recursive_gaussian.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blur.cpp
  ${CMAKE_CURRENT_LIST_DIR}/box_filter.cpp
  PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")
# The rounding to bytes selects without branches, which vectorizes only where comparisons are not
# taken to trap (the values are the same).
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/byte_route.cpp APPEND PROPERTY COMPILE_OPTIONS "-fno-trapping-math")
# Patch smoothing's weight loops select without branches, which vectorizes only where comparisons
# are not taken to trap (the values are the same).
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/blur_patch.cpp APPEND PROPERTY COMPILE_OPTIONS "-fno-trapping-math")
# The median's sorting networks run as one fold over their steps, deeper than clang's default.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/median.cpp APPEND PROPERTY COMPILE_OPTIONS "-fbracket-depth=1024")
endif()
