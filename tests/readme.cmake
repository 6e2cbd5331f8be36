# The README's checks. The configure step reads two sections of README.md,
# "The rules of `append(str, pos, n)`" and "Which call to use", into C++
# for readme-rules.cpp. Each top-level "- " item there is a rule:
#
#   - `CALL` gives `RESULT` ...     or     - `CALL` throws `std::out_of_range` ...
#
# CALL is one expression on `target` and `source`; RESULT, C++ too, is what
# `target` holds afterwards. "(C++17)" after the call makes it hold from
# that standard on. The rest of an item is prose, but for a claim of a
# warning, "(warns with `-Wflag`: GCC 12; Clang 13-16, 19)" or "(no warning
# with `-Wall -Wextra`: ...)", which Readme.Warnings checks on exactly the
# compilers named. Each ```cpp block of those sections is run, and what it
# prints must be the ``` block after it; a paragraph that starts with
# "libc++ 13-16, 19" before a further ``` block says what those versions
# print instead. "(C++11)" in the paragraph before a ```cpp block makes it
# hold from C++11 on. Nothing here stops the configure step: a rule that
# cannot be read becomes a row that fails, naming its line.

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

# The rule `item`, from README line `item_line`: its functions go into
# `code`, its row into `rows`, its warning claims into claim_N_*.
macro(_readme_rule)
  set(call "")
  set(error "")
  set(outcome kReturns)
  set(result "")
  if(NOT item MATCHES "^- `([^`]+)`( \\(C\\+\\+[0-9]+\\))? (gives `([^`]+)`|throws `std::([a-z_]+)`)")
    set(error "a rule starts \"- `CALL` gives `RESULT`\" or \"- `CALL` throws `std::out_of_range`\"")
  else()
    set(call "${CMAKE_MATCH_1}")
    set(result "${CMAKE_MATCH_4}")
    set(thrown "${CMAKE_MATCH_5}")
    _readme_standard("${CMAKE_MATCH_2}" standard)
    if(CMAKE_MATCH_2 AND standard EQUAL 0)
      set(error "the check knows (C++11), (C++14), (C++17), (C++20) and (C++23)")
    endif()
    if(thrown STREQUAL "out_of_range")
      set(outcome kOutOfRange)
    elseif(thrown STREQUAL "length_error")
      set(outcome kLengthError)
    elseif(thrown)
      set(error "the check knows std::out_of_range and std::length_error")
    endif()
    string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"|'([^'\\\\]|\\\\.)*'" "" bare "${call}")
    if(bare MATCHES "[;{}]")
      set(error "a call is one expression, with no ${CMAKE_MATCH_0} outside a literal")
    endif()
  endif()
  if(error)
    set(call "")
    set(standard 0)
  endif()
  set(ignore "")
  set(rest "${item}")
  list(LENGTH claims claims_before)
  while(call AND rest MATCHES "\\((warns|no warning) with `(-W[^`]+)`: ([^)]*)\\)")
    string(REPLACE "${CMAKE_MATCH_0}" "" rest "${rest}")
    list(LENGTH claims n)
    list(APPEND claims ${n})
    set(claim_${n}_kind "${CMAKE_MATCH_1}")
    set(claim_${n}_flags "${CMAKE_MATCH_2}")
    set(claim_${n}_compilers "${CMAKE_MATCH_3}")
    # "GCC 11, 12; Clang 13-16, 19", each version spelt out for readme-warnings.cmake.
    string(REPLACE "; " ";" entries "${CMAKE_MATCH_3}")
    set(claim_${n}_versions "")
    foreach(entry IN LISTS entries)
      set(versions "")
      if(entry MATCHES "^(GCC|Clang) (.+)$")
        _readme_versions("${CMAKE_MATCH_2}" versions)
      endif()
      if(versions STREQUAL "")
        set(error "a claim names compilers as \"GCC 11, 12; Clang 13-16, 19\", not \"${entry}\"")
      endif()
      string(APPEND claim_${n}_versions "${CMAKE_MATCH_1} ${versions},/ ")
    endforeach()
    set(claim_${n}_line ${item_line})
    set(claim_${n}_call "${call}")
    if(claim_${n}_kind STREQUAL "warns")
      string(APPEND ignore "#pragma GCC diagnostic ignored \"${claim_${n}_flags}\"\n")
    endif()
  endwhile()
  if(error) # a claim that cannot be read: the rule fails, and no claim of it is checked
    set(call "")
    list(SUBLIST claims 0 ${claims_before} claims)
  endif()
  # A warning the row claims stays out of the -Werror builds, around this
  # row alone.
  string(APPEND code "#if defined(__GNUC__)\n#pragma GCC diagnostic push\n${ignore}#endif\n"
    "void Call${item_line}(std::string& target, const std::string& source)\n{\n"
    "    (void)target;\n    (void)source;\n#if RULES_CPLUSPLUS >= ${standard}L\n"
    "#line ${item_line} \"README.md\"\n    ${call};\n#endif\n}\n"
    "#if defined(__GNUC__)\n#pragma GCC diagnostic pop\n#endif\n"
    "std::string Result${item_line}()\n{\n")
  if(result)
    string(APPEND code "#if RULES_CPLUSPLUS >= ${standard}L\n#line ${item_line} \"README.md\"\n"
      "    return std::string(${result});\n#endif\n")
  endif()
  string(APPEND code "    return std::string();\n}\n")
  _readme_quote(call)
  _readme_quote(error)
  string(APPEND rows "    {${item_line}, \"${call}\", ${standard}L, &Call${item_line}, "
    "&Result${item_line}, ${outcome}, \"${error}\"},\n")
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
  if(item AND l MATCHES "^(#|```|([-*+]|[0-9]+[.)])( |$)| *\\||$)")
    _readme_rule()
  endif()
  if(l MATCHES "^#+ ") # a heading ends a section
    if(DEFINED block_line)
      _readme_block()
    endif()
    set(section "")
    if(l STREQUAL "## The rules of `append(str, pos, n)`" OR l STREQUAL "## Which call to use")
      set(section "${l}")
      math(EXPR sections "${sections} + 1")
    endif()
  elseif(section STREQUAL "")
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
  elseif(l MATCHES "^([-*+]|[0-9]+[.)])( |$)|^ *\\|") # a list item, or a table row: a rule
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
set(missing "    {0, \"README.md\", 0, 0, 0, kReturns, \"no ")
if(NOT sections EQUAL 2)
  string(APPEND rows "${missing}sections on the rules and on which call to use\"},\n")
