# The README's checks. Readme.RulesOfAppend runs readme-rules.cpp, built
# like the program, on the rows that the configure step reads here from two
# sections of README.md:
#
#   "## The rules of `append(str, pos, n)`": the line that names `target`
#     and `source`, the table "| call | ... |", and each ```cpp block with
#     the ``` block of what it prints after it;
#   "## Which call to use": the table "| to append `"..."` | ... |".
#
# A call cell is C++, one expression such as `target.append(source, 2, 3)`
# (no ';', '{' or '}' outside a literal), written into the check as it
# stands, with `target` and `source` as the README defines them; so is a
# result cell's first code span, what `target` holds afterwards. Cells split
# at every | but \|, even inside a code span, as on GitHub; \| is a |. Only
# two rows of the rules are prose: "a result of exactly `max_size()`" and
# "a result longer than `max_size()`". Otherwise a result is "throws
# `std::out_of_range`" or "throws `std::length_error`".
# A row that names a standard ("C++17") holds from it on. A library that
# departs from the standard is named with the major versions it was seen
# on and what they do instead: "libc++ 13, 14 and 19 throw
# `std::length_error`". A row that speaks of warnings says either "GCC and
# Clang do not warn, even with `-Wall`" or "`-Wconversion` warns on Clang,
# not on GCC", each ending its sentence or the cell: the configure step
# compiles the call with that flag and -Werror, and the claim must hold for
# this build's compiler.
#
# A table ends at the first blank line, as in GitHub's Markdown. Every line
# up to it is a row, and a row that is not exactly "| CALL | RESULT |" stops
# the configure step and names its line, as does a second table in either
# section, or a line starting with | after the blank line: a line that
# GitHub shows as a row never goes unchecked, nor does a row cut off by a
# blank line. The text is walked line by line with string(FIND), never
# split into a list, so that a ';' or an unbalanced '[' in the README cannot
# merge rows.

# The number of lines before `offset` in `text`.
function(_slice_append_line text offset out)
  string(SUBSTRING "${text}" 0 ${offset} before)
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks lines)
  set(${out} ${lines} PARENT_SCOPE)
endfunction()

# The section under `heading`, to the next heading, and its first line.
function(_slice_append_section text heading out out_line)
  string(FIND "${text}" "\n${heading}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${readme}: no heading \"${heading}\"")
  endif()
  string(LENGTH "${heading}" skip)
  math(EXPR at "${at} + ${skip} + 2")
  _slice_append_line("${text}" ${at} line)
  string(SUBSTRING "${text}" ${at} -1 text)
  if(text MATCHES "\n#+ ") # a ```cpp block's "#include" is no heading
    string(FIND "${text}" "${CMAKE_MATCH_0}" end)
    string(SUBSTRING "${text}" 0 ${end} text)
  endif()
  set(${out} "${text}\n" PARENT_SCOPE)
  math(EXPR line "${line} + 1")
  set(${out_line} ${line} PARENT_SCOPE)
endfunction()

