# cmake -DGIT=git -DCLANG_FORMAT=clang-format -P format-check.cmake, in the
# source folder: every C++ file that git tracks is as clang-format writes
# it. The names go from git to clang-format NUL-separated, never through a
# CMake list, which '[' or ';' in a name would break. sh drops a file that
# is deleted but still in the index; with no name left, xargs -r runs
# nothing, where clang-format would read standard input.
execute_process(COMMAND "${GIT}" ls-files -z -- "*.cpp" "*.cc" "*.cxx" "*.h" "*.hpp" "*.hh"
  COMMAND xargs -0 -r sh -c [[for f; do if [ -e "$f" ]; then printf '%s\0' "$f"; fi; done]] sh
  COMMAND xargs -0 -r "${CLANG_FORMAT}" --dry-run -Werror --verbose --
  RESULTS_VARIABLE results ERROR_VARIABLE log)
message("${log}")
list(GET results 0 listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "format-check: git cannot list the files (${listed}): "
    "it needs a git checkout")
elseif(NOT results STREQUAL "0;0;0")
  message(FATAL_ERROR "format-check: clang-format failed, or would change the files "
    "above (${results})")
elseif(NOT log MATCHES "Formatting ")
  message(FATAL_ERROR "format-check: git tracks no C++ file here")
endif()
