# What every test program is built with. A test file is mostly calls into the layers and
# checks of their answers: compiled without optimisation it builds in about half the time,
# while the layers it tests keep the build's own flags. The sanitizers check it all the
# same, unoptimised code included.
function(vorn_test_build_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
endfunction()
