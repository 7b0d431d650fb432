# The tool's layers, lowest first: io <- table <- rom <- driver. A layer uses only itself and the
# layers below it, and the build enforces both halves of that:
#
# - includes: each layer's library sees an include folder (build/layers/<layer>/) that holds only
#   its own folder of src/ and those of the layers below, as links; an #include that points up
#   the stack names a file that is not there, and the compile fails;
# - calls: layer_check_<layer> links the whole of the layer's library with the layers below it
#   alone, so a function of a higher layer called from it (declared by hand, without its header)
#   is an undefined reference, and the link fails.
set(QUORIN_LAYERS io table rom driver)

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
endforeach()

# Gives target, the library of layer, its include folder.
function(quorin_layer target layer)
  target_include_directories(${target} PUBLIC ${QUORIN_LAYER_ROOT_${layer}})
  # The web build compiles the same libraries, which the native builds check; its linker has no
  # whole-archive link.
  if(NOT EMSCRIPTEN)
    add_executable(layer_check_${layer} ${PROJECT_SOURCE_DIR}/tools/layer_check.cpp)
    target_link_libraries(layer_check_${layer} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  endif()
endfunction()
