# The interpreter's window and viewer commands against real X servers (the Xvfb fixtures of
# tests/display/x11_tests.cmake).
lumo_add_x11_test_program(frov_window_commands_tests DEPTHS 24
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/windows_test.cpp ${CMAKE_CURRENT_LIST_DIR}/display_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plot_test.cpp ${CMAKE_CURRENT_LIST_DIR}/display3d_test.cpp
  LIBRARIES frov)
