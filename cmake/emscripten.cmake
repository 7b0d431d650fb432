# The toolchain of the web preset: Debian's emscripten package, whose Platform file sets the
# compilers (emcc, em++) and the ".js" suffix of what is linked.
#
# emcc's link step runs parts of itself under node and needs the JavaScript modules Debian keeps in
# /usr/share/nodejs; a node that is not Debian's own does not look there. So every link is run with
# NODE_PATH pointing at them, which changes nothing for Debian's node.
set(QUORIN_EMSCRIPTEN_PLATFORM /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(QUORIN_NODE_MODULES /usr/share/nodejs)
if(NOT EXISTS ${QUORIN_EMSCRIPTEN_PLATFORM})
  message(FATAL_ERROR "No emscripten at ${QUORIN_EMSCRIPTEN_PLATFORM}: install Debian's "
                      "emscripten package (./quickstart install web).")
endif()
include(${QUORIN_EMSCRIPTEN_PLATFORM})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${QUORIN_NODE_MODULES})
