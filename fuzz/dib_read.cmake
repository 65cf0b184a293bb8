# BMP files and packed DIBs (the base library's DIB stream reader).
korvane_fuzz(dib_read SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dib_read.cpp
  LIBS korvane_base SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/dib_read)