endif()

foreach(name IN ITEMS target source) # as the rules section's first paragraph has them
  if(NOT rules_intro MATCHES "`${name}` is `\"([^\"`\\]*)\"`")
    string(APPEND rows "${missing}words that say what ${name} is\"},\n")
  endif()
  set(${name} "${CMAKE_MATCH_1}")
endforeach()
file(CONFIGURE OUTPUT ${rules_dir}/readme_rules.inc @ONLY CONTENT
  "// Written by the configure step from README.md: edit that.
const char kTarget[] = \"@target@\";
const char kSource[] = \"@source@\";
@code@const Row kRows[] = {
@rows@    {0, 0, 0, 0, 0, kReturns, 0}
};
const Block kBlocks[] = {
@blocks@    {0, 0, 0, {{kNone, 0, 0}}}
};
")

set(newest 98)
foreach(std IN ITEMS 11 14 17 20 23)
  if(cxx_std_${std} IN_LIST CMAKE_CXX_COMPILE_FEATURES)
    set(newest ${std})
  endif()
endforeach()
# Each warning claim: its call alone, built with the flags it names by
# Readme.Warnings (readme-warnings.cmake), which reads them from
# warnings.cmake at test time, after Readme.Build has read the README again.
string(REGEX MATCH "^[0-9]+" major "${CMAKE_CXX_COMPILER_VERSION}")
set(claims_list "set(compiler ${CMAKE_CXX_COMPILER_ID})\nset(major ${major})\nset(claims)\n")
foreach(n IN LISTS claims)
  set(target slice_append_readme_warns_${n})
  set(source ${rules_dir}/warns-${n}.cpp)
  file(CONFIGURE OUTPUT ${source} @ONLY CONTENT "#include <string>
#if __cplusplus >= 201703L
#include <string_view>
#endif
void Call(std::string& target, const std::string& source);
void Call(std::string& target, const std::string& source)
{
    (void)target;
    (void)source;
#line ${claim_${n}_line} \"README.md\"
    ${claim_${n}_call};
}
")
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${source})
  separate_arguments(flags UNIX_COMMAND "${claim_${n}_flags}")
  target_compile_options(${target} PRIVATE ${flags} $<$<BOOL:${SLICE_APPEND_LIBCXX}>:-stdlib=libc++>)
  set_target_properties(${target} PROPERTIES CXX_STANDARD ${newest} CXX_EXTENSIONS OFF
    COMPILE_WARNING_AS_ERROR OFF CXX_CLANG_TIDY "")
  string(REPLACE ";" "/" compilers "${claim_${n}_compilers}") # "GCC 12/ Clang 14"
  string(APPEND claims_list "list(APPEND claims [==[${target}|${source}|${claim_${n}_kind}|\
${claim_${n}_flags}|${compilers}|${claim_${n}_versions}|\
README.md:${claim_${n}_line}: ${claim_${n}_call}]==])\n")
endforeach()

file(CONFIGURE OUTPUT ${rules_dir}/warnings.cmake @ONLY CONTENT "@claims_list@")

# The rules as programs built like the program itself, so that they check
# this build's standard library: under the newest standard the compiler
# has, and under C++98.
add_executable(slice_append_readme_rules readme-rules.cpp)
add_executable(slice_append_readme_rules_cxx98 readme-rules.cpp)
set_target_properties(slice_append_readme_rules PROPERTIES CXX_STANDARD ${newest})
set_target_properties(slice_append_readme_rules_cxx98 PROPERTIES CXX_STANDARD 98)
foreach(target IN ITEMS slice_append_readme_rules slice_append_readme_rules_cxx98)
  target_include_directories(${target} PRIVATE ${rules_dir})
  target_link_libraries(${target} PRIVATE slice_append_options)
  set_target_properties(${target} PROPERTIES CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
endforeach()

# `ctest -R Readme` is the quick check of an edited README: Readme.Build
# builds what the README feeds (and so reconfigures), then the rules run.
add_test(NAME Readme.Warnings COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR}
  -DCONFIG=$<CONFIG> -DCLAIMS=${rules_dir}/warnings.cmake -P ${CMAKE_CURRENT_LIST_DIR}/readme-warnings.cmake)
set_tests_properties(Readme.Warnings PROPERTIES FIXTURES_REQUIRED readme RESOURCE_LOCK build
  TIMEOUT 600)
add_test(NAME Readme.Build COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR}
  --config $<CONFIG> --target slice_append_readme_rules slice_append_readme_rules_cxx98)
set_tests_properties(Readme.Build PROPERTIES FIXTURES_SETUP readme RESOURCE_LOCK build TIMEOUT 600)
if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME Readme.Rules COMMAND slice_append_readme_rules)
  add_test(NAME Readme.RulesCxx98 COMMAND slice_append_readme_rules_cxx98)
  set_tests_properties(Readme.Rules Readme.RulesCxx98 PROPERTIES TIMEOUT 120
    ${slice_append_launch_properties})
  set_property(TEST Readme.Rules Readme.RulesCxx98 APPEND PROPERTY FIXTURES_REQUIRED readme)
endif()

# The C++ the README shows first is src/main.cpp's, line for line.
add_test(NAME Readme.ShowsTheCode
  COMMAND ${CMAKE_COMMAND} -DREADME=${readme}
    -DSOURCE=${PROJECT_SOURCE_DIR}/src/main.cpp -P ${CMAKE_CURRENT_LIST_DIR}/readme-code.cmake)
