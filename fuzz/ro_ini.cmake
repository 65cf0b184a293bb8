# "RO.INI" through Spindrel's settings: palettes and the mode table.
if(TARGET spindrel_objects)
  korvane_fuzz(ro_ini SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ro_ini.cpp
    LIBS spindrel_objects korvane_riscos_profile korvane_platform
    SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/ro_ini)
endif()
