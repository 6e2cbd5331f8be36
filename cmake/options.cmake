# slice_append_options: what every program of the project builds and links
# with, chosen once for the toolchain at hand: the warnings, C++98 at least,
# the standard library, paths of the build kept out of the binary, and the
# link. The configure step prints the link, and slice_append_link_kind
# names it for the Link.* tests:
#   static-pie    ELF, static and position-independent
#   mingw-static  MinGW-w64, -static
#   msvc-static   MSVC, the static runtime
#   normal        the toolchain's ordinary link
# slice_append_link_full_relro is ON where the ELF link binds every symbol
# at start and then makes the relocated data read-only. The hardening, as
# Debian's dpkg-buildflags gives it, comes where the compiler and the link
# have it (below).
include_guard(GLOBAL)
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(${CMAKE_CURRENT_LIST_DIR}/warnings.cmake)

# The checks below are cached. A reconfigure with another compiler, flags,
# linker or emulator forgets them, so that it chooses as a fresh configure.
set(_slice_append_checks GC_SECTIONS STATIC STATIC_PIE RELR RELR_LLD STATIC_PIE_RUNS
  FULL_RELRO FILE_PREFIX_MAP STACK_PROTECTOR STACK_CLASH FORTIFY BUILTIN_FORTIFY)
string(SHA256 _slice_append_key "${CMAKE_CXX_COMPILER};${CMAKE_CXX_COMPILER_VERSION};\
${CMAKE_CXX_FLAGS};${CMAKE_EXE_LINKER_FLAGS};${CMAKE_CROSSCOMPILING_EMULATOR};\
${CMAKE_SYSROOT};${SLICE_APPEND_LIBCXX};${SLICE_APPEND_STATIC}")
if(NOT _slice_append_key STREQUAL "$CACHE{SLICE_APPEND_CHECKS_KEY}")
  foreach(check IN LISTS _slice_append_checks)
    unset(SLICE_APPEND_HAVE_${check} CACHE)
  endforeach()
  set(SLICE_APPEND_CHECKS_KEY ${_slice_append_key} CACHE INTERNAL "")
endif()

