# Part of the install script: cmake_install.cmake includes it before and
# after the files, with _slice_append_step set.
#   note  before: note which folders of _slice_append_dirs (relative to the
#         prefix), and which above them, do not exist yet;
#   fix   after: give those 0755, whatever the umask (mkdir() honours it,
#         and file(INSTALL) sets no mode of its own), and, in a whole
#         install, add them to the record _slice_append_record, from which
#         the uninstall target removes the folders that the install made.
if(_slice_append_step STREQUAL "note")
  foreach(dir IN LISTS _slice_append_dirs)
    set(dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${dir}")
    while(NOT EXISTS "${dir}")
      list(APPEND _slice_append_new_dirs "${dir}")
      get_filename_component(dir "${dir}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES _slice_append_new_dirs)
elseif(_slice_append_step STREQUAL "fix")
  set(made "")
  foreach(dir IN LISTS _slice_append_new_dirs)
    if(IS_DIRECTORY "${dir}")
      list(APPEND made "${dir}")
      file(CHMOD "${dir}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
        GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
  if(NOT CMAKE_INSTALL_COMPONENT) # as install_manifest.txt is written
    set(record "")
    if(EXISTS "${_slice_append_record}")
      file(STRINGS "${_slice_append_record}" record)
    endif()
    list(APPEND record ${made})
    list(REMOVE_DUPLICATES record)
    list(JOIN record "\n" record)
    file(WRITE "${_slice_append_record}" "${record}\n")
  endif()
endif()
