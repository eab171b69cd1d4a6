# The browser entries when installed: the host beside Mosaikon (it starts
# Mosaikon from its own folder), and the extension unpacked the way Debian's
# webext-* packages lay theirs out: the files in share/webext/mosaikon, linked
# from the folders the browsers load system-wide extensions from. Debian's
# chromium loads every folder in share/chromium/extensions; Firefox looks in
# share/mozilla/extensions/<Firefox's application ID>/<extension ID> (an
# unsigned extension there runs only where signatures are not required, as
# Firefox ESR allows). The host manifests are per user, written by the
# settings sheet.
if(MOSAIKON_CORE_ONLY OR WIN32)
  return()
endif()

set(MOSAIKON_WEBEXT_DIR ${CMAKE_INSTALL_DATADIR}/webext/mosaikon)
set(MOSAIKON_FIREFOX_APP_ID "{ec8030f7-c20a-464f-9b0e-13a3a9e97384}")
file(READ "${CMAKE_SOURCE_DIR}/browser/extension/manifest.json" MOSAIKON_EXTENSION_MANIFEST)
string(JSON MOSAIKON_FIREFOX_EXTENSION_ID GET "${MOSAIKON_EXTENSION_MANIFEST}" browser_specific_settings gecko id)

install(TARGETS mosaikon-browser-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT desktop)
install(FILES
  ${CMAKE_SOURCE_DIR}/browser/extension/manifest.json
  ${CMAKE_SOURCE_DIR}/browser/extension/background.js
  DESTINATION ${MOSAIKON_WEBEXT_DIR} COMPONENT desktop)

# Relative links, so the tree works wherever DESTDIR puts it.
install(CODE "
  set(share \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
  file(MAKE_DIRECTORY \"\${share}/chromium/extensions\")
  file(CREATE_LINK \"../../webext/mosaikon\" \"\${share}/chromium/extensions/mosaikon\" SYMBOLIC)
  file(MAKE_DIRECTORY \"\${share}/mozilla/extensions/${MOSAIKON_FIREFOX_APP_ID}\")
  file(CREATE_LINK \"../../../webext/mosaikon\"
       \"\${share}/mozilla/extensions/${MOSAIKON_FIREFOX_APP_ID}/${MOSAIKON_FIREFOX_EXTENSION_ID}\" SYMBOLIC)
" COMPONENT desktop)
