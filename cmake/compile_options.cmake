# What the project's own targets are compiled with.
#
# Warnings: quorin_warnings, which each of the project's targets links (the layers' libraries
# through quorin_layer, the programs, the front ends, the tests and the helper programs), so that
# what the build takes from elsewhere (GoogleTest built from its sources) keeps its own. Warnings
# as errors: CMAKE_COMPILE_WARNING_AS_ERROR, ON in the presets test, windows, web and sanitize.
add_library(quorin_warnings INTERFACE)
target_compile_options(quorin_warnings INTERFACE -Wall -Wextra -Wpedantic)

if(EMSCRIPTEN)
  # Zeroing and copying blocks become single WebAssembly instructions, in everything the web build
  # compiles.
  add_compile_options(-mbulk-memory)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/sanitizers.cmake)

# ccache, where present, keeps what was compiled: a rebuild of sources that did not change (a
# header touched and saved unchanged, a branch switched back) runs no compiler.
# The precompiled header of the tests is one ccache takes only with these sloppinesses.
find_program(QUORIN_CCACHE ccache)
if(QUORIN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT EMSCRIPTEN)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${QUORIN_CCACHE})
endif()
