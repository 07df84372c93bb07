# Units of lumo/algebra (paths relative to this file).
target_sources(lumo PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/stats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sort.cpp
  ${CMAKE_CURRENT_LIST_DIR}/matrix_product.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/svd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inverse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eigen.cpp
)
# Matrix results keep the operation order written in the code on every processor: no fused
# multiply-adds.
set_source_files_properties(
  ${CMAKE_CURRENT_LIST_DIR}/matrix_product.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/svd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inverse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eigen.cpp
  PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")
