# Reads README.md's table of the rules of append(str, pos, n) and writes its
# rows as C++ for tests/rules.cpp, which checks each of them against the
# standard library:
#
#   slice_append_read_rules(README OUTPUT)
#
# What it reads, under the heading: the line that names `target` and
# `source`, the header row "| call | ... |", and the rows. A row it cannot
# read stops the configure step and names the row: a row left out would
# pass unseen. The text is walked line by line with string(FIND), never
# split into a list, so that a ';' or an unbalanced '[' in the README cannot
# merge rows.
#
# A row is "| CALL | RESULT |". CALL is one of
#   `target.append(source, POS, N)`   `target.append(source, POS)` (C++14)
#   `target.append("...", N)`          (append(const char* s, n))
#   `target.append("...", POS, N)`     (a std::string made of "...")
#   a result of exactly `max_size()`   a result longer than `max_size()`
# where POS and N are numbers that fit the target's size_t, or
# std::string::npos. RESULT starts with `"..."` (the target afterwards),
# "throws `std::out_of_range`", "throws `std::length_error`" or, on the
# max_size() rows only, "returns". A library that departs from the standard
# in a row is named there with its major version and what it does instead:
# "libc++ 14 throws `std::length_error`"; no other mention of a library
# may stand in a row, so that no departure goes unchecked.

# The largest size_t of the target: 32 bits on i686 and armhf.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(_slice_append_size_max 4294967295)
elseif(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_slice_append_size_max 18446744073709551615)
else()
  message(FATAL_ERROR "readme.cmake: no size_t width for CMAKE_SIZEOF_VOID_P "
    "\"${CMAKE_SIZEOF_VOID_P}\"")
endif()

# A number of a row as a C++ size_t: std::string::npos, or digits that
# must fit the target's size_t. Written in chunks of nine digits, so that
# no literal needs long long, which C++98 lacks.
function(_slice_append_size arg row out)
  if(arg STREQUAL "std::string::npos")
    set(${out} "std::string::npos" PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "^0+(.)" "\\1" digits "${arg}")
  string(LENGTH "${digits}" length)
  string(LENGTH "${_slice_append_size_max}" max_length)
  if(length GREATER max_length OR
      (length EQUAL max_length AND digits STRGREATER _slice_append_size_max))
    message(FATAL_ERROR "${readme}: ${arg} does not fit this build's size_t "
      "(at most ${_slice_append_size_max}), in this row of the rules table:\n${row}")
  endif()
  math(EXPR first "(${length} - 1) % 9 + 1")
  string(SUBSTRING "${digits}" 0 ${first} cxx)
  set(cxx "${cxx}u")
  if(length GREATER 9)
    set(cxx "static_cast<std::size_t>(${cxx})")
  endif()
  while(first LESS length)
    string(SUBSTRING "${digits}" ${first} 9 chunk)
    string(REGEX REPLACE "^0+(.)" "\\1" chunk "${chunk}") # no octal
    set(cxx "(${cxx} * 1000000000u + ${chunk}u)")
    math(EXPR first "${first} + 9")
  endwhile()
  set(${out} "${cxx}" PARENT_SCOPE)
endfunction()

