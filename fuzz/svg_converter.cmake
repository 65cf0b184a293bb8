# SVG bytes through the converter (parse, convert, gradients) and the drawable items.
korvane_fuzz(svg_converter SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/svg_converter.cpp
  LIBS korvane_media SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/svg_converter)
