# Tune text through the media library's tune notation and, through the parser the program
# installs, the link's note bytes.
if(TARGET korvane_media AND TARGET korvane_link AND TARGET korvane_app_logic)
  korvane_fuzz(tune_text SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tune_text.cpp
    LIBS korvane_app_logic korvane_media korvane_link SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/tune_text)
endif()
