korvane_fuzz(sprite_reader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sprite_reader.cpp
  LIBS spindrel_objects SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/sprite_reader)
foreach(target sprite_reader sprite_reader_replay)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE
      SPRITE_READER_RO_INI="${CMAKE_SOURCE_DIR}/riscos/spindrel/RO.INI")
  endif()
endforeach()
