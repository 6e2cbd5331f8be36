# Part of cpack's run for the source package (cpack-config.cmake includes
# it, with _slice_append_source, _slice_append_git and _slice_append_stage
# set): copy into the staging folder what git tracks, or, with no git
# checkout, every file that CPACK_IGNORE_FILES leaves, and pack that folder
# instead. The copies' folders are this build's own, so a read-only source
# tree packs too. A tracked file gets 0755 or 0644 as git has it; another
# keeps its mode.
cmake_policy(VERSION 3.20)
file(REMOVE_RECURSE "${_slice_append_stage}")
file(MAKE_DIRECTORY "${_slice_append_stage}")

set(tracked "")
if(EXISTS "${_slice_append_source}/.git")
  if(NOT _slice_append_git)
    message(FATAL_ERROR "The source package of a git checkout needs git, to list what it tracks.")
  endif()
  execute_process(COMMAND "${_slice_append_git}" -c core.quotepath=off ls-files --stage
    WORKING_DIRECTORY "${_slice_append_source}"
    OUTPUT_VARIABLE tracked RESULT_VARIABLE not_listed ERROR_VARIABLE error)
  if(not_listed OR tracked STREQUAL "")
    message(FATAL_ERROR "git cannot list what it tracks in ${_slice_append_source}: ${error}")
  endif()
endif()
if(NOT tracked STREQUAL "")
  string(REGEX REPLACE "\n$" "" tracked "${tracked}")
  if(tracked MATCHES "(^|\n)\"|;")
    message(FATAL_ERROR "git tracks a file whose name the source package cannot take")
  endif()
  string(REPLACE "\n" ";" tracked "${tracked}")
  set(files "")
  foreach(entry IN LISTS tracked) # MODE OBJECT STAGE\tNAME
    string(REGEX REPLACE "^([0-7]+) [^\t]*\t" "" file "${entry}")
    list(APPEND files "${file}")
    if(entry MATCHES "^100755 ")
      set(mode_${file} 0755)
    else()
      set(mode_${file} 0644)
    endif()
  endforeach()
else()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${_slice_append_source}"
    "${_slice_append_source}/*")
  set(kept "")
  foreach(file IN LISTS files)
    set(ignored OFF)
    foreach(re IN LISTS CPACK_IGNORE_FILES)
      if("${_slice_append_source}/${file}" MATCHES "${re}")
        set(ignored ON)
      endif()
    endforeach()
    if(NOT ignored)
      list(APPEND kept "${file}")
    endif()
  endforeach()
  set(files "${kept}")
endif()

foreach(file IN LISTS files)
  if(NOT EXISTS "${_slice_append_source}/${file}") # tracked, but deleted
    continue()
  endif()
  get_filename_component(dir "${_slice_append_stage}/${file}" DIRECTORY)
  file(COPY "${_slice_append_source}/${file}" DESTINATION "${dir}")
  set(permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  if(mode_${file} STREQUAL "0755")
    list(APPEND permissions OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
  endif()
  if(DEFINED mode_${file})
    file(CHMOD "${_slice_append_stage}/${file}" PERMISSIONS ${permissions})
  endif()
endforeach()
set(CPACK_INSTALLED_DIRECTORIES "${_slice_append_stage};/")
set(CPACK_IGNORE_FILES "")
