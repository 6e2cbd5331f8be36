# What `cmake --install` puts where, the packages CPack makes of it (a .deb
# in a Linux build, a zip in a Windows one), and the target `uninstall`. A
# guest installs only if SLICE_APPEND_INSTALL is ON, and packages nothing.
if(NOT SLICE_APPEND_INSTALL)
  return()
endif()
include(GNUInstallDirs)
set(package slice-append) # Debian's names take no underscore
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${package})
install(TARGETS slice_append)
if(WIN32)
  install(FILES LICENSE README.md DESTINATION .)
else()
  # The man page and the .deb's changelog go in gzipped (-n: no name or time
  # stamp); the .deb has the licence as Debian's copyright file.
  set(docs ${PROJECT_BINARY_DIR}/docs)
  set(slice_append_man_page ${docs}/slice_append.1) # for Man.NoWarnings
  configure_file(man/slice_append.1.in ${slice_append_man_page} @ONLY)
  set(CPACK_PACKAGE_CONTACT "slice_append maintainers <maintainers@example.org>"
    CACHE STRING "The packages' maintainer, a placeholder until a packager sets it")
  set(changelog changelog) # with a Debian revision (1.0.0-1), changelog.Debian
  if(CPACK_DEBIAN_PACKAGE_RELEASE)
    set(debian_revision -${CPACK_DEBIAN_PACKAGE_RELEASE})
    set(changelog changelog.Debian)
  endif()
  configure_file(packaging/changelog.in ${docs}/${changelog} @ONLY)
  find_program(GZIP gzip)
  foreach(file IN ITEMS slice_append.1 ${changelog})
    set(${file}_file ${docs}/${file})
    if(GZIP)
      execute_process(COMMAND ${GZIP} -9n INPUT_FILE ${docs}/${file}
        OUTPUT_FILE ${docs}/${file}.gz COMMAND_ERROR_IS_FATAL ANY)
      set(${file}_file ${docs}/${file}.gz)
    endif()
  endforeach()
  install(FILES ${slice_append.1_file} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md DESTINATION ${doc_dir})
  install(FILES LICENSE DESTINATION ${doc_dir} COMPONENT licence) # not in the .deb
  install(FILES ${${changelog}_file} DESTINATION ${doc_dir} COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES LICENSE DESTINATION ${doc_dir} RENAME copyright
    COMPONENT debian EXCLUDE_FROM_ALL)
endif()
if(NOT slice_append_is_top_level)
  return()
endif()

# Uninstall removes what CMake's install_manifest.txt lists under the DESTDIR
# and prefix this last rule notes (the manifest leaves DESTDIR out), or under
# an absolute destination noted here: as data, never run as CMake code.
set(dirs "")
foreach(dir IN ITEMS "${CMAKE_INSTALL_BINDIR}" "${CMAKE_INSTALL_MANDIR}" "${doc_dir}")
  if(IS_ABSOLUTE "${dir}" AND NOT dir MATCHES "\n") # a line each, so none with a newline
    string(APPEND dirs "${dir}\n")
  endif()
endforeach()
file(WRITE "${PROJECT_BINARY_DIR}/install_dirs.txt" "${dirs}")
install(CODE [[
if(NOT CMAKE_INSTALL_COMPONENT) # as for the manifest, which CPack's installs leave
  set(_destdir "$ENV{DESTDIR}")
  if(NOT _destdir STREQUAL "")
    get_filename_component(_destdir "${_destdir}" ABSOLUTE)
  endif()
  get_filename_component(_prefix "${CMAKE_INSTALL_PREFIX}/" ABSOLUTE) # --prefix / leaves ""
  get_filename_component(_prefix "${_destdir}${_prefix}" ABSOLUTE)
  file(WRITE "${CMAKE_CURRENT_LIST_DIR}/install_destdir.txt" "${_destdir}")
  file(WRITE "${CMAKE_CURRENT_LIST_DIR}/install_prefix.txt" "${_prefix}")
endif()]])
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR}
  -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake VERBATIM)

set(CPACK_PACKAGE_NAME ${package})
set(CPACK_PACKAGE_VENDOR "The slice_append authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "worked example of std::string::append(str, pos, n)")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION # lines of at most 80 characters, as Debian's
  "slice_append prints \"abcde\": \"ab\" and the three characters of \"abcdef\""
  "from position 2, appended with std::string::append(str, pos, n). Its README"
  "gives the rules of that call and its traps.")
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON) # the zip's files in one folder
endif()
# One package of the program's files and Debian's, installed by component,
# which leaves install_manifest.txt alone; the .deb's Depends from dpkg-shlibdeps.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Before packing: no .deb of a cross build, whose libraries dpkg-shlibdeps
# cannot read; the .comment section (compiler versions) goes, as Debian's
# own tools drop it; every folder gets 0755, whatever the umask.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/cpack-pre-build.cmake @ONLY CONTENT [[
if(CPACK_GENERATOR STREQUAL "DEB" AND "@CMAKE_CROSSCOMPILING@" MATCHES "^(1|ON|TRUE)$")
  message(FATAL_ERROR "No .deb from a cross build: dpkg-shlibdeps cannot read its libraries")
endif()
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/slice_append")
foreach(program IN LISTS programs)
  execute_process(COMMAND "@CMAKE_STRIP@" --remove-section=.comment "${program}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(GLOB_RECURSE dirs LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(dir IN LISTS dirs)
  if(IS_DIRECTORY "${dir}")
    file(CHMOD "${dir}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
]])
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/cpack-pre-build.cmake)
include(CPack)
# No package_source, which CMake offers only with this file: it would pack the
# whole source folder, untracked files and builds too (BUILDING.md has git archive).
file(REMOVE "${PROJECT_BINARY_DIR}/CPackSourceConfig.cmake")