# The table of `section` whose header row matches `header`: its rows, each
# ending in "\n", and the README line of the first. A second table, or a
# table that is not the one asked for, stops the configure step.
function(_slice_append_table section line header what out out_line)
  set(cell "[ ]*:?-+:?[ ]*")
  set(delimiter "[ ]*(\\|${cell}(\\|${cell})*\\|?|${cell}(\\|${cell})+\\|?)[ ]*")
  if(NOT section MATCHES "\n(${header})\n(${delimiter})\n")
    message(FATAL_ERROR "${readme}: the table ${what} has no header row "
      "\"${header}\" (with no space before its first |), then \"| --- | --- |\"")
  endif()
  string(FIND "${section}" "${CMAKE_MATCH_0}" at)
  string(SUBSTRING "${section}" 0 ${at} head)
  string(LENGTH "${CMAKE_MATCH_0}" length)
  math(EXPR start "${at} + ${length}")
  _slice_append_line("${section}" ${start} first)
  math(EXPR first "${line} + ${first}")
  string(SUBSTRING "${section}" ${start} -1 rest)
  if("\n${rest}" MATCHES "\n[ \t]*\n") # a blank line
    string(FIND "\n${rest}" "${CMAKE_MATCH_0}" end)
  else()
    string(LENGTH "${rest}" end)
  endif()
  string(SUBSTRING "${rest}" 0 ${end} rows)
  string(SUBSTRING "${rest}" ${end} -1 rest)
  math(EXPR rest_at "${start} + ${end}")
  set(head_at 0)
  # The README line of a delimiter row, or of a row cut off by a blank line,
  # outside an HTML comment, which GitHub does not show.
  foreach(part IN ITEMS head rest)
    string(REGEX REPLACE "<!--([^-]|-[^-]|--[^>])*-->" "" shown "${${part}}")
    foreach(stray IN ITEMS "${delimiter}" "[ ]*\\|[^\n]*")
      if(NOT "\n${shown}\n" MATCHES "\n(${stray})\n")
        continue()
      endif()
      string(FIND "\n${${part}}\n" "${CMAKE_MATCH_0}" at)
      math(EXPR at "${${part}_at} + ${at}")
      _slice_append_line("${section}" ${at} at)
      math(EXPR at "${line} + ${at}")
      if(stray STREQUAL delimiter)
        message(FATAL_ERROR "${readme}:${at}: a second table ${what}, whose rows "
          "would go unchecked: its delimiter row is\n${CMAKE_MATCH_1}")
      elseif(part STREQUAL "rest")
        _slice_append_line("${section}" ${rest_at} end)
        math(EXPR end "${line} + ${end}")
        message(FATAL_ERROR "${readme}:${at}: a row after the table ${what}, which "
          "the blank line ${end} ends:\n${CMAKE_MATCH_1}\n(GitHub shows it as text, and "
          "it goes unchecked: a table has no blank line)")
      endif()
    endforeach()
  endforeach()
  if(rows STREQUAL "")
    message(FATAL_ERROR "${readme}: the table ${what} has no rows")
  endif()
  set(${out} "${rows}" PARENT_SCOPE)
  set(${out_line} ${first} PARENT_SCOPE)
endfunction()

