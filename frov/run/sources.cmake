# Units of frov/run: the executor (paths relative to this file).
target_sources(frov PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/runs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shared_views.cpp
  ${CMAKE_CURRENT_LIST_DIR}/range_bounds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/results.cpp
  ${CMAKE_CURRENT_LIST_DIR}/special_items.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flow/flow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flow/conditions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flow/loops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flow/assignment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flow/custom_call.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flow/nested.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flow/local.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flow/definitions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flow/expression_hook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/external.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flow/threads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/input_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/image_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/fill.cpp
)
