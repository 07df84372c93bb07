# Units of lumo/algebra (paths relative to this file).
target_sources(lumo PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/stats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sort.cpp
)