# Nearly all of a dynamic build's run time is the loader binding the shared
# C++ runtime; a static link skips that.
function(_slice_append_choose_link)
  set(options "")
  set(kind normal)
  if(SLICE_APPEND_LIBCXX)
    list(APPEND options -stdlib=libc++)
    set(CMAKE_REQUIRED_FLAGS -stdlib=libc++) # for the checks below
  endif()
  if(SLICE_APPEND_STATIC AND NOT MSVC)
    # Drop what nothing references, most of libstdc++.a and libc.a: fewer
    # relocations to apply at start and fewer pages to map.
    check_linker_flag(CXX LINKER:--fatal-warnings,--gc-sections SLICE_APPEND_HAVE_GC_SECTIONS)
    if(SLICE_APPEND_HAVE_GC_SECTIONS)
      list(APPEND options LINKER:--gc-sections)
    endif()
  endif()

  if(NOT SLICE_APPEND_STATIC)
    set(link "dynamic link (SLICE_APPEND_STATIC is OFF)")
  elseif(MSVC)
    set(kind msvc-static)
    set(link "static C and C++ runtime")
  elseif(MINGW)
    # MinGW's g++ takes -static-pie and ignores it; -static drops the
    # libstdc++ and libgcc DLLs, and the PE image keeps its ASLR flags.
    check_linker_flag(CXX -static SLICE_APPEND_HAVE_STATIC)
    if(SLICE_APPEND_HAVE_STATIC)
      list(APPEND options -static)
      set(kind mingw-static)
      set(link "static (-static): the .exe needs only system DLLs")
    else()
      set(link "the toolchain cannot link statically; linking normally")
    endif()
  else()
    # ELF: a static PIE, which keeps ASLR, with packed relative relocations
    # in GNU ld's spelling or in lld's. ld only warns about a -z option it
    # does not know, so warnings are fatal in these checks.
    string(APPEND CMAKE_REQUIRED_FLAGS " ${CMAKE_CXX_COMPILE_OPTIONS_PIE}")
    check_linker_flag(CXX -static-pie SLICE_APPEND_HAVE_STATIC_PIE)
    check_linker_flag(CXX "-static-pie;LINKER:--fatal-warnings,-z,pack-relative-relocs"
      SLICE_APPEND_HAVE_RELR)
    if(SLICE_APPEND_HAVE_RELR)
      set(relr LINKER:-z,pack-relative-relocs)
    else()
      check_linker_flag(CXX "-static-pie;LINKER:--fatal-warnings,--pack-dyn-relocs=relr"
        SLICE_APPEND_HAVE_RELR_LLD)
      if(SLICE_APPEND_HAVE_RELR_LLD)
        set(relr LINKER:--pack-dyn-relocs=relr)
      endif()
    endif()
    set(static_pie -static-pie ${relr})
    set(link "static PIE")
    if(relr)
      string(APPEND link " with packed relative relocations")
    endif()
    # A toolchain can link a static PIE that dies before main (clang with
    # lld for i686 does), so run one where the build can run what it links.
    set(runs ON)
    if(SLICE_APPEND_HAVE_STATIC_PIE AND (NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR))
      include(CheckCXXSourceRuns)
      set(CMAKE_REQUIRED_LINK_OPTIONS ${options} ${static_pie})
      check_cxx_source_runs([[
        #include <string>
        int main() {
          std::string s("ab");
          s.append(std::string("abcdef"), 2, 3);
          return s == "abcde" ? 0 : 1;
        }]] SLICE_APPEND_HAVE_STATIC_PIE_RUNS)
      # A cross build's failed run leaves "FAILED_TO_RUN", which if() takes
      # for true.
      if(NOT SLICE_APPEND_HAVE_STATIC_PIE_RUNS STREQUAL "1")
        set(runs OFF)
      endif()
    elseif(SLICE_APPEND_HAVE_STATIC_PIE)
      string(APPEND link " (linked, not run: no CMAKE_CROSSCOMPILING_EMULATOR)")
    endif()
    if(NOT SLICE_APPEND_HAVE_STATIC_PIE)
      set(link "the toolchain cannot link a static PIE; linking normally")
    elseif(NOT runs)
      set(link "a static PIE links but does not start here; linking normally")
    else()
      list(APPEND options ${static_pie})
      set(kind static-pie)
    endif()
  endif()

  # Full RELRO: with -z now the loader (or a static PIE's own start) fills
  # the GOT at start, so it can sit inside the read-only RELRO segment
  # instead of staying writable for the whole run.
  set(full_relro OFF)
  if(NOT WIN32 AND NOT APPLE)
    check_linker_flag(CXX "${options};LINKER:--fatal-warnings,-z,relro,-z,now"
      SLICE_APPEND_HAVE_FULL_RELRO)
    if(SLICE_APPEND_HAVE_FULL_RELRO)
      list(APPEND options LINKER:-z,relro,-z,now)
      set(full_relro ON)
    endif()
  endif()

  if("LINKER:--gc-sections" IN_LIST options)
    string(APPEND link ", unreferenced sections dropped")
  endif()
  if(full_relro)
    string(APPEND link ", full RELRO")
  endif()
  message(STATUS "slice_append: ${link}")
  set(slice_append_link_options ${options} PARENT_SCOPE)
  set(slice_append_link_kind ${kind} PARENT_SCOPE)
  set(slice_append_link_full_relro ${full_relro} PARENT_SCOPE)
endfunction()
_slice_append_choose_link()

add_library(slice_append_options INTERFACE)
target_link_libraries(slice_append_options INTERFACE slice_append_warnings)
target_compile_features(slice_append_options INTERFACE cxx_std_98)
target_compile_options(slice_append_options INTERFACE
  $<$<BOOL:${SLICE_APPEND_LIBCXX}>:-stdlib=libc++>)
target_link_options(slice_append_options INTERFACE ${slice_append_link_options})
if(slice_append_link_kind STREQUAL "static-pie")
  set_target_properties(slice_append_options PROPERTIES
    INTERFACE_POSITION_INDEPENDENT_CODE ON)
