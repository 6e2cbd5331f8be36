# The README's checks. The configure step reads two sections of README.md,
# "The rules of `append(str, pos, n)`" and "Which call to use", each up to
# the next heading of level 1 or 2, into C++ for readme-rules.cpp. Each
# list item there, indented 0 to 3 spaces, is a rule:
#
#   - `CALL` gives `RESULT` ...     or     - `CALL` throws `std::out_of_range` ...
#
# CALL is one expression on `target` and `source`; RESULT, C++ too, is what
# `target` holds afterwards. "(C++17)" after the call makes it hold from
# that standard on; "on libstdc++ 11, 12" after a result names where it
# holds, and "; " another result. The rest of an item is prose, but for a
# claim of a warning, "(warns with `-Wflag`: GCC 12; Clang 13-16, 19)" or
# "(no warning with `-Wall -Wextra`: ...)", checked on exactly the compilers
# named. Each ```cpp block of those sections is run, and what it prints
# must be the ``` block after it; a paragraph that starts with "libc++
# 13-16, 19" before a further ``` block says what those versions print
# instead. "(C++11)" in the paragraph before a ```cpp block makes it hold
# from C++11 on. Nothing here stops the configure step: a rule that cannot
# be read becomes a row that fails, naming its line.

set(rules_dir ${CMAKE_CURRENT_BINARY_DIR}/readme-rules)
set(readme ${PROJECT_SOURCE_DIR}/README.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})

