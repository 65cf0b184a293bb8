korvane_fuzz(document_reader
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/document_reader.cpp
  LIBS korvane_shell
  SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/document_reader)
