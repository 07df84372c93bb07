# Units of lumo/geometry (paths relative to this file).
target_sources(lumo PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/autocrop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resize.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resize_none.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resize_nearest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resize_average.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resize_kernel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/discard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/projections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/warp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rotate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shift.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transform_sampling.cpp
)
# Resized and transformed values are fixed to the operation order written in the code: no fused multiply-adds.
set_source_files_properties(
  ${CMAKE_CURRENT_LIST_DIR}/resize_nearest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resize_average.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resize_kernel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/warp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rotate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shift.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transform_sampling.cpp
  PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")
