# Reads README.md's table of the rules of append(str, pos, n) and writes its
# rows as C++ for tests/rules.cpp, which checks each of them against the
# standard library:
#
#   slice_append_read_rules(README OUTPUT)
#
# What it reads: the heading, the header row (which names the target
# string), the rows, and the line below the table that names `source`. A row
# it cannot read stops the configure step: a row left out would pass unseen.
# The text is walked line by line with string(FIND), never split into a
# list, so that a ';' or an unbalanced '[' in the README cannot merge rows.
function(slice_append_read_rules readme output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})
  file(READ ${readme} text)
  set(heading "## The rules of `append(str, pos, n)`")
  string(FIND "${text}" "\n${heading}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${readme}: no heading \"${heading}\"")
  endif()
  string(SUBSTRING "${text}" ${at} -1 text)
  string(LENGTH "${heading}" skip)
  math(EXPR skip "${skip} + 2")
  string(SUBSTRING "${text}" ${skip} -1 text)
  string(FIND "${text}" "\n#" end) # the section ends at the next heading
  if(NOT end EQUAL -1)
    string(SUBSTRING "${text}" 0 ${end} text)
  endif()

  set(quoted [["([^"`]*)"]]) # a string literal in a code span, unescaped
  if(NOT text MATCHES "\n\\| call on `${quoted}` \\| result \\|\n\\|[-| ]+\\|\n")
    message(FATAL_ERROR "${readme}: the rules table has no header row "
      "\"| call on `\"...\"` | result |\" under \"${heading}\"")
  endif()
  set(target "${CMAKE_MATCH_1}")
  string(FIND "${text}" "${CMAKE_MATCH_0}" start)
  string(LENGTH "${CMAKE_MATCH_0}" length)
  math(EXPR start "${start} + ${length}")
  string(SUBSTRING "${text}" ${start} -1 rows)
  if(NOT text MATCHES "\n`source` is `${quoted}`")
    message(FATAL_ERROR "${readme}: no line \"`source` is `\"...\"`\" under \"${heading}\"")
  endif()
  set(source "${CMAKE_MATCH_1}")

  set(code "")
  while(rows MATCHES "^\\|")
    string(FIND "${rows}" "\n" eol)
    if(eol EQUAL -1)
      string(LENGTH "${rows}" eol)
    endif()
    string(SUBSTRING "${rows}" 0 ${eol} row)
    math(EXPR eol "${eol} + 1")
    string(SUBSTRING "${rows}" ${eol} -1 rows)

    if(row MATCHES "^\\| `(append\\(source, ([0-9]+), ([0-9]+)\\))` \\| (.*) \\|$")
      set(call "kSlice, \"${CMAKE_MATCH_1}\", ${CMAKE_MATCH_2}u, ${CMAKE_MATCH_3}u")
      set(result "${CMAKE_MATCH_4}")
    elseif(row MATCHES "^\\| (a result longer than `max_size\\(\\)`) \\| (throws .*) \\|$")
      string(REPLACE "`" "" what "${CMAKE_MATCH_1}")
      set(call "kPastMaxSize, \"${what}\", 0u, 0u")
      set(result "${CMAKE_MATCH_2}")
    else()
      message(FATAL_ERROR "${readme}: cannot read this row of the rules table:\n${row}")
    endif()
    if(result MATCHES "^`${quoted}`")
      string(APPEND code "    {${call}, kReturns, \"${CMAKE_MATCH_1}\"},\n")
    elseif(result MATCHES "^throws `std::out_of_range`")
      string(APPEND code "    {${call}, kThrowsOutOfRange, 0},\n")
    elseif(result MATCHES "^throws `std::length_error`")
      string(APPEND code "    {${call}, kThrowsLengthError, 0},\n")
    else()
      message(FATAL_ERROR "${readme}: cannot read the result in this row of the "
        "rules table (a `\"string\"`, or throws `std::out_of_range` or "
        "`std::length_error`):\n${row}")
    endif()
  endwhile()
  if(code STREQUAL "")
    message(FATAL_ERROR "${readme}: the rules table under \"${heading}\" has no rows")
  endif()

  file(CONFIGURE OUTPUT ${output} @ONLY CONTENT
"// Written by the configure step from README.md's rules table: edit that.
const char kTarget[] = \"@target@\";
const char kSource[] = \"@source@\";
const Row kRows[] = {
@code@};
")
endfunction()

# The rules, as a program built and linked like the program itself, so that
# it checks this build's standard library: Readme.RulesOfAppend runs it.
set(rules_dir ${CMAKE_CURRENT_BINARY_DIR}/readme-rules)
slice_append_read_rules(${PROJECT_SOURCE_DIR}/README.md ${rules_dir}/readme_rules.inc)
add_executable(slice_append_rules rules.cpp)
target_include_directories(slice_append_rules PRIVATE ${rules_dir})
target_link_libraries(slice_append_rules PRIVATE slice_append_options)
set_target_properties(slice_append_rules PROPERTIES CXX_EXTENSIONS OFF)
