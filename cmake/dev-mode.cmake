# Developer mode: the benchmark, and the tests and checks under tests/.
# HACKING.md lists them.
add_subdirectory(bench)

option(BUILD_TESTING "Build the tests" ON)
if(BUILD_TESTING)
  enable_testing()
  add_subdirectory(tests)
endif()
