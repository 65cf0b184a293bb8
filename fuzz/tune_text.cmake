# Tune text through the media library's tune notation and the link's note bytes.
if(TARGET korvane_media AND TARGET korvane_link)
  korvane_fuzz(tune_text SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tune_text.cpp
    LIBS korvane_media korvane_link SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/tune_text)
endif()
