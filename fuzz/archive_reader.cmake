korvane_fuzz(archive_reader
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/archive_reader.cpp
  LIBS korvane_base
  SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/archive_reader)