# "13-16, 19" as "13, 14, 15, 16, 19"; "" if it is no list of versions.
function(_readme_versions text out)
  set(versions "")
  string(REPLACE ", " ";" parts "${text}")
  foreach(part IN LISTS parts)
    if(part MATCHES "^([0-9]+)-([0-9]+)$" AND CMAKE_MATCH_1 LESS CMAKE_MATCH_2)
      foreach(v RANGE ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
        list(APPEND versions ${v})
      endforeach()
    elseif(part MATCHES "^[0-9]+$")
      list(APPEND versions ${part})
    else()
      set(versions "")
      break()
    endif()
  endforeach()
  list(JOIN versions ", " versions)
  set(${out} "${versions}" PARENT_SCOPE)
endfunction()

# `text` as the inside of a C++ string literal ("?" too: C++98 has trigraphs).
function(_readme_quote var)
  set(text "${${var}}")
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "?" "\\?" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# The __cplusplus of a "(C++NN)" in `text`, or 0.
function(_readme_standard text out)
  set(value 0)
  if(text MATCHES "\\(C\\+\\+(11|14|17|20|23)\\)") # GCC 11 and 12 call C++23 202100
    set(values 11 201103 14 201402 17 201703 20 202002 23 202100)
    list(FIND values ${CMAKE_MATCH_1} at)
    math(EXPR at "${at} + 1")
    list(GET values ${at} value)
  endif()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# The library and versions of "libstdc++ 11, 12" at the start of `rest`,
# taken off it: `lib` (kLibstdcxx, kLibcxx, or "" if none) and `versions`.
macro(_readme_library)
  set(lib "")
  set(versions "")
  if(rest MATCHES "^(libstdc|libc)\\+\\+( [0-9]+(-[0-9]+)?(, [0-9]+(-[0-9]+)?)*)?")
    string(LENGTH "${CMAKE_MATCH_0}" length)
    string(SUBSTRING "${rest}" ${length} -1 rest)
    set(lib kLibcxx)
    if(CMAKE_MATCH_1 STREQUAL "libstdc")
      set(lib kLibstdcxx)
    endif()
    string(STRIP "${CMAKE_MATCH_2}" versions)
    _readme_versions("${versions}" versions)
  endif()
endmacro()

# The rule `item`, from README line `item_line`: its functions go into
# `code`, its row into `rows`, its warning claims into claim_N_*. A rule is
# "- `CALL` gives `RESULT`" or "throws `std::out_of_range`", or results per
# library: "gives `A` on libstdc++ 11, 12; gives `B` on libc++ 13-16, 19".
macro(_readme_rule)
  set(call "")
  set(error "")
  set(standard 0)
  set(expects "")
  set(count 0)
  string(REGEX REPLACE "^ +" "" item "${item}")
  if(NOT item MATCHES "^- `([^`]+)`( \\(C\\+\\+[0-9]+\\))? ((gives|throws) .*)$")
    set(error "a rule starts \"- `CALL` gives `RESULT`\" or \"- `CALL` throws `std::out_of_range`\"")
  else()
    set(call "${CMAKE_MATCH_1}")
    set(rest "${CMAKE_MATCH_3}")
    _readme_standard("${CMAKE_MATCH_2}" standard)
    if(CMAKE_MATCH_2 AND standard EQUAL 0)
      set(error "the check knows (C++11), (C++14), (C++17), (C++20) and (C++23)")
    endif()
    string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"|'([^'\\\\]|\\\\.)*'" "" bare "${call}")
    if(bare MATCHES "[;{}]")
      set(error "a call is one expression, with no ${CMAKE_MATCH_0} outside a literal")
    endif()
  endif()
  # Each result, and the libraries it is on: one expectation each.
  while(NOT error AND rest MATCHES "^(gives `([^`]+)`|throws `std::([a-z_]+)`)")
    set(result "${CMAKE_MATCH_2}")
    set(thrown "${CMAKE_MATCH_3}")
    string(LENGTH "${CMAKE_MATCH_0}" length)
    string(SUBSTRING "${rest}" ${length} -1 rest)
    set(outcome kReturns)
    if(thrown STREQUAL "out_of_range")
      set(outcome kOutOfRange)
    elseif(thrown STREQUAL "length_error")
      set(outcome kLengthError)
    elseif(thrown)
      set(error "the check knows std::out_of_range and std::length_error")
    endif()
    set(libs kNone)
    set(lib_versions "")
    if(rest MATCHES "^ on (libstdc|libc)\\+\\+")
      string(SUBSTRING "${rest}" 4 -1 rest)
      set(libs "")
      set(lib "")
      while(lib STREQUAL "" OR rest MATCHES "^ and ")
        if(NOT lib STREQUAL "")
          string(SUBSTRING "${rest}" 5 -1 rest)
        endif()
        _readme_library()
        if(lib STREQUAL "")
          set(error "after `on` and `and`, a library: libstdc++ or libc++, and its versions")
          break()
        endif()
        list(APPEND libs ${lib})
        list(APPEND lib_versions "${versions}")
      endwhile()
    endif()
    set(function Result${item_line}_${count})
    string(APPEND code "std::string ${function}()\n{\n")
    if(result)
      string(APPEND code "#if RULES_CPLUSPLUS >= ${standard}L\n#line ${item_line} \"README.md\"\n"
        "    return std::string(${result});\n#endif\n")
    endif()
    string(APPEND code "    return std::string();\n}\n")
    foreach(lib IN LISTS libs)
      list(POP_FRONT lib_versions versions)
      string(APPEND expects "{${lib}, \"${versions}\", ${outcome}, &${function}}, ")
      math(EXPR count "${count} + 1")
    endforeach()
    if(NOT rest MATCHES "^; (gives|throws) ")
      break()
    endif()
    string(SUBSTRING "${rest}" 2 -1 rest)
  endwhile()
  if(NOT error AND count EQUAL 0)
    set(error "a rule starts \"- `CALL` gives `RESULT`\" or \"- `CALL` throws `std::out_of_range`\"")
  elseif(NOT error AND count GREATER 1 AND expects MATCHES "kNone")
    set(error "a rule with results per library names the libraries of each result")
  elseif(NOT error AND count GREATER 4)
    set(error "the check knows at most 4 results a rule")
  endif()
  if(error)
    set(call "")
    set(standard 0)
    set(count 0)
    set(expects "")
  endif()
  set(rest "${item}")
  list(LENGTH claims claims_before)
  while(call AND rest MATCHES "\\((warns|no warning) with `(-W[^`]+)`: ([^)]*)\\)")
    string(REPLACE "${CMAKE_MATCH_0}" "" rest "${rest}")
    list(LENGTH claims n)
    list(APPEND claims ${n})
    set(claim_${n}_kind "${CMAKE_MATCH_1}")
    set(claim_${n}_flags "${CMAKE_MATCH_2}")
    set(claim_${n}_words "${CMAKE_MATCH_3}")
    # "GCC 11, 12; Clang 13-16, 19", each version spelt out.
    string(REPLACE "; " ";" entries "${CMAKE_MATCH_3}")
    set(claim_${n}_GCC "")
    set(claim_${n}_Clang "")
    foreach(entry IN LISTS entries)
      set(versions "")
      if(entry MATCHES "^(GCC|Clang) (.+)$")
        _readme_versions("${CMAKE_MATCH_2}" versions)
      endif()
      if(versions STREQUAL "")
        set(error "a claim names compilers as \"GCC 11, 12; Clang 13-16, 19\", not \"${entry}\"")
      endif()
      set(claim_${n}_${CMAKE_MATCH_1} "${versions}")
    endforeach()
    set(claim_${n}_line ${item_line})
    set(claim_${n}_call "${call}")
  endwhile()
  if(error) # a claim that cannot be read: the rule fails, and no claim of it is checked
    set(call "")
    set(count 0)
    set(expects "")
    list(SUBLIST claims 0 ${claims_before} claims)
  endif()
  string(APPEND code "void Call${item_line}(std::string& target, const std::string& source)\n{\n"
    "    (void)target;\n    (void)source;\n#if RULES_CPLUSPLUS >= ${standard}L\n"
    "#line ${item_line} \"README.md\"\n    ${call};\n#endif\n}\n")
  _readme_quote(call)
  _readme_quote(error)
  string(APPEND rows "    {${item_line}, \"${call}\", ${standard}L, &Call${item_line}, "
    "${count}, {${expects}}, \"${error}\"},\n")
  set(item "")
