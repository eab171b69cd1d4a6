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
