# Message files, font texts and the archive bodies of the base library's file classes.
korvane_fuzz(base_files_reader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/base_files_reader.cpp
  LIBS korvane_base SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/base_files_reader)
