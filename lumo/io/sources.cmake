# Units of lumo/io (paths relative to this file).
target_sources(lumo PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paths.cpp
)
