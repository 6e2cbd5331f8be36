# Developer mode: the benchmark, and every check that ctest runs on this
# build. HACKING.md lists them.
add_subdirectory(bench)

option(BUILD_TESTING "Build the tests" ON)
if(NOT BUILD_TESTING)
  return()
endif()
enable_testing()

# The README's table of the rules of append, as a program built and linked
# like the program itself, so that it checks this build's standard library.
include(cmake/readme-rules.cmake)
set(rules_dir ${PROJECT_BINARY_DIR}/readme-rules)
slice_append_read_rules(${PROJECT_SOURCE_DIR}/README.md ${rules_dir}/readme_rules.inc)
add_executable(slice_append_rules tests/rules.cpp)
target_include_directories(slice_append_rules PRIVATE ${rules_dir})
target_compile_features(slice_append_rules PRIVATE cxx_std_98)
target_compile_options(slice_append_rules PRIVATE
  $<TARGET_PROPERTY:slice_append,COMPILE_OPTIONS>)
slice_append_link(slice_append_rules)

# Both compile warning-free under every standard a learner may use.
foreach(std IN ITEMS 98 11 14 17 20 23)
  add_library(slice_append_cxx${std} OBJECT src/main.cpp tests/rules.cpp)
  set_target_properties(slice_append_cxx${std} PROPERTIES
    CXX_STANDARD ${std} CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
  target_include_directories(slice_append_cxx${std} PRIVATE ${rules_dir})
  target_compile_options(slice_append_cxx${std} PRIVATE
    $<TARGET_PROPERTY:slice_append,COMPILE_OPTIONS> $<IF:$<BOOL:${MSVC}>,/WX,-Werror>)
endforeach()

# The link asked for is the one built.
if(slice_append_link_kind STREQUAL "static-pie")
  # No loader, yet DYN.
  add_test(NAME Link.IsStaticPie COMMAND ${CMAKE_READELF} -hlW $<TARGET_FILE:slice_append>)
  set_tests_properties(Link.IsStaticPie PROPERTIES
    PASS_REGULAR_EXPRESSION "Type: +DYN" FAIL_REGULAR_EXPRESSION "INTERP")
elseif(slice_append_link_kind STREQUAL "mingw-static")
  # No libstdc++ or libgcc DLL to ship, and ASLR kept.
  add_test(NAME Link.NeedsOnlySystemDlls COMMAND ${CMAKE_OBJDUMP} -p $<TARGET_FILE:slice_append>)
  set_tests_properties(Link.NeedsOnlySystemDlls PROPERTIES
    PASS_REGULAR_EXPRESSION "DYNAMIC_BASE.*DLL Name: KERNEL32.dll"
    FAIL_REGULAR_EXPRESSION "DLL Name: lib")
endif()

if(slice_append_link_full_relro)
  # Full RELRO: every symbol bound at start, and the GOT then read-only.
  add_test(NAME Link.FullRelro COMMAND ${CMAKE_READELF} -ldW $<TARGET_FILE:slice_append>)
  set_tests_properties(Link.FullRelro PROPERTIES
    PASS_REGULAR_EXPRESSION "GNU_RELRO.*(BIND_NOW|Flags:.* NOW)")
endif()

find_program(CLANG_FORMAT clang-format)
if(CLANG_FORMAT)
  add_test(NAME Sources.MatchClangFormat
    COMMAND ${CLANG_FORMAT} --dry-run -Werror src/main.cpp tests/harness.h
      tests/harness.cpp tests/slice_append_test.cpp tests/rules.cpp bench/floor.cpp
      bench/runs.cpp
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endif()

# The man page as groff reads it, with its warnings on.
find_program(MAN man)
if(MAN AND slice_append_man_page)
  add_test(NAME Man.NoWarnings
    COMMAND sh -c [["$0" --warnings -l "$1" 2>&1 >/dev/null]] ${MAN} ${slice_append_man_page})
  set_tests_properties(Man.NoWarnings PROPERTIES FAIL_REGULAR_EXPRESSION ".")
endif()

# valgrind misreads a static glibc and cannot run a sanitized program.
find_program(VALGRIND valgrind)
if(VALGRIND AND NOT CMAKE_CROSSCOMPILING AND NOT SLICE_APPEND_STATIC
    AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  add_test(NAME Valgrind.NoErrorsOrLeaks
    COMMAND ${VALGRIND} -q --leak-check=full --error-exitcode=99 $<TARGET_FILE:slice_append>)
endif()

# The behaviour suite and the rules run with the launcher, if any.
if(CMAKE_CROSSCOMPILING)
  # GoogleTest and the suite are host code: build them as a project of
  # their own with the host's compiler, pointed at the programs and at the
  # emulator that runs them, and bring its tests into this tree's ctest.
  find_program(SLICE_APPEND_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  include(ExternalProject)
  ExternalProject_Add(slice_append_tests
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tests
    BINARY_DIR ${PROJECT_BINARY_DIR}/tests
    CMAKE_CACHE_ARGS
      -DCMAKE_CXX_COMPILER:FILEPATH=${SLICE_APPEND_HOST_CXX}
      -DCMAKE_BUILD_TYPE:STRING=Debug
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest:BOOL=${CMAKE_DISABLE_FIND_PACKAGE_GTest}
      -DSLICE_APPEND_PROGRAM:FILEPATH=$<TARGET_FILE:slice_append>
      -DSLICE_APPEND_RULES:FILEPATH=$<TARGET_FILE:slice_append_rules>
      -DSLICE_APPEND_LAUNCHER:STRING=${CMAKE_CROSSCOMPILING_EMULATOR}
      -DSLICE_APPEND_WINDOWS:BOOL=${WIN32}
      -Dslice_append_warnings:STRING=${slice_append_warnings}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  set_property(DIRECTORY APPEND PROPERTY
    TEST_INCLUDE_FILES ${PROJECT_BINARY_DIR}/tests/CTestTestfile.cmake)
else()
  add_subdirectory(tests)
endif()
