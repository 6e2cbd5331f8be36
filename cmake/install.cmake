# What `cmake --install` puts where, the packages CPack makes of it
# (cpack -G DEB in a Linux build, cpack -G ZIP in a Windows one), and the
# targets `uninstall` (uninstall.cmake) and `source-package`. BUILDING.md
# says how a packager sets the maintainer and the version. A guest of
# another project (add_subdirectory, FetchContent) installs only if
# SLICE_APPEND_INSTALL is ON, and leaves the rest to its host.
if(NOT SLICE_APPEND_INSTALL)
  return()
endif()
include(GNUInstallDirs)
set(package slice-append) # Debian's names take no underscore
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${package})
set(man_dir ${CMAKE_INSTALL_MANDIR}/man1)
set(lintian_dir ${CMAKE_INSTALL_DATADIR}/lintian/overrides)

# On its own, the project records each install for `uninstall`: code at
# the start of the install script notes which folders the rules write into
# do not exist yet, and code at its end, after every rule of the project,
# records them and the files installed (uninstall.cmake). An install of one
# component runs only that component's code, so each has a copy.
if(slice_append_is_top_level)
  set(record ${PROJECT_BINARY_DIR}/install_record.txt)
  set(script ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake)
  # The folders the rules below write into; a Windows build's prefix, which
  # holds LICENSE, comes with bin's.
  set(dirs ${CMAKE_INSTALL_BINDIR} ${man_dir} ${doc_dir} ${lintian_dir})
  foreach(var IN ITEMS record script dirs) # as quoted arguments
    string(REGEX REPLACE [[(["\$])]] [[\\\1]] ${var}_arg "${${var}}")
  endforeach()
  function(_slice_append_install_code code)
    foreach(component IN ITEMS Unspecified licence debian)
      install(CODE "${code}" COMPONENT ${component})
    endforeach()
  endfunction()
  _slice_append_install_code("if(NOT DEFINED _slice_append_new)
  include(\"${script_arg}\")
  _slice_append_begin(\"${dirs_arg}\")
endif()")
  # After every rule of the project: at the end of the top-level CMakeLists.txt.
  cmake_language(DEFER CALL _slice_append_install_code "if(DEFINED _slice_append_new)
  _slice_append_end(\"${record_arg}\")
endif()")
  add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -P ${script} ${record} VERBATIM)
endif()

install(TARGETS slice_append)
if(WIN32)
  install(FILES LICENSE README.md DESTINATION .)
else()
  # The .deb holds the licence as Debian's copyright file instead.
  install(FILES README.md DESTINATION ${doc_dir})
  install(FILES LICENSE DESTINATION ${doc_dir} COMPONENT licence)
  # The man page, and the .deb's changelog, carry the project's version;
  # both go in compressed where gzip is (-n: no name or time stamp in it).
  set(docs ${PROJECT_BINARY_DIR}/docs)
  set(slice_append_man_page ${docs}/slice_append.1) # for Man.NoWarnings
  configure_file(man/slice_append.1.in ${slice_append_man_page} @ONLY)
  set(changelog "")
  if(slice_append_is_top_level)
    set(CPACK_PACKAGE_CONTACT "slice_append maintainers <maintainers@example.org>"
      CACHE STRING "The packages' maintainer, a placeholder until a packager sets it")
    set(changelog ${docs}/changelog)
    if(CPACK_DEBIAN_PACKAGE_RELEASE)
      set(debian_revision -${CPACK_DEBIAN_PACKAGE_RELEASE})
      set(changelog ${docs}/changelog.Debian)
    endif()
    configure_file(packaging/changelog.in ${changelog} @ONLY)
  endif()
  find_program(GZIP gzip)
  foreach(var IN ITEMS slice_append_man_page changelog)
    set(${var}_installed ${${var}})
    if(GZIP AND ${var})
      execute_process(COMMAND ${GZIP} -9n INPUT_FILE ${${var}} OUTPUT_FILE ${${var}}.gz
        COMMAND_ERROR_IS_FATAL ANY)
      set(${var}_installed ${${var}}.gz)
    endif()
  endforeach()
  install(FILES ${slice_append_man_page_installed} DESTINATION ${man_dir})

  # What only the .deb holds: Debian's copyright file (the licence), the
  # changelog, and a lintian override for the static PIE, which lintian
  # takes for a shared library because it is DYN with no loader.
  if(slice_append_is_top_level)
    install(FILES LICENSE DESTINATION ${doc_dir} RENAME copyright
      COMPONENT debian EXCLUDE_FROM_ALL)
    install(FILES ${changelog_installed} DESTINATION ${doc_dir}
      COMPONENT debian EXCLUDE_FROM_ALL)
    if(slice_append_link_kind STREQUAL "static-pie")
      install(FILES packaging/lintian-overrides DESTINATION ${lintian_dir}
        RENAME ${package} COMPONENT debian EXCLUDE_FROM_ALL)
    endif()
  endif()
endif()
if(NOT slice_append_is_top_level)
  return()
endif()

# The source package: git's archive of the commit checked out, with git's
# modes (0644, or 0755 for an executable) and its symlinks as symlinks.
find_package(Git QUIET)
if(GIT_FOUND)
  set(name ${package}-${PROJECT_VERSION}-Source)
  add_custom_target(source-package
    COMMAND ${GIT_EXECUTABLE} -c tar.umask=022 archive --format=tar.gz --prefix=${name}/
      -o ${PROJECT_BINARY_DIR}/${name}.tar.gz HEAD
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
endif()

set(CPACK_PACKAGE_NAME ${package})
set(CPACK_PACKAGE_VENDOR "The slice_append authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "worked example of std::string::append(str, pos, n)")
# Lines of at most 80 characters, as Debian's control files want them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "slice_append builds the string \"ab\", appends the three characters of"
  "\"abcdef\" that start at position 2 with std::string::append(str, pos, n),"
  "and prints the result, \"abcde\", as one line."
  "."
  "Its source is a worked example of that call, meant to be read and copied."
  "Its README, installed beside the licence, gives the rules of the call and"
  "its traps, and its tests check each rule against the standard library.")
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
endif()
# One .deb with the program's files and the Debian ones.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE)
  # Named for the target's CPU, not the host's: CMake found the target's
  # multiarch folder, and dpkg-architecture names its Debian architecture.
  execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
endif()
# A static PIE needs no library. A dynamic build's Depends come from
# dpkg-shlibdeps, which cannot read a foreign CPU's libraries without
# multiarch: such a build makes no .deb, nor does a Windows one.
set(no_deb "")
if(NOT slice_append_link_kind STREQUAL "static-pie")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  if(CMAKE_CROSSCOMPILING)
    set(no_deb "dpkg-shlibdeps cannot read a dynamic cross build's libraries")
  endif()
endif()
if(WIN32)
  set(no_deb "a Windows build makes a zip: cpack -G ZIP")
endif()
# cpack runs this before it packs: it marks CPack's install into its
# staging folder, which is not recorded, and turns down what this build
# does not make.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/cpack-config.cmake @ONLY CONTENT [[
set(ENV{SLICE_APPEND_CPACK} 1)
if(CPACK_INSTALLED_DIRECTORIES) # only the source package's configuration sets it
  message(FATAL_ERROR "No source package from cpack: the target source-package makes it")
elseif(CPACK_GENERATOR STREQUAL "DEB" AND NOT "@no_deb@" STREQUAL "")
  message(FATAL_ERROR "No .deb from this build: @no_deb@.")
endif()
]])
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-config.cmake)
# Between the install into the staging folder and the package: strip the
# .comment section (compiler versions) as Debian's own tools do, and give
# every staging folder 0755, those CPack made itself included.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/cpack-pre-build.cmake @ONLY CONTENT [[
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/slice_append")
foreach(program IN LISTS programs)
  execute_process(COMMAND "@CMAKE_STRIP@" --remove-section=.comment
    --remove-section=.note "${program}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(GLOB_RECURSE dirs LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(dir IN LISTS dirs)
  if(IS_DIRECTORY "${dir}")
    file(CHMOD "${dir}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
]])
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/cpack-pre-build.cmake)
include(CPack)
