# Settings files through the program's settings reader and the libraries' private profiles.
if(TARGET korvane_riscos_profile)
  korvane_fuzz(profile_ini SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/profile_ini.cpp
    LIBS korvane_platform korvane_riscos_profile SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/profile_ini)
endif()
