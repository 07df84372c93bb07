# Units of frov/text (paths relative to this file).
target_sources(frov PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/protected.cpp
  ${CMAKE_CURRENT_LIST_DIR}/split.cpp
  ${CMAKE_CURRENT_LIST_DIR}/suggestions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/substitution.cpp
  ${CMAKE_CURRENT_LIST_DIR}/braces.cpp
)
