# Units of lumo/display (paths relative to this file).
target_sources(lumo PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_operations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_resize.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_colormap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screenshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object3d_pose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_viewer_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_viewer_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewer_keys_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/select_overlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/select_view3d.cpp
  ${CMAKE_CURRENT_LIST_DIR}/packing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_pixels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_select_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewer_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/select_viewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_viewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_picker.cpp
)
