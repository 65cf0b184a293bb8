korvane_fuzz(image_validator SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/image_validator.cpp
  LIBS korvane_image SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/image_validator)
