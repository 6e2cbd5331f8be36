# Part of the install script: cmake_install.cmake includes it before and
# after the files, with _slice_append_step set.
#   note  before: note which folders of _slice_append_dirs (relative to the
#         prefix), and which above them, do not exist yet;
#   fix   after: give those 0755, whatever the umask (mkdir() honours it,
#         and file(INSTALL) sets no mode of its own), and, in a whole real
#         install, write the record _slice_append_record: the files of
#         _slice_append_files and the folders this install made, as full
#         paths with DESTDIR, from which uninstall.cmake removes them.
# A path may hold any character, ';' included, so no path goes into a CMake
# list: each is a variable of its own, _slice_append_new_0, _1, ... The work
# is done in functions, so that the host's install script, when this
# project is a guest, sees no other variable of this file's.
cmake_policy(VERSION 3.20) # include() scopes it

function(_slice_append_note)
  # Where file(INSTALL) writes: a relative prefix under the current folder,
  # then DESTDIR before it, less a drive letter. A relative DESTDIR is
  # under the current folder too.
  set(here "${CMAKE_CURRENT_BINARY_DIR}") # the current folder, in cmake --install
  if(here STREQUAL "")
    set(here "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  get_filename_component(root "${CMAKE_INSTALL_PREFIX}" ABSOLUTE BASE_DIR "${here}")
  set(destdir "$ENV{DESTDIR}")
  if(NOT destdir STREQUAL "")
    string(REPLACE "\\" "/" destdir "${destdir}")
    if(root MATCHES "^[A-Za-z]:/")
      string(SUBSTRING "${root}" 2 -1 root)
    endif()
    get_filename_component(root "${destdir}${root}" ABSOLUTE BASE_DIR "${here}")
  endif()
  set(new 0)
  foreach(rel IN LISTS _slice_append_dirs)
    set(dir "${root}/${rel}")
    while(NOT EXISTS "${dir}")
      set(known OFF)
      foreach(i RANGE ${new})
        if(i LESS new AND dir STREQUAL "${new_${i}}")
          set(known ON)
        endif()
      endforeach()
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
  set(_slice_append_root "${root}" PARENT_SCOPE)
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

  # Only a whole install is recorded, as install_manifest.txt is, and not
  # the one CPack runs into its staging folder (cpack-config.cmake marks it).
  if(_slice_append_record STREQUAL "" OR CMAKE_INSTALL_COMPONENT
      OR NOT "$ENV{SLICE_APPEND_CPACK}" STREQUAL "")
    return()
  endif()

  # A second install into the same place makes no folder; the folders that
  # the one before made are still this install's.
  set(slice_append_root "")
  if(EXISTS "${_slice_append_record}")
    include("${_slice_append_record}")
  endif()
  if(slice_append_root STREQUAL _slice_append_root)
    foreach(i RANGE ${slice_append_dirs})
      if(i LESS slice_append_dirs AND IS_DIRECTORY "${slice_append_dir_${i}}")
        set(known OFF)
        foreach(j RANGE ${made})
          if(j LESS made AND slice_append_dir_${i} STREQUAL "${made_${j}}")
            set(known ON)
          endif()
        endforeach()
        if(NOT known)
          set(made_${made} "${slice_append_dir_${i}}")
          math(EXPR made "${made} + 1")
        endif()
      endif()
    endforeach()
  endif()

  _slice_append_bracket(text "${_slice_append_root}")
  set(record "# What the last install from this build wrote, for uninstall.cmake.
set(slice_append_root ${text})\n")
  set(files 0)
  foreach(rel IN LISTS _slice_append_files)
    set(file "${_slice_append_root}/${rel}")
    if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
      file(SHA256 "${file}" hash)
      _slice_append_bracket(text "${file}")
      string(APPEND record "set(slice_append_file_${files} ${text})
set(slice_append_hash_${files} ${hash})\n")
      math(EXPR files "${files} + 1")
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

if(_slice_append_step STREQUAL "note")
  _slice_append_note()
else()
  _slice_append_fix()
endif()
