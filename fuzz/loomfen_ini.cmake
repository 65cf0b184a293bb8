# Loomfen's font map file through the font map.
if(TARGET loomfen_objects)
  korvane_fuzz(loomfen_ini SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/loomfen_ini.cpp
    LIBS loomfen_objects korvane_riscos_profile korvane_platform
    SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/loomfen_ini)
endif()
