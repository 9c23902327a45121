include(GoogleTest)

# quillon_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest executable, registered test by test with CTest.
function(quillon_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# quillon_require_file(path)
# A file that the build reads only when it runs (a script run with cmake -P):
# its absence fails the configure, naming it, instead of a later build step.
function(quillon_require_file path)
  if(NOT EXISTS "${path}")
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${path}")
    message(FATAL_ERROR "Missing part of the build: ${rel}")
  endif()
endfunction()
