# Installs the desktop component into a temporary DESTDIR with prefix /usr
# and checks the browser extension's files: the host beside the programs, the
# extension in share/webext/mosaikon, and the links the browsers load it by.
# cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -P extension_install_check.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${WORK_DIR}
                  ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix /usr --component desktop
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed: ${result}")
endif()
set(root "${WORK_DIR}/usr")
if(NOT EXISTS "${root}/bin/mosaikon-browser-host" OR NOT EXISTS "${root}/bin/Mosaikon")
  message(FATAL_ERROR "the host is not beside Mosaikon")
endif()
foreach(name manifest.json background.js)
  file(READ "${SOURCE_DIR}/browser/extension/${name}" expected)
  file(READ "${root}/share/webext/mosaikon/${name}" installed)
  if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "share/webext/mosaikon/${name} differs from the source")
  endif()
endforeach()
foreach(link chromium/extensions/mosaikon
        "mozilla/extensions/{ec8030f7-c20a-464f-9b0e-13a3a9e97384}/browser-menu@mosaikon")
  if(NOT IS_SYMLINK "${root}/share/${link}")
    message(FATAL_ERROR "share/${link} is not a link")
  endif()
  file(REAL_PATH "${root}/share/${link}" target)
  file(REAL_PATH "${root}/share/webext/mosaikon" webext)
  if(NOT target STREQUAL webext)
    message(FATAL_ERROR "share/${link} points to ${target}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "the extension installs as the webext packages do")
