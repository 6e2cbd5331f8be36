# Part of the install script: cmake_install.cmake includes it before and
# after the files of a component, with _slice_append_step set.
#   note  before: note which folders of _slice_append_dirs (relative to the
#         prefix, or absolute), and which above them, do not exist yet,
#         and drop the record of an install elsewhere;
#   fix   after: give those 0755, whatever the umask (mkdir() honours it,
#         and file(INSTALL) sets no mode of its own), and, in a real
#         install, write the record _slice_append_record: the files it
#         wrote (_slice_append_all_files, or in a --component install of
#         _slice_append_component its _slice_append_files) and the folders
#         it made, as full paths with DESTDIR, for uninstall.cmake.
# A path may hold any character, ';' included, so no path goes into a CMake
# list: each is a variable of its own, _slice_append_new_0, _1, ... The work
# is done in functions, so that the host's install script, when this
# project is a guest, sees no other variable of this file's.
cmake_policy(VERSION 3.20) # include() scopes it

# Where file(INSTALL) writes DESTINATION <prefix>/<rel>, or <rel> if that is
# absolute: DESTDIR before it, less a drive letter, and a relative path
# under the current folder. `--prefix /` comes here as "", since
# cmake_install.cmake drops a trailing '/'.
function(_slice_append_where var rel)
  set(path "${rel}")
  if(NOT IS_ABSOLUTE "${rel}")
    set(path "${CMAKE_INSTALL_PREFIX}/${rel}")
  endif()
  set(destdir "$ENV{DESTDIR}")
  if(NOT destdir STREQUAL "")
    string(REPLACE "\\" "/" destdir "${destdir}")
    if(path MATCHES "^[A-Za-z]:/")
      string(SUBSTRING "${path}" 2 -1 path)
    endif()
    set(path "${destdir}${path}")
  endif()
  set(here "${CMAKE_CURRENT_BINARY_DIR}") # the current folder, in cmake --install
  if(here STREQUAL "")
    set(here "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  get_filename_component(path "${path}" ABSOLUTE BASE_DIR "${here}")
  set(${var} "${path}" PARENT_SCOPE)
endfunction()

# ON in `out` if `value` is one of the caller's variables PREFIX_0 ...
# PREFIX_<count - 1>: the paths' stand-in for a list's IN_LIST.
function(_slice_append_among out value prefix count)
  set(found OFF)
  foreach(i RANGE ${count})
    if(i LESS count AND value STREQUAL "${${prefix}_${i}}")
      set(found ON)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(_slice_append_note)
  set(new 0)
  foreach(rel IN LISTS _slice_append_dirs)
    _slice_append_where(dir "${rel}")
    while(NOT EXISTS "${dir}")
      _slice_append_among(known "${dir}" new ${new})
      if(NOT known)
        set(new_${new} "${dir}")
        set(_slice_append_new_${new} "${dir}" PARENT_SCOPE)
        math(EXPR new "${new} + 1")
      endif()
      get_filename_component(parent "${dir}" DIRECTORY)
      if(parent STREQUAL dir OR parent STREQUAL "") # a root, such as / or C:/
        break()
      endif()
      set(dir "${parent}")
    endwhile()
  endforeach()
  set(_slice_append_new ${new} PARENT_SCOPE)

  # The record of an install elsewhere goes now, not when this one ends: if
  # this one fails part way, uninstall must not take that one's files.
  if(_slice_append_record STREQUAL "" OR NOT "$ENV{SLICE_APPEND_CPACK}" STREQUAL ""
      OR NOT EXISTS "${_slice_append_record}")
    return()
  endif()
  _slice_append_where(root "")
  include("${_slice_append_record}")
  if(NOT slice_append_root STREQUAL root)
    file(REMOVE "${_slice_append_record}")
  endif()
endfunction()

function(_slice_append_bracket var text) # text as a bracket argument
  set(eq "")
  while(text MATCHES "]${eq}")
    string(APPEND eq "=")
  endwhile()
  set(${var} "[${eq}[${text}]${eq}]" PARENT_SCOPE)
endfunction()

function(_slice_append_fix)
  set(made 0)
  foreach(i RANGE ${_slice_append_new})
    if(i LESS _slice_append_new AND IS_DIRECTORY "${_slice_append_new_${i}}")
      set(made_${made} "${_slice_append_new_${i}}")
      math(EXPR made "${made} + 1")
      file(CHMOD "${_slice_append_new_${i}}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE
        OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()

  # Not the install CPack runs into its staging folder (cpack-config.cmake
  # marks it).
  if(_slice_append_record STREQUAL "" OR NOT "$ENV{SLICE_APPEND_CPACK}" STREQUAL "")
    return()
  endif()
  set(files 0)
  set(rels "${_slice_append_all_files}")
  if(CMAKE_INSTALL_COMPONENT)
    set(rels "${_slice_append_files}")
  endif()
  foreach(rel IN LISTS rels)
    _slice_append_where(file "${rel}")
    if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
      set(file_${files} "${file}")
      file(SHA256 "${file}" hash_${files})
      math(EXPR files "${files} + 1")
    endif()
  endforeach()

  # An install into the same place as the one before, such as a second one
  # or another component, makes no folder it made, and may not write all
  # the files it wrote: those that are still as it wrote them stay in the
  # record, with its folders.
  _slice_append_where(root "")
  set(slice_append_root "")
  if(EXISTS "${_slice_append_record}")
    include("${_slice_append_record}")
  endif()
  if(slice_append_root STREQUAL root)
    foreach(i RANGE ${slice_append_dirs})
      if(i LESS slice_append_dirs AND IS_DIRECTORY "${slice_append_dir_${i}}")
        _slice_append_among(known "${slice_append_dir_${i}}" made ${made})
        if(NOT known)
          set(made_${made} "${slice_append_dir_${i}}")
          math(EXPR made "${made} + 1")
        endif()
      endif()
    endforeach()
    foreach(i RANGE ${slice_append_files})
      set(file "${slice_append_file_${i}}")
      if(i LESS slice_append_files AND EXISTS "${file}" AND NOT IS_DIRECTORY "${file}"
          AND NOT IS_SYMLINK "${file}")
        _slice_append_among(known "${file}" file ${files})
        if(NOT known)
          file(SHA256 "${file}" hash)
        endif()
        if(NOT known AND hash STREQUAL slice_append_hash_${i})
          set(file_${files} "${file}")
          set(hash_${files} ${hash})
          math(EXPR files "${files} + 1")
        endif()
      endif()
    endforeach()
  endif()

  _slice_append_bracket(text "${root}")
  set(record "# What the last install from this build wrote, for uninstall.cmake.
set(slice_append_root ${text})\n")
  foreach(i RANGE ${files})
    if(i LESS files)
      _slice_append_bracket(text "${file_${i}}")
      string(APPEND record "set(slice_append_file_${i} ${text})
set(slice_append_hash_${i} ${hash_${i}})\n")
    endif()
  endforeach()
  string(APPEND record "set(slice_append_files ${files})\n")
  foreach(i RANGE ${made})
    if(i LESS made)
      _slice_append_bracket(text "${made_${i}}")
      string(APPEND record "set(slice_append_dir_${i} ${text})\n")
    endif()
  endforeach()
  string(APPEND record "set(slice_append_dirs ${made})\n")
  file(WRITE "${_slice_append_record}" "${record}")
endfunction()

# A whole install runs the steps of Unspecified, the default component; a
# --component install, those of its component. Included with no step, as
# install.cmake does, this file only defines its functions.
if(NOT DEFINED _slice_append_step)
  # nothing to run
elseif(CMAKE_INSTALL_COMPONENT STREQUAL _slice_append_component OR
    (NOT CMAKE_INSTALL_COMPONENT AND _slice_append_component STREQUAL "Unspecified"))
  if(_slice_append_step STREQUAL "note")
    _slice_append_note()
  else()
    _slice_append_fix()
  endif()
endif()
