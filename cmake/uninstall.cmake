# cmake -DBUILD=build -P uninstall.cmake: removes the files install_manifest.txt
# lists, under the DESTDIR the install noted, then the folders under its prefix
# left empty. Unless each lies under that prefix or an absolute destination,
# through no folder symlinked out of it, it removes none and fails. What is not
# a file or symlink, or cannot be removed, fails it too.
set(manifest "${BUILD}/install_manifest.txt")
if(NOT EXISTS "${manifest}" OR NOT EXISTS "${BUILD}/install_prefix.txt")
  message(STATUS "Nothing to uninstall: no install from ${BUILD}")
  return()
endif()
file(READ "${BUILD}/install_destdir.txt" destdir)
file(READ "${BUILD}/install_prefix.txt" prefix)
cmake_path(SET prefix NORMALIZE "${prefix}") # in the form of the paths checked
file(READ "${BUILD}/install_dirs.txt" dirs) # the absolute destinations, a line each
function(pop var line_var) # the first line of the variable ${var}, taken off it
  string(FIND "${${var}}" "\n" eol)
  string(SUBSTRING "${${var}}" 0 ${eol} first)
  math(EXPR eol "${eol} + 1")
  string(SUBSTRING "${${var}}" ${eol} -1 rest)
  set(${line_var} "${first}" PARENT_SCOPE)
  set(${var} "${rest}" PARENT_SCOPE)
endfunction()
# Sets why to "" if ${file} lies under the prefix or one of those, its folders
# resolved inside it; else to a line naming it, and the folder symlink if one.
function(check file)
  cmake_path(GET file PARENT_PATH dir)
  set(root "${prefix}")
  cmake_path(IS_PREFIX root "${dir}" under)
  while(NOT under AND dirs MATCHES "[^\n]")
    pop(dirs root)
    get_filename_component(root "${destdir}${root}" ABSOLUTE)
    cmake_path(SET root NORMALIZE "${root}")
    cmake_path(IS_PREFIX root "${dir}" under)
  endwhile()
  set(why "\n  ${file}" PARENT_SCOPE)
  if(NOT under)
    return()
  endif()
  file(REAL_PATH "${root}" real_root)
  set(why "" PARENT_SCOPE)
  while(NOT dir STREQUAL root AND NOT dir STREQUAL "/") # the topmost one out is the symlink
    file(REAL_PATH "${dir}" real)
    cmake_path(IS_PREFIX real_root "${real}" inside)
    if(EXISTS "${dir}" AND NOT inside)
      set(why "\n  ${file} (through the folder symlink ${dir})" PARENT_SCOPE)
    endif()
    cmake_path(GET dir PARENT_PATH dir)
  endwhile()
endfunction()
file(READ "${manifest}" text)
string(APPEND text "\n")
set(lines "${text}")
set(out "")
while(lines MATCHES "[^\n]") # every path checked before any goes
  pop(lines line)
  cmake_path(SET file NORMALIZE "${destdir}${line}")
  check("${file}")
  string(APPEND out "${why}")
endwhile()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "Removed nothing: each path must lie under the prefix "
    "\"${prefix}\" or an absolute destination, through no folder symlinked out "
    "of it (DESTDIR \"${destdir}\"), and these do not:${out}")
endif()
while(text MATCHES "[^\n]") # line by line: a path may hold ';' or '['
  pop(text line)
  cmake_path(SET file NORMALIZE "${destdir}${line}")
  execute_process(COMMAND test -f "${file}" -o -L "${file}" RESULT_VARIABLE other)
  if(NOT other)
    file(REMOVE "${file}")
  endif()
  if(other OR EXISTS "${file}" OR IS_SYMLINK "${file}")
    string(APPEND left "${line}\n") # kept in the manifest for another try
    continue()
  endif()
  message(STATUS "Removed ${file}")
  get_filename_component(dir "${file}" DIRECTORY)
  string(FIND "${dir}/" "${prefix}/" at)
  set(busy 0)
  while(NOT busy AND at EQUAL 0 AND NOT dir STREQUAL prefix) # rmdir: only if empty
    execute_process(COMMAND rmdir "${dir}" RESULT_VARIABLE busy ERROR_QUIET)
    get_filename_component(dir "${dir}" DIRECTORY)
    string(FIND "${dir}/" "${prefix}/" at)
  endwhile()
endwhile()
file(WRITE "${manifest}" "${left}")
if(left)
  message(FATAL_ERROR "Not a file or symlink, or cannot be removed (DESTDIR "
    "\"${destdir}\"), so kept in ${manifest}:\n${left}")
endif()
