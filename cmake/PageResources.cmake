# mosaikon_page_resources(<out_qrc> <folder> <qrc_name>)
# Writes a resource list that puts every page, picture, style sheet and script
# of <folder> under ":/pages" (file names keep their case), so a new page
# needs no edit of the CMake files. The wizard and the manual use it.
function(mosaikon_page_resources out_qrc folder qrc_name)
  file(GLOB files CONFIGURE_DEPENDS
    ${folder}/*.html ${folder}/*.png ${folder}/*.PNG ${folder}/*.gif ${folder}/*.jpg
    ${folder}/*.css ${folder}/*.js)
  list(SORT files)
  set(qrc "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/pages\">\n")
  foreach(file IN LISTS files)
    get_filename_component(name ${file} NAME)
    string(APPEND qrc "  <file alias=\"${name}\">${file}</file>\n")
  endforeach()
  string(APPEND qrc "</qresource>\n</RCC>\n")
  set(path ${CMAKE_CURRENT_BINARY_DIR}/${qrc_name})
  file(CONFIGURE OUTPUT ${path} CONTENT "${qrc}")
  set(${out_qrc} ${path} PARENT_SCOPE)
endfunction()
