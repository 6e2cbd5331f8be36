# Checks that the C++ which README.md shows is src/main.cpp's, line for line:
#
#   cmake -DREADME=README.md -DSOURCE=src/main.cpp -P readme-code.cmake
#
# The shown code is the README's first ```cpp block. Both sides are read
# without comments, blank lines and indentation; the block's lines must
# then stand in the source one after another, in the same order, with no
# other line of code between them. The text is walked with string(FIND),
# never split into a list: nearly every line of C++ holds a ';'.
foreach(var IN ITEMS README SOURCE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "usage: cmake -DREADME=README.md -DSOURCE=src/main.cpp "
      "-P readme-code.cmake")
  endif()
endforeach()

# The lines of code of `text`, trimmed, each followed by "\n", after a "\n".
function(code_lines text out)
  string(REPLACE "\r" "" text "${text}\n")
  set(code "\n")
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" eol)
    string(SUBSTRING "${text}" 0 ${eol} line)
    math(EXPR eol "${eol} + 1")
    string(SUBSTRING "${text}" ${eol} -1 text)
    string(STRIP "${line}" line)
    string(REGEX REPLACE "[ \t]+//.*" "" line "${line}") # a comment after the code
    if(NOT line STREQUAL "" AND NOT line MATCHES "^//")
      string(APPEND code "${line}\n")
    endif()
  endwhile()
  set(${out} "${code}" PARENT_SCOPE)
endfunction()

file(READ "${README}" readme)
string(REPLACE "\r" "" readme "${readme}")
string(FIND "${readme}" "\n```cpp\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${README}: no ```cpp block, the code it shows from ${SOURCE}")
endif()
math(EXPR start "${start} + 7") # the block from its first "\n"
string(SUBSTRING "${readme}" ${start} -1 block)
string(FIND "${block}" "\n```" end)
if(end EQUAL -1)
  message(FATAL_ERROR "${README}: the ```cpp block has no end")
endif()
string(SUBSTRING "${block}" 0 ${end} block)
code_lines("${block}" shown)
if(shown STREQUAL "\n")
  message(FATAL_ERROR "${README}: the ```cpp block holds no code")
endif()
file(READ "${SOURCE}" source)
code_lines("${source}" source)

string(FIND "${source}" "${shown}" at)
if(NOT at EQUAL -1)
  return()
endif()
# Name the first line of the block that breaks the run.
set(run "\n")
set(rest "${shown}")
string(SUBSTRING "${rest}" 1 -1 rest)
while(NOT rest STREQUAL "")
  string(FIND "${rest}" "\n" eol)
  string(SUBSTRING "${rest}" 0 ${eol} line)
  math(EXPR eol "${eol} + 1")
  string(SUBSTRING "${rest}" ${eol} -1 rest)
  string(FIND "${source}" "${run}${line}\n" at)
  if(at EQUAL -1)
    break()
  endif()
  set(previous "${line}")
  string(APPEND run "${line}\n")
endwhile()
if(run STREQUAL "\n")
  message(FATAL_ERROR "${README} shows a line that is no line of code of ${SOURCE}:\n"
    "  ${line}")
endif()
string(FIND "${source}" "${run}" at)
string(LENGTH "${run}" length)
math(EXPR at "${at} + ${length}")
string(SUBSTRING "${source}" ${at} -1 next)
string(FIND "${next}" "\n" eol)
string(SUBSTRING "${next}" 0 ${eol} next)
if(next STREQUAL "")
  set(next "no more code")
endif()
message(FATAL_ERROR "${README} shows, after\n  ${previous}\nthe line\n  ${line}\n"
  "where ${SOURCE} has\n  ${next}")
