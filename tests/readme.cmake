# The README's check; HACKING.md ("The README's rules") has the notation and
# the phases. readme-check.cpp, host code, reads README.md as GitHub does and
# writes as C++ its rules and blocks (a unit each), its warning claims' calls
# and the calls it says do not compile (build steps); readme-rules.cpp, linked
# with the units for every library at hand under every standard, runs them;
# each compiler builds the claims, and each library the calls that do not
# compile; Readme.Check runs each program and reports. A README edit
# rebuilds; it never reconfigures.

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

# The rules and blocks as units, one source each, named for what they hold;
# the claims' calls; the calls said not to compile. Each is rewritten only
# when it changes.
set(units ${rules_dir}/units.txt)
set(claims ${rules_dir}/claims.cpp)
set(refusals ${rules_dir}/refusals.cpp)
foreach(what IN ITEMS units claims refusals) # one output each, which Make leaves alone
  add_custom_command(OUTPUT ${${what}} COMMAND ${checker} read ${what} ${readme} ${${what}}
    DEPENDS ${readme} ${checker} VERBATIM)
endforeach()
# One target writes them, which those that build from them wait for, so that
# no two of them write the files at once.
add_custom_target(slice_append_readme_sources DEPENDS ${units} ${claims} ${refusals})

include(${CMAKE_CURRENT_LIST_DIR}/readme-libraries.cmake)
message(STATUS "slice_append: the README's check runs on ${readme_found}")
if(readme_skipped)
  message(STATUS "slice_append: and skips ${readme_skipped}")
endif()
file(WRITE ${rules_dir}/libraries.txt "") # for CI: the libraries found, one a line
foreach(lib IN LISTS readme_libraries)
  file(APPEND ${rules_dir}/libraries.txt "${readme_${lib}_label}\n")
endforeach()

# Each library, under each standard its compiler has, gets a program of the
# rules: readme-rules.cpp, the runner, linked with the units (readme-check
# build), at -O0 and with no warnings, which are the claims' business. The
# build's own library is built with the build's compiler and flags, and if
# it is libstdc++, at its newest standard with its debug mode too, which
# fails a call it catches as undefined behaviour. The
# headers no README edit changes are precompiled for each (GCC reads X.gch
# and Clang X.pch for -include X, where they are there and fit), and built
# again when one of them changes.
set(headers cstddef cstdio cstdlib cstring exception iostream limits memory new sstream
  stdexcept string)
list(TRANSFORM headers REPLACE "(.+)" "#include <\\1>" OUTPUT_VARIABLE lines)
list(APPEND lines "#if __cplusplus >= 201703L" "#include <string_view>" "#endif"
  "#include \"${CMAKE_CURRENT_LIST_DIR}/readme-rules.h\"")
