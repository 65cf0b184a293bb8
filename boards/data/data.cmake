# The board pictures of the connection diagrams, beside the program in its "box" folder.
file(GLOB KORVANE_BOX_PICTURES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/box/*.svg)
foreach(picture IN LISTS KORVANE_BOX_PICTURES)
  get_filename_component(name ${picture} NAME)
  configure_file(${picture} ${KORVANE_PROGRAM_DIR}/box/${name} COPYONLY)
endforeach()
