# Online index files, as the downloader reads them after a transfer.
korvane_fuzz(online_index SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/online_index.cpp
  LIBS korvane_base SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/online_index)
