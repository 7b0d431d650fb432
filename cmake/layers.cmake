# The tool's layers, lowest first: io <- table <- rom <- check <- driver, and the front ends on top
# of the driver (drop, web). A folder of src/ uses only itself and the folders below it, and the
# build enforces it three ways:
#
# - include folders: each layer's library sees an include folder (build/layers/<layer>/) that holds
#   only its own folder of src/ and those of the layers below, as links; an #include "<folder>/..."
#   of a folder above it names a file that is not there, and the compile fails;
# - include lines: every quoted #include of every file of a folder must name a visible folder first
#   ("rom/game.h") and hold no "..", so that a path relative to the including file cannot reach
#   above or beside it (cmake/include_check.cmake); the library is not built until they do;
# - calls: layer_check_<layer> links the whole of the layer's library with the layers below it
#   alone, so a function of a higher layer called from it (declared by hand, without its header)
#   is an undefined reference, and the link fails.
set(QUORIN_LAYERS io table rom check driver)

set(quorin_visible "")
foreach(layer IN LISTS QUORIN_LAYERS)
  list(APPEND quorin_visible ${layer})
  set(root ${CMAKE_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${root})
  foreach(visible IN LISTS quorin_visible)
    if(NOT EXISTS ${root}/${visible})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${visible} ${root}/${visible} SYMBOLIC)
    endif()
  endforeach()
  set(QUORIN_LAYER_ROOT_${layer} ${root})
  set(QUORIN_VISIBLE_${layer} ${quorin_visible})
endforeach()

# Checks the include lines of every file of src/<folder> before target is built: each quoted
# #include names one of the folders given first and holds no "..".
function(quorin_include_check target folder)
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.includes-checked)
  list(JOIN ARGN "," visible)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DVISIBLE=${visible}" -DFOLDER=${PROJECT_SOURCE_DIR}/src/${folder}
            -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/include_check.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/include_check.cmake
    COMMENT "Checking the include lines of src/${folder}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

# Gives target, the library of layer, its include folder, the project's warnings and its three
# checks.
function(quorin_layer target layer)
  target_include_directories(${target} PUBLIC ${QUORIN_LAYER_ROOT_${layer}})
  target_link_libraries(${target} PRIVATE quorin_warnings)
  quorin_include_check(${target} ${layer} ${QUORIN_VISIBLE_${layer}})
  # The web build compiles the same libraries, which the native builds check; its linker has no
  # whole-archive link.
  if(NOT EMSCRIPTEN)
    add_executable(layer_check_${layer} ${PROJECT_SOURCE_DIR}/tools/layer_check.cpp)
    target_link_libraries(layer_check_${layer} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>"
                                                       quorin_warnings)
  endif()
endfunction()

# Gives target, a front end in src/<folder> on top of the driver, the include folder src/ (its own
# headers are "<folder>/..."), the project's warnings and the include-line check.
function(quorin_front_end target folder)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE quorin_warnings)
  quorin_include_check(${target} ${folder} ${QUORIN_LAYERS} ${folder})
endfunction()
