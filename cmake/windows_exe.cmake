# What makes the three programs proper Windows executables: each calls quorin_windows_exe beside
# its add_executable.
#
# Unicode command line: each is linked with -municode, so that its entry point is wmain and
# it gets its arguments as UTF-16, which holds any file name; the driver takes them on as UTF-8
# and opens files by their UTF-16 names.
#
# Version information: each .exe carries a version resource, compiled by the resource compiler
# (windres) from cmake/version.rc.in with the project's version, so that the file's properties
# in Windows show what it is.
enable_language(RC)

# Gives target the Unicode entry point and a version resource with the given description.
function(quorin_windows_exe target description)
  if(MINGW)
    target_link_options(${target} PRIVATE -municode)
  endif()
  set(QUORIN_RC_NAME ${target})
  set(QUORIN_RC_DESCRIPTION "${description}")
  set(QUORIN_RC_PRODUCT quorin-dump)
  set(rc_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc_file} @ONLY)
  target_sources(${target} PRIVATE ${rc_file})
endfunction()