# `text` as the inside of a C++ string literal. "?" too: C++98 has trigraphs.
function(_slice_append_quote text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "?" "\\?" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Appends to `code` a #line that names the README line, or that goes back
# to the generated file's own lines.
macro(_slice_append_line_readme line)
  string(APPEND code "#line ${line} \"${readme}\"\n")
endmacro()
macro(_slice_append_line_own)
  string(REGEX MATCHALL "\n" _breaks "${code}")
  list(LENGTH _breaks _own)
  math(EXPR _own "${_own} + 2")
  string(APPEND code "#line ${_own} \"${output}\"\n")
endmacro()

# The standard a row names, as the value of __cplusplus, or 0.
function(_slice_append_standard row bad out)
  string(REGEX MATCHALL "C\\+\\+[0-9][0-9]" named "${row}")
  list(REMOVE_DUPLICATES named)
  list(LENGTH named count)
  set(value 0)
  if(count GREATER 1)
    message(FATAL_ERROR "${bad}(a row names at most one standard, the one it holds from)")
  elseif(count EQUAL 1)
    set(values 98 199711 03 199711 11 201103 14 201402 17 201703 20 202002 23 202302)
    string(SUBSTRING "${named}" 3 2 number)
    list(FIND values ${number} at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${bad}(${named} is no C++ standard)")
    endif()
    math(EXPR at "${at} + 1")
    list(GET values ${at} value)
  endif()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# "throws `std::out_of_range`" and the like, as an Outcome of readme-rules.cpp.
function(_slice_append_outcome words bad out)
  if(words MATCHES "^returns?$")
    set(${out} kReturns PARENT_SCOPE)
  elseif(words MATCHES "^throws? `std::out_of_range`$")
    set(${out} kThrowsOutOfRange PARENT_SCOPE)
  elseif(words MATCHES "^throws? `std::length_error`$")
    set(${out} kThrowsLengthError PARENT_SCOPE)
  else()
    message(FATAL_ERROR "${bad}(\"${words}\" is none of returns, "
      "throws `std::out_of_range`, throws `std::length_error`)")
  endif()
endfunction()

# Checks what a row says about warnings by compiling its call with the
# flags it names and -Werror, and writes the pragmas that keep a warning it
# claims out of the build's own -Werror, around this row alone.
function(_slice_append_warnings row call standard bad out_push out_pop)
  set(push "")
  set(pop "")
  set(claims "")
  set(compilers "(GCC|Clang)")
  set(flags "`(-W[^`]*)`")
  # A claim ends its sentence or the cell, so that no compiler or flag
  # after it ("and GCC", ", nor with `-Wextra`") goes unchecked.
  set(end "([.;]| \\|$)")
  set(quiet "${compilers}( and ${compilers})? do(es)? not warn, even with ${flags}${end}")
  set(loud "${flags} warns on ${compilers}(, not on ${compilers})?${end}")
  set(rest "${row}")
  while(rest MATCHES "${quiet}")
    list(APPEND claims "${CMAKE_MATCH_5}|${CMAKE_MATCH_1}|${CMAKE_MATCH_3}|")
    string(REPLACE "${CMAKE_MATCH_0}" "" rest "${rest}")
  endwhile()
  while(rest MATCHES "${loud}")
    list(APPEND claims "${CMAKE_MATCH_1}|${CMAKE_MATCH_4}||${CMAKE_MATCH_2}")
    set(push "${push}#pragma GCC diagnostic ignored \"${CMAKE_MATCH_1}\"\n")
    string(REPLACE "${CMAKE_MATCH_0}" "" rest "${rest}")
  endwhile()
  if(rest MATCHES "warn")
    message(FATAL_ERROR "${bad}(a row says \"GCC and Clang do not warn, even with "
      "`-Wall`\" or \"`-Wconversion` warns on Clang, not on GCC\", each ending its sentence "
      "or the cell, or nothing of warnings)")
  endif()
  if(push)
    set(push "#if defined(__GNUC__)\n#pragma GCC diagnostic push\n${push}#endif\n")
    set(pop "#if defined(__GNUC__)\n#pragma GCC diagnostic pop\n#endif\n")
  endif()
  set(${out_push} "${push}" PARENT_SCOPE)
  set(${out_pop} "${pop}" PARENT_SCOPE)

  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(compiler GCC)
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(compiler Clang)
  else()
    return() # the claims name GCC and Clang only
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/readme-rules/warnings)
  foreach(claim IN LISTS claims)
    string(REPLACE "|" ";" claim "${claim}")
    list(GET claim 0 options)
    list(GET claim 1 quiet_on)
    list(GET claim 2 also)
    list(GET claim 3 warns_on)
    if(compiler STREQUAL warns_on)
      set(expect_warning ON)
    elseif(compiler STREQUAL quiet_on OR compiler STREQUAL also)
      set(expect_warning OFF)
    else()
      continue()
    endif()
    separate_arguments(options UNIX_COMMAND "${options}")
    if(SLICE_APPEND_LIBCXX)
      list(APPEND options -stdlib=libc++)
    endif()
    string(SHA256 key "${call};${options};${standard};${CMAKE_CXX_COMPILER};\
${CMAKE_CXX_COMPILER_VERSION};${CMAKE_CXX_FLAGS}")
    string(SUBSTRING "${key}" 0 16 key)
    if(NOT DEFINED SLICE_APPEND_WARNS_${key})
      file(WRITE ${dir}/${key}.cpp "#include <string>\n"
        "void Call(std::string& target, const std::string& source);\n"
        "void Call(std::string& target, const std::string& source)\n{\n"
        "    (void)target;\n    (void)source;\n    ${call};\n}\n")
      set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
      set(std_args "")
      if(standard GREATER 0)
        string(SUBSTRING "${standard}" 2 2 std)
        set(std_args CXX_STANDARD ${std} CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
      endif()
      try_compile(quiet_build ${dir}/${key} ${dir}/${key}.cpp
        COMPILE_DEFINITIONS ${options} -Werror ${std_args} OUTPUT_VARIABLE log)
      if(quiet_build)
        set(SLICE_APPEND_WARNS_${key} OFF CACHE INTERNAL "")
      else()
        # A call that does not compile at all is no warning.
        try_compile(plain_build ${dir}/${key}-plain ${dir}/${key}.cpp ${std_args})
        if(NOT plain_build)
          message(FATAL_ERROR "${bad}(the call does not compile)")
        endif()
        set(SLICE_APPEND_WARNS_${key} ON CACHE INTERNAL "")
      endif()
    endif()
    if(NOT SLICE_APPEND_WARNS_${key} STREQUAL expect_warning)
      if(expect_warning)
        set(said "warns")
        set(does "compiles with no warning")
      else()
        set(said "does not warn")
        set(does "warns")
      endif()
      list(JOIN options " " options)
      message(FATAL_ERROR "${bad}(the README says ${compiler} ${said} with `${options}`; "
        "with -Werror, this ${compiler} ${CMAKE_CXX_COMPILER_VERSION} ${does})")
    endif()
  endforeach()
endfunction()

# Reads the README and writes the check's rows, as C++, to `output`.
function(slice_append_read_rules readme output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})
  file(READ ${readme} text)
  string(REPLACE "\r" "" text "${text}")
  set(heading "## The rules of `append(str, pos, n)`")
  _slice_append_section("${text}" "${heading}" rules rules_line)

  set(quoted [["([^"`\]*)"]]) # a string literal in a code span, unescaped
  foreach(name IN ITEMS target source)
    if(NOT rules MATCHES "`${name}` is `${quoted}`")
      message(FATAL_ERROR "${readme}: no words \"`${name}` is `\"...\"`\" "
        "under \"${heading}\"")
    endif()
    set(${name} "${CMAKE_MATCH_1}")
  endforeach()

  set(code "// Written by the configure step from README.md: edit that.\n")
  string(APPEND code "const char kTarget[] = \"${target}\";\n")
  string(APPEND code "const char kSource[] = \"${source}\";\n")
  set(table "")
  set(count 0)

  # The rows of both tables.
  _slice_append_table("${rules}" ${rules_line} "\\| call \\|[^\n]*\\|"
    "under \"${heading}\"" rules_rows line)
  _slice_append_section("${text}" "## Which call to use" choice choice_line)
  set(header "\\| to append `${quoted}` \\|[^\n]*\\|")
  _slice_append_table("${choice}" ${choice_line} "${header}"
    "under \"## Which call to use\"" choice_rows choice_first)
  string(REGEX MATCH "\n${header}\n" unused "${choice}")
  set(appended "${CMAKE_MATCH_1}")
  foreach(part IN ITEMS rules choice)
    if(part STREQUAL "choice")
      set(line ${choice_first})
    endif()
    set(rows "${${part}_rows}")
    while(NOT rows STREQUAL "")
      string(FIND "${rows}" "\n" eol)
      string(SUBSTRING "${rows}" 0 ${eol} row)
      math(EXPR eol "${eol} + 1")
      string(SUBSTRING "${rows}" ${eol} -1 rows)
      set(bad "${readme}:${line}: cannot read this row:\n${row}\n")
      # Cells split at each | but \|, as on GitHub, even inside a code span.
      string(ASCII 1 bar)
      string(REPLACE "\\|" "${bar}" cells "${row}")
      if(part STREQUAL "rules")
        set(form "^\\| ([^|]*[^| ]) \\| ([^|]*[^| ]) \\|$")
      else()
        set(form "^\\| ([^|]*[^| ]) \\|( .*[^ ])? \\|$")
      endif()
      if(NOT cells MATCHES "^\\| ")
        message(FATAL_ERROR "${bad}(a row starts with \"| \", with no space before it)")
      elseif(NOT cells MATCHES " \\|$")
        message(FATAL_ERROR "${bad}(a row ends with \" |\", with nothing after it, "
          "not even a space)")
      elseif(NOT cells MATCHES "${form}")
        message(FATAL_ERROR "${bad}(a row is \"| CALL | RESULT |\" on the rules' table "
          "and \"| CALL | ... |\" on the other, with one space on each side of a |; "
          "a | inside a cell, even in a code span, is written \\|)")
      endif()
      string(REPLACE "${bar}" "\\|" call_cell "${CMAKE_MATCH_1}")
      string(REPLACE "${bar}" "\\|" result "${CMAKE_MATCH_2}")
      _slice_append_standard("${row}" "${bad}" standard)

      # The call: C++, or on the rules' table, a max_size() row.
      set(max_size kNotMaxSize)
      set(call "")
      if(call_cell MATCHES "^`([^`]+)`( \\(C\\+\\+[0-9][0-9]\\))?$")
        set(call "${CMAKE_MATCH_1}")
        string(REPLACE "\\|" "|" call "${call}")
        set(what "${call}")
        # One expression, so that the row is about one call.
        string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "" bare "${call}")
        string(REGEX REPLACE "'([^'\\\\]|\\\\.)*'" "" bare "${bare}")
        if(bare MATCHES "[;{}]")
          message(FATAL_ERROR "${bad}(the call is one expression, with no "
            "\"${CMAKE_MATCH_0}\" outside a literal)")
        endif()
      elseif(part STREQUAL "rules" AND call_cell STREQUAL "a result of exactly `max_size()`")
        set(max_size kAtMaxSize)
      elseif(part STREQUAL "rules" AND call_cell STREQUAL "a result longer than `max_size()`")
        set(max_size kPastMaxSize)
      else()
        message(FATAL_ERROR "${bad}(the call is one code span, `target.append(...)`, "
          "perhaps followed by \" (C++17)\"; the max_size() rows are \"a result of "
          "exactly `max_size()`\" and \"a result longer than `max_size()`\")")
      endif()
      if(NOT call)
        string(REPLACE "`" "" what "${call_cell}")
      endif()
      _slice_append_quote("${what}" what)

      # What the call does: returns a target, given as C++, or throws.
      set(expected "")
      set(library "kNoLibrary, kNoVersions, kReturns")
      if(part STREQUAL "choice")
        set(outcome kReturns)
        set(expected "std::string(kTarget) + \"${appended}\"")
      else()
        if(result MATCHES "^`([^`]+)`")
          set(outcome kReturns)
          set(expected "${CMAKE_MATCH_1}")
          string(REPLACE "\\|" "|" expected "${expected}")
          if(NOT max_size STREQUAL "kNotMaxSize")
            message(FATAL_ERROR "${bad}(a max_size() row says \"returns\", not a string)")
          endif()
        elseif(result MATCHES "^(throws `std::[a-z_]+`|returns)")
          set(words "${CMAKE_MATCH_1}")
          if(words STREQUAL "returns" AND max_size STREQUAL "kNotMaxSize")
            message(FATAL_ERROR "${bad}(what a call returns is a code span: `\"abcde\"`)")
          endif()
          _slice_append_outcome("${words}" "${bad}" outcome)
        else()
          message(FATAL_ERROR "${bad}(the result starts with a code span, `\"abcde\"`, "
            "or with throws `std::out_of_range` or throws `std::length_error`)")
        endif()
        string(REGEX MATCHALL "lib(c|stdc)\\+\\+" mentions "${result}")
        list(LENGTH mentions mentions)
        if(mentions GREATER 1)
          message(FATAL_ERROR "${bad}(a row names at most one library)")
        elseif(mentions EQUAL 1)
          set(versions "[0-9]+((, [0-9]+)* and [0-9]+)?")
          if(NOT result MATCHES "(libc|libstdc)\\+\\+ (${versions}) (throws? `std::[a-z_]+`|returns?)")
            message(FATAL_ERROR "${bad}(a library is named with the major versions it "
              "was seen on and what they do: \"libc++ 13, 14 and 19 throw "
              "`std::length_error`\")")
          endif()
          set(departing "${CMAKE_MATCH_1}")
          set(versions "${CMAKE_MATCH_2}")
          _slice_append_outcome("${CMAKE_MATCH_5}" "${bad}" departure)
          if(departure STREQUAL outcome)
            message(FATAL_ERROR "${bad}(the library named does what the row says)")
          endif()
          if(departure STREQUAL "kReturns" AND max_size STREQUAL "kNotMaxSize")
            message(FATAL_ERROR "${bad}(a library that returns where the standard "
              "throws is named on a max_size() row only)")
          endif()
          if(departing STREQUAL "libc")
            set(departing kLibcxx)
          else()
            set(departing kLibstdcxx)
          endif()
          string(REGEX REPLACE "(, | and )" ", " versions "${versions}")
          string(APPEND code "const int kVersions${count}[] = {${versions}, 0};\n")
          set(library "${departing}, kVersions${count}, ${departure}")
        endif()
      endif()

      # The C++ of the row.
      set(functions "0, 0")
      if(call)
        _slice_append_warnings("${row}" "${call}" ${standard} "${bad}" push pop)
        set(guard "")
        if(standard GREATER 0)
          set(guard "#if RULES_CPLUSPLUS >= ${standard}L\n")
          string(APPEND code "${guard}")
        endif()
        string(APPEND code "${push}void Call${count}(std::string& target, "
          "const std::string& source)\n{\n    (void)target;\n    (void)source;\n")
        _slice_append_line_readme(${line})
        string(APPEND code "    ${call};\n")
        _slice_append_line_own()
        string(APPEND code "}\n${pop}")
        set(functions "&Call${count}, 0")
        if(expected)
          string(APPEND code "std::string Result${count}()\n{\n")
          _slice_append_line_readme(${line})
          string(APPEND code "    return std::string(${expected});\n")
          _slice_append_line_own()
          string(APPEND code "}\n")
          set(functions "&Call${count}, &Result${count}")
        endif()
        if(guard)
          string(APPEND code "#endif\n")
          set(functions "\n#if RULES_CPLUSPLUS >= ${standard}L\n     ${functions},\n\
#else\n     0, 0,\n#endif\n    ")
        else()
          set(functions "${functions}, ")
        endif()
      else()
        set(functions "0, 0, ")
      endif()
      string(APPEND table "    {${line}, \"${what}\", ${standard}L, ${functions}${max_size}, "
        "${outcome}, ${library}},\n")
      math(EXPR count "${count} + 1")
      math(EXPR line "${line} + 1")
    endwhile()
  endforeach()

  # The ```cpp blocks of the rules, each with what it prints.
  set(blocks "")
  set(rest "${rules}")
  while(rest MATCHES "\n```cpp\n([^`]*)```\n(\n[^`\n][^`]*\n)?```\n([^`]*)```\n")
    set(block "${CMAKE_MATCH_1}")
    set(printed "${CMAKE_MATCH_3}")
    if(NOT CMAKE_MATCH_2)
      set(printed "")
    endif()
    string(FIND "${rest}" "${CMAKE_MATCH_0}" at)
    string(LENGTH "${rules}" total)
    string(LENGTH "${rest}" left)
    math(EXPR at "${total} - ${left} + ${at}")
    _slice_append_line("${rules}" ${at} block_line)
    math(EXPR block_line "${rules_line} + ${block_line} + 2")
    if(NOT CMAKE_MATCH_2)
      message(FATAL_ERROR "${readme}:${block_line}: the ```cpp block is not followed, "
        "after a line of words, by the ``` block of what it prints")
    endif()
    string(LENGTH "${CMAKE_MATCH_0}" length)
    math(EXPR at "${at} + ${length} - 1")
    string(SUBSTRING "${rules}" ${at} -1 rest)
    _slice_append_quote("${printed}" printed)
    string(APPEND code "void Block${count}()\n{\n")
    _slice_append_line_readme(${block_line})
    string(APPEND code "${block}")
    _slice_append_line_own()
    string(APPEND code "}\n")
    string(APPEND blocks "    {${block_line}, &Block${count}, \"${printed}\"},\n")
    math(EXPR count "${count} + 1")
  endwhile()
  if(rest MATCHES "\n```cpp\n")
    message(FATAL_ERROR "${readme}: a ```cpp block under \"${heading}\" has no end, or "
      "is not followed, after a line of words, by the ``` block of what it prints")
  endif()

  file(CONFIGURE OUTPUT ${output} @ONLY CONTENT "@code@const Row kRows[] = {
@table@};
const Block kBlocks[] = {
@blocks@    {0, 0, 0}
};
")
endfunction()

# The rules as a program built and linked like the program itself, so that
# it checks this build's standard library, and the test that runs it (in a
# cross build, through CMAKE_CROSSCOMPILING_EMULATOR).
set(rules_dir ${CMAKE_CURRENT_BINARY_DIR}/readme-rules)
slice_append_read_rules(${PROJECT_SOURCE_DIR}/README.md ${rules_dir}/readme_rules.inc)
add_executable(slice_append_readme_rules readme-rules.cpp)
target_include_directories(slice_append_readme_rules PRIVATE ${rules_dir})
target_link_libraries(slice_append_readme_rules PRIVATE slice_append_options)
set_target_properties(slice_append_readme_rules PROPERTIES CXX_EXTENSIONS OFF)
# Under the newest standard the compiler has, so that every row runs,
# whichever standard it holds from (slice_append_cxxNN compiles the rest).
foreach(std IN ITEMS 23 20 17 14 11)
  if(cxx_std_${std} IN_LIST CMAKE_CXX_COMPILE_FEATURES)
    set_target_properties(slice_append_readme_rules PROPERTIES CXX_STANDARD ${std})
    break()
  endif()
endforeach()
if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME Readme.RulesOfAppend COMMAND slice_append_readme_rules)
  set_tests_properties(Readme.RulesOfAppend PROPERTIES TIMEOUT 120)
  if(CMAKE_CROSSCOMPILING AND WIN32)
    # Wine, in the prefix that the behaviour suite makes (suite/CMakeLists.txt).
    set_tests_properties(Readme.RulesOfAppend PROPERTIES FIXTURES_REQUIRED wine
      ENVIRONMENT "WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/suite/wine-prefix;WINEDEBUG=-all;LC_ALL=C.UTF-8")
  endif()
endif()

# The C++ the README shows is src/main.cpp's, line for line. It reads the
# sources, not the build, so it runs the same in a cross build.
add_test(NAME Readme.ShowsTheCode
  COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md
    -DSOURCE=${PROJECT_SOURCE_DIR}/src/main.cpp -P ${CMAKE_CURRENT_LIST_DIR}/readme-code.cmake)
