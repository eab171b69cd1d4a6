# The Windows build (cmake/mingw-w64-x86_64.cmake). Qt for Windows is not
# packaged, so it is the Qt-free suite: the core, the platform layer, the
# browser-menu entries, the CLI and their tests.
set(MOSAIKON_CORE_ONLY ON CACHE BOOL "" FORCE)
set(MOSAIKON_BENCH OFF CACHE BOOL "" FORCE)

# CLI11 is header-only: the build machine's package serves the target too.
# Only its own folder is put on the include path, never the rest of the
# machine's /usr/include.
set(HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${HOST_HEADERS})
if(NOT EXISTS ${HOST_HEADERS}/CLI)
  file(CREATE_LINK /usr/include/CLI ${HOST_HEADERS}/CLI SYMBOLIC)
endif()
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${HOST_HEADERS})
set(CLI11_DIR /usr/share/cmake/CLI11 CACHE PATH "")
# nlohmann/json, header-only too, the same way (the browser extension's host
# manifests).
if(NOT EXISTS ${HOST_HEADERS}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${HOST_HEADERS}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${HOST_HEADERS})

# The release of the command-line tool: one zip with mosaikon-cli.exe, a
# README in Japanese and English and the copyright statement (cli/), which
# the CLI's tests unpack and run from (tests/windows/).
set(MOSAIKON_RELEASE_NAME mosaikon-cli-${PROJECT_VERSION}-windows-x86_64)
set(MOSAIKON_RELEASE_ZIP ${CMAKE_BINARY_DIR}/package/${MOSAIKON_RELEASE_NAME}.zip)

# What the release programs' resources share: the suite's icon (from the
# hicolor PNGs), the version in the four parts of a version resource, and the
# Debian package's copyright line and maker.
enable_language(RC)
find_program(PYTHON3 python3 REQUIRED)
set(MOSAIKON_ICON_SOURCES)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND MOSAIKON_ICON_SOURCES
       ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor/${size}x${size}/apps/org.example.mosaikon.Mosaikon.png)
endforeach()
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/debian/copyright MOSAIKON_COPYRIGHT REGEX "^Copyright "
     LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright [0-9, -]+ ([^<]*[^< ]) *<.*$" "\\1" MOSAIKON_VENDOR "${MOSAIKON_COPYRIGHT}")
set(MOSAIKON_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
string(REPLACE "." "," MOSAIKON_VERSION_COMMAS ${MOSAIKON_VERSION_QUAD})

# An icon file of the PNGs, each put in as it is.
function(mosaikon_windows_icon out)
  add_custom_command(OUTPUT ${out}
    COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/cmake/png-to-ico.py ${out} ${ARGN}
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/png-to-ico.py ${ARGN} VERBATIM)
endfunction()

# A 24-bit bitmap of a PNG, transparency made magenta.
function(mosaikon_windows_bitmap out png)
  add_custom_command(OUTPUT ${out}
    COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/cmake/png-to-bmp.py ${out} ${png}
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/png-to-bmp.py ${png} VERBATIM)
endfunction()

# The manual's pages (help/pages) lie in this folder beside Mosaikon.exe, in
# the release and in the build tree, for the default browser to show.
set(MOSAIKON_MANUAL_FOLDER manual)
