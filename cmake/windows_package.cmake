# The release archive for Windows users (cmake --workflow --preset windows-package): one folder
# holding quorin-dump.exe, quorin-table-check.exe, dump-rom.exe (drop a ROM on it to dump it),
# QUICKSTART.txt (CR LF, for Notepad), the README, the example tables under examples\table\ (a
# start for the user's own table\) and an empty text\ for the scripts, so that the folder can be
# worked in.
install(TARGETS quorin-dump quorin-table-check dump-rom RUNTIME DESTINATION .)
install(FILES ${QUORIN_WINDOWS_GUIDE} ${QUORIN_WINDOWS_CHANGELOG}
              ${PROJECT_SOURCE_DIR}/packaging/windows/QUICKSTART.txt
        DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/examples/table/table_dump.txt
              ${PROJECT_SOURCE_DIR}/examples/table/table_intro.txt
        DESTINATION examples/table)
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/text\")")

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quorin-dump)
set(CPACK_PACKAGE_FILE_NAME quorin-dump-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
