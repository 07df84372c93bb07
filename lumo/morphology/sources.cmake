# Units of lumo/morphology (paths relative to this file).
target_sources(lumo PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/box_morphology.cpp
  ${CMAKE_CURRENT_LIST_DIR}/distance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/distance_dijkstra.cpp
  ${CMAKE_CURRENT_LIST_DIR}/distance_eikonal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/watershed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph_dijkstra.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kernel_morphology.cpp
  ${CMAKE_CURRENT_LIST_DIR}/streamline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/displacement.cpp
)
