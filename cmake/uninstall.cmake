# cmake -P uninstall.cmake INSTALL_MANIFEST FOLDERS
# Removes each file that INSTALL_MANIFEST lists, then each folder of
# FOLDERS (those that the installs made) that is left empty, deepest first.
if(NOT CMAKE_ARGC EQUAL 5)
  message(FATAL_ERROR "usage: cmake -P uninstall.cmake INSTALL_MANIFEST FOLDERS")
endif()
set(manifest "${CMAKE_ARGV3}")
set(folders "${CMAKE_ARGV4}")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "No ${manifest}: nothing was installed from this build.")
endif()
file(STRINGS "${manifest}" files)
foreach(file IN LISTS files)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()
file(REMOVE "${manifest}")

if(EXISTS "${folders}")
  file(STRINGS "${folders}" dirs)
  list(SORT dirs ORDER DESCENDING) # a folder sorts after the folder it is in
  foreach(dir IN LISTS dirs)
    file(GLOB left "${dir}/*" "${dir}/.*")
    if(IS_DIRECTORY "${dir}" AND NOT left)
      message(STATUS "Removing ${dir}/")
      file(REMOVE_RECURSE "${dir}") # empty, as the glob shows
    endif()
  endforeach()
  file(REMOVE "${folders}")
endif()
