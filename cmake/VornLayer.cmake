# A layer's library is every .cpp file of its folder (subfolders included), so that a
# new source file needs no edit here.
function(vorn_add_layer name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} ${sources})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()
