# Clean builds compile each target's sources a batch at a time, one file that includes
# several .cpp files: the headers most of them share (Qt's widgets about 100,000 lines,
# GoogleTest, the standard library) are parsed once per batch, and the inline functions of
# those headers compiled and instrumented once per batch instead of once per source.
#
# A batch is one translation unit, so its sources share one anonymous namespace. A source
# whose helpers could meet a neighbour's of the same name keeps them in a namespace of its
# own inside the anonymous one, "namespace { namespace VORN_UNITY_ID {", and names them
# from outside it as VORN_UNITY_ID::helper. VORN_UNITY_ID is a name unique to the source
# in a batch, and the same plain name wherever a source compiles alone
# (VORN_UNITY_BUILD=OFF). Batched sources define no macro and no using-directive at file
# scope: either would reach the sources after them in the batch.
option(VORN_UNITY_BUILD "Compile the sources of each target in batches" ON)
set(VORN_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a unity build")

function(vorn_unity_build target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${VORN_UNITY_BUILD}
                                             UNITY_BUILD_BATCH_SIZE ${VORN_UNITY_BATCH_SIZE}
                                             UNITY_BUILD_UNIQUE_ID VORN_UNITY_ID)
  # The batch file defines it again before each source.
  target_compile_definitions(${target} PRIVATE VORN_UNITY_ID=this_source)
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
