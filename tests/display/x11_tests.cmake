# Display tests against real X servers.
#
# lumo_add_x11_test_program(NAME DEPTHS <depths...> SOURCES <files...> [LIBRARIES <libs...>])
# builds a GoogleTest program whose tests run against X servers of their own: the CTest fixture
# "NAME_xvfb" starts one `Xvfb -displayfd` per depth (24, 16, 8 for PseudoColor, or any other
# that Xvfb takes, such as 15 or 30) at 1024x768xDEPTH on a free display before the tests, and
# stops them by their PIDs after them (tests/display/xvfb_fixture.sh). The display names go to a
# file in the build tree (a line "DEPTH :N" per server) whose path reaches the tests as
# LUMO_XVFB_FILE. In a test, lumo_test::use_xvfb(depth) (tests/support/x11_session.h) sets
# DISPLAY from it; a program run by hand, without that variable, starts private servers instead.
# Each test is a process of its own (one X11 connection per process), and the tests of one
# program share its servers and their one pointer and keyboard, so they run one at a time
# (RESOURCE_LOCK) while programs run beside each other. The same header sends keys and mouse input
# through xdotool, sends the window manager's close request, and reads a window's pixels back with
# ImageMagick's `import -window ID`. Their tests carry the label "x11" (scripts/test runs those
# that fail under load once more, alone).
set(LUMO_XVFB_FIXTURE ${CMAKE_CURRENT_LIST_DIR}/xvfb_fixture.sh)
function(lumo_add_x11_test_program name)
  cmake_parse_arguments(arg "" "" "DEPTHS;SOURCES;LIBRARIES" ${ARGN})
  if(NOT arg_LIBRARIES)
    set(arg_LIBRARIES lumo)
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} PkgConfig::X11 GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE LUMO_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  set(fixture ${name}_xvfb)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${fixture}.displays)
  add_test(NAME ${fixture}_start COMMAND bash ${LUMO_XVFB_FIXTURE} start ${file} ${arg_DEPTHS})
  set_tests_properties(${fixture}_start PROPERTIES ${LUMO_TEST_NO_DISPLAY} FIXTURES_SETUP ${fixture})
  add_test(NAME ${fixture}_stop COMMAND bash ${LUMO_XVFB_FIXTURE} stop ${file})
  set_tests_properties(${fixture}_stop PROPERTIES ${LUMO_TEST_NO_DISPLAY} FIXTURES_CLEANUP ${fixture})
  # The caller's display is dropped: a test names the fixture's server itself.
  lumo_discover_tests(${name}
    ENVIRONMENT LUMO_XVFB_FILE=${file} ${LUMO_TEST_ENVIRONMENT}
    PROPERTIES
      ${LUMO_TEST_NO_DISPLAY}
      FIXTURES_REQUIRED ${fixture}
      RESOURCE_LOCK ${fixture}
      LABELS x11)
endfunction()

lumo_add_x11_test_program(lumo_display_window_tests DEPTHS 24
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11/window_test.cpp ${CMAKE_CURRENT_LIST_DIR}/x11/keys_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11/events_test.cpp ${CMAKE_CURRENT_LIST_DIR}/x11/window_operations_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11/screenshot_test.cpp ${CMAKE_CURRENT_LIST_DIR}/x11/resize_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11/dialog_test.cpp)
lumo_add_x11_test_program(lumo_display_no_display_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11/no_display_test.cpp)
lumo_add_x11_test_program(lumo_display_depth_tests DEPTHS 24 16 8 15 30
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11/depths_test.cpp)
lumo_add_x11_test_program(lumo_display_show_tests DEPTHS 24 16 8
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11/show_test.cpp ${CMAKE_CURRENT_LIST_DIR}/x11/show_depth16_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11/show_depth8_test.cpp)
# The events thread against callers' threads, for the ThreadSanitizer build (scripts/test runs it
# there directly, and it starts its own server).
if(LUMO_TSAN)
  add_executable(lumo_display_threads_tests ${CMAKE_CURRENT_LIST_DIR}/threads/display_threads_test.cpp)
  target_link_libraries(lumo_display_threads_tests PRIVATE lumo PkgConfig::X11 GTest::gtest GTest::gtest_main)
  target_include_directories(lumo_display_threads_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endif()
lumo_add_x11_test_program(lumo_viewer_tests DEPTHS 24
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11/select_viewer_test.cpp ${CMAKE_CURRENT_LIST_DIR}/x11/image_viewer_test.cpp)
lumo_add_x11_test_program(lumo_list_viewer_tests DEPTHS 24
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11/list_picker_test.cpp ${CMAKE_CURRENT_LIST_DIR}/x11/list_viewer_test.cpp)
lumo_add_x11_test_program(lumo_graph_viewer_tests DEPTHS 24
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11/graph_viewer_test.cpp)
lumo_add_x11_test_program(lumo_object3d_viewer_tests DEPTHS 24
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11/object3d_viewer_test.cpp)
