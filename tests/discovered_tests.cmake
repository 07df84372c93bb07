# The tests of a GoogleTest program, each a CTest entry with the properties its program's tests share.
#
# lumo_discover_tests(TARGET [ENVIRONMENT <NAME=value>...] [PROPERTIES <property> <value>...])
# lists the tests of TARGET once it is built (gtest_discover_tests) and gives every one of them the
# variables of ENVIRONMENT and the PROPERTIES. This CMake's discovery hands its own PROPERTIES to
# a command line that flattens lists: of an ENVIRONMENT list only the first variable would reach the
# tests, and the next item would be read as a property name. Here the discovery gets no properties;
# a script that CTest reads after the discovered tests sets them on each, from the list of names the
# discovery leaves, where a list stays a list.
#
# What each program's tests are given is also written to LUMO_TEST_PROPERTIES_FILE, a line
# "PROGRAM<TAB>PROPERTY<TAB>VALUE" per value, from which scripts_tests_properties checks that every
# test of the program gets it.
set(LUMO_TEST_PROPERTIES_FILE ${CMAKE_BINARY_DIR}/tests/discovered_test_properties.tsv)
file(WRITE ${LUMO_TEST_PROPERTIES_FILE} "")

function(lumo_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ENVIRONMENT;PROPERTIES")
  list(LENGTH arg_PROPERTIES count)
  math(EXPR odd "${count} % 2")
  if(odd)
    message(FATAL_ERROR "lumo_discover_tests(${target}): PROPERTIES takes pairs of a name and a value")
  endif()
  set(assignments "")
  set(record "")
  if(arg_ENVIRONMENT)
    string(APPEND assignments " ENVIRONMENT [==[${arg_ENVIRONMENT}]==]")
    foreach(variable IN LISTS arg_ENVIRONMENT)
      string(APPEND record "${target}\tENVIRONMENT\t${variable}\n")
    endforeach()
  endif()
  while(arg_PROPERTIES)
    list(POP_FRONT arg_PROPERTIES property value)
    string(APPEND assignments " ${property} [==[${value}]==]")
    string(APPEND record "${target}\t${property}\t${value}\n")
  endwhile()
  set(list_name ${target}_TESTS)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 TEST_LIST ${list_name})
  # Appended after the discovery's own include file: it runs once the tests are there. A program not
  # built yet leaves no list (only its placeholder test).
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
  file(WRITE ${script}
    "foreach(test IN LISTS ${list_name})\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES${assignments})\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  file(APPEND ${LUMO_TEST_PROPERTIES_FILE} "${record}")
endfunction()