elseif(slice_append_link_kind STREQUAL "msvc-static")
  set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
endif()

# The source and build folders' paths, which debug information and the GNU
# build ID would carry, are written relative: two folders build one binary.
check_cxx_compiler_flag(-ffile-prefix-map=a=b SLICE_APPEND_HAVE_FILE_PREFIX_MAP)
if(SLICE_APPEND_HAVE_FILE_PREFIX_MAP)
  target_compile_options(slice_append_options INTERFACE
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
    -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()

# Hardening where the compiler, and the link, have it: a canary in each
# function with an array or an address-taken local, main included
# (-fstack-protector-strong); probes that keep a large frame from jumping
# over the stack's guard page (-fstack-clash-protection); and glibc's
# checked string and memory calls (_FORTIFY_SOURCE=2), which need
# optimisation, so not in Debug, and which stay as they are where the
# flags or the compiler (Ubuntu's gcc) define them already: a second
# definition warns. Each check links a program that needs what it checks,
# with -Werror, since a compiler may only warn about a flag it lacks.
function(_slice_append_choose_hardening)
  if(MSVC)
    return()
  endif()
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS ${slice_append_link_options})
  set(CMAKE_REQUIRED_QUIET ON)
  if(SLICE_APPEND_LIBCXX)
    set(libcxx -stdlib=libc++)
  endif()
  set(source [[
    #include <cstring>
    int main(int argc, char** argv) {
      char copy[64];
      std::strncpy(copy, argv[0], sizeof copy - 1);
      copy[sizeof copy - 1] = 0;
      return copy[argc % 8] == 'x';
    }]])
  set(options "")
  foreach(check IN ITEMS STACK_PROTECTOR STACK_CLASH)
    if(check STREQUAL "STACK_PROTECTOR")
      set(flag -fstack-protector-strong)
    else()
      set(flag -fstack-clash-protection)
    endif()
    set(CMAKE_REQUIRED_FLAGS "${libcxx} -Werror ${flag}")
    list(APPEND CMAKE_REQUIRED_LINK_OPTIONS ${flag})
    check_cxx_source_compiles("${source}" SLICE_APPEND_HAVE_${check})
    if(SLICE_APPEND_HAVE_${check})
      list(APPEND options ${flag})
    else()
      list(REMOVE_ITEM CMAKE_REQUIRED_LINK_OPTIONS ${flag})
    endif()
  endforeach()
  target_compile_options(slice_append_options INTERFACE ${options})
  target_link_options(slice_append_options INTERFACE ${options})

  set(flags "${CMAKE_CXX_FLAGS}")
  foreach(config IN ITEMS DEBUG RELEASE MINSIZEREL RELWITHDEBINFO)
    string(APPEND flags " ${CMAKE_CXX_FLAGS_${config}}")
  endforeach()
  set(fortify "")
  if(NOT flags MATCHES "_FORTIFY_SOURCE")
    set(CMAKE_REQUIRED_FLAGS "${libcxx} -O2")
    check_cxx_source_compiles("
      #ifndef _FORTIFY_SOURCE
      #error
      #endif
      int main() { return 0; }" SLICE_APPEND_HAVE_BUILTIN_FORTIFY)
    if(NOT SLICE_APPEND_HAVE_BUILTIN_FORTIFY)
      set(CMAKE_REQUIRED_FLAGS "${libcxx} -O2 -Werror -D_FORTIFY_SOURCE=2")
      check_cxx_source_compiles("${source}" SLICE_APPEND_HAVE_FORTIFY)
      if(SLICE_APPEND_HAVE_FORTIFY)
        target_compile_definitions(slice_append_options INTERFACE
          $<$<CONFIG:Release,MinSizeRel,RelWithDebInfo>:_FORTIFY_SOURCE=2>)
        set(fortify ", _FORTIFY_SOURCE=2 with optimisation")
      endif()
    endif()
  endif()
  list(JOIN options " " options)
  message(STATUS "slice_append: hardening: ${options}${fortify}")
endfunction()
_slice_append_choose_hardening()
