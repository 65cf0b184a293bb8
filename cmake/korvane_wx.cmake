# The window half: wxWidgets 3.2 on GTK3, dialog templates compiled in, window tests under Xvfb.
# Only app/, uikit/, views/, dialogs/ and the ui/ folders of link and boards link korvane_wx.

find_package(wxWidgets 3.2 REQUIRED COMPONENTS xrc html aui adv core base xml)

if(NOT TARGET korvane_wx)
  add_library(korvane_wx INTERFACE)
  target_include_directories(korvane_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(korvane_wx INTERFACE ${wxWidgets_DEFINITIONS})
  target_compile_options(korvane_wx INTERFACE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(korvane_wx INTERFACE ${wxWidgets_LIBRARIES})
endif()

find_program(KORVANE_WXRC NAMES wxrc wxrc-3.2 REQUIRED)

# korvane_add_xrc(<target> FILES <a.xrc> ...)
# Compiles the dialog templates into the target with `wxrc --cpp-code`, so that no template is read
# from disk at run time. The generated function is named <target>_InitXmlResource(); call it once
# after wxXmlResource::Get()->InitAllHandlers().
function(korvane_add_xrc target)
  cmake_parse_arguments(KX "" "" "FILES" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_xrc.cpp)
  set(files)
  foreach(f IN LISTS KX_FILES)
    get_filename_component(abs ${f} ABSOLUTE)
    list(APPEND files ${abs})
  endforeach()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${KORVANE_WXRC} --cpp-code --function=${target}_InitXmlResource --output=${out} ${files}
    DEPENDS ${files}
    COMMENT "Compiling the dialog templates of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

# korvane_window_test(<name> SOURCES <files...> LIBS <targets...> [SHARDS <n>]
#                     [SMALL_SCREEN <gtest filter>])
# A GoogleTest program that opens real windows: run on an X server of its own (Xvfb) with a
# small window manager, so focus and activation behave as on a desktop, and beside the other
# window test programs. With SHARDS, CTest runs the program as <n> tests, each with its own
# server and every n-th of the program's tests, so that no one test runs for long. With
# SMALL_SCREEN, the tests the filter names run once more, as <name>_1024x600, on a small
# laptop's screen.
function(korvane_window_test name)
  cmake_parse_arguments(KW "" "SHARDS;SMALL_SCREEN" "SOURCES;LIBS" ${ARGN})
  if(NOT KORVANE_TESTS)
    return()
  endif()
  korvane_test_program(${name} SOURCES ${KW_SOURCES} LIBS ${KW_LIBS} korvane_wx)
  set(environment
    "KORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};KORVANE_PROGRAM_DIR=${KORVANE_PROGRAM_DIR};KORVANE_TESTDATA=${CMAKE_SOURCE_DIR}/testdata;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan_window.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1;SDL_AUDIODRIVER=dummy;NO_AT_BRIDGE=1;GTK_A11Y=none;KORVANE_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots")
  if(NOT KW_SHARDS)
    set(KW_SHARDS 1)
  endif()
  math(EXPR last "${KW_SHARDS} - 1")
  foreach(shard RANGE ${last})
    if(KW_SHARDS EQUAL 1)
      set(test ${name})
      set(shard_environment)
    else()
      math(EXPR number "${shard} + 1")
      set(test ${name}_${number}of${KW_SHARDS})
      set(shard_environment "GTEST_TOTAL_SHARDS=${KW_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endif()
    add_test(NAME ${test}
      COMMAND ${CMAKE_SOURCE_DIR}/cmake/run_window_test.sh $<TARGET_FILE:${name}>
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "${environment};${shard_environment}"
      TIMEOUT 900)
  endforeach()
  if(KW_SMALL_SCREEN)
    add_test(NAME ${name}_1024x600
      COMMAND ${CMAKE_SOURCE_DIR}/cmake/run_window_test.sh $<TARGET_FILE:${name}>
        --gtest_filter=${KW_SMALL_SCREEN}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    set_tests_properties(${name}_1024x600 PROPERTIES
      ENVIRONMENT "${environment};KORVANE_TEST_SCREEN=1024x600x24"
      TIMEOUT 900)
  endif()
endfunction()
