# PNG and JPEG pictures through the media library's picture and codecs: one target each.
if(TARGET korvane_media)
  korvane_fuzz(png_reader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/image_reader.cpp
    LIBS korvane_media SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/png_reader)
  korvane_fuzz(jpeg_reader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/image_reader.cpp
    LIBS korvane_media SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/jpeg_reader)
  foreach(kind png jpeg)
    string(TOUPPER ${kind} upper)
    foreach(target ${kind}_reader ${kind}_reader_replay)
      if(TARGET ${target})
        target_compile_definitions(${target} PRIVATE IMAGE_READER_${upper})
      endif()
    endforeach()
  endforeach()
endif()
