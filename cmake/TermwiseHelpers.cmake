set(TERMWISE_TEST_COMPILE_OPTIONS "" CACHE STRING
    "Extra compile options for the test programs only (./test.sh builds them with -O0 and without UBSan's checks, which the code under test keeps: their many assertion macros take most of the compile time, their run time is small)")

# termwise_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# Declares one GoogleTest program and registers its tests with CTest. Every test gets a fresh device
# root from the test main, so no test touches the user's data.
function(termwise_test name)
  if(NOT TERMWISE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} TermwiseTestMain GTest::gtest GTest::gmock)
  if(TERMWISE_TEST_COMPILE_OPTIONS)
    target_compile_options(${name} PRIVATE ${TERMWISE_TEST_COMPILE_OPTIONS})
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/TermwiseFuzz.cmake)
