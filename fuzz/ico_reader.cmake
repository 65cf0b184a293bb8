# Windows icon files through the media library's icon maker and icon picture.
if(TARGET korvane_media)
  korvane_fuzz(ico_reader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ico_reader.cpp
    LIBS korvane_media SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/ico_reader)
endif()
