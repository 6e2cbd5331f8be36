# cmake -DBUILD=build -P uninstall.cmake: removes the files install_manifest.txt
# lists, under the DESTDIR the install noted, then the folders under its prefix
# left empty. What is not a file or symlink, or cannot be removed, fails it.
set(manifest "${BUILD}/install_manifest.txt")
if(NOT EXISTS "${manifest}" OR NOT EXISTS "${BUILD}/install_destdir.cmake")
  message(STATUS "Nothing to uninstall: no install from ${BUILD}")
  return()
endif()
include("${BUILD}/install_destdir.cmake") # destdir, prefix
file(READ "${manifest}" text)
string(APPEND text "\n")
while(text MATCHES "[^\n]") # line by line: a path may hold ';' or '['
  string(FIND "${text}" "\n" eol)
  string(SUBSTRING "${text}" 0 ${eol} line)
  math(EXPR eol "${eol} + 1")
  string(SUBSTRING "${text}" ${eol} -1 text)
  set(file "${destdir}${line}")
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