endmacro()

# The ```cpp block `block_code` from README line `block_line`, and what it
# prints: outputs, each output_N_library, _versions and _text.
macro(_readme_block)
  _readme_standard("${block_before}" standard)
  set(n ${block_line})
  if(block_code MATCHES "int main\\(")
    string(APPEND code "namespace block${n} {\n#if RULES_CPLUSPLUS >= ${standard}L\n"
      "#define main Main\n#line ${n} \"README.md\"\n${block_code}#undef main\n#else\n"
      "int Main() { return 0; }\n#endif\n} // namespace block${n}\n"
      "void Block${n}() { block${n}::Main(); }\n")
  else()
    string(APPEND code "void Block${n}()\n{\n#if RULES_CPLUSPLUS >= ${standard}L\n"
      "#line ${n} \"README.md\"\n${block_code}#endif\n}\n")
  endif()
  set(printed "")
  foreach(i RANGE ${outputs})
    if(i LESS outputs)
      _readme_quote(output_${i}_text)
      string(APPEND printed "{${output_${i}_library}, \"${output_${i}_versions}\", "
        "\"${output_${i}_text}\"}, ")
    endif()
  endforeach()
  if(outputs EQUAL 0)
    set(printed "{kNone, \"\", \"(no ``` block of what it prints)\"}, ")
  endif()
  string(APPEND blocks "    {${n}, ${standard}L, &Block${n}, {${printed}{kNone, 0, 0}}},\n")
  unset(block_line)
endmacro()