function(slice_append_read_rules readme output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})
  file(READ ${readme} text)
  string(REPLACE "\r" "" text "${text}")
  set(heading "## The rules of `append(str, pos, n)`")
  string(FIND "${text}" "\n${heading}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${readme}: no heading \"${heading}\"")
  endif()
  string(LENGTH "${heading}" skip)
  math(EXPR at "${at} + ${skip} + 2")
  string(SUBSTRING "${text}" ${at} -1 text)
  string(FIND "${text}" "\n#" end) # the section ends at the next heading
  if(NOT end EQUAL -1)
    string(SUBSTRING "${text}" 0 ${end} text)
  endif()

  set(quoted [["([^"`\]*)"]]) # a string literal in a code span, unescaped
  foreach(name IN ITEMS target source)
    if(NOT text MATCHES "`${name}` is `${quoted}`")
      message(FATAL_ERROR "${readme}: no words \"`${name}` is `\"...\"`\" "
        "under \"${heading}\"")
    endif()
    set(${name} "${CMAKE_MATCH_1}")
  endforeach()
  if(NOT text MATCHES "\n\\| call \\|[^\n]*\\|\n\\|[-| ]+\\|\n")
    message(FATAL_ERROR "${readme}: the rules table has no header row "
      "\"| call | ... |\" under \"${heading}\"")
  endif()
  string(FIND "${text}" "${CMAKE_MATCH_0}" start)
  string(LENGTH "${CMAKE_MATCH_0}" length)
  math(EXPR start "${start} + ${length}")
  string(SUBSTRING "${text}" ${start} -1 rows)
  string(APPEND rows "\n") # every row ends with one

  set(number "([0-9]+|std::string::npos)")
  set(code "")
  while(rows MATCHES "^\\|")
    string(FIND "${rows}" "\n" eol)
    string(SUBSTRING "${rows}" 0 ${eol} row)
    math(EXPR eol "${eol} + 1")
    string(SUBSTRING "${rows}" ${eol} -1 rows)
    set(bad "${readme}: cannot read this row of the rules table:\n${row}\n")
    if(NOT row MATCHES "^\\| ([^|]*[^| ]) \\| (.*[^ ]) \\|$")
      message(FATAL_ERROR "${bad}(it is not \"| CALL | RESULT |\")")
    endif()
    set(call "${CMAKE_MATCH_1}")
    set(result "${CMAKE_MATCH_2}")

    # The call: kind, text, literal, pos, n.
    set(literal 0)
    set(pos 0u)
    set(n std::string::npos)
    if(call MATCHES "^`target\\.append\\(source, ${number}, ${number}\\)`$")
      set(kind kSlice)
      _slice_append_size(${CMAKE_MATCH_1} "${row}" pos)
      _slice_append_size(${CMAKE_MATCH_2} "${row}" n)
    elseif(call MATCHES "^`target\\.append\\(source, ${number}\\)`$")
      set(kind kToTheEnd)
      _slice_append_size(${CMAKE_MATCH_1} "${row}" pos)
    elseif(call MATCHES "^`target\\.append\\((${quoted}), ${number}\\)`$")
      set(kind kLiteral)
      set(literal "${CMAKE_MATCH_1}")
      _slice_append_size(${CMAKE_MATCH_3} "${row}" n)
    elseif(call MATCHES "^`target\\.append\\((${quoted}), ${number}, ${number}\\)`$")
      set(kind kLiteralPos)
      set(literal "${CMAKE_MATCH_1}")
      _slice_append_size(${CMAKE_MATCH_3} "${row}" pos)
      _slice_append_size(${CMAKE_MATCH_4} "${row}" n)
    elseif(call STREQUAL "a result of exactly `max_size()`")
      set(kind kAtMaxSize)
    elseif(call STREQUAL "a result longer than `max_size()`")
      set(kind kPastMaxSize)
    else()
      message(FATAL_ERROR "${bad}(the call is none of `target.append(source, POS, N)`, "
        "`target.append(source, POS)`, `target.append(\"...\", N)`, "
        "`target.append(\"...\", POS, N)`, "
        "a result of exactly `max_size()`, a result longer than `max_size()`)")
    endif()
    string(REPLACE "`" "" what "${call}")
    string(REPLACE "\"" "\\\"" what "${what}")

    # The result, then a library that departs from it. CMAKE_MATCH_* are
    # read at once: every MATCHES sets them anew.
    set(max_row OFF)
    if(kind STREQUAL "kAtMaxSize" OR kind STREQUAL "kPastMaxSize")
      set(max_row ON)
    endif()
    set(outcomes "throws `std::(out_of_range|length_error)`|returns")
    set(string 0)
    if(result MATCHES "^`${quoted}`")
      set(outcome kReturns)
      set(string "\"${CMAKE_MATCH_1}\"")
      if(max_row)
        message(FATAL_ERROR "${bad}(a max_size() row says \"returns\", not a string)")
      endif()
    elseif(result MATCHES "^(${outcomes})")
      set(words "${CMAKE_MATCH_1}")
      if(words STREQUAL "returns" AND NOT max_row)
        message(FATAL_ERROR "${bad}(the result of a call is a `\"string\"`)")
      endif()
      _slice_append_outcome("${words}" outcome)
    else()
      message(FATAL_ERROR "${bad}(the result starts with none of `\"string\"`, "
        "throws `std::out_of_range`, throws `std::length_error`, returns)")
    endif()
    set(library "kNoLibrary, 0, kReturns")
    string(REGEX MATCHALL "lib(c|stdc)\\+\\+" mentions "${result}")
    list(LENGTH mentions mentions)
    if(mentions GREATER 1)
      message(FATAL_ERROR "${bad}(a row names at most one library)")
    elseif(mentions EQUAL 1)
      if(NOT result MATCHES "(libc|libstdc)\\+\\+ ([0-9]+) (${outcomes})")
        message(FATAL_ERROR "${bad}(a library is named as \"libc++ 14 throws "
          "`std::length_error`\" or \"libstdc++ 12 returns\": its major version "
          "and what it does)")
      endif()
      set(departing "${CMAKE_MATCH_1}")
      set(version ${CMAKE_MATCH_2})
      set(words "${CMAKE_MATCH_3}")
      if(departing STREQUAL "libc")
        set(departing kLibcxx)
      else()
        set(departing kLibstdcxx)
      endif()
      if(words STREQUAL "returns" AND NOT max_row)
        message(FATAL_ERROR "${bad}(a library that returns where the standard "
          "throws is named on a max_size() row only)")
      endif()
      _slice_append_outcome("${words}" departure)
      if(departure STREQUAL outcome)
        message(FATAL_ERROR "${bad}(the library named does what the row says)")
      endif()
      set(library "${departing}, ${version}, ${departure}")
    endif()
    string(APPEND code "    {${kind}, \"${what}\", ${literal}, ${pos}, ${n}, "
      "${outcome}, ${string}, ${library}},\n")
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

function(_slice_append_outcome words out)
  if(words STREQUAL "returns")
    set(${out} kReturns PARENT_SCOPE)
  elseif(words MATCHES "out_of_range")
    set(${out} kThrowsOutOfRange PARENT_SCOPE)
  else()
    set(${out} kThrowsLengthError PARENT_SCOPE)
  endif()
endfunction()

# The rules, as a program built and linked like the program itself, so that
# it checks this build's standard library: Readme.RulesOfAppend runs it.
set(rules_dir ${CMAKE_CURRENT_BINARY_DIR}/readme-rules)
slice_append_read_rules(${PROJECT_SOURCE_DIR}/README.md ${rules_dir}/readme_rules.inc)
add_executable(slice_append_rules rules.cpp)
target_include_directories(slice_append_rules PRIVATE ${rules_dir})
target_link_libraries(slice_append_rules PRIVATE slice_append_options)
set_target_properties(slice_append_rules PROPERTIES CXX_EXTENSIONS OFF)

# The C++ the README shows is src/main.cpp's, line for line. It reads the
# sources, not the build, so it runs the same in a cross build.
add_test(NAME Readme.ShowsTheCode
  COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md
    -DSOURCE=${PROJECT_SOURCE_DIR}/src/main.cpp -P ${CMAKE_CURRENT_LIST_DIR}/readme-code.cmake)
