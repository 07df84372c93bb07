# Units of lumo/geometry (paths relative to this file).
target_sources(lumo PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crop.cpp
)
