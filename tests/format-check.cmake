# cmake -DGIT=git -DCLANG_FORMAT=clang-format -P format-check.cmake, in the
# source folder: every C++ file that git tracks is as clang-format writes
# it. It fails, rather than passing unchecked, when git cannot list the
# files or lists none, and it names them all to clang-format, which so
# never reads standard input.
cmake_policy(VERSION 3.20)
execute_process(COMMAND "${GIT}" -c core.quotepath=off ls-files -- "*.cpp" "*.h"
  OUTPUT_VARIABLE files RESULT_VARIABLE not_listed ERROR_VARIABLE error
  ERROR_STRIP_TRAILING_WHITESPACE)
if(not_listed)
  message(FATAL_ERROR "format-check: git cannot list the files (${error}); "
    "it needs a git checkout")
endif()
string(REGEX REPLACE "\n$" "" files "${files}")
if(files STREQUAL "")
  message(FATAL_ERROR "format-check: git tracks no C++ file here")
elseif(files MATCHES "(^|\n)\"|;")
  message(FATAL_ERROR "format-check: a file name that this check cannot pass on")
endif()
string(REPLACE "\n" ";" files "${files}")
foreach(file IN LISTS files) # one deleted but not yet from the index
  if(NOT EXISTS "${file}")
    list(REMOVE_ITEM files "${file}")
  endif()
endforeach()
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run -Werror ${files}
  RESULT_VARIABLE misformatted)
if(misformatted)
  message(FATAL_ERROR "format-check: clang-format would change the files above")
endif()
list(LENGTH files count)
message(STATUS "format-check: ${count} files as clang-format writes them")
