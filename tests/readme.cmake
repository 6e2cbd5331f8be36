# The README's check, in three build steps and a test (HACKING.md, "The
# README's rules", has the notation): readme-check.cpp, host code, reads
# README.md as GitHub does and writes its rules as C++; readme-rules.cpp,
# built with every library at hand, runs them; readme-check builds each
# warning claim with every compiler; Readme.Check runs each library's
# program and reports. A README edit rebuilds; it never reconfigures.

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
foreach(what IN ITEMS rules claims) # one output each, which Make's rules then leave alone
  set(out ${inc})
  if(what STREQUAL "claims")
    set(out ${claims})
  endif()
  add_custom_command(OUTPUT ${out} COMMAND ${checker} read ${what} ${readme} ${out}
    DEPENDS ${readme} ${checker} VERBATIM)
endforeach()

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
  add_executable(${target} readme-rules.cpp ${inc})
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
set(outputs "")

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
    add_custom_command(OUTPUT ${pch}${suffix}
      COMMAND ${readme_${lib}_cxx} ${flags} -x c++-header -o ${pch}${suffix} ${pch}
      DEPENDS ${pch} ${readme_${lib}_cxx} VERBATIM)
    add_custom_command(OUTPUT ${program}
      COMMAND ${readme_${lib}_cxx} ${flags} -include ${pch} -I${rules_dir}
        -o ${program} ${source} ${readme_${lib}_link}
      DEPENDS ${source} ${inc} ${pch}${suffix} VERBATIM)
    list(APPEND outputs ${program})
    list(APPEND runs run ${program})
  endforeach()
endforeach()

# The warning claims, built by every compiler found with the flags each
# names and those that select the compiler's library; one record a claim.
foreach(comp IN LISTS readme_compilers)
  set(out ${rules_dir}/claims-${comp}.txt)
  string(REPLACE " " ";" label "${readme_${comp}_label}") # GCC;12
  add_custom_command(OUTPUT ${out}
    COMMAND ${checker} claims ${claims} ${out} ${label} --
      ${readme_${comp}_cxx} ${readme_${comp}_flags} ${readme_${comp}_std}
    DEPENDS ${claims} ${checker} ${readme_${comp}_cxx}
    VERBATIM)
  list(APPEND outputs ${out})
  list(APPEND runs "claims ${out}")
endforeach()
add_custom_target(slice_append_readme DEPENDS ${outputs})
add_dependencies(slice_append_readme slice_append_readme_rules_cxx${newest}
  slice_append_readme_rules_cxx98)

# `ctest -R Readme` is the quick check of an edited README: Readme.Build
# builds what it feeds, at once on every core; Readme.Check runs each
# library's program (through the emulator in a cross build), each call that
# ends, crashes or hangs it named and the rest run again, and passes only if
# every item holds on every run.
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  set(cores $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
endif()
add_test(NAME Readme.Build COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR}
  --config $<CONFIG> --target slice_append_readme --parallel ${cores})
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
else()
  add_test(NAME Readme.Referee COMMAND ${CMAKE_COMMAND} -E echo
    "skipped: cmark-gfm, GitHub's parser, is not here to read README.md as GitHub does")
  set_tests_properties(Readme.Referee PROPERTIES SKIP_REGULAR_EXPRESSION "skipped")
endif()

# The C++ the README shows first is src/main.cpp's, line for line.
add_test(NAME Readme.ShowsTheCode
  COMMAND ${CMAKE_COMMAND} -DREADME=${readme}
    -DSOURCE=${PROJECT_SOURCE_DIR}/src/main.cpp -P ${CMAKE_CURRENT_LIST_DIR}/readme-code.cmake)
