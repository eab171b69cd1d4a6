# The batch dialog and the settings sheet of Mosaikon.exe (Win32), in a
# library of their own that the program and the tests link. Included by the
# program's CMakeLists.txt and by the Windows tests; defined once.
include_guard(GLOBAL)
add_library(mosaikon_win_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DialogTemplate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetupSheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatchDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatchRunner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogViewer.cpp
)
target_include_directories(mosaikon_win_dialogs PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(mosaikon_win_dialogs PUBLIC UNICODE _UNICODE)
target_link_libraries(mosaikon_win_dialogs PUBLIC
  mosaikon_app mosaikon_browsermenu mosaikon_platform_core comctl32 comdlg32 gdi32 user32)