# README.md line by line. The lines go into a CMake list with ';', '[' and
# ']' swapped for bytes a README does not hold, so that no line splits or
# merges, and each is swapped back as it is read.
file(READ ${readme} text)
string(ASCII 1 semi)
string(ASCII 2 open)
string(ASCII 3 close)
string(REPLACE "\r" "" text "${text}")
string(REPLACE ";" "${semi}" text "${text}")
string(REPLACE "[" "${open}" text "${text}")
string(REPLACE "]" "${close}" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
foreach(var IN ITEMS code rows blocks claims section fence item paragraph last)
  set(${var} "")
endforeach()
set(number 0)
set(sections 0)
foreach(l IN LISTS lines ITEMS "# end")
  math(EXPR number "${number} + 1")
  string(REPLACE "${semi}" ";" l "${l}")
  string(REPLACE "${open}" "[" l "${l}")
  string(REPLACE "${close}" "]" l "${l}")
  if(fence) # inside a ``` block
    if(NOT l STREQUAL "```")
      string(APPEND fenced "${l}\n")
    elseif(fence STREQUAL "cpp")
      set(block_code "${fenced}")
      set(outputs 0)
    elseif(DEFINED block_line)
      set(output_${outputs}_text "${fenced}")
      math(EXPR outputs "${outputs} + 1")
    endif()
    if(l STREQUAL "```")
      set(fence "")
    endif()
    continue()
  endif()
  # A rule goes on to a blank line, a heading, a fence or the next item.
  if(item AND l MATCHES "^(#|```|(   |  | )?([-*+]|[0-9]+[.)])( |$)| *\\||$)")
    _readme_rule()
  endif()
  if(l MATCHES "^##? ") # a heading of level 1 or 2 ends a section; a deeper one does not
    if(DEFINED block_line)
      _readme_block()
    endif()
    set(section "")
    if(l STREQUAL "## The rules of `append(str, pos, n)`" OR l STREQUAL "## Which call to use")
      set(section "${l}")
      math(EXPR sections "${sections} + 1")
    endif()
  elseif(section STREQUAL "" OR l MATCHES "^#+ ")
  elseif(l MATCHES "^```(cpp)?$")
    set(fence output)
    set(fenced "")
    if(CMAKE_MATCH_1)
      set(fence cpp)
      if(DEFINED block_line)
        _readme_block()
      endif()
      math(EXPR block_line "${number} + 1")
      set(block_before "${last}")
    elseif(DEFINED block_line)
      # What the block prints, then what some library versions print.
      set(output_${outputs}_library kNone)
      set(output_${outputs}_versions "")
      if(outputs GREATER 0 AND last MATCHES "^(libc|libstdc)\\+\\+ ([0-9]+(-[0-9]+)?(, [0-9]+(-[0-9]+)?)*)")
        _readme_versions("${CMAKE_MATCH_2}" output_${outputs}_versions)
        set(output_${outputs}_library kLibcxx)
        if(CMAKE_MATCH_1 STREQUAL "libstdc")
          set(output_${outputs}_library kLibstdcxx)
        endif()
      elseif(outputs GREATER 0)
        _readme_block()
      endif()
    endif()
  elseif(l MATCHES "^(   |  | )?([-*+]|[0-9]+[.)])( |$)|^ *\\|") # a list item, or a table row: a rule
    set(item "${l}")
    set(item_line ${number})
  elseif(item)
    string(STRIP "${l}" l)
    string(APPEND item " ${l}")
  endif()
  if(l STREQUAL "" AND paragraph) # the paragraph before a fence is the last one
    if(NOT DEFINED rules_intro AND section MATCHES "rules")
      set(rules_intro "${paragraph}")
    endif()
    set(last "${paragraph}")
    set(paragraph "")
  elseif(l MATCHES "^#+ ") # a heading is no paragraph
    set(paragraph "")
  elseif(NOT l STREQUAL "")
    string(STRIP "${paragraph} ${l}" paragraph)
    set(last "${paragraph}")
  endif()
endforeach()
set(missing "    {0, \"README.md\", 0, 0, 0, {}, \"no ")
if(NOT sections EQUAL 2)
  string(APPEND rows "${missing}sections on the rules and on which call to use\"},\n")
endif()

foreach(name IN ITEMS target source) # as the rules section's first paragraph has them
  if(NOT rules_intro MATCHES "`${name}` is `\"([^\"`\\]*)\"`")
    string(APPEND rows "${missing}words that say what ${name} is\"},\n")
  endif()
  set(${name} "${CMAKE_MATCH_1}")
endforeach()
# Each warning claim: its call alone in a file named for the call and the
# flags, so that a build of it stays good while they stay the same.
set(claims_code "")
foreach(n IN LISTS claims)
  string(SHA1 id "${claim_${n}_call}|${claim_${n}_flags}")
  string(SUBSTRING ${id} 0 12 id)
  list(APPEND claim_ids ${id})
  set(claim_${id}_flags "${claim_${n}_flags}")
  file(CONFIGURE OUTPUT ${rules_dir}/claims/${id}.cpp @ONLY CONTENT "// ${claim_${n}_flags}
#include <string>
#if __cplusplus >= 201703L
#include <string_view>
#endif
void Call(std::string& target, const std::string& source);
void Call(std::string& target, const std::string& source)
{
    (void)target;
    (void)source;
    ${claim_${n}_call};
}
")
  set(warns false)
  if(claim_${n}_kind STREQUAL "warns")
    set(warns true)
  endif()
  foreach(var IN ITEMS call flags words)
    set(${var} "${claim_${n}_${var}}")
    _readme_quote(${var})
  endforeach()
  string(APPEND claims_code "    {\"${id}\", ${claim_${n}_line}, \"${call}\", ${warns}, "
    "\"${flags}\", \"${claim_${n}_GCC}\", \"${claim_${n}_Clang}\", \"${words}\"},\n")
endforeach()

file(CONFIGURE OUTPUT ${rules_dir}/readme_rules.inc @ONLY CONTENT
  "// Written by the configure step from README.md: edit that.
const char kTarget[] = \"@target@\";
const char kSource[] = \"@source@\";
// The README's calls may warn, as some of its rules say they do.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored \"-Wconversion\"
#pragma GCC diagnostic ignored \"-Wsign-conversion\"
#pragma GCC diagnostic ignored \"-Wshadow\"
#endif
@code@#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
const Row kRows[] = {
@rows@    {0, 0, 0, 0, 0, {}, 0}
};
const Block kBlocks[] = {
@blocks@    {0, 0, 0, {{kNone, 0, 0}}}
};
const Claim kClaims[] = {
@claims_code@    {0, 0, 0, false, 0, 0, 0, 0}
};
")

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

# The rules as programs against this build's own library, built as the
# program is: under the newest standard the compiler has, and under C++98;
# at -O0 and with no warnings, which are the claims' business.
set(quiet "")
if(NOT MSVC)
  set(quiet -O0 -w)
endif()
# The headers readme-rules.cpp includes that no README edit changes, precompiled.
set(headers cstddef cstdio exception iostream limits memory new sstream stdexcept string)
list(TRANSFORM headers REPLACE "(.+)" "<\\1>" OUTPUT_VARIABLE bracketed)
foreach(std IN ITEMS ${newest} 98)
  set(target slice_append_readme_rules_cxx${std})
  add_executable(${target} readme-rules.cpp)
  target_include_directories(${target} PRIVATE ${rules_dir})
  target_link_libraries(${target} PRIVATE slice_append_options)
  target_compile_options(${target} PRIVATE ${quiet})
  target_precompile_headers(${target} PRIVATE ${bracketed})
  set_target_properties(${target} PROPERTIES CXX_STANDARD ${std} CXX_STANDARD_REQUIRED ON
    CXX_EXTENSIONS OFF COMPILE_WARNING_AS_ERROR OFF)
  if(std EQUAL 98) # clang-tidy reads the file once
    set_target_properties(${target} PROPERTIES CXX_CLANG_TIDY "")
  else()
    target_compile_definitions(${target} PRIVATE RULES_REPORT)
  endif()
endforeach()
# What Readme.Check runs (readme-check.cmake reads it): each run's command,
# then the report's, and the claims' records.
set(data "")
foreach(std IN ITEMS ${newest} 98)
  string(APPEND data "list(APPEND runs ${std})\nset(run_${std} [==[${CMAKE_CROSSCOMPILING_EMULATOR};\
$<TARGET_FILE:slice_append_readme_rules_cxx${std}>]==])\n")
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
      DEPENDS ${source} ${rules_dir}/readme_rules.inc ${pch}${suffix} VERBATIM)
    list(APPEND outputs ${program})
    string(APPEND data "list(APPEND runs ${name})\nset(run_${name} [==[${program}]==])\n")
  endforeach()
endforeach()

# Each claim built alone by every compiler found, with the flags it names
# and those that select the compiler's library; readme-claim.cmake writes
# what the compiler says as a record.
list(REMOVE_DUPLICATES claim_ids) # two claims on one call and flags: one build
foreach(id IN LISTS claim_ids)
  separate_arguments(flags UNIX_COMMAND "${claim_${id}_flags}")
  foreach(comp IN LISTS readme_compilers)
    set(out ${rules_dir}/claims/${id}-${comp}.txt)
    set(args ${readme_${comp}_flags} ${readme_${comp}_std} ${flags})
    string(REPLACE ";" "|" args "${args}")
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} "-DCXX=${readme_${comp}_cxx}" "-DARGS=${args}"
        -DSOURCE=${rules_dir}/claims/${id}.cpp -DOUT=${out} -DID=${id}
        "-DCOMPILER=${readme_${comp}_label}" -P ${CMAKE_CURRENT_LIST_DIR}/readme-claim.cmake
      DEPENDS ${rules_dir}/claims/${id}.cpp ${readme_${comp}_cxx}
        ${CMAKE_CURRENT_LIST_DIR}/readme-claim.cmake VERBATIM)
    list(APPEND outputs ${out})
    string(APPEND data "list(APPEND claims [==[${out}]==])\n")
  endforeach()
