# The list's context menu and the image download of Mosaikon.exe (Win32,
# WinHTTP), in a library of their own that the program and the tests link.
# Included by the program's CMakeLists.txt and by the Windows tests; defined once.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/dialogs.cmake)
add_library(mosaikon_win_download STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ImageDownload.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListContextMenu.cpp
)
target_include_directories(mosaikon_win_download PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(mosaikon_win_download PUBLIC UNICODE _UNICODE)
target_link_libraries(mosaikon_win_download PUBLIC
  mosaikon_win_dialogs mosaikon_app mosaikon_platform_core winhttp comctl32 user32)
