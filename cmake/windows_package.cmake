# The release archive for Windows users (cmake --workflow --preset windows-package): one folder
# holding quorin-dump.exe, quorin-table-check.exe, dump-rom.exe (drop a ROM on it to dump it),
# QUICKSTART.txt (CR LF, for Notepad), the README, the example tables under examples\table\ (a
# start for the user's own table\) and an empty text\ for the scripts, so that the folder can be
# worked in; and the web page when it is given (below).
install(TARGETS quorin-dump quorin-table-check dump-rom RUNTIME DESTINATION .)
install(FILES ${QUORIN_WINDOWS_GUIDE} ${QUORIN_WINDOWS_CHANGELOG}
              ${PROJECT_SOURCE_DIR}/packaging/windows/QUICKSTART.txt
        DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/examples/table/table_dump.txt
              ${PROJECT_SOURCE_DIR}/examples/table/table_intro.txt
        DESTINATION examples/table)
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/text\")")

# The web page, quorin-dump.html, is built by the web preset with emscripten, not by this build:
# QUORIN_WEB_PAGE names the page to put beside the programs (.ci/run passes build/web's).
set(QUORIN_WEB_PAGE "" CACHE FILEPATH
    "The web page to put into the Windows archive, such as build/web/quorin-dump.html (empty: none)")
if(QUORIN_WEB_PAGE)
  if(NOT EXISTS ${QUORIN_WEB_PAGE})
    message(FATAL_ERROR "QUORIN_WEB_PAGE names ${QUORIN_WEB_PAGE}, which does not exist: build it "
                        "first (cmake --workflow --preset web).")
  endif()
  install(FILES ${QUORIN_WEB_PAGE} DESTINATION . RENAME quorin-dump.html)
else()
  message(STATUS "The Windows archive is made without the web page: build it with the web preset "
                 "and configure with -DQUORIN_WEB_PAGE=<path of quorin-dump.html> to add it.")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quorin-dump)
set(CPACK_PACKAGE_FILE_NAME quorin-dump-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
