# The README's check; HACKING.md ("The README's rules") has the notation and
# the phases. readme-check.cpp, host code, reads README.md as GitHub does and
# writes as C++ its rules, its warning claims' calls and the calls it says do
# not compile (build steps); readme-rules.cpp, built with every library at
# hand, runs the rules; each compiler builds the claims, and each library the
# calls that do not compile; Readme.Check runs each library's program and
# reports. A README edit rebuilds; it never reconfigures.

set(rules_dir ${CMAKE_CURRENT_BINARY_DIR}/readme-rules)
set(readme ${PROJECT_SOURCE_DIR}/README.md)
set(check_source ${CMAKE_CURRENT_LIST_DIR}/readme-check.cpp)
if(CMAKE_CROSSCOMPILING) # host code, so the host's compiler builds it
  find_program(SLICE_APPEND_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  set(checker ${CMAKE_CURRENT_BINARY_DIR}/slice_append_readme_check)
  set(checker_file ${checker})
  add_custom_command(OUTPUT ${checker}
    COMMAND ${SLICE_APPEND_HOST_CXX} -std=c++17 -O2 -pthread -o ${checker} ${check_source}
    DEPENDS ${check_source} VERBATIM)
else()
  find_package(Threads REQUIRED)
  set(checker slice_append_readme_check) # the target, which a command names by its file
  set(checker_file $<TARGET_FILE:${checker}>)
  add_executable(${checker} ${check_source})
  set_target_properties(${checker} PROPERTIES
    CXX_STANDARD 17 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
  target_link_libraries(${checker} PRIVATE slice_append_options Threads::Threads)
  if(NOT MSVC) # -O1 builds it in two thirds of -O3's time, first in the test command's way
    target_compile_options(${checker} PRIVATE -O1)
  endif()
endif()

# The rules as C++, rewritten only when they change. Until the first build
# an empty page stands in, so that the compile database works before it.
set(inc ${rules_dir}/readme_rules.inc)
if(NOT EXISTS ${inc})
  file(WRITE ${inc} "const char kPage[] = \"\";\nvoid Fresh(std::string&, std::string&) {}\n"
    "const Row kRows[] = {{0, 0, 0, 0, {}}};\nconst Block kBlocks[] = {{0, 0, 0, {{kNone, 0, 0}}}};\n")
endif()
set(claims ${rules_dir}/claims.cpp)
set(refusals ${rules_dir}/refusals.cpp)
foreach(what IN ITEMS rules claims refusals) # one output each, which Make leaves alone
  set(out ${inc})
  if(what STREQUAL "claims")
    set(out ${claims})
  elseif(what STREQUAL "refusals")
    set(out ${refusals})
  endif()
  add_custom_command(OUTPUT ${out} COMMAND ${checker} read ${what} ${readme} ${out}
    DEPENDS ${readme} ${checker} VERBATIM)
endforeach()
# One target writes them, which those that build from them wait for, so that
# no two of them write the files at once.
add_custom_target(slice_append_readme_sources DEPENDS ${inc} ${claims} ${refusals})

set(newest 98)
foreach(std IN ITEMS 11 14 17 20 23)
  if(cxx_std_${std} IN_LIST CMAKE_CXX_COMPILE_FEATURES)
    set(newest ${std})
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/readme-libraries.cmake)
message(STATUS "slice_append: the README's check runs on ${readme_found}")
if(readme_skipped)
  message(STATUS "slice_append: and skips ${readme_skipped}")
endif()
file(WRITE ${rules_dir}/libraries.txt "") # for CI: the libraries found, one a line
foreach(lib IN LISTS readme_libraries)
  file(APPEND ${rules_dir}/libraries.txt "${readme_${lib}_label}\n")
endforeach()

# The rules against this build's own library, built as the program is: under
# the newest standard the compiler has, and under C++98; at -O0 and with no
# warnings, which are the claims' business. The headers that no README edit
# changes are precompiled, but for a compile database, which tools read
# before any build.
set(quiet "")
if(NOT MSVC)
  set(quiet -O0 -w)
endif()
set(headers cstddef cstdio cstdlib exception iostream limits memory new sstream stdexcept string)
list(TRANSFORM headers REPLACE "(.+)" "<\\1>" OUTPUT_VARIABLE bracketed)
set(runs "")
foreach(std IN ITEMS ${newest} 98)
  set(target slice_append_readme_rules_cxx${std})
  add_executable(${target} readme-rules.cpp)
  add_dependencies(${target} slice_append_readme_sources)
  target_include_directories(${target} PRIVATE ${rules_dir})
  target_link_libraries(${target} PRIVATE slice_append_options)
  target_compile_options(${target} PRIVATE ${quiet})
  if(NOT CMAKE_EXPORT_COMPILE_COMMANDS)
    target_precompile_headers(${target} PRIVATE ${bracketed})
  endif()
  set_target_properties(${target} PROPERTIES CXX_STANDARD ${std} CXX_STANDARD_REQUIRED ON
    CXX_EXTENSIONS OFF COMPILE_WARNING_AS_ERROR OFF)
  if(std EQUAL 98) # clang-tidy reads the file once
    set_target_properties(${target} PROPERTIES CXX_CLANG_TIDY "")
  endif()
  list(APPEND runs run ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${target}>)
endforeach()
# Where valgrind can run them, the newest standard's runs under it too: a call
# that reads memory it should not fails as undefined behaviour.
find_program(VALGRIND valgrind)
if(VALGRIND AND NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  list(APPEND runs "run valgrind" ${VALGRIND} -q --log-fd=1
    $<TARGET_FILE:slice_append_readme_rules_cxx${newest}>)
endif()
set(outputs "")

# Each call that some library is said not to compile, built by each library
# under each standard its rules run as: readme-check reads the errors, and
# fails the step on one that is of no call (a broken header, say). It builds
# again after that library's precompiled headers, as these builds, which
# fail, write no dependencies.
function(slice_append_refusals name label headers cxx)
  set(out ${rules_dir}/refusals-${name}.txt)
  string(REPLACE " " ";" label "${label}") # libc++;14
  add_custom_command(OUTPUT ${out}
    COMMAND ${checker} refusals ${refusals} ${out} ${label} -- ${cxx} ${ARGN}
    DEPENDS ${refusals} ${checker} ${headers} VERBATIM)
  set(outputs ${outputs} ${out} PARENT_SCOPE)
  set(runs ${runs} "refusals ${out}" PARENT_SCOPE)
endfunction()
foreach(lib IN LISTS readme_libraries)
  if(readme_${lib}_cxx STREQUAL CMAKE_CXX_COMPILER AND readme_${lib}_flags STREQUAL own_flags)
    foreach(std IN ITEMS ${newest} 98)
      slice_append_refusals(own-${std} "${readme_${lib}_label}" "" ${CMAKE_CXX_COMPILER}
        ${own_flags} ${CMAKE_CXX${std}_STANDARD_COMPILE_OPTION})
    endforeach()
  endif()
endforeach()

# Against every other library found: the same, built by its own compiler,
# with those headers precompiled once (GCC reads X.gch and Clang X.pch for
# -include X, where they are there and fit).
set(source ${CMAKE_CURRENT_LIST_DIR}/readme-rules.cpp)
list(TRANSFORM bracketed PREPEND "#include " OUTPUT_VARIABLE lines)
list(JOIN lines "\n" lines)
foreach(lib IN LISTS readme_libraries)
  set(stds ${readme_${lib}_std})
  if(readme_${lib}_cxx98)
    list(APPEND stds -std=c++98)
  endif()
  foreach(std IN LISTS stds)
    if(readme_${lib}_cxx STREQUAL CMAKE_CXX_COMPILER AND readme_${lib}_flags STREQUAL own_flags)
      break() # the build's own
    endif()
    string(SHA1 name "${readme_${lib}_cxx} ${readme_${lib}_flags} ${std}")
    set(program ${rules_dir}/rules-${name})
    set(flags ${readme_${lib}_flags} ${std} -O0 -w)
    set(pch ${rules_dir}/headers-${name}.h)
    file(CONFIGURE OUTPUT ${pch} CONTENT "${lines}\n" @ONLY)
    set(suffix .gch)
    get_filename_component(compiler ${readme_${lib}_cxx} NAME)
    if(compiler MATCHES "clang")
      set(suffix .pch)
    endif()
    add_custom_command(OUTPUT ${pch}${suffix} # again when a header it holds changes
      COMMAND ${readme_${lib}_cxx} ${flags} -x c++-header -MD -MF ${pch}.d -o ${pch}${suffix} ${pch}
      DEPENDS ${pch} ${readme_${lib}_cxx} DEPFILE ${pch}.d VERBATIM)
    add_custom_command(OUTPUT ${program}
      COMMAND ${readme_${lib}_cxx} ${flags} -include ${pch} -I${rules_dir}
        -o ${program} ${source} ${readme_${lib}_link}
      DEPENDS ${source} ${inc} ${pch}${suffix} VERBATIM) # the headers are the PCH's
    list(APPEND outputs ${program})
    list(APPEND runs run ${program})
    slice_append_refusals(${name} "${readme_${lib}_label}" ${pch}${suffix} ${readme_${lib}_cxx}
      ${readme_${lib}_flags} ${std})
  endforeach()
endforeach()

# The warning claims, built by every compiler found with the flags each
# names and those that select the compiler's library; one record a claim.
foreach(comp IN LISTS readme_compilers)
  set(out ${rules_dir}/claims-${comp}.txt)
  string(REPLACE " " ";" label "${readme_${comp}_label}") # GCC;12
  add_custom_command(OUTPUT ${out}
    COMMAND ${checker} claims ${claims} ${out} ${label} --
      ${readme_${comp}_cxx} ${readme_${comp}_flags} ${readme_${comp}_std} -MD -MF ${out}.d -MT ${out}
    DEPENDS ${claims} ${checker} ${readme_${comp}_cxx} DEPFILE ${out}.d
    VERBATIM)
  list(APPEND outputs ${out})
  list(APPEND runs "claims ${out}")
endforeach()
add_custom_target(slice_append_readme DEPENDS ${outputs})
add_dependencies(slice_append_readme slice_append_readme_sources
  slice_append_readme_rules_cxx${newest} slice_append_readme_rules_cxx98)

# `ctest -R Readme` is the quick check of an edited README: Readme.Build
# builds what it feeds, at once on every core; Readme.Check runs each
# library's program (through the emulator in a cross build), each call that
# ends, crashes or hangs it named and the rest run again, and passes only if
# every item holds on every run.
# A build of a target on as many cores as the machine running the test has,
# or CMAKE_BUILD_PARALLEL_LEVEL says: TARGET appended.
set(build_on_every_core sh -c [[exec "$0" --build "$1" --config "$2" --target "$3" \
  --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(getconf _NPROCESSORS_ONLN)}"]]
  ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} $<CONFIG>)
add_test(NAME Readme.Build COMMAND ${build_on_every_core} slice_append_readme)
set_tests_properties(Readme.Build PROPERTIES FIXTURES_SETUP readme RESOURCE_LOCK build TIMEOUT 600)
if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
  set(quiet 10) # seconds a run may go without a record
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(quiet 60)
  endif()
  list(JOIN runs "\n" runs)
  file(GENERATE OUTPUT ${rules_dir}/runs-$<CONFIG>.txt CONTENT "quiet ${quiet}\n${runs}\n")
  add_test(NAME Readme.Check COMMAND ${checker} check ${readme} ${rules_dir}/runs-$<CONFIG>.txt)
  set_tests_properties(Readme.Check PROPERTIES TIMEOUT 300 ${slice_append_launch_properties})
  set_property(TEST Readme.Check APPEND PROPERTY FIXTURES_REQUIRED readme)
endif()

# GitHub's parser (cmark-gfm) and the check see the same headings, and the
# same list items and code blocks in the checked sections.
find_program(CMARK_GFM cmark-gfm)
if(CMARK_GFM)
  add_test(NAME Readme.Referee COMMAND sh -c [["$0" -e table --to xml --sourcepos "$1" | "$2" referee "$1"]]
    ${CMARK_GFM} ${readme} ${checker_file})
  set_tests_properties(Readme.Referee PROPERTIES FIXTURES_REQUIRED readme)
else()
  add_test(NAME Readme.Referee COMMAND ${CMAKE_COMMAND} -E echo
    "skipped: cmark-gfm, GitHub's parser, is not here to read README.md as GitHub does")
  set_tests_properties(Readme.Referee PROPERTIES SKIP_REGULAR_EXPRESSION "skipped")
endif()

# The C++ the README shows first is src/main.cpp's, line for line.
add_test(NAME Readme.ShowsTheCode
  COMMAND ${CMAKE_COMMAND} -DREADME=${readme}
    -DSOURCE=${PROJECT_SOURCE_DIR}/src/main.cpp -P ${CMAKE_CURRENT_LIST_DIR}/readme-code.cmake)
