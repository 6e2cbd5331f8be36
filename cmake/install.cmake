# What `cmake --install` puts where, and the packages CPack makes of it:
#   cpack -G DEB   a .deb for Debian and Ubuntu, in a Linux build
#   cpack -G ZIP   a zip, in a Windows build
#   cpack --config CPackSourceConfig.cmake   the sources, as a .tar.gz
# and the target `uninstall`. BUILDING.md says how a packager sets the
# maintainer and the version. A guest of another project (add_subdirectory,
# FetchContent) installs only if SLICE_APPEND_INSTALL is ON, and leaves
# `uninstall` and CPack to its host.
if(NOT SLICE_APPEND_INSTALL)
  return()
endif()
include(GNUInstallDirs)

set(package slice-append) # Debian's names take no underscore
if(slice_append_is_top_level)
  set(CPACK_PACKAGE_CONTACT "slice_append maintainers <maintainers@example.org>"
    CACHE STRING "The packages' maintainer, a placeholder until a packager sets it")
endif()

# What an install writes, relative to the prefix (or where an absolute
# CMAKE_INSTALL_<dir> says). The folders that it makes get 0755 whatever
# the umask, and the install, whole or of one component, records its files
# and those folders for the uninstall target (cmake/install-record.cmake).
# A package gets its folders' modes from CPack's pre-build script, below.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${package})
set(program ${CMAKE_INSTALL_BINDIR}/slice_append${CMAKE_EXECUTABLE_SUFFIX})
# Each component's files: Unspecified, the default, and licence.
if(WIN32)
  set(install_dirs ${CMAKE_INSTALL_BINDIR})
  set(files_Unspecified ${program} LICENSE README.md)
  set(files_licence "")
else()
  set(install_dirs ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${doc_dir})
  set(files_Unspecified ${program} ${doc_dir}/README.md)
  set(files_licence ${doc_dir}/LICENSE)
  find_program(GZIP gzip)
  if(GZIP)
    list(APPEND files_Unspecified ${CMAKE_INSTALL_MANDIR}/man1/slice_append.1.gz)
  else()
    list(APPEND files_Unspecified ${CMAKE_INSTALL_MANDIR}/man1/slice_append.1)
  endif()
endif()
set(install_record "")
if(slice_append_is_top_level)
  set(install_record ${PROJECT_BINARY_DIR}/install_record.cmake)
