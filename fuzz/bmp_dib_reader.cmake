# BMP files and packed DIBs through the media library's DIB picture.
if(TARGET korvane_media)
  korvane_fuzz(bmp_dib_reader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bmp_dib_reader.cpp
    LIBS korvane_media SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/bmp_dib_reader)
endif()
