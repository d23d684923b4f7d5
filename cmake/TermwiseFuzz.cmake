# termwise_fuzz_target(NAME SOURCES a.cpp LIBS lib1)
# Declares one libFuzzer program (clang, TERMWISE_FUZZ=ON). The fuzz build (scripts/fuzz.sh,
# scripts/fuzz-smoke.sh) compiles everything with -fsanitize=fuzzer-no-link,address; only the fuzz
# programs link the fuzzer's main. Every target joins `termwise_fuzzers`, which the scripts build and
# run, so adding a fuzz target is this one call.
function(termwise_fuzz_target name)
  if(NOT TERMWISE_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
  if(NOT TARGET termwise_fuzzers)
    add_custom_target(termwise_fuzzers)
  endif()
  add_dependencies(termwise_fuzzers ${name})
endfunction()
