# Units of lumo/core (paths relative to this file).
target_sources(lumo PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/exception.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utilities.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buffer_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cpu_features.cpp
  ${CMAKE_CURRENT_LIST_DIR}/random.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/append_split.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pointwise_arithmetic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pointwise_bitwise.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pointwise_binary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pointwise_compare.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pointwise_math.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cumulation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expression_operand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/colormap.cpp
)
# errno is never read: without it the square roots of the math unit vectorise.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/pointwise_math.cpp PROPERTIES COMPILE_OPTIONS -fno-math-errno)
