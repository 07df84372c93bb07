# The interactive modes, waits, screenshots, selections and the expressions' display() against a
# real X server (the Xvfb fixtures of tests/display/x11_tests.cmake).
lumo_add_x11_test_program(frov_interactive_tests DEPTHS 24
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/waiting_select_test.cpp ${CMAKE_CURRENT_LIST_DIR}/interactive_modes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_function_test.cpp
  LIBRARIES frov)