endforeach()
add_custom_target(slice_append_readme DEPENDS ${outputs})
add_dependencies(slice_append_readme slice_append_readme_rules_cxx${newest}
  slice_append_readme_rules_cxx98)

# `ctest -R Readme` is the quick check of an edited README: Readme.Build
# builds what the README feeds (and so reconfigures), at once on every core;
# Readme.Check runs it, merges what every library and compiler did, and
# prints each failure and a summary; Readme.Results prints every line.
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  set(cores $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
endif()
add_test(NAME Readme.Build COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR}
  --config $<CONFIG> --target slice_append_readme --parallel ${cores})
set_tests_properties(Readme.Build PROPERTIES FIXTURES_SETUP readme RESOURCE_LOCK build TIMEOUT 600)
if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
  file(GENERATE OUTPUT ${rules_dir}/check-$<CONFIG>.cmake CONTENT "${data}")
  add_test(NAME Readme.Check COMMAND ${CMAKE_COMMAND} -DDATA=${rules_dir}/check-$<CONFIG>.cmake
    -DOUT=${rules_dir} -P ${CMAKE_CURRENT_LIST_DIR}/readme-check.cmake)
  set_tests_properties(Readme.Check PROPERTIES TIMEOUT 300 ${slice_append_launch_properties}
    PASS_REGULAR_EXPRESSION "warning claims hold")
  set_property(TEST Readme.Check APPEND PROPERTY FIXTURES_REQUIRED readme)
  add_test(NAME Readme.Results COMMAND sh -c [[cat "$0" 2>/dev/null || {
    echo "skipped: no results yet; Readme.Check writes them"; exit 77; }]] ${rules_dir}/results.txt)
  set_tests_properties(Readme.Results PROPERTIES DEPENDS Readme.Check SKIP_RETURN_CODE 77)
endif()

# The C++ the README shows first is src/main.cpp's, line for line.
add_test(NAME Readme.ShowsTheCode
  COMMAND ${CMAKE_COMMAND} -DREADME=${readme}
    -DSOURCE=${PROJECT_SOURCE_DIR}/src/main.cpp -P ${CMAKE_CURRENT_LIST_DIR}/readme-code.cmake)
