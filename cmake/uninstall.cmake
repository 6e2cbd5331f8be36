# The record of an install, and the uninstall that reads it. The install
# script includes this file, and calls _slice_append_begin before the rules
# and _slice_append_end after them (install.cmake);
#   cmake -P uninstall.cmake RECORD
# uninstalls. RECORD names the install's folders, "place;HASH", then holds
# "PATH;SHA-256" for each file it wrote and "PATH;folder" for each folder it
# made, each before the folder that holds it. A path holds no ';' or newline
# (the install refuses them), but may hold brackets, which would split a
# CMake list: the lines are only ever read by regular expressions.
cmake_policy(VERSION 3.20)

# Notes which folders do not exist yet: those of DIRS, each a DESTINATION
# as install() has it, and those above them. Not in CPack's install into
# its staging folder, which cpack-config.cmake marks.
function(_slice_append_begin dirs)
  if(NOT "$ENV{SLICE_APPEND_CPACK}" STREQUAL "")
    return()
  endif()
  string(REPLACE "\\" "/" destdir "$ENV{DESTDIR}") # as file(INSTALL) takes it
  if(NOT destdir STREQUAL "" AND NOT IS_ABSOLUTE "${destdir}")
    set(destdir "${CMAKE_CURRENT_SOURCE_DIR}/${destdir}") # the current folder
  endif()
  set(place "")
  set(new "")
  foreach(dir IN LISTS dirs)
    if(NOT IS_ABSOLUTE "${dir}")
      set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
    endif()
    if(NOT destdir STREQUAL "") # in place of a drive letter, if any
      string(REGEX REPLACE "^([A-Za-z]:)?/" "${destdir}/" dir "${dir}")
    elseif(NOT IS_ABSOLUTE "${dir}")
      set(dir "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
    endif()
    if(dir MATCHES "[;\n]")
      message(FATAL_ERROR "Not installed: uninstall takes no ';' or newline in ${dir}")
    endif()
    string(APPEND place "${dir}\n")
    set(chain "")
    string(FIND "\n${new}" "\n${dir}\n" known)
    while(NOT EXISTS "${dir}" AND known EQUAL -1 AND NOT dir STREQUAL "")
      string(APPEND chain "${dir}\n")
      get_filename_component(dir "${dir}" DIRECTORY)
      string(FIND "\n${new}" "\n${dir}\n" known)
    endwhile()
    set(new "${chain}${new}")
  endforeach()
  string(SHA256 place "${place}")
  set(_slice_append_place "place;${place}\n" PARENT_SCOPE)
  set(_slice_append_destdir "${destdir}" PARENT_SCOPE)
  set(_slice_append_new "${new}" PARENT_SCOPE)
  message(STATUS "slice_append: the install is recorded for uninstall once it ends; "
    "if it fails, what it wrote is not recorded")
endfunction()

# Gives the folders noted 0755, whatever the umask (mkdir honours it), and
# records them and the files of CMake's manifest, which leaves out DESTDIR.
# After an install into the same folders (again, or another component),
# the record keeps the lines of the one before for paths it does not name.
function(_slice_append_end record)
  set(lines "")
  string(REPLACE ";" "\n" rest "${CMAKE_INSTALL_MANIFEST_FILES};")
  while(rest MATCHES "^([^\n]+)\n(.*)$")
    set(rest "${CMAKE_MATCH_2}")
    file(SHA256 "${_slice_append_destdir}${CMAKE_MATCH_1}" hash)
    string(APPEND lines "${_slice_append_destdir}${CMAKE_MATCH_1};${hash}\n")
  endwhile()
  set(rest "${_slice_append_new}")
  while(rest MATCHES "^([^\n]*)\n(.*)$")
    set(rest "${CMAKE_MATCH_2}")
    if(IS_DIRECTORY "${CMAKE_MATCH_1}")
      file(CHMOD "${CMAKE_MATCH_1}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE
        OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
      string(APPEND lines "${CMAKE_MATCH_1};folder\n")
    endif()
  endwhile()
  unset(_slice_append_new PARENT_SCOPE) # done
  set(rest "")
  if(EXISTS "${record}")
    file(READ "${record}" rest)
  endif()
  string(FIND "${rest}" "${_slice_append_place}" at)
  while(at EQUAL 0 AND rest MATCHES "^(([^\n;]*;)[^\n]*)\n(.*)$")
    set(rest "${CMAKE_MATCH_3}")
    string(FIND "\n${_slice_append_place}${lines}" "\n${CMAKE_MATCH_2}" known)
    if(known EQUAL -1) # and not the place line, which it names too
      string(APPEND lines "${CMAKE_MATCH_1}\n")
    endif()
  endwhile()
  file(WRITE "${record}" "${_slice_append_place}${lines}")
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  return() # included by the install script
endif()
# Each file that is still as the install wrote it, then each folder it
# made, once empty. What cannot go stays in the record, and uninstall fails.
set(record "${CMAKE_ARGV3}")
if(NOT EXISTS "${record}")
  message(STATUS "Nothing to uninstall: no install from this build is recorded.")
  return()
endif()
file(READ "${record}" rest)
if(NOT rest MATCHES "^(place;[0-9a-f]+\n)(([^\n]*;([0-9a-f]+|folder)\n)*)$")
  message(FATAL_ERROR "${record} is not a record of an install: nothing removed.")
endif()
set(place "${CMAKE_MATCH_1}")
set(rest "${CMAKE_MATCH_2}")
set(left "")
while(rest MATCHES "^(([^\n]*);([0-9a-f]+|folder))\n(.*)$")
  set(line "${CMAKE_MATCH_1}")
  set(path "${CMAKE_MATCH_2}")
  set(hash "${CMAKE_MATCH_3}")
  set(rest "${CMAKE_MATCH_4}")
  set(why "") # why the path stays, if it does
  if(hash STREQUAL "folder")
    # The path as a glob: '[', ']', '*' and '?' stand for themselves.
    string(REGEX REPLACE "([][*?])" "[\\1]" pattern "${path}")
    file(GLOB held "${pattern}/*" "${pattern}/.*")
    if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}" AND NOT held)
      message(STATUS "Removing ${path}/")
      file(REMOVE_RECURSE "${path}") # empty, as the glob shows
      set(why "cannot be removed")
    endif()
  elseif(IS_SYMLINK "${path}" OR IS_DIRECTORY "${path}")
    set(why "no longer the file installed")
  elseif(EXISTS "${path}")
    file(SHA256 "${path}" now)
    set(why "changed since the install")
    if(now STREQUAL hash)
      message(STATUS "Removing ${path}")
      file(REMOVE "${path}") # which fails silently
      set(why "cannot be removed")
    endif()
  endif()
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    string(APPEND left "${line}\n")
    if(NOT why STREQUAL "") # not a folder that holds something
      message(SEND_ERROR "Left in place:\n  ${path} (${why})")
    endif()
  endif()
endwhile()
if(left STREQUAL "")
  file(REMOVE "${record}")
else()
  file(WRITE "${record}" "${place}${left}")
endif()
