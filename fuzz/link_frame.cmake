korvane_fuzz(link_frame SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/link_frame.cpp
  LIBS korvane_link SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/link_frame)