list(JOIN lines "\n" lines)
set(programs "runner ${CMAKE_CURRENT_LIST_DIR}/readme-rules.cpp\n")
set(outputs "")
set(runs "")
set(pchs "")
foreach(lib IN LISTS readme_libraries)
  set(cxx ${readme_${lib}_cxx} ${readme_${lib}_flags})
  set(link ${readme_${lib}_link})
  set(stds "")
  if(readme_${lib}_cxx STREQUAL CMAKE_CXX_COMPILER AND readme_${lib}_flags STREQUAL own_flags)
    separate_arguments(cxx UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
    separate_arguments(link UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS}")
    set(linker_flags ${cxx}) # -Wl,... in CXXFLAGS, which would make a compile link
    list(FILTER linker_flags INCLUDE REGEX "^-Wl,")
    list(FILTER cxx EXCLUDE REGEX "^-Wl,")
    set(cxx ${CMAKE_CXX_COMPILER} ${cxx})
    list(APPEND link ${linker_flags})
    if(SLICE_APPEND_LIBCXX)
      list(APPEND cxx -stdlib=libc++)
    endif()
    if(MINGW) # as the program is: no DLL of the runtime
      list(APPEND link -static)
    endif()
    foreach(std IN ITEMS 98 11 14 17 20 23)
      if(cxx_std_${std} IN_LIST CMAKE_CXX_COMPILE_FEATURES)
        list(APPEND stds ${CMAKE_CXX${std}_STANDARD_COMPILE_OPTION})
        set(own_newest ${CMAKE_CXX${std}_STANDARD_COMPILE_OPTION})
      endif()
    endforeach()
    set(own ${lib})
    if(readme_${lib}_label MATCHES "^libstdc")
      list(APPEND stds debug) # the newest again, with libstdc++'s own checks
    endif()
  else()
    if(readme_${lib}_cxx98)
      list(APPEND stds -std=c++98)
    endif()
    list(APPEND stds -std=c++11 -std=c++14 -std=c++17)
    if(readme_${lib}_std MATCHES "2[0-9ab]$")
      string(REGEX REPLACE "2b$" "20" twenty "${readme_${lib}_std}")
      string(REGEX REPLACE "23$" "20" twenty "${twenty}")
      list(APPEND stds ${twenty})
    endif()
    list(APPEND stds ${readme_${lib}_std})
    list(REMOVE_DUPLICATES stds)
  endif()
  foreach(std IN LISTS stds)
    set(flags ${std} -O0 -w -pipe)
    set(tool "")
    if(std STREQUAL "debug")
      set(std ${own_newest})
      set(flags ${std} -D_GLIBCXX_DEBUG -O0 -w -pipe)
      set(tool " _GLIBCXX_DEBUG")
    endif()
    string(SHA1 name "${cxx} ${flags}")
    string(SUBSTRING ${name} 0 12 name)
    set(dir ${rules_dir}/${name})
    set(program ${dir}/rules${CMAKE_EXECUTABLE_SUFFIX})
    set(pch ${rules_dir}/headers-${name}.h)
    file(CONFIGURE OUTPUT ${pch} CONTENT "${lines}\n" @ONLY)
    set(suffix .gch)
    get_filename_component(compiler ${readme_${lib}_cxx} NAME)
    if(compiler MATCHES "clang")
      set(suffix .pch)
    endif()
    add_custom_command(OUTPUT ${pch}${suffix} # again when a header it holds changes
      COMMAND ${cxx} ${flags} -x c++-header -MD -MF ${pch}.d -o ${pch}${suffix} ${pch}
      DEPENDS ${pch} ${readme_${lib}_cxx} DEPFILE ${pch}.d VERBATIM)
    list(APPEND pchs ${pch}${suffix})
    list(TRANSFORM cxx PREPEND "compiler " OUTPUT_VARIABLE c)
    list(APPEND flags -include ${pch} -I${CMAKE_CURRENT_LIST_DIR})
    list(TRANSFORM flags PREPEND "compile " OUTPUT_VARIABLE f)
    list(TRANSFORM link PREPEND "link " OUTPUT_VARIABLE l)
    string(REGEX REPLACE "^-std=(c|gnu)\\+\\+" "C++" standard "${std}")
    string(JOIN "\n" entry "program ${dir}" "label ${readme_${lib}_label} as ${standard}${tool}"
      "output ${program}" "pch ${pch}${suffix}" ${c} ${f} ${l})
    string(APPEND programs "${entry}\n")
    list(APPEND runs "run${tool}" ${CMAKE_CROSSCOMPILING_EMULATOR} ${program})
    if(tool)
      continue()
    elseif(lib STREQUAL own AND std STREQUAL own_newest)
      set(own_program ${program})
    endif()
    # Each call that some library is said not to compile, built by this one:
    # readme-check reads the errors, and fails the step on one that is of no
    # call (a broken header, say).
    set(out ${rules_dir}/refusals-${name}.txt)
    string(REPLACE " " ";" label "${readme_${lib}_label}") # libc++;14
    add_custom_command(OUTPUT ${out}
      COMMAND ${checker} refusals ${refusals} ${out} ${label} -- ${cxx} ${flags}
      DEPENDS ${refusals} ${checker} ${pch}${suffix} VERBATIM)
    list(APPEND outputs ${out})
    list(APPEND runs "refusals ${out}")
  endforeach()
endforeach()
file(CONFIGURE OUTPUT ${rules_dir}/programs.txt CONTENT "${programs}" @ONLY)
add_custom_command(OUTPUT ${rules_dir}/programs.stamp
  COMMAND ${checker} build ${units} ${rules_dir}/programs.txt ${rules_dir}/programs.stamp
  DEPENDS ${units} ${rules_dir}/programs.txt ${pchs} ${checker}
    ${CMAKE_CURRENT_LIST_DIR}/readme-rules.cpp ${CMAKE_CURRENT_LIST_DIR}/readme-rules.h
  VERBATIM)
list(APPEND outputs ${rules_dir}/programs.stamp)
# Where valgrind can run them, the own library's newest standard's runs under
# it too: a call that reads memory it should not fails as undefined behaviour.
find_program(VALGRIND valgrind)
if(VALGRIND AND own_program AND NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  list(APPEND runs "run valgrind" ${VALGRIND} -q --log-fd=1 ${own_program})
endif()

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
add_dependencies(slice_append_readme slice_append_readme_sources)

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
  file(CONFIGURE OUTPUT ${rules_dir}/runs.txt CONTENT "quiet ${quiet}\n${runs}\n" @ONLY)
  add_test(NAME Readme.Check COMMAND ${checker} check ${readme} ${rules_dir}/runs.txt)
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
