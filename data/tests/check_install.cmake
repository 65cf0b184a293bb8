# Installs the build into a fresh folder and checks that the installed program finds what it
# needs beside itself: its libraries, pictures, cursors, samples, help and sounds, and that
# the desktop finds its icon.
#   cmake -DBUILD=<build folder> -DPREFIX=<staging folder> -P check_install.cmake
# Everything goes under the folder, the files bound for the system's own folders (the udev
# rule in /etc) too, as a package build stages them.
file(REMOVE_RECURSE ${PREFIX})
set(root ${PREFIX}/usr)
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${PREFIX} ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(program ${root}/bin/korvane)
if(NOT IS_SYMLINK ${program})
  message(FATAL_ERROR "bin/korvane is not a link to the program folder")
endif()
file(REAL_PATH ${program} real)
get_filename_component(folder ${real} DIRECTORY)
if(folder STREQUAL "${root}/bin")
  message(FATAL_ERROR "the program stands in bin, away from its data")
endif()
foreach(needed Quillon.so Spindrel.so Hestle.so Loomfen.so Marrowick.so Tarvick.so RO.INI Loomfen.ini
        new.wqs old.txt backs.txt RES/sLamp0.svg RES/sBell0.aff RES/Cursors/173.png RES/Cursors/174.png RES/Cursors/175.png
        RES/Cursors/hotspots.txt RES/Bitmaps/634.png SYSTEM/NONE.AFF system/welcome.png box/boxmb.svg
        tune Sounds/Click.wav korvane.htm help/html/welcome.htm help/html/communicating.htm
        "Samples/Examples/Traffic lights.wqs" HelpSystem Backgrounds)
  if(NOT EXISTS "${folder}/${needed}")
    message(FATAL_ERROR "the installed program folder lacks ${needed}")
  endif()
endforeach()
foreach(size 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256)
  if(NOT EXISTS ${root}/share/icons/hicolor/${size}/apps/korvane.png)
    message(FATAL_ERROR "no ${size} application icon")
  endif()
endforeach()
foreach(binary korvane Marrowick.so)
  execute_process(COMMAND ldd ${folder}/${binary} OUTPUT_VARIABLE libraries)
  if(libraries MATCHES "not found")
    message(FATAL_ERROR "${binary} does not find its libraries when installed:\n${libraries}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
