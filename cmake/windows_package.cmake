# The release archive for Windows users (cmake --workflow --preset windows-package): one folder
# holding quorin-dump.exe, quorin-table-check.exe, dump-rom.exe (drop a ROM on it to dump it), the
# web page quorin-dump.html, QUICKSTART.txt (CR LF, for Notepad), the README, the example tables
# under examples\table\ (a start for the user's own table\) and an empty text\ for the scripts, so
# that the folder can be worked in.
#
# The archive always holds the web page, which is built with emscripten: the windows-package preset
# (QUORIN_WINDOWS_ARCHIVE) builds it as the web preset does, in web-page/ of this build, unless
# QUORIN_WEB_PAGE names a page built already. The windows preset alone (its tests, the .exe files)
# needs no emscripten, and makes no archive.
option(QUORIN_WINDOWS_ARCHIVE "Make the Windows archive (cpack), web page included" OFF)
set(QUORIN_WEB_PAGE "" CACHE FILEPATH
    "A built web page for the Windows archive, such as build/web/quorin-dump.html (empty: build it)")

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quorin-dump)
set(CPACK_PACKAGE_FILE_NAME quorin-dump-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)

if(NOT QUORIN_WINDOWS_ARCHIVE)
  install(CODE "message(FATAL_ERROR \"The Windows archive, which holds the web page, is made by \"
                                    \"cmake --workflow --preset windows-package.\")")
  return()
endif()

if(QUORIN_WEB_PAGE)
  if(NOT EXISTS ${QUORIN_WEB_PAGE})
    message(FATAL_ERROR "QUORIN_WEB_PAGE names ${QUORIN_WEB_PAGE}, which does not exist: build it "
                        "first (cmake --workflow --preset web), or leave QUORIN_WEB_PAGE empty "
                        "to have this build make it.")
  endif()
  set(page ${QUORIN_WEB_PAGE})
else()
  # The page's build: the web preset's configuration (cmake/emscripten.cmake, Release), without its
  # tests. The toolchain file takes emscripten from Debian's package, at this path.
  if(NOT EXISTS /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
    message(FATAL_ERROR "The Windows archive holds the web page quorin-dump.html, which needs "
                        "emscripten: run ./quickstart install web, or pass "
                        "-DQUORIN_WEB_PAGE=<path of a built page>.")
  endif()
  include(ExternalProject)
  set(page_build ${CMAKE_BINARY_DIR}/web-page)
  set(page ${page_build}/quorin-dump.html)
  ExternalProject_Add(web_page
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${page_build}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/emscripten.cmake
               -DCMAKE_BUILD_TYPE=Release -DQUORIN_TESTS=OFF
               -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target quorin_page
    BUILD_BYPRODUCTS ${page}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_CONFIGURE ON
    USES_TERMINAL_BUILD ON)
endif()

install(TARGETS quorin-dump quorin-table-check dump-rom RUNTIME DESTINATION .)
install(FILES ${page} DESTINATION . RENAME quorin-dump.html)
install(FILES ${QUORIN_WINDOWS_GUIDE} ${QUORIN_WINDOWS_CHANGELOG}
              ${PROJECT_SOURCE_DIR}/packaging/windows/QUICKSTART.txt
        DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/examples/table/table_dump.txt
              ${PROJECT_SOURCE_DIR}/examples/table/table_intro.txt
        DESTINATION examples/table)
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/text\")")
