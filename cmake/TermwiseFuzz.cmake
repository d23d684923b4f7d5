# termwise_fuzz_target(NAME SOURCES a.cpp LIBS lib1)
# Declares one libFuzzer program (clang, TERMWISE_FUZZ=ON). The fuzz build (scripts/fuzz.sh,
# scripts/fuzz-smoke.sh) compiles everything with -fsanitize=fuzzer-no-link,address; only the fuzz
# programs link the fuzzer's main. Every target joins `termwise_fuzzers`, which the scripts build and
# run, so adding a fuzz target is this one call.
# Without TERMWISE_FUZZ, a test build links the same sources with a replay main instead (the CTest test
# <name>Replay): the target's seeds, cut and changed deterministically, run under the sanitizers, which
# keeps every target compiling and its seeds passing in ./test.sh without clang.
function(termwise_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TERMWISE_FUZZ)
    if(TERMWISE_TESTS)
      add_executable(${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/platform/core/testing/FuzzReplay.cpp)
      target_link_libraries(${name} PRIVATE ${F_LIBS})
      add_test(NAME ${name}Replay COMMAND ${name})
    endif()
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
  if(NOT TARGET termwise_fuzzers)
    add_custom_target(termwise_fuzzers)
  endif()
  add_dependencies(termwise_fuzzers ${name})
endfunction()