endif()
# Paths go into the install script as bracket arguments, which take any
# character but their own closing bracket: _slice_append_bracket, which the
# install script's own part, install-record.cmake, defines.
include(${CMAKE_CURRENT_LIST_DIR}/install-record.cmake)
_slice_append_bracket(record_arg "${install_record}")
_slice_append_bracket(script_arg "${CMAKE_CURRENT_LIST_DIR}/install-record.cmake")
set(files_all ${files_Unspecified} ${files_licence})
foreach(component IN ITEMS Unspecified licence)
  foreach(step IN ITEMS note fix)
    set(code_${step}_${component} "set(_slice_append_step ${step})
set(_slice_append_component ${component})
set(_slice_append_dirs \"${install_dirs}\")
set(_slice_append_files \"${files_${component}}\")
set(_slice_append_all_files \"${files_all}\")
set(_slice_append_record ${record_arg})
include(${script_arg})")
  endforeach()
endforeach()
install(CODE "${code_note_Unspecified}")

install(TARGETS slice_append)

if(WIN32)
  install(FILES LICENSE README.md DESTINATION .)
  install(CODE "${code_fix_Unspecified}")
else()
  # The .deb holds the licence as Debian's copyright file instead.
  install(FILES README.md DESTINATION ${doc_dir})
  install(CODE "${code_note_licence}" COMPONENT licence)
  install(FILES LICENSE DESTINATION ${doc_dir} COMPONENT licence)
  install(CODE "${code_fix_licence}" COMPONENT licence)

  # The man page, and the Debian changelog, carry the project's version;
  # both go in compressed where gzip is (-n: no name or time stamp in it).
  set(docs ${PROJECT_BINARY_DIR}/docs)
  set(slice_append_man_page ${docs}/in/slice_append.1) # for Man.NoWarnings
  configure_file(man/slice_append.1.in ${slice_append_man_page} @ONLY)
  set(changelog_name "") # the .deb's, made only where CPack is set up
  if(slice_append_is_top_level)
    set(debian_revision "")
    set(changelog_name changelog)
    if(CPACK_DEBIAN_PACKAGE_RELEASE)
      set(debian_revision -${CPACK_DEBIAN_PACKAGE_RELEASE})
      set(changelog_name changelog.Debian)
    endif()
    configure_file(packaging/changelog.in ${docs}/in/${changelog_name} @ONLY)
  endif()
  foreach(file IN ITEMS slice_append.1 ${changelog_name})
    if(GZIP)
      add_custom_command(OUTPUT ${docs}/${file}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${docs}/in/${file} ${docs}/${file}
        COMMAND ${GZIP} -9nf ${docs}/${file}
        DEPENDS ${docs}/in/${file} VERBATIM)
      set(installed_${file} ${docs}/${file}.gz)
    else()
      set(installed_${file} ${docs}/in/${file})
    endif()
  endforeach()
  set(man_page ${installed_slice_append.1})
  set(changelog ${installed_${changelog_name}})
  add_custom_target(slice_append_docs ALL DEPENDS ${man_page} ${changelog})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  # What only the .deb holds: Debian's copyright file (the licence), the
  # changelog, and a lintian override for the static PIE, which lintian
  # takes for a shared library because it is DYN with no loader.
  if(slice_append_is_top_level)
    install(FILES LICENSE DESTINATION ${doc_dir} RENAME copyright
      COMPONENT debian EXCLUDE_FROM_ALL)
    install(FILES ${changelog} DESTINATION ${doc_dir} COMPONENT debian EXCLUDE_FROM_ALL)
    if(slice_append_link_kind STREQUAL "static-pie")
      install(FILES packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME ${package} COMPONENT debian EXCLUDE_FROM_ALL)
    endif()
  endif()

  install(CODE "${code_fix_Unspecified}")
endif()

if(NOT slice_append_is_top_level)
  return()
endif()

# `cmake --build build --target uninstall` removes what the last install
# from this build wrote, where it wrote it, as the install recorded it: the
# files, and the folders it made that this leaves empty.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake ${install_record}
  VERBATIM)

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
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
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
# Between the install into the staging folder and the package: strip the
# .comment section (compiler versions) as Debian's own tools do, and give
# every staging folder 0755, those CPack made itself included.
if(NOT WIN32)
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
endif()
# A static PIE needs no library. A dynamic build's Depends come from
# dpkg-shlibdeps, which cannot read a foreign CPU's libraries without
# multiarch: such a build makes no .deb.
if(NOT slice_append_link_kind STREQUAL "static-pie")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(slice_append_no_deb "")
if(WIN32)
  set(slice_append_no_deb "a Windows build makes a zip: cpack -G ZIP")
elseif(CMAKE_CROSSCOMPILING AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  set(slice_append_no_deb "dpkg-shlibdeps cannot read the libraries of a dynamic \
cross build, so its Depends would be wrong")
endif()
# CPack's install into its staging folder is no install to record. The
# source package packs a copy that cmake/source-package.cmake makes.
find_package(Git QUIET)
_slice_append_bracket(source_arg "${PROJECT_SOURCE_DIR}")
_slice_append_bracket(git_arg "${GIT_EXECUTABLE}")
_slice_append_bracket(stage_arg "${PROJECT_BINARY_DIR}/source-package")
_slice_append_bracket(source_script_arg "${CMAKE_CURRENT_LIST_DIR}/source-package.cmake")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/cpack-config.cmake @ONLY CONTENT [[
set(ENV{SLICE_APPEND_CPACK} 1)
if(CPACK_INSTALLED_DIRECTORIES) # only the source package's configuration sets it
  set(_slice_append_source @source_arg@)
  set(_slice_append_git @git_arg@)
  set(_slice_append_stage @stage_arg@)
  include(@source_script_arg@)
endif()
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT "@slice_append_no_deb@" STREQUAL "")
  message(FATAL_ERROR "No .deb from this build: @slice_append_no_deb@.")
endif()
]])
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-config.cmake)

# The source package: what git tracks or, with no git checkout, the source
# folder without the build folders, which may sit in it, nor git's own.
set(CPACK_SOURCE_GENERATOR TGZ)
# The folders' paths as regular expressions: a backslash before each
# character that means something there, such as a '.' or a '+' in a name.
string(REGEX REPLACE [[([][+.*?()^$|\])]] [[\\\1]] source_dir_re "${PROJECT_SOURCE_DIR}")
string(REGEX REPLACE [[([][+.*?()^$|\])]] [[\\\1]] binary_dir_re "${PROJECT_BINARY_DIR}")
set(CPACK_SOURCE_IGNORE_FILES "^${source_dir_re}/\\.git/" "^${source_dir_re}/build[^/]*/"
  "^${binary_dir_re}/" "^${source_dir_re}/CMakeUserPresets\\.json$"
  "^${source_dir_re}/slice_append(\\.exe)?$")
include(CPack)
