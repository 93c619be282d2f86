# Clean builds compile each target's sources a batch at a time, one file that includes
# several .cpp files: the headers most of them share (Qt's widgets about 100,000 lines,
# GoogleTest, the standard library) are parsed once per batch, and the inline functions of
# those headers compiled and instrumented once per batch instead of once per source.
# Sources still compile on their own when VORN_UNITY_BUILD is OFF, and a source whose
# helper shares a name with a helper of another source of its target is listed with
# vorn_compile_alone() in the folder's CMakeLists.txt.
option(VORN_UNITY_BUILD "Compile the sources of each target in batches" ON)
set(VORN_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a unity build")

function(vorn_unity_build target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${VORN_UNITY_BUILD}
                                             UNITY_BUILD_BATCH_SIZE ${VORN_UNITY_BATCH_SIZE})
endfunction()

# vorn_compile_alone(<source>...): sources of the current folder that a batch leaves out,
# because a name of their anonymous namespace is also defined by a neighbour.
function(vorn_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# A layer's library is every .cpp file of its folder (subfolders included), so that a
# new source file needs no edit here.
function(vorn_add_layer name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} ${sources})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
  vorn_unity_build(${name})
endfunction()
