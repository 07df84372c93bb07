# Units of frov/definitions: the custom-command tables and the embedded standard library (paths
# relative to this file).
target_sources(frov PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/custom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stdlib.cpp
)
