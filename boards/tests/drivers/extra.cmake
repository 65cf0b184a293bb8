# The test driver plug-ins: one library per behaviour, built beside the test programs
# (never into the program's own "Drivers" folder).
if(NOT KORVANE_TESTS)
  return()
endif()
set(KORVANE_TEST_DRIVER_DIR ${CMAKE_BINARY_DIR}/tests/driver-plugins)
set(KORVANE_TEST_DRIVERS)
set(kind 0)
foreach(name IN ITEMS basic seven_a seven_b empty endless endless_ports bad_query no_entry)
  math(EXPR kind "${kind} + 1")
  add_library(korvane_test_driver_${name} MODULE ${CMAKE_CURRENT_LIST_DIR}/plugin/test_driver.cpp)
  target_compile_definitions(korvane_test_driver_${name} PRIVATE KORVANE_TEST_DRIVER_KIND=${kind})
  target_include_directories(korvane_test_driver_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(korvane_test_driver_${name} PROPERTIES PREFIX "" OUTPUT_NAME
    test_driver_${name} LIBRARY_OUTPUT_DIRECTORY ${KORVANE_TEST_DRIVER_DIR}
    CXX_VISIBILITY_PRESET hidden)
  list(APPEND KORVANE_TEST_DRIVERS korvane_test_driver_${name})
endforeach()
# The test program is made after this file; tie it to the plug-ins once it exists.
cmake_language(EVAL CODE "
  cmake_language(DEFER CALL add_dependencies boards_drivers_tests ${KORVANE_TEST_DRIVERS})
  cmake_language(DEFER CALL target_compile_definitions boards_drivers_tests PRIVATE
    KORVANE_TEST_DRIVER_DIR=\"${KORVANE_TEST_DRIVER_DIR}\")")
