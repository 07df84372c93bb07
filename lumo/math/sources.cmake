# Units of lumo/math (paths relative to this file).
set(lumo_math_units
  ${CMAKE_CURRENT_LIST_DIR}/math_parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_compile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_compile_assign.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_compile_access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_compile_functions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_compile_vector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_compile_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_compile_matrix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_compile_reduce.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_compile_number.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_compile_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_compile_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_compile_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_ops_arith.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_ops_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_ops_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_ops_math.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_ops_vector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_ops_matrix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_ops_reduce.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_ops_number.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_ops_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_ops_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_ops_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_ops_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_lanes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_fill.cpp
)
target_sources(lumo PRIVATE ${lumo_math_units})
# A product is rounded before it is added: results must not depend on the compiler contracting
# a*b+c into one fused operation. Square roots set no errno (the value is the same), so that the
# loops over runs of points compute them four at a time.
set_source_files_properties(${lumo_math_units} PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-fno-math-errno")
