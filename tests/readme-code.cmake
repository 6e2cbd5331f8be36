# cmake -DREADME=README.md -DSOURCE=src/main.cpp -P readme-code.cmake
# The README's first ```cpp block is src/main.cpp's code, line for line:
# read without comments, blank lines and indentation, the block's lines
# stand in the source one after another, in the same order.

# The lines of code of `text`, trimmed, each ending in "\n", after a "\n".
# The text is walked with string(FIND): nearly every line of C++ holds a ';'.
function(code_lines text out)
  set(code "\n")
  string(REPLACE "\r" "" text "${text}\n")
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" eol)
    string(SUBSTRING "${text}" 0 ${eol} line)
    math(EXPR eol "${eol} + 1")
    string(SUBSTRING "${text}" ${eol} -1 text)
    string(REGEX REPLACE "[ \t]*//.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(NOT line STREQUAL "")
      string(APPEND code "${line}\n")
    endif()
  endwhile()
  set(${out} "${code}" PARENT_SCOPE)
endfunction()

file(READ "${README}" readme)
file(READ "${SOURCE}" source)
string(REPLACE "\r" "" readme "${readme}")
string(FIND "${readme}" "\n```cpp\n" start)
math(EXPR start "${start} + 8")
string(SUBSTRING "${readme}" ${start} -1 block)
string(FIND "${block}" "\n```" end)
if(start LESS 8 OR end EQUAL -1)
  message(FATAL_ERROR "${README}: no ```cpp block, with its end, to show ${SOURCE}")
endif()
string(SUBSTRING "${block}" 0 ${end} block)
code_lines("${block}" shown)
code_lines("${source}" source)
string(FIND "${source}" "${shown}" at)
if(at EQUAL -1 OR shown STREQUAL "\n")
  message(FATAL_ERROR "${README}'s first ```cpp block is not the code of ${SOURCE}, "
    "line for line. The block:${shown}The code:${source}")
endif()
