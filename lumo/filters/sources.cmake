# Units of lumo/filters (paths relative to this file).
target_sources(lumo PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/value_operators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/histogram.cpp
)
