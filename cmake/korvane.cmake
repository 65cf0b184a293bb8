# korvane_test_program(<name> SOURCES <files...> LIBS <targets...>)
# The executable of a test program, not yet registered with CTest.
function(korvane_test_program name)
  cmake_parse_arguments(KT "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${KT_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/lsan_suppressions.cpp)
  target_link_libraries(${name} PRIVATE ${KT_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

# korvane_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest program per directory, registered with CTest under its own name.
function(korvane_test name)
  cmake_parse_arguments(KT "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KORVANE_TESTS)
    return()
  endif()
  korvane_test_program(${name} SOURCES ${KT_SOURCES} LIBS ${KT_LIBS})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "KORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};KORVANE_PROGRAM_DIR=${KORVANE_PROGRAM_DIR};KORVANE_TESTDATA=${CMAKE_SOURCE_DIR}/testdata;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1;SDL_AUDIODRIVER=dummy"
    TIMEOUT 600)
endfunction()

# korvane_fuzz(<name> SOURCES <files...> LIBS <targets...> SEEDS <dir>)
# With KORVANE_FUZZ a libFuzzer program; otherwise a replay program that feeds every file
# under the seed folder (and its crashers/ folder) through the same entry point, as a test.
function(korvane_fuzz name)
  cmake_parse_arguments(KF "" "SEEDS" "SOURCES;LIBS" ${ARGN})
  if(KORVANE_FUZZ)
    add_executable(${name} ${KF_SOURCES})
    target_link_libraries(${name} PRIVATE ${KF_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  elseif(KORVANE_TESTS)
    add_executable(${name}_replay ${KF_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(${name}_replay PRIVATE ${KF_LIBS})
    set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${KF_SEEDS} ${CMAKE_SOURCE_DIR}/fuzz/crashers/${name})
    set_tests_properties(${name}_replay PROPERTIES TIMEOUT 300)
  endif()
endfunction()
