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

# korvane_window_test(<name> SOURCES <files...> LIBS <targets...>)
# A GoogleTest program that opens real windows: run on its own X server (Xvfb) with a small
# window manager, so focus and activation behave as on a desktop.
function(korvane_window_test name)
  cmake_parse_arguments(KW "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KORVANE_TESTS)
    return()
  endif()
  korvane_test_program(${name} SOURCES ${KW_SOURCES} LIBS ${KW_LIBS} korvane_wx)
  add_test(NAME ${name}
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/run_window_test.sh $<TARGET_FILE:${name}>
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "KORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};KORVANE_PROGRAM_DIR=${KORVANE_PROGRAM_DIR};KORVANE_TESTDATA=${CMAKE_SOURCE_DIR}/testdata;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan_window.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1;SDL_AUDIODRIVER=dummy;NO_AT_BRIDGE=1;GTK_A11Y=none;KORVANE_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots"
    TIMEOUT 600
    RESOURCE_LOCK x11_window_tests)
endfunction()
