# cmake -DFOLDER=<src/folder> -DVISIBLE=<a,b,...> -DSTAMP=<file> -P include_check.cmake
#
# Fails when a file of FOLDER has a quoted #include that holds ".." or whose first folder is not
# one of VISIBLE: the include that points up or sideways, past what the folder's include path
# allows. Touches STAMP when every file passes.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" visible "${VISIBLE}")
file(GLOB files ${FOLDER}/*.h ${FOLDER}/*.cpp)
set(failures "")
foreach(file IN LISTS files)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" name "${line}")
    string(FIND "${name}" ".." parent)
    string(REGEX MATCH "^[^/]+/" first "${name}")
    string(REGEX REPLACE "/$" "" first "${first}")
    if(NOT parent EQUAL -1)
      string(APPEND failures "\n  ${file}: #include \"${name}\" holds \"..\"")
    elseif(first STREQUAL "" OR NOT first IN_LIST visible)
      string(APPEND failures
             "\n  ${file}: #include \"${name}\" names no folder this one may use (${VISIBLE})")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "An include points up or sideways:${failures}")
endif()
file(TOUCH ${STAMP})
