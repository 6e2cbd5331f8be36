# The behaviour cases: runner.cpp, host code, runs the program as each row
# of its table says (through the emulator, if any) and checks the exit
# status or signal and both streams; one test per row. Sets
# slice_append_launch_properties: what a test run through the emulator needs.
set(slice_append_launch_properties)

# Cases that cannot run are a test that fails and says why, so that ctest
# never reports success without them.
function(slice_append_no_cases name why)
  message(WARNING "${why}")
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "${why}")
  set_tests_properties(${name} PROPERTIES WILL_FAIL ON)
endfunction()
if(NOT CMAKE_HOST_UNIX)
  slice_append_no_cases(Tests.NeedPosix "The behaviour cases run the program with fork \
and exec, so they need a POSIX host. Configure with -DBUILD_TESTING=OFF here.")
  return()
elseif(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  slice_append_no_cases(Tests.NeedAnEmulator "The tests of a cross build run the program \
through CMAKE_CROSSCOMPILING_EMULATOR, and the toolchain file sets none. Set it \
(qemu-user, or wine for Windows), or configure with -DBUILD_TESTING=OFF.")
  return()
endif()

set(runner_source ${CMAKE_CURRENT_LIST_DIR}/runner.cpp)
if(CMAKE_CROSSCOMPILING)
  # Host code, so the host's compiler builds it.
  find_program(SLICE_APPEND_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  set(runner ${CMAKE_CURRENT_BINARY_DIR}/slice_append_cases)
  add_custom_command(OUTPUT ${runner}
    COMMAND ${SLICE_APPEND_HOST_CXX} -std=c++17 -O2 -o ${runner} ${runner_source}
    DEPENDS ${runner_source} VERBATIM)
  add_custom_target(slice_append_host_cases ALL DEPENDS ${runner})
else()
  add_executable(slice_append_cases ${runner_source})
  set_target_properties(slice_append_cases PROPERTIES
    CXX_STANDARD 17 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
  target_link_libraries(slice_append_cases PRIVATE slice_append_options)
  set(runner $<TARGET_FILE:slice_append_cases>)
endif()

# The runner starts the emulator with execve, which does not search PATH.
set(launcher ${CMAKE_CROSSCOMPILING_EMULATOR})
if(launcher)
  list(POP_FRONT launcher emulator)
  find_program(SLICE_APPEND_EMULATOR NAMES ${emulator} REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  list(PREPEND launcher ${SLICE_APPEND_EMULATOR})
endif()

# Wine runs in a prefix of this build's own, made once before the first run
# (which takes a while and writes notes on stderr) and removed at the end.
# LC_ALL: in the C locale Wine cannot open a program whose path is not
# ASCII, as a build folder's may be; env(1) sets it over a case's own, which
# may name no locale or one this machine does not have.
if(WIN32)
  set(prefix ${CMAKE_CURRENT_BINARY_DIR}/wine-prefix)
  set(launcher_env WINEPREFIX=${prefix} WINEDEBUG=-all LC_ALL=C.UTF-8)
  get_filename_component(wine_dir ${SLICE_APPEND_EMULATOR} DIRECTORY)
  find_program(SLICE_APPEND_WINESERVER NAMES wineserver HINTS ${wine_dir} REQUIRED)
  find_program(SLICE_APPEND_ENV NAMES env REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  # One wineserver serves the whole run, kept (-p) until Wine.StopServer.
  # Left to itself, it shuts Wine's services down whenever no program runs,
  # and a program that starts as they shut down can die with exit status 1
  # before it writes a byte. The server and the services outlive this test,
  # so their output goes to a log (shown on a failure), not to a pipe that
  # ctest would wait on. A server left by an interrupted run is stopped first.
  add_test(NAME Wine.MakePrefix
    COMMAND ${CMAKE_COMMAND} -E env ${launcher_env} sh -c [[
      prefix=$0 server=$1; shift 2
      "$server" -k 2>/dev/null
      rm -rf "$prefix" && mkdir -p "$prefix" &&
        "$server" -p </dev/null >"$prefix.log" 2>&1 &&
        "$@" wineboot -i </dev/null >>"$prefix.log" 2>&1 || { cat "$prefix.log"; exit 1; }]]
      ${prefix} ${SLICE_APPEND_WINESERVER} ${launcher})
  add_test(NAME Wine.StopServer
    COMMAND ${CMAKE_COMMAND} -E env ${launcher_env} sh -c [["$1" -k; rm -rf "$0" "$0.log"]]
      ${prefix} ${SLICE_APPEND_WINESERVER})
  set_tests_properties(Wine.MakePrefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  set_tests_properties(Wine.StopServer PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 120)
  list(JOIN launcher_env "\\;" environment)
  set(slice_append_launch_properties FIXTURES_REQUIRED wine ENVIRONMENT "${environment}")
  list(PREPEND launcher ${SLICE_APPEND_ENV} ${launcher_env})
  set(runner_windows --windows)
endif()

# One test per row of the runner's table, by the names in its source.
file(READ ${runner_source} source)
# Any name a row starts with, so that none is left out unseen.
string(REGEX MATCHALL "\n    {\"[^\"]+\"" rows "${source}")
string(REGEX REPLACE "\n    {\"([^\"]+)\"" "\\1" rows "${rows}")
if(NOT rows)
  slice_append_no_cases(Tests.NoCases "No row of kCases found in ${runner_source}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${runner_source})
foreach(name IN LISTS rows)
  add_test(NAME ${name}
    COMMAND ${runner} ${runner_windows} ${name} ${launcher} $<TARGET_FILE:slice_append>)
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 120 SKIP_RETURN_CODE 77 ${slice_append_launch_properties})
endforeach()
